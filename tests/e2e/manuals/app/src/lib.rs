//! A crate without a manual of its own beside two that name theirs: its
//! wrapper links to the default site.

use zarnick_macros::corresponds;

/// The length of a C string.
#[corresponds(strlen)]
pub fn length() {}
