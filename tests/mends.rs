//! Functions that reach `#[corresponds]` through macro_rules substitutions,
//! or with absolute attribute paths and restricted visibilities, must keep
//! their meaning once written back: the fixture in tests/e2e/mends builds
//! them under `#![deny(warnings)]` and its own tests check what they compute.

mod support;

#[test]
fn expanded_functions_keep_their_meaning() {
    support::fixture_tests_pass("mends", &[], 1);
}

/// Lifetimes first, `...` as `..=`: the fixture only builds once written
/// back that way.
#[test]
fn normalised_functions_build_and_behave() {
    support::fixture_tests_pass("normalised", &[], 1);
}
