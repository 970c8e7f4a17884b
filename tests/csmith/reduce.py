#!/usr/bin/env python3
"""Reduces a csmith seed that the compiler under test gets wrong to a small
case, with cvise (or creduce).

    tests/csmith/reduce.py SEED [--out DIR] [the compiler options of run.py]

It classifies the seed as run.py does, preprocesses the program with the
compiler under test (its own headers and macros, so that the case is what
it compiled), and has the reducer shrink DIR/case.c while the seed's
failure stays and the program stays sound C:

    refused, cc-crash   the reference compiler still builds the case, and
                        the compiler under test still fails the same way (the
                        same message, without its line and column);
    different,          the case is well defined: gcc -m32 builds it without
    program-crash,      a warning that marks undefined behaviour, its build
    timeout             with -fsanitize=undefined,address runs clean, clang
                        -m32's build (--cross) prints what gcc's prints; and the
                        program built by the compiler under test still
                        differs, crashes or runs past its limit.

The reduced case is DIR/case.c (the original DIR/prog.c stays beside it);
DIR/interesting.sh is the test the reducer ran, which can be run again by
hand in a directory holding a case.c.  Make the case an execution test of
the suite once it is small.
"""

import argparse
import os
import re
import shlex
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import run as csmith_run  # noqa: E402

# gcc's warnings that mark a program whose behaviour C does not define (or
# that no longer means what csmith wrote): a reduction that brings one is
# not kept.
UNSOUND_WARNINGS = re.compile(
    r"uninitiali[sz]ed|implicit declaration|implicit-int|defaults to 'int'|control reaches end|"
    r"no return statement|return type|incompatible pointer|makes (integer|pointer) from|"
    r"int-conversion|array subscript|out of bounds|sequence point|division by zero|"
    r"address of local|dangling|overflow in|shift count|too few arguments|too many arguments|"
    r"incompatible implicit|discards .* qualifier|may be used uninitialized|"
    r"excess elements|declared but never defined|used but never defined|conflicting types|"
    r"built-in function|builtin-declaration-mismatch|format '%|format-overflow|too many arguments for format")

# A main that gcc takes only with a warning (one returning void) is no case.
STRICT = ["-Werror=main"]


def sound(args, d, src):
    """The program is well defined as far as gcc, its sanitizers and clang
    can tell."""
    ref = args.ref_cc
    inc = "-I" + args.csmith_include
    st, _, se, to = csmith_run.run(ref + STRICT + ["-Wall", "-Wextra", "-fsyntax-only", inc, src],
                                   args.compile_timeout, d)
    if to or st != 0 or UNSOUND_WARNINGS.search(se.decode("utf-8", "replace")):
        return False
    st, _, _, to = csmith_run.run(ref + ["-w", "-fsanitize=undefined,address", "-fno-sanitize-recover=all",
                                         inc, src, "-o", "san", "-lm"], args.compile_timeout, d)
    if to or st != 0:
        return False
    env_opts = "ASAN_OPTIONS=detect_leaks=0"
    st, san_out, _, to = csmith_run.run(["env", env_opts, "./san"], args.timeout * 4, d)
    if to or st != 0:
        return False
    st, _, _, to = csmith_run.run(shlex.split(args.cross) + ["-w", inc, src, "-o", "cross", "-lm"],
                                  args.compile_timeout, d)
    if to or st != 0:
        return False
    st, cross_out, _, to = csmith_run.run(["./cross"], args.timeout, d)
    if to or st != 0 or cross_out != san_out:
        return False
    with open(os.path.join(d, "ref.out"), "rb") as f:
        return f.read() == san_out


def signature(cls, detail, d):
    """What must stay the same for a reduction to be kept: the class, and
    for a refusal or a crash its message without the file, line and column
    (the program preprocessed has the headers' lines in it).  A message
    that gives a column keeps the token there, so that a syntax error stays
    the same syntax error."""
    if cls not in ("refused", "cc-crash"):
        return cls
    token = ""
    place = re.search(r"^(?:BUG: |\[fatal error\] )?(\S+?):(\d+):.*\(column (\d+)\)", detail)
    if place:
        try:
            with open(os.path.join(d, place.group(1)), errors="replace") as f:
                for number, line in enumerate(f, 1):
                    if number == int(place.group(2)):
                        token = token_at(line, int(place.group(3)))
                        break
        except OSError:
            pass
    m = re.sub(r"^\S+?:\d+(:\d+)?:\s*", "", detail)
    m = re.sub(r"^(BUG: |\[fatal error\] )\S+?:\d+(:\d+)?:\s*", r"\1", m)
    m = re.sub(r"\s*\(column \d+\)", "", m)
    return cls + ": " + m + (" at `%s'" % token if token else "")


def token_at(line, column):
    """The token that ends or stands at the 1-based column of line."""
    i = column - 1
    if not 0 <= i < len(line) or line[i].isspace():
        return ""
    if not (line[i].isalnum() or line[i] == "_"):
        return line[i]
    start, end = i, i
    while start > 0 and (line[start - 1].isalnum() or line[start - 1] == "_"):
        start -= 1
    while end + 1 < len(line) and (line[end + 1].isalnum() or line[end + 1] == "_"):
        end += 1
    return line[start:end + 1]


def check(args):
    """The interestingness test: status 0 when ./case.c still fails as the
    seed did and is sound."""
    d = os.getcwd()
    src = "case.c"
    if args.check.startswith(("refused", "cc-crash")):
        # The reference must still build the case into a program (with a
        # main, so not an empty file), with no error that -w would hide: a
        # case reduced to nonsense is refused for good reason.  The program
        # need not run.
        st, _, se, to = csmith_run.run(args.ref_cc + STRICT + ["-Werror=implicit-function-declaration",
                                                      "-Werror=implicit-int", "-Werror=return-type",
                                                      "-I" + args.csmith_include, src, "-o", "ref", "-lm"],
                                       args.compile_timeout, d)
        if to or st != 0:
            return 1
        st, _, se, to = csmith_run.run(args.cc + ["-w", "-I" + args.csmith_include] + args.cc_flags +
                                       [src, "-o", "test", "-lm"], args.compile_timeout, d)
        failure = csmith_run.cc_failure(st, se, to, args.error_status)
        return 0 if failure and signature(failure[0], failure[1], d) == args.check else 1
    cls, detail = csmith_run.check_program(args, d, src)
    if signature(cls, detail, d) != args.check:
        return 1
    return 0 if sound(args, d, src) else 1


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("seed", type=int, nargs="?", help="the csmith seed to reduce")
    p.add_argument("--out", metavar="DIR", help="where to reduce (default: reduce-SEED)")
    p.add_argument("--reducer", default="cvise", help="cvise (the default) or creduce")
    p.add_argument("-j", "--jobs", type=int, default=os.cpu_count() or 2, help="the reducer's jobs")
    p.add_argument("--cross", default="clang -m32 -O0",
                   help="a second compiler whose build of a case must print what the reference's prints "
                        "(default: clang -m32 -O0; where it cannot build the first case, the reference with -O2)")
    p.add_argument("--check", metavar="SIGNATURE", help=argparse.SUPPRESS)
    csmith_run.add_compiler_options(p)
    args = p.parse_args()
    if not csmith_run.resolve_tools(args):
        return 77
    if args.check:
        return check(args)
    if args.seed is None:
        p.error("a seed is needed")
    reducer = shutil.which(args.reducer) or shutil.which("creduce")
    if not reducer:
        print("reduce.py: neither %s nor creduce is installed" % args.reducer, file=sys.stderr)
        return 77

    d = os.path.abspath(args.out or "reduce-%d" % args.seed)
    os.makedirs(d, exist_ok=True)
    cls, detail = seed_class(args, d)
    print("seed %d: %s: %s" % (args.seed, cls, detail))
    if cls in ("same", "skipped"):
        print("reduce.py: nothing to reduce")
        return 0
    # The case is the program as the compiler under test preprocesses it;
    # where the reference cannot take that text (the headers chose what only
    # the compiler under test knows), as the reference preprocesses it; and
    # where the failure then moves, the program itself, which keeps including
    # csmith.h (its headers are then not reduced).
    want = signature(cls, detail, d)
    for pp in (args.cc + args.cc_flags, args.ref_cc, None):
        if pp is None:
            shutil.copyfile(os.path.join(d, "prog.c"), os.path.join(d, "case.c"))
            out = open(os.path.join(d, "case.c"), "rb").read()
            name = "the program as csmith wrote it"
        else:
            st, out, se, to = csmith_run.run(pp + ["-E", "-P", "-I" + args.csmith_include, "prog.c"],
                                             args.compile_timeout, d)
            name = "preprocessed by " + os.path.basename(pp[0])
            if to or st != 0:
                print("reduce.py: %s cannot preprocess the program" % pp[0], file=sys.stderr)
                continue
            with open(os.path.join(d, "case.c"), "wb") as f:
                f.write(out)
        cls2, detail2 = csmith_run.check_program(args, d, "case.c")
        if signature(cls2, detail2, d) == want:
            break
        print("reduce.py: %s, the program fails otherwise (%s: %s)" % (name, cls2, detail2), file=sys.stderr)
    else:
        return 1

    # The cross-check compiler must take the case to begin with (clang does
    # not know every type of gcc's headers, which gcc's preprocessed text
    # then names).
    inc = "-I" + args.csmith_include
    st, _, _, to = csmith_run.run(shlex.split(args.cross) + ["-w", inc, "case.c", "-o", "cross", "-lm"],
                                  args.compile_timeout, d)
    if to or st != 0:
        args.cross = shlex.join(args.ref_cc + ["-O2"])
        print("reduce.py: the case is checked against %s instead" % args.cross)

    test = os.path.join(d, "interesting.sh")
    cmd = [sys.executable, os.path.abspath(__file__), "--check", want,
           "--cc", shlex.join(args.cc), "--ref-cc", shlex.join(args.ref_cc),
           "--error-status", str(args.error_status), "--timeout", str(args.timeout),
           "--cc-timeout", str(args.cc_timeout), "--compile-timeout", str(args.compile_timeout),
           "--cross", args.cross,
           "--csmith-include", args.csmith_include] + ["--flag=" + f for f in args.cc_flags]
    with open(test, "w") as f:
        f.write("#!/bin/sh\n# Is ./case.c still a case of: %s?\nexec %s\n" % (want, shlex.join(cmd)))
    os.chmod(test, 0o755)
    if subprocess.run([test], cwd=d).returncode != 0:
        print("reduce.py: the case is not sound C to begin with (see %s)" % test, file=sys.stderr)
        return 1
    print("reducing %s (%d lines, %s) with %s" % (os.path.join(d, "case.c"), out.count(b"\n"), name, reducer),
          flush=True)
    jobs = ["--n", str(args.jobs)]
    st = subprocess.run([reducer] + jobs + [test, "case.c"], cwd=d).returncode
    if st != 0:
        return st
    with open(os.path.join(d, "case.c")) as f:
        text = f.read()
    print("%s (%d lines):\n%s" % (os.path.join(d, "case.c"), text.count("\n"), text))
    return 0


def seed_class(args, d):
    """Generates the seed's program as DIR/prog.c and classifies it."""
    st, _, _, to = csmith_run.run(args.csmith + ["--seed", str(args.seed), "--output", "prog.c"],
                                  args.compile_timeout, d)
    if to or st != 0:
        return "skipped", "csmith failed"
    return csmith_run.check_program(args, d, "prog.c")


if __name__ == "__main__":
    sys.exit(main())
