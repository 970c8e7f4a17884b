#!/usr/bin/env python3
"""Writes a large C program for the compile-speed benchmark.

The program is deterministic from a seed and has about the number of lines
asked for.  It uses only what onecc translates: global and local scalars
(locals declared at the top of their block, without initializers), global
arrays with initializer lists, pointers into them, functions with int,
double and pointer parameters, the arithmetic, relational, assignment,
increment, address and indirection operators, calls, and the statements if,
while, do, for, switch, break, continue and return.  It is also plain C that
gcc and tcc compile, and it runs and prints a checksum, so the output of a
compiler can be checked against theirs.

Nothing in the program depends on undefined or unspecified behaviour:
  * every int value has a static bound (stored values are reduced with %),
    so no signed overflow happens;
  * divisors are non-zero by construction;
  * array indexes are reduced into range, loop counters stay in range;
  * every double value is a dyadic rational with a small numerator, so
    every operation is exact and the x87's extended precision cannot change
    a result; double-to-int conversions therefore truncate the same value
    everywhere;
  * an expression never calls a function that writes memory: such functions
    are called only as statements (or as the whole right side of an
    assignment to a local), so the order of evaluation does not matter;
  * arguments always have exactly the types of the parameters.
The types stay few at every size: a fixed set of function signatures and
array shapes, so the type tables see a few dozen distinct derived types.

Usage: gen_program.py --lines N [--seed S] [-o FILE]
"""

import argparse
import sys

MASK64 = (1 << 64) - 1

# Bounds of values.  Stored ints are reduced below IV_STORE and at most one
# increment follows a store, so a variable, parameter or result is assumed
# to be within IV_READ (arguments are within it too).  Doubles likewise:
# computed values are stored within QB_STORE, variables, parameters and
# results are assumed within QB_READ.
IV_STORE = 1000
IV_READ = 1024
CV_STORE = 100          # chars
CV_READ = 110
ILIMIT = 1 << 29        # bound of any int subexpression
# Doubles: stored values are multiples of 2^-12 with magnitude <= 1024.
QB_STORE = 1024
QB_READ = 1100
Q_FRAC = 12
DLIMIT = 1 << 30        # magnitude bound of any double subexpression
DBITS = 1 << 50         # bound * 2^frac: keeps every value exact

MAX_BLOCK = 6           # deepest block used (the function body is 1)
COST_BUDGET = 1500      # rough count of executed statements per call
FUNCS_PER_DRIVER = 40


class Rng:
    """splitmix64: the same numbers with every Python version."""

    def __init__(self, seed):
        # the seed goes through the mixer, so neighbouring seeds give
        # unrelated sequences
        self.state = seed & MASK64
        self.state = self.next()

    def next(self):
        self.state = (self.state + 0x9E3779B97F4A7C15) & MASK64
        z = self.state
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & MASK64
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & MASK64
        return z ^ (z >> 31)

    def below(self, n):
        return self.next() % n

    def between(self, lo, hi):
        return lo + self.below(hi - lo + 1)

    def choice(self, seq):
        return seq[self.below(len(seq))]

    def chance(self, percent):
        return self.below(100) < percent


# Parameter kinds: int, double, int array (at least 16 elements), double
# array (16), char array (16), int reference (one int).
SIGNATURES = [
    ('int', ['int']),
    ('int', ['int', 'int']),
    ('int', ['int', 'int', 'int']),
    ('int', ['int', 'dbl']),
    ('int', ['iarr', 'int']),
    ('int', ['darr', 'int']),
    ('int', ['carr', 'int']),
    ('int', []),
    ('int', ['iref', 'int']),
    ('int', ['iarr', 'iarr', 'int']),
    ('dbl', ['dbl']),
    ('dbl', ['dbl', 'dbl']),
    ('dbl', ['int', 'dbl']),
    ('dbl', ['darr', 'int']),
    ('dbl', ['int', 'int']),
    ('void', ['iarr', 'int']),
    ('void', ['darr', 'int', 'dbl']),
    ('void', ['iref', 'int']),
    ('void', ['int']),
]
PTR_MIN = 16            # elements an array parameter may index
C_TYPE = {'int': 'int', 'dbl': 'double', 'void': 'void', 'iarr': 'int *',
          'darr': 'double *', 'carr': 'char *', 'iref': 'int *'}


def paren(text, atomic):
    return text if atomic else '(' + text + ')'


def dbl_text(quarters):
    """The double constant quarters/4 (exact, in decimal notation)."""
    return repr(quarters / 4.0)


class Func:
    def __init__(self, name, sig, pure):
        self.name = name
        self.ret, self.params = SIGNATURES[sig]
        self.pure = pure
        self.cost = 1


class Globals:
    def __init__(self):
        self.ints = []      # scalar names
        self.chars = []
        self.dbls = []
        self.floats = []
        self.iarrs = []     # (name, size)
        self.darrs = []
        self.carrs = []
        self.mats = []      # int [4][8]


class Body:
    """State of the function being written."""

    def __init__(self, func):
        self.func = func
        self.pure = func.pure
        self.lines = []
        self.block = 1
        self.indent = 1
        self.mult = 1
        self.cost = 0
        self.loop_depth = 0
        self.counters = []          # (name, limit) of the enclosing loops
        self.int_read = []          # int locals and params
        self.int_write = []
        self.char_read = []
        self.dbl_read = []
        self.dbl_write = []
        self.iptr = []              # int pointers valid for PTR_MIN elements
        self.dptr = []
        self.cptr = []
        self.irefs = []             # int pointers to one int


class Generator:
    def __init__(self, seed, target):
        self.rng = Rng(seed)
        self.target = target
        self.out = []
        self.nlines = 0
        self.g = Globals()
        self.funcs = []
        self.pure_int = []
        self.pure_dbl = []
        self.nglob = 0

    # ---- output ----------------------------------------------------------

    def emit(self, text):
        self.out.append(text)
        self.nlines += text.count('\n') + 1

    def line(self, b, text):
        b.lines.append('    ' * b.indent + text)

    # ---- globals ---------------------------------------------------------

    def gname(self, prefix):
        self.nglob += 1
        return '%s%d' % (prefix, self.nglob)

    def int_list(self, n, bound):
        r = self.rng
        return [str(r.between(-bound + 1, bound - 1)) for _ in range(n)]

    def emit_list(self, head, items, per_line):
        rows = []
        for i in range(0, len(items), per_line):
            rows.append('    ' + ', '.join(items[i:i + per_line]))
        self.emit(head + ' = {\n' + ',\n'.join(rows) + '\n};')

    def emit_globals(self):
        r = self.rng
        g = self.g
        # scalars: a declaration with several declarators, some initialised
        names = [self.gname('g_i') for _ in range(r.between(2, 4))]
        parts = []
        for n in names:
            parts.append(n + (' = %d' % r.between(-99, 99) if r.chance(50) else ''))
        self.emit('int ' + ', '.join(parts) + ';')
        g.ints += names
        c = self.gname('g_c')
        self.emit('char %s = %d;' % (c, r.between(-99, 99)))
        g.chars.append(c)
        d = self.gname('g_d')
        self.emit('double %s = %s;' % (d, dbl_text(r.between(-400, 400))))
        g.dbls.append(d)
        if r.chance(40):
            f = self.gname('g_f')
            self.emit('float %s = %s;' % (f, dbl_text(r.between(-40, 40))))
            g.floats.append(f)
        # arrays
        for _ in range(r.between(1, 2)):
            a = self.gname('ga')
            size = r.choice([16, 32, 64])
            if r.chance(15):
                self.emit('int %s[%d];' % (a, size))
            else:
                n = size if r.chance(60) else r.between(1, size)
                self.emit_list('int %s[%d]' % (a, size), self.int_list(n, IV_STORE), 12)
            g.iarrs.append((a, size))
        if r.chance(70) or not g.darrs:
            a = self.gname('gd')
            size = r.choice([16, 32])
            n = size if r.chance(60) else r.between(1, size)
            vals = [dbl_text(r.between(-4000, 4000)) for _ in range(n)]
            self.emit_list('double %s[%d]' % (a, size), vals, 8)
            g.darrs.append((a, size))
        if r.chance(50) or not g.carrs:
            a = self.gname('gc')
            size = r.choice([16, 32])
            n = size if r.chance(60) else r.between(1, size)
            self.emit_list('char %s[%d]' % (a, size), self.int_list(n, CV_STORE), 16)
            g.carrs.append((a, size))
        if r.chance(40) or not g.mats:
            a = self.gname('gm')
            if r.chance(20):
                self.emit('int %s[4][8];' % a)
            else:
                rows = []
                for _ in range(r.between(1, 4)):
                    rows.append('    {' + ', '.join(self.int_list(r.between(1, 8), IV_STORE)) + '}')
                self.emit('int %s[4][8] = {\n%s\n};' % (a, ',\n'.join(rows)))
            g.mats.append(a)
        self.emit('')

    # ---- indexes ---------------------------------------------------------

    def index(self, b, size):
        """An int expression in [0, size)."""
        r = self.rng
        fits = [(n, lim) for (n, lim) in b.counters if lim <= size]
        k = r.below(10)
        if fits and k < 5:
            n, lim = r.choice(fits)
            if lim < size and r.chance(40):
                return '%s + %d' % (n, r.below(size - lim + 1))
            return n
        if k < 7:
            return str(r.below(size))
        e, _ = self.iexpr(b, 1)
        return '(%s %% %d + %d) %% %d' % (paren(e, False), size, size, size)

    # ---- int expressions ---------------------------------------------------

    def reduce(self, text, atomic, bound, limit):
        if bound <= limit:
            return text, atomic, bound
        m = self.rng.choice([97, 101, 331, 997])
        return paren(text, atomic) + ' % ' + str(m), False, m - 1

    def ileaf(self, b):
        """(text, atomic, bound) of a simple int operand."""
        r = self.rng
        g = self.g
        while True:
            k = r.below(20)
            if k < 6 and b.int_read:
                return r.choice(b.int_read), True, IV_READ
            if k < 8:
                v = r.below(100)
                return str(v), True, v
            if k == 8 and b.char_read:
                return r.choice(b.char_read), True, CV_READ
            if k == 9:
                return r.choice(g.ints), True, IV_READ
            if k == 10:
                return r.choice(g.chars), True, CV_READ
            if k in (11, 12):
                a, size = r.choice(g.iarrs)
                return '%s[%s]' % (a, self.index(b, size)), True, IV_READ
            if k == 13:
                a, size = r.choice(g.carrs)
                return '%s[%s]' % (a, self.index(b, size)), True, CV_READ
            if k == 14:
                a = r.choice(g.mats)
                return '%s[%s][%s]' % (a, self.index(b, 4), self.index(b, 8)), True, IV_READ
            if k == 15 and b.iptr:
                p = r.choice(b.iptr)
                if r.chance(50):
                    return '%s[%s]' % (p, self.index(b, PTR_MIN)), True, IV_READ
                return '*(%s + %s)' % (p, self.index(b, PTR_MIN)), True, IV_READ
            if k == 16 and b.cptr:
                p = r.choice(b.cptr)
                return '%s[%s]' % (p, self.index(b, PTR_MIN)), True, CV_READ
            if k == 17 and b.irefs:
                return '*' + r.choice(b.irefs), True, IV_READ
            if k == 18:
                call = self.pure_call(b, 'int')
                if call:
                    return call, True, IV_READ

    def iexpr(self, b, depth):
        """(text, bound) of an int expression without side effects."""
        t, a, bd = self.iexpr2(b, depth)
        return t, bd

    def iexpr2(self, b, depth):
        r = self.rng
        if depth <= 0 or r.chance(25):
            return self.ileaf(b)
        k = r.below(20)
        if k < 6:
            op = r.choice(['+', '-'])
            lt, la, lb = self.iexpr2(b, depth - 1)
            rt, ra, rb = self.iexpr2(b, depth - 1)
            lt, la, lb = self.reduce(lt, la, lb, ILIMIT // 2)
            rt, ra, rb = self.reduce(rt, ra, rb, ILIMIT // 2)
            return '%s %s %s' % (lt, op, paren(rt, ra) if op == '-' else rt), False, lb + rb
        if k < 10:
            lt, la, lb = self.iexpr2(b, depth - 1)
            rt, ra, rb = self.iexpr2(b, depth - 1)
            if lb * rb > ILIMIT:
                lt, la, lb = self.reduce(lt, la, lb, 1000)
                rt, ra, rb = self.reduce(rt, ra, rb, 1000)
            return '%s * %s' % (paren(lt, la), paren(rt, ra)), False, max(lb * rb, 1)
        if k < 12:
            lt, la, lb = self.iexpr2(b, depth - 1)
            if r.chance(50):
                d = r.between(1, 50)
                return '%s / %d' % (paren(lt, la), d), False, lb
            dt, _ = self.iexpr(b, depth - 1)
            m = r.between(3, 9)
            return '%s / (%s %% %d + %d)' % (paren(lt, la), paren(dt, False), m, m + 1), False, lb
        if k < 14:
            lt, la, lb = self.iexpr2(b, depth - 1)
            if r.chance(60):
                d = r.between(2, 999)
                return '%s %% %d' % (paren(lt, la), d), False, min(lb, d - 1)
            dt, _ = self.iexpr(b, depth - 1)
            m = r.between(3, 9)
            return '%s %% (%s %% %d + %d)' % (paren(lt, la), paren(dt, False), m, m + 1), False, min(lb, 2 * m)
        if k < 15:
            lt, la, lb = self.iexpr2(b, depth - 1)
            return '-' + paren(lt, la and lt[0] != '-'), True, lb
        if k < 17:
            return '(' + self.condition(b, depth - 1) + ')', True, 1
        return self.ileaf(b)

    def ival(self, b, depth, limit=IV_STORE):
        """An int expression with a bound below limit (for stores, args)."""
        t, a, bd = self.iexpr2(b, depth)
        if bd < limit:
            return t
        m = self.rng.choice([limit, limit - 3, limit // 2 + 1])
        return paren(t, a) + ' % ' + str(m)

    # ---- double expressions ------------------------------------------------

    def dleaf(self, b):
        """(text, atomic, bound, frac, is_double)."""
        r = self.rng
        g = self.g
        while True:
            k = r.below(16)
            if k < 5 and b.dbl_read:
                return r.choice(b.dbl_read), True, QB_READ, Q_FRAC, True
            if k < 7:
                q = r.between(1, 40)
                return dbl_text(q), True, q / 4.0, 2, True
            if k == 7:
                t, a, bd = self.ileaf(b)
                return t, a, bd, 0, False
            if k == 8:
                return r.choice(g.dbls), True, QB_READ, Q_FRAC, True
            if k == 9 and g.floats:
                return r.choice(g.floats), True, QB_READ, Q_FRAC, True
            if k in (10, 11):
                a, size = r.choice(g.darrs)
                return '%s[%s]' % (a, self.index(b, size)), True, QB_READ, Q_FRAC, True
            if k == 12 and b.dptr:
                p = r.choice(b.dptr)
                return '%s[%s]' % (p, self.index(b, PTR_MIN)), True, QB_READ, Q_FRAC, True
            if k == 13:
                call = self.pure_call(b, 'dbl')
                if call:
                    return call, True, QB_READ, Q_FRAC, True

    def dexpr(self, b, depth):
        r = self.rng
        if depth <= 0 or r.chance(25):
            return self.dleaf(b)
        k = r.below(10)
        if k < 4:
            op = r.choice(['+', '-'])
            l = self.dexpr(b, depth - 1)
            rr = self.dexpr(b, depth - 1)
            bound = l[2] + rr[2]
            frac = max(l[3], rr[3])
            isd = l[4] or rr[4]
            if bound > DLIMIT or bound * (1 << frac) > DBITS or (not isd and bound > ILIMIT):
                return self.dleaf(b)
            rt = paren(rr[0], rr[1]) if op == '-' else rr[0]
            return '%s %s %s' % (l[0], op, rt), False, bound, frac, isd
        if k < 7:
            l = self.dexpr(b, depth - 1)
            rr = self.dexpr(b, depth - 1)
            bound = max(l[2] * rr[2], 1)
            frac = l[3] + rr[3]
            isd = l[4] or rr[4]
            if bound > DLIMIT or bound * (1 << frac) > DBITS or (not isd and bound > ILIMIT):
                return self.dleaf(b)
            return '%s * %s' % (paren(l[0], l[1]), paren(rr[0], rr[1])), False, bound, frac, isd
        if k < 8:
            l = self.dexpr(b, depth - 1)
            sh = r.between(1, 3)
            if l[2] * (1 << (l[3] + sh)) > DBITS:
                return l
            return '%s / %s' % (paren(l[0], l[1]), repr(float(1 << sh))), False, l[2], l[3] + sh, True
        if k < 9:
            l = self.dexpr(b, depth - 1)
            return '-' + paren(l[0], l[1] and l[0][0] != '-'), True, l[2], l[3], l[4]
        return self.dleaf(b)

    def dval(self, b, depth):
        """A double expression that may be passed or returned: within the
        bound that parameters and results are assumed to have."""
        for _ in range(4):
            e = self.dexpr(b, depth)
            if e[4] and e[2] <= QB_READ and e[3] <= Q_FRAC:
                return e[0]
        return dbl_text(self.rng.between(-40, 40))

    def store_dbl(self, b, target, depth):
        """Assign a double expression to target, keeping target's bound."""
        r = self.rng
        e = self.dexpr(b, depth)
        if e[2] <= QB_STORE and e[3] <= Q_FRAC:
            self.line(b, '%s = %s;' % (target, e[0]))
        else:
            # reduce through an int: truncation of an exact value
            t = self.temp_int(b)
            self.line(b, '%s = %s;' % (t, e[0]))
            self.line(b, '%s = %s %% %d;' % (t, t, IV_STORE))
            self.line(b, '%s = %s * %s;' % (target, t, r.choice(['1.0', '0.5', '0.25', '0.125', '0.0625'])))
        b.cost += b.mult

    def temp_int(self, b):
        return 't' if 't' in b.int_write else b.int_write[0]

    def condition(self, b, depth):
        r = self.rng
        op = r.choice(['<', '>', '<=', '>=', '==', '!='])
        if r.chance(25):
            l = self.dexpr(b, depth)
            rr = self.dexpr(b, depth)
            return '%s %s %s' % (l[0], op, rr[0])
        lt, _ = self.iexpr(b, depth)
        rt, _ = self.iexpr(b, depth)
        return '%s %s %s' % (lt, op, rt)

    # ---- calls ---------------------------------------------------------------

    def args(self, b, func):
        r = self.rng
        g = self.g
        out = []
        for kind in func.params:
            if kind == 'int':
                out.append(self.ival(b, 1, IV_READ + 1))
            elif kind == 'dbl':
                out.append(self.dval(b, 1))
            elif kind == 'iarr':
                a, size = r.choice(g.iarrs)
                if b.iptr and r.chance(25):
                    out.append(r.choice(b.iptr))
                elif size > PTR_MIN and r.chance(40):
                    out.append('&%s[%d]' % (a, r.below(size - PTR_MIN + 1)))
                else:
                    out.append(a)
            elif kind == 'darr':
                a, size = r.choice(g.darrs)
                if size > PTR_MIN and r.chance(30):
                    out.append('%s + %d' % (a, r.below(size - PTR_MIN + 1)))
                else:
                    out.append(a)
            elif kind == 'carr':
                a, size = r.choice(g.carrs)
                out.append(a)
            elif kind == 'iref':
                # the callee writes through it: only for calls as statements
                if b.int_write and r.chance(60):
                    out.append('&' + self.temp_int(b))
                elif r.chance(50):
                    out.append('&' + r.choice(g.ints))
                else:
                    a, size = r.choice(g.iarrs)
                    out.append('&%s[%d]' % (a, r.below(size)))
        return '%s(%s)' % (func.name, ', '.join(out))

    def callee_ok(self, b, f):
        return b.cost + b.mult * f.cost <= COST_BUDGET

    def pure_call(self, b, ret):
        pool = self.pure_int if ret == 'int' else self.pure_dbl
        if not pool:
            return None
        r = self.rng
        for _ in range(3):
            f = pool[len(pool) - 1 - r.below(min(len(pool), 200))] if r.chance(70) else r.choice(pool)
            if self.callee_ok(b, f):
                b.cost += b.mult * f.cost
                return self.args(b, f)
        return None

    def call_statement(self, b):
        r = self.rng
        # a pure function calls only pure ones
        pool = self.recent_pure() if b.pure else self.funcs
        if not pool:
            return False
        f = None
        for _ in range(3):
            c = pool[len(pool) - 1 - r.below(min(len(pool), 300))] if r.chance(70) else r.choice(pool)
            if self.callee_ok(b, c):
                f = c
                break
        if f is None:
            return False
        b.cost += b.mult * (f.cost + 1)
        call = self.args(b, f)
        if f.ret == 'int' and b.int_write and r.chance(70):
            target = r.choice([v for v in b.int_write if v != 't'] or b.int_write)
            if '&' + target in call:
                self.line(b, call + ';')
            else:
                self.line(b, '%s = %s;' % (target, call))
        elif f.ret == 'dbl' and b.dbl_write and r.chance(70):
            self.line(b, '%s = %s;' % (r.choice(b.dbl_write), call))
        else:
            self.line(b, call + ';')
        return True

    def recent_pure(self):
        return self.pure_int[-300:] + self.pure_dbl[-100:]

    # ---- statements ----------------------------------------------------------

    def assign_int(self, b):
        r = self.rng
        g = self.g
        k = r.below(10)
        if k < 5 or b.pure:
            target = r.choice(b.int_write)
            if r.chance(30):
                e = self.ival(b, 3, ILIMIT // 4)
                self.line(b, '%s = (%s + %s) %% %d;' % (target, target, e, IV_STORE))
            else:
                self.line(b, '%s = %s;' % (target, self.ival(b, 3)))
                if r.chance(10):
                    self.line(b, r.choice(['%s++;', '++%s;', '%s--;', '--%s;']) % target)
        elif k < 7:
            a, size = r.choice(g.iarrs)
            self.line(b, '%s[%s] = %s;' % (a, self.index(b, size), self.ival(b, 2)))
        elif k < 8 and b.iptr:
            p = r.choice(b.iptr)
            self.line(b, '%s[%s] = %s;' % (p, self.index(b, PTR_MIN), self.ival(b, 2)))
        elif k < 9:
            if r.chance(50):
                self.line(b, '%s = %s;' % (r.choice(g.ints), self.ival(b, 2)))
            else:
                a = r.choice(g.mats)
                self.line(b, '%s[%s][%s] = %s;' % (a, self.index(b, 4), self.index(b, 8), self.ival(b, 2)))
        else:
            if b.irefs and r.chance(50):
                self.line(b, '*%s = %s;' % (r.choice(b.irefs), self.ival(b, 2)))
            elif r.chance(50) and b.cptr:
                p = r.choice(b.cptr)
                self.line(b, '%s[%s] = %s;' % (p, self.index(b, PTR_MIN), self.ival(b, 2, CV_STORE)))
            else:
                a, size = r.choice(g.carrs)
                self.line(b, '%s[%s] = %s;' % (a, self.index(b, size), self.ival(b, 2, CV_STORE)))
        b.cost += b.mult

    def assign_dbl(self, b):
        r = self.rng
        g = self.g
        if b.pure or r.chance(60):
            self.store_dbl(b, r.choice(b.dbl_write), 3)
            if r.chance(8):
                self.line(b, r.choice(['%s++;', '--%s;']) % r.choice(b.dbl_write))
            return
        k = r.below(4)
        if k == 0:
            a, size = r.choice(g.darrs)
            self.store_dbl(b, '%s[%s]' % (a, self.index(b, size)), 2)
        elif k == 1 and b.dptr:
            p = r.choice(b.dptr)
            self.store_dbl(b, '%s[%s]' % (p, self.index(b, PTR_MIN)), 2)
        elif k == 2 and g.floats:
            self.store_dbl(b, r.choice(g.floats), 2)
        else:
            self.store_dbl(b, r.choice(g.dbls), 2)

    def long_expr(self, b):
        """target = (target + t1 - t2 + ...) % 1000, over several lines."""
        r = self.rng
        target = r.choice(b.int_write)
        rows = []
        cur = '%s = (%s' % (target, target)
        for _ in range(r.between(8, 40)):
            t, a, bd = self.iexpr2(b, 2)
            t, a, bd = self.reduce(t, a, bd, 5000)
            piece = '%s %s' % (r.choice(['+', '-']), paren(t, a))
            if len(cur) + len(piece) > 72:
                rows.append(cur)
                cur = '    ' + piece
            else:
                cur += ' ' + piece
        rows.append(cur + ') %% %d;' % IV_STORE)
        for row in rows:
            self.line(b, row)
        b.cost += b.mult

    def open_block(self, b, head):
        self.line(b, head + ' {')
        b.indent += 1
        b.block += 1

    def close_block(self, b, tail='}'):
        b.indent -= 1
        b.block -= 1
        self.line(b, tail)

    def free_counter(self, b):
        used = {n for (n, _) in b.counters}
        for n in ('i', 'j', 'k', 'm'):
            if n not in used:
                return n
        return None

    def loop(self, b, depth):
        r = self.rng
        c = self.free_counter(b)
        if c is None or b.block >= MAX_BLOCK:
            return self.assign_int(b)
        n = r.between(2, 12)
        while b.mult * n > 300 and n > 2:
            n //= 2
        kind = r.below(10)
        if kind < 5:
            self.open_block(b, 'for (%s = 0; %s < %d; %s++)' % (c, c, n, c))
            inc = None
        elif kind < 6:
            self.open_block(b, 'for (%s = %d; %s > 0; --%s)' % (c, n, c, c))
            inc = None
            n += 1          # the counter runs from n down to 1
        elif kind < 8:
            self.line(b, '%s = 0;' % c)
            self.open_block(b, 'while (%s < %d)' % (c, n))
            inc = '%s++;' % c
        else:
            self.line(b, '%s = 0;' % c)
            self.open_block(b, 'do')
            inc = '++%s;' % c
        saved = b.mult
        b.mult *= n
        # the counter's values inside the body are below this
        b.counters.append((c, n + 1 if inc else n))
        b.loop_depth += 1
        if inc:
            self.line(b, inc)
        self.statements(b, depth - 1, r.between(1, 4))
        if r.chance(25):
            self.line(b, 'if (%s) %s;' % (self.condition(b, 1), r.choice(['break', 'continue'])))
            if r.chance(50):
                self.statements(b, depth - 1, 1)
        b.loop_depth -= 1
        b.counters.pop()
        b.mult = saved
        if kind >= 8:
            self.close_block(b, '} while (%s < %d);' % (c, n))
        else:
            self.close_block(b)

    def ptr_loop(self, b):
        r = self.rng
        if b.block >= MAX_BLOCK:
            return self.assign_int(b)
        target = r.choice(b.int_write)
        if r.chance(70) or not b.dptr:
            p = r.choice(b.iptr) if b.iptr and r.chance(50) else r.choice(self.g.iarrs)[0]
            e = 'pe'
            self.open_block(b, 'for (pe = %s; pe < %s + %d; pe++)' % (p, p, PTR_MIN))
            self.line(b, '%s = (%s + *pe * %d) %% %d;' % (target, target, r.between(1, 9), IV_STORE))
        else:
            p = r.choice(b.dptr)
            e = 'qe'
            self.open_block(b, 'for (qe = %s; qe < %s + %d; qe++)' % (p, p, PTR_MIN))
            d = r.choice(b.dbl_write)
            self.line(b, 'if (*qe > %s) %s = *qe;' % (d, d))
        self.close_block(b)
        if r.chance(40):
            self.line(b, '%s = %s - %s;' % (r.choice(b.int_write), e, p))
        b.cost += b.mult * PTR_MIN

    def if_stmt(self, b, depth):
        r = self.rng
        if b.block >= MAX_BLOCK:
            return self.assign_int(b)
        cond = self.condition(b, 2)
        if r.chance(30):
            # branches without braces where they are one line each
            then = self.branch(b)
            other = self.branch(b) if r.chance(40) else None
            single = len(then) == 1 and (other is None or len(other) == 1)
            pad = '    ' * b.indent
            if single:
                b.lines.append(pad + 'if (%s)' % cond)
                b.lines += then
                if other:
                    b.lines.append(pad + 'else')
                    b.lines += other
            else:
                b.lines.append(pad + 'if (%s) {' % cond)
                b.lines += then
                if other:
                    b.lines.append(pad + '} else {')
                    b.lines += other
                b.lines.append(pad + '}')
            return
        self.open_block(b, 'if (%s)' % cond)
        self.statements(b, depth - 1, r.between(1, 3))
        if r.chance(50):
            b.indent -= 1
            b.block -= 1
            self.open_block(b, '} else')
            self.statements(b, depth - 1, r.between(1, 3))
        self.close_block(b)

    def branch(self, b):
        """The lines of one simple statement, indented one level deeper."""
        saved = b.lines
        b.lines = []
        b.indent += 1
        b.block += 1        # it may end up in braces
        self.simple(b)
        b.block -= 1
        b.indent -= 1
        out = b.lines
        b.lines = saved
        return out

    def switch_stmt(self, b, depth):
        r = self.rng
        if b.block >= MAX_BLOCK:
            return self.assign_int(b)
        m = r.between(3, 9)
        e, _ = self.iexpr(b, 2)
        self.open_block(b, 'switch (%s %% %d)' % (paren(e, False), m))
        values = list(range(-m + 1, m))
        ncase = r.between(2, min(6, len(values)))
        chosen = []
        while len(chosen) < ncase:
            v = r.choice(values)
            if v not in chosen:
                chosen.append(v)
        with_default = r.chance(60)
        slots = chosen + (['default'] if with_default else [])
        # default anywhere among the cases
        if with_default:
            slots.pop()
            slots.insert(r.below(len(slots) + 1), 'default')
        for s in slots:
            b.indent -= 1
            self.line(b, 'default:' if s == 'default' else 'case %d:' % s)
            b.indent += 1
            if r.chance(20):
                continue        # falls into the next label
            self.statements(b, depth - 1, r.between(1, 2))
            if r.chance(80):
                self.line(b, 'break;')
        if slots and b.lines[-1].strip().endswith(':'):
            self.line(b, 'break;')
        self.close_block(b)

    def inner_block(self, b, depth):
        r = self.rng
        if b.block >= MAX_BLOCK:
            return self.assign_int(b)
        self.open_block(b, '')
        b.lines[-1] = b.lines[-1].replace(' {', '{')
        name = 'u%d' % b.block
        if r.chance(50):
            self.line(b, 'int %s;' % name)
            self.line(b, '%s = %s;' % (name, self.ival(b, 2)))
            b.int_read.append(name)
            b.int_write.append(name)
            self.statements(b, depth - 1, r.between(1, 3))
            b.int_read.remove(name)
            b.int_write.remove(name)
        else:
            self.line(b, 'double %s;' % name)
            self.store_dbl(b, name, 2)
            b.dbl_read.append(name)
            b.dbl_write.append(name)
            self.statements(b, depth - 1, r.between(1, 3))
            b.dbl_read.remove(name)
            b.dbl_write.remove(name)
        self.close_block(b)

    def early_return(self, b):
        self.line(b, 'if (%s)' % self.condition(b, 1))
        b.indent += 1
        self.line(b, self.return_stmt(b))
        b.indent -= 1

    def return_stmt(self, b):
        ret = b.func.ret
        if ret == 'int':
            return 'return %s;' % self.ival(b, 2)
        if ret == 'dbl':
            return 'return %s;' % self.dval(b, 2)
        return 'return;'

    def simple(self, b):
        r = self.rng
        k = r.below(10)
        if k < 5:
            self.assign_int(b)
        elif k < 8:
            self.assign_dbl(b)
        elif k < 9 and b.loop_depth:
            self.line(b, r.choice(['break;', 'continue;']))
        elif not self.call_statement(b):
            self.assign_int(b)

    def statement(self, b, depth):
        r = self.rng
        k = r.below(100)
        if depth > 0 and k < 16:
            self.loop(b, depth)
        elif depth > 0 and k < 26:
            self.if_stmt(b, depth)
        elif depth > 0 and k < 32:
            self.switch_stmt(b, depth)
        elif depth > 0 and k < 35:
            self.inner_block(b, depth)
        elif k < 38:
            self.ptr_loop(b)
        elif k < 41:
            self.long_expr(b)
        elif k < 43 and not b.loop_depth:
            self.early_return(b)
        elif k < 58:
            if not self.call_statement(b):
                self.assign_int(b)
        elif k < 76:
            self.assign_int(b)
        else:
            self.assign_dbl(b)

    def statements(self, b, depth, n):
        for _ in range(n):
            self.statement(b, depth)

    # ---- functions -----------------------------------------------------------

    def function(self, index):
        r = self.rng
        sig = r.below(len(SIGNATURES))
        ret, params = SIGNATURES[sig]
        writes = any(k == 'iref' for k in params) or ret == 'void'
        pure = not writes and r.chance(55)
        f = Func('f%d' % index, sig, pure)
        b = Body(f)
        decl_params = []
        for n, kind in enumerate(params):
            name = 'x%d' % n
            decl_params.append('%s%s%s' % (C_TYPE[kind], '' if kind in ('iarr', 'darr', 'carr', 'iref') else ' ', name))
            if kind == 'int':
                b.int_read.append(name)
                b.int_write.append(name)
            elif kind == 'dbl':
                b.dbl_read.append(name)
                b.dbl_write.append(name)
            elif kind == 'iarr':
                b.iptr.append(name)
            elif kind == 'darr':
                b.dptr.append(name)
            elif kind == 'carr':
                b.cptr.append(name)
            elif kind == 'iref':
                b.irefs.append(name)
        if pure:
            # a pure function writes neither globals nor through pointers
            b.irefs = []
        head = '%s %s(%s)' % (C_TYPE[ret], f.name, ', '.join(decl_params))
        decls = ['    int i, j, k, m, s, t, a0, a1, a2;']
        ints = ['s', 't', 'a0', 'a1', 'a2']
        dbls = ['d0', 'd1']
        decls.append('    double %s;' % ', '.join(dbls))
        with_char = r.chance(30)
        if with_char:
            decls.append('    char c0;')
        decls.append('    int *p, *pe;')
        decls.append('    double *q, *qe;')
        # initialise every local before anything reads it
        init = []
        for v in ('i', 'j', 'k', 'm'):
            init.append('%s = 0;' % v)
        for v in ints:
            init.append('%s = %s;' % (v, self.ival(b, 1)))
            b.int_read.append(v)
            b.int_write.append(v)
        b.int_read += ['i', 'j', 'k', 'm']
        for v in dbls:
            b.lines = []
            self.store_dbl(b, v, 1)
            init += [x.strip() for x in b.lines]
            b.dbl_read.append(v)
            b.dbl_write.append(v)
        if with_char:
            init.append('c0 = %s;' % self.ival(b, 1, CV_STORE))
            b.char_read.append('c0')
        init.append('p = %s;' % r.choice(self.g.iarrs)[0])
        init.append('q = %s;' % r.choice(self.g.darrs)[0])
        init.append('pe = p;')
        init.append('qe = q;')
        b.iptr.append('p')
        b.dptr.append('q')
        b.lines = ['    ' + x for x in init]
        b.cost = len(init)
        self.statements(b, 3, r.between(3, 12))
        self.line(b, self.return_stmt(b))
        f.cost = max(b.cost, 1)
        if r.chance(15):
            self.emit(head + ';')       # a prototype before the definition
        self.emit('%s\n{\n%s\n%s\n}\n' % (head, '\n'.join(decls), '\n'.join(b.lines)))
        self.funcs.append(f)
        if pure and ret == 'int':
            self.pure_int.append(f)
        elif pure and ret == 'dbl':
            self.pure_dbl.append(f)
        return f

    def driver(self, index, funcs):
        """void runN() calls each function once and folds its result in."""
        b = Body(Func('run%d' % index, 0, False))
        # t holds results, which are not all small: it is never read, and
        # reference arguments point to globals (which hold small values)
        b.int_write = []
        b.dbl_write = ['dt']
        b.dbl_read = ['dt']
        lines = ['    int t;', '    double dt;', '    dt = 0.5;']
        for f in funcs:
            b.lines = []
            call = self.args(b, f)
            if f.ret == 'int':
                lines.append('    t = %s;' % call)
            elif f.ret == 'dbl':
                lines.append('    dt = %s;' % call)
                lines.append('    t = dt * 16.0;')
            else:
                lines.append('    %s;' % call)
                lines.append('    t = %s;' % self.ileaf(b)[0])
            lines.append('    chk = (chk * 31 + t) % 1000003;')
        self.emit('void run%d()\n{\n%s\n}\n' % (index, '\n'.join(lines)))

    def generate(self):
        r = self.rng
        self.emit('int printf();')
        self.emit('int chk = 1;')
        self.emit('')
        drivers = 0
        nfunc = 0
        while True:
            self.emit_globals()
            batch = []
            for _ in range(FUNCS_PER_DRIVER):
                batch.append(self.function(nfunc))
                nfunc += 1
                if self.nlines + 3 * drivers + 40 >= self.target:
                    break
            self.driver(drivers, batch)
            drivers += 1
            if self.nlines + 3 * drivers + 20 >= self.target:
                break
        main = ['int main()', '{']
        for d in range(drivers):
            main.append('    run%d();' % d)
            if d % 10 == 9 or d == drivers - 1:
                main.append('    printf("%%d %%d\\n", %d, chk);' % d)
        main.append('    return 0;')
        main.append('}')
        self.emit('\n'.join(main))
        return '\n'.join(self.out) + '\n'


def main():
    ap = argparse.ArgumentParser(description='Write a large benchmark C program.')
    ap.add_argument('--lines', type=int, default=10000, help='about how many lines (default 10000)')
    ap.add_argument('--seed', type=int, default=1, help='seed (default 1)')
    ap.add_argument('-o', '--output', help='output file (default: standard output)')
    a = ap.parse_args()
    text = Generator(a.seed, max(a.lines, 200)).generate()
    if a.output:
        with open(a.output, 'w') as f:
            f.write(text)
    else:
        sys.stdout.write(text)


if __name__ == '__main__':
    main()
