// Programs using every operator and conversion, compiled by onecc, linked
// with gcc -m32 and run; each prints what gcc's build of the same source
// prints.  Side effects are counted into globals and printed afterwards, so
// that no output depends on the order in which arguments are evaluated.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/run.h"
#include "tests/support/cases.h"

namespace {

using test_support::PrintTo;

// This text goes in front of a case's body, so programs need no #include and get printf by
// prototype. The two counters in side complement each other: trace keeps the order of the
// arguments as decimal digits, but a leading 0 leaves no digit, so calls is needed too. side(0) ||
// side(0) leaves trace at 0 with calls at 2, while side(1) && side(0) || side(7) && side(8) gives
// trace 1078 and calls 4.
const char* const kHeader =
    "int printf(char *fmt, ...);\n"
    "int calls;\n"
    "int trace;\n"
    "int side(int v) { calls = calls + 1; trace = trace * 10 + v; return v; }\n";

// One row of the table below. It holds no expected output, because gcc's build of the same text
// supplies it when the test runs.
struct ExecCase {
  // Free text, turned into a test name further down. Two names that differ only in spaces or
  // punctuation would become the same test name, which GoogleTest rejects.
  const char* name;
  // The text must compile directly after kHeader, so it may not define side again. Its main has to
  // return 0 and print something, since the test checks both.
  const char* body;  // functions and a main
};

// A new row must be accepted by gcc as well as onecc and may print only values that are the same
// in both builds. Many rows rest on narrowing: c = 100; c += 100 computes 200 as an int and stores
// -56 in the char. The folding row's w is 1 - 1 + 0 + 1 + 8 + 11 = 20, where the last term is (7 &
// 3) | (8 ^ 1).
const ExecCase kCases[] = {
    {"short-circuit && and ||", R"(
int main() {
  int i, j, r;
  double d;
  char *p;
  i = 5; j = 0; d = 0.5; p = 0;
  printf("%d %d %d %d\n", i && j, i || j, i && 7, j || j);
  calls = 0; trace = 0; r = side(0) && side(1); printf("%d %d %d\n", r, calls, trace);
  calls = 0; trace = 0; r = side(2) && side(3); printf("%d %d %d\n", r, calls, trace);
  calls = 0; trace = 0; r = side(4) || side(5); printf("%d %d %d\n", r, calls, trace);
  calls = 0; trace = 0; r = side(0) || side(0); printf("%d %d %d\n", r, calls, trace);
  calls = 0; trace = 0; r = side(1) && side(0) || side(7) && side(8); printf("%d %d %d\n", r, calls, trace);
  printf("%d %d %d %d\n", d && i, p || j, !p, !d);
  d = 0.0; printf("%d %d\n", d || p, !d);
  for (i = 0; i < 10 && i * i < 30; i++) ;
  printf("%d\n", i);
  if (i > 3 && (j = 9)) printf("%d\n", j);
  while (i > 0 || j > 0) { i--; j = j - 2; }
  printf("%d %d\n", i, j);
  return 0;
}
)"},
    {"bit operators and shifts", R"(
int main() {
  int i, n, m;
  unsigned u;
  char c;
  i = 0x5a; n = -17; c = 3;
  printf("%d %d %d %d %d\n", ~i, ~n, i & 0xf, i | 0x100, i ^ 0xff);
  printf("%d %d %d %d\n", i << 4, n >> 2, n << 1, i >> c);
  u = 0; u = u - 1;
  printf("%u %u %u %u\n", u >> 28, u << 31, u & 255, ~u);
  for (m = 0; m < 32; m = m + 7) printf("%d %u ", 1 << m, u >> m);
  printf("\n");
  printf("%d %d %d\n", 1 << 4, -16 >> 2, ~0);
  printf("%d\n", (i & 1) == 0 | (i & 2) != 0 ^ 1);
  return 0;
}
)"},
    {"conditional operator", R"(
int a[3];
int *pick(int k) { return k ? a + 1 : 0; }
void say(int v) { printf("say %d\n", v); }
int main() {
  int i, j;
  double d;
  i = 4;
  printf("%d %d\n", i > 3 ? 10 : 20, i < 3 ? 10 : 20);
  d = i ? 1 : 2.5; printf("%f\n", d);
  d = i - 4 ? 1 : 2.5; printf("%f\n", d);
  calls = 0; trace = 0; j = i ? side(1) : side(2); printf("%d %d %d\n", j, calls, trace);
  calls = 0; trace = 0; j = !i ? side(1) : side(2); printf("%d %d %d\n", j, calls, trace);
  j = i > 2 ? i > 3 ? 1 : 2 : 3; printf("%d\n", j);
  printf("%d %d\n", pick(1) == a + 1, pick(0) == 0);
  i ? say(1) : say(2);
  printf("%d\n", (1 ? 2 : 3) + (0 ? 4 : 5));
  return 0;
}
)"},
    {"compound assignments evaluate the target once", R"(
int a[5];
int main() {
  int i, *p;
  char c;
  double d;
  i = 10; i += 5; i -= 3; i *= 2; i /= 5; i %= 3; printf("%d\n", i);
  i = 1; i <<= 4; i >>= 1; i &= 12; i ^= 5; i |= 16; printf("%d\n", i);
  a[0] = 1; a[1] = 2; a[2] = 3; a[3] = 4; a[4] = 5;
  p = a; p += 3; printf("%d\n", *p); p -= 2; printf("%d\n", *p);
  calls = 0; a[side(2)] += 10; printf("%d %d\n", a[2], calls);
  p = a; *p++ += 100; printf("%d %d\n", a[0], *p);
  c = 'a'; c += 1; printf("%c\n", c);
  c = 100; c += 100; printf("%d\n", c);
  d = 1.5; d *= 4; d -= 0.5; d /= 2; printf("%f\n", d);
  i = 7; i *= 2.5; printf("%d\n", i);
  i = 3; printf("%d\n", (i += 4) * 2);
  return 0;
}
)"},
    {"unsigned arithmetic", R"(
unsigned half(unsigned v) { return v / 2; }
int main() {
  unsigned u, w;
  unsigned char b;
  int i;
  long l;
  unsigned long ul;
  double d;
  u = 0; u = u - 1; i = -1;
  printf("%u %u %u %d\n", u / 2, u % 7, half(u), u > 1);
  printf("%d %d %d\n", i < u, i == u, u + 1 == 0);
  w = 3000000000.0; printf("%u\n", w);
  d = u; printf("%f\n", d);
  d = w; printf("%f\n", d);
  d = (unsigned)-1; printf("%f %f\n", d, (unsigned)-2 + 0.5);
  w = 7; printf("%u %u\n", w - 9, (w - 9) / 2);
  b = 250; b = b + 10; printf("%d\n", b);
  b = 200; i = b * 2; printf("%d\n", i);
  l = 100000; l *= 3; printf("%ld\n", l);
  l = -7; printf("%ld %ld\n", l / 2, l % 2);
  ul = 7; printf("%lu %d\n", ul - 9, ul - 9 > 0);
  u = 10; u++; --u; printf("%u\n", u);
  printf("%d\n", -u == 4294967286.0);
  return 0;
}
)"},
    {"short and unsigned short", R"(
short twice(short s) { return s * 2; }
unsigned short low(int v) { return v; }
short gs;
int main() {
  short s;
  unsigned short us;
  int i;
  double d;
  s = -3; us = 65535;
  s = s * 1000; printf("%d %d\n", s, us);
  s++; ++us; printf("%d %d\n", s, us);
  us--; printf("%d\n", us);
  printf("%d %d\n", twice(300), twice(20000));
  printf("%d %d\n", low(70000), low(-1));
  s = 40000; printf("%d\n", s);
  i = s; d = s; printf("%d %f\n", i, d);
  d = -2.9; s = d; printf("%d\n", s);
  gs = 7; gs += s; printf("%d\n", gs);
  if (s) printf("nonzero\n");
  us = 0; while (us < 3) us++;
  printf("%d %d\n", us, sizeof us);
  return 0;
}
)"},
    {"casts and sizeof", R"(
double dd[3];
int main() {
  int i, *p;
  double d;
  char c, *cp;
  unsigned u;
  d = 3.7;
  printf("%d %d %d\n", (int)d, (int)-d, (int)2.9);
  printf("%d %d\n", (char)300, (short)70000);
  i = 300; printf("%d %d %d\n", (unsigned char)i, (signed char)i, (unsigned char)300);
  i = -1; printf("%d %d %u\n", (unsigned short)i, (unsigned short)70000, (unsigned int)i);
  cp = (const char *)p; printf("%d %d\n", sizeof(unsigned char), sizeof(unsigned short));
  printf("%f %f\n", (double)7 / 2, (double)(7 / 2));
  i = 65; c = (char)i; printf("%c\n", c);
  i = 300; printf("%d\n", (char)i);
  p = &i; cp = (char *)p; printf("%d\n", *cp);
  u = (unsigned)-1; printf("%u %u\n", u, (unsigned)-1 / 2);
  printf("%d %d %d %d %d\n", sizeof(int), sizeof(char), sizeof dd, sizeof(double), sizeof(char *));
  printf("%d %d %d\n", sizeof i + 1, sizeof(int [4][3]), sizeof(int (*)[4]));
  calls = 0; i = sizeof(side(3)); printf("%d %d\n", i, calls);
  printf("%d\n", sizeof "abc\n");
  (void)side(4);
  printf("%d\n", calls);
  return 0;
}
)"},
    {"constant folding in initializers, sizes and case labels", R"(
int a[sizeof(int)];
int x = 1 ? 2 : 3;
int y = (int)2.5;
double z = (double)1 / 3;
int w = !0 + ~0 + (3 && 0) + (0 || 4) + (1 << 3) + (0x70 >> 4 & 3 | 8 ^ 1);
unsigned big = (unsigned)-1 >> 1;
char c = (char)300;
int cmp = (unsigned)-1 > 0;
int main() {
  int k;
  k = 4;
  switch (k) { case sizeof(int): printf("four\n"); break; default: printf("other\n"); }
  printf("%d %d %d %f %d %u %d %d\n", sizeof a, x, y, z, w, big, c, cmp);
  return 0;
}
)"},
    {"arguments converted to the prototype", R"(
double twice(double v) { return 2 * v; }
int trunc2(int v) { return v; }
float narrow(float f) { return f; }
int main() {
  printf("%f %f\n", twice(3), twice(2.5));
  printf("%d %f\n", trunc2(3.9), narrow(1));
  return 0;
}
)"},
};

// A function built by gcc, called through its prototype with an int.
TEST(ExprExecArgs, APrototypedLibraryFunctionGetsADouble) {
  // The two calls take different routes to a double: scale(2) has a constant argument, while
  // scale(i) has a value known only at run time and needs a conversion in the code.
  const std::string src = std::string(kHeader) +
                          "double scale(double x);\n"
                          "int main() { int i; i = 3; printf(\"%f %f\\n\", scale(2), scale(i)); return 0; }\n";
  // The callee reads eight bytes as a double. An int passed unconverted would fill only four of
  // them, and the product would be wrong.
  const std::string extra = "double scale(double x) { return x * 1.5; }\n";
  RunResult ours = compile_and_run(src, extra);
  RunResult ref = gcc_and_run(src, extra);
  ASSERT_EQ(ours.status, 0) << ours.err;
  ASSERT_EQ(ref.status, 0) << ref.err;
  // The fixed text, from 2 * 1.5 and 3 * 1.5, keeps the test from passing merely because both
  // builds print the same wrong thing.
  EXPECT_EQ(ours.out, "3.000000 4.500000\n");
  EXPECT_EQ(ours.out, ref.out);
}

// The fixture has no state of its own; it exists so that GetParam can hand a table row to the test
// body.
class ExprExec : public ::testing::TestWithParam<ExecCase> {};

// The same source string goes through both tool chains, so any difference in the output comes from
// the compilers and not from the program.
TEST_P(ExprExec, PrintsWhatGccsBuildPrints) {
  const std::string src = std::string(kHeader) + GetParam().body;
  RunResult ours = compile_and_run(src);
  RunResult ref = gcc_and_run(src);
  // The reference is checked first: if gcc cannot build or run the program, the row itself is at
  // fault and onecc's result would mean nothing.
  ASSERT_EQ(ref.status, 0) << ref.err;
  ASSERT_EQ(ours.status, 0) << ours.err;
  // Two programs that print nothing would compare equal, so an empty reference is treated as a
  // failure.
  EXPECT_FALSE(ref.out.empty());
  EXPECT_EQ(ours.out, ref.out);
}

// ValuesIn makes one test out of each row, so a new row needs no further registration and can be
// run alone by its name.
INSTANTIATE_TEST_SUITE_P(Programs, ExprExec, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ExecCase>& info) {
                           // GoogleTest accepts only letters, digits and underscores here.
                           // "short-circuit && and ||" becomes short_circuit____and___, with one
                           // underscore for each replaced character.
                           std::string name;
                           // The ranges are compared by hand, so the result depends neither on the
                           // locale nor on the sign of char.
                           for (const char* p = info.param.name; *p != '\0'; ++p)
                             name += (*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9')
                                         ? *p
                                         : '_';
                           return name;
                         });

// A reference parameter given an l-value refers to it (a C compiler cannot
// build this program, so the expectation is worked out by hand).
TEST(ExprExecRef, AReferenceParameterGivenAnLvalueRefersToIt) {
  // The function twice hands its own reference parameter on to inc. For that to work, the address
  // held in r must be passed, not the address of r itself; otherwise g would keep its value.
  RunResult r = compile_and_run(R"(int printf(char *fmt, ...);
int g;
void inc(int &r) { r += 1; }
void twice(int &r) { inc(r); inc(r); }
int main() {
  int a[2];
  int i;
  i = 3; a[1] = 10; g = 20;
  inc(i); inc(a[1]); twice(g);
  printf("%d %d %d\n", i, a[1], g);
  return 0;
}
)");
  ASSERT_EQ(r.status, 0) << r.err;
  // By hand: i goes from 3 to 4, a[1] from 10 to 11, and g from 20 to 22 through the two nested
  // calls.
  EXPECT_EQ(r.out, "4 11 22\n");
}

}  // namespace
