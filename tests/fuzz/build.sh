#!/usr/bin/env bash
# Builds onecc for fuzzing: compiled by AFL++'s afl-clang-fast++ (coverage
# instrumentation and the fork server, so every input runs in a fresh process
# and no module needs resetting), with AddressSanitizer and
# UndefinedBehaviorSanitizer.  Not part of the normal build; needs the Debian
# package afl++ (apt-get install afl++).
#   tests/fuzz/build.sh [BUILD_DIR]     (default: build-fuzz)
# With SANITIZE=OFF in the environment the sanitizers are left out: several
# times faster, for secondary instances that look for crashes and hangs.
set -euo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
dir=${1:-$src/build-fuzz}
if ! command -v afl-clang-fast++ >/dev/null; then
  echo "afl-clang-fast++ not found: install the afl++ package" >&2
  exit 1
fi
# The build runs the instrumented table generator; the compiler never frees
# what lives until exit, so leak reports are beside the point.
export ASAN_OPTIONS=detect_leaks=0
cmake -S "$src" -B "$dir" -DCMAKE_CXX_COMPILER=afl-clang-fast++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DONECC_SANITIZE="${SANITIZE:-ON}" >/dev/null
cmake --build "$dir" -j "$(nproc 2>/dev/null || echo 2)" --target onecc
echo "$dir/onecc"
