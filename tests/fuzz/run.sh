#!/usr/bin/env bash
# Runs a fuzzing campaign on the instrumented onecc (see build.sh): one main
# and up to three secondary afl-fuzz instances in the background, seeded from
# the test programs, the examples and the hand-written seeds, each stopping
# after SECONDS seconds.
#   tests/fuzz/run.sh BUILD_DIR [INSTANCES] [SECONDS] [OUT_DIR]
# Findings land in OUT_DIR/*/crashes and */hangs (OUT_DIR defaults to
# BUILD_DIR/fuzz-out; an existing one is resumed); triage.sh replays them.
# Extra seeds (say, an earlier campaign's queue) can be put in BUILD_DIR/fuzz-in.
# With FAST_ONECC set to an instrumented onecc built without sanitizers
# (SANITIZE=OFF build.sh), the secondary instances run that one instead.
set -euo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
dir=${1:?usage: run.sh BUILD_DIR [INSTANCES] [SECONDS] [OUT_DIR]}
instances=${2:-1}
seconds=${3:-1800}
in=$dir/fuzz-in
out=${4:-$dir/fuzz-out}
mkdir -p "$in" "$out"
for f in "$src"/tests/programs/*.c "$src"/examples/*.c "$src"/tests/fuzz/seeds/* "$src"/tests/fuzz/corpus/*; do
  [ -f "$f" ] || continue
  # afl-fuzz wants small seeds; the larger programs still teach it the language.
  [ "$(stat -c %s "$f")" -le 16384 ] || continue
  cp "$f" "$in/$(basename "$(dirname "$f")")_$(basename "$f")"
done
export AFL_AUTORESUME=1 AFL_SKIP_CPUFREQ=1 AFL_I_DONT_CARE_ABOUT_MISSING_CRASHES=1 AFL_NO_UI=1
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:symbolize=0
export UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:symbolize=0
common=(-i "$in" -o "$out" -x "$src/tests/fuzz/c.dict" -t 2000 -V "$seconds")
afl-fuzz -M main "${common[@]}" -- "$dir/onecc" >"$out/main.log" 2>&1 &
# The third secondary also prints the symbol table as it goes (-da).
for ((i = 1; i < instances; ++i)); do
  args=()
  [ "$i" -eq 3 ] && args=(-da)
  afl-fuzz -S "sec$i" "${common[@]}" -- "${FAST_ONECC:-$dir/onecc}" "${args[@]}" >"$out/sec$i.log" 2>&1 &
done
wait
