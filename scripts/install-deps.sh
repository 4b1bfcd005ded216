#!/usr/bin/env bash
# What the build and the tests need on a Debian machine (the Rust toolchain
# comes with the machine): Debian packages, and Cargo set up to take crates
# from Debian's packaged sources where it has no crates.io to reach. Quick
# and silent when everything is there; scripts/test.sh runs it first.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

packages=(
  # the C++ core and its tests
  g++ cmake ninja-build libgtest-dev libgmock-dev libbenchmark-dev clang-format binutils
  # fuzzing, and the build's tests with clang++ and libc++, and with ccache
  clang libclang-rt-14-dev libc++-dev libc++abi-dev ccache
  # the build script's one dependency, for Cargo without network
  librust-cc-dev
  # Debian's own Rust (in /usr/bin, behind rustup's): the oldest that the
  # crate supports, which scripts/test.sh proves
  rustc cargo
)
bash "$here/install-packages.sh" "${packages[@]}"

# Real code for the corpus check: Debian's crate sources and the standard
# library's.
bash "$here/corpus.sh" --install

# Debian's offline setup for Cargo: crates.io replaced by the packaged crate
# sources, in Cargo's own configuration of this machine, so that a plain
# `cargo test` and every nested cargo of the tests find `cc`. Only where
# Cargo has never fetched crates.io's index (a machine without network);
# ZARNICK_DEBIAN_CRATES=1 forces it, =0 skips it.
cargo_home=${CARGO_HOME:-$HOME/.cargo}
config=$cargo_home/config.toml
registry=/usr/share/cargo/registry
if grep -qs '^\[source\.crates-io\]' "$config"; then
  exit 0
fi
if [ "${ZARNICK_DEBIAN_CRATES:-}" = 0 ]; then
  exit 0
fi
if [ "${ZARNICK_DEBIAN_CRATES:-}" != 1 ] && [ -n "$(ls -A "$cargo_home/registry/index" 2>/dev/null)" ]; then
  echo "install-deps: Cargo here has reached crates.io; leaving its sources alone" \
    "(ZARNICK_DEBIAN_CRATES=1 replaces crates.io by $registry)" >&2
  exit 0
fi
mkdir -p "$cargo_home"
cat >>"$config" <<EOF

# Added by zarnick_macros' scripts/install-deps.sh: crates come from Debian's
# packages (apt-get install librust-NAME-dev), not from crates.io.
[source.crates-io]
replace-with = "debian-packages"

[source.debian-packages]
directory = "$registry"
EOF
echo "install-deps: Cargo takes crates from $registry (set in $config)" >&2
