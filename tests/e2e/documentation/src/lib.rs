//! Documentation that tests/rustdoc.rs checks in rustdoc's output: the same
//! doc block on a plain function and on one with `#[corresponds]` (a line
//! indented by four spaces after a blank line, a list with an indented
//! continuation, and a doctest), and wrappers of C functions whose names are
//! Rust keywords, written as raw identifiers.
#![deny(warnings)]

use zarnick_macros::corresponds;

/// Twice `x`, written as a sum.
///
///    Indented by four spaces after the blank line: a paragraph, not code.
///
/// * a list item
///   with a continuation line
///
/// ```
/// assert_eq!(e2e_documentation::plain(2), e2e_documentation::annotated(2));
/// ```
pub fn plain(x: u32) -> u32 {
    x + x
}

/// Twice `x`, written as a sum.
///
///    Indented by four spaces after the blank line: a paragraph, not code.
///
/// * a list item
///   with a continuation line
///
/// ```
/// assert_eq!(e2e_documentation::plain(2), e2e_documentation::annotated(2));
/// ```
#[corresponds(twice)]
pub fn annotated(x: u32) -> u32 {
    x + x
}

/// Moves the cursor.
#[corresponds(r#move)]
pub fn move_cursor() {}

/// Named like the C function it wraps: no alias, which the compiler would
/// refuse.
#[corresponds(r#box)]
pub fn r#box() {}
