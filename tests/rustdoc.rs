//! The generated documentation of the demo crate: every wrapper's page
//! carries the link line, and rustdoc's search index knows each C name.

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
