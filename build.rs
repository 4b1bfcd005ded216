//! Builds the C++ core under core/ into a static archive and links it, with a
//! static C++ runtime, into the proc-macro shared object.
//!
//! This is most of a clean build of the crate, and every C++ translation unit
//! first spends some 0.6 s on the standard headers, so the sources are
//! compiled as a few unity units: one per job Cargo gives the script (no more
//! units than sources), each including a share of the sources of about equal
//! size.
//! Sources that clash when compiled together are compiled one by one (an
//! error under ZARNICK_WERROR=1, as in the project's own checks).
//! ZARNICK_UNITS sets the number of units, to measure other splits.
//!
//! Cargo reruns this script on any change under core/, so
//! objects are kept in OUT_DIR and recompiled only when a source or header
//! they include, the compiler or the flags changed.

use std::env;
use std::ffi::OsString;
use std::fs::{self, File};
use std::path::{Path, PathBuf};
use std::process::{self, Child, Command, Stdio};
use std::time::SystemTime;

// Fixed whatever the Cargo profile. -Og: the core is about a seventh of an
// expansion's cost (the rest is the compiler's token streams and the host
// layer), and each step up costs a clean build far more than it saves: -O1
// compiles 1.3 to 1.6 times as long for 28% fewer instructions in the core
// (3% of an expansion), -O2 1.7 to 2.5 times as long for 36% fewer
// (scripts/bench.sh, benches/core.cpp).
const FLAGS: &[&str] = &[
    "-std=c++20",
    "-Og",
    "-fPIC",
    "-fvisibility=hidden",
    "-fno-plt",
    "-ffunction-sections",
    "-fdata-sections",
    "-Wall",
    "-Wextra",
    "-I",
    "core",
];

/// One compiler run: `sources` included into `input` (or `input` itself).
struct Unit {
    input: PathBuf,
    object: PathBuf,
    depfile: PathBuf,
    log: PathBuf,
    sources: Vec<PathBuf>,
}

fn main() {
    println!("cargo:rerun-if-changed=build.rs");
    println!("cargo:rerun-if-changed=core");
    for var in ["CXX", "CXXFLAGS", "AR", "ZARNICK_WERROR", "ZARNICK_UNITS"] {
        println!("cargo:rerun-if-env-changed={var}");
    }

    let out_dir = PathBuf::from(env::var_os("OUT_DIR").expect("cargo sets OUT_DIR"));
    let obj_dir = out_dir.join("obj");
    let cxx = tool("CXX", "c++");
    let ar = tool("AR", "ar");
    let werror = env::var_os("ZARNICK_WERROR").is_some_and(|v| v == "1");

    let mut flags: Vec<OsString> = FLAGS.iter().map(OsString::from).collect();
    if werror {
        flags.push("-Werror".into());
    }
    if let Some(extra) = env::var_os("CXXFLAGS") {
        let Some(extra) = extra.to_str() else {
            fail("CXXFLAGS is not valid UTF-8");
        };
        flags.extend(extra.split_whitespace().map(OsString::from));
    }

    let mut sources = Vec::new();
    walk(Path::new("core"), &mut sources);
    if sources.is_empty() {
        fail("no C++ sources under core/");
    }
    let jobs = number("NUM_JOBS").unwrap_or(1);
    let count = number("ZARNICK_UNITS").unwrap_or(jobs).min(sources.len());
    if let Err(e) = fs::create_dir_all(&obj_dir) {
        fail(&format!("cannot create {}: {e}", obj_dir.display()));
    }

    // Anything that changes the code the compiler emits invalidates every object.
    let stamp_path = obj_dir.join("stamp");
    let stamp = format!("{cxx:?} {flags:?}");
    let same_stamp = fs::read_to_string(&stamp_path).is_ok_and(|s| s == stamp);
    if !same_stamp {
        // A failed build must not leave an old stamp that vouches for new objects.
        let _ = fs::remove_file(&stamp_path);
    }

    let runtime = Command::new(&cxx)
        .arg("-print-file-name=libstdc++.a")
        .stderr(Stdio::null())
        .output();
    let units = unity_units(&sources, count, &obj_dir);
    let mut failed = compile_all(&cxx, &flags, &units, same_stamp, jobs);
    let mut objects: Vec<&Path> = units.iter().map(|u| u.object.as_path()).collect();
    let singles: Vec<Unit>;
    if failed.iter().any(|&i| units[i].sources.len() > 1) {
        // Unity-unsafe sources (two helpers of the same name, say): still a
        // build for users; a failure for the project's own checks.
        if werror {
            report(&units, &failed);
            fail("the C++ sources do not compile as unity units");
        }
        println!("cargo:warning=the C++ sources do not compile as unity units; compiling them one by one");
        singles = sources.iter().map(|s| single_unit(s, &obj_dir)).collect();
        failed = compile_all(&cxx, &flags, &singles, same_stamp, jobs);
        objects = singles.iter().map(|u| u.object.as_path()).collect();
        if !failed.is_empty() {
            report(&singles, &failed);
            fail("C++ compilation failed");
        }
    } else if !failed.is_empty() {
        report(&units, &failed);
        fail("C++ compilation failed");
    }
    if let Err(e) = fs::write(&stamp_path, &stamp) {
        fail(&format!("cannot write {}: {e}", stamp_path.display()));
    }

    let archive = out_dir.join("libzarnick_core.a");
    let _ = fs::remove_file(&archive);
    let mut cmd = Command::new(&ar);
    cmd.arg("crs").arg(&archive).args(&objects);
    match cmd.status() {
        Ok(s) if s.success() => {}
        Ok(s) => fail(&format!(
            "`{}` failed creating the core archive: {s}",
            ar.to_string_lossy()
        )),
        Err(e) => fail(&format!("cannot run `{}`: {e}", ar.to_string_lossy())),
    }

    println!("cargo:rustc-link-search=native={}", out_dir.display());
    println!("cargo:rustc-link-lib=static=zarnick_core");
    match runtime.ok().and_then(|out| static_runtime(&out.stdout)) {
        Some(dir) => {
            println!("cargo:rustc-link-search=native={}", dir.display());
            println!("cargo:rustc-link-lib=static=stdc++");
        }
        None => {
            println!(
                "cargo:warning=no static libstdc++ found by `{} -print-file-name=libstdc++.a`; \
                 linking the shared C++ runtime instead",
                cxx.to_string_lossy()
            );
            println!("cargo:rustc-link-lib=dylib=stdc++");
        }
    }
}

fn tool(var: &str, default: &str) -> OsString {
    env::var_os(var)
        .filter(|v| !v.is_empty())
        .unwrap_or_else(|| default.into())
}

fn number(var: &str) -> Option<usize> {
    env::var(var).ok()?.parse().ok().filter(|&n| n > 0)
}

fn fail(message: &str) -> ! {
    eprintln!("error: {message}");
    process::exit(1);
}

/// Collects the C++ sources below `dir`, in sorted order.
fn walk(dir: &Path, sources: &mut Vec<PathBuf>) {
    let entries = fs::read_dir(dir).unwrap_or_else(|e| fail(&format!("{}: {e}", dir.display())));
    let mut paths = Vec::new();
    for entry in entries {
        let entry = entry.unwrap_or_else(|e| fail(&format!("{}: {e}", dir.display())));
        // Editor lock files and other hidden entries are not sources.
        if !entry.file_name().to_string_lossy().starts_with('.') {
            paths.push(entry.path());
        }
    }
    paths.sort();
    for path in paths {
        if path.is_dir() {
            walk(&path, sources);
        } else if path.extension().is_some_and(|e| e == "cpp") {
            sources.push(path);
        }
    }
}

fn single_unit(source: &Path, obj_dir: &Path) -> Unit {
    let stem = obj_dir.join(source.strip_prefix("core").unwrap_or(source));
    Unit {
        input: source.to_path_buf(),
        object: stem.with_extension("o"),
        depfile: stem.with_extension("d"),
        log: stem.with_extension("log"),
        sources: vec![source.to_path_buf()],
    }
}

/// Splits the sources into `count` units of about equal size: the largest
/// first, each to the smallest unit so far.
fn unity_units(sources: &[PathBuf], count: usize, obj_dir: &Path) -> Vec<Unit> {
    if count >= sources.len() {
        return sources.iter().map(|s| single_unit(s, obj_dir)).collect();
    }
    let mut sized: Vec<(u64, &PathBuf)> = sources
        .iter()
        .map(|s| (fs::metadata(s).map_or(0, |m| m.len()), s))
        .collect();
    sized.sort_by_key(|s| std::cmp::Reverse(s.0));
    let mut groups: Vec<(u64, Vec<PathBuf>)> = vec![(0, Vec::new()); count];
    for (size, source) in sized {
        let smallest = groups.iter_mut().min_by_key(|g| g.0).expect("count > 0");
        smallest.0 += size;
        smallest.1.push(source.clone());
    }
    let manifest = PathBuf::from(env::var_os("CARGO_MANIFEST_DIR").expect("cargo sets it"));
    let mut units = Vec::new();
    for (i, (_, mut group)) in groups.into_iter().enumerate() {
        group.sort();
        let stem = obj_dir.join(format!("unit{i}-of-{count}"));
        let input = stem.with_extension("cpp");
        let mut text = String::new();
        for source in &group {
            text.push_str(&format!(
                "#include \"{}\"\n",
                manifest.join(source).display()
            ));
        }
        // Rewritten only when it changes, so that its object stays fresh.
        if fs::read_to_string(&input).map_or(true, |old| old != text) {
            if let Err(e) = fs::write(&input, &text) {
                fail(&format!("cannot write {}: {e}", input.display()));
            }
        }
        units.push(Unit {
            input,
            object: stem.with_extension("o"),
            depfile: stem.with_extension("d"),
            log: stem.with_extension("log"),
            sources: group,
        });
    }
    units
}

/// The directory of the compiler's static C++ runtime, from the output of
/// `-print-file-name`; without the file the compiler echoes the bare name.
fn static_runtime(stdout: &[u8]) -> Option<PathBuf> {
    let path = PathBuf::from(std::str::from_utf8(stdout).ok()?.trim());
    if !path.is_absolute() || !path.is_file() {
        return None;
    }
    let dir = path.parent()?;
    Some(dir.canonicalize().unwrap_or_else(|_| dir.to_path_buf()))
}

fn modified(path: &Path) -> Option<SystemTime> {
    fs::metadata(path).ok()?.modified().ok()
}

/// Whether the object is newer than everything its last compile read.
fn fresh(unit: &Unit) -> bool {
    let (Some(built), Ok(text)) = (modified(&unit.object), fs::read_to_string(&unit.depfile))
    else {
        return false;
    };
    let deps = prerequisites(&text);
    !deps.is_empty()
        && deps
            .iter()
            .all(|d| modified(Path::new(d)).is_some_and(|t| t < built))
}

/// The prerequisites of the single rule in a compiler-written depfile.
fn prerequisites(text: &str) -> Vec<String> {
    let mut words = Vec::new();
    let mut word = String::new();
    let mut chars = text.chars();
    while let Some(c) = chars.next() {
        match c {
            '\\' => match chars.next() {
                Some('\n') | Some('\r') | None => {}
                Some(e @ (' ' | '#' | '\\')) => word.push(e),
                Some(other) => {
                    word.push('\\');
                    word.push(other);
                }
            },
            '$' => {
                // `$$` is a `$`.
                chars.next();
                word.push('$');
            }
            c if c.is_whitespace() => {
                if !word.is_empty() {
                    words.push(std::mem::take(&mut word));
                }
            }
            c => word.push(c),
        }
    }
    if !word.is_empty() {
        words.push(word);
    }
    match words.iter().position(|w| w.ends_with(':')) {
        Some(target) => words.split_off(target + 1),
        None => Vec::new(),
    }
}

/// Compiles the stale units, up to `jobs` compilers at once; returns the
/// indices of those that failed.
fn compile_all(
    cxx: &OsString,
    flags: &[OsString],
    units: &[Unit],
    same_stamp: bool,
    jobs: usize,
) -> Vec<usize> {
    let stale: Vec<usize> = (0..units.len())
        .filter(|&i| !same_stamp || !fresh(&units[i]))
        .collect();
    let mut failed = Vec::new();
    for batch in stale.chunks(jobs.max(1)) {
        let started = SystemTime::now();
        let children: Vec<(usize, std::io::Result<Child>)> = batch
            .iter()
            .map(|&i| (i, spawn(cxx, flags, &units[i])))
            .collect();
        for (i, child) in children {
            let unit = &units[i];
            let ok = match child.and_then(|mut c| c.wait()) {
                Ok(status) => status.success(),
                Err(e) => {
                    let _ = fs::write(&unit.log, format!("cannot run the C++ compiler: {e}\n"));
                    false
                }
            };
            if !ok {
                failed.push(i);
                continue;
            }
            // Dated from the start, so a source edited mid-compile counts as newer.
            let _ = File::options()
                .write(true)
                .open(&unit.object)
                .and_then(|f| f.set_modified(started));
            if let Ok(log) = fs::read_to_string(&unit.log) {
                for line in log.lines() {
                    println!("cargo:warning={line}");
                }
            }
        }
    }
    failed
}

fn spawn(cxx: &OsString, flags: &[OsString], unit: &Unit) -> std::io::Result<Child> {
    if let Some(dir) = unit.object.parent() {
        fs::create_dir_all(dir)?;
    }
    Command::new(cxx)
        .args(flags)
        .arg("-MMD")
        .arg("-MF")
        .arg(&unit.depfile)
        .arg("-c")
        .arg(&unit.input)
        .arg("-o")
        .arg(&unit.object)
        .stdout(Stdio::null())
        .stderr(File::create(&unit.log)?)
        .spawn()
}

/// Prints the compiler's output for each failed unit.
fn report(units: &[Unit], failed: &[usize]) {
    for &i in failed {
        let unit = &units[i];
        eprintln!("error: compiling {} failed", unit.input.display());
        if let Ok(log) = fs::read_to_string(&unit.log) {
            eprint!("{log}");
        }
    }
}
