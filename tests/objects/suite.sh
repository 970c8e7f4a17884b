#!/usr/bin/env bash
# suite.sh [-g] ONECC SOURCE_DIR [SCRATCH]: the object comparison (compare_sources.sh)
# on the programs of the suite that are files: the examples, the execution
# test programs, the fuzzing corpus and seeds, and the benchmark's
# generated programs (bench/gen_program.py at 10,000 and 100,000 lines, the
# benchmark's own inputs, and smaller ones from other seeds).  The
# execution tests' programs written inside the tests are compared as they
# run (tests/support/run.cpp).  With -g (onecc -g on both sides) the same
# but the 100,000-line program.
set -uo pipefail
[ $# -ge 2 ] || { echo "usage: suite.sh [-g] ONECC SOURCE_DIR [SCRATCH]" >&2; exit 2; }
flags=()
if [ "$1" = -g ]; then flags=(-g); shift; fi
onecc=$1 src=$2
scratch=${3:-$(mktemp -d "${TMPDIR:-/tmp}/objects_suite.XXXXXX")}
mkdir -p "$scratch" || exit 2
files=("$src"/examples/*.c "$src"/tests/programs/*.c "$src"/tests/fuzz/corpus/* "$src"/tests/fuzz/seeds/*)
if command -v python3 >/dev/null; then
  for size_seed in 10000:1 100000:1 2000:2 2000:3 2000:4 2000:5; do
    lines=${size_seed%:*} seed=${size_seed#*:}
    # With -g the 100,000-line program adds a minute of readelf's line
    # dumps and nothing the smaller ones do not try.
    [ ${#flags[@]} -gt 0 ] && [ "$lines" -ge 100000 ] && continue
    out="$scratch/gen-$lines-s$seed.c"
    if [ ! -s "$out" ] || [ "$src/bench/gen_program.py" -nt "$out" ]; then
      python3 "$src/bench/gen_program.py" --lines "$lines" --seed "$seed" -o "$out.tmp" && mv "$out.tmp" "$out" || exit 2
    fi
    files+=("$out")
  done
else
  echo "suite.sh: python3 is missing: the benchmark's programs are not compared"
fi
exec bash "$src/tests/objects/compare_sources.sh" "${flags[@]}" "$onecc" "${files[@]}"
