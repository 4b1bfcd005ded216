// The crate's documentation is the README, whose examples are doctests.
#![doc = include_str!("../README.md")]
// As in the 2024 edition; before Rust 1.65 it also keeps the blocks inside
// an `unsafe fn` from being reported as unneeded.
#![warn(unsafe_op_in_unsafe_fn)]
// Only the tests may need more than rust-version (see Cargo.toml).
#![warn(clippy::incompatible_msrv)]

mod host;

use proc_macro::TokenStream;

/// Links a wrapper function's documentation to the C function it wraps.
///
/// Write `#[corresponds(NAME)]` on a function with a body, where `NAME` is the
/// C function's name, a single identifier. The function comes back as it was
/// written, with three attributes added after its own outer attributes:
///
/// * `#[doc = ""]`, an empty line, so that the link starts a paragraph of its
///   own after the function's documentation;
/// * `#[doc = " This corresponds to [`NAME`](https://www.zarnick.org/docs/manmaster/man3/NAME.html)."]`,
///   a link to the C function's manual page (or to the page of the manual
///   that the crate's Cargo.toml names, see the crate's documentation),
///   indented as the least indented line of the function's own
///   documentation (by one space, as a `///` line, when it has none), so
///   that rustdoc unindents the function's own lines as it would without the
///   attribute;
/// * `#[doc(alias = "NAME")]`, so that a documentation search for `NAME`
///   finds the wrapper. It is left out when the function itself is named
///   `NAME`, since the compiler refuses an alias equal to the item's name.
///
/// A C function named like a Rust keyword is written as a raw identifier,
/// `#[corresponds(r#move)]`; `NAME` is then `move`, without the `r#`.
///
/// ```
/// use std::ffi::CStr;
/// use std::os::raw::c_char;
/// use zarnick_macros::corresponds;
///
/// extern "C" {
///     fn strlen(s: *const c_char) -> usize;
/// }
///
/// /// The length of `s` in bytes, without its terminating NUL.
/// #[corresponds(strlen)]
/// pub fn length(s: &CStr) -> usize {
///     // SAFETY: a `CStr` is NUL-terminated.
///     unsafe { strlen(s.as_ptr()) }
/// }
///
/// let s = CStr::from_bytes_with_nul(b"wrapper\0").unwrap();
/// assert_eq!(length(s), 7);
/// ```
///
/// An argument that is not one identifier, or an item that is not a function
/// with a body, is a compile error at the offending token; the item then
/// comes back as it was, so that its own errors are still reported:
///
/// ```compile_fail
/// #[zarnick_macros::corresponds(strlen, strnlen)] // unexpected token
/// pub fn length() {}
/// ```
///
/// ```compile_fail
/// #[zarnick_macros::corresponds(strlen)] // expected `fn`
/// pub struct Length;
/// ```
#[proc_macro_attribute]
pub fn corresponds(attr: TokenStream, item: TokenStream) -> TokenStream {
    host::expand::<host::Compiler>(attr, item)
}
