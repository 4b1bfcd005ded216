#!/usr/bin/env bash
# Every test of the project: the C++ core's unit tests (plain and under
# AddressSanitizer + UndefinedBehaviorSanitizer), formatting and lint checks,
# and the Rust tests, which drive the real compiler over the fixture crates.
set -euo pipefail
cd "$(dirname "$0")/.."
# Cargo's probes of rustc read standard input: give them none.
exec </dev/null

jobs=$(nproc 2>/dev/null || echo 2)
export ZARNICK_WERROR=1

step() { printf '\n==> %s\n' "$*"; }

step "format"
clang-format --dry-run --Werror $(git ls-files '*.cpp' '*.hpp' '*.h')
cargo fmt --all -- --check

step "C++ unit tests"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j "$jobs"
ctest --test-dir build/release --output-on-failure -j "$jobs"

step "C++ unit tests under ASan and UBSan"
cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZARNICK_SANITIZE=ON >/dev/null
cmake --build build/sanitize -j "$jobs"
ctest --test-dir build/sanitize --output-on-failure -j "$jobs"

step "clippy"
cargo clippy --workspace --all-targets -- -D warnings

step "Rust tests (through the compiler)"
cargo test --workspace

step "real-code corpus"
bash scripts/corpus.sh --ci

step "package"
bash tools/check-package.sh

# Last: libFuzzer's fork-mode workers can outlive the run, and whatever is
# left of them is ended before the script exits.
step "fuzzing (about a minute)"
status=0
setsid -w bash scripts/fuzz.sh --ci </dev/null || status=$?
pkill -f "build/fuzz/expand_fuzzer" 2>/dev/null || true
# Once, after a fuzzing run on this kind of machine, /dev/null was found
# replaced by a regular file; say so and mend it rather than leave the
# machine broken for whatever runs next.
if [ ! -c /dev/null ]; then
  echo "test: /dev/null is no longer a device; restoring it" >&2
  rm -f /dev/null && mknod -m 666 /dev/null c 1 3 || true
fi
exit "$status"
