#!/usr/bin/env bash
# Every test of the project: the C++ core's unit tests (plain and under
# AddressSanitizer + UndefinedBehaviorSanitizer), formatting and lint checks,
# and the Rust tests, which drive the real compiler over the fixture crates.
# Installs what it needs first (quick when all is there).
set -euo pipefail
cd "$(dirname "$0")/.."
# Cargo's probes of rustc read standard input: give them none.
exec </dev/null

bash scripts/install-deps.sh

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

# rust-version is what Debian builds its packaged crates with: the crate's
# and the demo's own tests with that toolchain, from Debian's crate sources
# whatever Cargo's configuration here. The tests under tests/ need the
# current toolchain (newer std, fixtures of newer editions).
step "Rust 1.63 (Debian 12's toolchain)"
/usr/bin/rustc --version
old=(env RUSTC=/usr/bin/rustc RUSTDOC=/usr/bin/rustdoc CARGO_TARGET_DIR=target/rust-1.63
  /usr/bin/cargo test --frozen -p zarnick_macros -p zarnick_demo
  --config 'source.crates-io.replace-with="debian-packages"'
  --config 'source.debian-packages.directory="/usr/share/cargo/registry"')
"${old[@]}" --lib --bins
"${old[@]}" --doc

step "real-code corpus"
bash scripts/corpus.sh --ci

step "package"
bash scripts/check-package.sh

# Last, in a process group of its own (job control gives each background
# job one), so that whatever of it outlives the run, and only that, is
# ended by the group's id.
step "fuzzing (the seeds and a fixed number of mutations)"
status=0
set -m
bash scripts/fuzz.sh --ci &
fuzzing=$!
set +m
trap 'kill -- -"$fuzzing" 2>/dev/null || true' EXIT
wait "$fuzzing" || status=$?
exit "$status"
