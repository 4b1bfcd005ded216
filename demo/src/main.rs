//! Calls each wrapper once and prints what the C library answered.

use zarnick_demo::{abs_of, c_strlen, getpid, hostname, Byte, Clock};

fn main() -> std::io::Result<()> {
    println!("strlen(\"zarnick\") = {}", c_strlen(c"zarnick"));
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
