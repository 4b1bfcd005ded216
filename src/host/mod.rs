//! The host side of the boundary with the C++ core (src/host/view.h).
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
pub(crate) enum Shape<S> {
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
    fn shape(tree: &Self::Tree, text: &mut String) -> Shape<Self::Stream>;
    /// The span selected by a `zk_part`; `None` if the tree has no such span.
    fn span(tree: &Self::Tree, part: u32) -> Option<Self::Span>;
    fn call_site() -> Self::Span;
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
    let result = Expansion {
        raw,
        free: ffi::zk_result_free,
    };
    rebuild::<H>(result, [item, argument])
}

/// A flattened stream with the received trees it names, index for index.
pub(crate) struct Flat<T> {
    pub(crate) toks: Vec<ffi::Tok>,
    pub(crate) text: String,
    /// `None` once moved into the output.
    trees: Vec<Option<T>>,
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

fn index_u32(n: usize, limit: usize) -> u32 {
    if n >= limit {
        internal("the input is too large");
    }
    n as u32
}

/// Flattens `stream` in pre-order (see view.h), without recursion so that
/// deep nesting cannot exhaust the stack.
pub(crate) fn flatten<H: Host>(stream: H::Stream) -> Flat<H::Tree> {
    let mut flat = Flat {
        toks: Vec::new(),
        text: String::new(),
        trees: Vec::new(),
    };
    let mut enclosing: Vec<(H::Trees, u32)> = Vec::new();
    let mut trees = H::trees(stream);
    let mut parent = ffi::NO_PARENT;
    loop {
        let Some(tree) = trees.next() else {
            let Some((outer, group)) = enclosing.pop() else {
                break;
            };
            let end = flat.toks.len() as u32;
            let tok = &mut flat.toks[group as usize];
            tok.end = end;
            parent = tok.parent;
            trees = outer;
            continue;
        };
        let index = index_u32(flat.toks.len(), ffi::MAX_TOKENS);
        let mut tok = ffi::Tok {
            parent,
            end: index + 1,
            ..ffi::Tok::default()
        };
        let start = flat.text.len();
        match H::shape(&tree, &mut flat.text) {
            Shape::Group(delim, inner) => {
                tok.kind = ffi::GROUP;
                tok.delim = delim;
                enclosing.push((std::mem::replace(&mut trees, H::trees(inner)), index));
                parent = index;
            }
            Shape::Punct(ch, joint) => {
                tok.kind = ffi::PUNCT;
                tok.ch = ch;
                tok.flags = if joint { ffi::JOINT } else { 0 };
            }
            shape @ (Shape::Ident | Shape::Literal) => {
                let mut from = start;
                if matches!(shape, Shape::Ident) {
                    tok.kind = ffi::IDENT;
                    if flat.text[start..].starts_with("r#") {
                        tok.flags = ffi::RAW;
                        from += 2;
                    }
                } else {
                    tok.kind = ffi::LITERAL;
                }
                let limit = u32::MAX as usize;
                tok.text = index_u32(from, limit);
                tok.len = index_u32(flat.text.len(), limit) - tok.text;
            }
        }
        flat.toks.push(tok);
        flat.trees.push(Some(tree));
    }
    flat
}

/// The core's answer; freed by `free` when dropped, panicking or not.
pub(crate) struct Expansion {
    pub(crate) raw: ffi::RawResult,
    pub(crate) free: unsafe extern "C" fn(*mut ffi::RawResult),
}

impl Drop for Expansion {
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

impl Expansion {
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

/// A received token named by a reference: stream, index, part.
fn decode(r: ffi::Ref) -> Option<(usize, usize, u32)> {
    let index = (r >> 3).checked_sub(1)?;
    Some((((r >> 2) & 1) as usize, index as usize, r & 3))
}

fn resolve<H: Host>(received: &[Flat<H::Tree>; 2], r: ffi::Ref) -> H::Span {
    if r == ffi::CALL_SITE {
        return H::call_site();
    }
    let (stream, index, part) = decode(r).unwrap_or_else(|| internal("bad span reference"));
    let tree = received[stream].trees.get(index).and_then(Option::as_ref);
    tree.and_then(|t| H::span(t, part))
        .unwrap_or_else(|| internal("bad span reference"))
}

fn text_at<'t>(text: &'t [u8], op: &ffi::Out) -> &'t str {
    let start = op.r#ref as usize;
    let bytes = start
        .checked_add(op.len as usize)
        .and_then(|end| text.get(start..end))
        .unwrap_or_else(|| internal("text out of range"));
    std::str::from_utf8(bytes).unwrap_or_else(|_| internal("text is not UTF-8"))
}

/// Replays the core's operations into one stream, or panics with its message.
pub(crate) fn rebuild<H: Host>(result: Expansion, mut received: [Flat<H::Tree>; 2]) -> H::Stream {
    if result.raw.failed != 0 {
        let message = String::from_utf8_lossy(result.message()).into_owned();
        drop(result);
        panic!("{message}");
    }
    let ops = result.ops();
    let text = result.text();

    // For each received token, the last op that reads it, plus one.
    let mut last_use = received.each_ref().map(|flat| vec![0u32; flat.toks.len()]);
    for (at, op) in ops.iter().enumerate() {
        let r = match op.op {
            ffi::OUT_TREE => op.r#ref,
            ffi::OUT_PUNCT | ffi::OUT_OPEN | ffi::OUT_IDENT | ffi::OUT_STRING => op.span,
            _ => continue,
        };
        if let Some((stream, index, _)) = decode(r) {
            if let Some(slot) = last_use[stream].get_mut(index) {
                *slot = at as u32 + 1;
            }
        }
    }

    let mut top: Vec<H::Tree> = Vec::new();
    let mut open: Vec<(Vec<H::Tree>, u8, H::Span)> = Vec::new();
    for (at, op) in ops.iter().enumerate() {
        let tree = match op.op {
            ffi::OUT_TREE => {
                let Some((stream, index, ffi::SPAN)) = decode(op.r#ref) else {
                    internal("bad tree reference");
                };
                let slot = received[stream].trees.get_mut(index);
                let tree = if last_use[stream].get(index) == Some(&(at as u32 + 1)) {
                    slot.and_then(Option::take)
                } else {
                    slot.and_then(|t| t.clone())
                };
                tree.unwrap_or_else(|| internal("bad tree reference"))
            }
            ffi::OUT_PUNCT => H::punct(
                char::from(op.ch),
                op.flags & ffi::JOINT != 0,
                resolve::<H>(&received, op.span),
            ),
            ffi::OUT_OPEN => {
                if op.delim > ffi::NONE {
                    internal("bad delimiter");
                }
                open.push((Vec::new(), op.delim, resolve::<H>(&received, op.span)));
                continue;
            }
            ffi::OUT_CLOSE => {
                let (trees, delim, span) =
                    open.pop().unwrap_or_else(|| internal("unmatched close"));
                H::group(delim, trees, span)
            }
            ffi::OUT_IDENT => H::ident(
                text_at(text, op),
                op.flags & ffi::RAW != 0,
                resolve::<H>(&received, op.span),
            ),
            ffi::OUT_STRING => H::string(text_at(text, op), resolve::<H>(&received, op.span)),
            _ => internal("unknown operation"),
        };
        open.last_mut().map_or(&mut top, |g| &mut g.0).push(tree);
    }
    if !open.is_empty() {
        internal("unclosed group");
    }
    let stream = H::stream(top);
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

    fn shape(tree: &TokenTree, text: &mut String) -> Shape<TokenStream> {
        match tree {
            TokenTree::Group(g) => {
                let delim = match g.delimiter() {
                    Delimiter::Parenthesis => ffi::PAREN,
                    Delimiter::Brace => ffi::BRACE,
                    Delimiter::Bracket => ffi::BRACKET,
                    Delimiter::None => ffi::NONE,
                };
                Shape::Group(delim, g.stream())
            }
            TokenTree::Ident(i) => {
                let _ = write!(text, "{i}");
                Shape::Ident
            }
            TokenTree::Punct(p) => Shape::Punct(p.as_char() as u8, p.spacing() == Spacing::Joint),
            TokenTree::Literal(l) => {
                let _ = write!(text, "{l}");
                Shape::Literal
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
