//! Functions of every syntactic shape of stable Rust go through
//! `#[corresponds]` in the fixture tests/e2e/grammar, which must build under
//! `#![deny(warnings)]`; its own tests then check what the written-back
//! functions compute, against known answers and against plain copies of the
//! same tokens that the attribute never saw.

mod support;

/// The fixture's own test count when this was written: fewer passing means
/// that tests were lost (filtered out, or their module left out), not that
/// the functions agree.
const FIXTURE_TESTS: usize = 64;

#[test]
fn every_syntactic_form_keeps_its_meaning() {
    support::needs!("tests/e2e");
    let dir = support::fixture_dir("grammar");
    support::assert_fixture_tests("grammar", support::cargo(&dir, &["test"]), FIXTURE_TESTS);
}
