//! The macro's shared object is loaded into every compiler that uses it, so it
//! must need no C++ runtime of the system's and show nothing but the two
//! symbols the compiler looks up.
#![cfg(target_os = "linux")]

use std::io::ErrorKind;
use std::path::{Path, PathBuf};
use std::process::Command;
use std::time::SystemTime;

const ALLOWED_NEEDED: &[&str] = &["libc.so.6", "libgcc_s.so.1", "ld-linux-x86-64.so.2"];

/// The newest `libzarnick_macros-*.so` built beside this test: in its deps
/// directory, or the host's one when the tests are built for an explicit target.
fn shared_object() -> PathBuf {
    let exe = std::env::current_exe().expect("test executable path");
    let deps = exe.parent().expect("deps directory");
    let mut dirs = vec![deps.to_path_buf()];
    if let (Some(profile), Some(target)) = (
        deps.parent().and_then(Path::file_name),
        deps.ancestors().nth(3),
    ) {
        dirs.push(target.join(profile).join("deps"));
    }
    let mut found: Vec<(SystemTime, PathBuf)> = dirs
        .iter()
        .filter_map(|dir| std::fs::read_dir(dir).ok())
        .flatten()
        .filter_map(Result::ok)
        .filter(|e| {
            let name = e.file_name();
            let name = name.to_string_lossy();
            name.starts_with("libzarnick_macros-") && name.ends_with(".so")
        })
        .filter_map(|e| Some((e.metadata().ok()?.modified().ok()?, e.path())))
        .collect();
    found.sort();
    match found.pop() {
        Some((_, path)) => path,
        None => panic!("no libzarnick_macros-*.so in {dirs:?}"),
    }
}

/// The tool's standard output, or `None` if the tool is not installed.
fn run(tool: &str, args: &[&str], file: &Path) -> Option<String> {
    let out = match Command::new(tool).args(args).arg(file).output() {
        Err(e) if e.kind() == ErrorKind::NotFound => {
            eprintln!("skipped: `{tool}` is not installed");
            return None;
        }
        other => other.unwrap_or_else(|e| panic!("running {tool}: {e}")),
    };
    assert!(
        out.status.success(),
        "{tool} {args:?} {}: {}\n{}",
        file.display(),
        out.status,
        String::from_utf8_lossy(&out.stderr)
    );
    Some(String::from_utf8(out.stdout).expect("UTF-8 output"))
}

fn is_hex(s: &str) -> bool {
    !s.is_empty() && s.bytes().all(|b| b.is_ascii_hexdigit())
}

#[test]
fn needs_only_the_c_runtime() {
    let so = shared_object();
    let Some(dynamic) = run("readelf", &["-d", "-W"], &so) else {
        return;
    };
    let needed: Vec<&str> = dynamic
        .lines()
        .filter(|l| l.contains("(NEEDED)"))
        .filter_map(|l| l.split_once('[')?.1.split_once(']').map(|(name, _)| name))
        .collect();
    assert!(
        !needed.is_empty(),
        "no NEEDED entries read from:\n{dynamic}"
    );
    let extra: Vec<&&str> = needed
        .iter()
        .filter(|n| !ALLOWED_NEEDED.contains(n))
        .collect();
    assert!(
        extra.is_empty(),
        "{} needs {extra:?} (all: {needed:?})",
        so.display()
    );
}

/// No C++ runtime is linked, so a symbol of one that the core came to use
/// would stay undefined until the compiler loads the macro and fails to:
/// every strong undefined symbol must come from a library it needs, and so
/// carry that library's version.
#[test]
fn leaves_no_symbol_undefined_that_no_library_gives() {
    let so = shared_object();
    let Some(symbols) = run("nm", &["-D", "--undefined-only"], &so) else {
        return;
    };
    let loose: Vec<&str> = symbols
        .lines()
        .filter(|l| l.trim_start().starts_with("U ") && !l.contains('@'))
        .collect();
    assert!(
        loose.is_empty(),
        "{} leaves undefined: {loose:?}",
        so.display()
    );
}

#[test]
fn exports_only_what_the_compiler_looks_up() {
    let so = shared_object();
    let Some(symbols) = run("nm", &["-D", "--defined-only"], &so) else {
        return;
    };
    let mut names: Vec<&str> = symbols
        .lines()
        .filter_map(|l| l.split_whitespace().last())
        .collect();
    names.sort_unstable();
    let expected = names.len() == 2
        && names[0]
            .strip_prefix("__rustc_proc_macro_decls_")
            .and_then(|s| s.strip_suffix("__"))
            .is_some_and(is_hex)
        && names[1]
            .strip_prefix("rust_metadata_zarnick_macros_")
            .is_some_and(is_hex);
    assert!(expected, "{} exports {names:?}", so.display());
}
