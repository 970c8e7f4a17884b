// C99's blocks and C11's small additions: declarations after statements and
// in for loops, variable-length arrays, array parameters, _Static_assert,
// _Alignas, _Alignof, _Noreturn and _Generic.
//
// The programs under tests/programs (block_decls, vla, c11) and the snippets
// below are compiled by onecc, linked with gcc -m32 and run, and what they
// print is compared with gcc's build of the same source.  The code shape of
// a variable-length array's allocation and release is read off the
// templates of its operations; each new diagnostic has its case.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/cases.h"
#include "tests/support/run.h"

namespace {

using test_support::PrintTo;

std::string program(const std::string& name) { return source_file("tests/programs/" + name + ".c"); }

void expect_same_run(const std::string& source) {
  RunResult expected = gcc_and_run(source);
  ASSERT_EQ(expected.status, 0) << expected.err;
  RunResult got = compile_and_run(source);
  EXPECT_EQ(got.status, 0) << got.err;
  EXPECT_EQ(got.out, expected.out);
  EXPECT_FALSE(got.out.empty());
}

class BlocksProgram : public testing::TestWithParam<const char*> {};

TEST_P(BlocksProgram, CompilesCleanlyAndPrintsWhatGccsBuildPrints) {
  std::string source = program(GetParam());
  ASSERT_FALSE(source.empty()) << GetParam();
  expect_same_output_as_gcc(source);
}

INSTANTIATE_TEST_SUITE_P(Programs, BlocksProgram, testing::Values("block_decls", "vla", "c11"),
                         [](const testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

// Small programs, one behaviour each.
struct Snippet {
  const char* name;
  const char* source;
};

class BlocksSnippet : public testing::TestWithParam<Snippet> {};

TEST_P(BlocksSnippet, PrintsWhatGccsBuildPrints) {
  expect_same_run(std::string("int printf(char *fmt, ...);\n") + GetParam().source);
}

const Snippet kSnippets[] = {
    // A declaration's initializer runs where it stands, after the
    // statements before it, each time control reaches it.
    {"InitializerRunsWhereItStands",
     "int main() { int n = 1; n *= 5; int m = n + 1; n = 0; int k = m * 2;\n"
     "  for (int i = 0; i < 3; i++) { n += i; int t = n * 10; k += t; }\n"
     "  printf(\"%d %d %d\\n\", n, m, k); return 0; }"},
    {"ForDeclarationIsScopedToTheLoop",
     "int i = 42;\n"
     "int main() { int s = 0; for (int i = 0; i < 5; i++) s += i; for (int i = 3, j = i * 2; i; i--) s += j;\n"
     "  printf(\"%d %d\\n\", s, i); return 0; }"},
    {"BreakAndContinueInForDeclarationLoop",
     "int main() { int s = 0; for (int i = 0; ; i++) { if (i % 2) continue; if (i > 8) break; s += i; }\n"
     "  printf(\"%d\\n\", s); return 0; }"},
    // Block storage taken while an array lives lies above the array.
    {"BlockStorageBesideALivingArray",
     "int id(int v) { return v; }\n"
     "int main() { int n = id(6); char a[n]; for (int i = 0; i < n; i++) a[i] = 'a' + i;\n"
     "  { int x = id(1); double d = id(2) * 1.5; char b[n]; b[0] = 'z'; int y = id(3);\n"
     "    printf(\"%d %.1f %d %c%c\\n\", x, d, y, a[n - 1], b[0]); }\n"
     "  int z = id(4); printf(\"%c %d\\n\", a[0], z); return 0; }"},
    // A label inside an array's scope sets %esp back at the array.
    {"LabelInsideAnArraysScope",
     "int main() { int n = 3; char a[n]; int k = 0; a[0] = 5;\n"
     "  again: { char b[n + 1]; b[0] = (char)k; k += b[0] + a[0]; if (k < 40) goto again; }\n"
     "  printf(\"%d %d\\n\", k, a[0]); return 0; }"},
    {"SwitchInsideAnArraysScope",
     "int f(int n, int w) { int a[n]; a[n - 1] = 7; switch (w) { case 1: { int b[n]; b[0] = a[n - 1]; return b[0]; }\n"
     "  case 2: return a[n - 1] * 2; default: break; } return a[n - 1] + 100; }\n"
     "int main() { printf(\"%d %d %d\\n\", f(4, 1), f(4, 2), f(4, 3)); return 0; }"},
    {"ArrayInAForDeclaration",
     "int main() { int s = 0; for (int n = 4, a[n]; n > 0; n--) { a[n - 1] = n; s += a[n - 1] + (int)sizeof a; }\n"
     "  printf(\"%d\\n\", s); return 0; }"},
    // sizeof evaluates an operand of variable size.
    {"SizeofEvaluatesAnOperandOfVariableSize",
     "int main() { int n = 3, m = 4; int a[n][m]; int i = 0; unsigned s = sizeof a[i++];\n"
     "  printf(\"%u %d %u\\n\", s, i, (unsigned)sizeof a); return 0; }"},
    {"ArraysOfArraysOfVariableSize",
     "int main() { int n = 2, m = 3; double a[n][4][m]; double (*p)[4][m] = a + 1;\n"
     "  a[1][3][2] = 2.5; printf(\"%u %u %u %.1f %d\\n\", (unsigned)sizeof a, (unsigned)sizeof a[0],\n"
     "  (unsigned)sizeof a[0][0], (*p)[3][2] + 0 * (p - a), (int)(p - a)); return 0; }"},
    {"PointerToArrayStepsAtRunTime",
     "int main() { int n = 5; int a[3][n]; int (*p)[n] = a; int (*q)[n] = a + 2;\n"
     "  for (int i = 0; i < 3; i++) for (int j = 0; j < n; j++) a[i][j] = i * n + j;\n"
     "  p++; q -= 1; int (*r)[n] = p++; printf(\"%d %d %d %d %d\\n\", p[0][1], (*q)[2], (int)(p - r), (int)(r - q), a[2][4]);\n"
     "  return 0; }"},
    {"PrototypeScopeNamesTheParameters",
     "int n = 100;\n"
     "int total(int n, int a[n], int m, int b[m][n]) { int s = 0; for (int i = 0; i < m; i++)\n"
     "  for (int j = 0; j < n; j++) s += b[i][j]; return s + a[0] + (int)sizeof b[0]; }\n"
     "int main() { int a[2] = {7, 8}; int b[3][2] = {{1, 2}, {3, 4}, {5, 6}}; printf(\"%d\\n\", total(2, a, 3, b));\n"
     "  return 0; }"},
    {"GenericOnExpressionsAndConversions",
     "int main() { short s = 1; unsigned char c = 2; float f = 3; long l = 4;\n"
     "  int a = _Generic(s + s, int: 1, short: 2); int b = _Generic(c, unsigned char: 3, int: 4);\n"
     "  int d = _Generic(-f, float: 5, double: 6); int e = _Generic(l + 1u, unsigned long: 7, long: 8, default: 9);\n"
     "  int g = _Generic((char)s, char: 10, signed char: 11, default: 12); int h = _Generic(main, int (*)(): 13, default: 14);\n"
     "  printf(\"%d %d %d %d %d %d\\n\", a, b, d, e, g, h); return 0; }"},
    {"AlignasOnLocalsOfSeveralBlocks",
     "int main() { char c1; _Alignas(16) char a[5]; char c2; { _Alignas(16) double d; char c3;\n"
     "  _Alignas(8) int i; printf(\"%u %u\\n\", (unsigned)((unsigned long)&d % 16), (unsigned)((unsigned long)&i % 8)); }\n"
     "  c1 = c2 = 0; printf(\"%u %d\\n\", (unsigned)((unsigned long)a % 16), c1 + c2); return 0; }"},
    // _Alignas on members: the offsets, sizes and alignments of the
    // structures and unions that hold them, as members and as objects.
    {"AlignasOnMembers",
     "struct A { char c; _Alignas(8) int i; char d; };\n"
     "struct B { char c; _Alignas(16) char buf[3]; _Alignas(double) _Alignas(4) short s; };\n"
     "struct C { char c; struct A a; };\n"
     "union U { char c; _Alignas(8) char d; };\n"
     "struct A ga; struct B gb[2];\n"
     "int main() { struct A la; struct B lb; struct C lc;\n"
     "  printf(\"%u %u %u %u\\n\", (unsigned)sizeof(struct A), (unsigned)_Alignof(struct A), (unsigned)sizeof(struct B),\n"
     "         (unsigned)_Alignof(struct B));\n"
     "  printf(\"%u %u %u %u\\n\", (unsigned)sizeof(struct C), (unsigned)_Alignof(struct C), (unsigned)sizeof(union U),\n"
     "         (unsigned)_Alignof(union U));\n"
     "  printf(\"%u %u %u %u\\n\", (unsigned)((char *)&la.i - (char *)&la), (unsigned)((char *)lb.buf - (char *)&lb),\n"
     "         (unsigned)((char *)&lb.s - (char *)&lb), (unsigned)((char *)&lc.a - (char *)&lc));\n"
     "  printf(\"%u %u %u %u %u\\n\", (unsigned)((unsigned long)&ga % 8), (unsigned)((unsigned long)&gb[1] % 16),\n"
     "         (unsigned)((unsigned long)&la % 8), (unsigned)((unsigned long)&lb % 16), (unsigned)((unsigned long)lb.buf % 16));\n"
     "  return 0; }"},
};

INSTANTIATE_TEST_SUITE_P(Snippets, BlocksSnippet, testing::ValuesIn(kSnippets),
                         [](const testing::TestParamInfo<Snippet>& i) { return std::string(i.param.name); });

// Parameters of variably modified type, array parameters with static and
// qualifiers and an over-aligned global, across the two compilers' objects:
// the functions built by one, the caller by the other, both ways.
const char* kArrayFunctions =
    "void fill(int n, int m, int a[n][m]) { for (int i = 0; i < n; i++) for (int j = 0; j < m; j++)\n"
    "  a[i][j] = i * 100 + j; }\n"
    "double trace(int n, double t[static n][n]) { double s = 0; for (int i = 0; i < n; i++) s += t[i][i];\n"
    "  return s; }\n"
    "int copy_sum(int n, int a[const n]) { int b[n]; int s = 0; for (int i = 0; i < n; i++) { b[i] = a[i];\n"
    "  s += b[i]; } return s + (int)sizeof b; }\n"
    "_Alignas(32) int aligned[3] = {1, 2, 3};\n";
const char* kArrayCaller =
    "int printf(char *fmt, ...);\n"
    "void fill(int n, int m, int a[n][m]);\n"
    "double trace(int n, double t[static n][n]);\n"
    "int copy_sum(int n, int a[const n]);\n"
    "extern int aligned[3];\n"
    "int main() { int k = 5; int v[k][k + 1]; fill(k, k + 1, v); double d[3][3] = {{1, 0, 0}, {0, 2.5, 0}, {0, 0, 3}};\n"
    "  printf(\"%d %d %g %d %u\\n\", v[4][5], v[2][3], trace(3, d), copy_sum(k, v[1]),\n"
    "         (unsigned)((unsigned long)aligned % 32) + aligned[2]); return 0; }\n";

TEST(BlocksAcrossCompilers, ArrayParametersLinkBothWays) {
  RunResult expected = gcc_and_run(kArrayCaller, kArrayFunctions);
  ASSERT_EQ(expected.status, 0) << expected.err;
  ASSERT_FALSE(expected.out.empty());
  RunResult caller_by_onecc = compile_and_run(kArrayCaller, kArrayFunctions);
  EXPECT_EQ(caller_by_onecc.status, 0) << caller_by_onecc.err;
  EXPECT_EQ(caller_by_onecc.out, expected.out);
  RunResult functions_by_onecc = compile_and_run(kArrayFunctions, kArrayCaller);
  EXPECT_EQ(functions_by_onecc.status, 0) << functions_by_onecc.err;
  EXPECT_EQ(functions_by_onecc.out, expected.out);
}

// ---------------------------------------------------------------------------
// Code shapes

// The lines of onecc's output without the scanner's line markers.
std::vector<std::string> code_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(" #", 0) != 0) lines.push_back(line);
  return lines;
}

// The lines from the first that begins with `from` to the first after it
// that begins with `to`, both included.
std::string lines_between(const std::string& text, const std::string& from, const std::string& to) {
  std::string out;
  bool in = false;
  for (const std::string& l : code_lines(text)) {
    if (!in && l.rfind(from, 0) == 0) in = true;
    if (!in) continue;
    out += l + "\n";
    if (l.rfind(to, 0) == 0) break;
  }
  return out;
}

std::string lines(const std::vector<std::string>& v) {
  std::string out;
  for (const std::string& l : v) out += l + "\n";
  return out;
}

// b_push_loc_addr and b_deref of a word, as their templates write them.
std::vector<std::string> push_loc_addr(int offset) {
  const std::string o = std::to_string(offset);
  return {"\t\t\t\t# b_push_loc_addr (offset = " + o + ")", "\tleal\t" + o + "(%ebp), %eax", "\tsubl\t$8, %esp",
          "\tmovl\t%eax, (%esp)"};
}
std::vector<std::string> deref_word(const std::string& tag) {
  return {"\t\t\t\t# b_deref (" + tag + ")", "\tmovl\t(%esp), %eax", "\tmovl\t(%eax), %edx", "\tmovl\t%edx, (%esp)"};
}
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// void f(int n) { { char a[n]; } }: the array's two words (its address at
// -8, its size at -4) are taken when its declarator is read; when the
// block's declarations end, the size is stored, %esp goes below all block
// storage (.Lvla1, set at the function's end to its lowest offset), the
// array is taken below it, and the block's end gives it back.
TEST(VlaCode, AllocationAndReleaseReadOffTheTemplates) {
  RunResult r = run_onecc("void f(int n) { { char a[n]; } }\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::vector<std::string> expected =
      std::vector<std::string>{"\t\t\t\t# b_alloc_local_vars ( size = 8 )", "\tleal\t-8(%ebp), %esp",
                               "\t\t\t\t# b_alloc_local_vars ( size = 0 )"} +
      push_loc_addr(-4) + push_loc_addr(8) + deref_word("signed int") +
      std::vector<std::string>{"\t\t\t\t# b_convert (signed int -> unsigned int)",
                               "\t\t\t\t# b_assign (unsigned int)",
                               "\tmovl\t(%esp), %edx",
                               "\taddl\t$8, %esp",
                               "\tmovl\t(%esp), %eax",
                               "\tmovl\t%edx, (%eax)",
                               "\tmovl\t%edx, (%esp)",
                               "\t\t\t\t# b_pop ()",
                               "\taddl\t$8, %esp",
                               "\t\t\t\t# b_vla_base ()",
                               "\tleal\t.Lvla1(%ebp), %esp"} +
      push_loc_addr(-4) + deref_word("unsigned int") +
      std::vector<std::string>{"\t\t\t\t# b_vla_alloc (offset = -8)",
                               "\tmovl\t(%esp), %eax",
                               "\taddl\t$8, %esp",
                               "\tsubl\t%eax, %esp",
                               "\tandl\t$-16, %esp",
                               "\tmovl\t%esp, -8(%ebp)",
                               "\t\t\t\t# b_restore_stack (offset = -8)",
                               "\tleal\t-8(%ebp), %esp",
                               ".LC0:",
                               "\t\t\t\t# b_func_epilogue (f)",
                               "\tleave",
                               "\tret",
                               "\t.set\t.Lvla1, -8",
                               "\t.size\tf, .-f"};
  EXPECT_EQ(lines_between(r.out, "\t\t\t\t# b_alloc_local_vars", "\t.size"), lines(expected)) << r.out;
}

// The operations on the frame and the jumps of one function, in order.
std::string frame_skeleton(const std::string& text) {
  std::string out;
  for (const std::string& l : code_lines(text)) {
    for (const char* op : {"# b_alloc_local_vars", "# b_reserve_local_vars", "# b_vla_", "# b_restore_stack",
                           "# b_jump", "# b_func_epilogue", "# b_encode_return"}) {
      if (l.rfind(std::string("\t\t\t\t") + op, 0) == 0) out += l.substr(4) + "\n";
    }
    if (l.rfind(".LC", 0) == 0 || l.rfind("\t.set", 0) == 0) out += l + "\n";
  }
  return out;
}

struct ShapeCase {
  const char* name;
  const char* source;
  const char* skeleton;
};

class FrameShape : public testing::TestWithParam<ShapeCase> {};

TEST_P(FrameShape, TakesAndGivesBackStorageWhereItStands) {
  RunResult r = run_onecc(std::string(GetParam().source) + "\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(frame_skeleton(r.out), GetParam().skeleton) << r.out;
}

const ShapeCase kShapes[] = {
    // A declaration after a statement takes an area of its own where it
    // stands, below the block's first one.
    {"DeclarationAfterAStatement", "int f(int n) { int a = n; a++; int b = a; return b; }",
     "# b_alloc_local_vars ( size = 4 )\n"
     "# b_alloc_local_vars ( size = 4 )\n"
     "# b_encode_return (signed int)\n"
     ".LC0:\n"
     "# b_func_epilogue (f)\n"},
    // The loop's labels come after its declaration's storage: continue
    // (.LC1) and break (.LC2) stay within the declaration's scope.
    {"ForDeclaration", "int f(void) { int s = 0; for (int i = 0; i < 3; i++) s += i; return s; }",
     "# b_alloc_local_vars ( size = 4 )\n"
     "# b_alloc_local_vars ( size = 4 )\n"
     ".LC3:\n"
     ".LC1:\n"
     "# b_jump ( destination = .LC3 )\n"
     ".LC2:\n"
     "# b_encode_return (signed int)\n"
     ".LC0:\n"
     "# b_func_epilogue (f)\n"},
    // The array a lives around the loop, b in its body: while a lives the
    // body's words are reserved without moving %esp; break and continue
    // give b back (to a's address, in its slot at -8), and so does the end
    // of the body; the function's end gives back nothing (leave does).
    {"BreakAndContinueGiveBackWhatTheyLeave",
     "void f(int n) { char a[n]; for (;;) { char b[n]; if (n) break; continue; } }",
     "# b_alloc_local_vars ( size = 8 )\n"
     "# b_alloc_local_vars ( size = 0 )\n"
     "# b_vla_base ()\n"
     "# b_vla_alloc (offset = -8)\n"
     ".LC3:\n"
     "# b_reserve_local_vars ( size = 8 )\n"
     "# b_reserve_local_vars ( size = 0 )\n"
     "# b_vla_alloc (offset = -16)\n"
     "# b_vla_restore (offset = -8)\n"
     "# b_jump ( destination = .LC2 )\n"
     ".LC4:\n"
     "# b_vla_restore (offset = -8)\n"
     "# b_jump ( destination = .LC1 )\n"
     "# b_vla_restore (offset = -8)\n"
     ".LC1:\n"
     "# b_jump ( destination = .LC3 )\n"
     ".LC2:\n"
     ".LC0:\n"
     "# b_func_epilogue (f)\n"
     "\t.set\t.Lvla1, -16\n"},
    // goto back past an array's allocation gives it back; the label, where
    // no array lives, sets %esp below the block storage taken before it.
    {"GotoBackGivesBackTheArray",
     "void f(int n) { int k = 0; l: { char a[n]; if (k++ < n) goto l; } }",
     "# b_alloc_local_vars ( size = 4 )\n"
     ".LC1:\n"
     "# b_restore_stack (offset = -8)\n"
     "# b_alloc_local_vars ( size = 8 )\n"
     "# b_alloc_local_vars ( size = 0 )\n"
     "# b_vla_base ()\n"
     "# b_vla_alloc (offset = -16)\n"
     "# b_restore_stack (offset = -16)\n"
     "# b_jump ( destination = .LC1 )\n"
     ".LC2:\n"
     "# b_restore_stack (offset = -16)\n"
     ".LC0:\n"
     "# b_func_epilogue (f)\n"
     "\t.set\t.Lvla1, -16\n"},
    // return leaves the frame whole: nothing is given back before it.
    {"ReturnGivesBackNothing", "int f(int n) { { char a[n]; return a[0]; } }",
     "# b_alloc_local_vars ( size = 8 )\n"
     "# b_alloc_local_vars ( size = 0 )\n"
     "# b_vla_base ()\n"
     "# b_vla_alloc (offset = -8)\n"
     "# b_encode_return (signed int)\n"
     "# b_restore_stack (offset = -8)\n"
     ".LC0:\n"
     "# b_func_epilogue (f)\n"
     "\t.set\t.Lvla1, -8\n"},
};

INSTANTIATE_TEST_SUITE_P(Blocks, FrameShape, testing::ValuesIn(kShapes),
                         [](const testing::TestParamInfo<ShapeCase>& i) { return std::string(i.param.name); });

// With -da the table is printed after each declaration that follows a
// statement, as after a block's first declarations.
TEST(DumpAll, PrintsAfterADeclarationThatFollowsAStatement) {
  RunResult r = run_onecc("int f() { int a; a = 1; int b; b = a; return b; }\n", "-da");
  ASSERT_EQ(r.status, 0);
  size_t dumps = 0;
  for (size_t at = r.err.find("Dump: Id  = f"); at != std::string::npos; at = r.err.find("Dump: Id  = f", at + 1))
    ++dumps;
  // After f's header, after a, after b, and at the end.
  EXPECT_EQ(dumps, 4u) << r.err;
  EXPECT_NE(r.err.find("Dump: Id  = b"), std::string::npos);
}

// ---------------------------------------------------------------------------
// Diagnostics

struct DiagCase {
  const char* name;
  const char* source;
  const char* err;  // what onecc says, in order
};

class BlocksDiagnostics : public testing::TestWithParam<DiagCase> {};

TEST_P(BlocksDiagnostics, ReportAndGoOn) {
  RunResult r = run_onecc(std::string(GetParam().source) + "\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, GetParam().err);
}

#define ERR(text) "line 1: ERROR -- " text "\n"

const DiagCase kDiagnostics[] = {
    {"StaticAssertFailsWithItsMessage", "_Static_assert(sizeof(int) == 8, \"int is not 8 bytes\");",
     ERR("static assertion failed: \"int is not 8 bytes\"")},
    {"StaticAssertInABlock", "int f(void) { f(); _Static_assert(0, \"never\"); return 0; }",
     ERR("static assertion failed: \"never\"")},
    {"StaticAssertInAStructure", "struct S { int i; _Static_assert(sizeof(int) == 2, \"short int\"); char c; };",
     ERR("static assertion failed: \"short int\"")},
    // A long long's high word counts: neither of these is taken as 0.
    {"StaticAssertOnALongLongFails", "_Static_assert(0x100000000LL == 0, \"high\"); _Static_assert(0x100000000LL, \"\");",
     ERR("static assertion failed: \"high\"")},
    {"StaticAssertNotConstant", "int g; _Static_assert(g, \"g\");", ERR("expression in static assertion is not constant")},
    {"StaticAssertNotAnInteger", "_Static_assert(1.5, \"f\");", ERR("expression in static assertion is not an integer")},
    {"StaticOutsideAParameter", "int a[static 3];", ERR("static or type qualifiers in non-parameter array declarator")},
    {"QualifierOutsideAParameter", "void f(void) { int a[const 3]; }",
     ERR("static or type qualifiers in non-parameter array declarator")},
    {"StaticInAnInnerArray", "void f(int a[3][static 3]);",
     ERR("static or type qualifiers in non-parameter array declarator")},
    {"StaticWithoutASize", "void f(int a[static]);", ERR("`static' in an array declarator needs a size")},
    {"StarOutsideAPrototype", "int b[*];", ERR("`[*]' not allowed in other than function prototype scope")},
    {"StarInATypeName", "int f(void) { return sizeof(int[*]); }",
     ERR("`[*]' not allowed in other than function prototype scope")},
    {"StarSizeUnknownInTheBody", "int f(int n, int a[][*]) { return a[1][0]; }",
     ERR("the size of a variable-length array declared with `[*]' is not known here")},
    {"VariableArrayAtFileScope", "int n; int c[n];", ERR("variably modified `c' at file scope")},
    {"PointerToVariableArrayAtFileScope", "int n; int (*p)[n];", ERR("variably modified `p' at file scope")},
    {"VariableTypeNameAtFileScope", "int n; int s = sizeof(int[n]);",
     ERR("variably modified type at file scope") ERR("nonnumerical constant in initializer")},
    {"StaticVariableArray", "void f(int m) { static int s[m]; }", ERR("storage size of `s' isn't constant")},
    {"ExternVariableArray", "void f(int m) { extern int e[m]; }",
     ERR("object with variably modified type must have no linkage: `e'")},
    {"VariableArrayInitialized", "void f(int m) { int v[m] = {1, 2}; }",
     ERR("variable-sized object `v' may not be initialized")},
    {"GotoForwardIntoAnArraysScope", "void f(int m) { goto l; char a[m]; l: a[0] = 1; }",
     ERR("jump into scope of identifier with variably modified type")},
    {"GotoBackIntoAnArraysScope", "void f(int m) { { char a[m]; l: a[0] = 1; } goto l; }",
     ERR("jump into scope of identifier with variably modified type")},
    {"SwitchIntoAnArraysScope", "void f(int m) { switch (m) { char a[m]; case 1: a[0] = 1; } }",
     ERR("switch jumps into scope of identifier with variably modified type")},
    {"AlignmentNotAPowerOfTwo", "_Alignas(3) int x;", ERR("requested alignment 3 is not a positive power of 2")},
    {"AlignmentNegative", "_Alignas(-8) int x;", ERR("requested alignment -8 is not a positive power of 2")},
    {"AlignmentTooLarge", "_Alignas(1073741824) int x;", ERR("requested alignment 1073741824 is too large")},
    {"AlignmentOfALongLongTooLarge", "_Alignas(0x100000000LL) int x;",
     ERR("requested alignment 4294967296 is too large")},
    {"AlignmentOfALongLongNotAPowerOfTwo", "_Alignas(0x300000000LL) long long x;",
     ERR("requested alignment 12884901888 is not a positive power of 2")},
    {"AlignmentNotConstant", "void f(int m) { _Alignas(m) int x; }",
     ERR("requested alignment is not an integer constant")},
    {"AlignmentCannotShrink", "_Alignas(2) int y;", ERR("`_Alignas' cannot reduce the alignment of `y'")},
    {"AlignmentOfAFunction", "_Alignas(8) void g(void);", ERR("alignment specified for function `g'")},
    {"AlignmentOfAParameter", "void g(_Alignas(8) int x);", ERR("alignment specified for parameter `x'")},
    {"AlignmentBeyondTheFrame", "void g(void) { _Alignas(32) int x; }",
     ERR("alignment beyond 16 of local `x' is not implemented")},
    {"AlignofAFunction", "int f(void) { return _Alignof(int(void)); }", ERR("`_Alignof' applied to a function type")},
    {"NoreturnOnAVariable", "_Noreturn int z;", ERR("`_Noreturn' on `z', which is not a function")},
    {"GenericWithoutAMatch", "int x = 1; int f(void) { return _Generic(x, char: 1, double: 2); }",
     ERR("`_Generic' selector is not compatible with any association")},
    {"GenericTwoCompatibleTypes", "int f(int x) { return _Generic(x, int: 1, signed int: 2); }",
     ERR("`_Generic' specifies two compatible types")},
    {"GenericTwoDefaults", "int f(int x) { return _Generic(x, default: 1, int: 2, default: 3); }",
     ERR("duplicate `default' case in `_Generic'")},
    {"GenericVariableType", "int f(int n) { return _Generic(n, int[n]: 1, default: 2); }",
     ERR("`_Generic' association of variably modified type")},
    {"GenericVoidType", "int f(void) { return _Generic(1, void: 1, default: 2); }",
     ERR("`_Generic' association has incomplete type")},
    {"GenericArrayOfUnknownSize", "int f(void) { return _Generic(1, int[]: 1, int: 2); }",
     ERR("`_Generic' association has incomplete type")},
    {"GenericFunctionType", "int f(void) { return _Generic(f, int(void): 1, int (*)(void): 2); }",
     ERR("`_Generic' association has function type")},
    {"MemberOfVariableSize", "int f(int n) { struct S { int a[n]; int k; } s; return s.k; }",
     ERR("member `a' of a structure or union cannot have a variably modified type")},
    {"MemberPointingToAnArrayOfVariableSize", "int f(int n) { union U { int (*p)[n]; int k; } u; return u.k; }",
     ERR("member `p' of a structure or union cannot have a variably modified type")},
    {"StaticInAMember", "struct S { int a[static 3]; };",
     ERR("static or type qualifiers in non-parameter array declarator")},
    {"StarInAMember", "struct S { int b[*]; };", ERR("`[*]' not allowed in other than function prototype scope")},
    {"VariablyModifiedTypedefInABlock", "int f(int n) { typedef int T[n]; return 0; }",
     ERR("variably modified typedef `T' is not implemented")},
    {"AlignasOnABitField", "struct E { _Alignas(8) int a : 3; };", ERR("alignment specified for bit-field `a'")},
    {"AlignasReducingAMember", "struct F { _Alignas(2) int a; };", ERR("`_Alignas' cannot reduce the alignment of `a'")},
    {"LocalStructureAlignedBeyondTheFrame", "struct D { char c; _Alignas(32) int x; }; int f(void) { struct D d; return 0; }",
     ERR("alignment beyond 16 of local `d' is not implemented")},
    {"GenericErrorInTheSelectorIsQuiet", "int f(void) { return _Generic(nothing, int: 1); }",
     ERR("`nothing' is undefined")},
    {"StaticInAForDeclaration", "void f(void) { for (static int k = 0; k < 1; k++) ; }",
     ERR("declaration of static variable `k' in `for' loop initial declaration")},
    {"ExternInAForDeclaration", "void f(void) { for (extern int e; ;) ; }",
     ERR("declaration of `extern' variable `e' in `for' loop initial declaration")},
    {"FunctionInAForDeclaration", "void f(void) { for (int g(void); ;) ; }",
     ERR("declaration of non-variable `g' in `for' loop initial declaration")},
    // A block's declarator in error with an initializer: the items are read
    // and nothing more is said.
    {"DeclaratorInErrorWithAnInitializer", "void f(void) { int a[-2] = 1; int b[-1] = {2, 3}; }",
     ERR("illegal array dimension") ERR("illegal array dimension")},
    {"NameInScopeFromItsDeclarator", "int f(void) { f(); int a = a + 1, b = a; return b; }", ""},
};

#undef ERR

INSTANTIATE_TEST_SUITE_P(Blocks, BlocksDiagnostics, testing::ValuesIn(kDiagnostics),
                         [](const testing::TestParamInfo<DiagCase>& i) { return std::string(i.param.name); });

}  // namespace
