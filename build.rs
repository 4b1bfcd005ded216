//! Builds the C++ core under src/ into a static archive and links it, with a
//! static C++ runtime, into the proc-macro shared object.
//!
//! Cargo reruns this script on any change under src/, Rust files included, so
//! objects are kept in OUT_DIR and recompiled only when their source, a header
//! they include, the compiler or the flags changed.

use std::env;
use std::ffi::OsString;
use std::fs;
use std::io;
use std::path::{Path, PathBuf};
use std::process::{self, Command, Output};
use std::sync::atomic::{AtomicUsize, Ordering};
use std::sync::Mutex;
use std::thread;
use std::time::SystemTime;

// Fixed whatever the Cargo profile: the core is always built optimised.
const FLAGS: &[&str] = &[
    "-std=c++20",
    "-O2",
    "-fPIC",
    "-fvisibility=hidden",
    "-fno-plt",
    "-ffunction-sections",
    "-fdata-sections",
    "-Wall",
    "-Wextra",
    "-I",
    "src",
];

struct Unit {
    source: PathBuf,
    object: PathBuf,
    depfile: PathBuf,
}

fn main() {
    println!("cargo:rerun-if-changed=build.rs");
    println!("cargo:rerun-if-changed=src");
    for var in ["CXX", "CXXFLAGS", "ZARNICK_WERROR", "AR"] {
        println!("cargo:rerun-if-env-changed={var}");
    }

    let out_dir = PathBuf::from(env::var_os("OUT_DIR").expect("cargo sets OUT_DIR"));
    let cxx = tool("CXX", "c++");
    let ar = tool("AR", "ar");

    let mut flags: Vec<OsString> = FLAGS.iter().map(OsString::from).collect();
    if env::var_os("ZARNICK_WERROR").is_some_and(|v| v == "1") {
        flags.push("-Werror".into());
    }
    if let Some(extra) = env::var_os("CXXFLAGS") {
        let Some(extra) = extra.to_str() else {
            fail("CXXFLAGS is not valid UTF-8");
        };
        flags.extend(extra.split_whitespace().map(OsString::from));
    }

    let mut files = Vec::new();
    walk(Path::new("src"), &mut files);
    for file in &files {
        println!("cargo:rerun-if-changed={}", file.display());
    }
    let obj_dir = out_dir.join("obj");
    let units: Vec<Unit> = files
        .iter()
        .filter(|f| f.extension().is_some_and(|e| e == "cpp"))
        .map(|source| {
            let stem = obj_dir.join(source.strip_prefix("src").unwrap_or(source));
            Unit {
                source: source.clone(),
                object: stem.with_extension("o"),
                depfile: stem.with_extension("d"),
            }
        })
        .collect();

    let runtime = static_runtime(&cxx);

    // Anything that changes the code the compiler emits invalidates every object.
    let stamp_path = obj_dir.join("stamp");
    let stamp = format!("{cxx:?} {flags:?} {runtime:?}");
    let same_stamp = fs::read_to_string(&stamp_path).is_ok_and(|s| s == stamp);
    let stale: Vec<&Unit> = units.iter().filter(|u| !same_stamp || !fresh(u)).collect();
    if !same_stamp {
        // A failed build must not leave an old stamp that vouches for new objects.
        let _ = fs::remove_file(&stamp_path);
    }

    compile_all(&cxx, &flags, &stale);
    if let Err(e) = fs::create_dir_all(&obj_dir).and_then(|()| fs::write(&stamp_path, &stamp)) {
        fail(&format!("cannot write {}: {e}", stamp_path.display()));
    }

    let archive = out_dir.join("libzarnick_core.a");
    let _ = fs::remove_file(&archive);
    let mut cmd = Command::new(&ar);
    cmd.arg("crs").arg(&archive);
    cmd.args(units.iter().map(|u| &u.object));
    run_tool(&mut cmd, &ar, "creating the core archive");

    println!("cargo:rustc-link-search=native={}", out_dir.display());
    println!("cargo:rustc-link-lib=static=zarnick_core");
    match runtime {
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

fn fail(message: &str) -> ! {
    eprintln!("error: {message}");
    process::exit(1);
}

/// Collects the C++ sources and headers below `dir`, in sorted order.
fn walk(dir: &Path, files: &mut Vec<PathBuf>) {
    let entries = fs::read_dir(dir).unwrap_or_else(|e| fail(&format!("{}: {e}", dir.display())));
    let mut entries: Vec<_> = entries
        .map(|e| e.unwrap_or_else(|e| fail(&format!("{}: {e}", dir.display()))))
        .collect();
    entries.sort_by_key(|e| e.file_name());
    for entry in entries {
        let name = entry.file_name();
        // Editor lock files and other hidden entries are not sources.
        if name.to_string_lossy().starts_with('.') {
            continue;
        }
        let path = dir.join(&name);
        let Ok(meta) = fs::metadata(&path) else {
            continue;
        };
        if meta.is_dir() {
            walk(&path, files);
        } else if path
            .extension()
            .is_some_and(|e| e == "cpp" || e == "hpp" || e == "h")
        {
            files.push(path);
        }
    }
}

/// The directory of the compiler's static C++ runtime, if it has one.
fn static_runtime(cxx: &OsString) -> Option<PathBuf> {
    let out = Command::new(cxx)
        .arg("-print-file-name=libstdc++.a")
        .output()
        .unwrap_or_else(|e| {
            fail(&format!(
                "cannot run the C++ compiler `{}`: {e}",
                cxx.to_string_lossy()
            ))
        });
    if !out.status.success() {
        return None;
    }
    // Without the file the compiler echoes the bare name back.
    let path = PathBuf::from(String::from_utf8(out.stdout).ok()?.trim());
    if !path.is_absolute() || !path.is_file() {
        return None;
    }
    let dir = path.parent()?;
    Some(dir.canonicalize().unwrap_or_else(|_| dir.to_path_buf()))
}

fn modified(path: &Path) -> io::Result<SystemTime> {
    fs::metadata(path)?.modified()
}

/// Whether the object is newer than everything its last compile read.
fn fresh(unit: &Unit) -> bool {
    let Ok(built) = modified(&unit.object) else {
        return false;
    };
    let Some(deps) = fs::read_to_string(&unit.depfile)
        .ok()
        .and_then(|text| parse_depfile(&text))
    else {
        return false;
    };
    !deps.is_empty()
        && deps
            .iter()
            .all(|d| modified(Path::new(d)).is_ok_and(|t| t < built))
}

/// The prerequisites of the single rule in a compiler-written depfile.
fn parse_depfile(text: &str) -> Option<Vec<String>> {
    let mut words = Vec::new();
    let mut word = String::new();
    let mut chars = text.chars().peekable();
    while let Some(c) = chars.next() {
        match c {
            '\\' => match chars.peek() {
                Some('\n') => {
                    chars.next();
                    words.extend((!word.is_empty()).then(|| std::mem::take(&mut word)));
                }
                Some('\r') => {
                    chars.next();
                }
                Some(&e @ (' ' | '#' | '\\')) => {
                    chars.next();
                    word.push(e);
                }
                _ => word.push('\\'),
            },
            '$' if chars.peek() == Some(&'$') => {
                chars.next();
                word.push('$');
            }
            c if c.is_whitespace() => {
                words.extend((!word.is_empty()).then(|| std::mem::take(&mut word)));
            }
            c => word.push(c),
        }
    }
    words.extend((!word.is_empty()).then_some(word));
    let target_end = words.iter().position(|w| w.ends_with(':'))?;
    Some(words.split_off(target_end + 1))
}

/// Compiles the units on up to NUM_JOBS compilers at once; on any error prints
/// every failing compiler's output and exits.
fn compile_all(cxx: &OsString, flags: &[OsString], units: &[&Unit]) {
    if units.is_empty() {
        return;
    }
    let jobs = env::var("NUM_JOBS")
        .ok()
        .and_then(|n| n.parse::<usize>().ok())
        .filter(|&n| n > 0)
        .unwrap_or_else(|| thread::available_parallelism().map_or(1, |n| n.get()));
    let next = AtomicUsize::new(0);
    let results: Vec<Mutex<Option<io::Result<Output>>>> =
        units.iter().map(|_| Mutex::new(None)).collect();
    thread::scope(|scope| {
        for _ in 0..jobs.min(units.len()) {
            scope.spawn(|| loop {
                let i = next.fetch_add(1, Ordering::Relaxed);
                let Some(unit) = units.get(i) else {
                    break;
                };
                let result = compile(cxx, flags, unit);
                *results[i].lock().unwrap() = Some(result);
            });
        }
    });

    let mut failed = 0;
    for (unit, result) in units.iter().zip(results) {
        let result = result
            .into_inner()
            .unwrap()
            .expect("every unit was compiled");
        let source = unit.source.display();
        match result {
            Err(e) => {
                failed += 1;
                eprintln!(
                    "error: cannot run the C++ compiler `{}` on {source}: {e}",
                    cxx.to_string_lossy()
                );
            }
            Ok(out) if !out.status.success() => {
                failed += 1;
                eprintln!("error: compiling {source} failed ({})", out.status);
                eprint!("{}", String::from_utf8_lossy(&out.stderr));
            }
            Ok(out) => {
                for line in String::from_utf8_lossy(&out.stderr).lines() {
                    println!("cargo:warning={line}");
                }
            }
        }
    }
    if failed > 0 {
        fail(&format!(
            "{failed} C++ translation unit(s) failed to compile (flags: {})",
            flags
                .iter()
                .map(|f| f.to_string_lossy())
                .collect::<Vec<_>>()
                .join(" ")
        ));
    }
}

fn compile(cxx: &OsString, flags: &[OsString], unit: &Unit) -> io::Result<Output> {
    if let Some(dir) = unit.object.parent() {
        fs::create_dir_all(dir)?;
    }
    let started = SystemTime::now();
    let out = Command::new(cxx)
        .args(flags)
        .arg("-MMD")
        .arg("-MF")
        .arg(&unit.depfile)
        .arg("-c")
        .arg(&unit.source)
        .arg("-o")
        .arg(&unit.object)
        .output()?;
    if out.status.success() {
        // Dated from the start, so a source edited mid-compile counts as newer.
        fs::File::options()
            .write(true)
            .open(&unit.object)?
            .set_modified(started)?;
    }
    Ok(out)
}

fn run_tool(cmd: &mut Command, name: &OsString, what: &str) {
    let name = name.to_string_lossy();
    match cmd.output() {
        Err(e) => fail(&format!("cannot run `{name}` ({what}): {e}")),
        Ok(out) if !out.status.success() => {
            eprint!("{}", String::from_utf8_lossy(&out.stderr));
            fail(&format!("`{name}` failed ({what}): {}", out.status));
        }
        Ok(_) => {}
    }
}
