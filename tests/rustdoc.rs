//! The generated documentation of the demo crate: every wrapper's page
//! carries the link line, and rustdoc's search index knows each C name. And
//! a function's own documentation renders and tests as it would without
//! the attribute (the fixture tests/e2e/documentation).

mod support;

use std::path::{Path, PathBuf};
use std::process::Command;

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
