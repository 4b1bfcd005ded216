//! A manual template without `{}`: each wrapper reports it at its C name,
//! and still stands, so that a call of it is no further error.
#![allow(dead_code)]

use zarnick_macros::corresponds;

/// Inflates.
#[corresponds(inflate)]
//            ^ `package.metadata.zarnick_macros.manual` in Cargo.toml (line 11) has no `{}` where the C name goes
pub fn inflate() {}

/// Deflates.
#[rustfmt::skip]
#[corresponds(deflate)]
//            ^ `package.metadata.zarnick_macros.manual` in Cargo.toml (line 11) has no `{}` where the C name goes
pub fn deflate() { inflate() }
