//! Calls each wrapper once and prints what the C library answered.

use std::ffi::CStr;

use zarnick_demo::{abs_of, c_strlen, getpid, hostname, Byte, Clock};

fn main() -> std::io::Result<()> {
    let name = CStr::from_bytes_with_nul(b"zarnick\0").expect("one NUL, at the end");
    println!("strlen(\"zarnick\") = {}", c_strlen(name));
    println!("getpid() = {}", getpid());
    println!("gethostname() = {}", hostname()?);
    println!("abs(-42) = {}", abs_of(-42));
    println!(
        "clock_gettime(CLOCK_REALTIME) = {:?}",
        Clock::REALTIME.now()?
    );
    println!("toupper('z') = {}", Byte(b'z').to_upper().0 as char);
    Ok(())
}
