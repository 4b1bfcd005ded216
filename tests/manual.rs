//! The manual a wrapper crate names in its Cargo.toml
//! (`[package.metadata.zarnick_macros] manual`), through rustdoc: two crates
//! with two manuals and one without a setting in one `cargo doc`, a new
//! setting documented again, and a malformed one refused at each C name.

mod support;

use std::fs;
use std::path::Path;

/// The target of the link line on an item's page.
fn link_target(doc: &Path, krate: &str, page: &str) -> String {
    let path = doc.join(krate).join(page);
    let html = fs::read_to_string(&path).unwrap_or_else(|e| panic!("{}: {e}", path.display()));
    let start = "This corresponds to <a href=\"";
    let at = html
        .find(start)
        .unwrap_or_else(|| panic!("{page} has no link line"))
        + start.len();
    html[at..at + html[at..].find('"').expect("the link's end")].to_string()
}

#[test]
fn each_crate_links_to_its_own_manual_in_one_build() {
    support::needs!("tests/e2e");
    let dir = support::fixture_dir("manuals/app");
    // Cargo names each crate's own directory, whatever the environment of
    // whoever builds says.
    let elsewhere = support::fixture_dir("manuals/malformed");
    let out = support::output(support::cargo(&dir, &["doc"]).env("CARGO_MANIFEST_DIR", &elsewhere));
    assert!(
        out.status.success(),
        "{}",
        String::from_utf8_lossy(&out.stderr)
    );
    let doc = support::target_dir().join("doc");
    for (krate, page, target) in [
        (
            "e2e_manual_anchors",
            "fn.version.html",
            "https://zlib.net/manual.html#zlibVersion",
        ),
        (
            "e2e_manual_anchors",
            "fn.deflate_end.html",
            "https://zlib.net/manual.html#deflateEnd",
        ),
        (
            "e2e_manual_pages",
            "fn.open.html",
            "https://docs.example.org/v1.2/db_open/db_open.html",
        ),
        // No setting of its own, and a table of another tool's: the default.
        (
            "e2e_manual_app",
            "fn.length.html",
            "https://www.zarnick.org/docs/manmaster/man3/strlen.html",
        ),
    ] {
        assert_eq!(link_target(&doc, krate, page), target, "{krate}/{page}");
    }
}

/// Cargo rechecks a crate only when its sources change, but documents it
/// again when any file of its package does, Cargo.toml included: a new
/// setting reaches the documentation without a clean. And the setting read
/// is the crate's own, whatever `CARGO_MANIFEST_DIR` the user has set.
#[test]
fn a_changed_setting_is_documented_again() {
    support::needs!("tests/e2e");
    let fixture = support::fixture_dir("manuals/malformed");
    let dir = Path::new(env!("CARGO_TARGET_TMPDIR")).join("manual_changes");
    fs::create_dir_all(dir.join("src")).expect("a crate directory");
    let manifest = |template: &str| {
        format!(
            "[package]\nname = \"e2e_manual_changes\"\nversion = \"0.0.0\"\nedition = \"2021\"\n\
             publish = false\n\n[dependencies]\nzarnick_macros = {{ path = {:?} }}\n\n\
             [package.metadata.zarnick_macros]\nmanual = {template:?}\n\n[workspace]\n",
            env!("CARGO_MANIFEST_DIR")
        )
    };
    fs::copy(fixture.join("Cargo.lock"), dir.join("Cargo.lock")).expect("the fixture's lock");
    fs::write(
        dir.join("src/lib.rs"),
        "#[zarnick_macros::corresponds(inflate)]\npub fn inflate() {}\n",
    )
    .expect("a source");
    let doc = support::target_dir().join("doc");
    for template in ["https://one.example/{}.html", "https://two.example/#{}"] {
        fs::write(dir.join("Cargo.toml"), manifest(template)).expect("a manifest");
        // Cargo names each crate's own directory, whatever the environment
        // of whoever builds says: here that of a malformed setting.
        let out =
            support::output(support::cargo(&dir, &["doc"]).env("CARGO_MANIFEST_DIR", &fixture));
        assert!(
            out.status.success(),
            "{}",
            String::from_utf8_lossy(&out.stderr)
        );
        assert_eq!(
            link_target(&doc, "e2e_manual_changes", "fn.inflate.html"),
            template.replace("{}", "inflate")
        );
    }
}

#[test]
fn a_malformed_setting_is_reported_at_each_c_name() {
    support::needs!("tests/e2e");
    support::assert_diagnostics("manuals/malformed");
}
