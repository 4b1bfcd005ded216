//! The build script through Cargo: the conventions that choose the C++
//! compiler and runtime, the jobserver, a reproducible archive, the error
//! for a compiler that cannot serve, and a read-only source tree.
//!
//! Each test builds the small crate in tests/e2e/build (or one of its own)
//! in a target directory of its own; the cases of a table share it, one
//! build after another, each rerunning the build script with other
//! variables.
#![cfg(unix)]

mod support;

use std::collections::BTreeMap;
use std::fs;
use std::os::unix::fs::PermissionsExt;
use std::path::{Path, PathBuf};
use std::process::{Command, Output};
use std::sync::OnceLock;

/// Every variable the build reads to choose its tools, for the host.
fn build_variables() -> Vec<String> {
    let triple = host();
    let mut names = vec![
        "ZARNICK_UNITS".to_string(),
        "CRATE_CC_NO_DEFAULTS".to_string(),
    ];
    for var in ["CXX", "CXXFLAGS", "AR", "ARFLAGS", "CXXSTDLIB"] {
        names.push(var.to_string());
        names.push(format!("HOST_{var}"));
        names.push(format!("{var}_{triple}"));
        names.push(format!("{var}_{}", triple.replace('-', "_")));
    }
    names
}

fn host() -> &'static str {
    static HOST: OnceLock<String> = OnceLock::new();
    HOST.get_or_init(|| {
        let out = Command::new(std::env::var_os("RUSTC").unwrap_or_else(|| "rustc".into()))
            .arg("-vV")
            .output()
            .expect("run rustc -vV");
        let text = String::from_utf8_lossy(&out.stdout).into_owned();
        text.lines()
            .find_map(|l| l.strip_prefix("host: "))
            .expect("rustc -vV names the host")
            .to_string()
    })
}

fn scratch(name: &str) -> PathBuf {
    let dir = Path::new(env!("CARGO_TARGET_TMPDIR"))
        .join("build")
        .join(name);
    let _ = fs::remove_dir_all(&dir);
    fs::create_dir_all(&dir).expect("create a scratch directory");
    dir
}

/// Small compilers in shell: `record` runs `c++` and logs each run's start
/// and end to $ZK_LOG; `refuse` fails as a compiler that must not be chosen
/// would; `old` is `c++` held to C++14; `full` preprocesses, but fails to
/// compile as on a full disk.
fn tools() -> &'static Path {
    static TOOLS: OnceLock<PathBuf> = OnceLock::new();
    TOOLS.get_or_init(|| {
        let dir = scratch("tools");
        let scripts = [
            (
                "record",
                "echo \"start $$ $*\" >>\"$ZK_LOG\"\nc++ \"$@\"\nstatus=$?\n\
                 echo \"end $$\" >>\"$ZK_LOG\"\nexit $status\n",
            ),
            (
                "refuse",
                "echo 'refuse: the wrong compiler was chosen' >&2\nexit 1\n",
            ),
            ("old", "exec c++ \"$@\" -std=c++14\n"),
            (
                "full",
                "case \" $* \" in *\" -c \"*)\n\
                 echo 'full: fatal error: No space left on device' >&2; exit 1;;\n\
                 esac\nexec c++ \"$@\"\n",
            ),
        ];
        for (name, body) in scripts {
            let path = dir.join(name);
            fs::write(&path, format!("#!/bin/sh\n{body}")).expect("write a tool");
            fs::set_permissions(&path, fs::Permissions::from_mode(0o755)).expect("chmod a tool");
        }
        dir
    })
}

fn tool(name: &str) -> String {
    tools().join(name).to_string_lossy().into_owned()
}

/// `cargo build` of the crate in `dir` into `target`, with only `vars` of
/// the build's variables set.
fn build(dir: &Path, target: &Path, jobs: &str, vars: &[(&str, &str)]) -> Output {
    let mut cmd = support::cargo(dir, &["build", "-j", jobs]);
    cmd.env("CARGO_TARGET_DIR", target);
    for name in build_variables() {
        cmd.env_remove(name);
    }
    for (name, value) in vars {
        cmd.env(name, value);
    }
    support::output(&mut cmd)
}

fn assert_built(out: &Output, case: &str) {
    assert!(
        out.status.success(),
        "{case}: the build failed:\n{}",
        String::from_utf8_lossy(&out.stderr)
    );
}

fn user_crate() -> PathBuf {
    support::fixture_dir("build")
}

/// The runs of `record` in a log: how many, and the most at once.
fn runs_in(log: &Path) -> (usize, usize) {
    let text = fs::read_to_string(log).unwrap_or_default();
    let (mut runs, mut running, mut most) = (0, 0usize, 0);
    for line in text.lines() {
        if line.starts_with("start ") {
            runs += 1;
            running += 1;
            most = most.max(running);
        } else if line.starts_with("end ") {
            running -= 1;
        }
    }
    (runs, most)
}

/// The one file below `dir` (recursively) whose name satisfies `wanted`.
fn find(dir: &Path, wanted: &dyn Fn(&str) -> bool) -> PathBuf {
    let mut found = Vec::new();
    let mut dirs = vec![dir.to_path_buf()];
    while let Some(dir) = dirs.pop() {
        for entry in fs::read_dir(&dir).into_iter().flatten().flatten() {
            let path = entry.path();
            if path.is_dir() {
                dirs.push(path);
            } else if wanted(&entry.file_name().to_string_lossy()) {
                found.push(path);
            }
        }
    }
    assert_eq!(
        found.len(),
        1,
        "expected one match below {}: {found:?}",
        dir.display()
    );
    found.pop().unwrap()
}

fn needed_libraries(target: &Path) -> Vec<String> {
    let so = find(&target.join("debug/deps"), &|n| {
        n.starts_with("libzarnick_macros-") && n.ends_with(".so")
    });
    let out = Command::new("readelf")
        .args(["-d", "-W"])
        .arg(&so)
        .output()
        .expect("run readelf");
    String::from_utf8_lossy(&out.stdout)
        .lines()
        .filter(|l| l.contains("(NEEDED)"))
        .filter_map(|l| Some(l.split_once('[')?.1.split_once(']')?.0.to_string()))
        .collect()
}

fn have(program: &str) -> bool {
    let found = Command::new(program)
        .arg("--version")
        .output()
        .is_ok_and(|o| o.status.success());
    if !found {
        eprintln!("skipped: `{program}` is not installed (scripts/install-deps.sh installs it)");
    }
    found
}

#[test]
fn the_most_specific_variable_chooses_the_compiler() {
    support::needs!("tests/e2e");
    let dir = scratch("choose");
    let triple = host();
    let underscored = triple.replace('-', "_");
    let (record, refuse) = (tool("record"), tool("refuse"));
    let cases: &[(&str, &[(String, &str)])] = &[
        (
            "HOST_CXX over CXX",
            &[("CXX".into(), &refuse), ("HOST_CXX".into(), &record)],
        ),
        (
            "CXX_<target> over HOST_CXX",
            &[
                ("CXX".into(), &refuse),
                ("HOST_CXX".into(), &refuse),
                (format!("CXX_{triple}"), &record),
            ],
        ),
        (
            "CXX_<target with underscores> over CXX",
            &[
                ("CXX".into(), &refuse),
                (format!("CXX_{underscored}"), &record),
            ],
        ),
    ];
    for (i, (case, vars)) in cases.iter().enumerate() {
        let log = dir.join(format!("case{i}.log"));
        let log_text = log.to_string_lossy().into_owned();
        let mut all: Vec<(&str, &str)> = vars.iter().map(|(n, v)| (n.as_str(), *v)).collect();
        all.push(("ZK_LOG", &log_text));
        assert_built(&build(&user_crate(), &dir.join("target"), "2", &all), case);
        let text = fs::read_to_string(&log).unwrap_or_default();
        assert!(
            text.lines().any(|l| l.contains("core-unit0.cpp")),
            "{case}: the chosen compiler did not compile the core:\n{text}"
        );
    }
    // Each variable the build reads reruns it when it changes, whether or
    // not `cc` also says so (newer versions print their own reruns).
    let output = find(&dir.join("target/debug/build"), &|n| n == "output");
    let printed = fs::read_to_string(output).expect("read the build script's output");
    for name in build_variables() {
        let line = format!("cargo:rerun-if-env-changed={name}");
        assert!(
            printed.lines().any(|l| l == line),
            "no `{line}` in the build script's output:\n{printed}"
        );
    }
}

#[test]
fn wrapped_compilers_build() {
    support::needs!("tests/e2e");
    let dir = scratch("wrapped");
    let cache = dir.join("ccache");
    let cache_text = cache.to_string_lossy().into_owned();
    let mut cases: Vec<(&str, Vars)> = vec![("a compiler with flags", vec![("CXX", "c++ -m64")])];
    if have("ccache") {
        cases.push((
            "ccache",
            vec![("CXX", "ccache c++"), ("CCACHE_DIR", &cache_text)],
        ));
    }
    for (case, vars) in &cases {
        assert_built(&build(&user_crate(), &dir.join("target"), "2", vars), case);
    }
    if cases.len() > 1 {
        let cached = fs::read_dir(&cache).map_or(0, |d| d.count());
        assert!(
            cached > 0,
            "ccache was not run: {} is empty",
            cache.display()
        );
    }
}

/// Variables set for one build.
type Vars<'a> = Vec<(&'a str, &'a str)>;

/// The C++ runtimes a shared object could need.
const RUNTIMES: [&str; 3] = ["libstdc++.so.6", "libc++.so.1", "libc++abi.so.1"];

/// The core uses nothing of the C++ runtime (core/base/vec.hpp), so the
/// macro needs none of them, whichever library the compiler's flags choose
/// or CXXSTDLIB names: the build links with `--as-needed`.
#[test]
fn the_macro_needs_no_cxx_runtime_whatever_the_library() {
    support::needs!("tests/e2e");
    if !have("readelf") {
        return;
    }
    let dir = scratch("runtime");
    let mut cases: Vec<(&str, Vars)> = vec![("CXXSTDLIB=stdc++", vec![("CXXSTDLIB", "stdc++")])];
    if have("clang++") {
        cases.push((
            "clang++ with libc++",
            vec![("CXX", "clang++"), ("CXXFLAGS", "-stdlib=libc++")],
        ));
    }
    for (name, vars) in &cases {
        let target = dir.join(name.replace(' ', "-"));
        // Built means loaded: the crate uses the macro.
        assert_built(&build(&user_crate(), &target, "2", vars), name);
        let needed = needed_libraries(&target);
        assert!(
            !needed.iter().any(|n| RUNTIMES.contains(&n.as_str())),
            "{name}: the macro needs {needed:?}"
        );
    }
}

#[test]
fn jobs_limit_the_compilers_and_never_change_the_archive() {
    support::needs!("tests/e2e");
    let dir = scratch("jobs");
    let record = tool("record");
    let mut archives = BTreeMap::new();
    for jobs in ["1", "4"] {
        let log = dir.join(format!("j{jobs}.log"));
        let log_text = log.to_string_lossy().into_owned();
        let target = dir.join(format!("target-j{jobs}"));
        let vars = [("CXX", record.as_str()), ("ZK_LOG", log_text.as_str())];
        assert_built(
            &build(&user_crate(), &target, jobs, &vars),
            &format!("-j{jobs}"),
        );
        let (runs, most) = runs_in(&log);
        assert!(runs >= 3, "-j{jobs}: only {runs} compiler runs logged");
        match jobs {
            "1" => assert_eq!(most, 1, "-j1 ran {most} compilers at once"),
            _ => assert!(most > 1, "-j{jobs} compiled the units one after another"),
        }
        let archive = find(&target.join("debug/build"), &|n| n == "libzarnick_core.a");
        archives.insert(jobs, fs::read(archive).expect("read the archive"));
    }
    assert!(
        archives["1"] == archives["4"],
        "the archive differs between -j1 and -j4"
    );
}

/// GCC at the build's own level gets a lighter set of passes; a level that
/// the user's flags choose keeps every pass it brings.
#[test]
fn the_users_optimisation_level_keeps_its_passes() {
    support::needs!("tests/e2e");
    let dir = scratch("level");
    let record = tool("record");
    let gcc = !Command::new("c++")
        .args(["-dM", "-E", "-x", "c++", "/dev/null"])
        .output()
        .map(|o| String::from_utf8_lossy(&o.stdout).contains("__clang__"))
        .unwrap_or(true);
    let cases: &[(&str, &str, bool)] = &[
        ("the build's level", "", gcc),
        ("-O2 in CXXFLAGS", "-O2", false),
    ];
    for (i, (case, flags, lighter)) in cases.iter().enumerate() {
        let log = dir.join(format!("case{i}.log"));
        let log_text = log.to_string_lossy().into_owned();
        let vars = [
            ("CXX", record.as_str()),
            ("CXXFLAGS", flags),
            ("ZK_LOG", log_text.as_str()),
        ];
        assert_built(&build(&user_crate(), &dir.join("target"), "2", &vars), case);
        let text = fs::read_to_string(&log).unwrap_or_default();
        let units: Vec<&str> = text.lines().filter(|l| l.contains("core-unit")).collect();
        assert!(!units.is_empty(), "{case}: no unit was compiled:\n{text}");
        for line in units {
            assert_eq!(
                line.contains("-fno-tree-ccp"),
                *lighter,
                "{case}: the passes of `{line}`"
            );
        }
    }
}

struct Unusable<'a> {
    vars: Vars<'a>,
    compiler: &'a str,
    chosen_by: &'a str,
    reason: &'a str,
    /// The compiler's own first error, expected on the next line.
    first_error: Option<&'a str>,
}

#[test]
fn a_compiler_that_cannot_serve_is_one_error() {
    support::needs!("tests/e2e");
    let dir = scratch("unusable");
    let (old, refuse) = (tool("old"), tool("refuse"));
    let missing = |var, compiler| Unusable {
        vars: vec![(var, compiler)],
        compiler,
        chosen_by: if var == "CXX" {
            "set by CXX"
        } else {
            "set by HOST_CXX"
        },
        reason: "cannot run it",
        first_error: None,
    };
    let failing = |compiler, first_error| Unusable {
        vars: vec![("CXX", compiler)],
        compiler,
        chosen_by: "set by CXX",
        reason: "it failed",
        first_error: Some(first_error),
    };
    let cases = [
        missing("CXX", "/nonexistent/c++"),
        missing("HOST_CXX", "zarnick-no-such-c++"),
        failing(&old, "C++17 or later is needed"),
        failing(&refuse, "refuse: the wrong compiler"),
    ];
    for case in &cases {
        let compiler = case.compiler;
        let out = build(&user_crate(), &dir.join("target"), "2", &case.vars);
        let stderr = String::from_utf8_lossy(&out.stderr);
        assert!(!out.status.success(), "{compiler}: the build succeeded");
        // What the build script said, as Cargo shows it: its standard
        // output, if any, then its standard error. The error comes first.
        let shown = script_output(&stderr);
        assert_eq!(
            shown.first(),
            Some(&"--- stderr"),
            "{compiler}: the error is not the first thing shown:\n{stderr}"
        );
        let said = &shown[1..];
        let lines = 1 + usize::from(case.first_error.is_some());
        assert_eq!(said.len(), lines, "{compiler}: the script said:\n{stderr}");
        let headline = format!(
            "error: the C++ core needs a C++17 compiler; tried `{compiler}` ({}): {}",
            case.chosen_by, case.reason
        );
        assert!(
            said[0].starts_with(&headline),
            "{compiler}: the first line is\n{}\nnot\n{headline}",
            said[0]
        );
        if let Some(error) = case.first_error {
            assert!(
                said[1].contains(error),
                "{compiler}: the second line is {}",
                said[1]
            );
        }
    }
}

/// The lines after Cargo's "process didn't exit successfully" line.
fn script_output(stderr: &str) -> Vec<&str> {
    let shown = stderr.split_once("process didn't exit successfully");
    let lines = shown.map_or("", |(_, s)| s).lines().skip(1);
    lines.map(str::trim).filter(|l| !l.is_empty()).collect()
}

/// A compiler that fails on the units (here as on a full disk): its own
/// message reaches the user, whatever became of OUT_DIR, and the error
/// comes first.
#[test]
fn the_compilers_own_error_reaches_the_user() {
    support::needs!("tests/e2e");
    let dir = scratch("full");
    let full = tool("full");
    let out = build(&user_crate(), &dir.join("target"), "2", &[("CXX", &full)]);
    let stderr = String::from_utf8_lossy(&out.stderr);
    assert!(!out.status.success(), "the build succeeded");
    let shown = script_output(&stderr);
    assert_eq!(shown.first(), Some(&"--- stderr"), "{stderr}");
    assert!(
        shown[1].starts_with("error: compiling ") && shown[1].contains("core-unit"),
        "the first line is {}",
        shown[1]
    );
    assert!(
        shown.contains(&"full: fatal error: No space left on device"),
        "the compiler's message was lost:\n{stderr}"
    );
    assert_eq!(
        shown.last().copied(),
        Some(format!("error: the C++ core did not compile with `{full}`").as_str()),
    );
}

#[test]
fn a_read_only_source_tree_builds() {
    support::needs!("tests/e2e");
    let dir = scratch("read-only");
    // The crate as published: packaged and unpacked.
    let root = Path::new(env!("CARGO_MANIFEST_DIR"));
    let mut package = support::cargo(
        root,
        &[
            "package",
            "--no-verify",
            "--allow-dirty",
            "-p",
            "zarnick_macros",
        ],
    );
    package.env("CARGO_TARGET_DIR", dir.join("package"));
    let out = support::output(&mut package);
    assert!(
        out.status.success(),
        "cargo package failed:\n{}",
        String::from_utf8_lossy(&out.stderr)
    );
    let name = concat!("zarnick_macros-", env!("CARGO_PKG_VERSION"));
    let crate_file = dir.join("package/package").join(format!("{name}.crate"));
    let status = Command::new("tar")
        .arg("-xzf")
        .arg(&crate_file)
        .arg("-C")
        .arg(&dir)
        .status()
        .expect("run tar");
    assert!(status.success(), "tar failed");
    let source = dir.join(name);

    let user = dir.join("user");
    fs::create_dir_all(user.join("src")).expect("create the user crate");
    let manifest = fs::read_to_string(user_crate().join("Cargo.toml")).expect("read the fixture");
    let manifest = manifest.replace("\"../../..\"", &format!("{:?}", source.to_string_lossy()));
    fs::write(user.join("Cargo.toml"), manifest).expect("write the user crate");
    fs::copy(user_crate().join("src/lib.rs"), user.join("src/lib.rs")).expect("copy lib.rs");

    let before = snapshot(&source);
    set_writable(&source, false);
    let out = build(&user, &dir.join("target"), "2", &[]);
    set_writable(&source, true);
    assert_built(&out, "read-only source");
    // Root may write anyway: the tree must be as it was.
    assert_eq!(
        snapshot(&source),
        before,
        "the build wrote into its source tree"
    );
}

/// Every path below `dir` with its size and modification time.
fn snapshot(dir: &Path) -> BTreeMap<PathBuf, (u64, std::time::SystemTime)> {
    let mut files = BTreeMap::new();
    let mut dirs = vec![dir.to_path_buf()];
    while let Some(dir) = dirs.pop() {
        for entry in fs::read_dir(&dir).into_iter().flatten().flatten() {
            let meta = entry.metadata().expect("metadata");
            if meta.is_dir() {
                dirs.push(entry.path());
            }
            files.insert(entry.path(), (meta.len(), meta.modified().expect("mtime")));
        }
    }
    files
}

fn set_writable(dir: &Path, writable: bool) {
    let mut paths = vec![dir.to_path_buf()];
    while let Some(path) = paths.pop() {
        if path.is_dir() {
            paths.extend(
                fs::read_dir(&path)
                    .into_iter()
                    .flatten()
                    .flatten()
                    .map(|e| e.path()),
            );
        }
        let mode = fs::metadata(&path).expect("metadata").permissions().mode();
        let mode = if writable {
            mode | 0o200
        } else {
            mode & !0o222
        };
        fs::set_permissions(&path, fs::Permissions::from_mode(mode)).expect("chmod");
    }
}
