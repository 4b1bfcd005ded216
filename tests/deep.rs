//! Deep nesting and long sequences through the real compiler.
//!
//! `deep_and_long_functions_build` checks the fixture in tests/e2e/deep: with
//! `#[corresponds]` on each, functions nested as deep as rustc itself parses
//! at its default stack and flat sequences of many thousand elements build
//! without a diagnostic (its build.rs gives the depths).
//!
//! The timing of 100,000 nested parentheses, with and without the macro, on
//! a stack big enough for the compiler, is a measurement, not a test:
//!
//! ```text
//! cargo test --test deep -- --ignored --nocapture
//! ```

mod support;

use std::path::{Path, PathBuf};
use std::time::{Duration, Instant};

#[test]
fn deep_and_long_functions_build() {
    support::needs!("tests/e2e");
    support::assert_diagnostics("deep");
}

/// One compiler run over `source`, as `cargo check` would do it; its time.
fn check_time(source: &Path, library: Option<&Path>) -> Duration {
    let mut cmd = support::rustc();
    cmd.args([
        "--edition",
        "2021",
        "--crate-type",
        "lib",
        "--emit=metadata",
    ])
    .arg("-o")
    .arg(source.with_extension("rmeta"))
    .arg(source)
    .env("RUST_MIN_STACK", (1u64 << 30).to_string());
    if let Some(library) = library {
        cmd.arg("--extern")
            .arg(format!("zarnick_macros={}", library.display()));
    }
    let start = Instant::now();
    let out = support::output(&mut cmd);
    let time = start.elapsed();
    assert!(
        out.status.success(),
        "{} does not compile:\n{}",
        source.display(),
        String::from_utf8_lossy(&out.stderr)
    );
    time
}

fn median(times: &mut [Duration]) -> Duration {
    times.sort();
    times[times.len() / 2]
}

#[test]
#[ignore = "a measurement of about half a minute; run it with --ignored --nocapture"]
fn hundred_thousand_parentheses_on_a_big_stack() {
    support::needs!("tests/e2e");
    const DEPTH: usize = 100_000;
    const RUNS: usize = 7;
    let library = support::macro_library(support::cargo(
        &support::fixture_dir("deep"),
        support::BUILD_MACRO,
    ));
    let dir = PathBuf::from(env!("CARGO_TARGET_TMPDIR")).join("deep");
    std::fs::create_dir_all(&dir).expect("a scratch directory");
    let body = format!("{}1{}", "(".repeat(DEPTH), ")".repeat(DEPTH));
    let function = format!("pub fn f() -> i32 {{ {body} }}\n");
    let alone = dir.join("alone.rs");
    let with_macro = dir.join("with_macro.rs");
    std::fs::write(&alone, format!("#![allow(warnings)]\n{function}")).expect("written");
    std::fs::write(
        &with_macro,
        format!("#![allow(warnings)]\n#[zarnick_macros::corresponds(foo)]\n{function}"),
    )
    .expect("written");

    // Alternating, so that both see the same load.
    let (mut without, mut with) = (Vec::new(), Vec::new());
    for _ in 0..RUNS {
        without.push(check_time(&alone, None));
        with.push(check_time(&with_macro, Some(&library)));
    }
    let (a, b) = (median(&mut without), median(&mut with));
    println!(
        "{DEPTH} nested parentheses, RUST_MIN_STACK=1 GiB, median of {RUNS}: \
         rustc alone {:.3} s, with #[corresponds] {:.3} s, ratio {:.2}",
        a.as_secs_f64(),
        b.as_secs_f64(),
        b.as_secs_f64() / a.as_secs_f64()
    );
}
