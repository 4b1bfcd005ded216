//! 2015-edition code through `#[corresponds]`, built by the compiler: the
//! fixture crates in tests/e2e/edition2015. In 2015 code `async`, `await`,
//! `dyn` and `try` are identifiers, trait methods may write a parameter as a
//! type alone, and a leading `::` names the crate root.

mod support;

use std::path::{Path, PathBuf};

/// Runs the fixture's own tests; each named one must have passed.
fn fixture_tests_pass(name: &str, tests: &[&str]) {
    let stdout = support::fixture_tests(name);
    for test in tests {
        assert!(
            stdout.contains(&format!("test {test} ... ok")),
            "{test} did not pass in the {name} fixture:\n{stdout}"
        );
    }
}

/// A diagnostic's file, the start and end (line, column) of its primary
/// span, and its message.
type Spanned = (PathBuf, (usize, usize), (usize, usize), String);

/// Every diagnostic of the fixture, in order.
fn spans(dir: &Path) -> Vec<Spanned> {
    let mut all: Vec<_> = support::check(dir)
        .into_iter()
        .map(|r| {
            let d = r.diagnostic;
            let file = dir.join(&d.file);
            let file = std::fs::canonicalize(&file).unwrap_or(file);
            (file, (d.line, d.column), r.end, d.message)
        })
        .collect();
    all.sort();
    all
}

/// In 2015 code `::core` would name a module of the crate root; the report
/// must resolve there too, with the message and over the source range that
/// 2021 code gets.
#[test]
fn refusals_are_reported_as_in_2021_code() {
    support::needs!("tests/e2e");
    let in_2015 = spans(&support::fixture_dir("edition2015/reports"));
    let mut in_2021 = spans(&support::fixture_dir("bad_arguments"));
    in_2021.extend(spans(&support::fixture_dir("bad_items")));
    in_2021.sort();
    assert!(in_2021.len() > 50, "{in_2021:?}");
    if in_2015 != in_2021 {
        let show = |v: &[Spanned]| {
            v.iter()
                .map(|(f, s, e, m)| format!("  {}:{s:?}-{e:?}: {m}\n", f.display()))
                .collect::<String>()
        };
        panic!("2015:\n{}2021:\n{}", show(&in_2015), show(&in_2021));
    }
}

#[test]
fn words_and_anonymous_parameters_compute_as_plain_code() {
    support::needs!("tests/e2e");
    fixture_tests_pass(
        "edition2015/words",
        &[
            "tests::identifiers_compute_the_same_annotated",
            "tests::anonymous_parameters_compute_the_same_annotated",
        ],
    );
}

/// The wrappers a 2015 library's exported macro writes in a 2021 crate.
#[test]
fn wrappers_from_a_2015_library_work_in_2021_code() {
    support::needs!("tests/e2e");
    fixture_tests_pass(
        "edition2015/caller",
        &["tests::wrappers_from_a_2015_macro_compute_as_written"],
    );
    // The refused item's tokens are the library's, so the primary span is
    // in its macro; the compiler shows it at the call.
    let dir = support::fixture_dir("edition2015/caller");
    let reported = support::check_with(&dir, &["--features", "refusals"]);
    let [only] = &reported[..] else {
        panic!(
            "one refusal expected: {:?}",
            reported.iter().map(|r| &r.rendered).collect::<Vec<_>>()
        );
    };
    assert_eq!(only.diagnostic.message, "expected `fn`");
    assert!(
        only.diagnostic.file.ends_with("library/src/lib.rs"),
        "{}",
        only.rendered
    );
    assert!(
        only.rendered.contains("--> src/lib.rs:13:5\n"),
        "{}",
        only.rendered
    );
}
