#!/usr/bin/env bash
# A compiler under test that fails as FAKE_CC_MODE says, for the test of the
# differential script's classes (selftest.sh): it builds with gcc -m32 -O0,
# or refuses, crashes or hangs, or writes a program that prints another
# checksum, crashes or hangs.
out=a.out
args=("$@")
for ((i = 0; i < ${#args[@]}; i++)); do
  [ "${args[$i]}" = -o ] && out=${args[$((i + 1))]}
done
program() { printf '#!/bin/sh\n%s\n' "$1" > "$out" && chmod +x "$out"; }
case "${FAKE_CC_MODE:-same}" in
  same) exec gcc -m32 -O0 "$@" ;;
  different) program 'echo "checksum = 0"' ;;
  program-crash) program 'kill -SEGV $$' ;;
  program-status) program 'exit 3' ;;
  program-hang) program 'exec sleep 60' ;;
  refused) echo "prog.c:12: ERROR -- fake refusal (column 3)" >&2; exit 1 ;;
  bug) echo "BUG: prog.c:12: fake internal error" >&2; exit 1 ;;
  status) echo "prog.c:12: fake" >&2; exit 2 ;;
  signal) kill -SEGV $$ ;;
  hang) exec sleep 60 ;;
  silent) exit 0 ;;
esac
