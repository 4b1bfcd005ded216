//! Functions whose meaning `#[corresponds]` must not change when it writes
//! them back: fragments substituted by macro_rules, absolute attribute paths,
//! restricted visibilities. The crate must build under `#![deny(warnings)]`
//! (the parentheses the expansion adds must not draw `unused_parens`) and its
//! tests check what each function computes.
#![deny(warnings)]
#![allow(dead_code)]

use std::fmt::Debug;
use zarnick_macros::corresponds;

const N: usize = 2;
const TWO: i32 = 2;

fn count<const K: usize>() -> usize {
    K
}

fn signed<const K: i32>() -> i32 {
    K
}

// A substituted expression stays one operand wherever it lands.
macro_rules! times_three {
    ($name:ident, $e:expr) => {
        #[corresponds(f)]
        fn $name() -> i32 {
            $e * 3
        }
    };
}
times_three!(f, 1 + 2);
times_three!(negative_times_three, -4);
times_three!(literal_times_three, 4);
times_three!(path_times_three, TWO);
times_three!(cast_times_three, 1u8 as i32 + 1);

macro_rules! negated {
    ($e:expr) => {
        #[corresponds(f)]
        fn negated() -> i32 {
            -$e
        }
    };
}
negated!(2 - 3);

macro_rules! receiver {
    ($e:expr) => {
        #[corresponds(labs)]
        fn receiver() -> i32 {
            $e.abs()
        }
    };
}
receiver!(-5i32);

// Inside a macro's arguments the tokens pass through as received.
macro_rules! formatted {
    ($e:expr) => {
        #[corresponds(sprintf)]
        fn formatted() -> String {
            format!("{}", $e * 3)
        }
    };
}
formatted!(1 + 2);

// A substituted type, behind a reference, as a return type and as a generic
// argument.
macro_rules! referenced {
    ($t:ty) => {
        #[corresponds(describe)]
        fn describe(x: &$t, y: Box<$t>) -> String {
            format!("{x:?} {y:?}")
        }
    };
}
referenced!(dyn Debug + Send);

macro_rules! returns {
    ($name:ident, $t:ty, $e:expr) => {
        #[corresponds(f)]
        fn $name() -> $t {
            $e
        }
    };
}
returns!(returns_path, u32, 7);
returns!(returns_reference, &'static str, "seven");
returns!(returns_array, [u8; 2], [7, 7]);
returns!(returns_tuple, (u8, char), (7, '7'));
returns!(returns_box, Box<dyn Debug + Send>, Box::new(7));
returns!(returns_impl, impl Debug, 6u8 + 1);
returns!(returns_fn, fn(u8) -> u8, |x| x + 7);

macro_rules! size {
    ($name:ident, $t:ty) => {
        #[corresponds(sizeof)]
        fn $name() -> usize {
            std::mem::size_of::<$t>()
        }
    };
}
size!(size_path, u32);
size!(size_array, [u8; 3]);
size!(size_tuple, (u8, u16));
size!(size_reference, &'static [u8]);
size!(size_box, Box<dyn Debug + Send>);
size!(size_fn, fn(u8) -> u8);

// A substituted const argument: bare if a path, literal or block. (Any other
// expression there is refused by the compiler before the attribute runs.)
macro_rules! generic {
    ($name:ident, $e:expr) => {
        #[corresponds(f)]
        fn $name() -> usize {
            count::<$e>()
        }
    };
}
generic!(generic_path, N);
generic!(generic_literal, 3);
generic!(generic_block, { N + 1 });

macro_rules! generic_signed {
    ($e:expr) => {
        #[corresponds(f)]
        fn generic_negative() -> i32 {
            signed::<$e>()
        }
    };
}
generic_signed!(-1);

macro_rules! generic_param {
    ($e:expr) => {
        #[corresponds(f)]
        fn generic_param<const M: usize>() -> usize {
            count::<$e>()
        }
    };
}
generic_param!(M);

// Attributes with absolute and tool paths, after `#[corresponds]`, where it
// reads them.
#[corresponds(abs)]
#[::core::prelude::v1::test]
fn absolute_test_attribute() {
    assert_eq!(f(), 9);
}

#[corresponds(abs)]
#[core::prelude::v1::test]
fn crate_path_test_attribute() {
    assert_eq!(negated(), 1);
}

#[corresponds(f)]
#[rustfmt::skip]
#[allow(clippy::needless_return, reason = "a tool lint by path")]
#[doc = concat!("Built ", "by a macro.")]
#[doc(alias("first", "second"))]
#[expect(unused_variables)]
#[inline(always)]
fn tool_attributes() -> i32 {
    let unused = 1;
    return   2;
}

pub mod outer {
    pub mod inner {
        use zarnick_macros::corresponds;

        #[corresponds(f)]
        pub(in crate::outer) fn restricted() -> i32 {
            11
        }

        #[corresponds(f)]
        pub(super) fn to_parent() -> i32 {
            12
        }

        #[corresponds(f)]
        #[allow(clippy::needless_pub_self)]
        pub(self) fn to_self() -> i32 {
            13
        }

        pub fn call_to_self() -> i32 {
            to_self()
        }
    }

    pub fn call() -> i32 {
        inner::restricted() + inner::to_parent() + inner::call_to_self()
    }
}

// The alias would repeat the function's name, which the compiler refuses.
#[corresponds(getpid)]
pub fn getpid() -> i32 {
    std::process::id() as i32
}

// Kept as written, the alias `r#match` is not the function's name `match`.
#[corresponds(r#match)]
fn r#match() -> i32 {
    14
}

macro_rules! visible {
    ($v:vis $name:ident) => {
        #[corresponds(f)]
        $v fn $name() -> i32 {
            21
        }
    };
}

pub mod visibilities {
    use zarnick_macros::corresponds;

    visible!(pub exported);
    visible!(pub(crate) crate_wide);
    visible!(pub(in crate::visibilities) local);
    visible!(private);

    pub fn call() -> i32 {
        local() + private()
    }
}

macro_rules! with_block {
    ($b:block) => {
        #[corresponds(f)]
        fn block_body() -> i32 $b

        #[corresponds(f)]
        fn block_value() -> i32 {
            let x = $b;
            x * 2
        }
    };
}
with_block!({
    let x = 20;
    x + 1
});

macro_rules! whole {
    ($i:item) => {
        $i
    };
}
whole! {
    #[corresponds(toupper)]
    fn whole_item(c: u8) -> u8 {
        c.to_ascii_uppercase()
    }
}

// Here `#[corresponds]` receives the whole item inside an invisible group.
macro_rules! annotate {
    ($i:item) => {
        #[corresponds(tolower)]
        $i
    };
}
annotate! {
    fn annotated_item(c: u8) -> u8 {
        c.to_ascii_lowercase()
    }
}

#[cfg(test)]
mod tests {
    use super::*;

    #[test]
    fn expressions_stay_one_operand() {
        assert_eq!(f(), 9);
        assert_eq!(negative_times_three(), -12);
        assert_eq!(literal_times_three(), 12);
        assert_eq!(path_times_three(), 6);
        assert_eq!(cast_times_three(), 6);
        assert_eq!(negated(), 1);
        assert_eq!(receiver(), 5);
    }

    #[test]
    fn expressions_in_macro_arguments_stay_one_operand() {
        assert_eq!(formatted(), "9");
    }

    #[test]
    fn types_keep_their_meaning() {
        assert_eq!(describe(&5, Box::new("x")), "5 \"x\"");
        assert_eq!(returns_path(), 7);
        assert_eq!(returns_reference(), "seven");
        assert_eq!(returns_array(), [7, 7]);
        assert_eq!(returns_tuple(), (7, '7'));
        assert_eq!(format!("{:?}", returns_box()), "7");
        assert_eq!(format!("{:?}", returns_impl()), "7");
        assert_eq!(returns_fn()(1), 8);
        let sizes = [
            size_path(),
            size_array(),
            size_tuple(),
            size_reference(),
            size_box(),
            size_fn(),
        ];
        let pointer = std::mem::size_of::<usize>();
        assert_eq!(sizes, [4, 3, 4, 2 * pointer, 2 * pointer, pointer]);
    }

    #[test]
    fn const_arguments_keep_their_value() {
        let values = [
            generic_path(),
            generic_literal(),
            generic_block(),
            generic_param::<10>(),
        ];
        assert_eq!(values, [2, 3, 3, 10]);
        assert_eq!(generic_negative(), -1);
    }

    #[test]
    fn attributes_and_visibilities_apply() {
        assert_eq!(tool_attributes(), 2);
        assert_eq!(outer::call(), 11 + 12 + 13);
        assert_eq!(getpid(), std::process::id() as i32);
        assert_eq!(r#match(), 14);
        assert_eq!(visibilities::exported(), 21);
        assert_eq!(visibilities::crate_wide(), 21);
        assert_eq!(visibilities::call(), 42);
    }

    #[test]
    fn substituted_items_and_blocks_behave() {
        assert_eq!(block_body(), 21);
        assert_eq!(block_value(), 42);
        assert_eq!(whole_item(b'a'), b'A');
        assert_eq!(annotated_item(b'A'), b'a');
    }
}
