// What the 2024 edition adds to the syntax, for the core to pass through.
// It compiles with rustc 1.95:
//   rustc --edition 2024 --crate-type lib --emit=metadata stable_2024.rs
#![allow(warnings)]

pub fn let_chains(a: Option<u8>, b: Option<u8>) -> u8 {
    if let Some(x) = a
        && x > 3
        && let Some(y) = b
        && let (1, z) | (z, 1) = (x, y)
    {
        return z;
    }
    while let Some(x) = a && x > 1 && true {
        break;
    }
    if true && let Some(x) = a {}
    if let Some(x) = a && let Some(y) = b { x + y } else if let Some(x) = a && x == 1 { 1 } else { 0 }
}

pub fn guards(a: Option<u8>) -> u8 {
    match a {
        Some(x) if let Some(y) = x.checked_sub(1) && y > 2 => y,
        _ => 0,
    }
}

unsafe extern "C" {
    pub safe fn labs(x: i64) -> i64;
}

#[unsafe(export_name = "exported_2024")]
pub extern "C" fn exported() {}

pub fn captures<'a>(x: &'a u8) -> impl Sized + use<'a> {
    x
}

pub fn unsafe_ops(p: *const u8) -> u8 {
    unsafe { *p }
}

pub fn reserved_words_as_identifiers() {
    let r#gen = 1;
    let default = r#gen;
}
