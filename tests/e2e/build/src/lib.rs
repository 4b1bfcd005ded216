//! Builds only if the compiler loads the macro and expands it.
#![deny(missing_docs)]

/// Wraps nothing.
#[zarnick_macros::corresponds(strlen)]
pub fn length() {}
