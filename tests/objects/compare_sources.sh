#!/usr/bin/env bash
# compare_sources.sh [-g] ONECC FILE...: for every C file (preprocessed, as onecc
# reads it) that onecc compiles without an error, the object `onecc -c`
# writes is the object GNU as makes from onecc's assembly (compare.sh), and
# it is the same whether onecc writes it to a file or into a pipe.  Files
# that onecc rejects are counted as skipped.  With -g both are compiled
# with onecc -g (line markers read, debug information written).  Exit status 0 when every
# object is the same, 1 when one is not, 2 when a tool is missing.
set -uo pipefail
export LC_ALL=C
here=$(cd "$(dirname "$0")" && pwd)
[ $# -ge 1 ] || { echo "usage: compare_sources.sh [-g] ONECC FILE..." >&2; exit 2; }
flags=()
if [ "$1" = -g ]; then flags=(-g); shift; fi
onecc=$1
shift
command -v as >/dev/null || { echo "compare_sources.sh: GNU as is missing (package binutils)" >&2; exit 2; }
work=$(mktemp -d "${TMPDIR:-/tmp}/compare_sources.XXXXXX") || exit 2
trap 'rm -rf "$work"' EXIT
compared=0 skipped=0 differing=0
for f in "$@"; do
  if ! "$onecc" "${flags[@]}" < "$f" > "$work/text.s" 2> "$work/text.err" || grep -q -E 'ERROR --|^BUG:|\[fatal error\]' "$work/text.err"; then
    skipped=$((skipped + 1))
    continue
  fi
  if ! as --32 --noexecstack "$work/text.s" -o "$work/gas.o" 2> "$work/as.err"; then
    echo "GNU as cannot assemble onecc's text for $f:"; head -5 "$work/as.err"
    differing=$((differing + 1))
    continue
  fi
  if ! "$onecc" "${flags[@]}" -c < "$f" > "$work/direct.o" 2> "$work/direct.err"; then
    echo "onecc -c fails on $f:"; head -5 "$work/direct.err"
    differing=$((differing + 1))
    continue
  fi
  "$onecc" "${flags[@]}" -c < "$f" 2>/dev/null | cat > "$work/piped.o"
  compared=$((compared + 1))
  if ! cmp -s "$work/direct.o" "$work/piped.o"; then
    echo "== $f: the object written into a pipe differs from the one written to a file"
    differing=$((differing + 1))
  elif ! bash "$here/compare.sh" "$work/gas.o" "$work/direct.o" > "$work/compare.out" 2>&1; then
    echo "== $f: onecc -c and GNU as make different objects"; head -60 "$work/compare.out"
    differing=$((differing + 1))
  fi
done
echo "compare_sources.sh: $compared compared, $skipped rejected by onecc and skipped, $differing differing"
[ "$differing" -eq 0 ]
