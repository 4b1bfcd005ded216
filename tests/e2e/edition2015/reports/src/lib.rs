//! The refusals of the fixtures bad_arguments and bad_items, built as
//! 2015-edition code: tests/edition2015.rs checks that each is reported
//! with the same message over the same source range as in those 2021
//! crates, and nothing else is.

extern crate zarnick_macros;

#[path = "../../../bad_arguments/src/lib.rs"]
mod bad_arguments;

#[path = "../../../bad_items/src/lib.rs"]
mod bad_items;
