//! Builds the C++ core under core/ with the `cc` crate into a static archive
//! and links it into the proc-macro. The core uses nothing of the C++
//! runtime (no exceptions, no `operator new`: core/base/vec.hpp), so no C++
//! library is linked unless CXXSTDLIB names one.
//!
//! The compiler, archiver and their flags are the ones `cc` finds: CXX, AR,
//! CXXFLAGS and CXXSTDLIB, each also as HOST_<VAR>, <VAR>_<target> or
//! <VAR>_<target_with_underscores> (a proc-macro is built for the host, so
//! HOST_CXX chooses the compiler when CXX names a cross compiler), and
//! Visual Studio's compiler found through its installation on Windows.
//!
//! Every C++ translation unit repeats the compile of the headers and of the
//! inline functions it uses, so the sources are compiled as a fixed number
//! of unity units, written to OUT_DIR: the same split, and so the same
//! archive, whatever job count Cargo runs with. On Unix the units compile
//! side by side in the slots Cargo's jobserver gives (mod `jobserver`:
//! `cc`'s own parallel compile needs the jobserver and libc crates, which
//! cost a clean build more than the parallel compile saves), elsewhere one
//! after another.
//! ZARNICK_UNITS sets another number of units, to measure other splits;
//! ZARNICK_WERROR=1 makes warnings errors, as in the project's own checks.
//!
//! This script's own compile is on the critical path of every clean build,
//! so it is written plainly: few closures, generic helpers or collections of
//! new types, each of which the compiler instantiates and translates anew.

// Only the tests may need more than rust-version (see Cargo.toml).
#![warn(clippy::incompatible_msrv)]

#[path = "build_support/jobserver.rs"]
mod jobserver;

use std::env;
use std::fs;
use std::path::{Path, PathBuf};
use std::process::{self, Command, Stdio};
use std::time::Instant;

/// Units compiled side by side, balanced by size (`unity_units`). Four
/// even ones take two waves of two at `-j2`, as long as two units take in
/// one, and one wave wherever Cargo gives four jobs, which most machines
/// do; each unit more repeats the headers' and inline functions' compile.
const UNITS: usize = 4;

/// The variables `cc` reads to choose and run its tools, which this script
/// reads through it; a change of any reruns the build.
const TOOL_VARIABLES: [&str; 5] = ["CXX", "CXXFLAGS", "AR", "ARFLAGS", "CXXSTDLIB"];

/// The variables read by `cc` or by this script under one name only.
const OWN_VARIABLES: [&str; 3] = ["CRATE_CC_NO_DEFAULTS", "ZARNICK_WERROR", "ZARNICK_UNITS"];

/// Where scripts/bench.sh has the script write when each step ran.
const TIMELINE: &str = "ZARNICK_BUILD_TIMELINE";

/// One straight flow: the compiler found and probed, the sources as unity
/// units, the units compiled, the objects archived and linked. Nothing goes
/// to standard output before the core has compiled: Cargo shows a failed
/// script's standard output first, and reruns a failed script whatever it
/// printed, so a failure's own line is what the user reads first.
fn main() {
    let began = Instant::now();
    let mut timeline = String::new();
    let target = var("TARGET");
    let out_dir = PathBuf::from(var("OUT_DIR"));
    let core = PathBuf::from(var("CARGO_MANIFEST_DIR")).join("core");
    let mut underscored = target.clone().into_bytes();
    for byte in underscored.iter_mut() {
        if *byte == b'-' {
            *byte = b'_';
        }
    }
    let underscored = String::from_utf8_lossy(&underscored).into_owned();
    let names = Names {
        target,
        underscored,
    };

    let mut build = cc::Build::new();
    build
        .cpp(true)
        .include(&core)
        // Fixed whatever the Cargo profile: see core/flags.txt.
        .debug(false)
        .opt_level_str("g")
        .warnings(true)
        .extra_warnings(true)
        .warnings_into_errors(env::var("ZARNICK_WERROR").as_deref() == Ok("1"))
        .use_plt(false)
        // `cc` prints what it reads and how to link only once it archives:
        // until then a failure says nothing but what failed.
        .cargo_metadata(false);
    let compiler = match build.try_get_compiler() {
        Ok(compiler) => compiler,
        Err(e) => no_compiler(&names, None, &e.to_string()),
    };
    let mut own = Own {
        msvc: compiler.is_like_msvc(),
        level: !chooses_other_level(&compiler),
        gcc: false,
    };
    own.gcc = probe(&compiler, &own, &names, &out_dir) && own.level;

    let units = unity_units(&core, number("ZARNICK_UNITS", UNITS), &out_dir);
    let objects = compile_units(&compiler, &own, &units, began, &mut timeline);

    for var in TOOL_VARIABLES.iter() {
        for i in 0..4 {
            println!("cargo:rerun-if-env-changed={}", names.name(var, i));
        }
    }
    for var in OWN_VARIABLES.iter() {
        println!("cargo:rerun-if-env-changed={var}");
    }
    println!("cargo:rerun-if-changed=core");
    for object in &objects {
        build.object(object);
    }
    if names.set("CXXSTDLIB").is_none() {
        build.cpp_link_stdlib(None);
    }
    build.cargo_metadata(true);
    let archiving = Instant::now();
    if let Err(e) = build.try_compile("zarnick_core") {
        fail(&format!("archiving the C++ core failed: {e}"));
    }
    step(&mut timeline, "archive", began, archiving, Instant::now());
    if let Some(path) = env::var_os(TIMELINE) {
        // A measurement's aid: the build does not depend on it.
        let _ = fs::write(path, timeline);
    }
}

/// A line of the timeline: `label start S end E`, in seconds since `began`.
fn step(timeline: &mut String, label: &str, began: Instant, start: Instant, end: Instant) {
    let since = |t: Instant| t.duration_since(began).as_secs_f64();
    *timeline += &format!("{label} start {:.3} end {:.3}\n", since(start), since(end));
}

/// A positive number from the environment, or `default`.
fn number(name: &str, default: usize) -> usize {
    match env::var(name) {
        Ok(value) => match value.parse() {
            Ok(n) if n > 0 => n,
            _ => default,
        },
        Err(_) => default,
    }
}

fn var(name: &str) -> String {
    match env::var(name) {
        Ok(value) => value,
        Err(_) => fail(&format!("cargo sets {name}")),
    }
}

fn fail(message: &str) -> ! {
    eprintln!("error: {message}");
    process::exit(1);
}

/// What this script adds to `cc`'s command for every compile of the core,
/// decided once: which of core/flags.txt's sections, after `cc`'s flags and
/// the user's.
struct Own {
    msvc: bool,
    /// The build's own optimisation level, which the user's flags do not
    /// replace. With GCC's kind of compiler `cc` puts it before the user's
    /// flags (`opt_level_str`), so that one chosen there holds with every
    /// pass it brings; MSVC's is added here.
    level: bool,
    /// GCC itself at the build's own level: its costliest passes off.
    gcc: bool,
}

/// The compiler's command with this script's flags.
fn command(compiler: &cc::Tool, own: &Own) -> Command {
    let mut cmd = compiler.to_command();
    let mut section = "";
    for line in include_str!("core/flags.txt").lines() {
        let line = line.trim();
        if line.starts_with("[") {
            section = line;
        } else if !line.is_empty() && !line.starts_with("#") {
            let level = line.starts_with("-O");
            let take = match section {
                "[all]" => !own.msvc && !level,
                "[gcc]" => own.gcc,
                "[msvc]" => own.msvc && (own.level || !level),
                _ => false,
            };
            if take {
                cmd.arg(line);
            }
        }
    }
    cmd
}

/// True when the user's flags choose an optimisation level of their own.
fn chooses_other_level(compiler: &cc::Tool) -> bool {
    for arg in compiler.args() {
        let arg = arg.to_str().unwrap_or("");
        if (arg.starts_with("-O") || arg.starts_with("/O")) && arg != "-Og" {
            return true;
        }
    }
    false
}

/// The target's names of a variable as `cc` reads them.
struct Names {
    target: String,
    underscored: String,
}

impl Names {
    /// The `i`-th name `cc` reads for `var`, first match wins. The build
    /// script of a proc-macro runs for the host, so the kind of the third
    /// is HOST.
    fn name(&self, var: &str, i: usize) -> String {
        match i {
            0 => format!("{var}_{}", self.target),
            1 => format!("{var}_{}", self.underscored),
            2 => format!("HOST_{var}"),
            _ => var.to_string(),
        }
    }

    /// The name by which the user set `var`, if they did.
    fn set(&self, var: &str) -> Option<String> {
        for i in 0..4 {
            let name = self.name(var, i);
            if env::var_os(&name).is_some() {
                return Some(name);
            }
        }
        None
    }
}

/// One line that names the compiler and what chose it, then the compiler's
/// own first error, if it said one.
fn no_compiler(names: &Names, compiler: Option<&Path>, reason: &str) -> ! {
    let mut said = String::from("the C++ core needs a C++17 compiler; ");
    match compiler {
        Some(path) => said += &format!("tried `{}` (", path.display()),
        None => said += "found none (",
    }
    match names.set("CXX") {
        Some(name) => said += &format!("set by {name}"),
        None => said += "the default; CXX or HOST_CXX chooses another",
    }
    said += "): ";
    said += reason;
    fail(&said)
}

/// The C++ sources below `core`, by their path from it with `/` (which an
/// include takes on every system), and their sizes, in a fixed order.
fn sources(core: &Path, names: &mut Vec<String>, sizes: &mut Vec<u64>) {
    // Directories by their path from `core`, ending in `/`.
    let mut dirs = Vec::new();
    dirs.push(String::new());
    while let Some(dir) = dirs.pop() {
        let path = core.join(&dir);
        let entries = match fs::read_dir(&path) {
            Ok(entries) => entries,
            Err(e) => fail_at(&path, &e),
        };
        for entry in entries {
            let (name, kind, meta) = match entry {
                Ok(entry) => (entry.file_name(), entry.file_type(), entry.metadata()),
                Err(e) => fail_at(&path, &e),
            };
            let name = name.to_string_lossy();
            // Editor lock files and other hidden entries are not sources.
            if name.starts_with(".") {
                continue;
            }
            let relative = dir.clone() + &name;
            match (kind, meta) {
                (Ok(kind), _) if kind.is_dir() => dirs.push(relative + "/"),
                (_, Ok(meta)) if relative.ends_with(".cpp") => {
                    sizes.push(meta.len());
                    names.push(relative);
                }
                _ => {}
            }
        }
    }
    // By name, sources under platform/ last, so that the system headers
    // they include (and their macros) follow every other source in its
    // unit. An insertion sort: the list is short, and the standard sorts
    // cost this script's own compile more than it runs.
    for i in 1..names.len() {
        let mut k = i;
        while k > 0 && after(&names[k - 1], &names[k]) {
            names.swap(k - 1, k);
            sizes.swap(k - 1, k);
            k -= 1;
        }
    }
}

fn after(a: &str, b: &str) -> bool {
    match (a.starts_with("platform/"), b.starts_with("platform/")) {
        (true, false) => true,
        (false, true) => false,
        _ => a > b,
    }
}

/// Writes the sources to `count` unity units in OUT_DIR, balanced by size:
/// the largest source first, each to the unit that holds the fewest bytes
/// yet (ties to the first), so that no unit waits on a larger neighbour.
/// Within a unit the sources keep the list's order.
fn unity_units(core: &Path, count: usize, out_dir: &Path) -> Vec<PathBuf> {
    let (mut names, mut sizes) = (Vec::new(), Vec::new());
    sources(core, &mut names, &mut sizes);
    if names.is_empty() {
        fail("no C++ sources under core/");
    }
    let count = count.min(names.len());
    // Each source's unit, u64::MAX until placed; then each unit's bytes.
    let mut unit_of = Vec::new();
    for i in 0..names.len() + count {
        unit_of.push(if i < names.len() { u64::MAX } else { 0 });
    }
    for _ in 0..names.len() {
        // The largest source not placed yet, the first of equals.
        let mut s = usize::MAX;
        for i in 0..names.len() {
            if unit_of[i] == u64::MAX && (s == usize::MAX || sizes[i] > sizes[s]) {
                s = i;
            }
        }
        let mut lightest = names.len();
        for u in names.len()..unit_of.len() {
            if unit_of[u] < unit_of[lightest] {
                lightest = u;
            }
        }
        unit_of[lightest] += sizes[s];
        unit_of[s] = (lightest - names.len()) as u64;
    }
    let mut units = Vec::new();
    for u in 0..count {
        let mut text = String::new();
        for s in 0..names.len() {
            if unit_of[s] == u as u64 {
                text += "#include \"";
                text += &names[s];
                text += "\"\n";
            }
        }
        let unit = out_dir.join(format!("core-unit{u}.cpp"));
        write(&unit, &text);
        units.push(unit);
    }
    units
}

fn write(path: &Path, text: &str) {
    if let Err(e) = fs::write(path, text) {
        fail_at(path, &e);
    }
}

fn fail_at(path: &Path, e: &std::io::Error) -> ! {
    fail(&format!("{}: {e}", path.display()))
}

/// Preprocesses a small file with the compiler and every flag of the build
/// but GCC's passes: a missing compiler, or one without C++17, fails here
/// with one line rather than once per unit with thousands; and the
/// predefined macros tell whether the compiler is GCC itself, not one that
/// only takes its flags.
fn probe(compiler: &cc::Tool, own: &Own, names: &Names, out_dir: &Path) -> bool {
    const PROBE: &str = r#"#if defined(_MSVC_LANG)
#if _MSVC_LANG < 201703L
#error "C++17 or later is needed (/std:c++17)"
#endif
#elif __cplusplus < 201703L
#error "C++17 or later is needed (-std=c++17)"
#endif
#include <cstddef>
#if defined(__GNUC__) && !defined(__clang__) && !defined(__INTEL_COMPILER) && !defined(__NVCOMPILER)
zarnick-compiler: gcc
#endif
"#;
    let file = out_dir.join("probe.cpp");
    write(&file, PROBE);
    let mut cmd = command(compiler, own);
    cmd.arg("-E").arg(&file).stdin(Stdio::null());
    let out = match cmd.output() {
        Ok(out) => out,
        Err(e) => no_compiler(names, Some(compiler.path()), &format!("cannot run it: {e}")),
    };
    let stdout = String::from_utf8_lossy(&out.stdout);
    if !out.status.success() {
        let stderr = String::from_utf8_lossy(&out.stderr);
        let reason = format!(
            "it failed ({}):\n{}",
            out.status,
            first_error(&stderr, &stdout)
        );
        no_compiler(names, Some(compiler.path()), &reason);
    }
    stdout.contains("zarnick-compiler: gcc")
}

/// The compiler's first error line, or its first line of output.
fn first_error<'a>(stderr: &'a str, stdout: &'a str) -> &'a str {
    let mut first = "";
    let text = if stderr.trim().is_empty() {
        stdout
    } else {
        stderr
    };
    for line in text.lines() {
        let line = line.trim_end();
        if line.contains("error") {
            return line;
        }
        if first.is_empty() {
            first = line;
        }
    }
    if first.is_empty() {
        "(no output)"
    } else {
        first
    }
}

/// Compiles each unit to an object beside it, as many at once as the
/// jobserver gives slots for; fails with the compiler's output of every
/// unit that did not compile. The output comes through pipes, not files,
/// so that it reaches the user even when OUT_DIR is full.
fn compile_units(
    compiler: &cc::Tool,
    own: &Own,
    units: &[PathBuf],
    began: Instant,
    timeline: &mut String,
) -> Vec<PathBuf> {
    let mut objects = Vec::new();
    let mut commands = Vec::new();
    for unit in units {
        let object = unit.with_extension("o");
        let mut cmd = command(compiler, own);
        if own.msvc {
            let mut output = std::ffi::OsString::from("-Fo");
            output.push(&object);
            cmd.arg(output);
        } else {
            cmd.arg("-o").arg(&object);
        }
        cmd.arg("-c").arg(unit).stdin(Stdio::null());
        commands.push(cmd);
        objects.push(object);
    }
    let runs = jobserver::run_all(
        &mut commands,
        number("NUM_JOBS", 1),
        &env::var("CARGO_MAKEFLAGS").unwrap_or_default(),
    );
    let mut failed = false;
    for i in 0..runs.len() {
        let (unit, run) = (units[i].display(), &runs[i]);
        step(timeline, &format!("unit {i}"), began, run.start, run.end);
        let stderr = String::from_utf8_lossy(&run.stderr);
        match &run.status {
            Some(Ok(status)) if status.success() => {
                // Warnings, as `cc` shows them (cl names the source on
                // standard output: that is no warning).
                for line in stderr.lines() {
                    println!("cargo:warning={line}");
                }
            }
            Some(Ok(status)) => {
                failed = true;
                eprintln!("error: compiling {unit} failed ({status}):");
                eprint!("{stderr}{}", String::from_utf8_lossy(&run.stdout));
            }
            Some(Err(e)) => {
                failed = true;
                eprintln!("error: cannot run `{}`: {e}", compiler.path().display());
            }
            None => failed = true,
        }
    }
    if failed {
        fail(&format!(
            "the C++ core did not compile with `{}`",
            compiler.path().display()
        ));
    }
    objects
}
