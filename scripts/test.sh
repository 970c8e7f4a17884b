#!/usr/bin/env bash
# Builds onecc and runs the whole test suite, warnings as errors.
#   scripts/test.sh            g++, RelWithDebInfo, in build/
#   scripts/test.sh sanitize   AddressSanitizer + UndefinedBehaviorSanitizer build in build-san/
#   scripts/test.sh tsan       ThreadSanitizer build in build-tsan/ (the output writer's thread)
#   scripts/test.sh release    g++, Release (-O3), in build-rel/
#   scripts/test.sh clang      clang++, RelWithDebInfo, in build-clang/
# ONECC_CTEST_ARGS, if set, is passed on to ctest (e.g. "-E Stress" to leave
# out the longest tests in a build that has already run them elsewhere).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
type=RelWithDebInfo; extra=(); cxx=g++
case "${1:-}" in
  "") dir=build ;;
  sanitize) dir=build-san; extra=(-DONECC_SANITIZE=ON) ;;
  tsan) dir=build-tsan; extra=(-DONECC_TSAN=ON) ;;
  release) dir=build-rel; type=Release ;;
  clang) dir=build-clang; cxx=clang++ ;;
  *) echo "usage: $0 [sanitize|tsan|release|clang]" >&2; exit 2 ;;
esac
CXX=$cxx cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE="$type" -DONECC_WERROR=ON "${extra[@]}" >/dev/null
cmake --build "$dir" -j "$jobs"
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS=halt_on_error=1:exitcode=66
read -r -a ctest_args <<< "${ONECC_CTEST_ARGS:-}"
(cd "$dir" && ctest --output-on-failure -j "$jobs" "${ctest_args[@]}")
