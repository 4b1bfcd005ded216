//! 2015-edition code through `#[corresponds]`: `async`, `await`, `dyn` and
//! `try` as identifiers wherever they may stand, `dyn` also as a trait
//! object's start and as a macro's name in a type, and trait methods with
//! parameters written as a type alone. `twin!` writes each function twice
//! from the same tokens, plain and annotated; the crate must build under
//! `#![deny(warnings)]` and its tests compare what the two compute.
#![deny(warnings)]

extern crate zarnick_macros;

use std::fmt::{Debug, Display};

// `twin!`: a function written twice from the same tokens, plain and
// through `#[corresponds]`.
include!("../../../twin.rs");

pub mod async {
    #[allow(non_upper_case_globals)]
    pub const await: u32 = 10;

    pub fn try() -> u32 {
        20
    }
}

#[allow(non_camel_case_types)]
pub struct try {
    pub async: u32,
    pub await: u32,
    pub dyn: u32,
}

impl try {
    pub fn async(&self) -> u32 {
        self.async * 100
    }

    pub fn try<T>(&self, x: T) -> T {
        x
    }
}

#[allow(non_camel_case_types)]
pub enum dyn {
    async,
    await(u32),
    try { dyn: u32 },
}

pub fn async<T>(x: T) -> T {
    x
}

fn ok(x: u32) -> Result<u32, String> {
    Ok(x)
}

twin! { bindings: [pub] fn plain_bindings | bindings(t: try) -> u32 {
    let async = t.async;
    let await = t.await + async;
    let dyn = await * 2;
    let try = |async: u32, dyn| async + dyn;
    let mut sum = try(async, dyn) + t.async() + t.try(await);
    let ::try { async: ref a, await: _, dyn: d } = t;
    sum += *a + d + ::async::try() + async::await;
    'try: loop {
        break 'try;
    }
    sum
}}

twin! { patterns: [pub] fn plain_patterns | patterns(words: Vec<dyn>) -> u32 {
    let mut n = 0;
    for word in words {
        n += match word {
            dyn::async => 1,
            dyn::await(async) if async > 5 => async,
            dyn::await(try @ 0..=5) => try * 2,
            dyn::await(_) => 0,
            dyn::try { dyn } => dyn * 3,
        };
    }
    n
}}

twin! { #[allow(deprecated)] try_macro: [pub] fn plain_try_macro | try_macro(x: u32) -> Result<u32, String> {
    let y = try!(ok(x));
    let await = try!(ok(y + 1));
    Ok(await)
}}

twin! { conditions: [pub] fn plain_conditions | conditions(async: bool, try: bool) -> u32 {
    let mut n = 0;
    if async {
        n += 1;
    } else if try {
        n += 2;
    }
    while async && n < 3 {
        n += 1;
    }
    let s = ::try { async: n, await: 0, dyn: 1 };
    match try {
        true => s.async + s.dyn,
        false => self::async(s.async),
    }
}}

twin! { #[allow(non_camel_case_types)] types: [pub] fn plain_types | types<dyn: Copy + Into<u32>>(x: dyn, y: Box<dyn>) -> u32 {
    let shown: Box<dyn Display> = Box::new(x.into());
    let double: &dyn Fn(u32) -> u32 = &|v| v * 2;
    let total: u32 = (*y).into() + double(x.into());
    total + shown.to_string().len() as u32
}}

// A macro named `dyn` stands where a type may.
macro_rules! dyn {
    ($t:ty) => {
        $t
    };
}

twin! { dyn_macro: [pub] fn plain_dyn_macro | dyn_macro(x: dyn!(u8)) -> dyn!(u32) {
    let wide: Box<dyn![u16]> = Box::new(x.into());
    u32::from(*wide) * 2
}}

twin! { nested: [pub] fn plain_nested | nested() -> u32 {
    mod await {
        pub fn dyn() -> u32 {
            1
        }
    }
    #[allow(non_camel_case_types)]
    struct async {
        try: u32,
    }
    #[allow(anonymous_parameters)]
    trait Scaled {
        fn scaled(&self, u32) -> u32;
    }
    impl Scaled for async {
        fn scaled(&self, by: u32) -> u32 {
            self.try * by
        }
    }
    macro_rules! try {
        ($e:expr) => {
            $e + 1
        };
    }
    let a = async { try: await::dyn() };
    try!(a.scaled(4))
}}

/// Default methods with parameters written as a type alone, of many types.
pub trait Anonymous {
    twin! { #[allow(anonymous_parameters)] sized: [] fn plain_sized | sized(&self, u8, &'static str, [u8; 4], (i32, i32), Vec<u8>) -> usize {
        7
    }}
    twin! { #[allow(anonymous_parameters)] paths: [] fn plain_paths | paths(&self, ::std::string::String, Option<Box<dyn Debug>>, *const u8, fn(u8) -> u8, &mut u32) -> usize {
        8
    }}
}

pub struct Unit;

impl Anonymous for Unit {}

// Named after a word: no plain twin can share the name.
#[::zarnick_macros::corresponds(dyn_name)]
pub fn await(dyn: u32) -> u32 {
    dyn + 1
}

#[cfg(test)]
mod tests {
    use super::*;

    fn t() -> try {
        try { async: 1, await: 2, dyn: 3 }
    }

    #[test]
    fn identifiers_compute_the_same_annotated() {
        assert_eq!(bindings(t()), plain_bindings(t()));
        assert_eq!(bindings(t()), (1 + 6) + 100 + 3 + 1 + 3 + 20 + 10);
        let words = || vec![dyn::async, dyn::await(7), dyn::await(2), dyn::await(9), dyn::try { dyn: 4 }];
        assert_eq!(patterns(words()), plain_patterns(words()));
        assert_eq!(patterns(words()), 1 + 7 + 4 + 9 + 12);
        assert_eq!(try_macro(4), Ok(5));
        assert_eq!(try_macro(4), plain_try_macro(4));
        for &(a, b) in &[(true, true), (true, false), (false, true), (false, false)] {
            assert_eq!(conditions(a, b), plain_conditions(a, b));
        }
        assert_eq!(conditions(false, true), 3);
        assert_eq!(types(3u8, Box::new(4u8)), plain_types(3u8, Box::new(4u8)));
        assert_eq!(types(3u8, Box::new(4u8)), 4 + 6 + 1);
        assert_eq!(dyn_macro(3), plain_dyn_macro(3));
        assert_eq!(dyn_macro(3), 6);
        assert_eq!(nested(), plain_nested());
        assert_eq!(nested(), 5);
        assert_eq!(await(1), 2);
    }

    #[test]
    fn anonymous_parameters_compute_the_same_annotated() {
        let u = Unit;
        assert_eq!(u.sized(1, "a", [0; 4], (1, 2), vec![]), 7);
        assert_eq!(u.plain_sized(1, "a", [0; 4], (1, 2), vec![]), 7);
        fn id(x: u8) -> u8 {
            x
        }
        let mut n = 0;
        assert_eq!(u.paths(String::new(), None, 0 as *const u8, id, &mut n), 8);
        assert_eq!(u.plain_paths(String::new(), None, 0 as *const u8, id, &mut n), 8);
    }
}
