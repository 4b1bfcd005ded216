//! The exact expansion of `#[corresponds]`, spans included: the fixture in
//! tests/e2e/expansion records each expansion with `#[record]`
//! (tests/recorder) and prints the recordings, which are compared here with
//! the tokens the function must come back with.
//!
//! Every added token carries the call-site span, which the compiler places
//! over the whole `#[corresponds(..)]` attribute; every received token keeps
//! its own.

mod support;

use std::collections::BTreeMap;
use std::sync::OnceLock;

struct Case {
    name: &'static str,
    expected: &'static str,
}

/// The fixture's recordings by name, from one run of its binary.
fn records() -> &'static BTreeMap<String, String> {
    static RECORDS: OnceLock<BTreeMap<String, String>> = OnceLock::new();
    RECORDS.get_or_init(|| {
        let dir = support::fixture_dir("expansion");
        let out = support::output(&mut support::cargo(&dir, &["run", "--quiet"]));
        let stdout = String::from_utf8_lossy(&out.stdout);
        if !out.status.success() {
            panic!(
                "the expansion fixture failed ({}):\n{}\n{stdout}",
                out.status,
                String::from_utf8_lossy(&out.stderr)
            );
        }
        let mut records = BTreeMap::new();
        let mut current: Option<(String, String)> = None;
        for line in stdout.lines() {
            if let Some(name) = line.strip_prefix("== ") {
                records.extend(current.take());
                current = Some((name.to_string(), String::new()));
            } else if let Some((_, text)) = &mut current {
                text.push_str(line);
                text.push('\n');
            } else {
                panic!("output before the first record: {line}");
            }
        }
        records.extend(current);
        records
    })
}

/// A line diff of `expected` against `actual`, both as lists of lines.
fn diff(expected: &[&str], actual: &[&str]) -> String {
    // Longest common subsequence, filled from the ends.
    let (n, m) = (expected.len(), actual.len());
    let mut lcs = vec![vec![0usize; m + 1]; n + 1];
    for i in (0..n).rev() {
        for j in (0..m).rev() {
            lcs[i][j] = if expected[i] == actual[j] {
                lcs[i + 1][j + 1] + 1
            } else {
                lcs[i + 1][j].max(lcs[i][j + 1])
            };
        }
    }
    let mut text = String::new();
    let (mut i, mut j) = (0, 0);
    while i < n || j < m {
        if i < n && j < m && expected[i] == actual[j] {
            text.push_str(&format!("    {}\n", expected[i]));
            i += 1;
            j += 1;
        } else if i < n && (j == m || lcs[i + 1][j] >= lcs[i][j + 1]) {
            text.push_str(&format!("  - {}\n", expected[i]));
            i += 1;
        } else {
            text.push_str(&format!("  + {}\n", actual[j]));
            j += 1;
        }
    }
    text
}

/// Drops what the stable `proc_macro` API cannot keep when a group is
/// rebuilt: the separate spans of its two delimiters.
fn without_delimiter_spans(line: &str) -> &str {
    match line.find(" open ") {
        Some(at) if line.trim_start().starts_with("group ") => &line[..at],
        _ => line,
    }
}

/// Compares each case's recording with its expected rendering; panics with
/// a diff per mismatching case.
fn check(cases: &[Case], normalise: fn(&str) -> &str) {
    let records = records();
    let mut failures = String::new();
    for case in cases {
        let Some(actual) = records.get(case.name) else {
            failures.push_str(&format!(
                "{}: no such record in the fixture's output\n",
                case.name
            ));
            continue;
        };
        let expected: Vec<&str> = case
            .expected
            .trim_start_matches('\n')
            .lines()
            .map(normalise)
            .collect();
        let actual: Vec<&str> = actual.lines().map(normalise).collect();
        if expected != actual {
            failures.push_str(&format!(
                "{} (- expected, + expanded):\n{}\n",
                case.name,
                diff(&expected, &actual)
            ));
        }
    }
    if !failures.is_empty() {
        panic!("expansions differ:\n{failures}");
    }
}

/// Everything but the delimiter spans of rebuilt groups, which the first
/// pending test below compares.
#[test]
fn adds_three_call_site_attributes_after_the_outer_ones() {
    check(WRITTEN, without_delimiter_spans);
}

#[test]
#[ignore = "pending: groups the core rewrites (attributes, parameters, body) come back with \
            one span for both delimiters"]
fn received_groups_keep_their_delimiter_spans() {
    check(WRITTEN, |line| line);
}

#[test]
#[ignore = "pending: the core drops the invisible group of a substituted visibility or block \
            and turns that of an expression into parentheses with the call-site span"]
fn substituted_fragments_come_back_as_received() {
    check(SUBSTITUTED, |line| line);
}

/// What the pending tests rely on: the compiler gives each delimiter its own
/// span and keeps invisible groups, and every recording is checked.
#[test]
fn recordings_show_the_tokens_as_handed_over() {
    check(UNCHANGED, |line| line);
    let checked: Vec<&str> = [WRITTEN, SUBSTITUTED, UNCHANGED]
        .iter()
        .flat_map(|cases| cases.iter().map(|c| c.name))
        .collect();
    let unchecked: Vec<&String> = records()
        .keys()
        .filter(|name| !checked.contains(&name.as_str()))
        .collect();
    assert!(
        unchecked.is_empty(),
        "records without an expectation: {unchecked:?}"
    );
}

/// Functions written out in the fixture (or whole, as one `$i:item`).
const WRITTEN: &[Case] = &[
    Case {
        name: "bare",
        expected: r#"
punct # alone 13:1-13:23
group [] 13:1-13:23 open 13:1-13:23 close 13:1-13:23
  ident doc 13:1-13:23
  punct = alone 13:1-13:23
  literal "" 13:1-13:23
punct # alone 13:1-13:23
group [] 13:1-13:23 open 13:1-13:23 close 13:1-13:23
  ident doc 13:1-13:23
  punct = alone 13:1-13:23
  literal "This corresponds to [`strlen`](https://www.zarnick.org/docs/manmaster/man3/strlen.html)." 13:1-13:23
punct # alone 13:1-13:23
group [] 13:1-13:23 open 13:1-13:23 close 13:1-13:23
  ident doc 13:1-13:23
  group () 13:1-13:23 open 13:1-13:23 close 13:1-13:23
    ident alias 13:1-13:23
    punct = alone 13:1-13:23
    literal "strlen" 13:1-13:23
ident fn 15:1-15:3
ident bare 15:4-15:8
group () 15:8-15:10 open 15:8-15:9 close 15:9-15:10
group {} 15:11-15:13 open 15:11-15:12 close 15:12-15:13
"#,
    },
    Case {
        name: "attributed",
        expected: r#"
punct # alone 17:1-17:14
group [] 17:1-17:14 open 17:1-17:14 close 17:1-17:14
  ident doc 17:1-17:14
  punct = alone 17:1-17:14
  literal " Adds one." 17:1-17:14
punct # alone 18:1-18:4
group [] 18:1-18:4 open 18:1-18:4 close 18:1-18:4
  ident doc 18:1-18:4
  punct = alone 18:1-18:4
  literal "" 18:1-18:4
punct # alone 19:1-19:26
group [] 19:1-19:26 open 19:1-19:26 close 19:1-19:26
  ident doc 19:1-19:26
  punct = alone 19:1-19:26
  literal " Saturates at the top." 19:1-19:26
punct # alone 20:1-20:2
group [] 20:2-20:10 open 20:2-20:3 close 20:9-20:10
  ident inline 20:3-20:9
punct # alone 22:1-22:20
group [] 22:1-22:20 open 22:1-22:20 close 22:1-22:20
  ident doc 22:1-22:20
  punct = alone 22:1-22:20
  literal "" 22:1-22:20
punct # alone 22:1-22:20
group [] 22:1-22:20 open 22:1-22:20 close 22:1-22:20
  ident doc 22:1-22:20
  punct = alone 22:1-22:20
  literal "This corresponds to [`abs`](https://www.zarnick.org/docs/manmaster/man3/abs.html)." 22:1-22:20
punct # alone 22:1-22:20
group [] 22:1-22:20 open 22:1-22:20 close 22:1-22:20
  ident doc 22:1-22:20
  group () 22:1-22:20 open 22:1-22:20 close 22:1-22:20
    ident alias 22:1-22:20
    punct = alone 22:1-22:20
    literal "abs" 22:1-22:20
ident pub 24:1-24:4
group () 24:4-24:11 open 24:4-24:5 close 24:10-24:11
  ident crate 24:5-24:10
ident fn 24:12-24:14
ident attributed 24:15-24:25
group () 24:25-24:33 open 24:25-24:26 close 24:32-24:33
  ident x 24:26-24:27
  punct : alone 24:27-24:28
  ident i32 24:29-24:32
punct - joint 24:34-24:35
punct > alone 24:35-24:36
ident i32 24:37-24:40
group {} 24:41-26:2 open 24:41-24:42 close 26:1-26:2
  ident x 25:5-25:6
  punct . alone 25:6-25:7
  ident saturating_add 25:7-25:21
  group () 25:21-25:24 open 25:21-25:22 close 25:23-25:24
    literal 1 25:22-25:23
"#,
    },
    Case {
        name: "raw",
        expected: r#"
punct # alone 28:1-28:24
group [] 28:1-28:24 open 28:1-28:24 close 28:1-28:24
  ident doc 28:1-28:24
  punct = alone 28:1-28:24
  literal "" 28:1-28:24
punct # alone 28:1-28:24
group [] 28:1-28:24 open 28:1-28:24 close 28:1-28:24
  ident doc 28:1-28:24
  punct = alone 28:1-28:24
  literal "This corresponds to [`r#match`](https://www.zarnick.org/docs/manmaster/man3/r#match.html)." 28:1-28:24
punct # alone 28:1-28:24
group [] 28:1-28:24 open 28:1-28:24 close 28:1-28:24
  ident doc 28:1-28:24
  group () 28:1-28:24 open 28:1-28:24 close 28:1-28:24
    ident alias 28:1-28:24
    punct = alone 28:1-28:24
    literal "r#match" 28:1-28:24
ident fn 30:1-30:3
ident raw 30:4-30:7
group () 30:7-30:9 open 30:7-30:8 close 30:8-30:9
group {} 30:10-30:12 open 30:10-30:11 close 30:11-30:12
"#,
    },
    Case {
        name: "non_ascii",
        expected: r#"
punct # alone 32:1-32:22
group [] 32:1-32:22 open 32:1-32:22 close 32:1-32:22
  ident doc 32:1-32:22
  punct = alone 32:1-32:22
  literal "" 32:1-32:22
punct # alone 32:1-32:22
group [] 32:1-32:22 open 32:1-32:22 close 32:1-32:22
  ident doc 32:1-32:22
  punct = alone 32:1-32:22
  literal "This corresponds to [`größe`](https://www.zarnick.org/docs/manmaster/man3/größe.html)." 32:1-32:22
punct # alone 32:1-32:22
group [] 32:1-32:22 open 32:1-32:22 close 32:1-32:22
  ident doc 32:1-32:22
  group () 32:1-32:22 open 32:1-32:22 close 32:1-32:22
    ident alias 32:1-32:22
    punct = alone 32:1-32:22
    literal "größe" 32:1-32:22
ident fn 34:1-34:3
ident non_ascii 34:4-34:13
group () 34:13-34:15 open 34:13-34:14 close 34:14-34:15
group {} 34:16-34:18 open 34:16-34:17 close 34:17-34:18
"#,
    },
    Case {
        name: "combining",
        expected: r#"
punct # alone 38:1-38:19
group [] 38:1-38:19 open 38:1-38:19 close 38:1-38:19
  ident doc 38:1-38:19
  punct = alone 38:1-38:19
  literal "" 38:1-38:19
punct # alone 38:1-38:19
group [] 38:1-38:19 open 38:1-38:19 close 38:1-38:19
  ident doc 38:1-38:19
  punct = alone 38:1-38:19
  literal "This corresponds to [`x\u{301}`](https://www.zarnick.org/docs/manmaster/man3/x\u{301}.html)." 38:1-38:19
punct # alone 38:1-38:19
group [] 38:1-38:19 open 38:1-38:19 close 38:1-38:19
  ident doc 38:1-38:19
  group () 38:1-38:19 open 38:1-38:19 close 38:1-38:19
    ident alias 38:1-38:19
    punct = alone 38:1-38:19
    literal "x\u{301}" 38:1-38:19
ident fn 40:1-40:3
ident combining 40:4-40:13
group () 40:13-40:15 open 40:13-40:14 close 40:14-40:15
group {} 40:16-40:18 open 40:16-40:17 close 40:17-40:18
"#,
    },
    Case {
        name: "getpid",
        expected: r#"
punct # alone 42:1-42:23
group [] 42:1-42:23 open 42:1-42:23 close 42:1-42:23
  ident doc 42:1-42:23
  punct = alone 42:1-42:23
  literal "" 42:1-42:23
punct # alone 42:1-42:23
group [] 42:1-42:23 open 42:1-42:23 close 42:1-42:23
  ident doc 42:1-42:23
  punct = alone 42:1-42:23
  literal "This corresponds to [`getpid`](https://www.zarnick.org/docs/manmaster/man3/getpid.html)." 42:1-42:23
ident pub 44:1-44:4
ident fn 44:5-44:7
ident getpid 44:8-44:14
group () 44:14-44:16 open 44:14-44:15 close 44:15-44:16
punct - joint 44:17-44:18
punct > alone 44:18-44:19
ident u32 44:20-44:23
group {} 44:24-46:2 open 44:24-44:25 close 46:1-46:2
  ident std 45:5-45:8
  punct : joint 45:8-45:9
  punct : alone 45:9-45:10
  ident process 45:10-45:17
  punct : joint 45:17-45:18
  punct : alone 45:18-45:19
  ident id 45:19-45:21
  group () 45:21-45:23 open 45:21-45:22 close 45:22-45:23
"#,
    },
    Case {
        name: "whole_item",
        expected: r#"
punct # alone 108:5-108:28
group [] 108:5-108:28 open 108:5-108:28 close 108:5-108:28
  ident doc 108:5-108:28
  punct = alone 108:5-108:28
  literal "" 108:5-108:28
punct # alone 108:5-108:28
group [] 108:5-108:28 open 108:5-108:28 close 108:5-108:28
  ident doc 108:5-108:28
  punct = alone 108:5-108:28
  literal "This corresponds to [`toupper`](https://www.zarnick.org/docs/manmaster/man3/toupper.html)." 108:5-108:28
punct # alone 108:5-108:28
group [] 108:5-108:28 open 108:5-108:28 close 108:5-108:28
  ident doc 108:5-108:28
  group () 108:5-108:28 open 108:5-108:28 close 108:5-108:28
    ident alias 108:5-108:28
    punct = alone 108:5-108:28
    literal "toupper" 108:5-108:28
ident fn 110:5-110:7
ident whole_item 110:8-110:18
group () 110:18-110:20 open 110:18-110:19 close 110:19-110:20
group {} 110:21-110:23 open 110:21-110:22 close 110:22-110:23
"#,
    },
];

/// Functions with a visibility, a block or an expression substituted by
/// macro_rules, each of which arrives in an invisible group.
const SUBSTITUTED: &[Case] = &[
    Case {
        name: "vis_pub",
        expected: r#"
punct # alone 57:9-57:31
group [] 57:9-57:31 open 57:9-57:31 close 57:9-57:31
  ident doc 57:9-57:31
  punct = alone 57:9-57:31
  literal "" 57:9-57:31
punct # alone 57:9-57:31
group [] 57:9-57:31 open 57:9-57:31 close 57:9-57:31
  ident doc 57:9-57:31
  punct = alone 57:9-57:31
  literal "This corresponds to [`strlen`](https://www.zarnick.org/docs/manmaster/man3/strlen.html)." 57:9-57:31
punct # alone 57:9-57:31
group [] 57:9-57:31 open 57:9-57:31 close 57:9-57:31
  ident doc 57:9-57:31
  group () 57:9-57:31 open 57:9-57:31 close 57:9-57:31
    ident alias 57:9-57:31
    punct = alone 57:9-57:31
    literal "strlen" 57:9-57:31
group none 59:9-59:11 open 59:9-59:11 close 59:9-59:11
  ident pub 67:11-67:14
ident fn 59:12-59:14
ident vis_pub 67:15-67:22
group () 59:20-59:22 open 59:20-59:21 close 59:21-59:22
group {} 59:23-59:25 open 59:23-59:24 close 59:24-59:25
"#,
    },
    Case {
        name: "vis_empty",
        expected: r#"
punct # alone 57:9-57:31
group [] 57:9-57:31 open 57:9-57:31 close 57:9-57:31
  ident doc 57:9-57:31
  punct = alone 57:9-57:31
  literal "" 57:9-57:31
punct # alone 57:9-57:31
group [] 57:9-57:31 open 57:9-57:31 close 57:9-57:31
  ident doc 57:9-57:31
  punct = alone 57:9-57:31
  literal "This corresponds to [`strlen`](https://www.zarnick.org/docs/manmaster/man3/strlen.html)." 57:9-57:31
punct # alone 57:9-57:31
group [] 57:9-57:31 open 57:9-57:31 close 57:9-57:31
  ident doc 57:9-57:31
  group () 57:9-57:31 open 57:9-57:31 close 57:9-57:31
    ident alias 57:9-57:31
    punct = alone 57:9-57:31
    literal "strlen" 57:9-57:31
group none 59:9-59:11 open 59:9-59:11 close 59:9-59:11
ident fn 59:12-59:14
ident vis_empty 68:11-68:20
group () 59:20-59:22 open 59:20-59:21 close 59:21-59:22
group {} 59:23-59:25 open 59:23-59:24 close 59:24-59:25
"#,
    },
    Case {
        name: "with_block",
        expected: r#"
punct # alone 72:9-72:28
group [] 72:9-72:28 open 72:9-72:28 close 72:9-72:28
  ident doc 72:9-72:28
  punct = alone 72:9-72:28
  literal "" 72:9-72:28
punct # alone 72:9-72:28
group [] 72:9-72:28 open 72:9-72:28 close 72:9-72:28
  ident doc 72:9-72:28
  punct = alone 72:9-72:28
  literal "This corresponds to [`abs`](https://www.zarnick.org/docs/manmaster/man3/abs.html)." 72:9-72:28
punct # alone 72:9-72:28
group [] 72:9-72:28 open 72:9-72:28 close 72:9-72:28
  ident doc 72:9-72:28
  group () 72:9-72:28 open 72:9-72:28 close 72:9-72:28
    ident alias 72:9-72:28
    punct = alone 72:9-72:28
    literal "abs" 72:9-72:28
ident fn 74:9-74:11
ident with_block 74:12-74:22
group () 74:22-74:24 open 74:22-74:23 close 74:23-74:24
punct - joint 74:25-74:26
punct > alone 74:26-74:27
ident i32 74:28-74:31
group none 74:32-74:34 open 74:32-74:34 close 74:32-74:34
  group {} 82:13-82:18 open 82:13-82:14 close 82:17-82:18
    literal 7 82:15-82:16
"#,
    },
    Case {
        name: "with_expr",
        expected: r#"
punct # alone 86:9-86:28
group [] 86:9-86:28 open 86:9-86:28 close 86:9-86:28
  ident doc 86:9-86:28
  punct = alone 86:9-86:28
  literal "" 86:9-86:28
punct # alone 86:9-86:28
group [] 86:9-86:28 open 86:9-86:28 close 86:9-86:28
  ident doc 86:9-86:28
  punct = alone 86:9-86:28
  literal "This corresponds to [`abs`](https://www.zarnick.org/docs/manmaster/man3/abs.html)." 86:9-86:28
punct # alone 86:9-86:28
group [] 86:9-86:28 open 86:9-86:28 close 86:9-86:28
  ident doc 86:9-86:28
  group () 86:9-86:28 open 86:9-86:28 close 86:9-86:28
    ident alias 86:9-86:28
    punct = alone 86:9-86:28
    literal "abs" 86:9-86:28
ident fn 88:9-88:11
ident with_expr 88:12-88:21
group () 88:21-88:23 open 88:21-88:22 close 88:22-88:23
punct - joint 88:24-88:25
punct > alone 88:25-88:26
ident i32 88:27-88:30
group {} 88:31-90:10 open 88:31-88:32 close 90:9-90:10
  group none 89:13-89:15 open 89:13-89:15 close 89:13-89:15
    literal 1 100:12-100:13
    punct + alone 100:14-100:15
    literal 2 100:16-100:17
  punct * alone 89:16-89:17
  literal 2 89:18-89:19
"#,
    },
];

/// The same tokens recorded without `#[corresponds]` in between: how the
/// compiler hands them over, with each delimiter's own span.
const UNCHANGED: &[Case] = &[
    Case {
        name: "control",
        expected: r#"
punct # alone 49:1-49:2
group [] 49:2-49:10 open 49:2-49:3 close 49:9-49:10
  ident inline 49:3-49:9
ident fn 51:1-51:3
ident control 51:4-51:11
group () 51:11-51:19 open 51:11-51:12 close 51:18-51:19
  ident _x 51:12-51:14
  punct : alone 51:14-51:15
  ident u8 51:16-51:18
group {} 51:20-51:22 open 51:20-51:21 close 51:21-51:22
"#,
    },
    Case {
        name: "vis_pub unchanged",
        expected: r#"
group none 63:13-63:15 open 63:13-63:15 close 63:13-63:15
  ident pub 67:11-67:14
ident fn 63:16-63:18
ident vis_pub 67:15-67:22
group () 63:24-63:26 open 63:24-63:25 close 63:25-63:26
group {} 63:27-63:29 open 63:27-63:28 close 63:28-63:29
"#,
    },
    Case {
        name: "vis_empty unchanged",
        expected: r#"
group none 63:13-63:15 open 63:13-63:15 close 63:13-63:15
ident fn 63:16-63:18
ident vis_empty 68:11-68:20
group () 63:24-63:26 open 63:24-63:25 close 63:25-63:26
group {} 63:27-63:29 open 63:27-63:28 close 63:28-63:29
"#,
    },
    Case {
        name: "with_block unchanged",
        expected: r#"
ident fn 78:13-78:15
ident with_block 78:16-78:26
group () 78:26-78:28 open 78:26-78:27 close 78:27-78:28
punct - joint 78:29-78:30
punct > alone 78:30-78:31
ident i32 78:32-78:35
group none 78:36-78:38 open 78:36-78:38 close 78:36-78:38
  group {} 82:13-82:18 open 82:13-82:14 close 82:17-82:18
    literal 7 82:15-82:16
"#,
    },
    Case {
        name: "with_expr unchanged",
        expected: r#"
ident fn 94:13-94:15
ident with_expr 94:16-94:25
group () 94:25-94:27 open 94:25-94:26 close 94:26-94:27
punct - joint 94:28-94:29
punct > alone 94:29-94:30
ident i32 94:31-94:34
group {} 94:35-96:14 open 94:35-94:36 close 96:13-96:14
  group none 95:17-95:19 open 95:17-95:19 close 95:17-95:19
    literal 1 100:12-100:13
    punct + alone 100:14-100:15
    literal 2 100:16-100:17
  punct * alone 95:20-95:21
  literal 2 95:22-95:23
"#,
    },
];
