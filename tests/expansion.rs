//! The exact expansion of `#[corresponds]`, spans included: the fixture in
//! tests/e2e/expansion records each expansion with `#[record]`
//! (tests/recorder) and prints the recordings, which are compared here with
//! the tokens the function must come back with.
//!
//! Every added token carries the span of the attribute's argument, the C
//! name as written, so that the compiler and rustdoc take the added lines
//! for the user's own; every received token keeps its own, and its spacing. Every group comes back as the very group
//! received, since nothing in a function is rewritten: its delimiters keep
//! their own spans, and the invisible groups macro_rules wraps around
//! substituted fragments stay inside it, which the compiler reads as the
//! units they were. Outside every group, in the signature, a fragment is
//! written bare, or in parentheses with the fragment's own span where its
//! grouping would be read differently bare (the compiler reads through an
//! invisible group a proc macro writes).
//!
//! Each line is counted from the nearest of the fixture's `// @name`
//! markers at or above it, so that an edit in the fixture moves only the
//! expectations up to the next marker below it: under the case's own marker
//! a line is written as its distance below the marker, under another as
//! `name` (the marker's own line) or `name+distance`. Columns are the
//! compiler's. The row `added NAME SPAN` stands for the three attributes
//! added for the C function `NAME`, every token with the argument's span
//! `SPAN`; `added NAME SPAN without alias` for the first two only.
//! `UPDATE_EXPECT=1 cargo test --test expansion` rewrites the cases that
//! differ from the recordings.

mod support;

use std::collections::BTreeMap;
use std::sync::OnceLock;

struct Case {
    name: &'static str,
    /// The marker the case's lines are counted from.
    at: &'static str,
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

/// The fixture's markers, `// @name` at the end of a line, as (line, name)
/// in source order.
fn markers() -> &'static [(usize, String)] {
    static MARKERS: OnceLock<Vec<(usize, String)>> = OnceLock::new();
    MARKERS.get_or_init(|| {
        let path = support::fixture_dir("expansion").join("src/main.rs");
        let source =
            std::fs::read_to_string(&path).unwrap_or_else(|e| panic!("{}: {e}", path.display()));
        let mut markers: Vec<(usize, String)> = Vec::new();
        for (index, line) in source.lines().enumerate() {
            let Some((_, name)) = line.rsplit_once("// @") else {
                continue;
            };
            if name.is_empty()
                || !name
                    .chars()
                    .all(|c| c.is_alphanumeric() || "_!".contains(c))
            {
                continue;
            }
            assert!(
                markers.iter().all(|(_, seen)| seen != name),
                "the fixture has two markers @{name}"
            );
            markers.push((index + 1, name.to_string()));
        }
        markers
    })
}

/// A recording with the lines of its spans counted from the nearest marker
/// at or above them, those under the marker `own` as bare distances.
fn relative(record: &str, own: &str) -> String {
    let line = |number: usize| match markers().iter().rev().find(|(at, _)| *at <= number) {
        Some((at, name)) if name == own => (number - at).to_string(),
        Some((at, name)) if *at == number => name.clone(),
        Some((at, name)) => format!("{name}+{}", number - at),
        None => number.to_string(),
    };
    let position = |text: &str| {
        let (line, column) = text.split_once(':')?;
        Some((line.parse::<usize>().ok()?, column.parse::<usize>().ok()?))
    };
    let span = |word: &str| {
        let Some(((l1, c1), (l2, c2))) = word
            .split_once('-')
            .and_then(|(start, end)| Some((position(start)?, position(end)?)))
        else {
            return word.to_string();
        };
        format!("{}:{c1}-{}:{c2}", line(l1), line(l2))
    };
    let mut text = String::new();
    for row in record.lines() {
        let tokens = row.trim_start();
        text.push_str(&row[..row.len() - tokens.len()]);
        // A row ends with its token's span, a group's row also holds its
        // delimiters' spans, and a literal may hold spaces.
        if tokens.starts_with("group ") {
            let words: Vec<String> = tokens.split(' ').map(span).collect();
            text.push_str(&words.join(" "));
        } else {
            let (head, last) = tokens.rsplit_once(' ').unwrap_or(("", tokens));
            text.push_str(&format!("{head} {}", span(last)));
        }
        text.push('\n');
    }
    text
}

/// The rendering of the three attributes added for the C function `name`,
/// every token with the argument's span `at`; the alias is left out when the
/// C name is the function's own.
fn added(name: &str, at: &str, alias: bool) -> String {
    let value = |value: &str| format!("  punct = alone {at}\n  literal {value} {at}\n");
    let link = format!(
        "\" This corresponds to [`{name}`](https://www.zarnick.org/docs/manmaster/man3/{name}.html).\""
    );
    let mut contents = vec![value("\"\""), value(&link)];
    if alias {
        contents.push(format!(
            "  group () {at} open {at} close {at}\n    ident alias {at}\n    \
             punct = alone {at}\n    literal \"{name}\" {at}\n"
        ));
    }
    contents
        .iter()
        .map(|c| {
            format!("punct # alone {at}\ngroup [] {at} open {at} close {at}\n  ident doc {at}\n{c}")
        })
        .collect()
}

/// A case's expected rendering with its `added` rows written out.
fn expected(case: &Case) -> String {
    written_out(case.name, case.expected)
}

/// `rows` with their `added` rows written out.
fn written_out(name: &str, rows: &str) -> String {
    let mut text = String::new();
    for row in rows.trim_start_matches('\n').lines() {
        let Some(added_row) = row.strip_prefix("added ") else {
            text.push_str(row);
            text.push('\n');
            continue;
        };
        let (name, span, alias) = match added_row.split(' ').collect::<Vec<_>>()[..] {
            [name, span] => (name, span, true),
            [name, span, "without", "alias"] => (name, span, false),
            _ => panic!("{name}: malformed row `{row}`"),
        };
        text.push_str(&added(name, span, alias));
    }
    text
}

/// Under UPDATE_EXPECT=1: writes `actual` into this file as the case's
/// expected rendering, with the `added` rows it had where what they stand
/// for is still there.
fn refresh(case: &Case, actual: &str) {
    let mut text = actual.to_string();
    for row in case.expected.lines().filter(|r| r.starts_with("added ")) {
        let block = written_out(case.name, row);
        let at = text
            .match_indices(&block)
            .map(|(at, _)| at)
            .find(|&at| at == 0 || text[..at].ends_with('\n'));
        if let Some(at) = at {
            text.replace_range(at..at + block.len(), &format!("{row}\n"));
        }
    }
    support::edit_test_source("tests/expansion.rs", |source| {
        let name = support::row_start(source, case.name);
        let open = name + source[name..].find("expected: r").expect("the case's text");
        let quote = open + source[open..].find('"').expect("a raw string");
        let hashes = source[open + "expected: r".len()..quote].to_string();
        let close = quote
            + 1
            + source[quote + 1..]
                .find(&format!("\"{hashes}"))
                .expect("its end");
        let mut fence = "#".to_string();
        while text.contains(&format!("\"{fence}")) {
            fence.push('#');
        }
        source.replace_range(
            open..close + 1 + hashes.len(),
            &format!("expected: r{fence}\"\n{text}\"{fence}"),
        );
    });
}

/// A line diff of `expected` against `actual`, both as lists of lines.
fn diff(expected: &[&str], actual: &[&str]) -> String {
    let mut text = String::new();
    for (mark, line) in support::align(expected, actual) {
        text.push_str(&format!("  {mark} {line}\n"));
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
        if markers().iter().all(|(_, name)| name != case.at) {
            failures.push_str(&format!(
                "{}: no marker @{} in the fixture\n",
                case.name, case.at
            ));
            continue;
        }
        let (expected, rendered) = (expected(case), relative(actual, case.at));
        let expected: Vec<&str> = expected.lines().collect();
        let actual: Vec<&str> = rendered.lines().collect();
        if expected != actual && support::updating_expectations() {
            refresh(case, &rendered);
        } else if expected != actual {
            failures.push_str(&format!(
                "{} (- expected, + expanded, lines from @{}):\n{}\n",
                case.name,
                case.at,
                diff(&expected, &actual)
            ));
        }
    }
    if !failures.is_empty() {
        panic!("expansions differ:\n{failures}");
    }
}

#[test]
fn adds_three_attributes_at_the_argument_after_the_outer_ones() {
    support::needs!("tests/e2e");
    check(WRITTEN);
}

#[test]
fn substituted_fragments_stay_in_their_groups_or_are_parenthesised() {
    support::needs!("tests/e2e");
    check(SUBSTITUTED);
}

/// That the compiler gives each delimiter its own span and keeps invisible
/// groups, so the expectations above show what the macro did; and that every
/// recording is checked.
#[test]
fn recordings_show_the_tokens_as_handed_over() {
    support::needs!("tests/e2e");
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
        at: "bare",
        expected: r#"
added strlen 0:15-0:21
ident fn 2:1-2:3
ident bare 2:4-2:8
group () 2:8-2:10 open 2:8-2:9 close 2:9-2:10
group {} 2:11-2:13 open 2:11-2:12 close 2:12-2:13
"#,
    },
    Case {
        name: "attributed",
        at: "attributed",
        expected: r#"
punct # alone 1:1-1:14
group [] 1:1-1:14 open 1:1-1:14 close 1:1-1:14
  ident doc 1:1-1:14
  punct = alone 1:1-1:14
  literal " Adds one." 1:1-1:14
punct # alone 2:1-2:4
group [] 2:1-2:4 open 2:1-2:4 close 2:1-2:4
  ident doc 2:1-2:4
  punct = alone 2:1-2:4
  literal "" 2:1-2:4
punct # alone 3:1-3:26
group [] 3:1-3:26 open 3:1-3:26 close 3:1-3:26
  ident doc 3:1-3:26
  punct = alone 3:1-3:26
  literal " Saturates at the top." 3:1-3:26
punct # alone 4:1-4:2
group [] 4:2-4:10 open 4:2-4:3 close 4:9-4:10
  ident inline 4:3-4:9
added abs 6:15-6:18
ident pub 8:1-8:4
group () 8:4-8:11 open 8:4-8:5 close 8:10-8:11
  ident crate 8:5-8:10
ident fn 8:12-8:14
ident attributed 8:15-8:25
group () 8:25-8:33 open 8:25-8:26 close 8:32-8:33
  ident x 8:26-8:27
  punct : alone 8:27-8:28
  ident i32 8:29-8:32
punct - joint 8:34-8:35
punct > alone 8:35-8:36
ident i32 8:37-8:40
group {} 8:41-10:2 open 8:41-8:42 close 10:1-10:2
  ident x 9:5-9:6
  punct . alone 9:6-9:7
  ident saturating_add 9:7-9:21
  group () 9:21-9:24 open 9:21-9:22 close 9:23-9:24
    literal 1 9:22-9:23
"#,
    },
    Case {
        name: "raw",
        at: "raw",
        expected: r#"
added match 0:15-0:22
ident fn 2:1-2:3
ident raw 2:4-2:7
group () 2:7-2:9 open 2:7-2:8 close 2:8-2:9
group {} 2:10-2:12 open 2:10-2:11 close 2:11-2:12
"#,
    },
    Case {
        name: "non_ascii",
        at: "non_ascii",
        expected: r#"
added größe 0:15-0:20
ident fn 2:1-2:3
ident non_ascii 2:4-2:13
group () 2:13-2:15 open 2:13-2:14 close 2:14-2:15
group {} 2:16-2:18 open 2:16-2:17 close 2:17-2:18
"#,
    },
    Case {
        name: "combining",
        at: "combining",
        expected: r#"
added x\u{301} 0:15-0:17
ident fn 2:1-2:3
ident combining 2:4-2:13
group () 2:13-2:15 open 2:13-2:14 close 2:14-2:15
group {} 2:16-2:18 open 2:16-2:17 close 2:17-2:18
"#,
    },
    Case {
        name: "getpid",
        at: "getpid",
        expected: r#"
added getpid 0:15-0:21 without alias
ident pub 2:1-2:4
ident fn 2:5-2:7
ident getpid 2:8-2:14
group () 2:14-2:16 open 2:14-2:15 close 2:15-2:16
punct - joint 2:17-2:18
punct > alone 2:18-2:19
ident u32 2:20-2:23
group {} 2:24-4:2 open 2:24-2:25 close 4:1-4:2
  ident std 3:5-3:8
  punct : joint 3:8-3:9
  punct : alone 3:9-3:10
  ident process 3:10-3:17
  punct : joint 3:17-3:18
  punct : alone 3:18-3:19
  ident id 3:19-3:21
  group () 3:21-3:23 open 3:21-3:22 close 3:22-3:23
"#,
    },
    Case {
        name: "whole_item",
        at: "whole_item",
        expected: r#"
added toupper 0:19-0:26
ident fn 2:5-2:7
ident whole_item 2:8-2:18
group () 2:18-2:20 open 2:18-2:19 close 2:19-2:20
group {} 2:21-2:23 open 2:21-2:22 close 2:22-2:23
"#,
    },
];

/// Functions with a visibility, a block, an expression or a type substituted
/// by macro_rules, each of which arrives in an invisible group.
const SUBSTITUTED: &[Case] = &[
    Case {
        name: "vis_pub",
        at: "with_vis!",
        expected: r#"
added strlen 0:23-0:29
ident pub vis_pub:11-vis_pub:14
ident fn 2:12-2:14
ident vis_pub vis_pub:15-vis_pub:22
group () 2:20-2:22 open 2:20-2:21 close 2:21-2:22
group {} 2:23-2:25 open 2:23-2:24 close 2:24-2:25
"#,
    },
    Case {
        name: "vis_empty",
        at: "with_vis!",
        expected: r#"
added strlen 0:23-0:29
ident fn 2:12-2:14
ident vis_empty vis_empty:11-vis_empty:20
group () 2:20-2:22 open 2:20-2:21 close 2:21-2:22
group {} 2:23-2:25 open 2:23-2:24 close 2:24-2:25
"#,
    },
    Case {
        name: "with_block",
        at: "with_block!",
        expected: r#"
added abs 0:23-0:26
ident fn 2:9-2:11
ident with_block 2:12-2:22
group () 2:22-2:24 open 2:22-2:23 close 2:23-2:24
punct - joint 2:25-2:26
punct > alone 2:26-2:27
ident i32 2:28-2:31
group {} with_block:13-with_block:18 open with_block:13-with_block:14 close with_block:17-with_block:18
  literal 7 with_block:15-with_block:16
"#,
    },
    Case {
        name: "with_expr",
        at: "with_expr!",
        expected: r#"
added abs 0:23-0:26
ident fn 2:9-2:11
ident with_expr 2:12-2:21
group () 2:21-2:23 open 2:21-2:22 close 2:22-2:23
punct - joint 2:24-2:25
punct > alone 2:25-2:26
ident i32 2:27-2:30
group {} 2:31-4:10 open 2:31-2:32 close 4:9-4:10
  group none 3:13-3:15 open 3:13-3:15 close 3:13-3:15
    literal 1 with_expr:12-with_expr:13
    punct + alone with_expr:14-with_expr:15
    literal 2 with_expr:16-with_expr:17
  punct * alone 3:16-3:17
  literal 2 3:18-3:19
"#,
    },
    Case {
        name: "vis_crate",
        at: "with_vis!",
        expected: r#"
added strlen 0:23-0:29
ident pub vis_crate:11-vis_crate:14
group () vis_crate:14-vis_crate:21 open vis_crate:14-vis_crate:15 close vis_crate:20-vis_crate:21
  ident crate vis_crate:15-vis_crate:20
ident fn 2:12-2:14
ident vis_crate vis_crate:22-vis_crate:31
group () 2:20-2:22 open 2:20-2:21 close 2:21-2:22
group {} 2:23-2:25 open 2:23-2:24 close 2:24-2:25
"#,
    },
    Case {
        name: "with_types",
        at: "with_types!",
        expected: r#"
added abs 0:23-0:26
ident fn 2:9-2:11
ident with_types 2:12-2:22
group () 2:22-2:58 open 2:22-2:23 close 2:57-2:58
  ident _x 2:23-2:25
  punct : alone 2:25-2:26
  punct & alone 2:27-2:28
  group none 2:28-2:32 open 2:28-2:32 close 2:28-2:32
    ident dyn with_types:13-with_types:16
    ident std with_types:17-with_types:20
    punct : joint with_types:20-with_types:21
    punct : alone with_types:21-with_types:22
    ident fmt with_types:22-with_types:25
    punct : joint with_types:25-with_types:26
    punct : alone with_types:26-with_types:27
    ident Debug with_types:27-with_types:32
    punct + alone with_types:33-with_types:34
    ident Send with_types:35-with_types:39
  punct , alone 2:32-2:33
  ident _y 2:34-2:36
  punct : alone 2:36-2:37
  ident Box 2:38-2:41
  punct < alone 2:41-2:42
  group none 2:42-2:46 open 2:42-2:46 close 2:42-2:46
    ident dyn with_types:13-with_types:16
    ident std with_types:17-with_types:20
    punct : joint with_types:20-with_types:21
    punct : alone with_types:21-with_types:22
    ident fmt with_types:22-with_types:25
    punct : joint with_types:25-with_types:26
    punct : alone with_types:26-with_types:27
    ident Debug with_types:27-with_types:32
    punct + alone with_types:33-with_types:34
    ident Send with_types:35-with_types:39
  punct > alone 2:46-2:47
  punct , alone 2:47-2:48
  ident z 2:49-2:50
  punct : alone 2:50-2:51
  group none 2:52-2:57 open 2:52-2:57 close 2:52-2:57
    ident u32 with_types:41-with_types:44
punct - joint 2:59-2:60
punct > alone 2:60-2:61
group [] with_types:46-with_types:53 open with_types:46-with_types:47 close with_types:52-with_types:53
  ident u8 with_types:47-with_types:49
  punct ; alone with_types:49-with_types:50
  literal 2 with_types:51-with_types:52
group {} 2:69-4:10 open 2:69-2:70 close 4:9-4:10
  group [] 3:13-3:25 open 3:13-3:14 close 3:24-3:25
    ident z 3:14-3:15
    ident as 3:16-3:18
    ident u8 3:19-3:21
    punct ; alone 3:21-3:22
    literal 2 3:23-3:24
"#,
    },
    Case {
        name: "with_consts",
        at: "with_consts!",
        expected: r#"
added abs 0:23-0:26
ident fn 2:9-2:11
ident with_consts 2:12-2:23
group () 2:23-2:25 open 2:23-2:24 close 2:24-2:25
punct - joint 2:26-2:27
punct > alone 2:27-2:28
ident usize 2:29-2:34
group {} 2:35-4:10 open 2:35-2:36 close 4:9-4:10
  group none 3:13-3:18 open 3:13-3:18 close 3:13-3:18
    ident N with_consts:14-with_consts:15
  punct * alone 3:19-3:20
  literal 10 3:21-3:23
  punct + alone 3:24-3:25
  ident count 3:26-3:31
  punct : joint 3:31-3:32
  punct : alone 3:32-3:33
  punct < alone 3:33-3:34
  group none 3:34-3:39 open 3:34-3:39 close 3:34-3:39
    ident N with_consts:14-with_consts:15
  punct > alone 3:39-3:40
  group () 3:40-3:42 open 3:40-3:41 close 3:41-3:42
  punct + alone 3:43-3:44
  ident count 3:45-3:50
  punct : joint 3:50-3:51
  punct : alone 3:51-3:52
  punct < alone 3:52-3:53
  group none 3:53-3:57 open 3:53-3:57 close 3:53-3:57
    literal 3 with_consts:17-with_consts:18
  punct > alone 3:57-3:58
  group () 3:58-3:60 open 3:58-3:59 close 3:59-3:60
  punct + alone 3:61-3:62
  ident count 3:63-3:68
  punct : joint 3:68-3:69
  punct : alone 3:69-3:70
  punct < alone 3:70-3:71
  group none 3:71-3:77 open 3:71-3:77 close 3:71-3:77
    group {} with_consts:20-with_consts:29 open with_consts:20-with_consts:21 close with_consts:28-with_consts:29
      ident N with_consts:22-with_consts:23
      punct + alone with_consts:24-with_consts:25
      literal 1 with_consts:26-with_consts:27
  punct > alone 3:77-3:78
  group () 3:78-3:80 open 3:78-3:79 close 3:79-3:80
"#,
    },
    Case {
        name: "passed_through",
        at: "passed_through!",
        expected: r#"
punct # alone 2:9-2:10
group [] 2:10-2:43 open 2:10-2:11 close 2:42-2:43
  ident doc 2:11-2:14
  group () 2:14-2:42 open 2:14-2:15 close 2:41-2:42
    ident alias 2:15-2:20
    group () 2:20-2:41 open 2:20-2:21 close 2:40-2:41
      literal "copy" 2:21-2:27
      punct , alone 2:27-2:28
      literal "duplicate" 2:29-2:40
added memcpy 0:23-0:29
ident fn 3:9-3:11
ident passed_through 3:12-3:26
group () 3:26-3:38 open 3:26-3:27 close 3:37-3:38
  ident x 3:27-3:28
  punct : alone 3:28-3:29
  group [] 3:30-3:37 open 3:30-3:31 close 3:36-3:37
    ident u8 3:31-3:33
    punct ; alone 3:33-3:34
    literal 2 3:35-3:36
punct - joint 3:39-3:40
punct > alone 3:40-3:41
ident Vec 3:42-3:45
punct < alone 3:45-3:46
group () 3:46-3:54 open 3:46-3:47 close 3:53-3:54
  ident u8 3:47-3:49
  punct , alone 3:49-3:50
  ident u8 3:51-3:53
punct > alone 3:54-3:55
group {} 3:56-5:10 open 3:56-3:57 close 5:9-5:10
  ident vec 4:13-4:16
  punct ! alone 4:16-4:17
  group [] 4:17-4:36 open 4:17-4:18 close 4:35-4:36
    group () 4:18-4:35 open 4:18-4:19 close 4:34-4:35
      ident x 4:19-4:20
      group [] 4:20-4:23 open 4:20-4:21 close 4:22-4:23
        literal 0 4:21-4:22
      punct , alone 4:23-4:24
      ident x 4:25-4:26
      group [] 4:26-4:29 open 4:26-4:27 close 4:28-4:29
        literal 1 4:27-4:28
      punct + alone 4:30-4:31
      group none 4:32-4:34 open 4:32-4:34 close 4:32-4:34
        literal 1 passed_through:17-passed_through:18
        punct + alone passed_through:19-passed_through:20
        literal 2 passed_through:21-passed_through:22
"#,
    },
];

/// The same tokens recorded without `#[corresponds]` in between: how the
/// compiler hands them over, with each delimiter's own span.
const UNCHANGED: &[Case] = &[
    Case {
        name: "control",
        at: "control",
        expected: r#"
punct # alone 0:1-0:2
group [] 0:2-0:10 open 0:2-0:3 close 0:9-0:10
  ident inline 0:3-0:9
ident fn 2:1-2:3
ident control 2:4-2:11
group () 2:11-2:19 open 2:11-2:12 close 2:18-2:19
  ident _x 2:12-2:14
  punct : alone 2:14-2:15
  ident u8 2:16-2:18
group {} 2:20-2:22 open 2:20-2:21 close 2:21-2:22
"#,
    },
    Case {
        name: "vis_pub unchanged",
        at: "with_vis!",
        expected: r#"
group none 6:13-6:15 open 6:13-6:15 close 6:13-6:15
  ident pub vis_pub:11-vis_pub:14
ident fn 6:16-6:18
ident vis_pub vis_pub:15-vis_pub:22
group () 6:24-6:26 open 6:24-6:25 close 6:25-6:26
group {} 6:27-6:29 open 6:27-6:28 close 6:28-6:29
"#,
    },
    Case {
        name: "vis_empty unchanged",
        at: "with_vis!",
        expected: r#"
group none 6:13-6:15 open 6:13-6:15 close 6:13-6:15
ident fn 6:16-6:18
ident vis_empty vis_empty:11-vis_empty:20
group () 6:24-6:26 open 6:24-6:25 close 6:25-6:26
group {} 6:27-6:29 open 6:27-6:28 close 6:28-6:29
"#,
    },
    Case {
        name: "with_block unchanged",
        at: "with_block!",
        expected: r#"
ident fn 6:13-6:15
ident with_block 6:16-6:26
group () 6:26-6:28 open 6:26-6:27 close 6:27-6:28
punct - joint 6:29-6:30
punct > alone 6:30-6:31
ident i32 6:32-6:35
group none 6:36-6:38 open 6:36-6:38 close 6:36-6:38
  group {} with_block:13-with_block:18 open with_block:13-with_block:14 close with_block:17-with_block:18
    literal 7 with_block:15-with_block:16
"#,
    },
    Case {
        name: "with_expr unchanged",
        at: "with_expr!",
        expected: r#"
ident fn 8:13-8:15
ident with_expr 8:16-8:25
group () 8:25-8:27 open 8:25-8:26 close 8:26-8:27
punct - joint 8:28-8:29
punct > alone 8:29-8:30
ident i32 8:31-8:34
group {} 8:35-10:14 open 8:35-8:36 close 10:13-10:14
  group none 9:17-9:19 open 9:17-9:19 close 9:17-9:19
    literal 1 with_expr:12-with_expr:13
    punct + alone with_expr:14-with_expr:15
    literal 2 with_expr:16-with_expr:17
  punct * alone 9:20-9:21
  literal 2 9:22-9:23
"#,
    },
    Case {
        name: "vis_crate unchanged",
        at: "with_vis!",
        expected: r#"
group none 6:13-6:15 open 6:13-6:15 close 6:13-6:15
  ident pub vis_crate:11-vis_crate:14
  group () vis_crate:14-vis_crate:21 open vis_crate:14-vis_crate:15 close vis_crate:20-vis_crate:21
    ident crate vis_crate:15-vis_crate:20
ident fn 6:16-6:18
ident vis_crate vis_crate:22-vis_crate:31
group () 6:24-6:26 open 6:24-6:25 close 6:25-6:26
group {} 6:27-6:29 open 6:27-6:28 close 6:28-6:29
"#,
    },
];
