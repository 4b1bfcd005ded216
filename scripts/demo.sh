#!/usr/bin/env bash
# The README's main command: the demo crate's documentation, then the demo.
# Where Cargo cannot reach crates.io (a machine without network), the one
# crate the build needs comes from Debian's packaged sources, named on
# Cargo's command line only, so that Cargo's own configuration is left as
# it is everywhere.
set -euo pipefail
cd "$(dirname "$0")/.."
# Cargo's probes of rustc read standard input: give them none.
exec </dev/null

sources=()
if ! CARGO_NET_RETRY=0 cargo fetch --quiet >/dev/null 2>&1; then
  registry=/usr/share/cargo/registry
  bash scripts/install-packages.sh librust-cc-dev
  echo "demo: crates.io cannot be reached; crates come from $registry" >&2
  sources=(--config "source.crates-io.replace-with='debian-packages'"
    --config "source.debian-packages.directory='$registry'")
fi
cargo "${sources[@]}" doc -p zarnick_demo --no-deps
cargo "${sources[@]}" run -p zarnick_demo
