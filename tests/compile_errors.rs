//! The errors `#[corresponds]` makes the compiler report, checked through a
//! real build of the fixture crates in tests/e2e against the expectations
//! written in their sources (see tests/support).

mod support;

use std::fs;
use std::path::Path;
use std::process::Command;

use support::json::{self, Json};
use support::{parse_expectations, Diagnostic};

#[test]
fn bad_arguments() {
    support::needs!("tests/e2e");
    support::assert_diagnostics("bad_arguments");
}

#[test]
fn bad_items() {
    support::needs!("tests/e2e");
    support::assert_diagnostics("bad_items");
}

#[test]
fn good_arguments() {
    support::needs!("tests/e2e");
    support::assert_diagnostics("good_arguments");
}

#[test]
fn good_items() {
    support::needs!("tests/e2e");
    support::assert_diagnostics("good_items");
}

/// The reader takes no `=>` for the `=` of a default, a constraint or a
/// predicate, nor a `:` of `::` for a colon: the compiler lexes each as one
/// token wherever it stands and refuses these items at it, before a macro
/// could see them.
#[test]
fn longer_operators_are_one_token_to_the_compiler() {
    let dir = Path::new(env!("CARGO_TARGET_TMPDIR")).join("longer_operators");
    fs::create_dir_all(&dir).unwrap();
    let rustc = std::env::var_os("RUSTC").unwrap_or_else(|| "rustc".into());
    for (source, column, token) in [
        ("fn f<T=>u8>() {}", 7, "=>"),
        ("fn f<const N: u8=>1>() {}", 17, "=>"),
        ("fn f<I: Iterator<Item=>u8>>() {}", 22, "=>"),
        ("fn f<T>() where T=>u8 {}", 18, "=>"),
        ("struct S<T::u8>(T);", 11, "::"),
    ] {
        let file = dir.join("lib.rs");
        fs::write(&file, source).unwrap();
        let out = support::output(
            Command::new(&rustc)
                .args(["--edition=2021", "--crate-type=lib", "--emit=metadata"])
                .args(["--error-format=short", "-o"])
                .arg(dir.join("lib.rmeta"))
                .arg(&file),
        );
        let stderr = String::from_utf8_lossy(&out.stderr);
        let first = stderr.lines().next().unwrap_or("");
        let at = format!("lib.rs:1:{column}: error: ");
        assert!(
            !out.status.success()
                && first.contains(&at)
                && first.contains(&format!("found `{token}`")),
            "{source}: {stderr}"
        );
    }
}

#[test]
fn expectations_are_read_below_their_line() {
    let source = "\
fn a() {}
#[corresponds(fn)]
//            ^ expected identifier, found keyword `fn`
//  ^^^ second  
    // ^ indented, größe
  größe!(x);
//       ^ after non-ASCII
// a comment ^ that is not one
";
    let found = parse_expectations("src/lib.rs", source).unwrap();
    let at = |line, column, message: &str| Diagnostic {
        file: "src/lib.rs".into(),
        line,
        column,
        message: message.into(),
    };
    assert_eq!(
        found,
        [
            at(2, 15, "expected identifier, found keyword `fn`"),
            at(2, 5, "second"),
            at(2, 8, "indented, größe"),
            at(6, 10, "after non-ASCII"),
        ]
    );

    for (bad, why) in [
        ("// ^ x\n", "needs a line above"),
        ("fn a() {}\n// ^\n", "no message"),
        ("a\n//     ^ x\n", "past the end"),
    ] {
        let err = parse_expectations("f.rs", bad).unwrap_err();
        assert!(err.contains(why), "{bad:?}: {err}");
    }
}

/// What UPDATE_EXPECT=1 writes: a changed message in its old line's place,
/// a new diagnostic below its line's others, indented as that line.
#[test]
fn expectations_are_refreshed_in_place() {
    let dir = Path::new(env!("CARGO_TARGET_TMPDIR")).join("refresh_expectations");
    fs::create_dir_all(dir.join("src")).unwrap();
    let source = "\
#[corresponds(fn)]
//            ^ kept
//            ^^ old
//  ^ gone
    f(x);
";
    fs::write(dir.join("src/lib.rs"), source).unwrap();
    let reported = |line, column, message: &str| support::Reported {
        diagnostic: Diagnostic {
            file: "src/lib.rs".into(),
            line,
            column,
            message: message.into(),
        },
        end: (line, column + 1),
        rendered: String::new(),
    };
    support::refresh_expectations(
        &dir,
        &[
            reported(1, 15, "new"),
            reported(5, 7, "warning: added"),
            reported(1, 15, "kept"),
        ],
    )
    .unwrap();
    assert_eq!(
        fs::read_to_string(dir.join("src/lib.rs")).unwrap(),
        "\
#[corresponds(fn)]
//            ^ kept
//            ^^ new
    f(x);
    //^ warning: added
"
    );
    let err = support::refresh_expectations(&dir, &[reported(4, 2, "left")]).unwrap_err();
    assert!(err.contains("no expectation line can hold"), "{err}");
}

#[test]
fn json_reads_what_cargo_writes() {
    let value =
        json::parse(r#" {"a": [1, -2.5e1, true, null], "b\u00e9\ud83d\ude00": "x\"\n", "c": {}} "#)
            .unwrap();
    assert_eq!(value.get("a").array()[0].usize(), Some(1));
    assert_eq!(value.get("a").array()[1], Json::Number(-25.0));
    assert_eq!(value.get("a").array()[2].bool(), Some(true));
    assert_eq!(value.get("a").array()[3], Json::Null);
    assert_eq!(value.get("bé😀").str(), Some("x\"\n"));
    assert_eq!(value.get("c").get("missing"), &Json::Null);
    for bad in ["[1,]", "{\"a\" 1}", "\"\\ud800\"", "1 2", "\"open", "tru"] {
        assert!(json::parse(bad).is_err(), "{bad}");
    }
}
