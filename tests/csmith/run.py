#!/usr/bin/env python3
"""Differential testing with csmith: random programs built by the compiler
under test and by the reference compiler must print the same checksum.

    tests/csmith/run.py FIRST_SEED COUNT [options]

Each seed's program (csmith's default options, its headers from
/usr/include/csmith) is compiled by both compilers and run by both with a
time limit, and the seed is put in one class:

    same          both print the same output (csmith's checksum)
    different     both run to the end and print different outputs
    refused       the compiler under test reports an error
    cc-crash      the compiler under test dies by a signal, ends with a
                  status other than its error status, reports an internal
                  error, or runs past its time limit
    program-crash the program built by the compiler under test dies by a
                  signal or ends with a non-zero status
    timeout       that program runs past its time limit
    skipped       csmith, the reference compiler or the reference program
                  failed or timed out: nothing to compare against

The exit status is 0 when every seed that is not skipped is "same", 1
otherwise, 2 for a bad command line, 77 when a tool is missing (a test
that is skipped).
"""

import argparse
import collections
import concurrent.futures
import os
import re
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))

CLASSES = ["same", "different", "refused", "cc-crash", "program-crash", "timeout", "skipped"]
TITLES = {
    "same": "same checksum",
    "different": "different checksum",
    "refused": "refused by the compiler",
    "cc-crash": "compiler crash",
    "program-crash": "program crash",
    "timeout": "program timeout",
    "skipped": "skipped (no reference)",
}

# An internal error, whatever the compiler's exit status says.
INTERNAL_ERROR = re.compile(r"^BUG: |internal compiler error|PLEASE submit a bug report", re.M)


def default_cc():
    occ = os.path.join(ROOT, "build", "occ")
    return occ if os.access(occ, os.X_OK) else "occ"


def run(cmd, timeout, cwd, stdout_path=None):
    """Runs cmd; returns (status, stdout, stderr, timed_out). The status is
    negative for a death by a signal.  A command past its limit is killed
    with its whole process group."""
    out = open(stdout_path, "wb") if stdout_path else subprocess.PIPE
    try:
        proc = subprocess.Popen(cmd, cwd=cwd, stdin=subprocess.DEVNULL, stdout=out,
                                stderr=subprocess.PIPE, start_new_session=True)
    except OSError as e:
        if stdout_path:
            out.close()
        return 127, b"", str(e).encode(), False
    try:
        so, se = proc.communicate(timeout=timeout)
        timed_out = False
    except subprocess.TimeoutExpired:
        try:
            os.killpg(proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        so, se = proc.communicate()
        timed_out = True
    if stdout_path:
        out.close()
        so = b""
    return proc.returncode, so or b"", se or b"", timed_out


def first_error(stderr):
    """The line of a compiler's messages that says what it refused."""
    lines = [l for l in stderr.decode("utf-8", "replace").splitlines() if l.strip()]
    for l in lines:
        if re.search(r"error", l, re.I):
            return l.strip()
    return lines[0].strip() if lines else "(no message)"


def refusal_kind(message, source="prog.c"):
    """A refusal message without its place in the program, so that messages
    group by what was refused; a place in a header is kept, since every
    program that includes it stops there alike."""
    m = re.sub(r"^(\S*/)?" + re.escape(source) + r":\d+(:\d+)?:\s*", "", message)
    if m == message:
        m = re.sub(r"^\S*/", "", m)
    else:
        m = re.sub(r"\s*\(column \d+\)", "", m)
    return m


def describe_status(status):
    if status < 0:
        try:
            return "killed by " + signal.Signals(-status).name
        except ValueError:
            return "killed by signal %d" % -status
    return "status %d" % status


def cc_failure(status, stderr, timed_out, error_status):
    """Classifies a failed or suspicious compilation: None when it is a
    success, else (class, detail)."""
    text = stderr.decode("utf-8", "replace")
    if timed_out:
        return "cc-crash", "compiler timed out"
    if INTERNAL_ERROR.search(text):
        return "cc-crash", first_line_matching(text, INTERNAL_ERROR)
    if status == 0:
        return None
    if status < 0 or status >= 128 or status != error_status:
        detail = describe_status(status)
        if "terminated by signal" in text:
            detail = first_line_matching(text, re.compile("terminated by signal"))
        return "cc-crash", detail
    return "refused", first_error(stderr)


def first_line_matching(text, pattern):
    for l in text.splitlines():
        if pattern.search(l):
            return l.strip()
    return ""


def check_seed(seed, args, workdir):
    """Returns (seed, class, detail)."""
    d = os.path.join(workdir, str(seed))
    os.makedirs(d, exist_ok=True)
    src = os.path.join(d, "prog.c")
    st, _, se, to = run(args.csmith + ["--seed", str(seed), "--output", src], args.compile_timeout, d)
    if to or st != 0 or not os.path.exists(src):
        return seed, "skipped", "csmith failed (%s)" % ("timed out" if to else describe_status(st))
    return (seed,) + check_program(args, d, "prog.c")


def check_program(args, d, src):
    """Builds and runs the program d/src both ways: (class, detail).  The
    reference's output is left in d/ref.out."""
    inc = ["-I" + args.csmith_include]
    st, _, se, to = run(args.ref_cc + ["-w"] + inc + [src, "-o", "ref", "-lm"], args.compile_timeout, d)
    if to or st != 0:
        return "skipped", "reference compiler: " + ("timed out" if to else first_error(se))
    st, ref_out, _, to = run(["./ref"], args.timeout, d)
    if to:
        return "skipped", "reference program timed out"
    if st != 0:
        return "skipped", "reference program: " + describe_status(st)
    with open(os.path.join(d, "ref.out"), "wb") as f:
        f.write(ref_out)
    st, _, se, to = run(args.cc + ["-w"] + inc + args.cc_flags + [src, "-o", "test", "-lm"],
                        args.compile_timeout, d)
    failure = cc_failure(st, se, to, args.error_status)
    if failure:
        return failure
    if not os.path.exists(os.path.join(d, "test")):
        return "cc-crash", "reported success without writing the program"
    st, out, _, to = run(["./test"], args.cc_timeout, d)
    if to:
        return "timeout", "ran past %g s (the reference's took under %g s)" % (args.cc_timeout, args.timeout)
    if st != 0:
        return "program-crash", describe_status(st)
    if out != ref_out:
        return "different", "%s, reference %s" % (summary_of(out), summary_of(ref_out))
    return "same", summary_of(out)


def summary_of(out):
    text = out.decode("utf-8", "replace").strip()
    m = re.search(r"checksum = (\S+)", text)
    if m:
        return "checksum " + m.group(1)
    return repr(text[:60])


def add_compiler_options(p):
    p.add_argument("--cc", default=os.environ.get("CSMITH_CC", default_cc()),
                   help="compiler under test, a command (default: build/occ; $CSMITH_CC)")
    p.add_argument("--ref-cc", default=os.environ.get("CSMITH_REF_CC", "gcc -m32 -O0"),
                   help='reference compiler (default: "gcc -m32 -O0"; $CSMITH_REF_CC)')
    p.add_argument("--flag", dest="cc_flags", action="append", default=[], metavar="FLAG",
                   help="an extra option for the compiler under test (repeatable: --flag=-O)")
    p.add_argument("--error-status", type=int, default=1,
                   help="the status with which the compiler under test reports errors (default 1)")
    p.add_argument("--timeout", type=float, default=5,
                   help="seconds for the reference program; a seed past it is skipped (default 5)")
    p.add_argument("--cc-timeout", type=float, default=20,
                   help="seconds for the program under test (default 20)")
    p.add_argument("--compile-timeout", type=float, default=120,
                   help="seconds for csmith and for each compilation (default 120)")
    p.add_argument("--csmith", default="csmith", help="the generator (default csmith)")
    p.add_argument("--csmith-include", default="/usr/include/csmith", help="csmith's headers")


def resolve_tools(args):
    """Splits the commands and finds the tools: False, with a message, when
    one is missing.  The compilations run in each program's own directory,
    so the compilers' paths are made absolute."""
    args.cc = shlex.split(args.cc)
    args.ref_cc = shlex.split(args.ref_cc)
    args.csmith = shlex.split(args.csmith)
    for tool in (args.cc[0], args.ref_cc[0], args.csmith[0]):
        if not shutil.which(tool):
            print("csmith: %s not found" % tool, file=sys.stderr)
            return False
    if not os.path.exists(os.path.join(args.csmith_include, "csmith.h")):
        print("csmith: no csmith.h in %s (libcsmith-dev)" % args.csmith_include, file=sys.stderr)
        return False
    args.cc[0] = os.path.abspath(shutil.which(args.cc[0]))
    args.ref_cc[0] = os.path.abspath(shutil.which(args.ref_cc[0]))
    return True


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("first", type=int, help="first seed")
    p.add_argument("count", type=int, help="number of seeds")
    add_compiler_options(p)
    p.add_argument("-j", "--jobs", type=int, default=os.cpu_count() or 2, help="seeds at once")
    p.add_argument("--keep", metavar="DIR", help="keep each seed that is not 'same' in DIR/SEED")
    p.add_argument("--log", metavar="FILE", help="write 'SEED<TAB>CLASS<TAB>DETAIL' lines to FILE")
    p.add_argument("-q", "--quiet", action="store_true", help="print only the seeds that are not 'same'")
    args = p.parse_args()
    if args.count < 0 or args.first < 0 or args.jobs < 1:
        p.error("seeds and jobs must not be negative")
    if not resolve_tools(args):
        return 77

    start = time.monotonic()
    results = {}
    workdir = tempfile.mkdtemp(prefix="csmith-")
    # (csmith leaves a platform.info in the directory it runs in.)
    version = subprocess.run(args.csmith + ["--version"], capture_output=True, text=True,
                             cwd=workdir).stdout.split("\n")[0]
    print("%s, seeds %d to %d; under test: %s; reference: %s" %
          (version, args.first, args.first + args.count - 1, shlex.join(args.cc + args.cc_flags),
           shlex.join(args.ref_cc)), flush=True)
    try:
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            futures = [pool.submit(check_seed, s, args, workdir)
                       for s in range(args.first, args.first + args.count)]
            for f in concurrent.futures.as_completed(futures):
                seed, cls, detail = f.result()
                results[seed] = (cls, detail)
                if cls != "same" and args.keep:
                    dest = os.path.join(args.keep, str(seed))
                    shutil.rmtree(dest, ignore_errors=True)
                    shutil.copytree(os.path.join(workdir, str(seed)), dest)
                shutil.rmtree(os.path.join(workdir, str(seed)), ignore_errors=True)
                if cls != "same" or not args.quiet:
                    print("seed %d: %s: %s" % (seed, cls, detail), flush=True)
    finally:
        shutil.rmtree(workdir, ignore_errors=True)
    elapsed = time.monotonic() - start

    if args.log:
        with open(args.log, "w") as log:
            for seed in sorted(results):
                log.write("%d\t%s\t%s\n" % ((seed,) + results[seed]))
    counts = collections.Counter(cls for cls, _ in results.values())
    print()
    for cls in CLASSES:
        print("%-26s %d" % (TITLES[cls] + ":", counts[cls]))
    kinds = collections.Counter(refusal_kind(d) for c, d in results.values() if c == "refused")
    if kinds:
        print("refusals by kind (most frequent first):")
        for kind, n in kinds.most_common(10):
            example = min(s for s, (c, d) in results.items() if c == "refused" and refusal_kind(d) == kind)
            print("  %5d  %s   (e.g. seed %d: %s)" % (n, kind, example, results[example][1]))
    print("%d seeds in %.1f s" % (len(results), elapsed))
    failed = sum(n for c, n in counts.items() if c not in ("same", "skipped"))
    print("csmith: %d passed, %d failed, %d skipped" % (counts["same"], failed, counts["skipped"]))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
