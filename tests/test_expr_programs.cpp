// Expressions in whole programs: the diagnostics of expression statements,
// the constructs without a translation, execution compared with gcc, the
// comma operator, a statement with a million operands, and the code each
// operator writes (read off the back end's templates).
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

// Pairs a statement with what the compiler must say about it. The operators namespace below has
// its own struct of this name, which goes with its own set of globals.
struct DiagCase {
  // May hold several statements, but no newline, or the line numbers in the expected text would
  // change.
  const char* body;
  // Compared as a whole, so an extra message fails the row just as a missing one does. An empty
  // string demands silence, warnings included.
  const char* messages;  // the whole diagnostic stream
};

// Each row becomes a small translation unit of its own, so an error in one cannot affect the
// messages of another.
TEST(ExprPrograms, DiagnosticsOfExpressions) {
  // An operand in error silences the operator around it, but not its sibling. In (z + 1) * (p * 2)
  // the sum and the product add nothing to the message about z, yet p * 2 still reports its own
  // error, which gives two lines in source order.
  const DiagCase cases[] = {
      {"x = z;", "line 1: ERROR -- `z' is undefined\n"},
      {"z(1);", "line 1: ERROR -- `z' is undefined\n"},
      {"x(1);", "line 1: ERROR -- expression not of function type\n"},
      {"g(u, x);", ""},  // unsigned arguments are passed as they are
      {"g(vf());", "line 1: ERROR -- illegal type of operand of unary conversion\n"},
      // A string literal is an array of char: not incremented, but
      // subscripted, added to and compared like any other array.
      {"\"abc\"++;", "line 1: ERROR -- cannot increment or decrement nonscalar type\n"},
      {"a++;", "line 1: ERROR -- cannot increment or decrement nonscalar type\n"},
      {"(x + 1)++;", "line 1: ERROR -- operator requires function designator or l-value\n"},
      {"&a;", "line 1: WARNING -- `&' before array ignored\n"},
      {"&(x + 1);",
       "line 1: ERROR -- address operator requires function designator or l-value\n"},
      {"-p;", "line 1: ERROR -- illegal pointer operation\n"},
      {"*x;", "line 1: ERROR -- indirection on nonpointer type\n"},
      {"\"abc\"[1]; *\"abc\"; cp = \"abc\" + x; x = cp == \"abc\"; x = \"abc\" < cp;", ""},
      {"x = \"abc\" * 2;", "line 1: ERROR -- illegal pointer operation\n"},
      {"x = -\"abc\";", "line 1: ERROR -- illegal pointer operation\n"},
      {"cp = \"a\" + \"b\";", "line 1: ERROR -- noninteger added to pointer\n"},
      {"p = \"abc\";", "line 1: ERROR -- type mismatch in pointer conversion\n"},
      {"\"abc\" = cp;", "line 1: ERROR -- left side of assignment is not an l-value\n"},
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
      {"x.m;", "line 1: ERROR -- request for member `m' in something not a structure or union\n"},
      {"p->m;", "line 1: ERROR -- request for member `m' in something not a pointer to a structure or union\n"},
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
  // The checks do not stop the loop, so one run shows all the rows that differ, each labelled with
  // its statement.
  for (const DiagCase& c : cases) {
    RunResult r = run_onecc(in_function(c.body));
    EXPECT_EQ(r.err, c.messages) << c.body;
    // The status is 0 even for rows with errors: in these tests a diagnosed program is recognized
    // by its messages, not by the exit status.
    EXPECT_EQ(r.status, 0) << c.body;
  }
}

// Both operands are constants, yet C does not allow a comma operator in a constant expression, so
// the initializer must be refused instead of folded to 2.
TEST(ExprPrograms, ACommaIsNotAConstant) {
  RunResult r = run_onecc("int x = (1, 2);\n");
  EXPECT_EQ(r.err, "line 1: ERROR -- nonnumerical constant in initializer\n");
  // Nothing of the left operand is written into the data section.
  EXPECT_EQ(r.out.find("b_push_const_int"), std::string::npos);
}

// The condition's value is i, and j = 5 is there only for its effect, which has to happen again
// before every test of i.
TEST(ExprPrograms, CommaOperandsAreWrittenWhereTheyAreEvaluated) {
  // The left operand's code lies inside the loop: after the loop's test
  // label, not before the loop.
  RunResult r = run_onecc("int i, j; void f() { while (j = 5, i) i = 0; }\n");
  ASSERT_EQ(r.status, 0) << r.err;
  // The newline in the pattern matters: it matches a label where it is defined, at the start of a
  // line, and not where a jump names it as its target.
  size_t label = r.out.find("\n.LC");
  // The number 5 occurs just once in the source, so this annotation can only belong to the left
  // operand.
  size_t five = r.out.find("# b_push_const_int (5)");
  ASSERT_NE(label, std::string::npos);
  ASSERT_NE(five, std::string::npos);
  // The offsets stand for the order of the text. Had the operand been written as soon as it was
  // parsed, the constant would come before the label.
  EXPECT_LT(label, five);
}

// The lines share their variables, so moving one changes what later ones print: d == 2.5 relies on
// the 1.25 * 2 stored further up, and the last line's **pp = 77 changes a[1] because p was left at
// a + 1. Commas in conditions run once more than the loop body: while (n++, i < 3) i++ ends with n
// at 4 and i at 3. As printf has no prototype here, char and float arguments get the default
// promotions.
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

TEST(ExprPrograms, ExpressionsRunAsGccRunsThem) {
  // A separate run of the compiler alone shows that the program draws no warnings, which the
  // comparison of outputs would not reveal.
  EXPECT_EQ(run_onecc(kProgram).err, "");
  RunResult ours = compile_and_run(kProgram);
  RunResult ref = gcc_and_run(kProgram);
  // Without a working reference the comparison below has no meaning, so this check ends the test,
  // while a bad status of our own build still lets the outputs be shown.
  ASSERT_EQ(ref.status, 0) << ref.err;
  EXPECT_EQ(ours.status, 0) << ours.err;
  EXPECT_EQ(ours.out, ref.out);
}

// Addition groups from the left, so the source describes a tree about a million levels deep. A
// pass that calls itself once per level would use up the stack.
TEST(ExprPrograms, AStatementWithAMillionOperands) {
  constexpr int kOperands = 1000000;
  // The source and the assembly are both kept in a scratch directory, so the shell command can
  // redirect them instead of holding them in this process.
  std::string dir = scratch_dir();
  std::string src = dir + "/big.c";
  FILE* f = fopen(src.c_str(), "w");
  ASSERT_NE(f, nullptr);
  // The first operand of the sum is written here, which is why the loop starts at 1 and adds
  // kOperands - 1 more.
  fputs("int x;\nint main() {\n  x = 1;\n  x = x", f);
  // A line break before every sixteenth operand keeps the source lines short, so that the length
  // of the expression is tested and not the length of a line.
  for (int k = 1; k < kOperands; ++k) fputs(k % 16 == 0 ? "\n + x" : " + x", f);
  fputs(";\n  return x;\n}\n", f);
  fclose(f);
  // The assembly goes to a file; the test reads only counts and its end.
  RunResult r = run_command("'" + std::string(ONECC_PATH) + "' < '" + src + "' > '" + dir +
                            "/big.s' && grep -c 'b_arith_rel_op ( + , signed int)' '" + dir +
                            "/big.s' && tail -n 40 '" + dir + "/big.s'");
  // The commands are joined by &&, and grep fails when it finds no match, so status 0 means that
  // the compiler ran, additions were found and the tail was read.
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // N operands are joined by N - 1 additions, so grep's first line must be 999999. The newline is
  // part of the comparison, so a longer number with the same leading digits does not match.
  std::string count = std::to_string(kOperands - 1) + "\n";
  // The rest of the output is assembly text, so a failure prints only its first hundred
  // characters.
  ASSERT_EQ(r.out.compare(0, count.size(), count), 0) << r.out.substr(0, 100);
  // The end: the assignment, its pop, the return of x and the epilogue.
  std::string end = r.out.substr(count.size());
  // The store comes after the whole sum. Finding it near the end shows that the code was written
  // right through and not cut off on the way.
  EXPECT_NE(end.find("\t\t\t\t# b_assign (signed int)\n"), std::string::npos) << end;
  EXPECT_NE(end.find("\t\t\t\t# b_func_epilogue (main)\n"), std::string::npos) << end;
}

// ---------------------------------------------------------------------------
// The code of the operators: &&, ||, !, ~, shifts, the bit operators, ?:,
// compound assignment, casts, sizeof and arguments converted to their
// prototypes; their diagnostics; very long && and | chains.

namespace operators {

// The globals of the tests, and a function whose body is one statement.
const char* const kGlobals =
    "int x, y, z, *p, a[4]; char c, *cp; double d; unsigned u; short s; int g(); int (*fp)(); void vf();"
    " double half(double v); void bump(int &r);";

// Hides the outer function of the same name inside this namespace. The globals differ: half and
// bump have prototypes here, which the tests of converted and reference arguments need.
std::string in_function(const std::string& body) { return std::string(kGlobals) + " void f() { " + body + " }\n"; }

// The code of the function's body: what follows the prologue, up to the
// exit label (.LC0, drawn when the function opened) before the epilogue.
std::string body_code(const std::string& out) {
  // This move ends the prologue. The first occurrence is taken, so the output should hold a single
  // function, as in_function produces.
  const std::string start = "\tmovl\t%esp, %ebp\n";
  // Label 0 is already used for the exit, so labels drawn by the statement under test begin at
  // .LC1, and the expected texts count from there.
  const std::string end = ".LC0:\n\t\t\t\t# b_func_epilogue";
  size_t from = out.find(start);
  size_t to = out.find(end);
  // If a marker is missing, the whole output is returned behind a line that no expected code
  // contains. The comparison then fails and shows the assembly, where a substr with these offsets
  // could throw or wrap around.
  if (from == std::string::npos || to == std::string::npos || to < from) return "<no body>\n" + out;
  from += start.size();
  return out.substr(from, to - from);
}

// In these templates a value takes an eight-byte slot even when it is a char or an int, so a
// double fits in the same slot and popping does not depend on the type.
const std::string PUSH = "\tsubl\t$8, %esp\n";
const std::string POP = "\taddl\t$8, %esp\n";
// An expression statement leaves its value on the stack, and this discards it. It is built from
// POP, which has to be defined above it because these constants are initialized in order.
const std::string STATEMENT_POP = "\t\t\t\t# b_pop ()\n" + POP;

// Pushes the address of a global, not its contents. An assignment starts with this for its target,
// and a read follows it with load_word.
std::string ext(const std::string& name) {
  return "\t\t\t\t# b_push_ext_addr (" + name + ")\n" + PUSH + "\tmovl\t$" + name + ", (%esp)\n";
}
// Replaces the address in the top slot by the word stored there. The stack pointer stays where it
// is, so the depth does not change.
std::string load_word(const std::string& type) {
  return "\t\t\t\t# b_deref (" + type + ")\n\tmovl\t(%esp), %eax\n\tmovl\t(%eax), %edx\n\tmovl\t%edx, (%esp)\n";
}
// Reads a variable in two steps, address and then contents. A type has to be given only for a
// variable that is not a signed int.
std::string value(const std::string& name, const std::string& type = "signed int") {
  return ext(name) + load_word(type);
}
// The same number appears in the annotation and in the instruction, with its sign, so a folded
// negative result is matched as well.
std::string cint(int v) {
  return "\t\t\t\t# b_push_const_int (" + std::to_string(v) + ")\n\tmovl\t$" + std::to_string(v) + ", %eax\n" +
         PUSH + "\tmovl\t%eax, (%esp)\n";
}
// The slot is popped before testl and not after it, because addl sets the flags too and would
// destroy the result the jump depends on. With nonzero the jump is jne, as || needs it; otherwise
// je, as for && and ?:.
std::string cond_jump(const std::string& type, bool nonzero, const std::string& label) {
  return "\t\t\t\t# b_cond_jump (" + type + ", " + (nonzero ? "NON-ZERO" : "ZERO") + ",\n\t\t\t\t#              " +
         label + ")\n\tmovl\t(%esp), %eax\n" + POP + "\ttestl\t%eax, %eax\n\tj" + (nonzero ? "ne" : "e") + "\t" +
         label + "\n";
}
std::string jump(const std::string& label) {
  return "\t\t\t\t# b_jump ( destination = " + label + " )\n\tjmp\t" + label + "\n";
}
// The value lies on top with the address below it. After the store the value takes the address's
// slot, so an assignment is itself a value; this is why the statements in the table end with a
// pop.
std::string assign_word(const std::string& type) {
  return "\t\t\t\t# b_assign (" + type + ")\n\tmovl\t(%esp), %edx\n" + POP +
         "\tmovl\t(%esp), %eax\n\tmovl\t%edx, (%eax)\n\tmovl\t%edx, (%esp)\n";
}
// The right operand goes to %ecx and the left to %eax. Shifts depend on this choice, since the
// processor takes a variable count from %cl. Only one slot is popped; the other receives the
// result.
const std::string OPERANDS = "\tmovl\t(%esp), %ecx\n" + POP + "\tmovl\t(%esp), %eax\n";
// The op argument carries its own spaces, as in " + ", which gives the annotation "( + , signed
// int)" that the million-operand test also searches for.
std::string arith(const std::string& op, const std::string& type, const std::string& insn) {
  return "\t\t\t\t# b_arith_rel_op (" + op + ", " + type + ")\n" + OPERANDS + insn + "\tmovl\t%eax, (%esp)\n";
}
// Has the same instructions around insn as arith. Only the name in the annotation differs, so a
// wrong choice of template shows up in the comparison.
std::string bit_op(const std::string& op, const std::string& type, const std::string& insn) {
  return "\t\t\t\t# b_bit_op (" + op + ", " + type + ")\n" + OPERANDS + insn + "\tmovl\t%eax, (%esp)\n";
}
// Copies the address in the top slot. A compound assignment uses the upper copy to read the old
// value and keeps the lower one for the store, so the target expression is evaluated once.
const std::string DUPLICATE = "\t\t\t\t# b_duplicate ()\n\tmovl\t(%esp), %eax\n" + PUSH + "\tmovl\t%eax, (%esp)\n";

// A statement and the exact code of its body, annotations included. The code is a std::string
// because it is put together from the helpers above when the test runs.
struct ShapeCase {
  const char* name;
  const char* body;
  std::string code;
};

// The whole text is compared, so an additional instruction, a changed order or a label drawn too
// early fails the row even if the program would still compute the right value.
TEST(ExprPrograms, CodeOfTheOperators) {
  // Going from unsigned to signed int keeps the same 32 bits, so the conversion leaves only its
  // annotation and no instruction.
  const std::string to_int = "\t\t\t\t# b_convert (unsigned int -> signed int)\n";
  // The folded numbers can be checked by hand. The long sum is 4 + 1 + 4 + 0 - 1 + 0 + 16 - 4 + 2
  // + 5 + 7 + 2 = 36. The sizes are 4 + 16 + 4 + 4 = 28. The string has four characters and its
  // terminator, 5. The casts give 44 + 4464 + 2147483647 = 2147488155, which as a signed int is
  // -2147479141.
  const ShapeCase cases[] = {
      {"&& tests each operand against zero and pushes 1 or 0", "z = x && y;",
       ext("z") + value("x") + cond_jump("signed int", false, ".LC1") + value("y") +
           cond_jump("signed int", false, ".LC1") + cint(1) + jump(".LC2") + ".LC1:\n" + cint(0) + ".LC2:\n" +
           assign_word("signed int") + STATEMENT_POP},
      {"|| jumps on non-zero, with the constants exchanged", "z = x || y;",
       ext("z") + value("x") + cond_jump("signed int", true, ".LC1") + value("y") +
           cond_jump("signed int", true, ".LC1") + cint(0) + jump(".LC2") + ".LC1:\n" + cint(1) + ".LC2:\n" +
           assign_word("signed int") + STATEMENT_POP},
      {"?: is laid out as if-else", "z = x ? y : 3;",
       ext("z") + value("x") + cond_jump("signed int", false, ".LC1") + value("y") + jump(".LC2") + ".LC1:\n" +
           cint(3) + ".LC2:\n" + assign_word("signed int") + STATEMENT_POP},
      {"compound assignment reads the target through a copy of its address", "z += y;",
       ext("z") + DUPLICATE + load_word("signed int") + value("y") +
           arith(" + ", "signed int", "\taddl\t%ecx, %eax\n") + assign_word("signed int") + STATEMENT_POP},
      {"pointer += scales by the element size", "p += 2;",
       ext("p") + DUPLICATE + load_word("pointer") + cint(2) +
           "\t\t\t\t# b_ptr_arith_op ( + , signed int, size = 4)\n\tmovl\t(%esp), %edx\n" + POP +
           "\tmovl\t(%esp), %eax\n\timull\t$4, %edx, %edx\n\taddl\t%edx, %eax\n\tmovl\t%eax, (%esp)\n" +
           assign_word("pointer") + STATEMENT_POP},
      {"a char target is widened, shifted and narrowed", "c <<= 1;",
       ext("c") + DUPLICATE +
           "\t\t\t\t# b_deref (signed char)\n\tmovl\t(%esp), %eax\n\tmovsbl\t(%eax), %edx\n\tmovb\t%dl, (%esp)\n"
           "\t\t\t\t# b_convert (signed char -> signed int)\n\tmovzbl\t(%esp), %eax\n\tmovsbl\t%al, %eax\n"
           "\tmovl\t%eax, (%esp)\n" +
           cint(1) + bit_op(" << ", "signed int", "\tsall\t%cl, %eax\n") +
           "\t\t\t\t# b_convert (signed int -> signed char)\n"
           "\t\t\t\t# b_assign (signed char)\n\tmovzbl\t(%esp), %edx\n" +
           POP + "\tmovl\t(%esp), %eax\n\tmovb\t%dl, (%eax)\n\tmovb\t%dl, (%esp)\n" + STATEMENT_POP},
      {"an unsigned shift right is logical, an int constant count stays int", "u = u >> 1;",
       ext("u") + value("u", "unsigned int") + cint(1) + bit_op(" >> ", "unsigned int", "\tshrl\t%cl, %eax\n") +
           assign_word("unsigned int") + STATEMENT_POP},
      {"& brings its operands to their common type", "u = u & x;",
       ext("u") + value("u", "unsigned int") + value("x") + "\t\t\t\t# b_convert (signed int -> unsigned int)\n" +
           bit_op(" & ", "unsigned int", "\tandl\t%ecx, %eax\n") + assign_word("unsigned int") + STATEMENT_POP},
      {"! and ~", "z = !x + ~y;",
       ext("z") + value("x") +
           "\t\t\t\t# b_log_not (signed int)\n\tmovl\t(%esp), %eax\n\ttestl\t%eax, %eax\n\tsete\t%al\n"
           "\tmovzbl\t%al, %eax\n\tmovl\t%eax, (%esp)\n" +
           value("y") + "\t\t\t\t# b_bit_not (signed int)\n\tmovl\t(%esp), %eax\n\tnotl\t%eax\n\tmovl\t%eax, (%esp)\n" +
           arith(" + ", "signed int", "\taddl\t%ecx, %eax\n") + assign_word("signed int") + STATEMENT_POP},
      {"constants of the logical, bit and shift operators fold; sizeof makes the sum unsigned",
       "z = sizeof(int) + (1 && 2) + (3 ? 4 : 5) + (0 || 0) + ~0 + !5 + (1 << 4) + (-16 >> 2) + (6 & 3)"
       " + (6 ^ 3) + (6 | 1) + (int)2.9;",
       ext("z") + cint(36) + to_int + assign_word("signed int") + STATEMENT_POP},
      {"sizeof of variables and types, not evaluated", "z = sizeof x + sizeof a + sizeof(char *) + sizeof g();",
       ext("z") + cint(28) + to_int + assign_word("signed int") + STATEMENT_POP},
      {"sizeof a string counts its escapes once", "z = sizeof \"a\\n\\101\\x42\";",
       ext("z") + cint(5) + to_int + assign_word("signed int") + STATEMENT_POP},
      {"a cast of a constant folds", "z = (char)300 + (short)70000 + (unsigned)-1 / 2;",
       ext("z") + cint(-2147479141) + to_int + assign_word("signed int") + STATEMENT_POP},
      {"a cast of a value converts it", "z = (int)u;",
       ext("z") + value("u", "unsigned int") + to_int + assign_word("signed int") + STATEMENT_POP},
      {"a cast to void drops the value", "(void)x;", value("x") + STATEMENT_POP},
      {"a reference parameter given an l-value receives its address", "bump(z);",
       "\t\t\t\t# b_alloc_arglist (4 bytes)\n\tmovl\t%esp, %eax\n\tsubl\t$4, %esp\n\tandl\t$-16, %esp\n"
       "\tmovl\t%eax, (%esp)\n\tsubl\t$16, %esp\n" +
           ext("z") + "\t\t\t\t# b_load_arg (pointer)\n\tmovl\t(%esp), %eax\n" + POP +
           "\tmovl\t%eax, 0(%esp)\n\t\t\t\t# b_funcall_by_name (bump, void)\n\tcall\tbump\n\taddl\t$16, %esp\n"
           "\tmovl\t(%esp), %ecx\n\tmovl\t%ecx, %esp\n"},
  };
  for (const ShapeCase& c : cases) {
    RunResult r = run_onecc(in_function(c.body));
    EXPECT_EQ(r.err, "") << c.name;
    EXPECT_EQ(r.status, 0) << c.name;
    // The name is printed because the expected and actual texts alone hardly show which operator
    // was being tested.
    EXPECT_EQ(body_code(r.out), c.code) << c.name;
  }
}

// The two calls look alike in the source, so any difference in the code must come from what the
// declarations say about the parameters.
TEST(ExprPrograms, ArgumentsTakeThePrototypesTypes) {
  // half(2) passes the double 2.0; an unprototyped g(2) passes the int.
  RunResult r = run_onecc(in_function("d = half(2); x = g(2);"));
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string body = body_code(r.out);
  // Eight bytes is the size of a double, so the argument area follows the parameter's type and not
  // that of the constant written in the call.
  EXPECT_NE(body.find("\t\t\t\t# b_alloc_arglist (8 bytes)\n"), std::string::npos);
  // The constant is converted while compiling: it is pushed as a double from the start, not as an
  // int with a conversion after it.
  EXPECT_NE(body.find("\t\t\t\t# b_push_const_double (2.0000000000000000e+00)\n"), std::string::npos);
  EXPECT_NE(body.find("\t\t\t\t# b_alloc_arglist (4 bytes)\n"), std::string::npos);
  // The argument of half is already a double constant, so the complete push of an int 2 can only
  // come from the call of g.
  EXPECT_NE(body.find(cint(2)), std::string::npos);
}

struct DiagCase {
  const char* body;
  const char* messages;
};

// Works like the earlier table, but against this namespace's globals, and concentrates on operand
// types, casts, sizeof and compound assignment.
TEST(ExprPrograms, DiagnosticsOfTheOperators) {
  // A compound assignment is checked as its operator first and as a store second. So d <<= 1
  // complains about <<, while x += p passes the addition, since an integer plus a pointer is
  // allowed, and fails when the pointer is to be stored in an int. In ?: the constant 0 goes with
  // a pointer but 1 does not.
  const DiagCase cases[] = {
      {"d << 1;", "line 1: ERROR -- operator << requires integer operands\n"},
      {"x >> d;", "line 1: ERROR -- operator >> requires integer operands\n"},
      {"x & d;", "line 1: ERROR -- operator & requires integer operands\n"},
      {"x ^ p;", "line 1: ERROR -- operator ^ requires integer operands\n"},
      {"p | 1;", "line 1: ERROR -- operator | requires integer operands\n"},
      {"~d;", "line 1: ERROR -- operator ~ requires integer operands\n"},
      {"x = 1.5 ^ 1;", "line 1: ERROR -- operator ^ requires integer operands\n"},
      {"x = ~1.5;", "line 1: ERROR -- operator ~ requires integer operands\n"},
      {"d <<= 1;", "line 1: ERROR -- operator << requires integer operands\n"},
      // % keeps its own messages.
      {"d %= 2;", "line 1: ERROR -- mod operator requires integer operand\n"},
      {"x = 7 % 2.0;", "line 1: ERROR -- mod operation illegal on floating point constant operands\n"},
      {"x = x ? p : 1;", "line 1: ERROR -- type mismatch in conditional expression\n"},
      {"p = x ? p : cp;", "line 1: ERROR -- type mismatch in conditional expression\n"},
      {"x = x ? 1 : vf();", "line 1: ERROR -- illegal type of operand of unary conversion\n"},
      {"1 += x;", "line 1: ERROR -- left side of assignment is not an l-value\n"},
      {"x += p;", "line 1: ERROR -- type mismatch in assignment\n"},
      {"p -= cp;", "line 1: ERROR -- type mismatch in pointer subtraction\n"},
      {"p *= 2;", "line 1: ERROR -- illegal pointer operation\n"},
      {"fp++;", "line 1: ERROR -- arithmetic on function pointers not allowed\n"},
      {"--fp;", "line 1: ERROR -- arithmetic on function pointers not allowed\n"},
      {"fp += 1;", "line 1: ERROR -- arithmetic on function pointers not allowed\n"},
      {"d = (double)p;", "line 1: ERROR -- illegal cast\n"},
      {"p = (int *)d;", "line 1: ERROR -- illegal cast\n"},
      {"x = (int)vf();", "line 1: ERROR -- illegal cast\n"},
      {"x = sizeof g;", "line 1: ERROR -- illegal sizeof operand\n"},
      {"x = sizeof(int[]);", "line 1: ERROR -- illegal sizeof operand\n"},
      {"x = sizeof(int ());", "line 1: ERROR -- illegal sizeof operand\n"},
      {"x = sizeof vf();", "line 1: ERROR -- illegal sizeof operand\n"},
      {"x = sizeof(int [-1]);", "line 1: ERROR -- illegal array dimension\n"},
      {"x = sizeof(char double);", "line 1: ERROR -- illegal type specifier\n"},
      {"x = sizeof(long long long);", "line 1: ERROR -- illegal size specifier\n"},
      {"x = sizeof(unsigned _Bool);", "line 1: ERROR -- illegal sign specifier\n"},
      // A cast to a pointer to const, stored in a pointer to char.
      {"cp = (const char *)p;", "line 1: WARNING -- assignment discards 'const' qualifier from pointer target type\n"},
      {"x = sizeof(int &);", "line 1: ERROR -- reference in type name\n"},
      // An operand in error: its own message only.
      {"x = !z9;", "line 1: ERROR -- `z9' is undefined\n"},
      {"x = z9 << 1;", "line 1: ERROR -- `z9' is undefined\n"},
      {"x = 1 ? z9 : 2;", "line 1: ERROR -- `z9' is undefined\n"},
      {"x = (int)z9;", "line 1: ERROR -- `z9' is undefined\n"},
      {"x = sizeof(z9);", "line 1: ERROR -- `z9' is undefined\n"},
      {"z9 += 1;", "line 1: ERROR -- `z9' is undefined\n"},
      {"x += z9;", "line 1: ERROR -- `z9' is undefined\n"},
      // Accepted.
      {"p = x ? p : 0; p = x ? 0 : p; x ? vf() : vf(); cp = (char *)p; x = (int)p; p = (int *)0;", ""},
      {"s = x; s += s; x = s; s++; u = d; d = u; u = u / 3 + (u > x); x = !d + !p;", ""},
  };
  for (const DiagCase& c : cases) {
    // The compiler is started anew for every row, so labels, symbols and messages begin from the
    // same state each time.
    RunResult r = run_onecc(in_function(c.body));
    EXPECT_EQ(r.err, c.messages) << c.body;
    EXPECT_EQ(r.status, 0) << c.body;
  }
}

// A chain of a million operands is encoded and released without recursion.
void check_long_chain(const char* op) {
  // Large enough that a recursive walk over a chain nested to the left would exhaust an ordinary
  // stack. The value is also the base of the count checked at the end.
  constexpr int kOperands = 1000000;
  std::string src = "int x; int f() { x = x";
  // Six bytes per operand is an upper estimate: " && x" takes five and " | x" four. The string can
  // therefore grow without being copied again.
  src.reserve(src.size() + kOperands * 6);
  // Starts at 1 because the text above already contains the first operand.
  for (int i = 1; i < kOperands; ++i) {
    src += op;
    src += "x";
  }
  src += "; return x; }\n";
  RunResult r = run_onecc(src);
  // The messages are cut to 500 characters, so that a failure repeated along the chain does not
  // flood the test log.
  ASSERT_EQ(r.status, 0) << r.err.substr(0, 500);
  EXPECT_EQ(r.err, "");
  // Every operand is loaded once; the target and the return add two.
  size_t loads = 0;
  // Counts annotations, not instructions. The closing parenthesis in the pattern limits the match
  // to the variable x itself.
  for (size_t at = r.out.find("# b_push_ext_addr (x)"); at != std::string::npos;
       at = r.out.find("# b_push_ext_addr (x)", at + 1))
    ++loads;
  // For a million operands this is 1000002. A smaller count means that operands were lost, a
  // larger one that some were written twice.
  EXPECT_EQ(loads, static_cast<size_t>(kOperands) + 2);
}

// With && every operand gets its own test and jump, although at run time a zero would end the
// evaluation early. The count of loads concerns the code written, not the code executed.
TEST(ExprPrograms, AMillionOperandAndChain) { check_long_chain(" && "); }
// The operator | has no jumps and nests as an ordinary binary operator, so this covers the other
// way a long chain can be built and written.
TEST(ExprPrograms, AMillionOperandOrChain) { check_long_chain(" | "); }

}  // namespace operators

}  // namespace
