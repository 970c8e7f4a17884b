// onecc -O: programs whose -O builds must print what gcc -m32's build of
// the same source prints (values live across calls, memory reached through
// pointers, volatile objects, register pressure, joins of paths), and the
// code -O writes for small functions: each improvement shows where it
// applies and is absent where it would be wrong.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/cases.h"
#include "tests/support/run.h"

namespace {

using test_support::PrintTo;

constexpr const char* kPrintf = "int printf(const char *, ...);\n";

struct ProgramCase {
  const char* name;
  const char* source;  // after the declaration of printf
};

const ProgramCase kPrograms[] = {
    {"global_reloaded_after_a_call",
     "int g;\n"
     "int bump(void) { g = g + 10; return 1; }\n"
     "int across(void) { int t; t = g; bump(); return g + t; }\n"
     "int main(void) { g = 5; printf(\"%d\\n\", across()); return 0; }\n"},
    {"register_variables_live_across_calls",
     "int clobber(int a, int b) { int x; int y; int z; x = a * 3; y = b * 5; z = x ^ y; return z & 7; }\n"
     "int main(void) { int i; int s; int k; s = 0; k = 3;\n"
     "  for (i = 0; i < 50; i++) { s = s + clobber(i, k) + i; k = k + s % 7; }\n"
     "  printf(\"%d %d %d\\n\", i, s, k); return 0; }\n"},
    {"store_through_a_pointer_to_a_local_array",
     "int alias(void) { int a[2]; int *q; q = a; a[0] = 1; *q = 2; return a[0]; }\n"
     "int main(void) { printf(\"%d\\n\", alias()); return 0; }\n"},
    {"store_through_a_pointer_to_a_scalar",
     "int addr(void) { int x; int *p; x = 1; p = &x; *p = 5; return x; }\n"
     "int twice(int *p, int *q) { int x; x = *p; *q = 3; return x + *p; }\n"
     "int main(void) { int z[1]; z[0] = 7; printf(\"%d %d\\n\", addr(), twice(z, z)); return 0; }\n"},
    {"a_callee_changes_a_local_through_its_address",
     "void set(int *p, int v) { *p = v; }\n"
     "int main(void) { int x; int y; x = 1; y = x; set(&x, 9); printf(\"%d %d\\n\", x, y + x); return 0; }\n"},
    {"doubles_live_across_calls",
     "int g;\n"
     "int bump(void) { g = g + 1; return g; }\n"
     "double f(double a) { double b; b = a * 2.0; bump(); return b + a / (double) bump(); }\n"
     "int main(void) { double r; r = f(1.5); printf(\"%f %d\\n\", r, g); return 0; }\n"},
    {"volatile_reads_and_stores",
     "volatile int flag;\n"
     "int vol(void) { volatile int v; v = 1; v = 2; flag; return v + v; }\n"
     "int main(void) { flag = 3; printf(\"%d %d\\n\", vol(), flag); return 0; }\n"},
    {"register_pressure_in_one_expression",
     "int f(int a, int b, int c, int d) {\n"
     "  return (a + b) * (c - d) + (a * c - b * d) * ((a ^ d) + (b | c)) - ((a + 1) * (b + 2) * (c + 3) * (d + 4));\n"
     "}\n"
     "int main(void) { printf(\"%d\\n\", f(3, -4, 5, 7)); return 0; }\n"},
    {"divisions_while_array_addresses_wait",
     "int gm[4][8];\nint a[16];\n"
     "void f(int i, int j) {\n"
     "  gm[i + 1][(j % 8 + 8) % 8] = gm[i + 1][i + 6] % 997;\n"
     "  a[i + j] = a[i * 2 + j] % (a[j] % 5 + 6) + gm[j][i] / 3;\n"
     "}\n"
     "int main(void) { int i; int s;\n"
     "  for (i = 0; i < 32; i++) gm[i / 8][i % 8] = i * 37 - 500;\n"
     "  for (i = 0; i < 16; i++) a[i] = i * 11 - 60;\n"
     "  f(1, 2); f(2, 5); s = 0;\n"
     "  for (i = 0; i < 32; i++) s = s * 3 + gm[i / 8][i % 8];\n"
     "  for (i = 0; i < 16; i++) s = s * 3 + a[i];\n"
     "  printf(\"%d\\n\", s); return 0; }\n"},
    {"calls_inside_arguments",
     "int add(int a, int b) { return a + b; }\n"
     "int mul(int a, int b) { return a * b; }\n"
     "int main(void) { int i; i = 4; printf(\"%d %d\\n\", add(mul(i, add(i, 1)), mul(add(2, i), 3)), i); return 0; }\n"},
    {"values_meet_where_paths_join",
     "int pick(int a, int b) { return a < b ? a * 2 : b - a; }\n"
     "int logic(int a, int b) { return (a && b) + (a || !b) * 2 + (a > 3 && b < 2 || a == b) * 4; }\n"
     "int main(void) { int i; int s; s = 0;\n"
     "  for (i = -3; i < 6; i++) s = s * 3 + pick(i, 2) + logic(i, i - 2);\n"
     "  printf(\"%d\\n\", s); return 0; }\n"},
    {"break_continue_goto_and_switch",
     "int f(int n) { int i; int s; s = 0;\n"
     "  for (i = 0; i < n; i++) { if (i % 3 == 0) continue; if (i > 40) break;\n"
     "    switch (i % 5) { case 0: s += 1; break; case 1: s += 10; case 2: s += 100; break; default: s -= 3; } }\n"
     "  again: if (s > 1000) { s = s / 2; goto again; }\n"
     "  return s; }\n"
     "int main(void) { printf(\"%d %d\\n\", f(20), f(100)); return 0; }\n"},
    {"narrow_types_and_unsigned_comparisons",
     "char c; short s; unsigned char uc;\n"
     "int f(int x) { char l; unsigned u; l = x; u = x; c = x * 3; s = x * 1000; uc = x;\n"
     "  return l + c + s + uc + (u > 5u) + (x > 5) + (unsigned) x / 3u; }\n"
     "int main(void) { printf(\"%d %d %d\\n\", f(-7), f(100), f(300)); return 0; }\n"},
    {"division_shifts_and_negation",
     "int f(int a, int b) { return a / b + a % b * 7 + (a << (b & 7)) + (a >> 3) + -a + ~b; }\n"
     "unsigned g(unsigned a, unsigned b) { return a / b + a % b + (a >> (b & 15)); }\n"
     "int main(void) { printf(\"%d %d %u\\n\", f(-100, 7), f(12345, -13), g(4000000000u, 17u)); return 0; }\n"},
    {"increments_of_every_kind",
     "int a[5];\n"
     "int main(void) { int i; int *p; double d; char ch; i = 3; p = a; d = 1.5; ch = 126;\n"
     "  a[i++] = i; *++p = 7; p++; *p += 4; d++; --d; ch++; ++ch;\n"
     "  printf(\"%d %d %d %d %d %f %d %d\\n\", a[0], a[1], a[2], a[3], i, d, ch, (int)(p - a)); return 0; }\n"},
    {"recursion",
     "int fib(int n) { if (n < 2) return n; return fib(n - 1) + fib(n - 2); }\n"
     "int ack(int m, int n) { if (m == 0) return n + 1; if (n == 0) return ack(m - 1, 1);"
     " return ack(m - 1, ack(m, n - 1)); }\n"
     "int main(void) { printf(\"%d %d\\n\", fib(20), ack(2, 3)); return 0; }\n"},
    {"stores_nobody_reads_of_doubles_called_again_and_again",
     "int g;\n"
     "int f(int t) { double d; double e; d = t * 0.125; e = d; g = g + t; return t % 7; }\n"
     "int main(void) { int i; int s; double x; s = 0; for (i = 0; i < 40; i++) s += f(i);\n"
     "  x = 1.5; x = x * 3.0 + s; printf(\"%d %d %f\\n\", s, g, x); return 0; }\n"},
    {"a_variable_nobody_reads_assigned_inside_an_expression",
     "int f(int x) { int a; int b; int c; a = (b = x * 5) + 1; c = (b = x + 2) * 2; return a + c; }\n"
     "int main(void) { printf(\"%d %d\\n\", f(3), f(-4)); return 0; }\n"},
    {"double_comparisons_and_conversions",
     "double h(double x, int n) { int i; double s; s = 0.0; for (i = 0; i < n; i++) { s = s * x + i;"
     " if (s > 100.0) s = s - 100.0; } return s; }\n"
     "int main(void) { double x; int k; float f; x = h(1.25, 30); k = x; f = x / 3;\n"
     "  printf(\"%f %d %f %d %d\\n\", x, k, f, x == x, x != 0.0); return 0; }\n"},
};

class Optimised : public testing::TestWithParam<ProgramCase> {};

// compile_and_run builds the program with and without -O, to text and to
// an object; every build must print what gcc's build prints.
TEST_P(Optimised, PrintsWhatGccsBuildPrints) {
  const std::string source = std::string(kPrintf) + GetParam().source;
  RunResult expected = gcc_and_run(source);
  ASSERT_EQ(expected.status, 0) << expected.err;
  RunResult r = compile_and_run(source);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, expected.out);
}

INSTANTIATE_TEST_SUITE_P(Programs, Optimised, testing::ValuesIn(kPrograms),
                         [](const testing::TestParamInfo<ProgramCase>& i) { return std::string(i.param.name); });

// A string literal longer than the blocks that hold the names a held
// function's operations carry, followed by more names (the callee's):
// each keeps its own text.
TEST(Optimised, AStringLiteralLongerThanANameBlockKeepsItsText) {
  std::string text;
  for (int i = 0; i < 70000; ++i) text += char('a' + i % 26);
  const std::string source = std::string(kPrintf) +
                             "int sum(char *p) { int n; n = 0; while (*p) { n = (n * 31 + *p) % 1000003; p++; } return n; }\n"
                             "int main(void) { char *t; t = \"" + text + "\";\n"
                             "  printf(\"%d %c %c\\n\", sum(t), t[0], t[69999]); return 0; }\n";
  RunResult expected = gcc_and_run(source);
  ASSERT_EQ(expected.status, 0) << expected.err;
  RunResult r = compile_and_run(source);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, expected.out);
}

// The instruction lines of function `name` in onecc -O's text (or the
// text onecc writes with `flags`), comments and line markers left out.
std::string function_code(const std::string& source, const std::string& name, const std::string& flags = "-O") {
  RunResult r = run_onecc(source, flags);
  EXPECT_EQ(r.status, 0) << r.err;
  std::istringstream in(r.out);
  std::string line, code;
  bool inside = false;
  while (std::getline(in, line)) {
    if (line == name + ":") inside = true;
    if (!inside) continue;
    if (line.rfind("\t.size\t" + name + ",", 0) == 0) break;
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    code += line + "\n";
  }
  EXPECT_FALSE(code.empty()) << "no function " << name << " in\n" << r.out;
  return code;
}

bool has(const std::string& code, const std::string& text) { return code.find(text) != std::string::npos; }

const std::string kLoop =
    "int sum(int n) { int i; int s; s = 0; for (i = 0; i < n; i++) s = s + i; return s; }\n";

// A scalar whose address is never taken lives in a callee-saved register;
// the frame has none of its reads or stores.
TEST(OptimisedCode, ScalarsLiveInCalleeSavedRegisters) {
  const std::string code = function_code(kLoop, "sum");
  EXPECT_TRUE(has(code, "%ebx")) << code;
  EXPECT_TRUE(has(code, "movl\t%ebx, -")) << "%ebx is saved\n" << code;
  EXPECT_FALSE(has(code, "-8(%ebp)")) << code;
  EXPECT_FALSE(has(code, "-4(%ebp), %e")) << code;
}

// Its address taken, the variable stays in its slot.
TEST(OptimisedCode, AScalarWhoseAddressIsTakenStaysInMemory) {
  const std::string code = function_code(
      "void see(int *p);\n"
      "int sum(int n) { int i; int s; s = 0; see(&i); for (i = 0; i < n; i++) s = s + i; return s; }\n",
      "sum");
  EXPECT_TRUE(has(code, "leal\t-8(%ebp), %e")) << code;
  EXPECT_TRUE(has(code, "-8(%ebp)\n")) << "i is stored to its slot\n" << code;
}

// After the qualifier volatile, every slot is read and stored as the
// source says: no variable in a register, no store left out.
TEST(OptimisedCode, AfterVolatileEverySlotStaysInMemory) {
  const std::string code = function_code("volatile int v;\n" + kLoop, "sum");
  EXPECT_FALSE(has(code, "%ebx")) << code;
  EXPECT_TRUE(has(code, "-8(%ebp)")) << code;
  const std::string stores = function_code("int f(void) { volatile int x; x = 5; x = 6; return 0; }\n", "f");
  EXPECT_TRUE(has(stores, "movl\t$5, -")) << stores;
  EXPECT_TRUE(has(stores, "movl\t$6, -")) << stores;
}

// A store to a slot that is never read is left out, unless the slot's
// address is taken.
TEST(OptimisedCode, StoresNobodyReadsAreLeftOut) {
  const std::string dead = function_code("int f(void) { int t; t = 12345; return 1; }\n", "f");
  EXPECT_FALSE(has(dead, "$12345")) << dead;
  const std::string kept =
      function_code("void see(int *p);\nint f(void) { int t; see(&t); t = 12345; return 1; }\n", "f");
  EXPECT_TRUE(has(kept, "$12345")) << kept;
}

// A comparison that decides a jump is a compare with the constant in place
// and a conditional jump, with no set<cc>.
TEST(OptimisedCode, ConditionsAreCompareAndJump) {
  const std::string code = function_code(kLoop, "sum");
  EXPECT_FALSE(has(code, "\tset")) << code;
  EXPECT_TRUE(has(code, "\tj")) << code;
  const std::string constant = function_code("int f(int a) { if (a < 10) return 1; return 2; }\n", "f");
  EXPECT_TRUE(has(constant, "cmpl\t$10, ")) << constant;
  EXPECT_FALSE(has(constant, "\tset")) << constant;
  // A comparison's value that is kept is a set<cc>.
  const std::string value = function_code("int f(int a) { return a < 10; }\n", "f");
  EXPECT_TRUE(has(value, "\tsetl\t")) << value;
}

// Array indexing is an addressing mode; a global read after a call is read
// again.
TEST(OptimisedCode, AddressArithmeticInAddressingModes) {
  const std::string code = function_code("int a[10];\nint f(int i) { return a[i] + a[i + 1]; }\n", "f");
  EXPECT_TRUE(has(code, "a(,%")) << code;
  EXPECT_FALSE(has(code, "imull")) << code;
  EXPECT_FALSE(has(code, "sall")) << code;
}

TEST(OptimisedCode, AGlobalIsReadAgainAfterACall) {
  const std::string code = function_code(
      "int g;\nint bump(void);\nint across(void) { int t; t = g; bump(); return g + t; }\n", "across");
  const size_t call = code.find("call\tbump");
  ASSERT_NE(call, std::string::npos) << code;
  EXPECT_NE(code.find("g", call + 9), std::string::npos) << code;
}

// Doubles stay on the x87 stack between operations (the parameters'
// copies in the frame come before the first of them).
TEST(OptimisedCode, DoublesStayInX87Registers) {
  const std::string code = function_code("double f(double a, double b, double c) { return a * b + c * a - b; }\n", "f");
  const size_t first = code.find("\tfmul");
  ASSERT_NE(first, std::string::npos) << code;
  EXPECT_EQ(code.find("fstp", first), std::string::npos) << code;
  EXPECT_EQ(code.find("fld", code.find("fsub", first)), std::string::npos) << code;
}

// The optimiser knows no operation on a long long, a long double or a
// _Bool: a function with one is written as the stack machine writes it.
struct WideCase {
  const char* name;
  const char* source;  // defines f
};

const WideCase kWideCases[] = {
    {"long_long_sum", "long long f(long long a, int n) { int i; for (i = 0; i < n; i++) a = a * 3 + i; return a; }\n"},
    {"long_long_constant", "int f(int n) { return (int)((n + 4294967296LL) >> 31); }\n"},
    {"unsigned_long_long_compare", "int f(unsigned long long a) { return a < 5000000000ULL; }\n"},
    {"long_long_switch", "int f(long long a) { switch (a) { case 1: return 2; case 0x100000000LL: return 3; } return 0; }\n"},
    {"long_double_local", "double f(double x) { long double t; t = x; return (double)(t * t); }\n"},
    {"long_double_parameter", "int f(long double x, int n) { return n + 1; }\n"},
    {"long_long_call_discarded", "long long g(void);\nint f(int n) { g(); return n; }\n"},
    {"bool_store", "int f(int n) { _Bool b; b = n; return b + n; }\n"},
    {"bool_condition", "_Bool g;\nint f(int n) { if (g) return n; return 0; }\n"},
    {"long_long_vla", "int f(long long n) { int a[n]; a[0] = 1; return a[0]; }\n"},
    {"long_long_for", "int f(void) { int s = 0; for (long long i = 0; i < 3; i++) s++; return s; }\n"},
};

class OptimisedWide : public testing::TestWithParam<WideCase> {};

TEST_P(OptimisedWide, IsWrittenAsTheStackMachineWritesIt) {
  const std::string plain = function_code(GetParam().source, "f", "");
  EXPECT_EQ(function_code(GetParam().source, "f"), plain);
}

INSTANTIATE_TEST_SUITE_P(Functions, OptimisedWide, testing::ValuesIn(kWideCases),
                         [](const testing::TestParamInfo<WideCase>& i) { return std::string(i.param.name); });

}  // namespace

namespace {

// Generated programs (bench/gen_program.py: loops, switches, calls, int,
// char and double arithmetic, arrays and pointers, with one defined
// result): each size and seed here made -O go wrong once, by a double
// left on the x87 stack after a store nobody reads, or by running out of
// scratch registers while an array element's address waited on the stack.
struct GeneratedCase {
  const char* name;
  int lines;
  int seed;
};

const GeneratedCase kGenerated[] = {
    {"lines300_seed10", 300, 10}, {"lines300_seed31", 300, 31},   {"lines120_seed104", 120, 104},
    {"lines120_seed117", 120, 117}, {"lines120_seed385", 120, 385},
};

class OptimisedGenerated : public testing::TestWithParam<GeneratedCase> {};

TEST_P(OptimisedGenerated, PrintsWhatGccsBuildPrints) {
  const GeneratedCase& c = GetParam();
  RunResult made = run_command("python3 '" ONECC_SOURCE_DIR "/bench/gen_program.py' --lines " + std::to_string(c.lines) +
                               " --seed " + std::to_string(c.seed) + " -o /dev/stdout");
  if (made.status != 0) GTEST_SKIP() << "python3 could not run bench/gen_program.py: " << made.err;
  RunResult expected = gcc_and_run(made.out);
  ASSERT_EQ(expected.status, 0) << expected.err;
  RunResult r = compile_and_run(made.out);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, expected.out);
}

INSTANTIATE_TEST_SUITE_P(Programs, OptimisedGenerated, testing::ValuesIn(kGenerated),
                         [](const testing::TestParamInfo<GeneratedCase>& i) { return std::string(i.param.name); });

}  // namespace
