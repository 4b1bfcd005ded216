//! Functions whose expansion tests/expansion.rs compares token by token:
//! `#[record]` below `#[corresponds]` receives the expansion and stores a
//! rendering of it in `RECORD_<name>`, which `main` prints.
//!
//! The expected renderings count each line from the nearest marker at or
//! above it, a `// @name` comment ending a line, so that an edit here moves
//! only the expectations between it and the next marker below. A name ending
//! in `!` marks a macro's body, the others the case of the same name (or the
//! macro call that makes it).
#![deny(warnings)]
#![allow(dead_code)]

use zarnick_macros::corresponds;
use zarnick_recorder::record;

#[corresponds(strlen)] // @bare
#[record]
fn bare() {}

// @attributed
/// Adds one.
///
/// Saturates at the top.
#[inline]
#[cfg(all())]
#[corresponds(abs)]
#[record]
pub(crate) fn attributed(x: i32) -> i32 {
    x.saturating_add(1)
}

#[corresponds(r#match)] // @raw
#[record]
fn raw() {}

#[corresponds(größe)] // @non_ascii
#[record]
fn non_ascii() {}

// The argument is `x` and U+0301, which has no precomposed form with `x`, so
// the compiler's normalisation keeps it.
#[corresponds(x́)] // @combining
#[record]
fn combining() {}

#[corresponds(getpid)] // @getpid
#[record]
pub fn getpid() -> u32 {
    std::process::id()
}

// No expansion in between: what the compiler itself hands over.
#[inline] // @control
#[record]
fn control(_x: u8) {}

// Each macro below also writes its function without `#[corresponds]`, into a
// module of the same name, as a record of the tokens received unchanged.
macro_rules! with_vis {
    ($v:vis $name:ident) => {
        #[corresponds(strlen)] // @with_vis!
        #[record]
        $v fn $name() {}

        mod $name {
            #[zarnick_recorder::record]
            $v fn $name() {}
        }
    };
}
with_vis!(pub vis_pub); // @vis_pub
with_vis!(vis_empty); // @vis_empty

macro_rules! with_block {
    ($b:block) => {
        #[corresponds(abs)] // @with_block!
        #[record]
        fn with_block() -> i32 $b

        mod with_block {
            #[zarnick_recorder::record]
            fn with_block() -> i32 $b
        }
    };
}
with_block!({ 7 }); // @with_block

macro_rules! with_expr {
    ($e:expr) => {
        #[corresponds(abs)] // @with_expr!
        #[record]
        fn with_expr() -> i32 {
            $e * 2
        }

        mod with_expr {
            #[zarnick_recorder::record]
            fn with_expr() -> i32 {
                $e * 2
            }
        }
    };
}
with_expr!(1 + 2); // @with_expr

macro_rules! whole {
    ($i:item) => {
        $i
    };
}
whole! {
    #[corresponds(toupper)] // @whole_item
    #[record]
    fn whole_item() {}
}

with_vis!(pub(crate) vis_crate); // @vis_crate

// A substituted type: in parentheses of its own span where a bound would
// otherwise join the type around it (`&dyn A + B`); bare elsewhere.
macro_rules! with_types {
    ($obj:ty, $path:ty, $array:ty) => {
        #[corresponds(abs)] // @with_types!
        #[record]
        fn with_types(_x: &$obj, _y: Box<$obj>, z: $path) -> $array {
            [z as u8; 2]
        }
    };
}
with_types!(dyn std::fmt::Debug + Send, u32, [u8; 2]); // @with_types

const N: usize = 2;

fn count<const K: usize>() -> usize {
    K
}

// A path as a generic argument may be a type or a const: only the compiler
// can tell, so the block holding it comes back as received.
macro_rules! with_consts {
    ($path:expr, $lit:expr, $block:expr) => {
        #[corresponds(abs)] // @with_consts!
        #[record]
        fn with_consts() -> usize {
            $path * 10 + count::<$path>() + count::<$lit>() + count::<$block>()
        }
    };
}
with_consts!(N, 3, { N + 1 }); // @with_consts

// Attribute contents and macro arguments come back as the received groups,
// invisible groups and all.
macro_rules! passed_through {
    ($e:expr) => {
        #[corresponds(memcpy)] // @passed_through!
        #[record]
        #[doc(alias("copy", "duplicate"))]
        fn passed_through(x: [u8; 2]) -> Vec<(u8, u8)> {
            vec![(x[0], x[1] + $e)]
        }
    };
}
passed_through!(1 + 2); // @passed_through

fn main() {
    let records = [
        ("bare", RECORD_bare),
        ("attributed", RECORD_attributed),
        ("raw", RECORD_raw),
        ("non_ascii", RECORD_non_ascii),
        ("combining", RECORD_combining),
        ("getpid", RECORD_getpid),
        ("control", RECORD_control),
        ("vis_pub", RECORD_vis_pub),
        ("vis_pub unchanged", vis_pub::RECORD_vis_pub),
        ("vis_empty", RECORD_vis_empty),
        ("vis_empty unchanged", vis_empty::RECORD_vis_empty),
        ("with_block", RECORD_with_block),
        ("with_block unchanged", with_block::RECORD_with_block),
        ("with_expr", RECORD_with_expr),
        ("with_expr unchanged", with_expr::RECORD_with_expr),
        ("whole_item", RECORD_whole_item),
        ("vis_crate", RECORD_vis_crate),
        ("vis_crate unchanged", vis_crate::RECORD_vis_crate),
        ("with_types", RECORD_with_types),
        ("with_consts", RECORD_with_consts),
        ("passed_through", RECORD_passed_through),
    ];
    for (name, record) in records {
        println!("== {name}");
        print!("{record}");
    }
    // The expanded functions still work; the substituted expression stays
    // one operand.
    assert_eq!(attributed(i32::MAX), i32::MAX);
    assert_eq!(getpid(), std::process::id());
    assert_eq!(with_block(), 7);
    assert_eq!(with_expr(), 6);
    assert_eq!(with_types(&0, Box::new(0), 7), [7, 7]);
    assert_eq!(with_consts(), 20 + 2 + 3 + 3);
    assert_eq!(passed_through([1, 2]), [(1, 5)]);
}
