#!/usr/bin/env bash
# Prints the multiplier that core/parse/keywords.cpp finds for its words,
# to be written there as kFirstTry, so that each compile of the core finds
# it at the first try. --check: fails, saying so, when kFirstTry is not it.
set -euo pipefail
cd "$(dirname "$0")/.."
tmp=$(mktemp -d "${TMPDIR:-/tmp}/zarnick-keywords.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
cat >"$tmp/print.cpp" <<'CPP'
#include "parse/keywords.cpp"

#include <cstdio>

int main() {
  std::printf("0x%08xu %d\n", zk::kMultiplier, zk::kMultiplier == zk::kFirstTry);
}
CPP
"${CXX:-c++}" -std=c++17 -Icore "$tmp/print.cpp" -o "$tmp/print"
read -r multiplier first <<<"$("$tmp/print")"
if [[ ${1:-} == --check ]]; then
  if [[ $first != 1 ]]; then
    echo "error: core/parse/keywords.cpp: set kFirstTry to $multiplier" >&2
    exit 1
  fi
else
  echo "$multiplier"
fi
