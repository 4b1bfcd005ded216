//! Writes the fixture's functions: nesting as deep as the compiler itself
//! parses at its default stack, and long flat sequences, each function with
//! `#[corresponds]`. The depths are a little below where rustc 1.95 on
//! x86-64 Linux overflows its 8 MiB stack (measured with any attribute macro
//! on the function, which makes the compiler parse it once more while
//! expanding; rustc alone gets a few levels further):
//!
//! | nesting                | limit | here |
//! |------------------------|-------|------|
//! | `((((1))))`            | 1186  | 1100 |
//! | `{{{{1}}}}`            | 781   | 720  |
//! | `\|\| \|\| 1`          | 1185  | 1100 |
//! | `Vec<Vec<u8>>`         | 4156  | 3800 |
//! | `let ((x)) = 1;`       | 2414  | 2200 |
//! | `&&&&u8`               | 3465  | 3200 |
//! | `(((u8,),),)`          | 8215  | 7500 |
//! | `x + x + x`            | 5318  | 4800 |
//! | `x.f().f()`            | 5318  | 4800 |
//! | `- - x`                | 2719  | 2500 |
//! | `x = x = ()`           | 2732  | 2500 |
//! | `else if` chain        | 12782 | 11000 |
//!
//! `ZK_DEEP_SCALE` (a percentage, default 100) scales every count, for
//! probing the limits by hand.
use std::fmt::Write as _;
use std::path::PathBuf;

fn main() {
    println!("cargo:rerun-if-changed=build.rs");
    println!("cargo:rerun-if-env-changed=ZK_DEEP_SCALE");
    let scale: usize = std::env::var("ZK_DEEP_SCALE")
        .ok()
        .and_then(|s| s.parse().ok())
        .unwrap_or(100);
    let n = |count: usize| count * scale / 100;
    let r = |s: &str, count: usize| s.repeat(n(count));
    let attr = "#[zarnick_macros::corresponds(foo)]\n";
    let mut out = String::new();
    let mut f = |name: &str, text: String| {
        let _ = write!(out, "{attr}pub fn {name}{text}\n\n");
    };

    // Nesting.
    f(
        "parens",
        format!("() -> i32 {{ {}1{} }}", r("(", 1100), r(")", 1100)),
    );
    f(
        "blocks",
        format!("() -> i32 {{ {}1{} }}", r("{", 720), r("}", 720)),
    );
    f("closures", format!("() {{ let _ = {}1; }}", r("|| ", 1100)));
    f(
        "generics",
        format!("(_: &{}u8{}) {{}}", r("Vec<", 3800), r(">", 3800)),
    );
    f(
        "patterns",
        format!(
            "() -> i32 {{ let {}x{} = 1; x }}",
            r("(", 2200),
            r(")", 2200)
        ),
    );
    f("references", format!("(_: {}u8) {{}}", r("&", 3200)));
    f(
        "tuples",
        format!("(_: {}u8{}) {{}}", r("(", 7500), r(",)", 7500)),
    );
    f(
        "operators",
        format!("(x: i32) -> i32 {{ x{} }}", r(" ^ x", 4800)),
    );
    f(
        "methods",
        format!("(x: i32) -> i32 {{ x{} }}", r(".wrapping_add(1)", 4800)),
    );
    f(
        "unary",
        format!("(x: i32) -> i32 {{ {}x }}", r("- - ", 1250)),
    );
    f(
        "assignments",
        format!("() {{ let mut x = (); {}(); x }}", r("x = ", 2500)),
    );

    // Long flat sequences.
    let arms: String = (0..n(11000))
        .map(|i| format!("else if x == {i} {{ {i} }} "))
        .collect();
    f(
        "else_if",
        format!("(x: i32) -> i32 {{ if x < 0 {{ 0 }} {arms}else {{ -1 }} }}"),
    );
    let arms: String = (0..n(5000)).map(|i| format!("{i} => {i}, ")).collect();
    f(
        "match_arms",
        format!("(x: i32) -> i32 {{ match x {{ {arms}_ => -1 }} }}"),
    );
    f(
        "statements",
        format!("() {{ {} }}", r("1; let _ = 2; nothing(); ", 33_334)),
    );
    out.push_str("fn nothing() {}\n");

    let dir = PathBuf::from(std::env::var_os("OUT_DIR").expect("OUT_DIR"));
    std::fs::write(dir.join("deep.rs"), out).expect("the generated functions are written");
}
