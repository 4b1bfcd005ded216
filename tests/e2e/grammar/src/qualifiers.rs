//! Function qualifiers (`const`, `async`, `unsafe`, `extern "ABI"`) and their
//! combinations, and functions with attributes of every kind around
//! `#[corresponds]`: outer ones before and after it, `cfg` and `cfg_attr`,
//! doc comments, and inner attributes in the body.
use std::ffi::c_int;
use zarnick_macros::corresponds;

#[corresponds(const_fn)]
pub const fn const_fn(x: u32) -> u32 {
    x * 2 + 1
}

pub const CONST_VALUE: u32 = const_fn(20);

#[corresponds(const_unsafe)]
pub const unsafe fn const_unsafe(p: *const u32) -> u32 {
    // SAFETY: the caller passes a valid pointer.
    unsafe { *p }
}

#[corresponds(unsafe_fn)]
pub unsafe fn unsafe_fn(v: &[u8], i: usize) -> u8 {
    // SAFETY: the caller keeps `i` in bounds.
    unsafe { *v.get_unchecked(i) }
}

#[corresponds(async_qualified)]
pub async fn async_fn(x: u8) -> u8 {
    x + 1
}

#[corresponds(zk_grammar_add)]
#[unsafe(no_mangle)]
pub extern "C" fn zk_grammar_add(a: c_int, b: c_int) -> c_int {
    a + b
}

#[unsafe(export_name = "zk_grammar_exported")]
#[corresponds(exported)]
pub extern "C" fn exported_under_another_name(a: c_int) -> c_int {
    a * 7
}

#[corresponds(unsafe_extern)]
pub unsafe extern "C" fn unsafe_extern(p: *const c_int) -> c_int {
    // SAFETY: the caller passes a valid pointer.
    unsafe { p.read() }
}

#[corresponds(const_extern)]
pub const extern "C" fn const_extern(x: c_int) -> c_int {
    x - 1
}

#[corresponds(all_qualifiers)]
pub const unsafe extern "C" fn all_qualifiers(x: c_int) -> c_int {
    x << 1
}

#[corresponds(unwind_abi)]
pub extern "C-unwind" fn unwind_abi(x: i32) -> i32 {
    x + 10
}

#[corresponds(rust_abi)]
pub extern "Rust" fn rust_abi(x: i32) -> i32 {
    x + 20
}

#[corresponds(crate_const)]
pub(crate) const fn crate_const() -> &'static str {
    "crate"
}

/// A documented function.
///
/// With a second paragraph.
#[corresponds(documented)]
/// And documentation after the attribute.
pub fn documented() -> u8 {
    //! Inner documentation in the body.
    1
}

/** A block doc comment. */
#[corresponds(block_doc)]
pub fn block_documented() -> u8 {
    /*! An inner block doc comment. */
    2
}

#[doc = "Documentation written as an attribute."]
#[doc(alias = "another")]
#[corresponds(doc_attribute)]
pub fn doc_attribute() -> u8 {
    3
}

#[inline]
#[corresponds(inline_before)]
pub fn inline_before() -> u8 {
    4
}

#[corresponds(inline_after)]
#[inline(always)]
pub fn inline_after() -> u8 {
    5
}

#[corresponds(never_inline)]
#[inline(never)]
#[cold]
pub fn never_inline() -> u8 {
    6
}

#[must_use]
#[corresponds(must_use)]
pub fn must_use() -> u8 {
    7
}

#[corresponds(must_use_reason)]
#[must_use = "the sum is the point"]
pub fn must_use_reason(a: u8) -> u8 {
    a + 8
}

#[corresponds(deprecated)]
#[deprecated(since = "0.0.0", note = "only here to be called")]
pub fn deprecated() -> u8 {
    9
}

#[corresponds(track_caller)]
#[track_caller]
pub fn caller_line() -> u32 {
    std::panic::Location::caller().line()
}

#[corresponds(hidden)]
#[doc(hidden)]
#[allow(clippy::all, unused_mut)]
#[expect(unused_variables)]
pub fn hidden_with_lints() -> u8 {
    let mut unused = 0;
    10
}

#[corresponds(inner_attributes)]
pub fn inner_attributes() -> u8 {
    #![allow(unused_variables, unused_mut)]
    #![cfg_attr(all(), allow(unused_assignments))]
    let mut x = 1;
    let y = 2;
    x = 11;
    x
}

#[cfg(all())]
#[corresponds(cfg_before)]
pub fn configured() -> u8 {
    12
}

#[cfg(not(all()))]
#[corresponds(cfg_before)]
pub fn configured() -> u8 {
    compile_error!("configured out")
}

#[corresponds(cfg_after)]
#[cfg(any())]
pub fn configured_after() -> u8 {
    compile_error!("configured out")
}

#[corresponds(cfg_after)]
#[cfg(all(not(any()), any(unix, windows, target_os = "none", not(unix))))]
pub fn configured_after() -> u8 {
    13
}

#[cfg_attr(all(), corresponds(through_cfg_attr))]
pub fn through_cfg_attr() -> u8 {
    14
}

#[cfg_attr(any(), corresponds(not_applied))]
#[cfg_attr(all(), inline, allow(unused_mut))]
pub fn cfg_attr_variants() -> u8 {
    let mut x = 15;
    x
}

#[corresponds(cfg_in_body)]
pub fn cfg_in_body() -> u8 {
    #[cfg(any())]
    return 0;
    let v = [
        1,
        #[cfg(any())]
        100,
        2,
    ];
    let s = (
        3,
        #[cfg(all())]
        4,
    );
    v.iter().sum::<u8>() + s.0 + s.1 + if cfg!(test) { 6 } else { 0 }
}

#[corresponds(param_attributes)]
pub fn param_attributes(
    #[allow(unused_variables)] unused: u8,
    #[cfg(any())] gone: u8,
    kept: u8,
) -> u8 {
    let f = |#[allow(unused_variables)] a: u8, b: u8| b;
    f(0, kept)
}

#[corresponds(expr_attributes)]
pub fn attributes_in_expressions(x: u8) -> u8 {
    let v = match x {
        #[allow(unused_variables)]
        y @ 0..=9 => 1,
        #[cfg(any())]
        10 => compile_error!("configured out"),
        _ => 2,
    };
    struct S {
        a: u8,
        #[allow(dead_code)]
        b: u8,
    }
    let s = S {
        #[cfg(all())]
        a: v,
        b: 0,
    };
    s.a
}

#[cfg(target_arch = "x86_64")]
#[corresponds(target_feature)]
#[target_feature(enable = "sse2")]
pub fn target_feature(x: u32) -> u32 {
    x + 1
}

#[cfg(target_arch = "x86_64")]
#[corresponds(inline_asm)]
pub fn inline_asm(a: u64, b: u64) -> u64 {
    let out: u64;
    // SAFETY: the instruction reads two registers and writes a third.
    unsafe {
        core::arch::asm!("lea {o}, [{a} + {b}]", a = in(reg) a, b = in(reg) b, o = out(reg) out);
    }
    out
}

#[cfg(target_arch = "x86_64")]
#[corresponds(naked_add)]
#[unsafe(naked)]
pub extern "sysv64" fn naked_add(a: u64, b: u64) -> u64 {
    core::arch::naked_asm!("lea rax, [rdi + rsi]", "ret")
}

#[corresponds(test_fn)]
#[test]
fn annotated_test() {
    assert_eq!(const_fn(1), 3);
}

#[test]
#[corresponds(test_fn_after)]
#[should_panic(expected = "boom")]
fn annotated_should_panic() {
    panic!("boom");
}

#[cfg(test)]
#[corresponds(test_helper)]
fn test_only_helper() -> u8 {
    16
}

twin! {
    #[inline]
    #[must_use]
    qualifier_twin: [const unsafe] fn qualifier_twin_plain | qualifier_twin(p: *const [u8; 4], i: usize) -> u8 {
        // SAFETY: the callers pass a valid pointer.
        let a = unsafe { *p };
        a[i % 4].wrapping_mul(3)
    }
}

twin! {
    /// A documented twin.
    #[allow(clippy::identity_op)]
    extern_twin: [pub extern "C"] fn extern_twin_plain | extern_twin(x: c_int) -> c_int {
        #![allow(unused_parens)]
        (x * 1 + 0) - (x >> 1)
    }
}

#[cfg(test)]
mod tests {
    use super::*;

    unsafe extern "C" {
        safe fn zk_grammar_add(a: c_int, b: c_int) -> c_int;
        safe fn zk_grammar_exported(a: c_int) -> c_int;
    }

    #[test]
    fn qualifiers() {
        assert_eq!(CONST_VALUE, 41);
        let v = 5;
        // SAFETY: pointers to live locals, index in bounds.
        unsafe {
            assert_eq!(const_unsafe(&v), 5);
            assert_eq!(unsafe_fn(&[1, 2, 3], 2), 3);
            assert_eq!(unsafe_extern(&7), 7);
            assert_eq!(all_qualifiers(8), 16);
        }
        const C: c_int = const_extern(3);
        assert_eq!(C, 2);
        assert_eq!(crate::block_on(async_fn(1)), 2);
        assert_eq!(zk_grammar_add(2, 3), 5);
        assert_eq!(super::zk_grammar_add(2, 3), 5);
        assert_eq!(zk_grammar_exported(3), 21);
        assert_eq!(exported_under_another_name(2), 14);
        assert_eq!(unwind_abi(1), 11);
        assert_eq!(rust_abi(1), 21);
        assert_eq!(crate_const(), "crate");
    }

    #[test]
    #[allow(deprecated)]
    fn attributes() {
        let got = [
            documented(),
            block_documented(),
            doc_attribute(),
            inline_before(),
            inline_after(),
            never_inline(),
            must_use(),
            must_use_reason(0),
            deprecated(),
            hidden_with_lints(),
            inner_attributes(),
            configured(),
            configured_after(),
            through_cfg_attr(),
            cfg_attr_variants(),
            cfg_in_body(),
            test_only_helper(),
        ];
        assert_eq!(
            got,
            [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 16]
        );
        assert_eq!(caller_line(), line!());
        assert_eq!(param_attributes(0, 17), 17);
        assert_eq!(attributes_in_expressions(3), 1);
        assert_eq!(attributes_in_expressions(30), 2);
    }

    #[cfg(target_arch = "x86_64")]
    #[test]
    fn machine_code() {
        // SAFETY: SSE2 is part of the x86_64 baseline.
        assert_eq!(unsafe { target_feature(1) }, 2);
        assert_eq!(inline_asm(40, 2), 42);
        assert_eq!(naked_add(40, 3), 43);
    }

    #[test]
    fn twins_agree() {
        let a = [1, 100, 200, 255];
        for i in 0..6 {
            // SAFETY: a pointer to a live local.
            unsafe { assert_eq!(qualifier_twin(&a, i), qualifier_twin_plain(&a, i)) };
        }
        for x in [-9, 0, 1, 8, 1000] {
            assert_eq!(extern_twin(x), extern_twin_plain(x));
        }
        assert_eq!(extern_twin(9), 5);
    }
}
