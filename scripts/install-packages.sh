#!/usr/bin/env bash
# install-packages.sh PACKAGE...: installs the Debian packages that are not
# installed yet, and nothing when all are (no apt-get call, no root needed).
set -euo pipefail
installed=" $(dpkg-query -W -f='${Status} ${Package}\n' "$@" 2>/dev/null |
  sed -n 's/^install ok installed //p' | tr '\n' ' ' || true) "
missing=()
for p in "$@"; do
  [[ $installed == *" $p "* ]] || missing+=("$p")
done
[ ${#missing[@]} -gt 0 ] || exit 0
echo "installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
# The package lists of a fresh machine are empty or old: update once, then
# install.
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
