//! The C function, declared.
#![no_std]

extern "C" {
    pub fn bench_checksum(data: *const u8, len: usize) -> u32;
}
