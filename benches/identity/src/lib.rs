//! Returns the item unchanged: the floor of any attribute's cost.

use proc_macro::TokenStream;

#[proc_macro_attribute]
pub fn corresponds(_attr: TokenStream, item: TokenStream) -> TokenStream {
    item
}
