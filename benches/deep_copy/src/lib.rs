//! Rebuilds the item tree by tree: every group and punctuation anew with its
//! received span, identifiers and literals passed through (each identifier's
//! text read once, as any reader of the item must), and the three
//! documentation attributes inserted after the leading attributes. The floor
//! for an attribute that looks at every token and writes the item back.

use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};

#[proc_macro_attribute]
pub fn corresponds(attr: TokenStream, item: TokenStream) -> TokenStream {
    let name = attr.to_string();
    let mut text = 0usize;
    let mut top = Vec::new();
    copy(item, &mut top, &mut text);
    std::hint::black_box(text);

    let mut at = 0;
    while at + 1 < top.len() && is_attribute(&top[at], &top[at + 1]) {
        at += 2;
    }
    let docs = documentation(&name);
    top.splice(at..at, docs);
    TokenStream::from_iter(top)
}

fn copy(stream: TokenStream, out: &mut Vec<TokenTree>, text: &mut usize) {
    for tree in stream {
        out.push(match tree {
            TokenTree::Group(g) => {
                let mut inner = Vec::new();
                copy(g.stream(), &mut inner, text);
                let mut group = Group::new(g.delimiter(), TokenStream::from_iter(inner));
                group.set_span(g.span());
                group.into()
            }
            TokenTree::Punct(p) => {
                let mut punct = Punct::new(p.as_char(), p.spacing());
                punct.set_span(p.span());
                punct.into()
            }
            TokenTree::Ident(i) => {
                *text += i.to_string().len();
                i.into()
            }
            literal @ TokenTree::Literal(_) => literal,
        });
    }
}

fn is_attribute(first: &TokenTree, second: &TokenTree) -> bool {
    matches!(first, TokenTree::Punct(p) if p.as_char() == '#')
        && matches!(second, TokenTree::Group(g) if g.delimiter() == Delimiter::Bracket)
}

fn documentation(name: &str) -> Vec<TokenTree> {
    let link = format!(
        " This corresponds to [`{name}`](https://www.zarnick.org/docs/manmaster/man3/{name}.html)."
    );
    let site = Span::call_site();
    let ident = |s: &str| TokenTree::from(Ident::new(s, site));
    let punct = |c: char| TokenTree::from(Punct::new(c, Spacing::Alone));
    let string = |s: &str| TokenTree::from(Literal::string(s));
    let group = |d: Delimiter, trees: Vec<TokenTree>| {
        TokenTree::from(Group::new(d, TokenStream::from_iter(trees)))
    };
    let mut out = Vec::new();
    for value in ["", link.as_str()] {
        out.push(punct('#'));
        out.push(group(
            Delimiter::Bracket,
            vec![ident("doc"), punct('='), string(value)],
        ));
    }
    out.push(punct('#'));
    let alias = group(
        Delimiter::Parenthesis,
        vec![ident("alias"), punct('='), string(name)],
    );
    out.push(group(Delimiter::Bracket, vec![ident("doc"), alias]));
    out
}
