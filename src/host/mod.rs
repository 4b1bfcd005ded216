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
pub(crate) enum TreeKind<S> {
    /// A group with its `zk_delim` code and its contents.
    Group(u8, S),
    /// An identifier, whose `Display` text (`r#` included) was written.
    Ident,
    /// A punctuation character, joint or not.
    Punct(u8, bool),
    /// A literal, whose source text was written.
    Literal,
}

/// A host token model: the compiler's, or a test's.
pub(crate) trait Host {
    type Stream;
    type Tree: Clone;
    type Span: Copy;
    type Trees: Iterator<Item = Self::Tree>;

    fn trees(stream: Self::Stream) -> Self::Trees;
    /// Classifies `tree`, appending an identifier's or literal's text to `text`.
    fn kind(tree: &Self::Tree, text: &mut String) -> TreeKind<Self::Stream>;
    /// The span selected by a `zk_part`; `None` if the tree has no such span.
    fn span(tree: &Self::Tree, part: u32) -> Option<Self::Span>;
    fn call_site() -> Self::Span;
    /// `span`'s location with the call site's hygiene and edition.
    fn located_at_call_site(span: Self::Span) -> Self::Span;
    fn punct(ch: char, joint: bool, span: Self::Span) -> Self::Tree;
    fn ident(name: &str, raw: bool, span: Self::Span) -> Self::Tree;
    fn string(value: &str, span: Self::Span) -> Self::Tree;
    fn group(delim: u8, trees: Vec<Self::Tree>, span: Self::Span) -> Self::Tree;
    fn stream(trees: Vec<Self::Tree>) -> Self::Stream;
}

/// Runs the core on one attribute invocation.
pub(crate) fn expand<H: Host>(argument: H::Stream, item: H::Stream) -> H::Stream {
    let argument = flatten::<H>(argument);
    let item = flatten::<H>(item);
    let mut raw = ffi::RawResult::empty();
    // SAFETY: the views borrow `argument` and `item`, which outlive the call;
    // the core does not throw and calls nothing on this side.
    unsafe { ffi::zk_expand(&argument.view(), &item.view(), &mut raw) };
    let result = CoreResult {
        raw,
        free: ffi::zk_result_free,
    };
    rebuild::<H>(result, [item, argument])
}

/// A flattened stream with the received trees it names, index for index,
/// and their spans: whole, opening and closing (the whole span again for a
/// token that is not a group).
///
/// The replay runs inside every expansion, in the user's (usually
/// unoptimised) build of this crate, so its loops are kept plain: no
/// iterator adapters or `Option` combinators per token.
pub(crate) struct Flat<T, S> {
    pub(crate) toks: Vec<ffi::Tok>,
    pub(crate) text: String,
    /// Index for index with `toks`.
    received: Vec<Received<T, S>>,
}

pub(crate) struct Received<T, S> {
    /// `None` once moved into the output.
    tree: Option<T>,
    spans: [S; 3],
}

impl<T, S> Flat<T, S> {
    fn view(&self) -> ffi::Stream {
        ffi::Stream {
            toks: self.toks.as_ptr(),
            count: self.toks.len() as u32,
            text: self.text.as_ptr().cast(),
        }
    }
}

fn span_of<H: Host>(tree: &H::Tree, part: u32) -> H::Span {
    match H::span(tree, part) {
        Some(span) => span,
        None => internal("a received tree without its span"),
    }
}

/// Flattens `stream` in pre-order (see view.h), without recursion so that
/// deep nesting cannot exhaust the stack.
pub(crate) fn flatten<H: Host>(stream: H::Stream) -> Flat<H::Tree, H::Span> {
    let mut flat = Flat {
        toks: Vec::new(),
        text: String::new(),
        received: Vec::new(),
    };
    let mut enclosing: Vec<(H::Trees, u32)> = Vec::new();
    let mut trees = H::trees(stream);
    let mut parent = ffi::NO_PARENT;
    loop {
        let tree = match trees.next() {
            Some(tree) => tree,
            None => match enclosing.pop() {
                None => break,
                Some((outer, group)) => {
                    let end = flat.toks.len() as u32;
                    let tok = &mut flat.toks[group as usize];
                    tok.end = end;
                    parent = tok.parent;
                    trees = outer;
                    continue;
                }
            },
        };
        let index = flat.toks.len();
        if index >= ffi::MAX_TOKENS {
            internal("the input is too large");
        }
        let index = index as u32;
        let whole = span_of::<H>(&tree, ffi::SPAN);
        let mut spans = [whole; 3];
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
                spans[1] = span_of::<H>(&tree, ffi::OPEN);
                spans[2] = span_of::<H>(&tree, ffi::CLOSE);
                let outer = std::mem::replace(&mut trees, H::trees(inner));
                enclosing.push((outer, index));
                parent = index;
            }
            TreeKind::Punct(ch, joint) => {
                tok.kind = ffi::PUNCT;
                tok.ch = ch;
                tok.flags = if joint { ffi::JOINT } else { 0 };
            }
            TreeKind::Ident => {
                tok.kind = ffi::IDENT;
                let bytes = flat.text.as_bytes();
                let mut from = start;
                if bytes.len() >= start + 2 && bytes[start] == b'r' && bytes[start + 1] == b'#' {
                    tok.flags = ffi::RAW;
                    from += 2;
                }
                tok.text = from as u32;
                tok.len = (bytes.len() - from) as u32;
            }
            TreeKind::Literal => {
                tok.kind = ffi::LITERAL;
                tok.text = start as u32;
                tok.len = (flat.text.len() - start) as u32;
            }
        }
        if flat.text.len() > u32::MAX as usize {
            internal("the input is too large");
        }
        flat.toks.push(tok);
        flat.received.push(Received {
            tree: Some(tree),
            spans,
        });
    }
    flat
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
fn made_span<H: Host>(received: &[Flat<H::Tree, H::Span>; 2], op: &ffi::Out) -> H::Span {
    let span = resolve::<H>(received, op.span);
    if op.flags & ffi::AT_CALL_SITE != 0 && op.span != ffi::CALL_SITE {
        H::located_at_call_site(span)
    } else {
        span
    }
}

fn resolve<H: Host>(received: &[Flat<H::Tree, H::Span>; 2], r: ffi::Ref) -> H::Span {
    if r == ffi::CALL_SITE {
        return H::call_site();
    }
    let (stream, index) = decode(r);
    let flat = &received[stream];
    let part = (r & 3) as usize;
    match flat.received.get(index) {
        Some(r) if part == 0 || (part < 3 && flat.toks[index].kind == ffi::GROUP) => r.spans[part],
        _ => internal("bad span reference"),
    }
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
pub(crate) fn rebuild<H: Host>(
    result: CoreResult,
    mut received: [Flat<H::Tree, H::Span>; 2],
) -> H::Stream {
    if result.raw.failed != 0 {
        let message = String::from_utf8_lossy(result.message()).into_owned();
        drop(result);
        panic!("{message}");
    }
    let ops = result.ops();
    let text = result.text();

    // For each received tree, the last op that writes it, plus one: there it
    // is moved out, before that cloned (for a group, a round trip). Spans
    // were taken when flattening, so a tree moved out still lends its span.
    let mut last_write = [
        vec![0u32; received[0].received.len()],
        vec![0u32; received[1].received.len()],
    ];
    let mut at = 0;
    while at < ops.len() {
        let op = &ops[at];
        at += 1;
        if op.op == ffi::OUT_TREE {
            let (stream, index) = decode(op.r#ref);
            if let Some(slot) = last_write[stream].get_mut(index) {
                *slot = at as u32;
            }
        }
    }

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
                    Some(r) if op.r#ref & 3 == ffi::SPAN => &mut r.tree,
                    _ => internal("bad tree reference"),
                };
                let tree = if last_write[stream][index] == at as u32 {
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
                let Some((first, delim, span)) = open.pop() else {
                    internal("unmatched close");
                };
                H::group(delim, trees.split_off(first), span)
            }
            ffi::OUT_IDENT => H::ident(
                text_at(text, op),
                op.flags & ffi::RAW != 0,
                made_span::<H>(&received, op),
            ),
            ffi::OUT_STRING => H::string(text_at(text, op), made_span::<H>(&received, op)),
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

/// The compiler's token model.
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
                TreeKind::Punct(p.as_char() as u8, p.spacing() == Spacing::Joint)
            }
            TokenTree::Literal(l) => {
                let _ = write!(text, "{l}");
                TreeKind::Literal
            }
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
        punct.into()
    }

    fn ident(name: &str, raw: bool, span: Span) -> TokenTree {
        if raw {
            Ident::new_raw(name, span).into()
        } else {
            Ident::new(name, span).into()
        }
    }

    fn string(value: &str, span: Span) -> TokenTree {
        let mut literal = Literal::string(value);
        literal.set_span(span);
        literal.into()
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
        group.into()
    }

    fn stream(trees: Vec<TokenTree>) -> TokenStream {
        TokenStream::from_iter(trees)
    }
}
