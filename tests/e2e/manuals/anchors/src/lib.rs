//! Wrappers whose manual is one page with an anchor for each function.

use zarnick_macros::corresponds;

/// The library's version.
#[corresponds(zlibVersion)]
pub fn version() {}

/// The deflate stream's end.
#[corresponds(deflateEnd)]
pub fn deflate_end() {}
