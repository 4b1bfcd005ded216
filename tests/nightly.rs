//! Nightly syntax through the real compilers.
//!
//! With the nightly toolchain, the fixture tests/e2e/nightly holds every
//! form only nightly parses, written back by `#[corresponds]`: it must build
//! under `#![deny(warnings)]` and its tests check what the functions compute
//! against known answers and plain copies; tests/e2e/nightly_errors holds
//! faults that pass through, which the compiler must report where it
//! reports them in a plain copy. These are skipped, with a message, where
//! no nightly toolchain is installed.
//!
//! With the stable toolchain, tests/e2e/unstable_on_stable keeps nightly
//! code left out by `#[cfg]` inside annotated functions, and uses `gen` as
//! the identifier it is before 2024 and tuple indices with spaces;
//! tests/e2e/unstable_errors holds the forms stable refuses even when left
//! out, and the faulty tuple indices. Each annotated function has a plain
//! copy written out beside it: the diagnostics of both must be the same.

mod support;

use std::process::Command;

/// The tests of each fixture when this was written: fewer passing means
/// that tests were lost (filtered out, or their module left out).
const NIGHTLY_TESTS: usize = 12;
const STABLE_TESTS: usize = 3;

fn nightly(fixture: &str, args: &[&str]) -> Option<Command> {
    let cmd = support::nightly_cargo(&support::fixture_dir(fixture), args);
    if cmd.is_none() {
        eprintln!("no nightly toolchain (`rustup run nightly`): the {fixture} fixture is skipped");
    }
    cmd
}

#[test]
fn nightly_forms_keep_their_meaning() {
    support::needs!("tests/e2e");
    if let Some(cmd) = nightly("nightly", &["test"]) {
        support::assert_fixture_tests("nightly", cmd, NIGHTLY_TESTS);
    }
}

#[test]
fn nightly_faults_are_reported_where_the_compiler_reports_them() {
    support::needs!("tests/e2e");
    if let Some(cmd) = nightly("nightly_errors", &["check", "--message-format=json"]) {
        support::assert_command_diagnostics("nightly_errors", cmd);
    }
}

#[test]
fn stable_crates_keep_nightly_code_left_out() {
    support::needs!("tests/e2e");
    support::assert_diagnostics("unstable_on_stable");
    let dir = support::fixture_dir("unstable_on_stable");
    support::assert_fixture_tests(
        "unstable_on_stable",
        support::cargo(&dir, &["test"]),
        STABLE_TESTS,
    );
}

#[test]
fn stable_refusals_match_the_plain_copies() {
    support::needs!("tests/e2e");
    support::assert_diagnostics("unstable_errors");
}
