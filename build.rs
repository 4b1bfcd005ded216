//! Builds the C++ core under core/ with the `cc` crate into a static archive
//! and links it into the proc-macro, with the C++ runtime its compiler uses.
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
//! side by side as Cargo's jobserver allows (mod `jobserver`: `cc`'s own
//! parallel compile needs the jobserver and libc crates, which cost a clean
//! build more than the parallel compile saves), elsewhere one after
//! another.
//! ZARNICK_UNITS sets another number of units, to measure other splits;
//! ZARNICK_WERROR=1 makes warnings errors, as in the project's own checks.

// Only the tests may need more than rust-version (see Cargo.toml).
#![warn(clippy::incompatible_msrv)]

#[path = "build_support/jobserver.rs"]
mod jobserver;

use std::env;
use std::ffi::OsStr;
use std::fs;
use std::path::{Path, PathBuf};
use std::process::{self, Output, Stdio};

/// Units compiled side by side, balanced by size (`unity_units`). Four
/// even ones take two waves of two at `-j2`, as long as two units take in
/// one, and one wave wherever Cargo gives four jobs, which most machines
/// do; each unit more repeats the headers' and inline functions' compile.
const UNITS: usize = 4;

/// The variables `cc` reads to choose and run its tools, which this script
/// reads through it; a change of any reruns the build.
const TOOL_VARIABLES: [&str; 5] = ["CXX", "CXXFLAGS", "AR", "ARFLAGS", "CXXSTDLIB"];

/// One straight flow: the sources as unity units, the compiler found and
/// probed once, the units compiled, the objects archived and linked with
/// the C++ runtime.
fn main() {
    let target = env::var("TARGET").unwrap_or_else(|_| fail("cargo sets TARGET"));
    for var in TOOL_VARIABLES {
        for name in lookup_order(var, &target) {
            println!("cargo:rerun-if-env-changed={name}");
        }
    }
    for var in ["CRATE_CC_NO_DEFAULTS", "ZARNICK_WERROR", "ZARNICK_UNITS"] {
        println!("cargo:rerun-if-env-changed={var}");
    }
    println!("cargo:rerun-if-changed=core");

    let manifest = PathBuf::from(env::var_os("CARGO_MANIFEST_DIR").expect("cargo sets it"));
    let out_dir = PathBuf::from(env::var_os("OUT_DIR").expect("cargo sets OUT_DIR"));
    let core = manifest.join("core");
    let sources = sources(&core);
    if sources.is_empty() {
        fail("no C++ sources under core/");
    }
    let count = env::var("ZARNICK_UNITS")
        .ok()
        .and_then(|v| v.parse().ok())
        .filter(|&n| n > 0)
        .unwrap_or(UNITS);
    let units = unity_units(&sources, count, &out_dir);

    let mut build = cc::Build::new();
    build
        .cpp(true)
        .include(&core)
        // Fixed whatever the Cargo profile: see `own_flags`.
        .debug(false)
        .opt_level_str("g")
        .warnings(true)
        .extra_warnings(true)
        .warnings_into_errors(env::var("ZARNICK_WERROR").as_deref() == Ok("1"))
        .use_plt(false)
        // `cc` prints what it reads and how to link only once it archives:
        // until then a failure says nothing but what failed.
        .cargo_metadata(false);
    let compiler = find_compiler(&build, &target);
    let msvc = compiler.is_like_msvc();
    let probe_flags = own_flags(&compiler, msvc, false);
    let found = probe(&compiler, &probe_flags, &target, &out_dir);
    let flags = own_flags(&compiler, msvc, found.gcc);
    let objects = compile_units(&compiler, msvc, &flags, &units);

    for object in objects {
        build.object(object);
    }
    let static_runtime = link_runtime(&mut build, runtime(&compiler, &target, found.library));
    build.cargo_metadata(true);
    if let Err(e) = build.try_compile("zarnick_core") {
        fail(&format!("archiving the C++ core failed: {e}"));
    }
    // After the archive's own line, so that the linker finds the runtime
    // after the archive that needs it.
    if let Some(dir) = static_runtime {
        println!("cargo:rustc-link-search=native={}", dir.display());
        println!("cargo:rustc-link-lib=static=stdc++");
    }
}

/// What this script adds to `cc`'s command for every compile of the core,
/// after the user's flags as `cc`'s own additions go: C++17, and the one
/// optimisation level whatever the Cargo profile, unless the user's flags
/// choose another, which then holds with every pass it brings.
///
/// With GCC and the compilers that take its flags these are core/flags.txt's,
/// which the unit tests' build of the shipped configuration reads too: -Og
/// (set on the build, so that it stands before the user's flags), with the
/// few accessors the reader calls at every token forced inline
/// (core/platform/inline.hpp), and, with GCC itself, its passes that cost
/// the compile the most for what they give the reading off. A step up costs
/// a clean build more than it saves the expansions of a crate. MSVC has no
/// -Og: /O1 is its lightest optimising level.
fn own_flags(compiler: &cc::Tool, msvc: bool, gcc: bool) -> Vec<&'static str> {
    let own_level = !chooses_other_level(compiler);
    let mut flags = Vec::new();
    if msvc {
        // cl takes `-flag` for `/flag`. /EHsc: C++ exceptions, none from C.
        flags.extend(["-std:c++17", "-EHsc"]);
        if own_level {
            flags.push("-O1");
        }
    } else {
        // The level stays where `cc` put it, before the user's flags.
        flags.extend(shipped_flags("all").filter(|f| !f.starts_with("-O")));
        if own_level && gcc {
            flags.extend(shipped_flags("gcc"));
        }
        // The assembler reads the compiler's output as it comes, rather
        // than from a file once the compiler is done.
        flags.push("-pipe");
    }
    flags
}

/// The flags of one section of core/flags.txt.
fn shipped_flags(section: &'static str) -> impl Iterator<Item = &'static str> {
    let mut current = "";
    include_str!("core/flags.txt")
        .lines()
        .filter_map(move |line| {
            let line = line.trim();
            if let Some(name) = line.strip_prefix('[').and_then(|l| l.strip_suffix(']')) {
                current = name;
                None
            } else if current == section && !line.is_empty() && !line.starts_with('#') {
                Some(line)
            } else {
                None
            }
        })
}

/// True when the user's flags choose an optimisation level of their own.
fn chooses_other_level(compiler: &cc::Tool) -> bool {
    compiler.args().iter().any(|arg| {
        let arg = arg.to_string_lossy();
        (arg.starts_with("-O") || arg.starts_with("/O")) && arg != "-Og"
    })
}

fn fail(message: &str) -> ! {
    eprintln!("error: {message}");
    process::exit(1);
}

/// The names `cc` reads for `var`, first match wins. The build script of a
/// proc-macro runs for the host, so the kind of the third is HOST.
fn lookup_order(var: &str, target: &str) -> [String; 4] {
    [
        format!("{var}_{target}"),
        format!("{var}_{}", target.replace('-', "_")),
        format!("HOST_{var}"),
        var.to_string(),
    ]
}

/// The variable that chose the compiler, as it would be named to a user.
fn chosen_by(target: &str) -> String {
    let order = lookup_order("CXX", target);
    match order.iter().find(|name| env::var_os(name).is_some()) {
        Some(name) => format!("set by {name}"),
        None => "the default; CXX or HOST_CXX chooses another".to_string(),
    }
}

/// The compiler with `cc`'s flags and the user's, once.
fn find_compiler(build: &cc::Build, target: &str) -> cc::Tool {
    build
        .try_get_compiler()
        .unwrap_or_else(|e| no_compiler(target, None, &e.to_string()))
}

/// One line that names the compiler and what chose it, then the compiler's
/// own first error, if it said one.
fn no_compiler(target: &str, compiler: Option<&Path>, reason: &str) -> ! {
    let tried = match compiler {
        Some(path) => format!("tried `{}` ({})", path.display(), chosen_by(target)),
        None => format!("found none ({})", chosen_by(target)),
    };
    eprintln!("error: the C++ core needs a C++17 compiler; {tried}: {reason}");
    process::exit(1);
}

/// The C++ sources below `core`, by their path from it with `/` (which an
/// include takes on every system), with their sizes, in a fixed order.
fn sources(core: &Path) -> Vec<(String, u64)> {
    let mut found = Vec::new();
    let mut dirs = vec![core.to_path_buf()];
    while let Some(dir) = dirs.pop() {
        let entries =
            fs::read_dir(&dir).unwrap_or_else(|e| fail(&format!("{}: {e}", dir.display())));
        for entry in entries {
            let entry = entry.unwrap_or_else(|e| fail(&format!("{}: {e}", dir.display())));
            let path = entry.path();
            // Editor lock files and other hidden entries are not sources.
            if entry.file_name().to_string_lossy().starts_with('.') {
                continue;
            }
            if path.is_dir() {
                dirs.push(path);
            } else if path.extension() == Some(OsStr::new("cpp")) {
                let relative = path.strip_prefix(core).unwrap_or(&path);
                let size = fs::metadata(&path).map_or(0, |m| m.len());
                found.push((relative.to_string_lossy().replace('\\', "/"), size));
            }
        }
    }
    // By name, sources under platform/ last, so that the system headers
    // they include (and their macros) follow every other source in its
    // unit. An insertion sort: the list is short, and the standard sorts
    // cost this script's own compile more than it runs.
    let key = |name: &str| (name.starts_with("platform/"), name.to_string());
    for i in 1..found.len() {
        let mut k = i;
        while k > 0 && key(&found[k - 1].0) > key(&found[k].0) {
            found.swap(k - 1, k);
            k -= 1;
        }
    }
    found
}

/// Writes the sources to `count` unity units in OUT_DIR, balanced by size:
/// the largest source first, each to the unit that holds the fewest bytes
/// yet (ties to the first), so that no unit waits on a larger neighbour.
/// Within a unit the sources keep the list's order.
fn unity_units(sources: &[(String, u64)], count: usize, out_dir: &Path) -> Vec<PathBuf> {
    let count = count.min(sources.len());
    let mut by_size: Vec<usize> = (0..sources.len()).collect();
    // An insertion sort, as in `sources`: largest first, then by list order.
    for i in 1..by_size.len() {
        let mut k = i;
        while k > 0 && sources[by_size[k - 1]].1 < sources[by_size[k]].1 {
            by_size.swap(k - 1, k);
            k -= 1;
        }
    }
    let mut unit_of = vec![0; sources.len()];
    let mut bytes = vec![0u64; count];
    for &s in &by_size {
        let mut lightest = 0;
        for u in 1..count {
            if bytes[u] < bytes[lightest] {
                lightest = u;
            }
        }
        unit_of[s] = lightest;
        bytes[lightest] += sources[s].1;
    }
    let mut texts = vec![String::new(); count];
    for (s, (name, _)) in sources.iter().enumerate() {
        texts[unit_of[s]].push_str(&format!("#include \"{name}\"\n"));
    }
    let mut units = Vec::new();
    for (i, text) in texts.iter().enumerate() {
        let unit = out_dir.join(format!("core-unit{i}.cpp"));
        if let Err(e) = fs::write(&unit, text) {
            fail(&format!("cannot write {}: {e}", unit.display()));
        }
        units.push(unit);
    }
    units
}

/// The C++ library a compiler uses with its flags, as its headers say.
#[derive(Clone, Copy, PartialEq, Eq)]
enum Library {
    Gnu,
    Llvm,
    Other,
}

/// What the probe found.
struct Probe {
    library: Library,
    /// GCC itself, not a compiler that only takes its flags.
    gcc: bool,
}

/// Preprocesses a small file with the compiler and every flag of the build:
/// a missing compiler, or one without C++17, fails here with one line rather
/// than once per unit with thousands; and the headers tell which library the
/// flags chose, and the predefined macros whether the compiler is GCC.
fn probe(compiler: &cc::Tool, flags: &[&str], target: &str, out_dir: &Path) -> Probe {
    const PROBE: &str = r#"#if defined(_MSVC_LANG)
#if _MSVC_LANG < 201703L
#error "C++17 or later is needed (/std:c++17)"
#endif
#elif __cplusplus < 201703L
#error "C++17 or later is needed (-std=c++17)"
#endif
#include <cstddef>
#if defined(_LIBCPP_VERSION)
zarnick-library: llvm
#elif defined(__GLIBCXX__)
zarnick-library: gnu
#endif
#if defined(__GNUC__) && !defined(__clang__) && !defined(__INTEL_COMPILER) && !defined(__NVCOMPILER)
zarnick-compiler: gcc
#endif
"#;
    let file = out_dir.join("probe.cpp");
    if let Err(e) = fs::write(&file, PROBE) {
        fail(&format!("cannot write {}: {e}", file.display()));
    }
    let mut cmd = compiler.to_command();
    cmd.args(flags).arg("-E").arg(&file).stdin(Stdio::null());
    let out = match cmd.output() {
        Ok(out) => out,
        Err(e) => no_compiler(
            target,
            Some(compiler.path()),
            &format!("cannot run it: {e}"),
        ),
    };
    if !out.status.success() {
        let reason = format!("it failed ({}):\n{}", out.status, first_error(&out));
        no_compiler(target, Some(compiler.path()), &reason);
    }
    let stdout = String::from_utf8_lossy(&out.stdout);
    let library = if stdout.contains("zarnick-library: gnu") {
        Library::Gnu
    } else if stdout.contains("zarnick-library: llvm") {
        Library::Llvm
    } else {
        Library::Other
    };
    Probe {
        library,
        gcc: stdout.contains("zarnick-compiler: gcc"),
    }
}

/// The compiler's first error line, or its first line of output.
fn first_error(out: &Output) -> String {
    let text =
        String::from_utf8_lossy(&out.stderr).into_owned() + &String::from_utf8_lossy(&out.stdout);
    let mut first = None;
    for line in text.lines() {
        let line = line.trim_end();
        if line.contains("error") {
            return line.to_string();
        }
        if first.is_none() && !line.is_empty() {
            first = Some(line);
        }
    }
    first.unwrap_or("(no output)").to_string()
}

/// How the C++ runtime is linked.
enum Runtime {
    /// What `cc` chooses: CXXSTDLIB if set, else the platform's shared
    /// runtime (libc++ on Apple and the BSDs, libstdc++ on the other Unix
    /// systems, nothing on MSVC).
    Cc,
    /// This shared runtime in place of `cc`'s choice.
    Shared(String),
    /// libstdc++.a from this directory: the proc-macro then needs no C++
    /// runtime of the system's when the compiler loads it.
    Static(PathBuf),
}

/// Tells `cc` which shared runtime to link, if any; the directory of a
/// static one, which is linked after the archive.
fn link_runtime(build: &mut cc::Build, runtime: Runtime) -> Option<PathBuf> {
    match runtime {
        Runtime::Cc => None,
        Runtime::Shared(name) => {
            build.cpp_link_stdlib(Some(name.as_str()));
            None
        }
        Runtime::Static(dir) => {
            build.cpp_link_stdlib(None);
            Some(dir)
        }
    }
}

fn runtime(compiler: &cc::Tool, target: &str, library: Library) -> Runtime {
    let by_user = lookup_order("CXXSTDLIB", target)
        .iter()
        .any(|name| env::var_os(name).is_some());
    if by_user {
        return Runtime::Cc;
    }
    match library {
        // libc++ headers want libc++, whatever the platform's default is.
        Library::Llvm => Runtime::Shared("c++".to_string()),
        Library::Gnu if target.contains("-linux-gnu") => match static_libstdcxx(compiler) {
            Some(dir) => Runtime::Static(dir),
            None => {
                println!(
                    "cargo:warning=`{}` has no libstdc++.a; the macro needs the shared libstdc++",
                    compiler.path().display()
                );
                Runtime::Cc
            }
        },
        _ => Runtime::Cc,
    }
}

/// The directory of the compiler's libstdc++.a, asked with the build's
/// flags (`-m32` chooses another one); without the file the compiler
/// echoes the bare name.
fn static_libstdcxx(compiler: &cc::Tool) -> Option<PathBuf> {
    let out = compiler
        .to_command()
        .arg("-print-file-name=libstdc++.a")
        .stdin(Stdio::null())
        .stderr(Stdio::null())
        .output()
        .ok()?;
    let path = PathBuf::from(String::from_utf8(out.stdout).ok()?.trim());
    if !out.status.success() || !path.is_absolute() || !path.is_file() {
        return None;
    }
    let dir = path.parent()?;
    Some(dir.canonicalize().unwrap_or_else(|_| dir.to_path_buf()))
}

/// Compiles each unit to an object beside it, as many at once as the
/// jobserver gives slots for; fails with the compiler's output of every
/// unit that did not compile. Each compiler writes its output to a file
/// beside its object: no pipe of its output has to be drained while it
/// runs beside the others.
fn compile_units(
    compiler: &cc::Tool,
    msvc: bool,
    flags: &[&str],
    units: &[PathBuf],
) -> Vec<PathBuf> {
    let mut objects = Vec::new();
    let mut commands = Vec::new();
    for unit in units {
        let object = unit.with_extension("o");
        let log = unit.with_extension("log");
        let mut cmd = compiler.to_command();
        cmd.args(flags);
        if msvc {
            let mut output = std::ffi::OsString::from("-Fo");
            output.push(&object);
            cmd.arg(output);
        } else {
            cmd.arg("-o").arg(&object);
        }
        cmd.arg("-c").arg(unit).stdin(Stdio::null());
        match (
            fs::File::create(&log),
            fs::File::create(unit.with_extension("out")),
        ) {
            (Ok(err), Ok(out)) => {
                cmd.stderr(err).stdout(out);
            }
            (Err(e), _) | (_, Err(e)) => fail(&format!("cannot write {}: {e}", log.display())),
        }
        commands.push(cmd);
        objects.push(object);
    }
    let statuses = jobserver::run_all(commands);
    let mut failed = false;
    for (unit, status) in units.iter().zip(statuses) {
        let stderr = fs::read_to_string(unit.with_extension("log")).unwrap_or_default();
        match status {
            Ok(status) if status.success() => {
                // Warnings, as `cc` shows them (cl names the source on
                // standard output: that is no warning).
                for line in stderr.lines() {
                    println!("cargo:warning={line}");
                }
            }
            Ok(status) => {
                failed = true;
                eprintln!("error: compiling {} failed ({status}):", unit.display());
                eprint!("{stderr}");
                eprint!(
                    "{}",
                    fs::read_to_string(unit.with_extension("out")).unwrap_or_default()
                );
            }
            Err(e) => {
                failed = true;
                eprintln!("error: cannot run `{}`: {e}", compiler.path().display());
            }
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
