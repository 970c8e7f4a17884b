#!/usr/bin/env bash
# tcc -m32 as a cc: tcc compiles (its own linker has no i386 start files on
# an x86-64 system), gcc -m32 links.  A command with -c, -S, -E or -M goes to
# tcc as it is; a link compiles each .c file with tcc -m32 -c first and then
# hands the objects and every other argument to gcc -m32 -no-pie.
set -euo pipefail
for a in "$@"; do
  case "$a" in
    -c|-S|-E|-M|-MM) exec tcc -m32 "$@" ;;
  esac
done
tmp=$(mktemp -d "${TMPDIR:-/tmp}/tcc-m32.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
cflags=() link=() srcs=()
while [ $# -gt 0 ]; do
  a=$1; shift
  case "$a" in
    -I|-D|-U|-include) cflags+=("$a" "$1"); shift ;;
    -I*|-D*|-U*|-std=*|-W*|-w|-O*|-g*|-f*) cflags+=("$a") ;;
    -o|-L|-l|-Xlinker) link+=("$a" "$1"); shift ;;
    *.c) srcs+=("$a"); link+=("$tmp/${#srcs[@]}.o") ;;
    *) link+=("$a") ;;
  esac
done
for i in "${!srcs[@]}"; do
  tcc -m32 "${cflags[@]}" -c "${srcs[$i]}" -o "$tmp/$((i + 1)).o"
done
gcc -m32 -no-pie "${link[@]}"
