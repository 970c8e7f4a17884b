#!/usr/bin/env bash
# Builds onecc, compiles an example program with it, links it with gcc -m32 and runs it.
#   scripts/example.sh [examples/NAME.c]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
src=${1:-examples/hello.c}
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc 2>/dev/null || echo 2)" --target onecc >/dev/null
out=build/examples; mkdir -p "$out"
name=$(basename "$src" .c)
build/onecc < "$src" > "$out/$name.s"
gcc -m32 -no-pie -Wa,--noexecstack "$out/$name.s" -o "$out/$name" -lm
"$out/$name"
