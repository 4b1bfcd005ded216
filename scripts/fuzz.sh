#!/usr/bin/env bash
# Fuzzes the C++ core with libFuzzer (tests/fuzz): arbitrary bytes, lexed
# leniently, expanded, and the result checked (tests/fuzz/roundtrip.hpp).
#
#   scripts/fuzz.sh --ci          for CI: a fixed amount of work (see below)
#   scripts/fuzz.sh [SECONDS]     a longer run (default 600 s)
#   scripts/fuzz.sh --repro FILE  runs one input and says what is wrong
#
# Needs clang++ with libFuzzer. The corpus grows in build/fuzz/corpus and is
# kept between runs; seeds are written afresh from the unit-test tables and
# from real code in the packaged crate sources. An input that fails lands in
# build/fuzz/crashes/ (emptied when a run starts); the run stops at the
# first one, hangs and running out of memory included, and fails. FUZZ_JOBS
# sets the number of workers (default: all cores but one, at most 8),
# FUZZ_OUT the build folder (default build/fuzz), so that runs can go side by
# side; FUZZ_RUNS the mutations of each worker with --ci (default 40000).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=600
ci=0
repro=
case "${1:-}" in
  --ci) ci=1; seconds=60 ;;
  --repro) repro=${2:?usage: scripts/fuzz.sh --repro FILE} ;;
  '') ;;
  *[!0-9]*) echo "usage: scripts/fuzz.sh [--ci | SECONDS | --repro FILE]" >&2; exit 2 ;;
  *) seconds=$1 ;;
esac

if ! command -v clang++ >/dev/null; then
  echo "fuzz: clang++ not found (libFuzzer needs it)" >&2
  exit 2
fi

out=${FUZZ_OUT:-build/fuzz}
CXX=clang++ cmake -S tests/fuzz -B "$out" -G Ninja >/dev/null
cmake --build "$out" -j "$(nproc 2>/dev/null || echo 2)" >/dev/null
fuzzer="$out/expand_fuzzer"

if [ -n "$repro" ]; then
  exec "$fuzzer" -runs=1 "$repro"
fi

# Seeds: every run, so that new table rows count. Real code only if the
# crate sources are installed (scripts/corpus.sh --install).
rm -rf "$out/seeds"
roots=()
[ -d /usr/share/cargo/registry ] && roots+=(/usr/share/cargo/registry)
"$out/fuzz_seeds" "$out/seeds" tests/cpp "${roots[@]}"

rm -rf "$out/crashes" && mkdir -p "$out/crashes"
cores=$(nproc 2>/dev/null || echo 2)
jobs=${FUZZ_JOBS:-$(( cores > 8 ? 8 : (cores > 1 ? cores - 1 : 1) ))}

# -timeout: no input of this size takes a second, so 10 s is a hang; a hang
# or running out of memory fails a run like a crash does.
# -max_len: room for nesting a few thousand deep.
limits=(-timeout=10 -rss_limit_mb=2048 -max_len=8192 -dict=tests/fuzz/rust.dict)
status=0
if [ "$ci" = 1 ]; then
  # The same work on any machine, whatever its cores or speed: every seed,
  # then a fixed number of mutations by each of four workers with seeds of
  # their own, from the seeds alone (not the corpus longer runs keep), so
  # that what a run finds depends on the code and hardly on the machine.
  rm -rf "$out/ci" && mkdir -p "$out/ci"
  pids=()
  for worker in 1 2 3 4; do
    mkdir -p "$out/ci/$worker"
    "$fuzzer" -seed="$worker" -runs="${FUZZ_RUNS:-40000}" "${limits[@]}" \
      -print_final_stats=1 -artifact_prefix="$out/crashes/" \
      "$out/ci/$worker" "$out/seeds" >"$out/ci/$worker.log" 2>&1 &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid" || status=$?; done
  cat "$out"/ci/*.log >"$out/fuzz.log"
  grep -aE '^#[0-9]+\s+DONE' "$out/fuzz.log" || true
else
  mkdir -p "$out/corpus"
  "$fuzzer" -fork="$jobs" -max_total_time="$seconds" "${limits[@]}" \
    -ignore_timeouts=0 -ignore_ooms=0 -print_final_stats=1 \
    -artifact_prefix="$out/crashes/" "$out/corpus" "$out/seeds" 2>"$out/fuzz.log" || status=$?
fi

# The last statistics line of the run: coverage, features, executions.
grep -aE '^#[0-9]+: cov:' "$out/fuzz.log" | tail -n 1 || true
grep -aE 'stat::|DONE|INFO: fuzzed for' "$out/fuzz.log" | tail -n 5 || true
if [ "$status" -ne 0 ]; then
  grep -aE '==== property failed|ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:|SUMMARY:|ALARM' \
    "$out/fuzz.log" | head -n 20 || true
  echo "fuzz: failed (exit $status); inputs in $out/crashes/, log in $out/fuzz.log" >&2
  exit "$status"
fi
if [ "$ci" = 1 ]; then
  echo "fuzz: no failure in the seeds and 4 x ${FUZZ_RUNS:-40000} mutations (log: $out/fuzz.log)"
else
  echo "fuzz: no failure in ${seconds} s with $jobs workers (log: $out/fuzz.log)"
fi
