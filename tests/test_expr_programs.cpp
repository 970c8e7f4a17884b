// Expressions in whole programs: the diagnostics of expression statements,
// the constructs without a translation, execution compared with gcc, the
// comma operator, and a statement with a million operands.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/support/run.h"

namespace {

// A function whose body is one line of statements, with these variables.
std::string in_function(const std::string& body) {
  return "int x, y, *p, *q, a[3]; char c, *cp; double d; unsigned u; int g(); int (*fp)();"
         " void vf(); void f() { " +
         body + " }\n";
}

// One body for in_function and what onecc must write about it. An empty string demands silence,
// warnings included.
struct DiagCase {
  const char* body;
  const char* messages;  // the whole diagnostic stream
};

// Checks the text of the messages and also their number. An operand in error makes the enclosing
// operators silent, so `x += z` reports z alone, while `(z + 1) * (p * 2)` has two independent
// mistakes and gets two messages, the left one first.
TEST(ExprPrograms, DiagnosticsOfExpressions) {
  // Neighbouring cases mark the borders of a rule: `p = 0` passes and `p = 1` does not, because a
  // constant zero converts to a pointer and other integers do not; `&a` draws only a warning, `&(x
  // + 1)` an error.
  const DiagCase cases[] = {
      {"x = z;", "line 1: ERROR -- `z' is undefined\n"},
      {"z(1);", "line 1: ERROR -- `z' is undefined\n"},
      {"x(1);", "line 1: ERROR -- expression not of function type\n"},
      {"g(u, x);", ""},  // unsigned arguments are passed as they are
      {"g(vf());", "line 1: ERROR -- illegal type of operand of unary conversion\n"},
      {"\"abc\"++;", "line 1: ERROR -- illegal unary operation on string constants\n"},
      {"a++;", "line 1: ERROR -- cannot increment or decrement nonscalar type\n"},
      {"(x + 1)++;", "line 1: ERROR -- operator requires function designator or l-value\n"},
      {"&a;", "line 1: WARNING -- `&' before array ignored\n"},
      {"&(x + 1);",
       "line 1: ERROR -- address operator requires function designator or l-value\n"},
      {"-p;", "line 1: ERROR -- illegal pointer operation\n"},
      {"*x;", "line 1: ERROR -- indirection on nonpointer type\n"},
      {"\"abc\"[1];", "line 1: ERROR -- illegal binary operation on string constants\n"},
      {"1 = x;", "line 1: ERROR -- left side of assignment is not an l-value\n"},
      {"x++ = 1;", "line 1: ERROR -- left side of assignment is not an l-value\n"},
      {"p + p;", "line 1: ERROR -- noninteger added to pointer\n"},
      {"p + 1.0;", "line 1: ERROR -- noninteger added to pointer\n"},
      {"fp + 1;", "line 1: ERROR -- arithmetic on function pointers not allowed\n"},
      {"1 - p;", "line 1: ERROR -- pointer subtracted from nonpointer\n"},
      {"p - cp;", "line 1: ERROR -- type mismatch in pointer subtraction\n"},
      {"p * 2;", "line 1: ERROR -- illegal pointer operation\n"},
      {"d % d;", "line 1: ERROR -- mod operator requires integer operand\n"},
      {"p < 0;", "line 1: ERROR -- type mismatch in pointer operation\n"},
      {"u + 1;", ""},  // unsigned arithmetic is translated
      {"x = p;", "line 1: ERROR -- type mismatch in assignment\n"},
      {"p = 1;", "line 1: ERROR -- type mismatch in pointer conversion\n"},
      {"p == 1;", "line 1: ERROR -- type mismatch in pointer conversion\n"},
      {"&5;", "line 1: ERROR -- illegal unary operation on constant operand\n"},
      {"++5;", "line 1: ERROR -- illegal unary operation on constant operand\n"},
      {"x = 5 / 0;", "line 1: ERROR -- division by zero in integer constant folding\n"},
      {"x = 5 % 0;", "line 1: ERROR -- division by zero in integer constant folding\n"},
      {"d = 5.0 / 0;",
       "line 1: ERROR -- division by zero in floating point constant folding\n"},
      {"x = 7 % 2.0;",
       "line 1: ERROR -- mod operation illegal on floating point constant operands\n"},
      {"x.m;", "line 1: ERROR -- member access is not implemented\n"},
      {"p->m;", "line 1: ERROR -- member access is not implemented\n"},
      // Translated: constant && and || fold, the others compile.
      {"x = 1 && 2; x = 1 || 0; x = sizeof x; x = sizeof(int); x = (int) d; x = ~x; x = !x;", ""},
      {"x = x << 1; x = x >> 1; x = x & 1; x = x ^ 1; x = x | 1; x = x && y; x = 1 || y;", ""},
      {"x = x ? 1 : 2; x += 1; x -= 1; x *= 1; x /= 1; x %= 1; x <<= 1; x >>= 1;", ""},
      {"x &= 1; x ^= 1; x |= 1;", ""},
      // An operand in error: its message only.
      {"x = ~z;", "line 1: ERROR -- `z' is undefined\n"},
      {"x += z;", "line 1: ERROR -- `z' is undefined\n"},
      {"z.m;", "line 1: ERROR -- `z' is undefined\n"},
      {"x = z ? 1 : 2;", "line 1: ERROR -- `z' is undefined\n"},
      {"x = sizeof z;", "line 1: ERROR -- `z' is undefined\n"},
      {"x = z && y;", "line 1: ERROR -- `z' is undefined\n"},
      {"x = (z, 1);", "line 1: ERROR -- `z' is undefined\n"},
      {"x = (1, z);", "line 1: ERROR -- `z' is undefined\n"},
      {"x = (z + 1) * (p * 2);",
       "line 1: ERROR -- `z' is undefined\nline 1: ERROR -- illegal pointer operation\n"},
      // Accepted.
      {"x = (1 < 2) + 1; p = 0; p = a; cp = \"s\"; fp = g; d = x; c = d; u = 1; u++;", ""},
      {"x = (y = 1, y + 1); (x = 1, y) = 2;",
       "line 1: ERROR -- left side of assignment is not an l-value\n"},
  };
  // EXPECT rather than ASSERT, so one wrong message does not hide the cases behind it; the body is
  // printed to identify the case.
  for (const DiagCase& c : cases) {
    // One compiler run per case keeps the messages of different cases apart and the line number at
    // 1.
    RunResult r = run_onecc(in_function(c.body));
    EXPECT_EQ(r.err, c.messages) << c.body;
    // onecc exits with 0 even after it has reported errors, so a caller has to look at the error
    // stream and not at the status.
    EXPECT_EQ(r.status, 0) << c.body;
  }
}

// Both operands are constants, yet the comma is not folded, so the expression is refused as the
// initializer of a global.
TEST(ExprPrograms, ACommaIsNotAConstant) {
  RunResult r = run_onecc("int x = (1, 2);\n");
  // The message is the sign of refusal here; the exit status is not examined.
  EXPECT_EQ(r.err, "line 1: ERROR -- nonnumerical constant in initializer\n");
  // Nothing of the left operand is written into the data section.
  EXPECT_EQ(r.out.find("b_push_const_int"), std::string::npos);
}

// The right operand i decides the loop, while `j = 5` must run before each test of it.
TEST(ExprPrograms, CommaOperandsAreWrittenWhereTheyAreEvaluated) {
  // The left operand's code lies inside the loop: after the loop's test
  // label, not before the loop.
  RunResult r = run_onecc("int i, j; void f() { while (j = 5, i) i = 0; }\n");
  ASSERT_EQ(r.status, 0) << r.err;
  // find returns the first match. The program contains one loop and no string, so the first label
  // at the start of a line is taken as the loop's.
  size_t label = r.out.find("\n.LC");
  // Looks for the annotation in the assembly. The value 5 occurs once in the source, so it
  // identifies the left operand of the comma.
  size_t five = r.out.find("# b_push_const_int (5)");
  // npos is the largest size_t. Without these checks a missing constant would satisfy label < five
  // and the test would pass.
  ASSERT_NE(label, std::string::npos);
  ASSERT_NE(five, std::string::npos);
  // Offsets in the output follow the order in which the code was written.
  EXPECT_LT(label, five);
}

// printf has no prototype here, so float arguments depend on the default promotion to double.
// Several lines count evaluations: `while (n++, i < 3) i++` ends with n at 4 and i at 3, since the
// left operand also runs for the test that fails, and the do loop with `n = n + 2, i < 4` ends
// with n at 8 and i at 4.
const char* const kProgram = R"(int printf();
int a[10];
double da[4];
int m[2][3];
char buf[8];
int sq(int v) { return v * v; }
int add3(int p, int q, int r) { return p + q + r; }
double half(double v) { return v / 2; }
int main() {
  int i, j, n, *p, *q;
  char c, *s;
  double d, *dp;
  float fl;
  unsigned u;
  int **pp;
  int (*fp)(int w);
  i = 7; j = -2;
  printf("%d %d %d %d %d\n", i + j, i - j, i * j, i / j, i % j);
  printf("%d %d %d %d\n", -i / 2, -i % 2, 1 + 2 * 3 - 4 / 2, -7 / 2 + -7 % 2);
  d = i; d = d / 2;
  printf("%f %f %f\n", d, i + 1.5, -d);
  n = 2.9; printf("%d\n", n); n = -2.9; printf("%d\n", n);
  d = -7.9; n = d; printf("%d\n", n);
  c = 300; printf("%d\n", c);
  c = 'a'; printf("%d %c\n", c + 1, c);
  c = c + 200; printf("%d\n", c);
  fl = 1.25; d = fl * 2; printf("%f %f\n", d, fl);
  for (i = 0; i < 10; i++) a[i] = sq(i);
  p = a; q = &a[7];
  printf("%d %d %d %d\n", *p, *(p + 3), q - p, p - q);
  p++; ++p; printf("%d\n", *p);
  p--; printf("%d %d %d\n", *p, p[2], *--q);
  printf("%d %d\n", 3[a], *(a + 9));
  dp = da; dp[0] = 1.5; dp[1] = 2.5; dp++; printf("%f %f\n", *dp, dp[-1]);
  *dp = *dp * 4; printf("%f\n", da[1]);
  s = "hello"; printf("%c %s\n", s[1], s + 2);
  fp = sq; printf("%d %d\n", fp(5), (*fp)(6));
  printf("%d %f\n", add3(1, 2, add3(3, 4, 5)), half(5.0));
  printf("%d %d %d %d %d %d\n", i < j, i > j, i <= 9, i >= 10, i == 10, i != 10);
  printf("%d %d %d\n", d < 2.5, d == 2.5, half(1.0) != 0.5);
  printf("%d %d\n", p == a + 1, p != 0);
  i = j = 4; printf("%d %d\n", i, j);
  d = i = 3.75; printf("%f %d\n", d, i);
  for (i = 0, j = 10; i < j; i++, j--) ;
  printf("%d %d\n", i, j);
  n = 0; i = 0;
  while (n++, i < 3) i++;
  printf("%d %d\n", n, i);
  i = (j = 5, j + 1); printf("%d %d\n", i, j);
  n = 0; i = 0;
  do i++; while (n = n + 2, i < 4);
  printf("%d %d\n", n, i);
  printf("%d %d\n", 2147483647 + 1, -(-2147483647 - 1));
  for (i = 0; i < 2; i++) for (j = 0; j < 3; j++) m[i][j] = 10 * i + j;
  printf("%d %d %d\n", m[1][2], *(*(m + 1) + 1), m[0][2] - m[1][0]);
  s = buf; *s++ = 'o'; *s++ = 'k'; *s = 0; printf("%s %d\n", buf, s - buf);
  fl = 0.5; fl = fl + 1; fl++; printf("%f\n", fl);
  u = 4000000000.0; d = u; printf("%f\n", d);
  pp = &p; **pp = 77; printf("%d %d\n", *p, a[1]);
  return 0;
}
)";

// Compares one large program instead of many small ones; the first differing output line points to
// the construct at fault.
TEST(ExprPrograms, ExpressionsRunAsGccRunsThem) {
  // A separate compiler run that demands silence. A stray warning would not change what the
  // program prints, so the comparison below would miss it.
  EXPECT_EQ(run_onecc(kProgram).err, "");
  RunResult ours = compile_and_run(kProgram);
  RunResult ref = gcc_and_run(kProgram);
  // Without a working reference there is nothing to compare, so this stops the test; a bad status
  // of our own build still lets the outputs be compared.
  ASSERT_EQ(ref.status, 0) << ref.err;
  EXPECT_EQ(ours.status, 0) << ours.err;
  EXPECT_EQ(ours.out, ref.out);
}

// Addition groups to the left, so the statement is a tree 999,999 additions deep. Code that
// recursed once per level would need about a million stack frames. The generated program is
// compiled but not run.
TEST(ExprPrograms, AStatementWithAMillionOperands) {
  constexpr int kOperands = 1000000;
  std::string dir = scratch_dir();
  std::string src = dir + "/big.c";
  FILE* f = fopen(src.c_str(), "w");
  ASSERT_NE(f, nullptr);
  // Writes the first operand of the sum, which is why the loop below starts at 1 and adds the
  // remaining 999,999.
  fputs("int x;\nint main() {\n  x = 1;\n  x = x", f);
  // Breaks the line before every sixteenth operand, so the source has no line of several million
  // characters.
  for (int k = 1; k < kOperands; ++k) fputs(k % 16 == 0 ? "\n + x" : " + x", f);
  fputs(";\n  return x;\n}\n", f);
  // Closing flushes the buffered text; onecc would otherwise read a truncated file.
  fclose(f);
  // The assembly goes to a file; the test reads only counts and its end.
  RunResult r = run_command("'" + std::string(ONECC_PATH) + "' < '" + src + "' > '" + dir +
                            "/big.s' && grep -c 'b_arith_rel_op ( + , signed int)' '" + dir +
                            "/big.s' && tail -n 40 '" + dir + "/big.s'");
  // The commands are joined by &&, so a failure of onecc, or a grep that finds nothing, shows up
  // as a nonzero status. In grep's basic syntax the parentheses and the plus are literal
  // characters.
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // One annotation per addition, hence one less than the operands: 999999.
  std::string count = std::to_string(kOperands - 1) + "\n";
  // The newline takes part in the comparison, so a longer number with the same leading digits does
  // not match.
  ASSERT_EQ(r.out.compare(0, count.size(), count), 0) << r.out.substr(0, 100);
  // The end: the assignment, its pop, the return of x and the epilogue.
  std::string end = r.out.substr(count.size());
  // Both markers must lie in the last 40 lines, which shows that the output runs through to the
  // end of main and was not cut off in the long sum.
  EXPECT_NE(end.find("\t\t\t\t# b_assign (signed int)\n"), std::string::npos) << end;
  EXPECT_NE(end.find("\t\t\t\t# b_func_epilogue (main)\n"), std::string::npos) << end;
}

}  // namespace
