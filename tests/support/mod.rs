//! Drives a nested cargo over the fixture crates in tests/e2e and compares
//! what the compiler reports with the expectations written in their sources.
//!
//! An expectation is a comment line right below the line it is about, with
//! only spaces between `//` and a run of carets; the first caret stands under
//! the column of the diagnostic's primary span and the text after the run is
//! the exact message:
//!
//! ```text
//! #[corresponds(fn)]
//! //            ^ expected identifier, found keyword `fn`
//! ```
//!
//! Several such lines may follow one another; they all belong to the nearest
//! line above that is not an expectation. Warnings are compared too, as
//! `warning: <message>`, so a fixture that expects none must emit none.
//!
//! `UPDATE_EXPECT=1 cargo test --test NAME` writes what the compiler now
//! reports into the fixture's expectations (and the recorded texts of
//! tests/expansion.rs) instead of failing; review the change with git.
#![allow(dead_code)] // each test crate uses its own part of this module

pub mod json;

use std::fmt;
use std::fs;
use std::path::{Path, PathBuf};
use std::process::{Command, Output, Stdio};

/// One diagnostic: where its primary span starts and what it says.
#[derive(Debug, Clone, PartialEq, Eq, PartialOrd, Ord)]
pub struct Diagnostic {
    /// Relative to the fixture crate, with `/` separators.
    pub file: String,
    pub line: usize,
    /// Counted in characters from 1, as the compiler counts.
    pub column: usize,
    pub message: String,
}

impl fmt::Display for Diagnostic {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        write!(
            f,
            "{}:{}:{}: {}",
            self.file, self.line, self.column, self.message
        )
    }
}

/// A diagnostic with the compiler's own rendering of it, for failure output.
pub struct Reported {
    pub diagnostic: Diagnostic,
    /// Line and column where the primary span ends.
    pub end: (usize, usize),
    pub rendered: String,
}

/// Returns from the test, saying so in one line, when `path` (from the crate's
/// root) is not there: the fixture crates and the demo are left out of the
/// published package (Cargo leaves nested packages out), and a packager's
/// `cargo test` of it runs the tests that need neither.
macro_rules! needs {
    ($path:literal) => {
        if !$crate::support::shipped($path) {
            return;
        }
    };
}
pub(crate) use needs;

/// Whether `path` is there; if not, a line on standard error, past the test
/// harness's capture, which would hide it for a test that passes.
pub fn shipped(path: &str) -> bool {
    if Path::new(env!("CARGO_MANIFEST_DIR")).join(path).exists() {
        return true;
    }
    let thread = std::thread::current();
    let test = thread.name().unwrap_or("a test");
    let line =
        format!("{test}: skipped, as {path} is not in this package; it runs from the repository\n");
    let _ = std::io::Write::write_all(&mut std::io::stderr(), line.as_bytes());
    false
}

pub fn fixture_dir(name: &str) -> PathBuf {
    Path::new(env!("CARGO_MANIFEST_DIR"))
        .join("tests/e2e")
        .join(name)
}

/// A target directory of its own below the outer one: the outer cargo holds
/// the lock of its directory for as long as these tests run.
pub fn target_dir() -> PathBuf {
    Path::new(env!("CARGO_TARGET_TMPDIR"))
        .parent()
        .expect("the tmp directory is inside the target directory")
        .join("e2e")
}

/// A cargo command run in the fixture crate `dir`, offline, in its own
/// target directory.
pub fn cargo(dir: &Path, args: &[&str]) -> Command {
    let cargo = std::env::var_os("CARGO").unwrap_or_else(|| "cargo".into());
    let mut cmd = Command::new(cargo);
    cmd.current_dir(dir)
        .args(args)
        .arg("--offline")
        .env("CARGO_TARGET_DIR", target_dir())
        .env("CARGO_TERM_COLOR", "never");
    // The outer jobserver's descriptors are not handed down to the child.
    for var in ["CARGO_MAKEFLAGS", "MAKEFLAGS", "MFLAGS"] {
        cmd.env_remove(var);
    }
    cmd
}

/// The same cargo command with the nightly toolchain (through rustup, in a
/// target directory of its own), or `None` when none is installed.
pub fn nightly_cargo(dir: &Path, args: &[&str]) -> Option<Command> {
    let mut cmd = nightly("cargo")?;
    cmd.current_dir(dir)
        .args(args)
        .arg("--offline")
        .env(
            "CARGO_TARGET_DIR",
            target_dir().with_file_name("e2e-nightly"),
        )
        .env("CARGO_TERM_COLOR", "never");
    Some(cmd)
}

/// `program` (`cargo`, `rustc`) of the nightly toolchain, through rustup, or
/// `None` when none is installed.
pub fn nightly(program: &str) -> Option<Command> {
    // The outer toolchain's choices are not handed down.
    let clean = |cmd: &mut Command| {
        for var in [
            "RUSTUP_TOOLCHAIN",
            "RUSTC",
            "RUSTDOC",
            "CARGO_MAKEFLAGS",
            "MAKEFLAGS",
            "MFLAGS",
        ] {
            cmd.env_remove(var);
        }
    };
    let mut probe = Command::new("rustup");
    probe.args(["run", "nightly", "rustc", "--version"]);
    clean(&mut probe);
    let found = probe
        .stdin(Stdio::null())
        .stdout(Stdio::null())
        .stderr(Stdio::null())
        .status()
        .is_ok_and(|s| s.success());
    if !found {
        return None;
    }
    let mut cmd = Command::new("rustup");
    cmd.args(["run", "nightly", program]);
    clean(&mut cmd);
    Some(cmd)
}

/// The compiler the outer cargo builds with.
pub fn rustc() -> Command {
    Command::new(std::env::var_os("RUSTC").unwrap_or_else(|| "rustc".into()))
}

/// The arguments of a cargo command that builds the macro crate and names
/// its shared object, for `macro_library`.
pub const BUILD_MACRO: &[&str] = &["build", "-p", "zarnick_macros", "--message-format=json"];

/// The macro's shared object, built by `cmd`: a cargo command in some
/// fixture with the arguments `BUILD_MACRO`.
pub fn macro_library(mut cmd: Command) -> PathBuf {
    let out = output(&mut cmd);
    assert!(
        out.status.success(),
        "the macro crate does not build:\n{}",
        String::from_utf8_lossy(&out.stderr)
    );
    let stdout = String::from_utf8_lossy(&out.stdout);
    for line in stdout.lines().filter(|l| l.starts_with('{')) {
        let value = json::parse(line).unwrap_or_else(|e| panic!("{e}: {line}"));
        if value.get("reason").str() != Some("compiler-artifact")
            || value.get("target").get("name").str() != Some("zarnick_macros")
        {
            continue;
        }
        if let Some(file) = value.get("filenames").array().iter().find_map(|f| f.str()) {
            return PathBuf::from(file);
        }
    }
    panic!("cargo named no artifact of zarnick_macros:\n{stdout}");
}

/// The count of one kind (`passed`, `failed`, ...) summed over the
/// `test result:` lines of every test binary cargo ran.
fn test_count(stdout: &str, kind: &str) -> usize {
    let mut total = 0;
    for line in stdout.lines() {
        let Some(summary) = line.strip_prefix("test result: ") else {
            continue;
        };
        for part in summary.split(';') {
            let part = part
                .trim()
                .trim_start_matches("ok. ")
                .trim_start_matches("FAILED. ");
            if let Some((n, name)) = part.split_once(' ') {
                if name == kind {
                    total += n.parse::<usize>().unwrap_or(0);
                }
            }
        }
    }
    total
}

/// Runs the fixture crate's own tests, which must all pass, and returns what
/// cargo printed on standard output.
pub fn fixture_tests(name: &str) -> String {
    fixture_tests_with(name, cargo(&fixture_dir(name), &["test"]))
}

/// `fixture_tests` with the `cargo test` command given.
pub fn fixture_tests_with(name: &str, mut cmd: Command) -> String {
    let out = output(&mut cmd);
    let stdout = String::from_utf8_lossy(&out.stdout).into_owned();
    assert!(
        out.status.success(),
        "the {name} fixture failed ({}):\n{}\n{stdout}",
        out.status,
        String::from_utf8_lossy(&out.stderr)
    );
    stdout
}

/// Runs a fixture's own tests with `cmd` (a `cargo test`): all must pass,
/// and at least `expected` of them, so that tests lost (filtered out, or
/// their module left out) do not go unseen.
pub fn assert_fixture_tests(name: &str, cmd: Command, expected: usize) {
    let stdout = fixture_tests_with(name, cmd);
    let passed = test_count(&stdout, "passed");
    assert!(
        passed >= expected && test_count(&stdout, "failed") == 0,
        "{passed} tests of the {name} fixture passed, expected at least {expected}:\n{stdout}"
    );
}

pub fn output(cmd: &mut Command) -> Output {
    cmd.output()
        .unwrap_or_else(|e| panic!("cannot run {cmd:?}: {e}"))
}

/// Summary lines the compiler adds to every failed build.
pub fn is_summary(message: &str) -> bool {
    message.starts_with("aborting due to")
        || message.ends_with("warning emitted")
        || message.ends_with("warnings emitted")
        || message.starts_with("For more information about")
        || message.starts_with("Some errors have detailed explanations")
}

fn relative(dir: &Path, file: &str) -> String {
    let path = dir.join(file);
    let path = path.strip_prefix(dir).unwrap_or(&path);
    path.to_string_lossy().replace('\\', "/")
}

/// Runs `cargo check` on the fixture and returns its diagnostics. Panics if
/// the build failed without a diagnostic of the fixture's own, or if a
/// dependency (the macro crate) did not compile.
pub fn check(dir: &Path) -> Vec<Reported> {
    check_with(dir, &[])
}

/// `check` with more arguments for cargo, such as `--features`.
pub fn check_with(dir: &Path, args: &[&str]) -> Vec<Reported> {
    let mut cmd = cargo(dir, &["check", "--message-format=json"]);
    cmd.args(args);
    check_command(dir, cmd)
}

/// `check` with the whole command given, a `cargo check
/// --message-format=json` (of another toolchain, say).
pub fn check_command(dir: &Path, mut cmd: Command) -> Vec<Reported> {
    let out = output(&mut cmd);
    let stdout = String::from_utf8_lossy(&out.stdout);
    let stderr = String::from_utf8_lossy(&out.stderr);
    let canonical = |p: &Path| fs::canonicalize(p).unwrap_or_else(|_| p.to_path_buf());
    let manifest = canonical(&dir.join("Cargo.toml"));
    let mut reported = Vec::new();
    for line in stdout.lines().filter(|l| l.starts_with('{')) {
        let value = json::parse(line).unwrap_or_else(|e| panic!("{e} in cargo's output: {line}"));
        if value.get("reason").str() != Some("compiler-message") {
            continue;
        }
        let message = value.get("message");
        let level = message.get("level").str().unwrap_or("");
        let text = message.get("message").str().unwrap_or("");
        let rendered = message.get("rendered").str().unwrap_or(text).to_string();
        if !level.starts_with("error") && level != "warning" {
            continue;
        }
        let own = value
            .get("manifest_path")
            .str()
            .is_some_and(|m| canonical(Path::new(m)) == manifest);
        if !own {
            if level.starts_with("error") {
                panic!(
                    "a dependency of fixture {} failed to compile:\n{rendered}\n{stderr}",
                    dir.display()
                );
            }
            continue;
        }
        let spans = message.get("spans").array();
        if spans.is_empty() && is_summary(text) {
            continue;
        }
        let primary = spans
            .iter()
            .find(|s| s.get("is_primary").bool() == Some(true));
        let (file, line, column, end) = match primary {
            Some(span) => (
                relative(dir, span.get("file_name").str().unwrap_or("?")),
                span.get("line_start").usize().unwrap_or(0),
                span.get("column_start").usize().unwrap_or(0),
                (
                    span.get("line_end").usize().unwrap_or(0),
                    span.get("column_end").usize().unwrap_or(0),
                ),
            ),
            None => ("<no span>".to_string(), 0, 0, (0, 0)),
        };
        let message = if level == "warning" {
            format!("warning: {text}")
        } else {
            text.to_string()
        };
        reported.push(Reported {
            diagnostic: Diagnostic {
                file,
                line,
                column,
                message,
            },
            end,
            rendered,
        });
    }
    let errors = reported
        .iter()
        .filter(|r| !r.diagnostic.message.starts_with("warning: "))
        .count();
    if !out.status.success() && errors == 0 {
        panic!(
            "cargo check failed on fixture {} without a diagnostic:\n{stderr}",
            dir.display()
        );
    }
    if out.status.success() && errors > 0 {
        panic!(
            "cargo check succeeded on fixture {} despite errors",
            dir.display()
        );
    }
    reported
}

fn is_expectation(line: &str) -> Option<(usize, &str)> {
    let rest = line.trim_start().strip_prefix("//")?;
    let carets = rest.trim_start_matches(' ');
    if !carets.starts_with('^') {
        return None;
    }
    let column = line.chars().count() - carets.chars().count() + 1;
    Some((column, carets.trim_start_matches('^')))
}

/// The expectations written in one source file.
pub fn parse_expectations(file: &str, source: &str) -> Result<Vec<Diagnostic>, String> {
    let mut found = Vec::new();
    let mut target: Option<(usize, &str)> = None;
    for (index, line) in source.lines().enumerate() {
        let Some((column, message)) = is_expectation(line) else {
            target = Some((index + 1, line));
            continue;
        };
        let here = format!("{file}:{}", index + 1);
        let Some((number, code)) = target else {
            return Err(format!("{here}: an expectation needs a line above it"));
        };
        let message = message.strip_prefix(' ').unwrap_or(message).trim_end();
        if message.is_empty() {
            return Err(format!("{here}: the expectation has no message"));
        }
        if column > code.chars().count() + 1 {
            return Err(format!(
                "{here}: the caret is past the end of line {number}"
            ));
        }
        found.push(Diagnostic {
            file: file.to_string(),
            line: number,
            column,
            message: message.to_string(),
        });
    }
    Ok(found)
}

fn sources(dir: &Path, root: &Path, files: &mut Vec<(String, PathBuf)>) {
    let mut entries: Vec<_> = fs::read_dir(dir)
        .unwrap_or_else(|e| panic!("{}: {e}", dir.display()))
        .map(|e| e.expect("a directory entry").path())
        .collect();
    entries.sort();
    for path in entries {
        let name = path.file_name().unwrap_or_default().to_string_lossy();
        if name.starts_with('.') || name == "target" {
            continue;
        }
        if path.is_dir() {
            sources(&path, root, files);
        } else if name.ends_with(".rs") {
            let rel = path.strip_prefix(root).expect("below the fixture");
            files.push((rel.to_string_lossy().replace('\\', "/"), path.clone()));
        }
    }
}

/// Every expectation written in the fixture's Rust sources.
pub fn expectations(dir: &Path) -> Vec<Diagnostic> {
    let mut files = Vec::new();
    sources(dir, dir, &mut files);
    let mut all = Vec::new();
    for (rel, path) in files {
        let source =
            fs::read_to_string(&path).unwrap_or_else(|e| panic!("{}: {e}", path.display()));
        all.extend(parse_expectations(&rel, &source).unwrap_or_else(|e| panic!("{e}")));
    }
    all
}

/// Compares two multisets of diagnostics; `None` when they are equal, else
/// the difference, each side in source order.
pub fn difference(expected: &[Diagnostic], reported: &[Reported]) -> Option<String> {
    let mut missing: Vec<&Diagnostic> = expected.iter().collect();
    let mut unexpected: Vec<&Reported> = Vec::new();
    for r in reported {
        match missing.iter().position(|d| **d == r.diagnostic) {
            Some(at) => {
                missing.remove(at);
            }
            None => unexpected.push(r),
        }
    }
    if missing.is_empty() && unexpected.is_empty() {
        return None;
    }
    missing.sort();
    unexpected.sort_by(|a, b| a.diagnostic.cmp(&b.diagnostic));
    let mut text = String::new();
    if !missing.is_empty() {
        text.push_str("expected, but not reported:\n");
        for d in missing {
            text.push_str(&format!("  - {d}\n"));
        }
    }
    if !unexpected.is_empty() {
        text.push_str("reported, but not expected:\n");
        for r in unexpected {
            text.push_str(&format!("  + {}\n", r.diagnostic));
            for line in r.rendered.lines() {
                text.push_str(&format!("      | {line}\n"));
            }
        }
    }
    Some(text)
}

/// `a` and `b` in one sequence, by a longest common subsequence: each item
/// marked ` ` (in both), `-` (in `a` only) or `+` (in `b` only).
pub fn align<'t, T: PartialEq>(a: &'t [T], b: &'t [T]) -> Vec<(char, &'t T)> {
    let mut common = vec![vec![0usize; b.len() + 1]; a.len() + 1];
    for i in (0..a.len()).rev() {
        for j in (0..b.len()).rev() {
            common[i][j] = if a[i] == b[j] {
                common[i + 1][j + 1] + 1
            } else {
                common[i + 1][j].max(common[i][j + 1])
            };
        }
    }
    let mut marked = Vec::new();
    let (mut i, mut j) = (0, 0);
    while i < a.len() || j < b.len() {
        if i < a.len() && j < b.len() && a[i] == b[j] {
            marked.push((' ', &a[i]));
            (i, j) = (i + 1, j + 1);
        } else if j == b.len() || (i < a.len() && common[i + 1][j] >= common[i][j + 1]) {
            marked.push(('-', &a[i]));
            i += 1;
        } else {
            marked.push(('+', &b[j]));
            j += 1;
        }
    }
    marked
}

/// Whether UPDATE_EXPECT=1: recorded expectations that differ from the
/// current output are rewritten from it instead of failing.
pub fn updating_expectations() -> bool {
    std::env::var_os("UPDATE_EXPECT").map_or(false, |v| v == "1")
}

/// Edits one of the tests' own sources, `file` relative to the crate (under
/// UPDATE_EXPECT=1), one edit at a time.
pub fn edit_test_source(file: &str, edit: impl FnOnce(&mut String)) {
    static HELD: std::sync::Mutex<()> = std::sync::Mutex::new(());
    let _held = HELD.lock().unwrap_or_else(|e| e.into_inner());
    let path = Path::new(env!("CARGO_MANIFEST_DIR")).join(file);
    let mut source =
        fs::read_to_string(&path).unwrap_or_else(|e| panic!("{}: {e}", path.display()));
    edit(&mut source);
    fs::write(&path, source).unwrap_or_else(|e| panic!("{}: {e}", path.display()));
}

/// Where the row of a test's table named `name` (`name: "...",`) begins
/// in its source.
pub fn row_start(source: &str, name: &str) -> usize {
    source
        .find(&format!("name: {name:?},"))
        .unwrap_or_else(|| panic!("no row named {name:?} in the test's source"))
}

/// An expectation line for `d`, indented as the line it is about where
/// the column leaves room.
fn expectation_line(code: &str, d: &Diagnostic) -> Result<String, String> {
    if d.column < 3 || d.message.contains('\n') {
        return Err(format!("no expectation line can hold {d}"));
    }
    let indent = code
        .chars()
        .take_while(|c| *c == ' ')
        .count()
        .min(d.column - 3);
    Ok(format!(
        "{}//{}^ {}",
        " ".repeat(indent),
        " ".repeat(d.column - 3 - indent),
        d.message
    ))
}

/// Writes the lines for the diagnostics still unplaced at `target`, the
/// line of file `rel` that expectations written now belong to.
fn place_below(
    out: &mut String,
    unplaced: &mut Vec<&Reported>,
    rel: &str,
    target: Option<(usize, &str)>,
) -> Result<(), String> {
    let Some((number, code)) = target else {
        return Ok(());
    };
    let mut here: Vec<&Reported> = Vec::new();
    unplaced.retain(|r| {
        let mine = r.diagnostic.file == rel && r.diagnostic.line == number;
        if mine {
            here.push(r);
        }
        !mine
    });
    here.sort_by_key(|r| r.diagnostic.column);
    for r in here {
        out.push_str(&expectation_line(code, &r.diagnostic)?);
        out.push('\n');
    }
    Ok(())
}

/// Takes from `unplaced` one reported at line and column `at` of file
/// `rel`, with `message` if given.
fn take<'r>(
    unplaced: &mut Vec<&'r Reported>,
    rel: &str,
    at: (usize, usize),
    message: Option<&str>,
) -> Option<&'r Reported> {
    let found = unplaced.iter().position(|r| {
        let d = &r.diagnostic;
        d.file == rel && (d.line, d.column) == at && message.map_or(true, |m| d.message == m)
    })?;
    Some(unplaced.remove(found))
}

/// An expectation line as read: the line it is about, its column and the
/// text after its carets.
type Expectation<'s> = (usize, usize, &'s str);

/// Makes the fixture's expectations the reported diagnostics: an
/// expectation that was reported stays as written; one that was not takes
/// the message of one reported at its place, or goes; and each reported one
/// left gets a line below the others of its line.
pub fn refresh_expectations(dir: &Path, reported: &[Reported]) -> Result<(), String> {
    let mut unplaced: Vec<&Reported> = reported.iter().collect();
    let mut files = Vec::new();
    sources(dir, dir, &mut files);
    for (rel, path) in files {
        let source = fs::read_to_string(&path).map_err(|e| format!("{}: {e}", path.display()))?;
        let mut lines: Vec<(&str, Option<Expectation>)> = Vec::new();
        let mut target = 0;
        for (index, line) in source.split_inclusive('\n').enumerate() {
            let expectation = is_expectation(line.trim_end_matches(['\n', '\r']));
            if expectation.is_none() {
                target = index + 1;
            }
            lines.push((
                line,
                expectation.map(|(column, rest)| (target, column, rest)),
            ));
        }
        // Those reported as written first, so that a changed message takes
        // the place of its old one.
        let kept: Vec<bool> = lines
            .iter()
            .map(|(_, e)| match e {
                Some((line, column, rest)) => {
                    let message = rest.strip_prefix(' ').unwrap_or(rest).trim_end();
                    take(&mut unplaced, &rel, (*line, *column), Some(message)).is_some()
                }
                None => false,
            })
            .collect();
        let mut out = String::new();
        let mut code: Option<(usize, &str)> = None;
        for (index, (line, expectation)) in lines.iter().enumerate() {
            match expectation {
                None => {
                    place_below(&mut out, &mut unplaced, &rel, code)?;
                    code = Some((index + 1, line.trim_end_matches(['\n', '\r'])));
                    out.push_str(line);
                }
                Some(_) if kept[index] => out.push_str(line),
                Some((target, column, rest)) => {
                    if let Some(r) = take(&mut unplaced, &rel, (*target, *column), None) {
                        let text = line.trim_end_matches(['\n', '\r']);
                        let carets = &text[..text.len() - rest.len()];
                        let ending = &line[text.len()..];
                        out.push_str(&format!("{carets} {}{ending}", r.diagnostic.message));
                    }
                }
            }
        }
        place_below(&mut out, &mut unplaced, &rel, code)?;
        if out != source {
            fs::write(&path, out).map_err(|e| format!("{}: {e}", path.display()))?;
        }
    }
    match unplaced.first() {
        Some(r) => Err(format!(
            "no source line of the fixture for {}",
            r.diagnostic
        )),
        None => Ok(()),
    }
}

/// Builds the fixture and asserts that its diagnostics are exactly the ones
/// its sources expect.
pub fn assert_diagnostics(fixture: &str) {
    let dir = fixture_dir(fixture);
    assert_command_diagnostics(fixture, cargo(&dir, &["check", "--message-format=json"]));
}

/// `assert_diagnostics` with the `cargo check --message-format=json`
/// command given.
pub fn assert_command_diagnostics(fixture: &str, cmd: Command) {
    let dir = fixture_dir(fixture);
    let expected = expectations(&dir);
    let reported = check_command(&dir, cmd);
    if let Some(diff) = difference(&expected, &reported) {
        if updating_expectations() {
            refresh_expectations(&dir, &reported)
                .unwrap_or_else(|e| panic!("fixture {fixture}: UPDATE_EXPECT: {e}\n{diff}"));
            eprintln!("fixture {fixture}: expectations refreshed:\n{diff}");
            return;
        }
        panic!(
            "fixture {fixture}: the compiler's diagnostics differ from the expectations \
             ({} expected, {} reported)\n{diff}",
            expected.len(),
            reported.len()
        );
    }
}
