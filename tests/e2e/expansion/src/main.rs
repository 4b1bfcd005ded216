//! Functions whose expansion tests/expansion.rs compares token by token:
//! `#[record]` below `#[corresponds]` receives the expansion and stores a
//! rendering of it in `RECORD_<name>`, which `main` prints.
//!
//! The expected renderings name source positions in this file: an edit here
//! moves them.
#![deny(warnings)]
#![allow(dead_code)]

use zarnick_macros::corresponds;
use zarnick_recorder::record;

#[corresponds(strlen)]
#[record]
fn bare() {}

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

#[corresponds(r#match)]
#[record]
fn raw() {}

#[corresponds(größe)]
#[record]
fn non_ascii() {}

// The argument is `x` and U+0301, which has no precomposed form with `x`, so
// the compiler's normalisation keeps it.
#[corresponds(x́)]
#[record]
fn combining() {}

#[corresponds(getpid)]
#[record]
pub fn getpid() -> u32 {
    std::process::id()
}

// No expansion in between: what the compiler itself hands over.
#[inline]
#[record]
fn control(_x: u8) {}

// Each macro below also writes its function without `#[corresponds]`, into a
// module of the same name, as a record of the tokens received unchanged.
macro_rules! with_vis {
    ($v:vis $name:ident) => {
        #[corresponds(strlen)]
        #[record]
        $v fn $name() {}

        mod $name {
            #[zarnick_recorder::record]
            $v fn $name() {}
        }
    };
}
with_vis!(pub vis_pub);
with_vis!(vis_empty);

macro_rules! with_block {
    ($b:block) => {
        #[corresponds(abs)]
        #[record]
        fn with_block() -> i32 $b

        mod with_block {
            #[zarnick_recorder::record]
            fn with_block() -> i32 $b
        }
    };
}
with_block!({ 7 });

macro_rules! with_expr {
    ($e:expr) => {
        #[corresponds(abs)]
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
with_expr!(1 + 2);

macro_rules! whole {
    ($i:item) => {
        $i
    };
}
whole! {
    #[corresponds(toupper)]
    #[record]
    fn whole_item() {}
}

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
}
