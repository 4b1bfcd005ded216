//! The translation on a mock token model, since `proc_macro` works only
//! inside a macro invocation.

use std::cell::Cell;
use std::fmt::Write as _;
use std::panic::{catch_unwind, AssertUnwindSafe};

use super::ffi::{self, make_ref, Out, RawResult, Tok, ARG, CLOSE, ITEM, OPEN, SPAN};
use super::{expand, flatten, rebuild, CoreResult, Flat, Host, TreeKind};

/// A span; 0 is the call site.
#[derive(Clone, Copy, Debug, PartialEq, Eq)]
struct Sp(u32);

/// Set on a mock span moved to the call site's hygiene.
const AT_CALL_SITE_MARK: u32 = 1 << 31;

#[derive(Debug, PartialEq)]
enum T {
    Group {
        delim: u8,
        inner: Vec<T>,
        span: Sp,
        open: Sp,
        close: Sp,
    },
    Ident {
        name: String,
        raw: bool,
        span: Sp,
    },
    Punct {
        ch: char,
        joint: bool,
        span: Sp,
    },
    /// A received literal: its source text.
    Lit {
        text: String,
        span: Sp,
    },
    /// A string literal made by the host: its value.
    Str {
        value: String,
        span: Sp,
    },
}

thread_local! {
    static CLONES: Cell<usize> = const { Cell::new(0) };
    static FREED: Cell<usize> = const { Cell::new(0) };
}

// Counted: a clone of a received group is a round trip for the compiler.
impl Clone for T {
    fn clone(&self) -> T {
        CLONES.with(|n| n.set(n.get() + 1));
        match self {
            T::Group {
                delim,
                inner,
                span,
                open,
                close,
            } => T::Group {
                delim: *delim,
                inner: inner.clone(),
                span: *span,
                open: *open,
                close: *close,
            },
            T::Ident { name, raw, span } => T::Ident {
                name: name.clone(),
                raw: *raw,
                span: *span,
            },
            T::Punct { ch, joint, span } => T::Punct {
                ch: *ch,
                joint: *joint,
                span: *span,
            },
            T::Lit { text, span } => T::Lit {
                text: text.clone(),
                span: *span,
            },
            T::Str { value, span } => T::Str {
                value: value.clone(),
                span: *span,
            },
        }
    }
}

impl T {
    fn span(&self) -> Sp {
        match self {
            T::Group { span, .. }
            | T::Ident { span, .. }
            | T::Punct { span, .. }
            | T::Lit { span, .. }
            | T::Str { span, .. } => *span,
        }
    }
}

struct Mock;

impl Host for Mock {
    type Stream = Vec<T>;
    type Tree = T;
    type Span = Sp;
    type Trees = std::vec::IntoIter<T>;

    fn trees(stream: Vec<T>) -> Self::Trees {
        stream.into_iter()
    }

    fn kind(tree: &T, text: &mut String) -> TreeKind<Vec<T>> {
        match tree {
            T::Group { delim, inner, .. } => TreeKind::Group(*delim, inner.clone()),
            T::Ident { name, raw, .. } => {
                // As `Display` of a compiler identifier writes it.
                let _ = write!(text, "{}{name}", if *raw { "r#" } else { "" });
                TreeKind::Ident
            }
            T::Punct { ch, joint, .. } => TreeKind::Punct(*ch as u8, *joint),
            T::Lit { .. } | T::Str { .. } => TreeKind::Literal,
        }
    }

    fn span(tree: &T, part: u32) -> Option<Sp> {
        match (tree, part) {
            (_, SPAN) => Some(tree.span()),
            (T::Group { open, .. }, OPEN) => Some(*open),
            (T::Group { close, .. }, CLOSE) => Some(*close),
            _ => None,
        }
    }

    fn literal_text(tree: &T, text: &mut String) {
        match tree {
            T::Lit { text: source, .. } => text.push_str(source),
            T::Str { value, .. } => {
                let _ = write!(text, "{value:?}");
            }
            _ => {}
        }
    }

    fn call_site() -> Sp {
        Sp(0)
    }

    fn located_at_call_site(span: Sp) -> Sp {
        Sp(span.0 | AT_CALL_SITE_MARK)
    }

    fn punct(ch: char, joint: bool, span: Sp) -> T {
        T::Punct { ch, joint, span }
    }

    fn ident(name: &str, raw: bool, span: Sp) -> T {
        T::Ident {
            name: name.into(),
            raw,
            span,
        }
    }

    fn string(value: &str, _line_breaks: bool, span: Sp) -> T {
        T::Str {
            value: value.into(),
            span,
        }
    }

    fn group(delim: u8, inner: Vec<T>, span: Sp) -> T {
        // Like `Group::set_span`, which sets all three.
        T::Group {
            delim,
            inner,
            span,
            open: span,
            close: span,
        }
    }

    fn stream(trees: Vec<T>) -> Vec<T> {
        trees
    }
}

fn id(name: &str, span: u32) -> T {
    Mock::ident(name, false, Sp(span))
}

fn raw(name: &str, span: u32) -> T {
    Mock::ident(name, true, Sp(span))
}

fn p(ch: char, joint: bool, span: u32) -> T {
    Mock::punct(ch, joint, Sp(span))
}

fn lit(text: &str, span: u32) -> T {
    T::Lit {
        text: text.into(),
        span: Sp(span),
    }
}

/// A received group spanning `n`, opened at `10n + 1`, closed at `10n + 2`.
fn g(delim: u8, inner: Vec<T>, n: u32) -> T {
    T::Group {
        delim,
        inner,
        span: Sp(n),
        open: Sp(n * 10 + 1),
        close: Sp(n * 10 + 2),
    }
}

/// The byte offset of a field, from an uninitialised value: nothing is read.
macro_rules! offset {
    ($ty:ty, $field:ident) => {{
        let value = std::mem::MaybeUninit::<$ty>::uninit();
        let base = value.as_ptr();
        // SAFETY: only the field's address is computed.
        let field = unsafe { std::ptr::addr_of!((*base).$field) };
        field as usize - base as usize
    }};
}

/// The fields that the sizes alone (ffi.rs) cannot place, as view.h has them.
#[test]
fn mirrors_have_the_field_offsets_of_the_header() {
    assert_eq!((offset!(Tok, parent), offset!(Tok, len)), (4, 16));
    assert_eq!((offset!(Out, span), offset!(Out, len)), (4, 12));
    if std::mem::size_of::<usize>() == 8 {
        assert_eq!(offset!(ffi::Stream, text), 16);
        let raw = [
            offset!(RawResult, ops),
            offset!(RawResult, text),
            offset!(RawResult, message),
            offset!(RawResult, owner),
        ];
        assert_eq!(raw, [8, 24, 40, 56]);
    }
}

fn token_text<T>(flat: &Flat<T>, i: usize) -> &str {
    let tok = &flat.toks[i];
    &flat.text[tok.text as usize..(tok.text + tok.len) as usize]
}

/// kind, delim, flags, ch, parent, end, text, span of the kept tree
type Row = (u8, u8, u8, u8, u32, u32, &'static str, u32);

#[test]
fn flattening_is_pre_order_with_parents_ends_and_the_text_the_grammar_reads() {
    use ffi::{BRACE, BRACKET, GROUP as G, IDENT as I, LITERAL as L, NONE, NO_PARENT as TOP};
    use ffi::{PAREN, PUNCT as P};
    let stream = vec![
        id("pub", 1),
        raw("type", 2),
        g(PAREN, vec![id("x", 4), p(':', false, 5)], 3),
        p('-', true, 6),
        p('>', false, 7),
        g(
            BRACE,
            vec![g(BRACKET, vec![lit("1u8", 10)], 9), g(NONE, vec![], 11)],
            8,
        ),
        lit(r#"r"é\""#, 12),
        // Literals whose text the grammar reads: after `.` or `extern`,
        // looking through invisible groups, and before `:`.
        p('.', false, 13),
        g(NONE, vec![lit("0.1", 15)], 14),
        id("extern", 16),
        lit(r#""C""#, 17),
        lit("0", 18),
        p(':', false, 19),
        // Directly in braces before the end: a field without `:`, or a
        // block's value.
        g(BRACE, vec![lit("1", 21)], 20),
        g(BRACE, vec![g(PAREN, vec![lit("2", 24)], 23)], 22),
    ];
    let flat = flatten::<Mock>(stream);
    #[rustfmt::skip]
    let expected: &[Row] = &[
        (I, 0, 0, 0, TOP, 1, "pub", 1),
        (I, 0, ffi::RAW, 0, TOP, 2, "type", 2),
        (G, PAREN, 0, 0, TOP, 5, "", 3),
        (I, 0, 0, 0, 2, 4, "x", 4),
        (P, 0, 0, b':', 2, 5, "", 5),
        (P, 0, ffi::JOINT, b'-', TOP, 6, "", 6),
        (P, 0, 0, b'>', TOP, 7, "", 7),
        (G, BRACE, 0, 0, TOP, 11, "", 8),
        (G, BRACKET, 0, 0, 7, 10, "", 9),
        (L, 0, ffi::NO_TEXT, 0, 8, 10, "", 10),
        (G, NONE, 0, 0, 7, 11, "", 11),
        (L, 0, ffi::NO_TEXT, 0, TOP, 12, "", 12),
        (P, 0, 0, b'.', TOP, 13, "", 13),
        (G, NONE, 0, 0, TOP, 15, "", 14),
        (L, 0, 0, 0, 13, 15, "0.1", 15),
        (I, 0, 0, 0, TOP, 16, "extern", 16),
        (L, 0, 0, 0, TOP, 17, r#""C""#, 17),
        (L, 0, 0, 0, TOP, 18, "0", 18),
        (P, 0, 0, b':', TOP, 19, "", 19),
        (G, BRACE, 0, 0, TOP, 21, "", 20),
        (L, 0, 0, 0, 19, 21, "1", 21),
        (G, BRACE, 0, 0, TOP, 24, "", 22),
        (G, PAREN, 0, 0, 21, 24, "", 23),
        (L, 0, ffi::NO_TEXT, 0, 22, 24, "", 24),
    ];
    assert_eq!(flat.toks.len(), expected.len());
    for (i, &(kind, delim, flags, ch, parent, end, text, span)) in expected.iter().enumerate() {
        let t = flat.toks[i];
        assert_eq!(
            (t.kind, t.delim, t.flags, t.ch, t.parent, t.end),
            (kind, delim, flags, ch, parent, end),
            "token {i}"
        );
        assert_eq!(token_text(&flat, i), text, "text of token {i}");
        let tree = flat.received[i].as_ref().unwrap();
        assert_eq!(tree.span(), Sp(span), "tree kept for token {i}");
    }
}

#[test]
fn empty_stream_flattens_to_nothing() {
    let flat = flatten::<Mock>(vec![]);
    assert!(flat.toks.is_empty() && flat.text.is_empty());
    assert_eq!(flat.view().count, 0);
}

/// Without the spans of its delimiters, which a group rebuilt by the core
/// cannot keep apart from its whole span.
fn loose(tree: &T) -> T {
    match tree {
        T::Group {
            delim, inner, span, ..
        } => Mock::group(*delim, inner.iter().map(loose).collect(), *span),
        other => other.clone(),
    }
}

/// Outer attributes (`#` and a bracket group), then the item with its tokens
/// and spans: what the core answers, echoing or documenting.
#[test]
fn real_core_keeps_the_item_after_at_most_outer_attributes() {
    use ffi::{BRACE, BRACKET, PAREN};
    let item = || {
        vec![
            id("pub", 1),
            id("fn", 2),
            raw("type", 3),
            g(
                PAREN,
                vec![
                    id("x", 5),
                    p(':', false, 6),
                    p('&', false, 7),
                    g(BRACKET, vec![id("u8", 9)], 8),
                ],
                4,
            ),
            p('-', true, 10),
            p('>', false, 11),
            id("usize", 12),
            g(
                BRACE,
                vec![
                    id("x", 14),
                    p('.', false, 15),
                    id("len", 16),
                    g(PAREN, vec![], 17),
                    p('+', false, 18),
                    lit("1", 19),
                ],
                13,
            ),
        ]
    };
    let out = expand::<Mock>(vec![id("strlen", 100)], item());
    let out: Vec<T> = out.iter().map(loose).collect();
    let expected: Vec<T> = item().iter().map(loose).collect();
    assert!(out.ends_with(&expected), "item not kept: {out:#?}");
    let attrs = &out[..out.len() - expected.len()];
    assert_eq!(attrs.len() % 2, 0, "{attrs:#?}");
    for pair in attrs.chunks(2) {
        assert!(
            matches!(
                pair,
                [T::Punct { ch: '#', .. }, T::Group { delim: BRACKET, .. }]
            ),
            "not an outer attribute: {pair:#?}"
        );
    }
}

/// A result as the core would hand it over, owned by a box that the test's
/// free function scribbles over before dropping it.
struct Made {
    ops: Vec<Out>,
    text: Vec<u8>,
    message: Vec<u8>,
}

unsafe extern "C" fn free_made(raw: *mut RawResult) {
    // SAFETY: only ever installed by `made`, whose owner is a leaked `Made`.
    let raw = unsafe { &mut *raw };
    let mut owner = unsafe { Box::from_raw(raw.owner.cast::<Made>()) };
    owner.message.fill(b'#');
    owner.text.fill(0xff);
    owner.ops.fill(Out {
        op: 0xee,
        ..Out::default()
    });
    drop(owner);
    *raw = RawResult::empty();
    FREED.with(|n| n.set(n.get() + 1));
}

fn made(failed: bool, ops: Vec<Out>, text: &[u8], message: &[u8]) -> CoreResult {
    let owner = Box::new(Made {
        ops,
        text: text.to_vec(),
        message: message.to_vec(),
    });
    let raw = RawResult {
        failed: failed.into(),
        ops: owner.ops.as_ptr(),
        op_count: owner.ops.len() as u32,
        text: owner.text.as_ptr().cast(),
        text_len: owner.text.len() as u32,
        message: owner.message.as_ptr().cast(),
        message_len: owner.message.len() as u32,
        owner: Box::into_raw(owner).cast(),
    };
    CoreResult {
        raw,
        free: free_made,
    }
}

fn tree(r: u32) -> Out {
    Out {
        op: ffi::OUT_TREE,
        r#ref: r,
        ..Out::default()
    }
}

/// A tree op that the core marked as the last to name its tree.
fn last_tree(r: u32) -> Out {
    Out {
        flags: ffi::LAST_USE,
        ..tree(r)
    }
}

fn punct(ch: u8, joint: bool, span: u32) -> Out {
    Out {
        op: ffi::OUT_PUNCT,
        ch,
        flags: if joint { ffi::JOINT } else { 0 },
        span,
        ..Out::default()
    }
}

fn open(delim: u8, span: u32) -> Out {
    Out {
        op: ffi::OUT_OPEN,
        delim,
        span,
        ..Out::default()
    }
}

fn close() -> Out {
    Out {
        op: ffi::OUT_CLOSE,
        ..Out::default()
    }
}

fn text_op(op: u8, at: u32, len: u32, raw: bool, span: u32) -> Out {
    Out {
        op,
        r#ref: at,
        len,
        flags: if raw { ffi::RAW } else { 0 },
        span,
        ..Out::default()
    }
}

fn item_ref(index: u32, part: u32) -> u32 {
    make_ref(ITEM, index, part)
}

/// item: `pub fn f() { x }`, argument: `strlen`.
fn received() -> [Flat<T>; 2] {
    use ffi::{BRACE, PAREN};
    let item = vec![
        id("pub", 1),
        id("fn", 2),
        id("f", 3),
        g(PAREN, vec![], 4),
        g(BRACE, vec![id("x", 6)], 5),
    ];
    [
        flatten::<Mock>(item),
        flatten::<Mock>(vec![id("strlen", 20)]),
    ]
}

/// Runs `rebuild`, returning its stream or its panic message, and checks that
/// the result was freed exactly once either way. Counts clones from zero.
fn run(result: CoreResult) -> Result<Vec<T>, String> {
    let received = received();
    let freed = FREED.with(Cell::get);
    CLONES.with(|n| n.set(0));
    let out = catch_unwind(AssertUnwindSafe(|| rebuild::<Mock>(result, received)));
    assert_eq!(FREED.with(Cell::get) - freed, 1, "result freed once");
    out.map_err(|payload| {
        payload
            .downcast_ref::<String>()
            .cloned()
            .or_else(|| payload.downcast_ref::<&str>().map(|s| s.to_string()))
            .expect("a text panic")
    })
}

#[test]
fn replay_builds_every_operation_with_its_span() {
    use ffi::{BRACKET, NONE, OUT_IDENT, OUT_STRING};
    let value = "This corresponds to `strlen` \u{2014} \"q\"\n";
    let text = format!("docmatch{value}");
    let arg = make_ref(ARG, 0, SPAN);
    let ops = vec![
        punct(b'#', false, ffi::CALL_SITE),
        open(BRACKET, arg),
        text_op(OUT_IDENT, 0, 3, false, arg),
        punct(b'=', false, ffi::CALL_SITE),
        text_op(OUT_STRING, 8, value.len() as u32, false, item_ref(4, OPEN)),
        close(),
        last_tree(item_ref(0, SPAN)),
        // The group is named again after each of these; only its last use
        // may move it out.
        tree(item_ref(4, SPAN)),
        text_op(OUT_IDENT, 3, 5, true, item_ref(4, CLOSE)),
        tree(item_ref(4, SPAN)),
        punct(b'.', true, item_ref(4, SPAN)),
        last_tree(item_ref(5, SPAN)),
        open(NONE, item_ref(3, CLOSE)),
        close(),
        last_tree(item_ref(4, SPAN)),
    ];
    let out = run(made(false, ops, text.as_bytes(), b"")).unwrap();
    // Two clones of `{ x }` (the group and its `x`); `x` and the last use moved.
    assert_eq!(CLONES.with(Cell::get), 4);

    let body = || g(ffi::BRACE, vec![id("x", 6)], 5);
    let expected = vec![
        p('#', false, 0),
        Mock::group(
            BRACKET,
            vec![
                id("doc", 20),
                p('=', false, 0),
                Mock::string(value, false, Sp(51)),
            ],
            Sp(20),
        ),
        id("pub", 1),
        body(),
        raw("match", 52),
        body(),
        p('.', true, 5),
        id("x", 6),
        Mock::group(NONE, vec![], Sp(42)),
        body(),
    ];
    assert_eq!(out, expected);
}

#[test]
fn made_tokens_can_take_a_received_location_with_call_site_hygiene() {
    use ffi::{AT_CALL_SITE, OUT_IDENT, OUT_STRING, PAREN};
    let at = |mut op: Out| {
        op.flags |= AT_CALL_SITE;
        op
    };
    let ops = vec![
        at(open(PAREN, item_ref(2, SPAN))),
        at(punct(b':', true, item_ref(4, OPEN))),
        at(text_op(OUT_IDENT, 0, 4, false, item_ref(0, SPAN))),
        at(text_op(OUT_STRING, 0, 4, false, item_ref(4, CLOSE))),
        close(),
        // The call site itself stays the call site.
        at(punct(b'!', false, ffi::CALL_SITE)),
    ];
    let out = run(made(false, ops, b"core", b"")).unwrap();
    let m = AT_CALL_SITE_MARK;
    let expected = vec![
        Mock::group(
            PAREN,
            vec![
                p(':', true, 51 | m),
                id("core", 1 | m),
                Mock::string("core", false, Sp(52 | m)),
            ],
            Sp(3 | m),
        ),
        p('!', false, 0),
    ];
    assert_eq!(out, expected);
}

#[test]
fn failure_panics_with_exactly_the_message_after_freeing() {
    let message = "expected a function name, found `1`\n  \u{2192} here";
    let out = run(made(
        true,
        vec![tree(item_ref(0, SPAN))],
        b"",
        message.as_bytes(),
    ));
    assert_eq!(out.unwrap_err(), message);

    assert_eq!(run(made(true, vec![], b"", b"")).unwrap_err(), "");
}

#[test]
fn nothing_to_replay_is_an_empty_stream() {
    assert_eq!(run(made(false, vec![], b"", b"")).unwrap(), vec![]);
}

#[test]
fn malformed_results_panic_as_internal_errors_and_are_freed() {
    use ffi::{OUT_IDENT, OUT_STRING};
    let cases: Vec<(&str, Vec<Out>, &[u8])> = vec![
        ("tree past the end", vec![tree(item_ref(6, SPAN))], b""),
        ("tree of the call site", vec![tree(ffi::CALL_SITE)], b""),
        ("tree by its open span", vec![tree(item_ref(3, OPEN))], b""),
        (
            "tree of a missing stream token",
            vec![tree(make_ref(ARG, 1, SPAN))],
            b"",
        ),
        ("span index 0 - 1", vec![punct(b'.', false, 3)], b""),
        (
            "open span of an ident",
            vec![punct(b'.', false, item_ref(0, OPEN))],
            b"",
        ),
        ("part 3", vec![punct(b'.', false, item_ref(3, 3))], b""),
        ("close without open", vec![close()], b""),
        ("open without close", vec![open(ffi::PAREN, 0)], b""),
        ("delimiter 4", vec![open(4, 0), close()], b""),
        (
            "unknown op",
            vec![Out {
                op: 6,
                ..Out::default()
            }],
            b"",
        ),
        (
            "text past the end",
            vec![text_op(OUT_IDENT, 2, 2, false, 0)],
            b"abc",
        ),
        (
            "huge text range",
            vec![text_op(OUT_STRING, u32::MAX, u32::MAX, false, 0)],
            b"abc",
        ),
        (
            "text not UTF-8",
            vec![text_op(OUT_STRING, 0, 2, false, 0)],
            b"\xc3(",
        ),
    ];
    for (name, ops, text) in cases {
        let message = run(made(false, ops, text, b"")).expect_err(name);
        assert!(
            message.starts_with("zarnick_macros: internal error: "),
            "{name}: {message}"
        );
    }
}

/// Tokens of a case's source, as the compiler would give them: numbers run
/// over letters, digits, `_` and `.`; strings have no escapes.
fn tokens(source: &str) -> Vec<T> {
    use ffi::{BRACE, BRACKET, NONE, PAREN};
    let chars: Vec<char> = source.chars().collect();
    let mut groups: Vec<(u8, Vec<T>)> = vec![(0, vec![])];
    let mut i = 0;
    while i < chars.len() {
        let c = chars[i];
        let run = |from: usize, more: &dyn Fn(char) -> bool| {
            let mut end = from;
            while end < chars.len() && more(chars[end]) {
                end += 1;
            }
            (chars[i..end].iter().collect::<String>(), end)
        };
        let (tree, next) = match c {
            _ if c.is_whitespace() => {
                i += 1;
                continue;
            }
            '(' | '[' | '{' | '⟪' => {
                let delim = match c {
                    '(' => PAREN,
                    '[' => BRACKET,
                    '{' => BRACE,
                    _ => NONE,
                };
                groups.push((delim, vec![]));
                i += 1;
                continue;
            }
            ')' | ']' | '}' | '⟫' => {
                let (delim, inner) = groups.pop().unwrap();
                (g(delim, inner, 0), i + 1)
            }
            '0'..='9' => {
                let (text, end) = run(i, &|c| c.is_ascii_alphanumeric() || c == '_' || c == '.');
                (lit(&text, 0), end)
            }
            '"' => {
                let close = i + 1 + chars[i + 1..].iter().position(|&c| c == '"').unwrap();
                (
                    lit(&chars[i..=close].iter().collect::<String>(), 0),
                    close + 1,
                )
            }
            _ if c.is_alphabetic() || c == '_' => {
                let raw = c == 'r' && chars.get(i + 1) == Some(&'#');
                let from = if raw { i + 2 } else { i };
                let (name, end) = run(from, &|c| c.is_alphanumeric() || c == '_');
                (Mock::ident(&name[from - i..], raw, Sp(0)), end)
            }
            _ => {
                let glued = |n: &char| n.is_ascii_punctuation() && !"()[]{}\"".contains(*n);
                let joint = chars.get(i + 1).map_or(false, glued);
                (p(c, joint, 0), i + 1)
            }
        };
        groups.last_mut().unwrap().1.push(tree);
        i = next;
    }
    groups.pop().unwrap().1
}

/// The cases shared with the C++ tests' lexer: the host's walk and the
/// lexer's must send the same literals with their text.
#[test]
fn literals_get_their_text_where_the_shared_cases_say() {
    for line in include_str!("literal_text.cases").lines() {
        let line = line.trim();
        if line.is_empty() || line.starts_with("//") {
            continue;
        }
        let (source, expected) = line.rsplit_once(" | ").expect("`source | literals`");
        let flat = flatten::<Mock>(tokens(source));
        let mut seen = Vec::new();
        for (i, tok) in flat.toks.iter().enumerate() {
            if tok.kind == ffi::LITERAL {
                seen.push(if tok.flags & ffi::NO_TEXT != 0 {
                    "-"
                } else {
                    token_text(&flat, i)
                });
            }
        }
        assert_eq!(seen.join(" "), expected, "{source}");
    }
}
