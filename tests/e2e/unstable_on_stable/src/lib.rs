//! What stable crates do with nightly syntax, built with the stable
//! compiler (tests/nightly.rs): keep it under `#[cfg(feature = "nightly")]`
//! or `#[cfg(any())]` inside functions that `#[corresponds]` reads, which
//! the compiler hands to the attribute before it leaves them out. Only the
//! forms that stable's parser takes there without a feature appear (the
//! others stop a stable build even when left out); `gen`, an identifier
//! before the 2024 edition, keeps meaning one; and tuple indices written
//! with spaces or as one float token give what rustc gives.
#![deny(warnings)]
#![allow(dead_code)]

use zarnick_macros::corresponds;

// The stable parser takes these forms in code left out and warns that
// they are unstable; the written-back copy draws exactly the warnings of
// the plain one.
#[corresponds(nightly_left_out)]
pub fn nightly_left_out(x: Option<u8>) -> u8 {
    #[cfg(feature = "nightly")]
    let doubled: Option<u8> = try { x? * 2 };
                            //^ warning: `try` blocks are unstable
    #[cfg(not(feature = "nightly"))]
    let doubled = x.map(|v| v * 2);
    #[cfg(any())]
    {
        let box y = Box::new(1);
          //^ warning: box pattern syntax is experimental
        match Box::new(Some(2)) {
            box Some(box z) | box None => {}
                   //^ warning: box pattern syntax is experimental
          //^ warning: box pattern syntax is experimental
                            //^ warning: box pattern syntax is experimental
        }
        let S { box a, b: box ref mut c } = s;
                        //^ warning: box pattern syntax is experimental
        auto trait Plain {}
      //^ warning: `auto` traits are unstable
        unsafe auto trait Shared {}
             //^ warning: `auto` traits are unstable
        trait Alias = Clone + Send where Self: Copy;
      //^ warning: trait aliases are experimental
        macro twice($e:expr) { $e * 2 }
      //^ warning: `macro` is experimental
        pub macro pick { ($a:expr) => { $a } }
      //^ warning: `macro` is experimental
        impl !Send for S {}
        fn binder() where for<T> T: Copy {}
        mod special {
            default impl<T> Tr for T {}
            impl<T> Tr for T {
                default fn f() {}
                default type A = u8;
                default const C: u8 = 1;
            }
        }
    }
    doubled.unwrap_or(0)
}

pub fn nightly_left_out_plain(x: Option<u8>) -> u8 {
    #[cfg(feature = "nightly")]
    let doubled: Option<u8> = try { x? * 2 };
                            //^ warning: `try` blocks are unstable
    #[cfg(not(feature = "nightly"))]
    let doubled = x.map(|v| v * 2);
    #[cfg(any())]
    {
        let box y = Box::new(1);
          //^ warning: box pattern syntax is experimental
        match Box::new(Some(2)) {
            box Some(box z) | box None => {}
                   //^ warning: box pattern syntax is experimental
          //^ warning: box pattern syntax is experimental
                            //^ warning: box pattern syntax is experimental
        }
        let S { box a, b: box ref mut c } = s;
                        //^ warning: box pattern syntax is experimental
        auto trait Plain {}
      //^ warning: `auto` traits are unstable
        unsafe auto trait Shared {}
             //^ warning: `auto` traits are unstable
        trait Alias = Clone + Send where Self: Copy;
      //^ warning: trait aliases are experimental
        macro twice($e:expr) { $e * 2 }
      //^ warning: `macro` is experimental
        pub macro pick { ($a:expr) => { $a } }
      //^ warning: `macro` is experimental
        impl !Send for S {}
        fn binder() where for<T> T: Copy {}
        mod special {
            default impl<T> Tr for T {}
            impl<T> Tr for T {
                default fn f() {}
                default type A = u8;
                default const C: u8 = 1;
            }
        }
    }
    doubled.unwrap_or(0)
}

#[cfg(feature = "nightly")]
mod nightly_only {
    // A whole module left out: the attribute never sees these functions.
    #[zarnick_macros::corresponds(never_read)]
    fn never_read() -> Option<u8> {
        try { 1 }
      //^ warning: `try` blocks are unstable
    }
}

// `gen` is an identifier in the 2021 edition: a variable, a method, a
// scrutinee followed by braces, a struct literal's name.
#[allow(non_camel_case_types)]
pub struct gen {
    pub x: u8,
}

impl gen {
    pub fn gen(&self) -> u8 {
        self.x
    }
}

#[corresponds(generate)]
pub fn gen_is_an_identifier(gen: u8) -> u8 {
    let made = gen { x: gen };
    let other = gen { x: 1 };
    let tag = match gen {
        0 => 10,
        _ => 20,
    };
    if gen > 100 {
        return 0;
    }
    made.gen() + other.gen() + tag
}

// `t.0. 0`, `t.0 .1` and `t. 0` are accesses with spaces; `t.0.1` is the
// float token `0.1`, and `t.0. 1` the float token `0.` and `1`.
#[corresponds(tuple_indices)]
pub fn tuple_indices(t: ((u8, (u8, u8)), u8)) -> [u8; 8] {
    [
        t.0. 0,
        t.0 .1 .0,
        t. 1,
        t .0 .0,
        t.0.1.0,
        t.0. 1. 1,
        (t.0).1. 1,
        t.0 . 1 . 0,
    ]
}

pub fn tuple_indices_plain(t: ((u8, (u8, u8)), u8)) -> [u8; 8] {
    [
        t.0. 0,
        t.0 .1 .0,
        t. 1,
        t .0 .0,
        t.0.1.0,
        t.0. 1. 1,
        (t.0).1. 1,
        t.0 . 1 . 0,
    ]
}

#[cfg(test)]
mod tests {
    use super::*;

    #[test]
    fn left_out_code_leaves_the_rest_working() {
        assert_eq!(nightly_left_out(Some(4)), 8);
        assert_eq!(nightly_left_out(None), 0);
        assert_eq!(nightly_left_out(Some(9)), nightly_left_out_plain(Some(9)));
    }

    #[test]
    fn gen_stays_an_identifier() {
        assert_eq!(gen_is_an_identifier(0), 11);
        assert_eq!(gen_is_an_identifier(5), 26);
        assert_eq!(gen_is_an_identifier(200), 0);
    }

    #[test]
    fn tuple_indices_read_as_rustc_reads_them() {
        let t = ((1, (2, 3)), 4);
        assert_eq!(tuple_indices(t), [1, 2, 4, 1, 2, 3, 3, 2]);
        assert_eq!(tuple_indices(t), tuple_indices_plain(t));
    }
}
