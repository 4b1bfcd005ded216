//! The `#[corresponds(NAME)]` attribute for wrappers of C functions.
//!
//! A safe Rust wrapper usually says which C function it wraps. This attribute
//! says it in one place and in one form: it adds a sentence to the wrapper's
//! documentation that links to the C function's manual page, and a search
//! alias so that looking up the C name in the documentation finds the wrapper.
//!
//! The expansion itself is done by a core written in C++ (under `src/`), which
//! is compiled by the build script and linked into this crate.

mod host;

use proc_macro::TokenStream;

/// Documents the C function that the annotated item corresponds to.
///
/// `#[corresponds(NAME)]` keeps the item as it is and adds three attributes
/// to it:
///
/// * `#[doc = ""]`, an empty line, so that the sentence below starts a new
///   paragraph after the item's own documentation;
/// * `#[doc = "This corresponds to [`NAME`](https://www.zarnick.org/docs/manmaster/man3/NAME.html)."]`,
///   a link to the manual page of `NAME`;
/// * `#[doc(alias = "NAME")]`, so that a documentation search for `NAME`
///   finds the item.
///
/// ```ignore
/// use zarnick_macros::corresponds;
///
/// /// Returns the length of `s` in bytes, without the terminating nul.
/// #[corresponds(strlen)]
/// pub fn length(s: &std::ffi::CStr) -> usize {
///     s.to_bytes().len()
/// }
/// ```
///
/// If the argument is not a function name the attribute fails, and the
/// compiler reports the reason at the attribute.
#[proc_macro_attribute]
pub fn corresponds(attr: TokenStream, item: TokenStream) -> TokenStream {
    host::expand::<host::Compiler>(attr, item)
}
