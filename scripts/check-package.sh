#!/usr/bin/env bash
# Packages the crate as it would be published, unpacks the .crate, builds a
# small crate that uses the macro from it, so that a file missing from
# `include` (a header, a source) fails here rather than for a user, and runs
# the package's own tests as a packager does: those that need the fixture
# crates, which are not in the package, each say so in a line and pass.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
tmp="$(mktemp -d "${TMPDIR:-/tmp}/zarnick-package.XXXXXX")"
if [[ -z "${KEEP_TMP:-}" ]]; then
  trap 'rm -rf "$tmp"' EXIT
else
  echo "keeping $tmp"
fi

cd "$root"
version="$(sed -n 's/^version = "\(.*\)"$/\1/p' Cargo.toml | head -n1)"
# A warning here (a target left out of the package, say) fails the check.
cargo package --allow-dirty --no-verify --target-dir "$tmp/package-target" -p zarnick_macros \
  2>"$tmp/package.log" || { cat "$tmp/package.log" >&2; exit 1; }
if grep -q '^warning' "$tmp/package.log"; then
  grep '^warning' "$tmp/package.log" >&2
  echo "error: cargo package warned" >&2
  exit 1
fi
crate="$tmp/package-target/package/zarnick_macros-$version.crate"
[[ -f "$crate" ]] || { echo "error: $crate was not produced" >&2; exit 1; }

mkdir "$tmp/unpacked"
tar -xzf "$crate" -C "$tmp/unpacked"
pkg="$tmp/unpacked/zarnick_macros-$version"

# Every C++ file the build compiles or includes must have been packaged.
missing=0
while IFS= read -r file; do
  if [[ ! -f "$pkg/$file" ]]; then
    echo "error: $file is not in the package" >&2
    missing=1
  fi
done < <(find build.rs src core -type f \( -name '*.rs' -o -name '*.cpp' -o -name '*.hpp' -o -name '*.h' \) -not -path '*/.*')
[[ $missing -eq 0 ]] || exit 1

user="$tmp/user"
mkdir -p "$user/src"
cat >"$user/Cargo.toml" <<EOF
[package]
name = "zarnick_macros_user"
version = "0.0.0"
edition = "2021"
publish = false

[dependencies]
zarnick_macros = { path = "$pkg" }

[workspace]
EOF
cat >"$user/src/lib.rs" <<'EOF'
#![deny(missing_docs)]
//! Uses the packaged macro.

/// Does nothing.
#[zarnick_macros::corresponds(strlen)]
pub fn f() {}
EOF

CARGO_TARGET_DIR="$tmp/target" cargo build --manifest-path "$user/Cargo.toml"
# The unit tests, the doctests (the README's examples among them) and the
# tests that need no fixture; the build above is reused.
status=0
(cd "$pkg" && CARGO_TARGET_DIR="$tmp/target" cargo test) >"$tmp/test.log" 2>&1 || status=$?
if [[ $status -ne 0 ]]; then
  cat "$tmp/test.log" >&2
  echo "error: the package's tests failed" >&2
  exit 1
fi
echo "the package's tests: $(grep -c '^test result: ok' "$tmp/test.log") binaries passed," \
  "$(grep -c 'skipped, as' "$tmp/test.log") tests skipped for want of their fixtures"
echo "package check passed: $(basename "$crate")"
