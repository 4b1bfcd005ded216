//! `#[repr(C)]` mirrors of core/host/view.h; keep both in step.
#![allow(dead_code)] // a complete mirror of the header, used or not

use std::ffi::c_void;
use std::mem::{align_of, size_of};
use std::os::raw::c_char;

pub const GROUP: u8 = 0;
pub const IDENT: u8 = 1;
pub const PUNCT: u8 = 2;
pub const LITERAL: u8 = 3;

pub const PAREN: u8 = 0;
pub const BRACE: u8 = 1;
pub const BRACKET: u8 = 2;
pub const NONE: u8 = 3;

pub const NO_PARENT: u32 = u32::MAX;

pub const JOINT: u8 = 1;
pub const RAW: u8 = 1;
pub const LINE_BREAKS: u8 = 1;
pub const NO_TEXT: u8 = 2;
pub const AT_CALL_SITE: u8 = 4;
pub const LAST_USE: u8 = 8;

pub type Ref = u32;
pub const CALL_SITE: Ref = 0;
pub const SPAN: u32 = 0;
pub const OPEN: u32 = 1;
pub const CLOSE: u32 = 2;
pub const ITEM: u32 = 0;
pub const ARG: u32 = 1;

/// Tokens past this index cannot be named by a `Ref`.
pub const MAX_TOKENS: usize = (1 << 29) - 1;

pub const fn make_ref(stream: u32, index: u32, part: u32) -> Ref {
    ((index + 1) << 3) | (stream << 2) | part
}

pub const OUT_TREE: u8 = 0;
pub const OUT_PUNCT: u8 = 1;
pub const OUT_OPEN: u8 = 2;
pub const OUT_CLOSE: u8 = 3;
pub const OUT_IDENT: u8 = 4;
pub const OUT_STRING: u8 = 5;

#[repr(C)]
#[derive(Clone, Copy)]
#[cfg_attr(test, derive(Debug, Default, PartialEq, Eq))]
pub struct Tok {
    pub kind: u8,
    pub delim: u8,
    pub flags: u8,
    pub ch: u8,
    pub parent: u32,
    pub end: u32,
    pub text: u32,
    pub len: u32,
}

#[repr(C)]
pub struct Stream {
    pub toks: *const Tok,
    pub count: u32,
    pub text: *const c_char,
}

#[repr(C)]
#[derive(Clone, Copy)]
#[cfg_attr(test, derive(Debug, Default, PartialEq, Eq))]
pub struct Out {
    pub op: u8,
    pub delim: u8,
    pub flags: u8,
    pub ch: u8,
    pub span: Ref,
    pub r#ref: u32,
    pub len: u32,
}

#[repr(C)]
pub struct RawResult {
    pub failed: u32,
    pub ops: *const Out,
    pub op_count: u32,
    pub text: *const c_char,
    pub text_len: u32,
    pub message: *const c_char,
    pub message_len: u32,
    pub owner: *mut c_void,
}

impl RawResult {
    pub const fn empty() -> Self {
        RawResult {
            failed: 0,
            ops: std::ptr::null(),
            op_count: 0,
            text: std::ptr::null(),
            text_len: 0,
            message: std::ptr::null(),
            message_len: 0,
            owner: std::ptr::null_mut(),
        }
    }
}

#[repr(C)]
pub struct TextWalk {
    pub before: u32,
}

extern "C" {
    pub fn zk_text_at_token(
        walk: *mut TextWalk,
        toks: *const Tok,
        text: *const c_char,
        index: u32,
    ) -> u32;
    pub fn zk_text_at_group_end(walk: *const TextWalk, toks: *const Tok) -> u32;
    pub fn zk_expand(argument: *const Stream, item: *const Stream, result: *mut RawResult);
    pub fn zk_expand_in(
        argument: *const Stream,
        item: *const Stream,
        manifest: *const c_char,
        manifest_len: u32,
        result: *mut RawResult,
    );
    pub fn zk_result_free(result: *mut RawResult);
}

// The layout both compilers must agree on (x86-64 and other LP64 targets);
// the fields' offsets are checked by the tests (`offset_of!` needs Rust 1.77).
const _: () = {
    assert!(size_of::<Tok>() == 20 && align_of::<Tok>() == 4);
    assert!(size_of::<Out>() == 16);
    if size_of::<usize>() == 8 {
        assert!(size_of::<Stream>() == 24);
        assert!(size_of::<RawResult>() == 64);
    }
};
