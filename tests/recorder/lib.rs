//! `#[record]`: passes its item through unchanged and adds, next to it,
//! `pub const RECORD_<fn name>: &str` holding a rendering of every token of
//! the item as the compiler handed it over, spans included.
//!
//! Written right below another attribute macro, it sees that macro's output,
//! which lets the end-to-end tests compare an expansion token by token
//! without trusting any pretty-printer.
//!
//! One token per line, nested group contents indented by two spaces:
//!
//! ```text
//! punct # alone 3:1-3:18
//! group [] 3:2-3:18 open 3:2-3:3 close 3:17-3:18
//!   ident doc 3:1-3:18
//! literal "text" 4:5-4:11
//! ```
//!
//! A span is `line:column-line:column` of its start and end (columns count
//! characters from 1, the end is one past the last character).

use proc_macro::{Delimiter, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};
use std::fmt::Write as _;

#[proc_macro_attribute]
pub fn record(attr: TokenStream, item: TokenStream) -> TokenStream {
    if !attr.is_empty() {
        return error("`#[record]` takes no arguments");
    }
    let Some(name) = function_name(item.clone()) else {
        return error("`#[record]` needs a `fn` item");
    };
    let mut text = String::new();
    render(item.clone(), 0, &mut text);

    let name = name.strip_prefix("r#").unwrap_or(&name);
    let constant: TokenStream = [
        punct('#'),
        TokenTree::Group(proc_macro::Group::new(
            Delimiter::Bracket,
            [
                ident("allow"),
                TokenTree::Group(proc_macro::Group::new(
                    Delimiter::Parenthesis,
                    [ident("non_upper_case_globals")].into_iter().collect(),
                )),
            ]
            .into_iter()
            .collect(),
        )),
        ident("pub"),
        ident("const"),
        ident(&format!("RECORD_{name}")),
        punct(':'),
        punct('&'),
        ident("str"),
        punct('='),
        TokenTree::Literal(Literal::string(&text)),
        punct(';'),
    ]
    .into_iter()
    .collect();
    let mut out = item;
    out.extend(constant);
    out
}

fn ident(text: &str) -> TokenTree {
    TokenTree::Ident(Ident::new(text, Span::call_site()))
}

fn punct(ch: char) -> TokenTree {
    TokenTree::Punct(Punct::new(ch, Spacing::Alone))
}

fn error(message: &str) -> TokenStream {
    format!("::core::compile_error!({message:?});")
        .parse()
        .expect("a valid error invocation")
}

/// The identifier after the first `fn`, looking into invisible groups,
/// which is where a macro_rules substitution puts a visibility or an item.
fn function_name(stream: TokenStream) -> Option<String> {
    let mut after_fn = false;
    for tree in stream {
        match tree {
            TokenTree::Ident(i) => {
                let text = i.to_string();
                if after_fn {
                    return Some(text);
                }
                after_fn = text == "fn";
            }
            TokenTree::Group(g) if g.delimiter() == Delimiter::None && !after_fn => {
                if let Some(name) = function_name(g.stream()) {
                    return Some(name);
                }
            }
            _ => after_fn = false,
        }
    }
    None
}

fn span(s: Span) -> String {
    let end = s.end();
    format!(
        "{}:{}-{}:{}",
        s.line(),
        s.column(),
        end.line(),
        end.column()
    )
}

fn render(stream: TokenStream, depth: usize, out: &mut String) {
    for tree in stream {
        for _ in 0..depth {
            out.push_str("  ");
        }
        match tree {
            TokenTree::Group(g) => {
                let delim = match g.delimiter() {
                    Delimiter::Parenthesis => "()",
                    Delimiter::Brace => "{}",
                    Delimiter::Bracket => "[]",
                    Delimiter::None => "none",
                };
                let _ = writeln!(
                    out,
                    "group {delim} {} open {} close {}",
                    span(g.span()),
                    span(g.span_open()),
                    span(g.span_close())
                );
                render(g.stream(), depth + 1, out);
            }
            TokenTree::Ident(i) => {
                let _ = writeln!(out, "ident {i} {}", span(i.span()));
            }
            TokenTree::Punct(p) => {
                let spacing = match p.spacing() {
                    Spacing::Alone => "alone",
                    Spacing::Joint => "joint",
                };
                let _ = writeln!(out, "punct {} {spacing} {}", p.as_char(), span(p.span()));
            }
            TokenTree::Literal(l) => {
                let _ = writeln!(out, "literal {l} {}", span(l.span()));
            }
        }
    }
}
