#!/usr/bin/env bash
# The differential script's classes, each brought about by a compiler that
# fails that way (fake-cc.sh): the class printed for the seed and the exit
# status (0 only when every seed compared is "same").  Status 77 (skipped)
# without csmith or gcc -m32.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
command -v csmith >/dev/null && [ -f /usr/include/csmith/csmith.h ] || { echo "csmith is not installed: skipped"; exit 77; }
fails=0
# MODE  EXPECTED-CLASS  EXPECTED-STATUS
while read -r mode class status; do
  out=$(FAKE_CC_MODE=$mode python3 "$here/run.py" 1 1 --jobs 1 --cc "$here/fake-cc.sh" \
          --cc-timeout 2 --compile-timeout 20 2>&1)
  got=$?
  line=$(printf '%s\n' "$out" | grep '^seed 1: ')
  if [ "${line#seed 1: $class: }" = "$line" ] || [ "$got" != "$status" ]; then
    echo "FAIL: $mode: expected class $class and status $status, got status $got:"
    printf '%s\n' "$out"
    fails=$((fails + 1))
  else
    echo "ok: $mode: $line"
  fi
done <<'CASES'
same same 0
different different 1
program-crash program-crash 1
program-status program-crash 1
program-hang timeout 1
refused refused 1
bug cc-crash 1
status cc-crash 1
signal cc-crash 1
silent cc-crash 1
CASES
# A compiler that hangs is ended at the compile time limit.
out=$(FAKE_CC_MODE=hang python3 "$here/run.py" 1 1 --jobs 1 --cc "$here/fake-cc.sh" --compile-timeout 8 2>&1)
printf '%s\n' "$out" | grep -q '^seed 1: cc-crash: compiler timed out' || { echo "FAIL: hang:"; printf '%s\n' "$out"; fails=$((fails + 1)); }
# A seed whose reference program does not end is skipped, and is no failure.
out=$(FAKE_CC_MODE=program-hang python3 "$here/run.py" 1 1 --jobs 1 --cc "$here/fake-cc.sh" \
        --ref-cc "$here/fake-cc.sh" --timeout 1 2>&1)
got=$?
printf '%s\n' "$out" | grep -q '^seed 1: skipped: reference program timed out' && [ $got -eq 0 ] &&
  printf '%s\n' "$out" | grep -q '^csmith: 0 passed, 0 failed, 1 skipped$' ||
  { echo "FAIL: skipped (status $got):"; printf '%s\n' "$out"; fails=$((fails + 1)); }
# The refusal is listed by kind, without its line and column.
out=$(FAKE_CC_MODE=refused python3 "$here/run.py" 1 2 --jobs 2 --cc "$here/fake-cc.sh" 2>&1)
printf '%s\n' "$out" | grep -q '^ *2  ERROR -- fake refusal   (e.g. seed 1: prog.c:12: ERROR -- fake refusal (column 3))$' ||
  { echo "FAIL: refusals by kind:"; printf '%s\n' "$out"; fails=$((fails + 1)); }
[ $fails -eq 0 ] && echo "all classes as expected"
exit $((fails != 0))
