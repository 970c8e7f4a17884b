#!/usr/bin/env bash
# Real C programs built by a compiler, each running its own tests or a round
# trip against the system's tool:
#
#   zlib     configure --static, make test, minigzip against gzip both ways
#   bzip2    its Makefile, make test, bzip2 against the system's both ways
#   cjson    CMake, its unit tests (ctest)
#   expat    CMake, its test suite (runtests), xmlwf on a document
#   lua      make posix, the interpreter running tests/real/lua/*.lua
#   sqlite   the amalgamation and its shell, answering tests/real/sqlite/*.sql
#            as the system's sqlite3 does
#
#   tests/real/run.sh [-j N] [--only occ,tcc,gcc] [PROGRAM...]
#   CC="gcc -m32" tests/real/run.sh [PROGRAM...]
#
# Without CC every program is built three times: by occ (build/occ, or
# $OCC), by tcc -m32 (compiling with -c, linking with gcc -m32) and by
# gcc -m32 -O0 (an -O0 after the build's own options).  With CC, by that
# command alone.  It reports per program and compiler "pass" or the first
# failure (its step and its first error line; the whole log stays in the
# build tree), and the build time of the whole set with each compiler.
# The exit status is 0 when every build passed.
#
# The sources are Debian's (apt-get source; as root, the deb-src entries are
# added from the machine's own deb entries when there are none; none of the
# six has a binary PKG-source package to fall back on) and are kept in
# $ONECC_REAL_DIR (build-real/ by default, outside git) with the builds,
# one tree per compiler.  As root, what the set-up needs is installed with
# apt-get (dpkg-dev, cmake, make, tcl for sqlite's amalgamation, gzip,
# bzip2 and sqlite3 for the round trips).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
top=${ONECC_REAL_DIR:-$root/build-real}
jobs=$(nproc 2>/dev/null || echo 2)
only=occ,tcc,gcc
all_programs=(zlib bzip2 cjson expat lua sqlite)

while [ $# -gt 0 ]; do
  case "$1" in
    -j) jobs=$2; shift 2 ;;
    -j*) jobs=${1#-j}; shift ;;
    --only) only=$2; shift 2 ;;
    -h|--help) sed -n '2,/^set -uo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    -*) echo "run.sh: unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
done
programs=("$@")
[ ${#programs[@]} -eq 0 ] && programs=("${all_programs[@]}")
for p in "${programs[@]}"; do
  case " ${all_programs[*]} " in *" $p "*) ;; *) echo "run.sh: unknown program $p" >&2; exit 2 ;; esac
done

# --- set-up -----------------------------------------------------------------

need=()
for t in dpkg-source:dpkg-dev cmake:cmake make:make tclsh:tcl gzip:gzip bzip2:bzip2 sqlite3:sqlite3 \
         gcc:gcc-multilib; do
  command -v "${t%%:*}" >/dev/null || need+=("${t#*:}")
done
if [ ${#need[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}" >/dev/null
  else
    echo "run.sh: please install ${need[*]}" >&2; exit 2
  fi
fi

# Source entries beside the binary ones: the machine's deb entries as deb-src.
add_deb_src() {
  local lists=(/etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources)
  grep -qsE '^(deb-src|Types:.*deb-src)' "${lists[@]}" && return 1
  [ "$(id -u)" -eq 0 ] || return 1
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] && sed -n 's/^deb \(.*\)/deb-src \1/p' "$f"
  done > /etc/apt/sources.list.d/onecc-real-src.list
  for f in /etc/apt/sources.list.d/*.sources; do
    grep -qE '^Types:.*\<deb\>' "$f" 2>/dev/null &&
      sed 's/^Types:.*/Types: deb-src/' "$f" > "/etc/apt/sources.list.d/onecc-real-src-$(basename "$f")"
  done
  apt-get update -qq || true
}

# Downloads Debian's source package $1 into $top/src (once) and unpacks its
# upstream tarball into $top/src/$1.
fetch() {
  local pkg=$1 dir=$top/src
  [ -d "$dir/$pkg" ] && return 0
  mkdir -p "$dir"
  if ! ls "$dir/${pkg}_"*.orig.tar.* >/dev/null 2>&1; then
    (cd "$dir" && apt-get source --download-only -qq "$pkg" >/dev/null 2>&1) ||
      { add_deb_src && (cd "$dir" && apt-get source --download-only -qq "$pkg" >/dev/null 2>&1); } ||
      { echo "run.sh: cannot fetch the source of $pkg" >&2; return 1; }
  fi
  local tarball
  tarball=$(ls "$dir/${pkg}_"*.orig.tar.* | grep -v -- '-www' | head -1)
  mkdir -p "$dir/$pkg.tmp" && tar -xf "$tarball" -C "$dir/$pkg.tmp" &&
    mv "$dir/$pkg.tmp/"* "$dir/$pkg" && rmdir "$dir/$pkg.tmp"
}

# sqlite's amalgamation (sqlite3.c, shell.c) is made from its source tree by
# its own tools, once, with the host's compiler: only the amalgamation is
# compiled by the compiler under test.
sqlite_amalgamation() {
  local s=$top/src/sqlite3 a=$top/src/sqlite-amalgamation
  [ -f "$a/sqlite3.c" ] && [ -f "$a/shell.c" ] && return 0
  rm -rf "$a.build" && mkdir -p "$a.build" &&
    (cd "$a.build" && CC=gcc CFLAGS= "$s/configure" --disable-tcl >/dev/null 2>&1 &&
       make -j"$jobs" sqlite3.c shell.c >/dev/null 2>&1) &&
    mkdir -p "$a" && cp "$a.build/sqlite3.c" "$a.build/sqlite3.h" "$a.build/shell.c" "$a/" && rm -rf "$a.build"
}

declare -A source_of=([zlib]=zlib [bzip2]=bzip2 [cjson]=cjson [expat]=expat [lua]=lua5.4 [sqlite]=sqlite3)
for p in "${programs[@]}"; do
  fetch "${source_of[$p]}" || exit 2
done
case " ${programs[*]} " in
  *" sqlite "*) sqlite_amalgamation || { echo "run.sh: cannot make sqlite's amalgamation" >&2; exit 2; } ;;
esac

# --- the compilers ------------------------------------------------------------

# Each compiler is a one-line wrapper, bin/cc in its tree, so that every build
# system takes it as one command.
names=() commands=()
if [ -n "${CC:-}" ]; then
  names=(cc); commands=("$CC")
else
  IFS=, read -ra wanted <<< "$only"
  for n in "${wanted[@]}"; do
    case "$n" in
      occ) names+=(occ); commands+=("${OCC:-$root/build/occ}") ;;
      tcc) names+=(tcc); commands+=("$root/tests/support/tcc-m32.sh") ;;
      gcc) names+=(gcc); commands+=("gcc -m32 \"\$@\" -O0") ;;
      *) echo "run.sh: unknown compiler $n (occ, tcc or gcc)" >&2; exit 2 ;;
    esac
  done
fi
for c in "${commands[@]}"; do
  read -r first _ <<< "$c"
  command -v "$first" >/dev/null || { echo "run.sh: no compiler $first (build onecc first, or set OCC)" >&2; exit 2; }
done
make_wrapper() {  # DIR COMMAND
  mkdir -p "$1"
  case "$2" in
    *'"$@"'*) printf '#!/bin/sh\nexec %s\n' "$2" ;;
    *) printf '#!/bin/sh\nexec %s "$@"\n' "$2" ;;
  esac > "$1/cc"
  chmod +x "$1/cc"
}

# --- the programs -------------------------------------------------------------
# Each has build_P and test_P, run in a fresh copy of its source ($b) with the
# compiler as $cc; a step's output goes to its log.

copy_source() {  # PACKAGE
  rm -rf "$b" && mkdir -p "$b" && cp -a "$top/src/$1/." "$b/"
}

# A file of some size and variety for the round trips: the program's own
# sources, several times over.
sample() {
  for _ in 1 2 3 4; do cat "$b"/*.c; done > "$1"
}

build_zlib() {
  copy_source zlib && cd "$b" && CC=$cc CFLAGS=-O2 ./configure --static && make -j"$jobs"
}
test_zlib() {
  cd "$b" && make test && sample in && ./minigzip < in > in.gz && gzip -dc in.gz | cmp - in &&
    gzip -9c in | ./minigzip -d | cmp - in && ./minigzip -9 < in | gzip -dc | cmp - in
}

build_bzip2() {
  copy_source bzip2 && cd "$b" && make -j"$jobs" CC="$cc" libbz2.a bzip2 bzip2recover
}
test_bzip2() {
  cd "$b" && make CC="$cc" test && sample in && ./bzip2 -c < in > in.bz2 && bzip2 -dc in.bz2 | cmp - in &&
    bzip2 -1c in | ./bzip2 -dc | cmp - in && ./bzip2 -9c in | ./bzip2 -tv
}

build_cjson() {
  copy_source cjson && mkdir -p "$b/build" && cd "$b/build" &&
    cmake .. -DCMAKE_C_COMPILER="$cc" -DCMAKE_BUILD_TYPE=Debug -DENABLE_CJSON_TEST=ON \
      -DENABLE_CJSON_UTILS=ON -DBUILD_SHARED_LIBS=OFF -DENABLE_CUSTOM_COMPILER_FLAGS=OFF \
      -DENABLE_VALGRIND=OFF -DENABLE_SANITIZERS=OFF &&
    make -j"$jobs"
}
test_cjson() {
  cd "$b/build" && ctest --output-on-failure -j"$jobs"
}

build_expat() {
  # Its tests in C++ (runtestspp, the same tests compiled as C++) are left
  # out of its CMake file: the C compiler is the one tried, and a 32-bit C++
  # library may not be installed.
  copy_source expat && sed -i -e '/enable_language(CXX)/d' -e '/add_executable(runtestspp/d' \
      -e 's/set(_EXPAT_TEST_TARGETS runtests runtestspp)/set(_EXPAT_TEST_TARGETS runtests)/' \
      "$b/expat/CMakeLists.txt" && mkdir -p "$b/build" && cd "$b/build" &&
    cmake ../expat -DCMAKE_C_COMPILER="$cc" -DCMAKE_BUILD_TYPE=Debug \
      -DEXPAT_BUILD_TESTS=ON -DEXPAT_SHARED_LIBS=OFF -DEXPAT_BUILD_EXAMPLES=OFF -DEXPAT_BUILD_DOCS=OFF \
      -DEXPAT_BUILD_TOOLS=ON &&
    make -j"$jobs" runtests xmlwf
}
test_expat() {
  cd "$b/build" && tests/runtests &&
    printf '<?xml version="1.0"?>\n<a x="1">t&amp;<b>&#x263A;</b><!-- c --><c/></a>\n' > doc.xml &&
    rm -rf out && mkdir out && xmlwf/xmlwf -d out doc.xml &&
    [ "$(cat out/doc.xml)" = '<a x="1">t&amp;<b>☺</b><c></c></a>' ] &&
    printf '<a><b></a>\n' > bad.xml && { ! xmlwf/xmlwf bad.xml > bad.out; } &&
    [ "$(cat bad.out)" = 'bad.xml:1:8: mismatched tag' ]
}

build_lua() {
  copy_source lua5.4 && cd "$b" && make -j"$jobs" -C src posix CC="$cc" MYCFLAGS=-std=gnu99
}
test_lua() {
  cd "$b" && local s out
  for s in "$here"/lua/*.lua; do
    out=$(src/lua "$s") || { echo "$s failed:"; echo "$out"; return 1; }
    [ "$(printf '%s\n' "$out" | tail -1)" = "ok" ] || { echo "$s did not end with ok:"; echo "$out"; return 1; }
  done
}

build_sqlite() {
  rm -rf "$b" && mkdir -p "$b" && cp "$top/src/sqlite-amalgamation/"* "$b/" && cd "$b" &&
    "$cc" -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -c sqlite3.c -o sqlite3.o &&
    "$cc" -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -c shell.c -o shell.o &&
    "$cc" shell.o sqlite3.o -lm -o sqlite3
}
test_sqlite() {
  cd "$b" && local s mine theirs
  mine=$(./sqlite3 --version | cut -d' ' -f1) && theirs=$(sqlite3 --version | cut -d' ' -f1) &&
    [ "$mine" = "$theirs" ] || { echo "error: the system's sqlite3 is version $theirs, this one $mine"; return 1; }
  for s in "$here"/sqlite/*.sql; do
    rm -f mine.db theirs.db
    ./sqlite3 mine.db < "$s" > mine.out 2>&1; sqlite3 theirs.db < "$s" > theirs.out 2>&1
    diff theirs.out mine.out > diff.out ||
      { echo "error: $(basename "$s"): the answers differ from the system's sqlite3:"; cat diff.out; return 1; }
  done
}

# --- running them -------------------------------------------------------------

# The first line that says what went wrong: a compiler's diagnostic in the
# step's log or in the logs of the configure checks (CMake's, zlib's), else
# a line that speaks of an error or a failure, else the last line.
first_failure() {  # LOG
  local diag='^[^ ]+:[0-9]+(:[0-9]+)?: (ERROR|error|fatal error|BUG)|^BUG: |terminated by signal|internal compiler error'
  diag+='|undefined reference|unknown option|is not supported|unrecognized (command-line )?option'
  local f
  for f in "$1" "$b/build/CMakeFiles/CMakeError.log" "$b/configure.log" "$b/config.log"; do
    [ -f "$f" ] && grep -m1 -E "$diag" "$f" && return
  done
  grep -m1 -E 'error|Error|FAIL|fail|differ|Abort|Segmentation|core dumped' "$1" || grep -v '^\s*$' "$1" | tail -1
}

declare -A result build_time program_time
status=0
for i in "${!names[@]}"; do
  n=${names[$i]}
  make_wrapper "$top/$n/bin" "${commands[$i]}"
  cc=$top/$n/bin/cc
  total=0
  for p in "${programs[@]}"; do
    b=$top/$n/$p
    logs=$top/$n/logs; mkdir -p "$logs"
    start=$(date +%s%N)
    if ("build_$p") > "$logs/$p-build.log" 2>&1; then
      program_time[$n,$p]=$((($(date +%s%N) - start) / 1000000))
      total=$((total + program_time[$n,$p]))
      if ("test_$p") > "$logs/$p-test.log" 2>&1; then
        result[$n,$p]=pass
      else
        result[$n,$p]="FAIL test: $(first_failure "$logs/$p-test.log" | sed "s/^[[:space:]]*//")"; status=1
      fi
    else
      result[$n,$p]="FAIL build: $(first_failure "$logs/$p-build.log" | sed "s/^[[:space:]]*//")"; status=1
    fi
    printf '%-4s %-7s %s\n' "$n" "$p" "${result[$n,$p]}"
  done
  build_time[$n]=$total
done

echo
seconds() { echo "$(($1 / 1000)).$(($1 % 1000 / 100))"; }
printf '%-12s' program; for n in "${names[@]}"; do printf ' %-14s' "$n"; done; echo
for p in "${programs[@]}"; do
  printf '%-12s' "$p"
  for n in "${names[@]}"; do
    r=${result[$n,$p]}
    if [ "$r" = pass ]; then r="pass $(seconds "${program_time[$n,$p]}")s"
    elif [ -n "${program_time[$n,$p]:-}" ]; then r="FAIL $(seconds "${program_time[$n,$p]}")s"
    else r="FAIL build"; fi
    printf ' %-14s' "$r"
  done
  echo
done
printf '%-12s' 'build time'
for n in "${names[@]}"; do printf ' %-14s' "$(seconds "${build_time[$n]}")s"; done; echo
# The same sum over the programs that every compiler built, when some did not.
common=() partial=0
for p in "${programs[@]}"; do
  all=1
  for n in "${names[@]}"; do [ -n "${program_time[$n,$p]:-}" ] || all=0; done
  [ $all = 1 ] && common+=("$p") || partial=1
done
if [ $partial = 1 ] && [ ${#common[@]} -gt 0 ] && [ ${#names[@]} -gt 1 ]; then
  printf '%-12s' 'built by all'
  for n in "${names[@]}"; do
    t=0; for p in "${common[@]}"; do t=$((t + program_time[$n,$p])); done
    printf ' %-14s' "$(seconds "$t")s"
  done
  echo "  (${common[*]})"
fi
echo "(the time to configure and make each program that built, with make -j$jobs; logs in $top/NAME/logs)"
for n in "${names[@]}"; do
  pass=0 fail=0
  for p in "${programs[@]}"; do [ "${result[$n,$p]}" = pass ] && pass=$((pass + 1)) || fail=$((fail + 1)); done
  echo "$n: $pass passed, $fail failed"
done
exit $status
