//! Parses the function with syn, adds the three documentation attributes
//! and prints it back.

use proc_macro::TokenStream;
use quote::ToTokens;
use syn::{parse_macro_input, parse_quote, Ident, ItemFn};

#[proc_macro_attribute]
pub fn corresponds(attr: TokenStream, item: TokenStream) -> TokenStream {
    let name = parse_macro_input!(attr as Ident).to_string();
    let mut function = parse_macro_input!(item as ItemFn);
    let link = format!(
        "This corresponds to [`{name}`](https://www.zarnick.org/docs/manmaster/man3/{name}.html)."
    );
    function.attrs.push(parse_quote!(#[doc = ""]));
    function.attrs.push(parse_quote!(#[doc = #link]));
    if function.sig.ident != name {
        function.attrs.push(parse_quote!(#[doc(alias = #name)]));
    }
    function.into_token_stream().into()
}
