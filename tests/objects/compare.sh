#!/usr/bin/env bash
# compare.sh A.o B.o: whether two ELF32 objects are the same object, the way
# the object writer is held to GNU as: the same disassembly with its
# relocations (objdump -d -r), every section but debug information equal
# byte for byte, the same section headers (offsets aside), the same symbols
# (value, size, type, binding, section, name) and the same relocations;
# debug information by its decoded line table (readelf
# --debug-dump=decodedline) and its entries, strings aside.
# Identical files pass at once; otherwise every difference found is printed.
# Exit status 0 when the same, 1 when not, 2 when a tool is missing or a
# file cannot be read.
set -uo pipefail
export LC_ALL=C
[ $# -eq 2 ] || { echo "usage: compare.sh A.o B.o" >&2; exit 2; }
a=$1 b=$2
for tool in objdump readelf cmp diff; do
  command -v "$tool" >/dev/null || { echo "compare.sh: $tool is missing (package binutils)" >&2; exit 2; }
done
[ -r "$a" ] && [ -r "$b" ] || { echo "compare.sh: cannot read $a or $b" >&2; exit 2; }
cmp -s "$a" "$b" && exit 0

status=0
differ() {  # differ WHAT TEXT_A TEXT_B
  if [ "$2" != "$3" ]; then
    echo "== $1 differ: $a vs $b"
    diff <(printf '%s\n' "$2") <(printf '%s\n' "$3") | head -40
    status=1
  fi
}
# The disassembly without the file name line.
differ "objdump -d -r" "$(objdump -d -r "$a" | tail -n +3)" "$(objdump -d -r "$b" | tail -n +3)"
# Section headers without their file offsets: name, type, address, size,
# entry size, flags, link, info, alignment (debug information without its
# size, which the producer's name and the directory change).
headers() { readelf -S -W "$1" | awk '/^ *\[ *[0-9]+\]/ { sub(/^ *\[ *[0-9]+\] */, ""); n = split($0, f, " +");
  if (f[1] == "NULL") next; line = f[1] " " f[2] " " f[3] " " (f[1] ~ /^\.debug_/ ? "-" : f[5]);
  for (i = 6; i <= n; i++) line = line " " f[i]; print line }'; }
differ "section headers" "$(headers "$a")" "$(headers "$b")"
# Every section's bytes, debug information aside.
for s in $(headers "$a" | awk '$1 !~ /^\.debug_/ && $2 != "NOBITS" { print $1 }'); do
  differ "section $s" "$(readelf -x "$s" "$a" 2>&1 | tail -n +2)" "$(readelf -x "$s" "$b" 2>&1 | tail -n +2)"
done
# Debug information: the same line table, and the same entries with the
# same values, strings aside (their offsets, the producer, the directory).
debug_entries() { readelf --debug-dump=info "$1" | sed -n '/Compilation Unit/,$p' |
  grep -v -E 'DW_AT_(producer|comp_dir)|^ *Length:' | sed -E 's/\(indirect string, offset: 0x[0-9a-f]+\)/(string)/'; }
if readelf -S -W "$a" | grep -q '\.debug_line'; then
  differ "line tables" "$(readelf --debug-dump=decodedline "$a" | tail -n +2)" "$(readelf --debug-dump=decodedline "$b" | tail -n +2)"
  differ "debug entries" "$(debug_entries "$a")" "$(debug_entries "$b")"
fi
differ "symbols" "$(readelf -s -W "$a" | tail -n +2)" "$(readelf -s -W "$b" | tail -n +2)"
differ "relocations" "$(readelf -r -W "$a" | grep -v '^Relocation section')" "$(readelf -r -W "$b" | grep -v '^Relocation section')"
[ $status -eq 0 ] && echo "same object (the files differ only in layout): $a $b"
exit $status
