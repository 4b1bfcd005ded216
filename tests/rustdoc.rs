//! The generated documentation of the demo crate: every wrapper's page
//! carries the link line, and rustdoc's search index knows each C name. And
//! a function's own documentation renders and tests as it would without
//! the attribute (the fixture tests/e2e/documentation).

mod support;

use std::path::{Path, PathBuf};
use std::process::Command;
use support::json;

/// (page, C name) of each wrapper in the demo crate.
const WRAPPERS: &[(&str, &str)] = &[
    ("fn.c_strlen.html", "strlen"),
    ("fn.getpid.html", "getpid"),
    ("fn.hostname.html", "gethostname"),
    ("fn.abs_of.html", "abs"),
    ("struct.Clock.html", "clock_gettime"),
    ("struct.Byte.html", "toupper"),
];

fn build_docs() -> PathBuf {
    let root = Path::new(env!("CARGO_MANIFEST_DIR"));
    let target = root.join("target").join("rustdoc-test");
    let status = Command::new(env!("CARGO"))
        .args(["doc", "--offline", "--no-deps", "-p", "zarnick_demo"])
        .env("CARGO_TARGET_DIR", &target)
        .current_dir(root)
        .status()
        .expect("run cargo doc");
    assert!(status.success(), "cargo doc failed");
    target.join("doc")
}

/// The text of rustdoc's search index: a folder of shards in this
/// toolchain, a single script in older ones.
fn search_index(doc: &Path) -> String {
    let mut text = std::fs::read_to_string(doc.join("search-index.js")).unwrap_or_default();
    let mut dirs = vec![doc.join("search.index")];
    while let Some(dir) = dirs.pop() {
        for entry in std::fs::read_dir(&dir).into_iter().flatten().flatten() {
            let path = entry.path();
            if path.is_dir() {
                dirs.push(path);
            } else {
                text.push_str(&std::fs::read_to_string(&path).unwrap_or_default());
            }
        }
    }
    text
}

#[test]
fn every_wrapper_links_its_manual_page_and_is_found_by_its_c_name() {
    support::needs!("demo");
    let doc = build_docs();
    let index = search_index(&doc);
    assert!(!index.is_empty(), "no search index under {}", doc.display());
    for &(page, name) in WRAPPERS {
        let html = std::fs::read_to_string(doc.join("zarnick_demo").join(page))
            .unwrap_or_else(|e| panic!("{page}: {e}"));
        let target = format!("href=\"https://www.zarnick.org/docs/manmaster/man3/{name}.html\"");
        assert!(html.contains(&target), "{page} has no link to {name}");
        assert!(
            html.contains(&format!(
                "This corresponds to <a {target}><code>{name}</code></a>."
            )),
            "{page} has no link line for {name}"
        );
        // The index stores each name with a letter for its length before
        // it, which keeps `strlen` apart from `c_strlen`.
        let entry = format!("{}{name}", (b'a' + name.len() as u8 - 1) as char);
        assert!(index.contains(&entry), "search index lacks {name}");
    }
}

/// The contents of the documentation block of an item's page.
fn docblock(html: &str) -> &str {
    let open = "<div class=\"docblock\">";
    let start = html.find(open).expect("a documentation block") + open.len();
    let len = html[start..]
        .find("</div></details>")
        .expect("the end of the block");
    &html[start..start + len]
}

/// rustdoc unindents a doc block by its least indented line: the link line
/// must not make that margin zero, which would turn the function's own
/// indented lines into code blocks, and so into doctests.
#[test]
fn own_documentation_renders_and_tests_as_without_the_attribute() {
    support::needs!("tests/e2e");
    let dir = support::fixture_dir("documentation");
    let out = support::output(&mut support::cargo(&dir, &["test", "--doc"]));
    let stdout = String::from_utf8_lossy(&out.stdout);
    assert!(
        out.status.success() && stdout.contains("test result: ok. 2 passed; 0 failed"),
        "doctests of the documentation fixture:\n{stdout}\n{}",
        String::from_utf8_lossy(&out.stderr)
    );

    let out = support::output(&mut support::cargo(&dir, &["doc", "--no-deps"]));
    assert!(
        out.status.success(),
        "{}",
        String::from_utf8_lossy(&out.stderr)
    );
    let pages = support::target_dir().join("doc").join("e2e_documentation");
    let read = |page: &str| {
        std::fs::read_to_string(pages.join(page)).unwrap_or_else(|e| panic!("{page}: {e}"))
    };
    let (plain, annotated) = (read("fn.plain.html"), read("fn.annotated.html"));
    let plain = docblock(&plain);
    assert!(
        plain.contains("<p>Indented by four spaces after the blank line"),
        "{plain}"
    );
    let link = "\n<p>This corresponds to <a href=\"https://www.zarnick.org/docs/manmaster/man3/\
                twice.html\"><code>twice</code></a>.</p>\n";
    let annotated = docblock(&annotated);
    assert!(annotated.ends_with(link), "{annotated}");
    assert_eq!(&annotated[..annotated.len() - link.len()], plain);
}

/// A C name that is a Rust keyword comes as a raw identifier: without its
/// `r#` in the link (where `#` would begin a fragment) and in the alias
/// (which a search for the name must find).
#[test]
fn raw_names_link_and_alias_without_their_prefix() {
    support::needs!("tests/e2e");
    let dir = support::fixture_dir("documentation");
    let out = support::output(&mut support::cargo(&dir, &["doc", "--no-deps"]));
    assert!(
        out.status.success(),
        "{}",
        String::from_utf8_lossy(&out.stderr)
    );
    let doc = support::target_dir().join("doc");
    for (page, name) in [("fn.move_cursor.html", "move"), ("fn.box.html", "box")] {
        let html = std::fs::read_to_string(doc.join("e2e_documentation").join(page))
            .unwrap_or_else(|e| panic!("{page}: {e}"));
        let block = docblock(&html);
        assert!(
            block.contains(&format!(
                "This corresponds to <a href=\"https://www.zarnick.org/docs/manmaster/man3/\
                 {name}.html\"><code>{name}</code></a>."
            )),
            "{page}: {block}"
        );
        assert!(!block.contains("r#"), "{page}: {block}");
    }
    // As in the demo's test: the index stores a name after a letter for
    // its length.
    let index = search_index(&doc);
    assert!(
        index.contains("dmove"),
        "the search index lacks the alias `move`"
    );
}

/// What rustdoc says, shows and tests of the doc_forms fixture.
struct Documented {
    /// Each warning as `lint: message at line:column`, sorted.
    warnings: Vec<String>,
    /// The HTML of each page's doc blocks, by page, in page order.
    blocks: Vec<(String, Vec<String>)>,
    /// Each doctest as `name (line N) ... outcome`, sorted.
    doctests: Vec<String>,
}

/// The doc blocks of an item's page: its own and its methods'.
fn docblocks(html: &str) -> Vec<String> {
    let open = "<div class=\"docblock\">";
    let mut blocks = Vec::new();
    let mut rest = html;
    while let Some(at) = rest.find(open) {
        rest = &rest[at + open.len()..];
        let len = rest.find("</div></details>").expect("the end of the block");
        blocks.push(rest[..len].to_string());
        rest = &rest[len..];
    }
    blocks
}

/// Where a doc block's last paragraph, the added link, starts.
fn link_at(block: &str) -> Option<usize> {
    let at = block
        .rfind("<p>This corresponds to <a href=\"https://www.zarnick.org/docs/manmaster/man3/")?;
    block[at..]
        .trim_end()
        .ends_with("</code></a>.</p>")
        .then_some(at)
}

/// Documents and tests the fixture, plain or annotated. Both builds share
/// one output directory, so they run one after the other.
fn document(dir: &Path, annotated: bool) -> Documented {
    let features: &[&str] = if annotated {
        &["--features", "annotated"]
    } else {
        &[]
    };
    let mut doc = support::cargo(dir, &["doc", "--no-deps", "--message-format=json"]);
    let out = support::output(doc.args(features));
    let stdout = String::from_utf8_lossy(&out.stdout);
    assert!(
        out.status.success(),
        "cargo doc:\n{}",
        String::from_utf8_lossy(&out.stderr)
    );
    let mut warnings = Vec::new();
    for line in stdout.lines().filter(|l| l.starts_with('{')) {
        let value = json::parse(line).unwrap_or_else(|e| panic!("{e}: {line}"));
        let message = value.get("message");
        if value.get("reason").str() != Some("compiler-message")
            || message.get("level").str() != Some("warning")
        {
            continue;
        }
        let spans = message.get("spans").array();
        let primary = spans
            .iter()
            .find(|s| s.get("is_primary").bool() == Some(true));
        let at = primary.map_or((0, 0), |s| {
            let n = |key| s.get(key).usize().unwrap_or(0);
            (n("line_start"), n("column_start"))
        });
        warnings.push(format!(
            "{}: {} at {}:{}",
            message.get("code").get("code").str().unwrap_or("-"),
            message.get("message").str().unwrap_or("?"),
            at.0,
            at.1
        ));
    }
    warnings.sort();

    let pages = support::target_dir().join("doc").join("e2e_doc_forms");
    let mut names: Vec<String> = std::fs::read_dir(&pages)
        .unwrap_or_else(|e| panic!("{}: {e}", pages.display()))
        .map(|e| {
            e.expect("an entry")
                .file_name()
                .to_string_lossy()
                .into_owned()
        })
        .filter(|name| name.ends_with(".html"))
        .collect();
    names.sort();
    let blocks = names
        .into_iter()
        .map(|name| {
            let html = std::fs::read_to_string(pages.join(&name)).expect("the page");
            (name, docblocks(&html))
        })
        .collect();

    let mut test = support::cargo(dir, &["test", "--doc"]);
    let out = support::output(test.args(features));
    let mut doctests: Vec<String> = String::from_utf8_lossy(&out.stdout)
        .lines()
        .filter_map(|line| line.strip_prefix("test src/lib.rs - "))
        .map(str::to_string)
        .collect();
    doctests.sort();
    Documented {
        warnings,
        blocks,
        doctests,
    }
}

/// A function documented in each common way, built plain and with its
/// attribute switched on by `cfg_attr`, so that every line and column stays:
/// rustdoc gives the same warnings at the same places (the added lines carry
/// the argument's span, not one of this crate's macro, on which the compiler
/// reports no lint), renders each doc block the same but for the added link
/// (the link line has the margin of the function's own docs, and block doc
/// comments come back as rustdoc cleans them up), and finds the same
/// doctests at the same lines, with the same outcomes.
#[test]
fn every_doc_form_says_shows_and_tests_as_without_the_attribute() {
    support::needs!("tests/e2e");
    let dir = support::fixture_dir("doc_forms");
    let plain = document(&dir, false);
    let annotated = document(&dir, true);
    assert_eq!(plain.warnings, annotated.warnings);
    for lint in [
        "broken_intra_doc_links",
        "private_intra_doc_links",
        "invalid_codeblock_attributes",
    ] {
        assert!(
            plain.warnings.iter().any(|w| w.contains(lint)),
            "no {lint} in {:#?}",
            plain.warnings
        );
    }
    assert_eq!(plain.doctests, annotated.doctests);
    assert!(
        plain.doctests.iter().any(|t| t.ends_with("... FAILED"))
            && plain
                .doctests
                .iter()
                .filter(|t| t.ends_with("... ok"))
                .count()
                >= 7,
        "{:#?}",
        plain.doctests
    );

    let strip = |blocks: &[String], links: &mut usize| -> Vec<String> {
        blocks
            .iter()
            .map(|block| match link_at(block) {
                Some(at) => {
                    *links += 1;
                    block[..at].trim_end().to_string()
                }
                None => block.trim_end().to_string(),
            })
            .filter(|block| !block.is_empty())
            .collect()
    };
    // Every function's block has its link, the method's on its type's page.
    assert_eq!(plain.blocks.len(), annotated.blocks.len());
    for ((page, plain), (_, annotated)) in plain.blocks.iter().zip(&annotated.blocks) {
        let (mut none, mut links) = (0, 0);
        assert_eq!(
            strip(plain, &mut none),
            strip(annotated, &mut links),
            "{page}"
        );
        let functions = usize::from(page.starts_with("fn.") || page == "struct.Pair.html");
        assert_eq!((none, links), (0, functions), "{page}");
    }
}
