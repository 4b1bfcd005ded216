//! A function with `#[corresponds]` means to the compiler exactly what it
//! means without: each row's source is compiled twice by rustc, plain and
//! with the attribute switched on by `--cfg annotated` (it is written as a
//! `cfg_attr`, so that every byte stands where it stood), and the two lists
//! of JSON diagnostics must be equal in everything (spans and their byte
//! offsets, labels, children, suggested replacements, rendered text), but
//! for the one report of the macro a row may expect.
//! `UPDATE_EXPECT=1 cargo test --test as_written` rewrites the reports that
//! differ from the macro's.

mod support;

use std::fmt::Write as _;
use std::fs;
use std::path::{Path, PathBuf};
use std::process::Command;
use support::json::{self, Json};

struct Row {
    name: &'static str,
    edition: &'static str,
    crate_type: &'static str,
    /// Built by the nightly compiler, which loads only a macro it built.
    nightly: bool,
    /// Each `#[corresponds(...)]` in it is the attribute under test.
    source: &'static str,
    /// What the plain compile must say, so that the row still shows what it
    /// is about; when empty, the plain compile must succeed.
    shows: &'static [&'static str],
    /// The message of the macro's report, when the attribute is refused.
    report: Option<&'static str>,
}

const LIB: Row = Row {
    name: "",
    edition: "2021",
    crate_type: "lib",
    nightly: false,
    source: "",
    shows: &[],
    report: None,
};

const ROWS: &[Row] = &[
    Row {
        name: "lifetime parameter after a type parameter",
        source: "
#[corresponds(strlen)]
pub fn len<T, 'a>(x: &'a [T]) -> usize {
    x.len()
}
",
        shows: &[
            "lifetime parameters must be declared prior to type and const parameters",
            "`<'a, T>`",
        ],
        ..LIB
    },
    Row {
        name: "lifetime argument after a type argument",
        source: "
pub struct Pair<'a, T>(pub &'a T);
#[corresponds(strlen)]
pub fn first<'a>(p: Pair<u8, 'a>) -> u8 {
    *p.0
}
",
        shows: &["E0747"],
        ..LIB
    },
    Row {
        name: "`...` range pattern in 2021",
        source: DIGIT,
        shows: &["E0783", "use `..=` for an inclusive range"],
        ..LIB
    },
    Row {
        name: "`...` range pattern in 2015",
        edition: "2015",
        source: DIGIT,
        shows: &["`...` range patterns are deprecated", "Rust 2015"],
        ..LIB
    },
    Row {
        name: "`...` range pattern in 2018",
        edition: "2018",
        source: DIGIT,
        shows: &["`...` range patterns are deprecated", "Rust 2018"],
        ..LIB
    },
    // The lint is expected on the function: the compiler must still see the
    // `...` it is about.
    Row {
        name: "`...` range pattern under `#[expect]`",
        edition: "2018",
        source: "
#[corresponds(isdigit)]
#[expect(ellipsis_inclusive_range_patterns)]
pub fn is_digit(c: u8) -> bool {
    match c {
        b'0'...b'9' => true,
        _ => false,
    }
}
",
        ..LIB
    },
    Row {
        name: "type parameter with an empty bound list",
        source: "
#[corresponds(fmax)]
pub fn larger<T:>(a: T, b: T) -> T {
    if a > b { a } else { b }
}
",
        shows: &[
            "consider restricting type parameter `T`",
            "std::cmp::PartialOrd",
        ],
        ..LIB
    },
    // The suggested removal spans the parameter with its colon.
    Row {
        name: "lifetime parameter with an empty bound list",
        source: "
#![warn(unused_lifetimes)]
#[corresponds(strchr)]
pub fn first<'a:, T: Copy>(s: &[T]) -> T {
    s[0]
}
",
        shows: &["elide the unused lifetime"],
        ..LIB
    },
    Row {
        name: "empty `where` clause",
        source: "
#[corresponds(printf)]
pub fn show_first<I: Iterator>(mut items: I) -> String
where
{
    format!(\"{}\", items.next().unwrap())
}
",
        shows: &["consider further restricting the associated type"],
        ..LIB
    },
    Row {
        name: "empty generic parameter list",
        source: "
#[corresponds(strlen)]
pub fn len<>(s: &'a [u8]) -> usize {
    s.len()
}
",
        shows: &["consider introducing lifetime `'a` here"],
        ..LIB
    },
    Row {
        name: "anonymous parameter of a trait method in 2015",
        edition: "2015",
        source: "
#![warn(anonymous_parameters)]
pub trait Sink {
    #[corresponds(write)]
    fn put(u8) {}
}
",
        shows: &["anonymous parameters are deprecated", "`_: u8`"],
        ..LIB
    },
    // The compiler recovers from the missing name without going on to `Self`;
    // a parameter written back named would add E0411.
    Row {
        name: "anonymous parameter outside a trait in 2015",
        edition: "2015",
        source: "
#[corresponds(free)]
pub fn release(Box<Self>) {}
",
        shows: &["expected one of `:`, `@`, or `|`, found `<`"],
        ..LIB
    },
    Row {
        name: "`&&` pattern parameter of a trait method in 2015",
        edition: "2015",
        source: "
#[derive(Clone, Copy)]
pub struct S(pub u8);
pub trait Peek {
    #[corresponds(peek)]
    fn peek(&&x: &&S) -> u8 {
        x.0
    }
}
",
        ..LIB
    },
    Row {
        name: "doc comment on a parameter",
        source: "
#[corresponds(putchar)]
pub fn put(
    /// the byte
    c: u8,
) -> u8 {
    c
}
",
        shows: &["documentation comments cannot be applied to function parameters"],
        ..LIB
    },
    Row {
        name: "numeric field names in a struct expression and pattern",
        source: "
pub struct S {
    pub a: u8,
}
#[corresponds(memcpy)]
pub fn copy(s: S) -> u8 {
    let S { 0b1: x, .. } = s;
    let t = S { 0b1: 10 };
    x + t.a
}
",
        shows: &["E0026", "E0560"],
        ..LIB
    },
    Row {
        name: "macro named `dyn` in a return type in 2015",
        edition: "2015",
        source: "
macro_rules! dyn {
    ($t:ty) => { $t };
}
#[corresponds(getpid)]
pub fn pid() -> dyn!(u32) {
    7
}
",
        ..LIB
    },
    Row {
        name: "generic const item in a body",
        nightly: true,
        source: "
#![feature(generic_const_items)]
#![allow(incomplete_features)]
#[corresponds(sysconf)]
pub fn page() -> usize {
    const N<T>: usize = 4 * std::mem::size_of::<T>();
    N::<u32>
}
",
        ..LIB
    },
    // Refused, the function is still there: its own error, and no E0601.
    Row {
        name: "two names on a `main` with a type error",
        crate_type: "bin",
        source: "
#[corresponds(strlen strnlen)]
fn main() {
    let x: u8 = \"s\";
}
",
        shows: &["E0308"],
        report: Some("unexpected token"),
        ..LIB
    },
    // The report is no failed item, which might have defined the names
    // the compiler cannot find: their errors stay, in the item's neighbours
    // and in the item itself.
    Row {
        name: "bad argument on a free function beside unresolved names",
        source: "
#[corresponds(strlen strnlen)]
pub fn length(s: &[u8]) -> usize {
    s.len() + missing_value
}

pub fn neighbour() -> Missing {
    missing_value
}
",
        shows: UNRESOLVED,
        report: Some("unexpected token"),
        ..LIB
    },
    Row {
        name: "bad argument on a method beside unresolved names",
        source: "
pub struct Bytes;

impl Bytes {
    #[corresponds(fn)]
    pub fn length(&self) -> Missing {
        missing_value
    }
}

pub fn neighbour() -> Missing {
    missing_value
}
",
        shows: UNRESOLVED,
        report: Some("expected identifier, found keyword `fn`"),
        ..LIB
    },
    Row {
        name: "a struct beside unresolved names",
        source: "
#[corresponds(strlen)]
pub struct Len {
    pub n: Missing,
}

pub fn neighbour() -> usize {
    missing_value
}
",
        shows: UNRESOLVED,
        report: Some("expected `fn`"),
        ..LIB
    },
    Row {
        name: "a declaration without a body in a trait",
        source: "
pub trait Sink {
    #[corresponds(write)]
    fn put(&self, byte: Missing);
}

pub fn neighbour() -> usize {
    missing_value
}
",
        shows: UNRESOLVED,
        report: Some("expected curly braces"),
        ..LIB
    },
    Row {
        name: "bad argument in an extern block",
        source: "
extern \"C\" {
    #[corresponds(a b)]
    fn strlen(s: *const Missing) -> usize;
}

pub fn neighbour() -> usize {
    missing_value
}
",
        shows: UNRESOLVED,
        report: Some("unexpected token"),
        ..LIB
    },
    Row {
        name: "a struct with an error of its own",
        source: "
#[corresponds(strlen)]
pub struct Len {
    pub n: [u8; \"4\"],
}
",
        shows: &["E0308"],
        report: Some("expected `fn`"),
        ..LIB
    },
    // Forms the compiler parses and refuses only later. The test function
    // is gone when the crate is built without tests, and so is the error.
    Row {
        name: "parenthesized arguments in an expression path",
        source: "
#[corresponds(strlen)]
#[test]
fn each() {
    let _ = Vec::(u8);
    let _ = TwoWay::() -> u8;
}
",
        ..LIB
    },
    Row {
        name: "`Self` as the name of an associated bound",
        source: "
#[corresponds(strchr)]
pub fn first<I: Iterator<Self: Clone>>(mut i: I) -> Option<I::Item> {
    i.next()
}
",
        shows: &["E0220"],
        ..LIB
    },
    Row {
        name: "trait objects beginning with `const` and `async` in 2018",
        edition: "2018",
        source: "
#[corresponds(abs)]
pub fn get(x: &async usize) -> const usize {
    0
}
",
        shows: &[
            "const trait bounds are not allowed in trait object types",
            "`async` trait bounds are unstable",
        ],
        ..LIB
    },
    // Refused by the parser: the report is the compiler's own error, at its
    // place.
    Row {
        name: "`_` as a generic parameter",
        source: "
#[corresponds(abs)]
pub fn get<_>() {}
",
        shows: &["expected identifier, found reserved identifier `_`"],
        report: Some("expected identifier, found reserved identifier `_`"),
        ..LIB
    },
    Row {
        name: "a `const` block as a pattern",
        source: "
#[corresponds(isdigit)]
pub fn is_one(c: u8) -> bool {
    match c {
        const { 1 } => true,
        _ => false,
    }
}
",
        shows: &["const blocks cannot be used as patterns"],
        report: Some("const blocks cannot be used as patterns"),
        ..LIB
    },
];

/// What the rows beside unresolved names show plain.
const UNRESOLVED: &[&str] = &[
    "cannot find type `Missing`",
    "cannot find value `missing_value`",
];

const DIGIT: &str = "
#[corresponds(isdigit)]
pub fn is_digit(c: u8) -> bool {
    match c {
        b'0'...b'9' => true,
        _ => false,
    }
}
";

/// Each `#[corresponds(ARGS)]` made `#[cfg_attr(annotated,
/// zarnick_macros::corresponds(ARGS))]`.
fn switchable(source: &str) -> String {
    const ATTRIBUTE: &str = "#[corresponds(";
    let mut out = String::new();
    let mut rest = source;
    while let Some(at) = rest.find(ATTRIBUTE) {
        let args = &rest[at + ATTRIBUTE.len()..];
        let end = args.find(")]").expect("the attribute is closed");
        out.push_str(&rest[..at]);
        out.push_str("#[cfg_attr(annotated, zarnick_macros::corresponds(");
        out.push_str(&args[..end]);
        out.push_str("))]");
        rest = &args[end + 2..];
    }
    out + rest
}

struct Compiled {
    success: bool,
    /// In the compiler's order, its summary lines left out.
    diagnostics: Vec<Json>,
}

fn compile(mut rustc: Command, row: &Row, dir: &Path, library: &Path, annotated: bool) -> Compiled {
    // Run in the row's directory, so that it is named `row.rs` in the output.
    rustc
        .current_dir(dir)
        .args(["--error-format=json", "--emit=metadata"])
        .args(["--edition", row.edition, "--crate-type", row.crate_type])
        .arg("--extern")
        .arg(format!("zarnick_macros={}", library.display()))
        .args(["--out-dir", if annotated { "annotated" } else { "plain" }])
        .arg("row.rs");
    if annotated {
        rustc.args(["--cfg", "annotated"]);
    }
    let out = support::output(&mut rustc);
    let stderr = String::from_utf8_lossy(&out.stderr);
    let mut diagnostics = Vec::new();
    for line in stderr.lines() {
        let value =
            json::parse(line).unwrap_or_else(|e| panic!("{e} in the compiler's output:\n{stderr}"));
        let summary = value.get("spans").array().is_empty()
            && support::is_summary(value.get("message").str().unwrap_or(""));
        if value.get("$message_type").str() == Some("diagnostic") && !summary {
            diagnostics.push(value);
        }
    }
    Compiled {
        success: out.status.success(),
        diagnostics,
    }
}

fn header(diagnostic: &Json) -> String {
    format!(
        "== {}: {}",
        diagnostic.get("level").str().unwrap_or("?"),
        diagnostic.get("message").str().unwrap_or("?")
    )
}

/// Each diagnostic as its header, then one line for each scalar, named by
/// its path; a text of several lines has a line for each of its lines.
fn fields(diagnostics: &[&Json]) -> Vec<String> {
    fn walk(value: &Json, path: &str, out: &mut Vec<String>) {
        match value {
            Json::Object(map) if !map.is_empty() => {
                for (key, value) in map {
                    walk(value, &format!("{path}.{key}"), out);
                }
            }
            Json::Array(items) if !items.is_empty() => {
                for (i, value) in items.iter().enumerate() {
                    walk(value, &format!("{path}[{i}]"), out);
                }
            }
            Json::Object(_) => out.push(format!("{path} = {{}}")),
            Json::Array(_) => out.push(format!("{path} = []")),
            Json::String(text) if text.contains('\n') => {
                out.extend(text.lines().map(|line| format!("{path} | {line}")));
            }
            Json::String(text) => out.push(format!("{path} = {text:?}")),
            Json::Number(n) => out.push(format!("{path} = {n}")),
            Json::Bool(b) => out.push(format!("{path} = {b}")),
            Json::Null => out.push(format!("{path} = null")),
        }
    }
    let mut out = Vec::new();
    for diagnostic in diagnostics {
        out.push(header(diagnostic));
        walk(diagnostic, "", &mut out);
    }
    out
}

/// The two lists of diagnostics side by side: one in both by its header, one
/// in a list only by its rendered text, and each run of differing ones that
/// has both sides field by field, with a little context.
fn diff(plain: &[Json], annotated: &[Json]) -> String {
    const CONTEXT: usize = 3;
    let mut text = String::from("--- plain\n+++ annotated\n");
    let marked = support::align(plain, annotated);
    let mut at = 0;
    while at < marked.len() {
        let end = marked[at..]
            .iter()
            .position(|(mark, _)| *mark == ' ')
            .map_or(marked.len(), |n| at + n)
            .max(at + 1);
        let run = &marked[at..end];
        at = end;
        let side = |side| -> Vec<&Json> {
            run.iter()
                .filter(|(mark, _)| *mark == side)
                .map(|(_, d)| *d)
                .collect()
        };
        let (gone, new) = (side('-'), side('+'));
        if gone.is_empty() || new.is_empty() {
            for (mark, diagnostic) in run {
                writeln!(text, "{mark} {}", header(diagnostic)).unwrap();
                if *mark != ' ' {
                    let rendered = diagnostic.get("rendered").str().unwrap_or("");
                    for line in rendered.lines() {
                        writeln!(text, "{mark}   | {line}").unwrap();
                    }
                }
            }
            continue;
        }
        let (a, b) = (fields(&gone), fields(&new));
        let lines = support::align(&a, &b);
        let near = |at: usize| {
            lines[at.saturating_sub(CONTEXT)..(at + CONTEXT + 1).min(lines.len())]
                .iter()
                .any(|(mark, _)| *mark != ' ')
        };
        let mut skipped = false;
        for (at, (mark, line)) in lines.iter().enumerate() {
            if *mark != ' ' || line.starts_with("== ") || near(at) {
                writeln!(text, "{mark} {line}").unwrap();
                skipped = false;
            } else if !skipped {
                text.push_str("  ...\n");
                skipped = true;
            }
        }
    }
    text
}

/// The byte range of a diagnostic's primary span.
fn primary_span(diagnostic: &Json) -> Option<(usize, usize)> {
    let span = diagnostic
        .get("spans")
        .array()
        .iter()
        .find(|s| s.get("is_primary").bool() == Some(true))?;
    Some((
        span.get("byte_start").usize()?,
        span.get("byte_end").usize()?,
    ))
}

/// Writes `message` into this file as the row's report.
fn refresh_report(row: &Row, message: &str) {
    support::edit_test_source("tests/as_written.rs", |source| {
        let old = format!("report: Some({:?})", row.report.unwrap_or_default());
        let start = support::row_start(source, row.name);
        let at = start + source[start..].find(&old).expect("the row's report");
        source.replace_range(at..at + old.len(), &format!("report: Some({message:?})"));
    });
}

/// `None` when the annotated compile says what the plain one says, and the
/// macro's report when the row expects one; else what differs.
fn compare(row: &Row, plain: &Compiled, annotated: &Compiled) -> Option<String> {
    let said: String = plain
        .diagnostics
        .iter()
        .filter_map(|d| d.get("rendered").str())
        .collect();
    if let Some(missing) = row.shows.iter().find(|s| !said.contains(**s)) {
        return Some(format!(
            "the plain compile does not say {missing:?}:\n{said}"
        ));
    }
    if row.shows.is_empty() && !plain.success {
        return Some(format!("the plain compile fails:\n{said}"));
    }
    let mut rest = annotated.diagnostics.clone();
    if let Some(report) = row.report {
        // Not the compiler's own error, which may say the same.
        let found = rest.iter().position(|d| {
            d.get("level").str() == Some("error")
                && d.get("message").str() == Some(report)
                && !plain.diagnostics.contains(d)
        });
        match found {
            Some(at) => {
                let report = rest.remove(at);
                // Where the compiler says the same, it says it at the same place.
                let same = plain
                    .diagnostics
                    .iter()
                    .find(|d| d.get("message") == report.get("message"));
                if let Some(own) = same {
                    if primary_span(own) != primary_span(&report) {
                        return Some(format!(
                            "the report is not where the compiler's own error is:\n{}",
                            report.get("rendered").str().unwrap_or("")
                        ));
                    }
                }
            }
            None => {
                // Under UPDATE_EXPECT=1, the one error the plain compile
                // does not give is taken for the report, and recorded.
                let now = rest.iter().position(|d| {
                    d.get("level").str() == Some("error") && !plain.diagnostics.contains(d)
                });
                let message = now.and_then(|at| rest[at].get("message").str());
                match (now, message) {
                    (Some(at), Some(message)) if support::updating_expectations() => {
                        refresh_report(row, message);
                        rest.remove(at);
                    }
                    _ => {
                        return Some(format!(
                            "no report {report:?} from the macro\n{}",
                            diff(&plain.diagnostics, &rest)
                        ))
                    }
                }
            }
        }
    }
    if rest != plain.diagnostics {
        return Some(diff(&plain.diagnostics, &rest));
    }
    let success = plain.success && row.report.is_none();
    (annotated.success != success).then(|| {
        format!(
            "the annotated compile {}",
            if success { "fails" } else { "succeeds" }
        )
    })
}

/// The row compiled both ways; `None` when both agree.
fn run(row: &Row, library: &Path) -> Option<String> {
    let slug: String = row
        .name
        .chars()
        .map(|c| if c.is_ascii_alphanumeric() { c } else { '_' })
        .collect();
    let dir = PathBuf::from(env!("CARGO_TARGET_TMPDIR"))
        .join("as_written")
        .join(slug);
    fs::create_dir_all(&dir).expect("a scratch directory");
    let mut source = switchable(row.source);
    // A 2015 crate's way of naming another, at the end so that it moves
    // nothing.
    if row.edition == "2015" {
        source.push_str("extern crate zarnick_macros;\n");
    }
    fs::write(dir.join("row.rs"), source).expect("written");
    let rustc = || {
        if row.nightly {
            support::nightly("rustc").expect("the nightly toolchain, found before")
        } else {
            support::rustc()
        }
    };
    let plain = compile(rustc(), row, &dir, library, false);
    let annotated = compile(rustc(), row, &dir, library, true);
    compare(row, &plain, &annotated)
}

#[test]
fn annotated_functions_mean_what_they_say_plain() {
    support::needs!("tests/e2e");
    let (stable, nightly) = std::thread::scope(|s| {
        let nightly = s.spawn(|| {
            support::nightly_cargo(&support::fixture_dir("nightly"), support::BUILD_MACRO)
                .map(support::macro_library)
        });
        let dir = support::fixture_dir("fidelity");
        let stable = support::macro_library(support::cargo(&dir, support::BUILD_MACRO));
        (stable, nightly.join().expect("the nightly build"))
    });
    let failures: Vec<String> = std::thread::scope(|s| {
        let runs: Vec<_> = ROWS
            .iter()
            .map(|row| {
                let library = if row.nightly {
                    nightly.as_ref()
                } else {
                    Some(&stable)
                };
                (row, library.map(|l| s.spawn(move || run(row, l))))
            })
            .collect();
        runs.into_iter()
            .filter_map(|(row, run)| {
                let Some(run) = run else {
                    eprintln!(
                        "no nightly toolchain (`rustup run nightly`): skipped {}",
                        row.name
                    );
                    return None;
                };
                let failure = run
                    .join()
                    .unwrap_or_else(|_| Some("panicked (above)".to_string()))?;
                Some(format!(
                    "{} ({} {}):\n{failure}",
                    row.name, row.edition, row.crate_type
                ))
            })
            .collect()
    });
    assert!(
        failures.is_empty(),
        "{} of {} rows differ with the attribute:\n\n{}",
        failures.len(),
        ROWS.len(),
        failures.join("\n")
    );
}
