#!/usr/bin/env bash
# Installs what building and testing onecc needs, when it is missing.
# As root it uses apt-get; otherwise it says what to install.
set -euo pipefail
# The build tools occ is tested under as CC: make, cmake, autoconf and
# automake, ccache and distcc; python3 makes the benchmark's programs the
# object tests compare; gdb debugs the programs occ -g builds; csmith and
# its headers (libcsmith-dev) make the random programs of the csmith test.
pkgs=(cmake make g++ clang gcc-multilib libgtest-dev chromium autoconf automake ccache distcc python3 gdb
      csmith libcsmith-dev)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
else
  echo "please install: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
