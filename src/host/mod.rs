//! The host side of the boundary with the C++ core (core/host/view.h).
//!
//! Both input streams are flattened into `zk_stream` views, the core is called
//! once, and its operations are replayed into one output stream. The logic is
//! generic over [`Host`] so that it can be tested without a compiler; for
//! `proc_macro` every call is monomorphised to the plain API calls.
//!
//! Each `proc_macro` stream operation (`into_iter`, `from_iter`, cloning or
//! dropping a group's stream) is a round trip to the compiler, so the replay
//! builds each new stream once and moves received groups out on their last
//! use instead of cloning them.

mod ffi;
#[cfg(test)]
mod tests;

use std::fmt::Write as _;

use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};

/// What the flattening needs to know about a tree.
pub(crate) enum TreeKind<St> {
    /// A group with its `zk_delim` code and its contents.
    Group(u8, St),
    /// An identifier, whose `Display` text (`r#` included) was written.
    Ident,
    /// A punctuation character, joint or not.
    Punct(u8, bool),
    /// A literal; its text is asked for separately (`literal_text`).
    Literal,
}

/// A host token model: the compiler's, or a test's.
pub(crate) trait Host {
    type Stream;
    type Tree: Clone;
    type Span: Copy;
    type Trees: Iterator<Item = Self::Tree>;

    fn trees(stream: Self::Stream) -> Self::Trees;
    /// Classifies `tree`, appending an identifier's text to `text`.
    fn kind(tree: &Self::Tree, text: &mut String) -> TreeKind<Self::Stream>;
    /// The span selected by a `zk_part`; `None` if the tree has no such span.
    fn span(tree: &Self::Tree, part: u32) -> Option<Self::Span>;
    /// Appends a literal's source text to `text`.
    fn literal_text(tree: &Self::Tree, text: &mut String);
    fn call_site() -> Self::Span;
    /// `span`'s location with the call site's hygiene and edition.
    fn located_at_call_site(span: Self::Span) -> Self::Span;
    fn punct(ch: char, joint: bool, span: Self::Span) -> Self::Tree;
    fn ident(name: &str, raw: bool, span: Self::Span) -> Self::Tree;
    /// A string literal; with `line_breaks`, its text holds the value's line
    /// breaks as they are, not escaped.
    fn string(value: &str, line_breaks: bool, span: Self::Span) -> Self::Tree;
    fn group(delim: u8, trees: Vec<Self::Tree>, span: Self::Span) -> Self::Tree;
    fn stream(trees: Vec<Self::Tree>) -> Self::Stream;
}

/// Runs the core on one attribute invocation.
pub(crate) fn expand<H: Host>(argument: H::Stream, item: H::Stream) -> H::Stream {
    let argument = flatten::<H>(argument);
    let item = flatten::<H>(item);
    let manifest = manifest();
    let mut raw = ffi::RawResult::empty();
    // SAFETY: the views borrow `argument` and `item`, which outlive the call,
    // as does `manifest`; the core does not throw and calls nothing on this
    // side.
    unsafe {
        ffi::zk_expand_in(
            &argument.view(),
            &item.view(),
            manifest.as_ptr().cast(),
            manifest.len().min(u32::MAX as usize) as u32,
            &mut raw,
        )
    };
    let result = CoreResult {
        raw,
        free: ffi::zk_result_free,
    };
    rebuild::<H>(result, [item, argument])
}

/// The Cargo.toml of the crate being compiled, where it may name its C
/// library's manual (read by the core); empty where there is none. Cargo
/// sets `CARGO_MANIFEST_DIR` for every crate it compiles, whatever the
/// user's own environment holds, so a dependency's setting is its own.
fn manifest() -> Vec<u8> {
    match std::env::var_os("CARGO_MANIFEST_DIR") {
        Some(dir) => {
            std::fs::read(std::path::Path::new(&dir).join("Cargo.toml")).unwrap_or_default()
        }
        None => Vec::new(),
    }
}

/// A flattened stream with the received trees it names, index for index;
/// `None` once a tree was moved into the output. Spans are asked of the
/// trees when an operation names them: a tree is moved out only at the op
/// that the core marks as the last to name it or its spans (ZK_LAST_USE).
///
/// The replay runs inside every expansion, in the user's (usually
/// unoptimised) build of this crate, so its loops are kept plain: no
/// iterator adapters or `Option` combinators per token.
pub(crate) struct Flat<T> {
    pub(crate) toks: Vec<ffi::Tok>,
    pub(crate) text: String,
    /// Index for index with `toks`.
    received: Vec<Option<T>>,
}

impl<T> Flat<T> {
    fn view(&self) -> ffi::Stream {
        ffi::Stream {
            toks: self.toks.as_ptr(),
            count: self.toks.len() as u32,
            text: self.text.as_ptr().cast(),
        }
    }
}

/// Flattens `stream` in pre-order (see view.h), without recursion so that
/// deep nesting cannot exhaust the stack.
pub(crate) fn flatten<H: Host>(stream: H::Stream) -> Flat<H::Tree> {
    let mut flat = Flat {
        toks: Vec::new(),
        text: String::new(),
        received: Vec::new(),
    };
    let mut enclosing: Vec<(H::Trees, u32)> = Vec::new();
    let mut trees = H::trees(stream);
    let mut parent = ffi::NO_PARENT;
    let mut walk = ffi::TextWalk {
        before: ffi::NO_PARENT,
    };
    loop {
        let tree = match trees.next() {
            Some(tree) => tree,
            None => match enclosing.pop() {
                None => break,
                Some((outer, group)) => {
                    // SAFETY: the walk reads the tokens flattened so far.
                    let wants = unsafe { ffi::zk_text_at_group_end(&walk, flat.toks.as_ptr()) };
                    add_literal_text::<H>(&mut flat, wants);
                    let end = flat.toks.len() as u32;
                    let tok = &mut flat.toks[group as usize];
                    tok.end = end;
                    parent = tok.parent;
                    trees = outer;
                    continue;
                }
            },
        };
        // Sizes are checked once at the end: an index or offset that
        // wrapped before then is never handed over.
        let index = flat.toks.len() as u32;
        let mut tok = ffi::Tok {
            kind: ffi::GROUP,
            delim: 0,
            flags: 0,
            ch: 0,
            parent,
            end: index + 1,
            text: 0,
            len: 0,
        };
        let start = flat.text.len();
        match H::kind(&tree, &mut flat.text) {
            TreeKind::Group(delim, inner) => {
                tok.delim = delim;
                let outer = std::mem::replace(&mut trees, H::trees(inner));
                enclosing.push((outer, index));
                parent = index;
            }
            TreeKind::Punct(ch, joint) => {
                tok.kind = ffi::PUNCT;
                tok.ch = ch;
                tok.flags = joint as u8 * ffi::JOINT;
            }
            TreeKind::Ident => {
                tok.kind = ffi::IDENT;
                let mut from = start;
                if let [b'r', b'#', ..] = &flat.text.as_bytes()[start..] {
                    tok.flags = ffi::RAW;
                    from += 2;
                }
                tok.text = from as u32;
                tok.len = (flat.text.len() - from) as u32;
            }
            TreeKind::Literal => {
                tok.kind = ffi::LITERAL;
                tok.flags = ffi::NO_TEXT;
                tok.text = start as u32;
            }
        }
        flat.toks.push(tok);
        flat.received.push(Some(tree));
        // SAFETY: as above; `text` holds every token's text.
        let wants = unsafe {
            ffi::zk_text_at_token(
                &mut walk,
                flat.toks.as_ptr(),
                flat.text.as_ptr().cast(),
                index,
            )
        };
        add_literal_text::<H>(&mut flat, wants);
    }
    if flat.toks.len() > ffi::MAX_TOKENS || flat.text.len() > u32::MAX as usize {
        internal("the input is too large");
    }
    flat
}

/// Gives literal `i` its text, where the walk of view.h names one
/// (`NO_PARENT` names none).
fn add_literal_text<H: Host>(flat: &mut Flat<H::Tree>, i: u32) {
    if i == ffi::NO_PARENT {
        return;
    }
    let tree = match &flat.received[i as usize] {
        Some(tree) => tree,
        None => return,
    };
    let start = flat.text.len();
    H::literal_text(tree, &mut flat.text);
    let tok = &mut flat.toks[i as usize];
    tok.flags = 0;
    tok.text = start as u32;
    tok.len = (flat.text.len() - start) as u32;
}

/// The core's answer; freed by `free` when dropped, panicking or not.
pub(crate) struct CoreResult {
    pub(crate) raw: ffi::RawResult,
    pub(crate) free: unsafe extern "C" fn(*mut ffi::RawResult),
}

impl Drop for CoreResult {
    fn drop(&mut self) {
        // SAFETY: `raw` was filled in by the producer of `free`, once.
        unsafe { (self.free)(&mut self.raw) }
    }
}

/// # Safety
/// `ptr` must point to `len` readable items unless `len` is 0.
unsafe fn slice<'a, T>(ptr: *const T, len: u32) -> &'a [T] {
    if len == 0 || ptr.is_null() {
        &[]
    } else {
        unsafe { std::slice::from_raw_parts(ptr, len as usize) }
    }
}

impl CoreResult {
    fn ops(&self) -> &[ffi::Out] {
        // SAFETY: the result stays valid until it is freed on drop.
        unsafe { slice(self.raw.ops, self.raw.op_count) }
    }

    fn text(&self) -> &[u8] {
        unsafe { slice(self.raw.text.cast(), self.raw.text_len) }
    }

    fn message(&self) -> &[u8] {
        unsafe { slice(self.raw.message.cast(), self.raw.message_len) }
    }
}

#[cold]
#[inline(never)]
fn internal(what: &str) -> ! {
    panic!("zarnick_macros: internal error: {what}")
}

/// The stream and index of a received token named by a reference;
/// `usize::MAX` as the index of the call site, which names none.
fn decode(r: ffi::Ref) -> (usize, usize) {
    (((r >> 2) & 1) as usize, (r >> 3).wrapping_sub(1) as usize)
}

/// The span of a made token: its reference resolved, moved to the call site's
/// hygiene when the op asks for it.
fn made_span<H: Host>(received: &[Flat<H::Tree>; 2], op: &ffi::Out) -> H::Span {
    let r = op.span;
    if r == ffi::CALL_SITE {
        return H::call_site();
    }
    let span = resolve::<H>(received, r);
    if op.flags & ffi::AT_CALL_SITE != 0 {
        H::located_at_call_site(span)
    } else {
        span
    }
}

fn resolve<H: Host>(received: &[Flat<H::Tree>; 2], r: ffi::Ref) -> H::Span {
    let (stream, index) = decode(r);
    if let Some(Some(tree)) = received[stream].received.get(index) {
        if let Some(span) = H::span(tree, r & 3) {
            return span;
        }
    }
    internal("bad span reference")
}

fn text_at<'t>(text: &'t [u8], op: &ffi::Out) -> &'t str {
    let start = op.r#ref as usize;
    let bytes = match start.checked_add(op.len as usize) {
        Some(end) if end <= text.len() => &text[start..end],
        _ => internal("text out of range"),
    };
    match std::str::from_utf8(bytes) {
        Ok(text) => text,
        Err(_) => internal("text is not UTF-8"),
    }
}

/// Replays the core's operations into one stream, or panics with its message.
pub(crate) fn rebuild<H: Host>(result: CoreResult, mut received: [Flat<H::Tree>; 2]) -> H::Stream {
    if result.raw.failed != 0 {
        // The message is formatted into the panic before unwinding frees it.
        match std::str::from_utf8(result.message()) {
            Ok(message) => panic!("{message}"),
            Err(_) => internal("the message is not UTF-8"),
        }
    }
    let ops = result.ops();
    let text = result.text();

    // The trees of every open group, outermost first, and where each open
    // group's own trees begin.
    let mut trees: Vec<H::Tree> = Vec::with_capacity(ops.len());
    let mut open: Vec<(usize, u8, H::Span)> = Vec::new();
    let mut at = 0;
    while at < ops.len() {
        let op = &ops[at];
        at += 1;
        let tree = match op.op {
            ffi::OUT_TREE => {
                let (stream, index) = decode(op.r#ref);
                let slot = match received[stream].received.get_mut(index) {
                    Some(slot) if op.r#ref & 3 == ffi::SPAN => slot,
                    _ => internal("bad tree reference"),
                };
                let tree = if op.flags & ffi::LAST_USE != 0 {
                    slot.take()
                } else {
                    slot.clone()
                };
                match tree {
                    Some(tree) => tree,
                    None => internal("bad tree reference"),
                }
            }
            ffi::OUT_PUNCT => H::punct(
                char::from(op.ch),
                op.flags & ffi::JOINT != 0,
                made_span::<H>(&received, op),
            ),
            ffi::OUT_OPEN => {
                if op.delim > ffi::NONE {
                    internal("bad delimiter");
                }
                open.push((trees.len(), op.delim, made_span::<H>(&received, op)));
                continue;
            }
            ffi::OUT_CLOSE => {
                let (first, delim, span) = match open.pop() {
                    Some(group) => group,
                    None => internal("unmatched close"),
                };
                H::group(delim, trees.split_off(first), span)
            }
            ffi::OUT_IDENT => H::ident(
                text_at(text, op),
                op.flags & ffi::RAW != 0,
                made_span::<H>(&received, op),
            ),
            ffi::OUT_STRING => H::string(
                text_at(text, op),
                op.flags & ffi::LINE_BREAKS != 0,
                made_span::<H>(&received, op),
            ),
            _ => internal("unknown operation"),
        };
        trees.push(tree);
    }
    if !open.is_empty() {
        internal("unclosed group");
    }
    let stream = H::stream(trees);
    drop(result);
    stream
}

/// The compiler's token model. Trees are made with `TokenTree`'s variants
/// rather than `.into()`: resolving the conversion traits, which have a great
/// many impls, is a part of this crate's own compile (PERFORMANCE.md).
pub(crate) struct Compiler;

impl Host for Compiler {
    type Stream = TokenStream;
    type Tree = TokenTree;
    type Span = Span;
    type Trees = proc_macro::token_stream::IntoIter;

    fn trees(stream: TokenStream) -> Self::Trees {
        stream.into_iter()
    }

    fn kind(tree: &TokenTree, text: &mut String) -> TreeKind<TokenStream> {
        match tree {
            TokenTree::Group(g) => {
                let delim = match g.delimiter() {
                    Delimiter::Parenthesis => ffi::PAREN,
                    Delimiter::Brace => ffi::BRACE,
                    Delimiter::Bracket => ffi::BRACKET,
                    Delimiter::None => ffi::NONE,
                };
                TreeKind::Group(delim, g.stream())
            }
            TokenTree::Ident(i) => {
                let _ = write!(text, "{i}");
                TreeKind::Ident
            }
            TokenTree::Punct(p) => {
                TreeKind::Punct(p.as_char() as u8, matches!(p.spacing(), Spacing::Joint))
            }
            TokenTree::Literal(_) => TreeKind::Literal,
        }
    }

    fn span(tree: &TokenTree, part: u32) -> Option<Span> {
        match (tree, part) {
            (_, ffi::SPAN) => Some(tree.span()),
            (TokenTree::Group(g), ffi::OPEN) => Some(g.span_open()),
            (TokenTree::Group(g), ffi::CLOSE) => Some(g.span_close()),
            _ => None,
        }
    }

    fn literal_text(tree: &TokenTree, text: &mut String) {
        let _ = write!(text, "{tree}");
    }

    fn call_site() -> Span {
        Span::call_site()
    }

    fn located_at_call_site(span: Span) -> Span {
        Span::call_site().located_at(span)
    }

    fn punct(ch: char, joint: bool, span: Span) -> TokenTree {
        let spacing = if joint {
            Spacing::Joint
        } else {
            Spacing::Alone
        };
        let mut punct = Punct::new(ch, spacing);
        punct.set_span(span);
        TokenTree::Punct(punct)
    }

    fn ident(name: &str, raw: bool, span: Span) -> TokenTree {
        if raw {
            TokenTree::Ident(Ident::new_raw(name, span))
        } else {
            TokenTree::Ident(Ident::new(name, span))
        }
    }

    fn string(value: &str, line_breaks: bool, span: Span) -> TokenTree {
        let mut literal = if line_breaks {
            let mut text = String::with_capacity(value.len() + 2);
            text.push('"');
            for (k, line) in value.split('\n').enumerate() {
                if k > 0 {
                    text.push('\n');
                }
                text.extend(line.chars().flat_map(char::escape_debug));
            }
            text.push('"');
            // The text is a valid literal by construction; the escaped form
            // is the same value should the compiler ever disagree.
            text.parse().unwrap_or_else(|_| Literal::string(value))
        } else {
            Literal::string(value)
        };
        literal.set_span(span);
        TokenTree::Literal(literal)
    }

    fn group(delim: u8, trees: Vec<TokenTree>, span: Span) -> TokenTree {
        let delim = match delim {
            ffi::PAREN => Delimiter::Parenthesis,
            ffi::BRACE => Delimiter::Brace,
            ffi::BRACKET => Delimiter::Bracket,
            _ => Delimiter::None,
        };
        let mut group = Group::new(delim, TokenStream::from_iter(trees));
        group.set_span(span);
        TokenTree::Group(group)
    }

    fn stream(trees: Vec<TokenTree>) -> TokenStream {
        TokenStream::from_iter(trees)
    }
}
