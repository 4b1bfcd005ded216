//! Safe wrappers over a few functions of the system's C library. Each one
//! names the function it wraps with `#[corresponds(...)]`, so its page links
//! to the C manual page and a search for the C name finds it.

use std::ffi::CStr;
use std::io;
use std::os::raw::{c_char, c_int};
use std::time::Duration;

use zarnick_macros::corresponds;

mod sys {
    use std::os::raw::{c_char, c_int, c_long};

    #[repr(C)]
    pub struct Timespec {
        pub tv_sec: i64,
        pub tv_nsec: c_long,
    }

    extern "C" {
        pub fn strlen(s: *const c_char) -> usize;
        pub fn getpid() -> c_int;
        pub fn gethostname(name: *mut c_char, len: usize) -> c_int;
        pub fn clock_gettime(clock: c_int, tp: *mut Timespec) -> c_int;
        pub fn toupper(c: c_int) -> c_int;
        pub fn abs(x: c_int) -> c_int;
    }
}

/// The length of a C string in bytes, without its terminating NUL.
#[corresponds(strlen)]
pub fn c_strlen(s: &CStr) -> usize {
    // SAFETY: a `CStr` is NUL-terminated.
    unsafe { sys::strlen(s.as_ptr()) }
}

/// The calling process's ID.
#[corresponds(getpid)]
pub fn getpid() -> i32 {
    // SAFETY: no preconditions.
    unsafe { sys::getpid() }
}

/// The name of this host.
#[corresponds(gethostname)]
#[inline]
pub fn hostname() -> io::Result<String> {
    let mut buf = [0 as c_char; 256];
    // SAFETY: the buffer is valid for its length.
    if unsafe { sys::gethostname(buf.as_mut_ptr(), buf.len()) } != 0 {
        return Err(io::Error::last_os_error());
    }
    // SAFETY: the name is NUL-terminated when it fits, and the last byte is
    // left zero.
    let name = unsafe { CStr::from_ptr(buf.as_ptr()) };
    Ok(name.to_string_lossy().into_owned())
}

/// The absolute value of a C `int`.
#[corresponds(abs)]
pub fn abs_of(x: i32) -> i32 {
    // SAFETY: no preconditions; `i32::MIN` is the caller's concern, as in C.
    unsafe { sys::abs(x) }
}

/// A C library clock.
#[derive(Clone, Copy, Debug, PartialEq, Eq)]
pub struct Clock(c_int);

impl Clock {
    /// Wall-clock time.
    pub const REALTIME: Clock = Clock(0);
    /// Time that only moves forward.
    pub const MONOTONIC: Clock = Clock(1);

    /// The clock's current time.
    #[corresponds(clock_gettime)]
    pub fn now(&self) -> io::Result<Duration> {
        let mut ts = sys::Timespec {
            tv_sec: 0,
            tv_nsec: 0,
        };
        // SAFETY: `ts` is a valid, writable timespec.
        match unsafe { sys::clock_gettime(self.0, &mut ts) } {
            0 => Ok(Duration::new(ts.tv_sec as u64, ts.tv_nsec as u32)),
            _ => Err(io::Error::last_os_error()),
        }
    }
}

/// An ASCII byte in the C locale.
#[derive(Clone, Copy, Debug, PartialEq, Eq)]
pub struct Byte(pub u8);

impl Byte {
    /// The byte in upper case.
    #[corresponds(toupper)]
    pub fn to_upper(self) -> Byte {
        // SAFETY: no preconditions for values of `unsigned char`.
        Byte(unsafe { sys::toupper(c_int::from(self.0)) } as u8)
    }
}

#[cfg(test)]
mod tests {
    use super::*;

    #[test]
    fn wrappers_call_the_c_library() {
        assert_eq!(c_strlen(CStr::from_bytes_with_nul(b"hello\0").unwrap()), 5);
        assert_eq!(getpid() as u32, std::process::id());
        assert!(!hostname().unwrap().is_empty());
        assert_eq!(abs_of(-7), 7);
        let a = Clock::MONOTONIC.now().unwrap();
        let b = Clock::MONOTONIC.now().unwrap();
        assert!(b >= a);
        assert_eq!(Byte(b'q').to_upper(), Byte(b'Q'));
    }
}
