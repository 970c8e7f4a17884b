#!/usr/bin/env bash
# Replays every crash and hang that afl-fuzz found with a given onecc
# (normally the sanitizer build's) and prints, per finding, the exit status
# and the first lines of standard error.
#   tests/fuzz/triage.sh FUZZ_OUT_DIR ONECC
set -uo pipefail
out=${1:?usage: triage.sh FUZZ_OUT_DIR ONECC}
onecc=${2:?usage: triage.sh FUZZ_OUT_DIR ONECC}
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:abort_on_error=1
for f in "$out"/*/crashes/id:* "$out"/*/hangs/id:*; do
  [ -f "$f" ] || continue
  timeout 60 "$onecc" <"$f" >/dev/null 2>/tmp/triage.err
  status=$?
  echo "== $f: status $status"
  grep -m 3 -E 'ERROR: |runtime error|#[0-4] ' /tmp/triage.err || head -n 3 /tmp/triage.err
done
