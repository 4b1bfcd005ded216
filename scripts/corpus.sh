#!/usr/bin/env bash
# Runs the core over real Rust code: Debian's packaged crate sources and the
# standard library's sources (tests/corpus/corpus.cpp says what is checked).
#
#   scripts/corpus.sh --install   install the source packages (as root)
#   scripts/corpus.sh             every installed crate, then the standard
#                                 library; reports, never fails on findings
#   scripts/corpus.sh --ci        a fixed set of crates and the samples in
#                                 tests/corpus/samples, which must pass fully
#
# Full reports land in build/corpus/*.txt; the terminal gets the groups and
# the counts. Extra arguments after `--` go to the tool.
set -euo pipefail
cd "$(dirname "$0")/.."

# Crate sources land under /usr/share/cargo/registry/NAME-VERSION, the
# standard library's under /usr/src/rustc-VERSION/library.
packages=(
  librust-regex-syntax-dev librust-serde-dev librust-nom-dev librust-hashbrown-dev
  librust-syn-dev librust-tokio-dev librust-itertools-dev librust-rayon-core-dev
  librust-rand-dev librust-clap-dev librust-regex-dev librust-memchr-dev librust-log-dev
  librust-bytes-dev librust-futures-util-dev librust-smallvec-dev librust-indexmap-dev
  librust-serde-json-dev librust-anyhow-dev librust-thiserror-dev rust-src
)

# The CI set: the crates installed by name above (and three that always
# come with them) of the 2018 and 2021 editions (the test lexer reads 2021
# keywords), written in stable syntax, so that every function in them must
# come back. Matched by name; the version is whatever is installed. Their
# tests, benches and examples count too, except syn's tests, which hold
# syntax meant to be refused.
ci_crates=(
  regex-syntax regex nom hashbrown syn tokio itertools rayon-core rand rand_core clap clap_lex
  memchr bytes futures-util smallvec indexmap serde_json itoa anyhow thiserror
)
ci_excludes=(
  # text for include!, not a module
  '*/features_check/error.rs'
  '*/syn-*/tests/*'
)

registry=/usr/share/cargo/registry
mode=full
extra=()
while [ $# -gt 0 ]; do
  case "$1" in
    --install) mode=install ;;
    --ci) mode=ci ;;
    --) shift; extra=("$@"); break ;;
    *) echo "usage: scripts/corpus.sh [--install | --ci] [-- corpus options]" >&2; exit 2 ;;
  esac
  shift
done

if [ "$mode" = install ]; then
  exec bash "$(dirname "$0")/install-packages.sh" "${packages[@]}"
fi

jobs=$(nproc 2>/dev/null || echo 2)
out=build/corpus
cmake -S tests/corpus -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$out" -j "$jobs" >/dev/null
tool="$out/corpus"

# One run: the full report to a file, then its grouped part and the counts.
run() {
  local title=$1 report=$2
  shift 2
  local status=0
  "$tool" --title "$title" "$@" >"$report" || status=$?
  if [ "$status" -ge 2 ]; then
    cat "$report"
    return "$status"
  fi
  sed -n '/^== .* by message/,$p' "$report" | sed '/^== summary/,$d' | head -n 200
  sed -n '/^== summary/,$p' "$report"
  echo "(full report: $report)"
  return "$status"
}

samples=tests/corpus/samples

# The samples must stay valid Rust: each names its edition in its name.
check_samples() {
  if ! command -v rustc >/dev/null; then
    echo "corpus: no rustc, the samples are not compiled" >&2
    return 0
  fi
  local dir sample edition
  dir=$(mktemp -d)
  for sample in "$samples"/*.rs; do
    edition=${sample##*_}
    edition=${edition%.rs}
    rustc --edition "$edition" --crate-type lib --emit=metadata --out-dir "$dir" "$sample"
  done
  rm -rf "$dir"
}

start=$SECONDS
if [ "$mode" = ci ]; then
  "$out/corpus_tests" --gtest_brief=1
  check_samples
  dirs=()
  for name in "${ci_crates[@]}"; do
    dir=$(find "$registry" -maxdepth 1 -type d -name "$name-[0-9]*" | sort -V | tail -n 1)
    if [ -z "$dir" ]; then
      echo "corpus: crate $name is not installed; run scripts/corpus.sh --install" >&2
      exit 2
    fi
    dirs+=("$dir")
  done
  excludes=()
  for e in "${ci_excludes[@]}"; do excludes+=(--exclude "$e"); done
  status=0
  run "CI crates and samples" "$out/ci.txt" --check-oracle -j "$jobs" "${excludes[@]}" "${extra[@]}" \
    "${dirs[@]}" "$samples" || status=$?
  echo "time: $((SECONDS - start)) s"
  exit "$status"
fi

if [ ! -d "$registry" ]; then
  echo "corpus: $registry is missing; run scripts/corpus.sh --install" >&2
  exit 2
fi
std=$(find /usr/src -maxdepth 2 -type d -path '/usr/src/rustc-*/library' | sort -V | tail -n 1)
run "crates in $registry" "$out/crates.txt" --report-only -j "$jobs" "${extra[@]}" "$registry"
echo
if [ -n "$std" ]; then
  run "standard library in $std" "$out/std.txt" --report-only -j "$jobs" "${extra[@]}" "$std"
else
  echo "corpus: no standard library sources under /usr/src (package rust-src)" >&2
fi
echo
check_samples
run "samples in $samples" "$out/samples.txt" --report-only "${extra[@]}" "$samples"
echo "time: $((SECONDS - start)) s"
