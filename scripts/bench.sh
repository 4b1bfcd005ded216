#!/usr/bin/env bash
# What the macro costs its users, measured side by side in one run against
# the baselines in benches/ (crates of the same name that switch by path or
# by registry):
#
#   build   clean `cargo build` of a small user crate (20 wrappers) from an
#           empty target dir, with this crate, the identity attribute and a
#           syn-based one: alone (G1), beside a small -sys crate that
#           compiles C with cc (benches/sys, G2), and beside that and libc,
#           bitflags and thiserror (syn already in the graph, G3), at the
#           default job count, -j2 and -j1:
#           medians of RUNS alternating runs and their ratios; from the last
#           run, the critical path of G2 at the default job count and of G3
#           at -j2 (cargo's --timings), and when each C++ unit of ours ran
#           within its build script's run, from the timeline the script
#           writes where ZARNICK_BUILD_TIMELINE names a file: one line per
#           step, `unit N start S end E`, in seconds since the script began.
#           The attributes come from a directory registry, as published
#           crates do (BUILD_FROM=path: as path dependencies).
#   expand  `cargo check` of generated crates of N annotated wrappers (N in
#           SIZES) with this crate, identity and deep copy; the macro crates
#           prebuilt, only the user crate rebuilt (touched, incremental off).
#           Prints the instructions (perf stat -e instructions:u, or
#           cachegrind where the machine has no hardware counters) and CPU
#           time of rustc per use above identity, and ours over deep copy's.
#   core    the C++ core alone: benches/core.cpp (Google Benchmark),
#           tokens/s at 1x, 10x and 100x input, and per wrapper.
#
# Usage: bash scripts/bench.sh [build] [expand] [core]   (default: all three)
# Environment: RUNS (default 5), SIZES (default "2000 8000"), BENCH_DIR (work
# folder, default a temporary one, removed afterwards unless KEEP=1).
set -euo pipefail
cd "$(dirname "$0")/.."
# Cargo's probes of rustc read standard input.
exec </dev/null
root=$PWD

runs=${RUNS:-5}
sizes=${SIZES:-2000 8000}
parts=("$@")
[[ ${#parts[@]} -gt 0 ]] || parts=(build expand core)
wants() { [[ " ${parts[*]} " == *" $1 "* ]]; }

if [[ -n "${BENCH_DIR:-}" ]]; then
  work=$BENCH_DIR
  mkdir -p "$work"
else
  work=$(mktemp -d "${TMPDIR:-/tmp}/zarnick-bench.XXXXXX")
  [[ -n "${KEEP:-}" ]] || trap 'rm -rf "$work"' EXIT
fi

say() { printf '%s\n' "$*"; }
step() { printf '\n==> %s\n' "$*"; }
median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
now_ms() { date +%s%3N; }
# calc EXPR: floating-point arithmetic
calc() { awk "BEGIN {printf \"%.${2:-2}f\", $1}"; }

path_of() {
  case $1 in
    ours) echo "$root" ;;
    identity) echo "$root/benches/identity" ;;
    deep_copy) echo "$root/benches/deep_copy" ;;
    syn_based) echo "$root/benches/syn_based" ;;
  esac
}

# user_crate DIR NAME VARIANT: a library crate depending on VARIANT's macro.
user_crate() {
  mkdir -p "$1/src"
  cat >"$1/Cargo.toml" <<EOF
[package]
name = "$2"
version = "0.1.0"
edition = "2021"
publish = false

[dependencies]
zarnick_macros = { path = "$(path_of "$3")" }

[workspace]
EOF
}

# add_to_registry CRATE_DIR REGISTRY_DIR TARGET_DIR: the crate packaged as
# for publishing, unpacked into a directory registry with its checksum.
add_to_registry() {
  local crate
  (cd "$1" && cargo package -q --offline --no-verify --allow-dirty --target-dir "$3" >/dev/null)
  crate=$(ls "$3"/package/*.crate)
  tar -xzf "$crate" -C "$2"
  printf '{"files":{},"package":"%s"}' "$(sha256sum "$crate" | cut -d' ' -f1)" \
    >"$2/$(basename "$crate" .crate)/.cargo-checksum.json"
}

cores=$(nproc)
say "machine: $cores cores, $(uname -m), $(rustc --version), $(${CXX:-c++} --version | head -1)"
say "work folder: $work"

generator=$work/generate
${CXX:-c++} -std=c++20 -O1 -o "$generator" benches/generate/main.cpp

if wants build; then
  # As a user of the published crates builds them (BUILD_FROM=registry, the
  # default): each attribute packaged into a directory registry of its own,
  # beside Debian's crate sources for the dependencies, so that Cargo treats
  # it as it treats a crates.io dependency (not incremental, lints capped).
  # BUILD_FROM=path: path dependencies, as inside a workspace.
  from=${BUILD_FROM:-registry}
  variants=(ours identity syn_based)
  step "build cost: clean \`cargo build\` of a crate of 20 wrappers, alone (alone), beside a -sys crate built with cc (sys), and beside that, libc, bitflags and thiserror (full) (dependencies from $from; median of $runs)"
  for v in "${variants[@]}"; do
    if [[ $from == registry ]]; then
      mkdir -p "$work/registry-$v"
      for crate in /usr/share/cargo/registry/*/; do ln -sfn "${crate%/}" "$work/registry-$v/"; done
      add_to_registry "$(path_of "$v")" "$work/registry-$v" "$work/package-$v"
      add_to_registry "$root/benches/sys" "$work/registry-$v" "$work/package-sys"
      macro_dep='"0.1"' sys_dep='"0.1"'
    else
      macro_dep="{ path = \"$(path_of "$v")\" }" sys_dep="{ path = \"$root/benches/sys\" }"
    fi
    for graph in alone sys full; do
      dir=$work/build-$graph-$v
      mkdir -p "$dir/src"
      {
        printf '[package]\nname = "bench_small"\nversion = "0.1.0"\nedition = "2021"\npublish = false\n\n'
        printf '[dependencies]\nzarnick_macros = %s\n' "$macro_dep"
        [[ $graph == alone ]] || printf 'bench_sys = %s\n' "$sys_dep"
        # A wrapper crate's usual company, which brings syn along.
        [[ $graph != full ]] || printf 'libc = "0.2"\nbitflags = "1"\nthiserror = "1"\n'
        printf '\n[workspace]\n'
      } >"$dir/Cargo.toml"
      "$generator" 20 >"$dir/src/lib.rs"
    done
  done
  declare -A build_ms
  # The units of a --timings report, and the chain of units that decided
  # when the build ended: from the last one to end, each time the unit whose
  # end (or metadata, for a pipelined dependency) let it start; `waited` is
  # how long it then waited for a job slot.
  critical_path() {
    python3 - "$1" <<'PY'
import json, re, sys
html = open(sys.argv[1]).read()
units = json.loads(re.search(r"const UNIT_DATA = (\[.*?\]);", html, re.S).group(1))
by_i = {u["i"]: u for u in units}
def end(u): return u["start"] + u["duration"]
def rmeta(u):
    if u.get("rmeta_time") is not None: return u["start"] + u["rmeta_time"]
    for name, span in u.get("sections") or []:
        if name == "frontend": return u["start"] + span["end"]
    return end(u)
ready = {}  # unit -> (time it could start, the unit that let it)
for u in units:
    for i in u.get("unblocked_units") or u.get("unlocked_units") or []:
        if end(u) >= ready.get(i, (-1, None))[0]: ready[i] = (end(u), u)
    for i in u.get("unblocked_rmeta_units") or u.get("unlocked_rmeta_units") or []:
        if rmeta(u) >= ready.get(i, (-1, None))[0]: ready[i] = (rmeta(u), u)
path, u = [], max(units, key=end)
while u is not None:
    path.append(u)
    u = ready.get(u["i"], (0, None))[1]
for u in reversed(path):
    at, by = ready.get(u["i"], (u["start"], None))
    wait = f", waited {u['start'] - at:.2f} s" if by and u["start"] - at >= 0.01 else ""
    print(f"      {u['start']:5.2f} - {end(u):5.2f} s  ({u['duration']:.2f} s{wait})  {u['name']}{u['target']}")
PY
  }
  # The build script's timeline, placed in the build: its run's start from
  # the --timings report, plus each step's times within the run.
  script_timeline() {
    if [[ ! -s $2 ]]; then
      say "      (no timeline: the build script wrote nothing to ZARNICK_BUILD_TIMELINE)"
      return
    fi
    python3 - "$1" "$2" <<'PY'
import json, re, sys
html = open(sys.argv[1]).read()
units = json.loads(re.search(r"const UNIT_DATA = (\[.*?\]);", html, re.S).group(1))
run = [u for u in units if u["name"] == "zarnick_macros" and u["mode"] == "run-custom-build"]
base = run[0]["start"] if run else 0.0
if run:
    print(f"      build script run: {base:5.2f} - {base + run[0]['duration']:5.2f} s of the build")
for line in open(sys.argv[2]):
    m = re.match(r"\s*(.*?)\s+start\s+([0-9.]+)\s+end\s+([0-9.]+)\s*$", line)
    if not m:
        print(f"      (not a timeline line: {line.strip()!r})")
        continue
    s, e = float(m.group(2)), float(m.group(3))
    print(f"      {m.group(1)}: {s:5.2f} - {e:5.2f} s into the run ({base + s:5.2f} - {base + e:5.2f} s of the build, {e - s:.2f} s)")
PY
  }
  declare -A names=([alone]=G1 [sys]=G2 [full]=G3)
  # The last --timings report of GRAPH's build with VARIANT.
  report() { ls -t "$work/build-$1-$2"/target/cargo-timings/cargo-timing-*.html | head -1; }
  for graph in alone sys full; do
    for jobs in default 2 1; do
      jflag=()
      [[ $jobs == default ]] || jflag=(-j "$jobs")
      for v in "${variants[@]}"; do : >"$work/build-$graph-$v-$jobs.ms"; done
      timeline=$work/timeline-$graph-$jobs.txt
      for ((r = 0; r < runs; r++)); do
        for v in "${variants[@]}"; do
          dir=$work/build-$graph-$v
          rm -rf "$dir/target" "$dir/Cargo.lock" "$timeline"
          cargo_flags=()
          [[ $from == path ]] || cargo_flags=(--config "source.crates-io.replace-with='bench-$v'"
            --config "source.bench-$v.directory='$work/registry-$v'")
          start=$(now_ms)
          (cd "$dir" && ZARNICK_BUILD_TIMELINE=$timeline cargo build -q --offline "${cargo_flags[@]}" \
            "${jflag[@]}" --timings >/dev/null 2>"$work/build.log") || {
            cat "$work/build.log"
            exit 1
          }
          echo $(($(now_ms) - start)) >>"$work/build-$graph-$v-$jobs.ms"
          [[ $v != ours ]] || cp "$timeline" "$timeline.ours" 2>/dev/null || : >"$timeline.ours"
        done
      done
      for v in "${variants[@]}"; do build_ms[$v]=$(median <"$work/build-$graph-$v-$jobs.ms"); done
      line="  ${names[$graph]} ($graph), jobs $jobs: ours $(calc "${build_ms[ours]} / 1000") s, identity $(calc "${build_ms[identity]} / 1000") s"
      line+=", syn-based $(calc "${build_ms[syn_based]} / 1000") s; ours / identity $(calc "${build_ms[ours]} / ${build_ms[identity]}")x"
      line+=", ours / syn-based $(calc "${build_ms[ours]} / ${build_ms[syn_based]}")x"
      say "$line"
      if [[ $graph-$jobs == sys-default || $graph-$jobs == full-2 ]]; then
        for v in "${variants[@]}"; do
          say "    critical path, $v (last run):"
          critical_path "$(report "$graph" "$v")"
        done
      fi
      say "    ours' build script (last run):"
      script_timeline "$(report "$graph" ours)" "$timeline.ours"
    done
  done
fi

if wants expand; then
  step "expansion cost: \`cargo check\` of generated crates, user crate only"
  wrapper=$work/rustc-wrapper
  cat >"$wrapper" <<'EOF'
#!/usr/bin/env bash
# RUSTC_WORKSPACE_WRAPPER: times rustc, or counts its instructions.
# Only the user crate's compile; Cargo's probes of rustc pass through.
[[ " $* " == *" --crate-name bench_user "* ]] || exec "$@"
if [[ -n "${ZK_COUNT:-}" ]]; then
  if [[ $ZK_COUNTER == perf ]]; then
    exec perf stat -x, -e instructions:u -o "$ZK_COUNT" -- "$@"
  fi
  exec valgrind --tool=cachegrind --cache-sim=no --branch-sim=no \
    --cachegrind-out-file=/dev/null --log-file="$ZK_COUNT" "$@"
fi
[[ -n "${ZK_TIME:-}" ]] || exec "$@"
# CPU time (user + system, in microseconds): on a busy machine wall time
# mostly measures the neighbours.
TIMEFORMAT='%3U %3S'
exec 4>&2
{ time "$@" 2>&4 4>&-; } 2>"$ZK_TIME.last"
status=$?
awk '{printf "%d\n", ($1 + $2) * 1e6}' "$ZK_TIME.last" >>"$ZK_TIME"
exit $status
EOF
  chmod +x "$wrapper"
  if perf stat -x, -e instructions:u -o "$work/perf-probe" true 2>/dev/null &&
    grep -qE '^[0-9]+,' "$work/perf-probe"; then
    counter=perf
  elif command -v valgrind >/dev/null; then
    counter=cachegrind
    say "  (no hardware instruction counter here: counting with valgrind's cachegrind, which is slow)"
  else
    say "  neither perf with hardware counters nor valgrind: install linux-perf or valgrind" >&2
    exit 1
  fi
  export ZK_COUNTER=$counter CARGO_INCREMENTAL=0 RUSTC_WORKSPACE_WRAPPER=$wrapper
  variants=(ours identity deep_copy)
  for n in $sizes; do
    say "  N = $n"
    for v in "${variants[@]}"; do
      dir=$work/expand-$n-$v
      user_crate "$dir" bench_user "$v"
      "$generator" "$n" >"$dir/src/lib.rs"
      (cd "$dir" && cargo check -q 2>"$work/check.log") || {
        cat "$work/check.log"
        exit 1
      }
      : >"$work/time-$n-$v"
    done
    for ((r = 0; r < runs; r++)); do
      for v in "${variants[@]}"; do
        dir=$work/expand-$n-$v
        touch "$dir/src/lib.rs"
        (cd "$dir" && ZK_TIME=$work/time-$n-$v cargo check -q)
      done
    done
    # Instruction counts are deterministic enough for one run each; the
    # three run side by side.
    for v in "${variants[@]}"; do
      dir=$work/expand-$n-$v
      touch "$dir/src/lib.rs"
      (cd "$dir" && ZK_COUNT=$work/count-$n-$v cargo check -q </dev/null) &
    done
    wait
    declare -A us instr extra_i extra_t
    for v in "${variants[@]}"; do
      us[$v]=$(median <"$work/time-$n-$v")
      if [[ $counter == perf ]]; then
        instr[$v]=$(grep -E '^[0-9]+,' "$work/count-$n-$v" | head -1 | cut -d, -f1)
      else
        instr[$v]=$(grep -E 'I +refs:' "$work/count-$n-$v" | awk '{gsub(",", "", $NF); print $NF}')
      fi
      say "    $(printf '%-10s' "$v") rustc $(calc "${us[$v]} / 1e6") s CPU (median of $runs), $(calc "${instr[$v]} / 1e9") G instructions"
    done
    for v in ours deep_copy; do
      extra_i[$v]=$(calc "(${instr[$v]} - ${instr[identity]}) / $n" 0)
      extra_t[$v]=$(calc "(${us[$v]} - ${us[identity]}) / $n" 1)
    done
    say "    per use above identity: ours ${extra_i[ours]} instructions, ${extra_t[ours]} us;" \
      "deep copy ${extra_i[deep_copy]} instructions, ${extra_t[deep_copy]} us"
    say "    ours / deep copy: instructions $(calc "${extra_i[ours]} / ${extra_i[deep_copy]}")x," \
      "time $(calc "${extra_t[ours]} / ${extra_t[deep_copy]}")x"
  done
fi

if wants core; then
  step "core throughput (benches/core.cpp)"
  cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DZARNICK_TESTS=OFF \
    -DZARNICK_BENCHMARKS=ON >/dev/null
  cmake --build build/bench --target bench_core >/dev/null
  ./build/bench/bench_core --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
    --benchmark_out="$work/core.json" --benchmark_out_format=json 2>&1 | grep -E 'Benchmark|---|_median'
  say "  time per token, 1x / 10x / 100x: $(grep -A20 '"BM_Large/[0-9]*_median"' "$work/core.json" |
    grep '"per_token"' | awk '{gsub(",", "", $2); printf "%.1f ns  ", $2 * 1e9}')"
fi
