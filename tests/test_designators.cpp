// C99's designated initializers and compound literals.
//
// The programs tests/programs/designators.c and compound_literals.c (arrays,
// structures and unions, at file scope and in blocks, nested designators,
// items replacing earlier ones, literals in loops, calls, conditions and
// other initializers) are compiled by onecc, linked with gcc -m32 and run,
// and what they print is compared with gcc's build.  The data of designated
// initializers and of file-scope literals, the code of a designated local
// initializer and of a literal in a block, and each new diagnostic are read
// off the templates and messages.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/support/cases.h"
#include "tests/support/data_lines.h"
#include "tests/support/run.h"

namespace {

using test_support::PrintTo;
using namespace test_support::data_lines;

std::string program(const std::string& name) { return source_file("tests/programs/" + name + ".c"); }

class DesignatorProgram : public testing::TestWithParam<const char*> {};

TEST_P(DesignatorProgram, CompilesCleanlyAndPrintsWhatGccsBuildPrints) {
  const std::string source = program(GetParam());
  ASSERT_FALSE(source.empty()) << GetParam();
  expect_same_output_as_gcc(source);
}

INSTANTIATE_TEST_SUITE_P(Programs, DesignatorProgram, testing::Values("designators", "compound_literals"),
                         [](const testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

// Designated data and file-scope literals built by one compiler, read by
// code the other built, both ways.
const char* kTables =
    "struct P { int x, y; char c; };\n"
    "struct P table[] = { [2] = { .y = 5 }, [0].c = 'a', [1] = { 1, 2 }, [0].x = 7 };\n"
    "union U { int i; char c; } unions[2] = { [1].c = 3, [0].i = -1 };\n"
    "int *lit = (int[]){ [3] = 4, 1 };\n"
    "struct P *plit = &(struct P){ .c = 'z', .x = 9 };\n"
    "int pick(int i) { return ((int[]){ [2] = 30, [0] = 10, 20 })[i]; }\n";
const char* kTableReader =
    "int printf(const char *, ...);\n"
    "struct P { int x, y; char c; };\n"
    "union U { int i; char c; };\n"
    "extern struct P table[3]; extern union U unions[2]; extern int *lit; extern struct P *plit;\n"
    "int pick(int i);\n"
    "int main(void) {\n"
    "  for (int i = 0; i < 3; i++) printf(\"%d %d %d; \", table[i].x, table[i].y, table[i].c);\n"
    "  printf(\"%d %d %d %d %d %c %d %d\\n\", unions[0].i, unions[1].c, lit[3], lit[4], plit->x, plit->c,\n"
    "         pick(1), pick(2));\n"
    "  return 0;\n"
    "}\n";

TEST(DesignatorsAcrossCompilers, DataOfOneReadByTheOther) {
  RunResult expected = gcc_and_run(kTableReader, kTables);
  ASSERT_EQ(expected.status, 0) << expected.err;
  ASSERT_FALSE(expected.out.empty());
  RunResult tables_by_onecc = compile_and_run(kTables, kTableReader);
  EXPECT_EQ(tables_by_onecc.status, 0) << tables_by_onecc.err;
  EXPECT_EQ(tables_by_onecc.out, expected.out);
  RunResult reader_by_onecc = compile_and_run(kTableReader, kTables);
  EXPECT_EQ(reader_by_onecc.status, 0) << reader_by_onecc.err;
  EXPECT_EQ(reader_by_onecc.out, expected.out);
}

std::string address(const std::string& text) { return "\t.long\t" + text + "\n"; }
// A literal's characters with their zero byte.
std::string chars(const std::string& text) { return "\t.string\t\"" + text + "\"\n"; }
std::string literal_label(int n) { return "__compound_literal." + std::to_string(n); }

struct DataCase {
  const char* name;
  const char* input;  // one line
  std::string out;
};

class DesignatedData : public testing::TestWithParam<DataCase> {};

TEST_P(DesignatedData, WritesThisData) {
  const DataCase& c = GetParam();
  RunResult r = run_onecc(std::string(c.input) + "\n");
  EXPECT_EQ(r.status, 0) << c.input;
  EXPECT_EQ(r.out, c.out) << c.input;
  EXPECT_EQ(r.err, "") << c.input;
}

// The data in the order of offsets, each item where its designator puts it,
// the bytes nothing gives zero-filled; an item given again replaces the
// one before.
const DataCase kData[] = {
    {"OutOfOrderElements", "int a[4] = { [2] = 5, [0] = 1 };",
     obj("a", 4, 16, true) + word(1) + zero(4) + word(5) + zero(4) + kLine2},
    {"PositionalAfterADesignator", "int a[5] = { [1] = 2, 3, [4] = 5 };",
     obj("a", 4, 20, true) + zero(4) + word(2) + word(3) + zero(4) + word(5) + kLine2},
    {"LaterItemReplacesEarlier", "int a[3] = { 1, 2, 3, [1] = 9 };",
     obj("a", 4, 12, true) + word(1) + word(9) + word(3) + kLine2},
    {"SizedByTheHighestIndex", "int a[] = { [3] = 7, [1] = 1 };",
     obj("a", 4, 16, true) + zero(4) + word(1) + zero(4) + word(7) + kLine2},
    {"MemberByName", "struct P { int x; char c; } p = { .c = 2 };",
     obj("p", 4, 8, true) + zero(4) + byte(2) + zero(3) + kLine2},
    {"NestedDesignators", "struct P { int x, y; } ps[2] = { [1].y = 4, [0].x = 3 };",
     obj("ps", 4, 16, true) + word(3) + zero(8) + word(4) + kLine2},
    {"UnionMember", "union U { char c; int i; } u = { .i = 7 };", obj("u", 4, 4, true) + word(7) + kLine2},
    {"UnionMemberReplacesAnother", "union U { int i; char c; } u = { .i = 5, .c = 1 };",
     obj("u", 4, 4, true) + byte(1) + zero(3) + kLine2},
    // a in bits 0-2, b in bits 3-7: 1 | 2 << 3.
    {"BitFieldsOutOfOrder", "struct B { int a : 3, b : 5; } b = { .b = 2, .a = 1 };",
     obj("b", 4, 4, true) + byte(17) + zero(3) + kLine2},
    {"BitFieldGivenAgainKeepsItsNeighbour", "struct B { int a : 3, b : 5; } b = { 1, 2, .a = 3 };",
     obj("b", 4, 4, true) + byte(3 | 2 << 3) + zero(3) + kLine2},
    {"CharactersOutOfOrder", "char s[4] = { [3] = 'x', [0] = 'a' };",
     obj("s", 1, 4, true) + byte(97) + zero(2) + byte(120) + kLine2},
    // A literal initializes the whole array: the element given before is
    // replaced by its zero fill.
    {"LiteralReplacesTheElementsBefore", "struct S { char s[4]; int i; } v = { .s[3] = 'x', .s = \"ab\", 9 };",
     obj("v", 4, 8, true) + chars("ab") + zero(1) + word(9) + kLine2},
    {"BraceListReplacesTheMembersBefore", "struct P { int x, y; } ps[1] = { [0].y = 5, [0] = { 1 } };",
     obj("ps", 4, 8, true) + word(1) + zero(4) + kLine2},
    {"AnonymousMember", "struct T { int k; struct { int x, y; }; } t = { .y = 3 };",
     obj("t", 4, 12, true) + zero(8) + word(3) + kLine2},
    {"AddressConstant", "int x = 1; int *p[3] = { [2] = &x };",
     obj("x", 4, 4, true) + word(1) + obj("p", 4, 12) + zero(8) + address("x") + kLine2},
    // A file-scope literal: static data labelled as gcc labels it, written
    // after the object whose initializer holds it.
    {"LiteralAtFileScope", "int *p = (int[]){ 1, 2 };",
     obj("p", 4, 4, true) + address(literal_label(0)) + static_obj(literal_label(0), 4, 8, false) + word(1) +
         word(2) + kLine2},
    {"DesignatedLiteralsAtFileScope", "struct P { int x, y; } *p[] = { [1] = &(struct P){ .y = 2 }, &(struct P){ 3 } };",
     obj("p", 4, 12, true) + zero(4) + address(literal_label(0)) + address(literal_label(1)) +
         static_obj(literal_label(0), 4, 8, false) + zero(4) + word(2) + static_obj(literal_label(1), 4, 8, false) +
         word(3) + zero(4) + kLine2},
};

INSTANTIATE_TEST_SUITE_P(FileScope, DesignatedData, testing::ValuesIn(kData),
                         [](const auto& info) { return std::string(info.param.name); });

// The comment lines of the operations a function's code is made of, in
// order (each template's first line).
std::string operations(const std::string& text) {
  std::string out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("\t\t\t\t# b_", 0) == 0) out += line.substr(6) + "\n";
  return out;
}

struct ShapeCase {
  const char* name;
  const char* source;
  const char* operations;
};

class DesignatedCode : public testing::TestWithParam<ShapeCase> {};

TEST_P(DesignatedCode, RunsThisCode) {
  RunResult r = run_onecc(std::string(GetParam().source) + "\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(operations(r.out), GetParam().operations) << r.out;
}

const ShapeCase kShapes[] = {
    // The array (12 bytes at -16) is zeroed, then its items are assigned in
    // the order written.
    {"DesignatedLocal", "void f(void) { int a[3] = { [2] = 5, [1] = 7 }; }",
     "b_func_prologue (f)\n"
     "b_alloc_local_vars ( size = 12 )\n"
     "b_zero_fill (offset = -16, size = 12)\n"
     "b_push_loc_addr (offset = -16)\n"
     "b_push_const_int (2)\n"
     "b_ptr_arith_op ( + , signed int, size = 4)\n"
     "b_push_const_int (5)\n"
     "b_assign (signed int)\n"
     "b_pop ()\n"
     "b_push_loc_addr (offset = -16)\n"
     "b_push_const_int (1)\n"
     "b_ptr_arith_op ( + , signed int, size = 4)\n"
     "b_push_const_int (7)\n"
     "b_assign (signed int)\n"
     "b_pop ()\n"
     "b_func_epilogue (f)\n"},
    // The literal takes its storage where it stands (8 bytes at -8, before
    // the block's own area at -16); the expression zeroes and fills it, and
    // its address is p's value.
    {"LiteralInABlock", "void f(void) { int *p = (int[]){ [1] = 2 }; }",
     "b_func_prologue (f)\n"
     "b_alloc_local_vars ( size = 8 )\n"
     "b_alloc_local_vars ( size = 4 )\n"
     "b_push_loc_addr (offset = -16)\n"
     "b_zero_fill (offset = -8, size = 8)\n"
     "b_push_loc_addr (offset = -8)\n"
     "b_push_const_int (1)\n"
     "b_ptr_arith_op ( + , signed int, size = 4)\n"
     "b_push_const_int (2)\n"
     "b_assign (signed int)\n"
     "b_pop ()\n"
     "b_push_loc_addr (offset = -8)\n"
     "b_assign (pointer)\n"
     "b_pop ()\n"
     "b_func_epilogue (f)\n"},
    // A literal's characters are copied from the string, the rest zeroed.
    {"CharactersOfALiteral", "void f(void) { char *p = (char[6]){ \"ab\" }; }",
     "b_func_prologue (f)\n"
     "b_alloc_local_vars ( size = 6 )\n"
     "b_alloc_local_vars ( size = 4 )\n"
     "b_push_loc_addr (offset = -16)\n"
     "b_push_loc_addr (offset = -8)\n"
     "b_push_const_string (\"ab\")\n"
     "b_push_ext_addr (.LC1)\n"
     "b_copy_struct (size = 3)\n"
     "b_zero_fill (offset = -5, size = 3)\n"
     "b_push_loc_addr (offset = -8)\n"
     "b_assign (pointer)\n"
     "b_pop ()\n"
     "b_func_epilogue (f)\n"},
};

INSTANTIATE_TEST_SUITE_P(Blocks, DesignatedCode, testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.name); });

struct DiagCase {
  const char* name;
  const char* source;
  const char* err;
};

class DesignatorDiagnostics : public testing::TestWithParam<DiagCase> {};

TEST_P(DesignatorDiagnostics, ReportAndGoOn) {
  RunResult r = run_onecc(std::string(GetParam().source) + "\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, GetParam().err);
}

#define ERR(text) "line 1: ERROR -- " text "\n"

const DiagCase kDiagnostics[] = {
    {"UnknownMember", "struct P { int x, y; } p = { .z = 1 };", ERR("`struct P' has no member named `z'")},
    {"UnknownMemberInABlock", "void f(void) { struct { int x; } s = { .q = 2, .x = 1 }; }",
     ERR("`struct <untagged>' has no member named `q'")},
    {"IndexBeyondTheBounds", "int a[3] = { [3] = 1 };", ERR("array index in initializer exceeds array bounds")},
    {"NegativeIndex", "int a[3] = { [-1] = 1 };", ERR("array index in initializer exceeds array bounds")},
    {"IndexNotConstant", "int n; int a[3] = { [n] = 1 };", ERR("nonconstant array index in initializer")},
    {"IndexNotConstantInABlock", "void f(int n) { int a[3] = { [n] = 1, [0] = 2 }; }",
     ERR("nonconstant array index in initializer")},
    {"IndexOfAStructure", "struct P { int x; } p = { [0] = 1 };", ERR("array index in non-array initializer")},
    {"MemberOfAnArray", "int a[2] = { .x = 1 };", ERR("field name not in record or union initializer")},
    {"MemberOfAScalar", "struct Q { int i; } r = { .i.x = 1 };", ERR("field name not in record or union initializer")},
    {"IndexOfAScalar", "int e[2][2] = { [0][0][1] = 1 };", ERR("array index in non-array initializer")},
    {"DesignatorOfABracedScalar", "int c = { [0] = 1 };", ERR("initializer list for non-array type")},
    {"DesignatorInAScalarLiteral", "int f(void) { return (int){ .x = 1 }; }",
     ERR("field name not in record or union initializer")},
    {"ScalarLiteralWithTwoItems", "int f(void) { return (int){ 1, 2 }; }", ERR("too many items in initializer")},
    {"LiteralOfAFunctionType", "int f(void) { return (int(void)){ 1 } != 0; }",
     ERR("compound literal has variable size or an invalid type")},
    {"LiteralOfAVariablySizedArray", "int f(int n) { return ((int[n]){ 1 })[0]; }",
     ERR("compound literal has variable size or an invalid type")},
    {"LiteralOfAnIncompleteStructure", "struct S; void f(void) { (struct S){ 1 }; }",
     ERR("storage size of compound literal is not known")},
};

INSTANTIATE_TEST_SUITE_P(Initializers, DesignatorDiagnostics, testing::ValuesIn(kDiagnostics),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
