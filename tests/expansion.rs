//! The exact expansion of `#[corresponds]`, spans included: the fixture in
//! tests/e2e/expansion records each expansion with `#[record]`
//! (tests/recorder) and prints the recordings, which are compared here with
//! the tokens the function must come back with.
//!
//! Every added token carries the call-site span, which the compiler places
//! over the whole `#[corresponds(..)]` attribute; every received token keeps
//! its own. A group the reader goes through is written as a new group with
//! the received group's span on both delimiters (the stable `proc_macro` API
//! cannot set them apart); groups inside an attribute's content or a macro's
//! arguments come back as received. Of the invisible groups macro_rules
//! wraps around substituted fragments, one around an expression or a type
//! becomes parentheses of the call-site span (the compiler would read
//! through an invisible group a proc macro writes), one around a path or a
//! literal is dropped, as is every one in a generic argument (where an
//! expression other than a path, literal or block goes in braces), and the
//! others (a visibility, a block, a whole item) are read through.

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

/// Compares each case's recording with its expected rendering; panics with
/// a diff per mismatching case.
fn check(cases: &[Case]) {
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
        let expected: Vec<&str> = case.expected.trim_start_matches('\n').lines().collect();
        let actual: Vec<&str> = actual.lines().collect();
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

#[test]
fn adds_three_call_site_attributes_after_the_outer_ones() {
    check(WRITTEN);
}

#[test]
fn substituted_fragments_are_read_through_or_parenthesised() {
    check(SUBSTITUTED);
}

/// That the compiler gives each delimiter its own span and keeps invisible
/// groups, so the expectations above show what the macro did; and that every
/// recording is checked.
#[test]
fn recordings_show_the_tokens_as_handed_over() {
    check(UNCHANGED);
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
  literal " This corresponds to [`strlen`](https://www.zarnick.org/docs/manmaster/man3/strlen.html)." 13:1-13:23
punct # alone 13:1-13:23
group [] 13:1-13:23 open 13:1-13:23 close 13:1-13:23
  ident doc 13:1-13:23
  group () 13:1-13:23 open 13:1-13:23 close 13:1-13:23
    ident alias 13:1-13:23
    punct = alone 13:1-13:23
    literal "strlen" 13:1-13:23
ident fn 15:1-15:3
ident bare 15:4-15:8
group () 15:8-15:10 open 15:8-15:10 close 15:8-15:10
group {} 15:11-15:13 open 15:11-15:13 close 15:11-15:13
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
group [] 20:2-20:10 open 20:2-20:10 close 20:2-20:10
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
  literal " This corresponds to [`abs`](https://www.zarnick.org/docs/manmaster/man3/abs.html)." 22:1-22:20
punct # alone 22:1-22:20
group [] 22:1-22:20 open 22:1-22:20 close 22:1-22:20
  ident doc 22:1-22:20
  group () 22:1-22:20 open 22:1-22:20 close 22:1-22:20
    ident alias 22:1-22:20
    punct = alone 22:1-22:20
    literal "abs" 22:1-22:20
ident pub 24:1-24:4
group () 24:4-24:11 open 24:4-24:11 close 24:4-24:11
  ident crate 24:5-24:10
ident fn 24:12-24:14
ident attributed 24:15-24:25
group () 24:25-24:33 open 24:25-24:33 close 24:25-24:33
  ident x 24:26-24:27
  punct : alone 24:27-24:28
  ident i32 24:29-24:32
punct - joint 24:34-24:35
punct > alone 24:35-24:36
ident i32 24:37-24:40
group {} 24:41-26:2 open 24:41-26:2 close 24:41-26:2
  ident x 25:5-25:6
  punct . alone 25:6-25:7
  ident saturating_add 25:7-25:21
  group () 25:21-25:24 open 25:21-25:24 close 25:21-25:24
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
  literal " This corresponds to [`match`](https://www.zarnick.org/docs/manmaster/man3/match.html)." 28:1-28:24
punct # alone 28:1-28:24
group [] 28:1-28:24 open 28:1-28:24 close 28:1-28:24
  ident doc 28:1-28:24
  group () 28:1-28:24 open 28:1-28:24 close 28:1-28:24
    ident alias 28:1-28:24
    punct = alone 28:1-28:24
    literal "match" 28:1-28:24
ident fn 30:1-30:3
ident raw 30:4-30:7
group () 30:7-30:9 open 30:7-30:9 close 30:7-30:9
group {} 30:10-30:12 open 30:10-30:12 close 30:10-30:12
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
  literal " This corresponds to [`größe`](https://www.zarnick.org/docs/manmaster/man3/größe.html)." 32:1-32:22
punct # alone 32:1-32:22
group [] 32:1-32:22 open 32:1-32:22 close 32:1-32:22
  ident doc 32:1-32:22
  group () 32:1-32:22 open 32:1-32:22 close 32:1-32:22
    ident alias 32:1-32:22
    punct = alone 32:1-32:22
    literal "größe" 32:1-32:22
ident fn 34:1-34:3
ident non_ascii 34:4-34:13
group () 34:13-34:15 open 34:13-34:15 close 34:13-34:15
group {} 34:16-34:18 open 34:16-34:18 close 34:16-34:18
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
  literal " This corresponds to [`x\u{301}`](https://www.zarnick.org/docs/manmaster/man3/x\u{301}.html)." 38:1-38:19
punct # alone 38:1-38:19
group [] 38:1-38:19 open 38:1-38:19 close 38:1-38:19
  ident doc 38:1-38:19
  group () 38:1-38:19 open 38:1-38:19 close 38:1-38:19
    ident alias 38:1-38:19
    punct = alone 38:1-38:19
    literal "x\u{301}" 38:1-38:19
ident fn 40:1-40:3
ident combining 40:4-40:13
group () 40:13-40:15 open 40:13-40:15 close 40:13-40:15
group {} 40:16-40:18 open 40:16-40:18 close 40:16-40:18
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
  literal " This corresponds to [`getpid`](https://www.zarnick.org/docs/manmaster/man3/getpid.html)." 42:1-42:23
ident pub 44:1-44:4
ident fn 44:5-44:7
ident getpid 44:8-44:14
group () 44:14-44:16 open 44:14-44:16 close 44:14-44:16
punct - joint 44:17-44:18
punct > alone 44:18-44:19
ident u32 44:20-44:23
group {} 44:24-46:2 open 44:24-46:2 close 44:24-46:2
  ident std 45:5-45:8
  punct : joint 45:8-45:9
  punct : alone 45:9-45:10
  ident process 45:10-45:17
  punct : joint 45:17-45:18
  punct : alone 45:18-45:19
  ident id 45:19-45:21
  group () 45:21-45:23 open 45:21-45:23 close 45:21-45:23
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
  literal " This corresponds to [`toupper`](https://www.zarnick.org/docs/manmaster/man3/toupper.html)." 108:5-108:28
punct # alone 108:5-108:28
group [] 108:5-108:28 open 108:5-108:28 close 108:5-108:28
  ident doc 108:5-108:28
  group () 108:5-108:28 open 108:5-108:28 close 108:5-108:28
    ident alias 108:5-108:28
    punct = alone 108:5-108:28
    literal "toupper" 108:5-108:28
ident fn 110:5-110:7
ident whole_item 110:8-110:18
group () 110:18-110:20 open 110:18-110:20 close 110:18-110:20
group {} 110:21-110:23 open 110:21-110:23 close 110:21-110:23
"#,
    },
];

/// Functions with a visibility, a block, an expression or a type substituted
/// by macro_rules, each of which arrives in an invisible group.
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
  literal " This corresponds to [`strlen`](https://www.zarnick.org/docs/manmaster/man3/strlen.html)." 57:9-57:31
punct # alone 57:9-57:31
group [] 57:9-57:31 open 57:9-57:31 close 57:9-57:31
  ident doc 57:9-57:31
  group () 57:9-57:31 open 57:9-57:31 close 57:9-57:31
    ident alias 57:9-57:31
    punct = alone 57:9-57:31
    literal "strlen" 57:9-57:31
ident pub 67:11-67:14
ident fn 59:12-59:14
ident vis_pub 67:15-67:22
group () 59:20-59:22 open 59:20-59:22 close 59:20-59:22
group {} 59:23-59:25 open 59:23-59:25 close 59:23-59:25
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
  literal " This corresponds to [`strlen`](https://www.zarnick.org/docs/manmaster/man3/strlen.html)." 57:9-57:31
punct # alone 57:9-57:31
group [] 57:9-57:31 open 57:9-57:31 close 57:9-57:31
  ident doc 57:9-57:31
  group () 57:9-57:31 open 57:9-57:31 close 57:9-57:31
    ident alias 57:9-57:31
    punct = alone 57:9-57:31
    literal "strlen" 57:9-57:31
ident fn 59:12-59:14
ident vis_empty 68:11-68:20
group () 59:20-59:22 open 59:20-59:22 close 59:20-59:22
group {} 59:23-59:25 open 59:23-59:25 close 59:23-59:25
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
  literal " This corresponds to [`abs`](https://www.zarnick.org/docs/manmaster/man3/abs.html)." 72:9-72:28
punct # alone 72:9-72:28
group [] 72:9-72:28 open 72:9-72:28 close 72:9-72:28
  ident doc 72:9-72:28
  group () 72:9-72:28 open 72:9-72:28 close 72:9-72:28
    ident alias 72:9-72:28
    punct = alone 72:9-72:28
    literal "abs" 72:9-72:28
ident fn 74:9-74:11
ident with_block 74:12-74:22
group () 74:22-74:24 open 74:22-74:24 close 74:22-74:24
punct - joint 74:25-74:26
punct > alone 74:26-74:27
ident i32 74:28-74:31
group {} 82:13-82:18 open 82:13-82:18 close 82:13-82:18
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
  literal " This corresponds to [`abs`](https://www.zarnick.org/docs/manmaster/man3/abs.html)." 86:9-86:28
punct # alone 86:9-86:28
group [] 86:9-86:28 open 86:9-86:28 close 86:9-86:28
  ident doc 86:9-86:28
  group () 86:9-86:28 open 86:9-86:28 close 86:9-86:28
    ident alias 86:9-86:28
    punct = alone 86:9-86:28
    literal "abs" 86:9-86:28
ident fn 88:9-88:11
ident with_expr 88:12-88:21
group () 88:21-88:23 open 88:21-88:23 close 88:21-88:23
punct - joint 88:24-88:25
punct > alone 88:25-88:26
ident i32 88:27-88:30
group {} 88:31-90:10 open 88:31-90:10 close 88:31-90:10
  group () 86:9-86:28 open 86:9-86:28 close 86:9-86:28
    literal 1 100:12-100:13
    punct + alone 100:14-100:15
    literal 2 100:16-100:17
  punct * alone 89:16-89:17
  literal 2 89:18-89:19
"#,
    },
    Case {
        name: "vis_crate",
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
  literal " This corresponds to [`strlen`](https://www.zarnick.org/docs/manmaster/man3/strlen.html)." 57:9-57:31
punct # alone 57:9-57:31
group [] 57:9-57:31 open 57:9-57:31 close 57:9-57:31
  ident doc 57:9-57:31
  group () 57:9-57:31 open 57:9-57:31 close 57:9-57:31
    ident alias 57:9-57:31
    punct = alone 57:9-57:31
    literal "strlen" 57:9-57:31
ident pub 113:11-113:14
group () 113:14-113:21 open 113:14-113:21 close 113:14-113:21
  ident crate 113:15-113:20
ident fn 59:12-59:14
ident vis_crate 113:22-113:31
group () 59:20-59:22 open 59:20-59:22 close 59:20-59:22
group {} 59:23-59:25 open 59:23-59:25 close 59:23-59:25
"#,
    },
    Case {
        name: "with_types",
        expected: r#"
punct # alone 119:9-119:28
group [] 119:9-119:28 open 119:9-119:28 close 119:9-119:28
  ident doc 119:9-119:28
  punct = alone 119:9-119:28
  literal "" 119:9-119:28
punct # alone 119:9-119:28
group [] 119:9-119:28 open 119:9-119:28 close 119:9-119:28
  ident doc 119:9-119:28
  punct = alone 119:9-119:28
  literal " This corresponds to [`abs`](https://www.zarnick.org/docs/manmaster/man3/abs.html)." 119:9-119:28
punct # alone 119:9-119:28
group [] 119:9-119:28 open 119:9-119:28 close 119:9-119:28
  ident doc 119:9-119:28
  group () 119:9-119:28 open 119:9-119:28 close 119:9-119:28
    ident alias 119:9-119:28
    punct = alone 119:9-119:28
    literal "abs" 119:9-119:28
ident fn 121:9-121:11
ident with_types 121:12-121:22
group () 121:22-121:58 open 121:22-121:58 close 121:22-121:58
  ident _x 121:23-121:25
  punct : alone 121:25-121:26
  punct & alone 121:27-121:28
  group () 119:9-119:28 open 119:9-119:28 close 119:9-119:28
    ident dyn 126:13-126:16
    ident std 126:17-126:20
    punct : joint 126:20-126:21
    punct : alone 126:21-126:22
    ident fmt 126:22-126:25
    punct : joint 126:25-126:26
    punct : alone 126:26-126:27
    ident Debug 126:27-126:32
    punct + alone 126:33-126:34
    ident Send 126:35-126:39
  punct , alone 121:32-121:33
  ident _y 121:34-121:36
  punct : alone 121:36-121:37
  ident Box 121:38-121:41
  punct < alone 121:41-121:42
  ident dyn 126:13-126:16
  ident std 126:17-126:20
  punct : joint 126:20-126:21
  punct : alone 126:21-126:22
  ident fmt 126:22-126:25
  punct : joint 126:25-126:26
  punct : alone 126:26-126:27
  ident Debug 126:27-126:32
  punct + alone 126:33-126:34
  ident Send 126:35-126:39
  punct > alone 121:46-121:47
  punct , alone 121:47-121:48
  ident z 121:49-121:50
  punct : alone 121:50-121:51
  ident u32 126:41-126:44
punct - joint 121:59-121:60
punct > alone 121:60-121:61
group () 119:9-119:28 open 119:9-119:28 close 119:9-119:28
  group [] 126:46-126:53 open 126:46-126:53 close 126:46-126:53
    ident u8 126:47-126:49
    punct ; alone 126:49-126:50
    literal 2 126:51-126:52
group {} 121:69-123:10 open 121:69-123:10 close 121:69-123:10
  group [] 122:13-122:25 open 122:13-122:25 close 122:13-122:25
    ident z 122:14-122:15
    ident as 122:16-122:18
    ident u8 122:19-122:21
    punct ; alone 122:21-122:22
    literal 2 122:23-122:24
"#,
    },
    Case {
        name: "with_consts",
        expected: r#"
punct # alone 138:9-138:28
group [] 138:9-138:28 open 138:9-138:28 close 138:9-138:28
  ident doc 138:9-138:28
  punct = alone 138:9-138:28
  literal "" 138:9-138:28
punct # alone 138:9-138:28
group [] 138:9-138:28 open 138:9-138:28 close 138:9-138:28
  ident doc 138:9-138:28
  punct = alone 138:9-138:28
  literal " This corresponds to [`abs`](https://www.zarnick.org/docs/manmaster/man3/abs.html)." 138:9-138:28
punct # alone 138:9-138:28
group [] 138:9-138:28 open 138:9-138:28 close 138:9-138:28
  ident doc 138:9-138:28
  group () 138:9-138:28 open 138:9-138:28 close 138:9-138:28
    ident alias 138:9-138:28
    punct = alone 138:9-138:28
    literal "abs" 138:9-138:28
ident fn 140:9-140:11
ident with_consts 140:12-140:23
group () 140:23-140:25 open 140:23-140:25 close 140:23-140:25
punct - joint 140:26-140:27
punct > alone 140:27-140:28
ident usize 140:29-140:34
group {} 140:35-142:10 open 140:35-142:10 close 140:35-142:10
  ident N 145:14-145:15
  punct * alone 141:19-141:20
  literal 10 141:21-141:23
  punct + alone 141:24-141:25
  ident count 141:26-141:31
  punct : joint 141:31-141:32
  punct : alone 141:32-141:33
  punct < alone 141:33-141:34
  ident N 145:14-145:15
  punct > alone 141:39-141:40
  group () 141:40-141:42 open 141:40-141:42 close 141:40-141:42
  punct + alone 141:43-141:44
  ident count 141:45-141:50
  punct : joint 141:50-141:51
  punct : alone 141:51-141:52
  punct < alone 141:52-141:53
  literal 3 145:17-145:18
  punct > alone 141:57-141:58
  group () 141:58-141:60 open 141:58-141:60 close 141:58-141:60
  punct + alone 141:61-141:62
  ident count 141:63-141:68
  punct : joint 141:68-141:69
  punct : alone 141:69-141:70
  punct < alone 141:70-141:71
  group {} 145:20-145:29 open 145:20-145:29 close 145:20-145:29
    ident N 145:22-145:23
    punct + alone 145:24-145:25
    literal 1 145:26-145:27
  punct > alone 141:77-141:78
  group () 141:78-141:80 open 141:78-141:80 close 141:78-141:80
"#,
    },
    Case {
        name: "passed_through",
        expected: r#"
punct # alone 153:9-153:10
group [] 153:10-153:43 open 153:10-153:43 close 153:10-153:43
  ident doc 153:11-153:14
  group () 153:14-153:42 open 153:14-153:42 close 153:14-153:42
    ident alias 153:15-153:20
    group () 153:20-153:41 open 153:20-153:21 close 153:40-153:41
      literal "copy" 153:21-153:27
      punct , alone 153:27-153:28
      literal "duplicate" 153:29-153:40
punct # alone 151:9-151:31
group [] 151:9-151:31 open 151:9-151:31 close 151:9-151:31
  ident doc 151:9-151:31
  punct = alone 151:9-151:31
  literal "" 151:9-151:31
punct # alone 151:9-151:31
group [] 151:9-151:31 open 151:9-151:31 close 151:9-151:31
  ident doc 151:9-151:31
  punct = alone 151:9-151:31
  literal " This corresponds to [`memcpy`](https://www.zarnick.org/docs/manmaster/man3/memcpy.html)." 151:9-151:31
punct # alone 151:9-151:31
group [] 151:9-151:31 open 151:9-151:31 close 151:9-151:31
  ident doc 151:9-151:31
  group () 151:9-151:31 open 151:9-151:31 close 151:9-151:31
    ident alias 151:9-151:31
    punct = alone 151:9-151:31
    literal "memcpy" 151:9-151:31
ident fn 154:9-154:11
ident passed_through 154:12-154:26
group () 154:26-154:38 open 154:26-154:38 close 154:26-154:38
  ident x 154:27-154:28
  punct : alone 154:28-154:29
  group [] 154:30-154:37 open 154:30-154:37 close 154:30-154:37
    ident u8 154:31-154:33
    punct ; alone 154:33-154:34
    literal 2 154:35-154:36
punct - joint 154:39-154:40
punct > alone 154:40-154:41
ident Vec 154:42-154:45
punct < alone 154:45-154:46
group () 154:46-154:54 open 154:46-154:54 close 154:46-154:54
  ident u8 154:47-154:49
  punct , alone 154:49-154:50
  ident u8 154:51-154:53
punct > alone 154:54-154:55
group {} 154:56-156:10 open 154:56-156:10 close 154:56-156:10
  ident vec 155:13-155:16
  punct ! alone 155:16-155:17
  group [] 155:17-155:36 open 155:17-155:36 close 155:17-155:36
    group () 155:18-155:35 open 155:18-155:35 close 155:18-155:35
      ident x 155:19-155:20
      group [] 155:20-155:23 open 155:20-155:21 close 155:22-155:23
        literal 0 155:21-155:22
      punct , alone 155:23-155:24
      ident x 155:25-155:26
      group [] 155:26-155:29 open 155:26-155:27 close 155:28-155:29
        literal 1 155:27-155:28
      punct + alone 155:30-155:31
      group () 151:9-151:31 open 151:9-151:31 close 151:9-151:31
        literal 1 159:17-159:18
        punct + alone 159:19-159:20
        literal 2 159:21-159:22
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
    Case {
        name: "vis_crate unchanged",
        expected: r#"
group none 63:13-63:15 open 63:13-63:15 close 63:13-63:15
  ident pub 113:11-113:14
  group () 113:14-113:21 open 113:14-113:15 close 113:20-113:21
    ident crate 113:15-113:20
ident fn 63:16-63:18
ident vis_crate 113:22-113:31
group () 63:24-63:26 open 63:24-63:25 close 63:25-63:26
group {} 63:27-63:29 open 63:27-63:28 close 63:28-63:29
"#,
    },
];
