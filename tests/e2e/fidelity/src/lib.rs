//! Functions made by `macro_rules!`, as a crate of C wrappers writes them,
//! each twice from the same tokens: as the macro wrote it, and through
//! `#[corresponds]`. The attribute must not change what any of them means:
//! the tests compare what the two compute, and tests/fidelity.rs compares
//! what the compiler and clippy say about this crate built with and without
//! the attribute (feature `annotated`), where the other features add cases
//! that the compiler refuses or lints.
#![deny(warnings)]
#![allow(dead_code)]

/// `twin!(name(params) -> T { body })` writes `name::plain::name` and
/// `name::annotated::name` from the same tokens, the second with the
/// attribute when the feature `annotated` is on. The fragments a case macro
/// substituted into the tokens reach both as the same invisible groups.
macro_rules! twin {
    ($name:ident $($rest:tt)*) => {
        pub mod $name {
            pub mod plain {
                #[allow(unused_imports)]
                use crate::*;
                pub fn $name $($rest)*
            }
            pub mod annotated {
                #[allow(unused_imports)]
                use crate::*;
                #[cfg_attr(feature = "annotated", zarnick_macros::corresponds(c_fn))]
                pub fn $name $($rest)*
            }
        }
    };
}

/// `one!(name(params) -> T { body })`: the function once, with the
/// attribute when the feature `annotated` is on. (Twins would hide a
/// difference: the compiler reports a diagnostic repeated at the same
/// tokens once.)
#[allow(unused_macros)]
macro_rules! one {
    ($name:ident $($rest:tt)*) => {
        #[cfg_attr(feature = "annotated", zarnick_macros::corresponds(c_fn))]
        pub fn $name $($rest)*
    };
}

/// Both twins of `name`, called with `args`, give `value`.
#[cfg(test)]
macro_rules! assert_twins {
    ($name:ident($($arg:expr),*), $value:expr) => {
        assert_eq!($name::plain::$name($($arg),*), $value, "{} as written", stringify!($name));
        assert_eq!(
            $name::annotated::$name($($arg),*),
            $value,
            "{} through the attribute",
            stringify!($name)
        );
    };
}

pub mod arguments;
pub mod expressions;
pub mod generic_arguments;
pub mod patterns;
pub mod statements;
pub mod types;

#[cfg(feature = "kind_decides")]
pub mod kind_decides;
#[cfg(feature = "lints")]
pub mod lints;
#[cfg(feature = "type_error")]
pub mod type_error;
#[cfg(feature = "unit_statement")]
pub mod unit_statement;

// What the cases compute with.
pub const X: i32 = 5;
pub const U: u8 = 5;
pub const B: bool = true;
pub static R: &i32 = &-5;
pub const V: [u8; 2] = [1, 2];

#[derive(Clone, Copy, Debug, PartialEq)]
pub struct S {
    pub x: i32,
}

/// A field holding a function, and a method of the same name.
pub struct Field {
    pub f: fn(i32) -> i32,
}

impl Field {
    pub fn f(&self, _: i32) -> i32 {
        -1
    }
}

pub const FIELD: Field = Field { f: plus_100 };

pub fn plus_100(x: i32) -> i32 {
    x + 100
}

#[derive(Clone, Copy, Debug, PartialEq)]
pub enum E {
    A(i32),
    B,
}

pub const fn count<const N: usize>() -> usize {
    N
}

pub const fn size<T>() -> usize {
    std::mem::size_of::<T>()
}

/// Both a type and a constant: as a generic argument, the compiler takes a
/// type fragment for the type and an expression fragment for the constant.
#[allow(non_upper_case_globals)]
pub const Size: usize = 4;
pub struct Size {
    pub bytes: [u8; 3],
}

/// The message of the panic that `f` ends in.
pub fn panic_message(f: impl FnOnce() + std::panic::UnwindSafe) -> String {
    let payload = std::panic::catch_unwind(f).expect_err("a panic");
    match payload.downcast::<String>() {
        Ok(s) => *s,
        Err(payload) => payload.downcast::<&str>().map_or_else(|_| "?".into(), |s| s.to_string()),
    }
}
