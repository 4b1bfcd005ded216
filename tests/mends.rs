//! Functions that reach `#[corresponds]` through macro_rules substitutions,
//! or with absolute attribute paths and restricted visibilities, must keep
//! their meaning once written back: the fixture in tests/e2e/mends builds
//! them under `#![deny(warnings)]` and its own tests check what they compute.

mod support;

/// The counts of cargo's `test result:` lines, summed over the test binaries.
fn counts(stdout: &str, what: &str) -> usize {
    stdout
        .lines()
        .filter_map(|line| line.strip_prefix("test result: "))
        .flat_map(|line| line.split(';'))
        .filter_map(|part| {
            let (n, name) = part.trim().trim_start_matches("ok. ").split_once(' ')?;
            (name == what).then(|| n.parse::<usize>().ok()).flatten()
        })
        .sum()
}

/// Runs the fixture crate's own tests, which must all pass.
fn fixture_tests_pass(name: &str) {
    let stdout = support::fixture_tests(name);
    // A run of no test at all would prove nothing.
    assert!(
        counts(&stdout, "passed") > 0 && counts(&stdout, "failed") == 0,
        "no test of the {name} fixture ran:\n{stdout}"
    );
}

#[test]
fn expanded_functions_keep_their_meaning() {
    support::needs!("tests/e2e");
    fixture_tests_pass("mends");
}
