#!/usr/bin/env bash
# Compile-speed and memory benchmark: onecc against the compilers a user
# would compare it with, on the same generated inputs, in the same run.
#
#   bench/run_bench.sh [options] [SIZE...]
#
# SIZE is a number of source lines (default: 10000 100000 1000000).
# Options:
#   --onecc PATH   the onecc to measure (default: build it, RelWithDebInfo, in
#                  build-bench/; if that fails onecc is reported unavailable)
#   --occ PATH     the occ to measure (default: the occ built beside onecc)
#   --no-build     do not build; use build-bench/onecc or build/onecc if present
#   --runs N       timed runs of onecc, tcc, pcc and cat (default 5; 3 at 1,000,000 lines)
#   --gcc-runs N   timed runs of gcc (default 3; 1 at 1,000,000 lines)
#   --seed S       seed of the generated programs (default 1)
#   --work DIR     where inputs and outputs go (default build-bench/bench-work)
#   --check        also link and run every compiler's output and compare what
#                  the programs print with the gcc-built program
#   --no-install   do not install missing peers with apt-get
#   --only LIST    comma-separated subset of: onecc,onecc-O,onecc-c,occ-c,gcc,tcc,pcc
#   --timeout S    give up on a compiler run after S seconds (default 1200)
#   --keep         keep the outputs (by default only the inputs are kept:
#                  onecc writes about 1 GB at 1,000,000 lines)
#
# Every figure of one compiler is the median of its timed runs; one extra
# untimed run first, under /usr/bin/time -v, gives the peak memory (a
# compiler with a single timed run is timed in that run). onecc reads the
# source on standard input and writes its assembly to a file; onecc -c
# writes an object instead; occ -c preprocesses the file with cpp and has
# onecc write the object; gcc and pcc write assembly, tcc an object file.
# The floor is `cat` copying onecc's output to a new file.  Then onecc
# writing its text to a new file, into a pipe (cat reading it) and to
# /dev/null, onecc -c and occ -c are timed against tcc -m32 -c in pairs
# (each run of one next to a run of tcc, alternating), with the median of
# the pairs' ratios.
set -uo pipefail
export LC_ALL=C

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/.." && pwd)

onecc=""
occ=""
build=1
runs=""
gcc_runs=""
seed=1
work="$repo/build-bench/bench-work"
check=0
install=1
only="onecc,onecc-O,onecc-c,occ-c,gcc,tcc,pcc"
limit=1200
keep=0
sizes=()
command_line="bench/run_bench.sh${*:+ $*}"

usage() { sed -n '2,/^set /p' "$0" | grep '^#' | sed 's/^# \{0,1\}//'; exit "${1:-0}"; }

while [ $# -gt 0 ]; do
  case "$1" in
    --onecc) onecc=$2; shift 2 ;;
    --occ) occ=$2; shift 2 ;;
    --no-build) build=0; shift ;;
    --runs) runs=$2; shift 2 ;;
    --gcc-runs) gcc_runs=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --work) work=$2; shift 2 ;;
    --check) check=1; shift ;;
    --no-install) install=0; shift ;;
    --only) only=$2; shift 2 ;;
    --timeout) limit=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    -h|--help) usage 0 ;;
    -*) echo "run_bench.sh: unknown option $1" >&2; usage 1 ;;
    *) sizes+=("$1"); shift ;;
  esac
done
[ ${#sizes[@]} -gt 0 ] || sizes=(10000 100000 1000000)
for s in "${sizes[@]}" $runs $gcc_runs $seed $limit; do
  case "$s" in ''|*[!0-9]*) echo "run_bench.sh: not a number: $s" >&2; exit 1 ;; esac
done
wanted() { case ",$only," in *",$1,"*) return 0 ;; *) return 1 ;; esac; }
mkdir -p "$work" || exit 1
work=$(cd "$work" && pwd)

# ---- tools ------------------------------------------------------------------

apt_updated=0
install_pkg() {   # install_pkg PACKAGE: true when it is installed afterwards
  [ "$install" = 1 ] && [ "$(id -u)" = 0 ] || return 1
  if [ "$apt_updated" = 0 ]; then apt-get update -qq >/dev/null 2>&1; apt_updated=1; fi
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$1" >/dev/null 2>&1
}

[ -x /usr/bin/time ] || install_pkg time || { echo "run_bench.sh: /usr/bin/time is missing (package time)" >&2; exit 1; }
command -v python3 >/dev/null || { echo "run_bench.sh: python3 is missing" >&2; exit 1; }

# A program to try the peers on (tcc's probe needs it too).
probe="$work/probe.c"; echo 'int main() { return 0; }' > "$probe"

# gcc -m32 needs the 32-bit libraries and headers of gcc-multilib.
gcc_ok=0
if wanted gcc || [ "$check" = 1 ]; then
  if ! gcc -m32 "$probe" -o "$work/probe" >/dev/null 2>&1; then install_pkg gcc-multilib; fi
  gcc -m32 "$probe" -o "$work/probe" >/dev/null 2>&1 && gcc_ok=1
fi

# Debian's tcc (x86-64) takes -m32 by running i386-tcc from the same package.
tcc_ok=0
if wanted tcc; then
  command -v tcc >/dev/null || install_pkg tcc
  if command -v tcc >/dev/null && tcc -m32 -c "$work/probe.c" -o "$work/probe.o" >/dev/null 2>&1; then tcc_ok=1; fi
fi

# Debian's pcc only targets x86-64 (no i386 back end): it runs as pcc -S.
pcc_ok=0
if wanted pcc; then
  command -v pcc >/dev/null || install_pkg pcc
  if command -v pcc >/dev/null && pcc -S "$work/probe.c" -o "$work/probe.s" >/dev/null 2>&1; then pcc_ok=1; fi
fi

onecc_note=""
if wanted onecc || wanted onecc-O || wanted onecc-c || wanted occ-c; then
  if [ -z "$onecc" ]; then
    if [ "$build" = 1 ]; then
      echo "building onecc (RelWithDebInfo) in build-bench/ ..." >&2
      if cmake -S "$repo" -B "$repo/build-bench" -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$work/build.log" 2>&1 &&
         cmake --build "$repo/build-bench" --target onecc occ -j "$(nproc 2>/dev/null || echo 2)" >>"$work/build.log" 2>&1; then
        onecc="$repo/build-bench/onecc"
      else
        onecc_note="the build failed (see $work/build.log)"
      fi
    else
      for c in "$repo/build-bench/onecc" "$repo/build/onecc"; do
        if [ -x "$c" ]; then onecc=$c; break; fi
      done
      [ -n "$onecc" ] || onecc_note="no onecc binary found"
    fi
  fi
  if [ -n "$onecc" ] && [ ! -x "$onecc" ]; then onecc_note="$onecc is not an executable"; onecc=""; fi
fi
# occ runs the onecc being measured.
occ_note=""
if wanted occ-c; then
  [ -n "$occ" ] || { [ -n "$onecc" ] && occ="$(dirname "$onecc")/occ"; }
  if [ -z "$onecc" ]; then occ_note="needs onecc"; occ="";
  elif [ ! -x "$occ" ]; then occ_note="no occ at $occ (give --occ PATH)"; occ=""; fi
fi
export OCC_ONECC="$onecc"

# ---- measuring ----------------------------------------------------------------

# out_file SIZE TOOL: where TOOL's output for SIZE goes
out_file() {
  case "$2" in
    tcc|onecc-c|occ-c) echo "$work/out-$1-$2.o" ;;
    cat) echo "$work/out-$1-cat-copy.s" ;;
    *) echo "$work/out-$1-$2.s" ;;
  esac
}

now_us() { local t=$EPOCHREALTIME; echo "${t/./}"; }

# compile TOOL IN OUT: one compilation, its diagnostics to OUT.err
compile() {
  case "$1" in
    onecc) "$onecc" < "$2" > "$3" 2> "$3.err" ;;
    onecc-pipe) "$onecc" < "$2" 2> "$3.err" | cat > /dev/null ;;
    onecc-null) "$onecc" < "$2" > /dev/null 2> "$3.err" ;;
    onecc-O) "$onecc" -O < "$2" > "$3" 2> "$3.err" ;;
    onecc-c) "$onecc" -c < "$2" > "$3" 2> "$3.err" ;;
    occ-c) "$occ" -c "$2" -o "$3" 2> "$3.err" ;;
    gcc) gcc -m32 -S -O0 "$2" -o "$3" 2> "$3.err" ;;
    tcc) tcc -m32 -c "$2" -o "$3" 2> "$3.err" ;;
    pcc) pcc -S "$2" -o "$3" 2> "$3.err" ;;
    cat) cat "$2" > "$3" 2> "$3.err" ;;
  esac
}

# memory_run TOOL IN OUT: the untimed run under /usr/bin/time -v (and a
# time limit: status 124 when it ran out); prints "status peak_kb elapsed_us"
memory_run() {
  local tool=$1 in=$2 out=$3 st t0 t1
  local measure=(timeout "$limit" /usr/bin/time -v -o "$out.time")
  rm -f "$out" "$out.time"
  t0=$(now_us)
  case "$tool" in
    onecc) "${measure[@]}" "$onecc" < "$in" > "$out" 2> "$out.err" ;;
    onecc-O) "${measure[@]}" "$onecc" -O < "$in" > "$out" 2> "$out.err" ;;
    onecc-c) "${measure[@]}" "$onecc" -c < "$in" > "$out" 2> "$out.err" ;;
    occ-c) "${measure[@]}" "$occ" -c "$in" -o "$out" 2> "$out.err" ;;
    gcc) "${measure[@]}" gcc -m32 -S -O0 "$in" -o "$out" 2> "$out.err" ;;
    tcc) "${measure[@]}" tcc -m32 -c "$in" -o "$out" 2> "$out.err" ;;
    pcc) "${measure[@]}" pcc -S "$in" -o "$out" 2> "$out.err" ;;
    cat) "${measure[@]}" cat "$in" > "$out" 2> "$out.err" ;;
  esac
  st=$?
  t1=$(now_us)
  local kb
  kb=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$out.time" 2>/dev/null)
  echo "$st ${kb:-0} $((t1 - t0))"
}

# timed_runs TOOL IN OUT N: prints the N wall times in microseconds
timed_runs() {
  local tool=$1 in=$2 out=$3 n=$4 i t0 t1
  for ((i = 0; i < n; i++)); do
    rm -f "$out"
    t0=$(now_us)
    compile "$tool" "$in" "$out"
    t1=$(now_us)
    echo $((t1 - t0))
  done
}

median() { sort -n | awk '{v[NR] = $1} END {if (NR == 0) print 0; else if (NR % 2) print v[(NR + 1) / 2]; else print int((v[NR / 2] + v[NR / 2 + 1]) / 2)}'; }

# onecc's output is usable when it exited 0 and reported no error
# (and wrote the function main)
onecc_failed() {   # onecc_failed STATUS OUTFILE ERRFILE: prints why, or nothing
  if [ "$1" = 124 ]; then echo "no result within $limit s"; return; fi
  if [ "$1" != 0 ]; then echo "exit status $1: $(head -1 "$3" | head -c 160)"; return; fi
  if grep -q -E 'ERROR --|^BUG:|\[fatal error\]' "$3"; then grep -m1 -E 'ERROR --|^BUG:|\[fatal error\]' "$3" | head -c 160; return; fi
  if [ ! -s "$2" ]; then echo "it wrote no assembly"; return; fi
  grep -q '^main:' "$2" || echo "its assembly has no main: label"
}

# an object is usable when the compiler exited 0, reported no error, and
# wrote an ELF object with a main symbol
object_failed() {   # object_failed STATUS OUTFILE ERRFILE: prints why, or nothing
  if [ "$1" = 124 ]; then echo "no result within $limit s"; return; fi
  if [ "$1" != 0 ]; then echo "exit status $1: $(head -1 "$3" | head -c 160)"; return; fi
  if grep -q -E 'ERROR --|BUG:|\[fatal error\]' "$3"; then grep -m1 -E 'ERROR --|BUG:|\[fatal error\]' "$3" | head -c 160; return; fi
  [ "$(head -c 4 "$2" | od -An -c | tr -d ' ')" = '177ELF' ] || { echo "it wrote no ELF object"; return; }
  readelf -s "$2" 2>/dev/null | grep -q ' main$' || echo "its object has no main"
}

label() {
  case "$1" in
    onecc) echo "onecc" ;;
    onecc-file) echo "onecc to a file" ;;
    onecc-pipe) echo "onecc into a pipe" ;;
    onecc-null) echo "onecc to /dev/null" ;;
    onecc-O) echo "onecc -O" ;;
    onecc-c) echo "onecc -c" ;;
    occ-c) echo "occ -c" ;;
    gcc) echo "gcc -m32 -S -O0" ;;
    tcc) echo "tcc -m32 -c" ;;
    pcc) echo "pcc -S (x86-64)" ;;
    cat) echo "cat (floor)" ;;
  esac
}

version_of() {
  case "$1" in
    gcc) gcc --version | head -1 ;;
    tcc) tcc -v 2>&1 | head -1 ;;
    pcc) pcc -v 2>/dev/null | head -1 ;;
    onecc) echo "$onecc" ;;
  esac
}

# ---- the run ------------------------------------------------------------------

echo "onecc compile-speed benchmark, $(date -u '+%Y-%m-%d %H:%M UTC')"
echo "command: $command_line"
echo "machine: $(awk -F': ' '/model name/ {print $2; exit}' /proc/cpuinfo), $(nproc) cores, $(awk '/MemTotal/ {printf "%.0f GiB", $2 / 1048576}' /proc/meminfo), $(uname -sr), load average $(cut -d' ' -f1-3 /proc/loadavg)"
for t in gcc tcc pcc; do
  wanted "$t" || continue
  ok_var="${t}_ok"
  if [ "${!ok_var}" = 1 ]; then echo "$(label "$t"): $(version_of "$t")"; else echo "$(label "$t"): unavailable"; fi
done
if wanted onecc || wanted onecc-O || wanted onecc-c || wanted occ-c; then
  if [ -n "$onecc" ]; then echo "onecc: $onecc"; else echo "onecc: unavailable ($onecc_note)"; fi
fi
if wanted occ-c; then
  if [ -n "$occ" ]; then echo "occ: $occ (with cpp: $(cpp --version | head -1))"; else echo "occ: unavailable ($occ_note)"; fi
fi
echo "seed $seed; figures are medians of the timed runs; wall time measured around each compiler process"

for size in "${sizes[@]}"; do
  src="$work/prog-$size-s$seed.c"
  if [ ! -s "$src" ] || [ "$here/gen_program.py" -nt "$src" ]; then
    python3 "$here/gen_program.py" --lines "$size" --seed "$seed" -o "$src.tmp" && mv "$src.tmp" "$src" || { echo "generation failed" >&2; exit 1; }
  fi
  lines=$(wc -l < "$src")
  bytes=$(wc -c < "$src")
  n=${runs:-$([ "$size" -ge 1000000 ] && echo 3 || echo 5)}
  ng=${gcc_runs:-$([ "$size" -ge 1000000 ] && echo 1 || echo 3)}

  echo
  echo "== $size lines: $(basename "$src"), $lines lines, $bytes bytes =="
  printf '%-18s %4s %10s %12s %12s %10s %9s %s\n' "compiler" "runs" "median s" "lines/s" "out bytes" "out MB/s" "peak MB" "onecc/this"

  declare -A med=() outb=() peak=() status=()
  tools=()
  wanted onecc && tools+=(onecc)
  wanted onecc-O && tools+=(onecc-O)
  wanted onecc-c && tools+=(onecc-c)
  wanted occ-c && tools+=(occ-c)
  wanted gcc && tools+=(gcc)
  wanted tcc && tools+=(tcc)
  wanted pcc && tools+=(pcc)
  for tool in "${tools[@]}"; do
    case "$tool" in
      onecc|onecc-O|onecc-c) [ -n "$onecc" ] || { status[$tool]="unavailable: $onecc_note"; continue; } ;;
      occ-c) [ -n "$occ" ] || { status[$tool]="unavailable: $occ_note"; continue; } ;;
      gcc) [ "$gcc_ok" = 1 ] || { status[$tool]="unavailable: gcc -m32 does not work (package gcc-multilib)"; continue; } ;;
      tcc) [ "$tcc_ok" = 1 ] || { status[$tool]="unavailable: tcc -m32 does not work (package tcc)"; continue; } ;;
      pcc) [ "$pcc_ok" = 1 ] || { status[$tool]="unavailable: not installed (package pcc)"; continue; } ;;
    esac
    out=$(out_file "$size" "$tool")
    k=$n; [ "$tool" = gcc ] && k=$ng
    read -r st kb first <<< "$(memory_run "$tool" "$src" "$out")"
    if [ "$tool" = onecc ] || [ "$tool" = onecc-O ]; then
      why=$(onecc_failed "$st" "$out" "$out.err")
      if [ -n "$why" ]; then status[$tool]="unavailable: $why"; continue; fi
    elif [ "$tool" = onecc-c ] || [ "$tool" = occ-c ]; then
      why=$(object_failed "$st" "$out" "$out.err")
      if [ -n "$why" ]; then status[$tool]="unavailable: $why"; continue; fi
    elif [ "$st" = 124 ]; then
      status[$tool]="failed: no result within $limit s"; continue
    elif [ "$st" != 0 ]; then
      status[$tool]="failed: exit status $st: $(head -1 "$out.err" | head -c 160)"; continue
    fi
    if [ "$k" -le 1 ]; then
      times=$first; k=1
    else
      times=$(timed_runs "$tool" "$src" "$out" "$k")
    fi
    med[$tool]=$(echo "$times" | median)
    outb[$tool]=$(wc -c < "$out")
    peak[$tool]=$kb
    status[$tool]="ok $k"
  done

  # the floor: cat copying onecc's output to a new file
  if [ -n "${med[onecc]:-}" ]; then
    out=$(out_file "$size" cat)
    read -r st kb first <<< "$(memory_run cat "$(out_file "$size" onecc)" "$out")"
    med[cat]=$(timed_runs cat "$(out_file "$size" onecc)" "$out" "$n" | median)
    outb[cat]=$(wc -c < "$out")
    peak[cat]=$kb
    status[cat]="ok $n"
    tools+=(cat)
  else
    status[cat]="unavailable: needs onecc's output"
    tools+=(cat)
  fi

  for tool in "${tools[@]}"; do
    st=${status[$tool]:-}
    if [ "${st%% *}" != ok ]; then
      printf '%-18s %s\n' "$(label "$tool")" "$st"
      continue
    fi
    us=${med[$tool]}
    ratio="-"
    if [ -n "${med[onecc]:-}" ] && [ "$tool" != onecc ] && [ "$tool" != onecc-O ] && [ "$tool" != cat ] && [ "$tool" != onecc-c ] && [ "$tool" != occ-c ]; then
      ratio=$(awk -v a="${med[onecc]}" -v b="$us" 'BEGIN {printf "%.3f", a / b}')
    fi
    awk -v name="$(label "$tool")" -v runs="${st#ok }" -v us="$us" -v lines="$lines" -v ob="${outb[$tool]}" \
        -v kb="${peak[$tool]}" -v ratio="$ratio" -v iscat="$([ "$tool" = cat ] && echo 1 || echo 0)" 'BEGIN {
      s = us / 1e6; if (s <= 0) s = 1e-6
      lps = iscat ? "-" : sprintf("%.0f", lines / s)
      printf "%-18s %4d %10.4f %12s %12d %10.1f %9.1f %s\n", name, runs, s, lps, ob, ob / s / 1e6, kb / 1024, ratio }'
  done
  if [ -n "${med[onecc]:-}" ] && [ -n "${med[cat]:-}" ]; then
    awk -v a="${med[onecc]}" -v b="${med[cat]}" 'BEGIN {printf "onecc takes %.2f times the floor (cat of its output)\n", a / (b > 0 ? b : 1)}'
  fi

  # onecc's text (to a new file, into a pipe that cat reads, to /dev/null),
  # onecc -c and occ -c against tcc -m32 -c, in pairs: A then tcc, n times.
  tcc_status=${status[tcc]:-}
  if [ "${tcc_status%% *}" = ok ]; then
    for tool in onecc-file onecc-pipe onecc-null onecc-O onecc-c occ-c; do
      base=$tool
      case "$tool" in onecc-file|onecc-pipe|onecc-null) base=onecc ;; esac
      [ "${status[$base]:-}" != "" ] && [ "${status[$base]%% *}" = ok ] || continue
      run=$tool; [ "$tool" = onecc-file ] && run=onecc
      a_out=$(out_file "$size" "$base"); t_out=$(out_file "$size" tcc)
      pairs=""
      for ((i = 0; i < n; i++)); do
        rm -f "$a_out"; t0=$(now_us); compile "$run" "$src" "$a_out"; t1=$(now_us)
        rm -f "$t_out"; t2=$(now_us); compile tcc "$src" "$t_out"; t3=$(now_us)
        pairs+="$((t1 - t0)) $((t3 - t2))"$'\n'
      done
      a_med=$(echo -n "$pairs" | awk '{print $1}' | median)
      t_med=$(echo -n "$pairs" | awk '{print $2}' | median)
      ratios=$(echo -n "$pairs" | awk '{printf "%.6f\n", $1 / ($2 > 0 ? $2 : 1)}' | sort -n)
      r_med=$(echo "$ratios" | awk '{v[NR] = $1} END {if (NR % 2) print v[(NR + 1) / 2]; else printf "%.6f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2}')
      r_lo=$(echo "$ratios" | head -1); r_hi=$(echo "$ratios" | tail -1)
      awk -v name="$(label "$tool")" -v n="$n" -v a="$a_med" -v t="$t_med" -v r="$r_med" -v ka="${peak[$base]}" \
          -v kt="${peak[tcc]}" -v lo="$r_lo" -v hi="$r_hi" 'BEGIN {
        printf "paired with tcc -m32 -c, %d pairs: %s %.4f s, tcc %.4f s, ratio %.3f (median of the pairs, %.3f to %.3f); peak %.1f MB against tcc %.1f MB\n",
               n, name, a / 1e6, t / 1e6, r, lo, hi, ka / 1024, kt / 1024 }'
    done
  fi

  if [ "$check" = 1 ]; then
    if [ "$gcc_ok" != 1 ]; then
      echo "check: skipped (gcc -m32 is needed as the reference)"
    else
      ref="$work/run-$size.ref"
      if gcc -m32 -O0 -w "$src" -o "$work/prog-$size.gcc" && timeout 300 "$work/prog-$size.gcc" > "$ref"; then
        for tool in onecc onecc-O onecc-c occ-c gcc tcc pcc; do
          [ "${status[$tool]:-}" != "" ] && [ "${status[$tool]%% *}" = ok ] || continue
          exe="$work/prog-$size-$tool.exe"
          case "$tool" in
            onecc|onecc-O|gcc) gcc -m32 -no-pie -Wa,--noexecstack "$(out_file "$size" "$tool")" -o "$exe" 2>"$exe.log" ;;
            tcc) gcc -m32 -no-pie -z noexecstack "$(out_file "$size" "$tool")" -o "$exe" 2>"$exe.log" ;;
            onecc-c|occ-c) gcc -m32 -no-pie "$(out_file "$size" "$tool")" -o "$exe" 2>"$exe.log" ;;
            pcc) gcc -no-pie -Wa,--noexecstack "$(out_file "$size" "$tool")" -o "$exe" 2>"$exe.log" ;;
          esac || { echo "check $(label "$tool"): does not assemble or link (see $exe.log)"; continue; }
          if timeout 300 "$exe" > "$exe.out" 2>/dev/null && cmp -s "$exe.out" "$ref"; then
            echo "check $(label "$tool"): the program prints the same as gcc's ($(tail -1 "$ref"))"
          else
            echo "check $(label "$tool"): DIFFERENT output (see $exe.out and $ref)"
          fi
        done
      else
        echo "check: the gcc-built program did not run"
      fi
    fi
  fi
  if [ "$keep" = 0 ]; then
    rm -f "$work/out-$size-"* "$work/prog-$size-"*.exe* "$work/prog-$size.gcc" "$work/run-$size.ref"
  fi
  unset med outb peak status
done
