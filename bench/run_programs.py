#!/usr/bin/env python3
"""Run-time benchmark: the CPU-bound programs of bench/programs/ built by
onecc -O, onecc, tcc -m32 (compiled with -c, linked by gcc -m32) and
gcc -m32 at -O0, -O1 and -O2, each program's builds run in turns, their
median run times and the ratios of onecc -O's time to each.

    python3 bench/run_programs.py [--onecc PATH] [--runs N] [--only a,b] [--work DIR]

Each build's output is compared with gcc -O0's build's.  onecc -O's must
be the same (else it is reported as WRONG, left out of the ratios, and the
script exits with status 1); another build whose output differs is timed
all the same and marked with a '*': in the programs with doubles the x87's
extended precision makes the last digits (or, in the Mandelbrot set, the
count of a few points on the edge) depend on where a compiler rounds to
double, which C allows.
"""
import argparse
import math
import os
import platform
import shutil
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

COMPILERS = ["onecc -O", "onecc", "tcc", "gcc -O0", "gcc -O1", "gcc -O2"]


def sh(cmd, **kw):
    return subprocess.run(cmd, shell=True, capture_output=True, text=True, **kw)


def q(path):
    return "'" + path.replace("'", "'\\''") + "'"


def build(compiler, onecc, src, exe):
    """The shell command that builds `src` into `exe`."""
    if compiler.startswith("onecc"):
        flag = " -O" if compiler == "onecc -O" else ""
        asm = exe + ".s"
        return (f"{q(onecc)}{flag} <{q(src)} >{q(asm)} && "
                f"gcc -m32 -no-pie -Wa,--noexecstack {q(asm)} -o {q(exe)} -lm")
    if compiler == "tcc":
        obj = exe + ".o"
        return f"tcc -m32 -c {q(src)} -o {q(obj)} && gcc -m32 -no-pie -z noexecstack {q(obj)} -o {q(exe)} -lm"
    level = compiler.split()[1]
    return f"gcc -m32 -no-pie {level} -w {q(src)} -o {q(exe)} -lm"


def find_onecc():
    for d in ("build-bench", "build-rel", "build"):
        p = os.path.join(ROOT, d, "onecc")
        if os.access(p, os.X_OK):
            return p
    return None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--onecc", default=None)
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--only", default="")
    ap.add_argument("--work", default=os.path.join(ROOT, "build-bench", "programs-work"))
    args = ap.parse_args()
    onecc = args.onecc or find_onecc()
    if onecc is None:
        sys.exit("no onecc: build it (cmake -S . -B build && cmake --build build) or give --onecc")
    onecc = os.path.abspath(onecc)
    compilers = [c for c in COMPILERS if c != "tcc" or shutil.which("tcc")]
    progs = sorted(f[:-2] for f in os.listdir(os.path.join(HERE, "programs")) if f.endswith(".c"))
    if args.only:
        progs = [p for p in progs if p in args.only.split(",")]
    os.makedirs(args.work, exist_ok=True)

    print(f"machine: {platform.machine()}, {os.cpu_count()} processors, {platform.platform()}")
    print(f"onecc: {onecc}")
    print(f"gcc: {sh('gcc --version').stdout.splitlines()[0]}")
    if "tcc" in compilers:
        print(f"tcc: {sh('tcc -v').stdout.strip()}")
    else:
        print("tcc: not installed, left out")
    print(f"runs: {args.runs} of each build, in turns; times are medians in seconds")
    print()

    header = f"| program | " + " | ".join(compilers) + " | -O/tcc | -O/gcc -O0 | -O/gcc -O1 | -O/gcc -O2 |"
    print(header)
    print("|" + "---|" * (header.count("|") - 1))
    ratios = {c: [] for c in compilers}
    wins = {"tcc": 0, "gcc -O0": 0}
    failed = False
    for prog in progs:
        src = os.path.join(HERE, "programs", prog + ".c")
        exes, outputs, wrong = {}, {}, set()
        for c in compilers:
            exe = os.path.join(args.work, prog + "-" + c.replace(" ", "").replace("-", ""))
            r = sh(build(c, onecc, src, exe))
            if r.returncode != 0:
                wrong.add(c)
                print(f"{prog}: {c} failed to build:\n{r.stderr}", file=sys.stderr)
                continue
            exes[c] = exe
            outputs[c] = sh(q(exe)).stdout  # also warms the caches
        reference = outputs.get("gcc -O0")
        differs = set()
        for c, out in outputs.items():
            if out != reference:
                (wrong if c == "onecc -O" or reference is None else differs).add(c)
        if "onecc -O" in wrong:
            failed = True
        times = {c: [] for c in exes if c not in wrong}
        for _ in range(args.runs):
            for c in times:
                start = time.perf_counter()
                subprocess.run([exes[c]], stdout=subprocess.DEVNULL)
                times[c].append(time.perf_counter() - start)
        med = {c: statistics.median(t) for c, t in times.items()}
        cells = []
        for c in compilers:
            mark = "*" if c in differs else ""
            cells.append("WRONG" if c in wrong else f"{med[c]:.3f}{mark}" if c in med else "-")
        rel = []
        for c in ("tcc", "gcc -O0", "gcc -O1", "gcc -O2"):
            if "onecc -O" in med and c in med:
                ratio = med["onecc -O"] / med[c]
                ratios[c].append(ratio)
                if c in wins and ratio < 1:
                    wins[c] += 1
                rel.append(f"{ratio:.2f}")
            else:
                rel.append("-")
        print(f"| {prog} | " + " | ".join(cells) + " | " + " | ".join(rel) + " |")
    print()
    for c in ("tcc", "gcc -O0", "gcc -O1", "gcc -O2"):
        if ratios[c]:
            g = math.exp(sum(math.log(r) for r in ratios[c]) / len(ratios[c]))
            line = f"onecc -O / {c}: geometric mean {g:.2f} over {len(ratios[c])} programs"
            if c in wins:
                line += f", faster on {wins[c]}"
            print(line)
    print("*: the program's output differs from gcc -O0's build's in the last digits (x87 rounding)")
    if failed:
        print("onecc -O's build printed something else than gcc -O0's", file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    main()
