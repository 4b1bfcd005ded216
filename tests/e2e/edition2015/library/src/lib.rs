//! A 2015-edition library whose exported macros write annotated wrappers in
//! the crate that calls them, with 2015 code in them: the words that are
//! identifiers there, a parameter written as a type alone, a trait object
//! without `dyn`. tests/e2e/edition2015/caller calls them from 2021 code.

pub extern crate zarnick_macros;

#[macro_export]
macro_rules! wrap_abs {
    ($name:ident) => {
        #[$crate::zarnick_macros::corresponds(abs)]
        pub fn $name(x: i32) -> i32 {
            let try = x;
            let async = if try < 0 { -try } else { try };
            let shown: Box<::std::fmt::Display> = Box::new(async);
            shown.to_string().parse().unwrap()
        }
    };
}

#[macro_export]
macro_rules! wrap_trait {
    ($name:ident) => {
        pub trait $name {
            #[$crate::zarnick_macros::corresponds(strnlen)]
            fn measured(&self, &str, usize) -> usize {
                3
            }
        }
    };
}

#[macro_export]
macro_rules! wrap_struct {
    ($name:ident) => {
        #[$crate::zarnick_macros::corresponds(x)]
        pub struct $name;
    };
}
