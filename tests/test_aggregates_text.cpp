// Structures, unions, enumerations and typedef names in onecc's text: the
// data a file-scope object of such a type lays down (aligned to its
// alignment, not its size; a typedef declaration writes nothing), the -d
// dump of tags, members, enumeration constants and type names, every
// diagnostic of the new declarations and expressions, and the code of member
// access, structure copy and assignment, structure arguments and results.
// Expected texts are built from the directive, dump and message templates
// and from the back end's operations as they are written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/cases.h"
#include "tests/support/run.h"

namespace {

using test_support::PrintTo;

std::string obj(const std::string& name, int align, unsigned size, bool first = false) {
  return "\t\t\t\t# b_global_decl (" + name + ", alignment = " + std::to_string(align) +
         ", size = " + std::to_string(size) + ")\n.globl " + name + "\n" + (first ? "\t.data\n" : "") +
         "\t.align\t" + std::to_string(align) + "\n\t.type\t" + name + ", @object\n\t.size\t" + name + ", " +
         std::to_string(size) + "\n" + name + ":\n";
}
std::string zero(unsigned n) { return "\t.zero\t" + std::to_string(n) + "\n"; }
std::string word(int v) { return "\t.long\t" + std::to_string(v) + "\n"; }
std::string half(int v) { return "\t.value\t" + std::to_string(v) + "\n"; }
std::string byte(int v) { return "\t.byte\t" + std::to_string(v) + "\n"; }
std::string line(int n) { return " #    " + std::to_string(n) + "\n"; }
std::string err(const std::string& text, int n = 1) { return "line " + std::to_string(n) + ": ERROR -- " + text + "\n"; }

// ---------------------------------------------------------------------------
// File-scope data

struct DataCase {
  const char* name;
  const char* input;  // one line
  std::string out;
  // A tentative definition: its data is written at the end of the input,
  // after the line's comment.
  bool tentative = false;
};

class AggregateData : public ::testing::TestWithParam<DataCase> {};

TEST_P(AggregateData, WritesThisData) {
  const DataCase& c = GetParam();
  RunResult r = run_onecc(std::string(c.input) + "\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "") << c.input;
  EXPECT_EQ(r.out, c.tentative ? line(2) + c.out : c.out + line(2)) << c.input;
}

const DataCase kData[] = {
    // Members in order at their alignments: c at 0, h at 2, i at 4.
    {"MembersAtTheirAlignments", "struct A { char c; short h; int i; } a = {1, 2, 3};",
     obj("a", 4, 8, true) + byte(1) + zero(1) + half(2) + word(3)},
    // 100 bytes of chars align to 1, not to the size.
    {"AlignedToItsAlignment", "struct B { char c[100]; } b;", obj("b", 1, 100, true) + zero(100), true},
    {"DoubleMembersAlignToFour", "struct D { char c; double d; } d;", obj("d", 4, 12, true) + zero(12), true},
    {"TypedefWritesNoData", "typedef int T; T t = 4;", obj("t", 4, 4, true) + word(4)},
    // b : 4 at bit 8 holds 15, c : 5 at bit 12 holds 3: 0x3f, then 0.
    {"BitFieldsShareTheirUnit", "struct C { char a; int b : 4, c : 5; } c = {7, -1, 3};",
     obj("c", 4, 4, true) + byte(7) + byte(63) + byte(0) + zero(1)},
    // A union takes its first member's item, then is zero-filled.
    {"UnionTakesItsFirstMember", "union U { char a[5]; int b; } u = {9};", obj("u", 4, 8, true) + byte(9) + zero(7)},
    // x[0] from the elided items, x[1] from its own braces, then n.
    {"BraceElisionAcrossMembers", "struct A { char c; short h; int i; }; struct D { struct A x[2]; int n; } d = {1, 2, 3, {4}, 5};",
     obj("d", 4, 20, true) + byte(1) + zero(1) + half(2) + word(3) + byte(4) + zero(7) + word(5)},
    {"ArrayOfStructures", "struct P { short x, y; } p[2] = {{1, 2}, {3}};",
     obj("p", 2, 8, true) + half(1) + half(2) + half(3) + zero(2)},
    // Enumeration constants are constant expressions.
    {"EnumerationConstantsAsSizesAndItems", "enum E { A, B = 5, C, }; int v[C] = {A, B, C};",
     obj("v", 4, 24, true) + word(0) + word(5) + word(6) + zero(12)},
};

INSTANTIATE_TEST_SUITE_P(FileScope, AggregateData, ::testing::ValuesIn(kData),
                         [](const ::testing::TestParamInfo<DataCase>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------------------
// The -d dump

std::string dump_id(const std::string& name) { return "\n\n        Dump: Id  = " + name + "\n"; }
std::string var_stack(int block = 0) {
  return "\n        Dump: VAR Stack. \n            Dump: block num =" + std::to_string(block) + "\n";
}
std::string tag_stack(int block = 0) {
  return "        Dump: TAG Stack. \n            Dump: block num =" + std::to_string(block) + "\n";
}
std::string tag(const std::string& name, const std::string& type, int block = 0) {
  return dump_id(name) + tag_stack(block) + "\tTAG\n\t\ttype = " + type + "\n";
}
std::string econst(const std::string& name, int value) {
  return dump_id(name) + var_stack() + "\tECONST\n\t\ttype = signed int\n\t\tvalue = " + std::to_string(value) + "\n";
}
std::string type_name(const std::string& name, const std::string& type, int block = 0) {
  return dump_id(name) + var_stack(block) + "\tTYPENAME\n\t\ttype = " + type + "\n";
}
std::string global(const std::string& name, const std::string& type) {
  return dump_id(name) + var_stack() + "\tGDECL\n\t\ttype = " + type +
         "\n\t\tstorage class = <no storage class>\n\t\treference parameter = FALSE\n\t\terror = FALSE\n";
}
// "structure %s" / "union %s" end their line; each member starts a new one.
std::string members(const std::string& head, const std::vector<std::string>& lines) {
  std::string text = head + "\n";
  for (const std::string& l : lines) text += "\n\tmember: id " + l;
  return text;
}

TEST(AggregateDump, ShowsTagsMembersConstantsAndTypeNames) {
  RunResult r = run_onecc(
      "struct S { int a; char b : 3; };\nunion U { char c[5]; double d; };\nenum E { F, G = 5, H, };\n"
      "typedef struct S *T;\ntypedef struct { int e; } V;\nenum { K = -1 } k;\n",
      "-d");
  EXPECT_EQ(r.status, 0);
  // Identifiers come in hash-bucket order: E 69, F 70, G 71, H 72, K 75,
  // S 83, T 84, U 85, V 86, then a, b, c, d, e and k, the members unbound.
  EXPECT_EQ(r.err, tag("E", "enumeration E") + econst("F", 0) + econst("G", 5) + econst("H", 6) + econst("K", -1) +
                       tag("S", members("structure S", {"a; type signed int", "b; type signed char bitfield : 3"})) +
                       type_name("T", "<no qual> pointer to " + members("structure S", {"a; type signed int",
                                                                                          "b; type signed char bitfield : 3"})) +
                       tag("U", members("union U", {"c; type array of 5 signed char", "d; type double"})) +
                       type_name("V", members("structure <untagged>", {"e; type signed int"})) + dump_id("a") +
                       dump_id("b") + dump_id("c") + dump_id("d") + dump_id("e") +
                       global("k", "enumeration <untagged>"));
}

// With -da: after the header of f only f is bound; after the block's
// declarations its tag, type name and object are, in block 1; at the end
// none of them.
TEST(AggregateDump, BlockScopeNamesAreBoundInTheirBlock) {
  RunResult r = run_onecc("int f(void) { typedef int T; struct S { T a; } s; return 0; }\n", "-da");
  EXPECT_EQ(r.status, 0);
  const std::string f = dump_id("f") + var_stack() +
                        "\tFDECL\n\t\ttype = function prototype\n\t<parameter list is null>\n\t\treturning signed int"
                        "\n\t\tstorage class = <no storage class>\n\t\treference parameter = FALSE\n\t\terror = FALSE\n";
  const std::string s_type = members("structure S", {"a; type signed int"});
  const std::string block = tag("S", s_type, 1) + type_name("T", "signed int", 1) + dump_id("a") + f + dump_id("s") +
                            var_stack(1) + "\tLDECL\n\t\ttype = " + s_type +
                            "\n\t\tstorage class = auto\n\t\treference parameter = FALSE\n\t\terror = FALSE\n";
  const std::string end = dump_id("S") + dump_id("T") + dump_id("a") + f + dump_id("s");
  EXPECT_EQ(r.err, f + block + end);
}

// ---------------------------------------------------------------------------
// Diagnostics

struct DiagCase {
  const char* name;
  const char* input;  // one line
  std::string err;
};

class AggregateDiag : public ::testing::TestWithParam<DiagCase> {};

TEST_P(AggregateDiag, ReportsThis) {
  const DiagCase& c = GetParam();
  RunResult r = run_onecc(std::string(c.input) + "\n");
  EXPECT_EQ(r.status, 0) << c.input;
  EXPECT_EQ(r.err, c.err) << c.input;
}

const std::string kScalar = err("`struct S' value used where a scalar is required");

const DiagCase kDiag[] = {
    {"IncompleteObject", "struct S; struct S s;", err("storage size of `s' is not known")},
    // The list is only checked: no element has a size to step by.
    {"BraceListForArrayOfIncomplete", "struct S t[] = {2, {3}, 4};", err("storage size of `t' is not known")},
    {"ElidedStructureWithNothingToInitialize", "struct E { int : 3; } e[] = {1};", err("too many items in initializer")},
    {"VaArgOfIncomplete",
     "struct T; int f(int n, ...) { __builtin_va_list ap; __builtin_va_start(ap, n); __builtin_va_arg(ap, struct T); "
     "return 0; }",
     err("no defined size for incomplete type `struct T'")},
    {"IncompleteSizeof", "struct T; int f(void) { return sizeof(struct T); }",
     err("no defined size for incomplete type `struct T'")},
    {"IncompleteParameter", "struct S; int f(struct S s) { return 0; }", err("parameter `s' has incomplete type")},
    {"IncompleteMember", "struct T; struct S { struct T t; };", err("field `t' has incomplete type")},
    {"IncompleteThroughPointer", "struct S; int f(struct S *p) { return p->a; }",
     err("use of incomplete type `struct S'")},
    {"TagRedefined", "struct S { int a; }; struct S { int b; };", err("redefinition of `struct S'")},
    {"UnionTagRedefined", "union S { int a; }; union S { int b; };", err("redefinition of `union S'")},
    {"TagRedefinedInsideItself", "struct S { struct S { int a; } b; };", err("nested redefinition of `struct S'")},
    {"WrongKindOfTag", "struct S { int a; }; union S u;", err("`S' defined as wrong kind of tag")},
    {"EnumTagAsStruct", "enum S { A }; struct S *p;", err("`S' defined as wrong kind of tag")},
    {"DuplicateMember", "struct S { int a; char a; };", err("duplicate member `a'")},
    {"DuplicateMemberThroughAnonymous", "struct S { int a; union { int a; }; };", err("duplicate member `a'")},
    {"UnknownMember", "struct S { int a; }; int f(struct S s) { return s.b; }",
     err("`struct S' has no member named `b'")},
    {"DotOnNonAggregate", "int f(void) { int i = 0; return i.a; }",
     err("request for member `a' in something not a structure or union")},
    {"ArrowOnPointerToScalar", "int f(int *p) { return p->a; }",
     err("request for member `a' in something not a pointer to a structure or union")},
    {"ArrowOnStructureValue", "struct S { int a; }; int f(struct S s) { return s->a; }",
     err("request for member `a' in something not a pointer to a structure or union")},
    // Each aggregate operand is reported.
    {"ComparedStructures", "struct S { int a; }; int f(struct S s, struct S t) { return s == t; }", kScalar + kScalar},
    {"ArithmeticOnStructure", "struct S { int a; }; int f(struct S s) { return s + 1; }", kScalar},
    {"StructureAsCondition", "struct S { int a; }; int f(struct S s) { if (s) return 1; return 0; }", kScalar},
    {"BitFieldTooWide", "struct S { int b : 40; };", err("width of `b' exceeds its type")},
    // A _Bool field holds one bit, a long long field 64.
    {"BoolBitFieldTooWide", "struct S { _Bool b : 2; };", err("width of `b' exceeds its type")},
    {"LongLongBitFieldTooWide", "struct S { long long b : 65; };", err("width of `b' exceeds its type")},
    {"LongDoubleBitField", "struct S { long double b : 3; };", err("bit-field `b' has invalid type")},
    {"NamedBitFieldOfZeroWidth", "struct S { int b : 0; };", err("zero width for bit-field `b'")},
    {"NegativeBitFieldWidth", "struct S { int b : -1; };", err("negative width in bit-field `b'")},
    {"BitFieldOfDouble", "struct S { double b : 3; };", err("bit-field `b' has invalid type")},
    {"BitFieldWidthNotConstant", "int w; struct S { int b : w; };", err("bit-field `b' width not an integer constant")},
    {"AddressOfBitField", "struct S { int a : 3; }; int *f(struct S *p) { return &p->a; }",
     err("cannot take the address of a bit-field")},
    {"FlexibleMemberNotLast", "struct S { int d[]; int n; };", err("flexible array member `d' not at end of struct")},
    {"FlexibleMemberInUnion", "union U { int n; int d[]; };", err("flexible array member `d' in union")},
    {"FlexibleMemberAlone", "struct S { int d[]; };", err("flexible array member `d' in a struct with no named members")},
    {"FunctionMember", "struct S { int f(void); };", err("field `f' declared as a function")},
    {"TypedefInitialized", "typedef int T = 1;", err("typedef `T' is initialized")},
    {"TypeNameAsValue", "int f(void) { typedef int T; return T; }", err("type name `T' used as a value")},
    {"EnumeratorNotInteger", "enum E { A = 1.5 };", err("enumerator value for `A' is not an integer constant")},
    {"EnumeratorBeyondInt", "enum E { A = 2147483647, B };", err("overflow in enumeration values at `B'")},
    {"EnumeratorTwice", "enum E { A, A };", err("duplicate declaration for A")},
    {"EnumeratorAndVariable", "int A; enum E { A };", err("duplicate declaration for A")},
    {"IncompleteResult", "struct S; struct S f(void) { }", err("return type of `f' is an incomplete type")},
};

INSTANTIATE_TEST_SUITE_P(Messages, AggregateDiag, ::testing::ValuesIn(kDiag),
                         [](const ::testing::TestParamInfo<DiagCase>& i) { return std::string(i.param.name); });

// A hidden typedef name is an ordinary identifier, and the name is a type
// again once the inner scope closes.
TEST(AggregateDiagnostics, HiddenTypedefNameIsNoError) {
  RunResult r = run_onecc(
      "typedef int T;\nint f(void) { int T = 1; { typedef char T; T c = 2; } return T; }\n"
      "struct S { T T; };\nint g(T T) { return T; }\nT h(void) { T * x = 0; return x == 0; }\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
}

// ---------------------------------------------------------------------------
// Code shapes

// The lines of the first operation whose comment is `comment`: its comment
// line and the instruction and directive lines that follow it, up to the
// next comment, label or line marker.
std::string operation(const std::string& out, const std::string& comment) {
  const std::string head = "\t\t\t\t# " + comment + "\n";
  const size_t start = out.find(head);
  if (start == std::string::npos) return "<no " + comment + ">";
  size_t end = start + head.size();
  while (end < out.size() && out[end] == '\t' && out.compare(end, 6, "\t\t\t\t# ") != 0) {
    const size_t next = out.find('\n', end);
    end = next == std::string::npos ? out.size() : next + 1;
  }
  return out.substr(start, end - start);
}

std::string lines(const std::vector<std::string>& l) {
  std::string text;
  for (const std::string& s : l) text += s + "\n";
  return text;
}

// 16 bytes: x at 0, c at 4, d at 8; a value takes two 8-byte slots.
const std::string kP = "struct P { int x; char c; double d; };\n";

TEST(AggregateCode, MemberAccessThroughAPointerMovesTheAddress) {
  RunResult r = run_onecc(kP + "int f(struct P *q) { q->c = 1; return q->x; }\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(operation(r.out, "b_member_offset (4)"), lines({"\t\t\t\t# b_member_offset (4)", "\taddl\t$4, (%esp)"}));
  // A member at offset 0 is the address itself.
  EXPECT_EQ(r.out.find("b_member_offset (0)"), std::string::npos);
}

TEST(AggregateCode, MemberOfAValueReplacesItsSlots) {
  RunResult r = run_onecc(kP + "struct P make(void);\nint f(void) { return make().c; }\n"
                               "double g(void) { return make().d; }\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(operation(r.out, "b_value_member (size = 16, offset = 4, signed char)"),
            lines({"\t\t\t\t# b_value_member (size = 16, offset = 4, signed char)", "\tmovzbl\t4(%esp), %edx",
                   "\taddl\t$8, %esp", "\tmovb\t%dl, (%esp)"}));
  EXPECT_EQ(operation(r.out, "b_value_member (size = 16, offset = 8, double)"),
            lines({"\t\t\t\t# b_value_member (size = 16, offset = 8, double)", "\tfldl\t8(%esp)", "\taddl\t$8, %esp",
                   "\tfstpl\t(%esp)"}));
}

// 24 bytes, three slots: x at 4 and y at 12, each aligned to 4 in the
// structure.  A long long member is moved by its words, never through the
// x87; a long double member takes two slots.
TEST(AggregateCode, WideMembersOfAValueReplaceItsSlots) {
  RunResult r = run_onecc("struct W { char c; long long x; long double y; };\nstruct W make(void);\n"
                          "long long f(void) { return make().x; }\nlong double g(void) { return make().y; }\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(operation(r.out, "b_value_member (size = 24, offset = 4, signed long long int)"),
            lines({"\t\t\t\t# b_value_member (size = 24, offset = 4, signed long long int)", "\tmovl\t4(%esp), %eax",
                   "\tmovl\t8(%esp), %edx", "\taddl\t$16, %esp", "\tmovl\t%eax, (%esp)", "\tmovl\t%edx, 4(%esp)"}));
  EXPECT_EQ(operation(r.out, "b_value_member (size = 24, offset = 12, long double)"),
            lines({"\t\t\t\t# b_value_member (size = 24, offset = 12, long double)", "\tfldt\t12(%esp)",
                   "\taddl\t$8, %esp", "\tfstpt\t(%esp)"}));
}

// A long long field that reaches past its unit's first word is read from
// both words: shifted to the top of %edx:%eax, then down arithmetically.
// One within the first word is read as an int field.
TEST(AggregateCode, LongLongBitFieldsReadTheirWords) {
  RunResult r = run_onecc("struct B { char a; long long b : 33; long long c : 20; };\n"
                          "long long f(struct B *p) { return p->b; }\nint g(struct B *p) { return p->c; }\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(operation(r.out, "b_deref_bitfield (signed long long int, shift = 8, width = 33)"),
            lines({"\t\t\t\t# b_deref_bitfield (signed long long int, shift = 8, width = 33)", "\tmovl\t(%esp), %ecx",
                   "\tmovl\t(%ecx), %eax", "\tmovl\t4(%ecx), %edx", "\tshldl\t$23, %eax, %edx", "\tshll\t$23, %eax",
                   "\tshrdl\t$31, %edx, %eax", "\tsarl\t$31, %edx", "\tmovl\t%eax, (%esp)", "\tmovl\t%edx, 4(%esp)"}));
  // c: bits 41 to 60 lie within the word at 4 (from its bit 9), read as an
  // int field: shifted up by 32 - 9 - 20, down by 32 - 20.
  EXPECT_EQ(operation(r.out, "b_deref_bitfield (signed long long int, shift = 9, width = 20)"),
            lines({"\t\t\t\t# b_deref_bitfield (signed long long int, shift = 9, width = 20)", "\tmovl\t(%esp), %eax",
                   "\tmovl\t(%eax), %eax", "\tshll\t$3, %eax", "\tsarl\t$12, %eax", "\tmovl\t%eax, (%esp)"}));
}

// The string move borrows %eax and %edx for the caller's %esi and %edi.
std::vector<std::string> copy(const std::string& from, const std::string& to, unsigned size) {
  return {"\tmovl\t%esi, %eax", "\tmovl\t%edi, %edx", "\tmovl\t" + from + ", %esi", "\tmovl\t" + to + ", %edi",
          "\tmovl\t$" + std::to_string(size) + ", %ecx", "\trep movsb", "\tmovl\t%eax, %esi", "\tmovl\t%edx, %edi"};
}

TEST(AggregateCode, AssignmentStatementCopiesBetweenAddresses) {
  RunResult r = run_onecc(kP + "void f(void) { struct P a, b; a = b; }\n");
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> want = {"\t\t\t\t# b_copy_struct (size = 16)"};
  for (const std::string& l : copy("(%esp)", "8(%esp)", 16)) want.push_back(l);
  want.push_back("\taddl\t$16, %esp");
  EXPECT_EQ(operation(r.out, "b_copy_struct (size = 16)"), lines(want));
}

TEST(AggregateCode, AddressBecomesTheValueItPointsTo) {
  // A 12-byte value takes two slots: one more below the address's.
  RunResult r = run_onecc("struct Q { int a, b, c; };\nstruct Q g;\nstruct Q f(void) { return g; }\n");
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> want = {"\t\t\t\t# b_load_struct (size = 12)", "\tmovl\t(%esp), %ecx", "\tsubl\t$8, %esp"};
  std::vector<std::string> move = copy("%ecx", "%esp", 12);
  want.insert(want.end(), move.begin(), move.end());
  EXPECT_EQ(operation(r.out, "b_load_struct (size = 12)"), lines(want));
}

TEST(AggregateCode, StructureResultGoesThroughTheHiddenPointer) {
  RunResult r = run_onecc("struct Q { int a, b, c; };\nstruct Q g;\nstruct Q f(int v) { g.a = v; return g; }\n"
                          "int h(void) { return f(5).b; }\n");
  ASSERT_EQ(r.status, 0) << r.err;
  // The callee: the hidden pointer is the first word, v the next.
  EXPECT_EQ(operation(r.out, "b_result_pointer_param ()"), lines({"\t\t\t\t# b_result_pointer_param ()"}));
  EXPECT_NE(r.out.find("# b_push_loc_addr (offset = 12)"), std::string::npos) << r.out;
  // The value on top goes to the caller's area; its address is the result,
  // and ret $4 pops it.
  std::vector<std::string> want = {"\t\t\t\t# b_return_struct (size = 12)"};
  std::vector<std::string> move = copy("%esp", "8(%ebp)", 12);
  want.insert(want.end(), move.begin(), move.end());
  want.insert(want.end(), {"\tmovl\t8(%ebp), %eax", "\tleave", "\tret\t$4"});
  EXPECT_EQ(operation(r.out, "b_return_struct (size = 12)"), lines(want));
  // Falling off the end returns the area's address the same way.
  EXPECT_EQ(operation(r.out, "b_func_epilogue (f)"), lines({"\t\t\t\t# b_func_epilogue (f)", "\tmovl\t8(%ebp), %eax",
                                                            "\tleave", "\tret\t$4", "\t.size\tf, .-f"}));
  // The caller: the result's slots, then the argument area whose first word
  // is their address; after the call the callee has popped that word.
  EXPECT_EQ(operation(r.out, "b_alloc_struct_result (size = 12)"),
            lines({"\t\t\t\t# b_alloc_struct_result (size = 12)", "\tsubl\t$16, %esp"}));
  EXPECT_EQ(operation(r.out, "b_load_result_arg ()"),
            lines({"\t\t\t\t# b_load_result_arg ()", "\tmovl\t16(%esp), %eax", "\tmovl\t%eax, (%esp)"}));
  EXPECT_EQ(operation(r.out, "b_funcall_by_name (f, structure)"),
            lines({"\t\t\t\t# b_funcall_by_name (f, structure)", "\tcall\tf", "\taddl\t$12, %esp",
                   "\tmovl\t(%esp), %ecx", "\tmovl\t%ecx, %esp"}));
}

TEST(AggregateCode, StructureArgumentIsCopiedIntoTheArgumentArea) {
  // s (12 bytes, two slots) goes to the words after the int already there.
  RunResult r = run_onecc("struct Q { int a, b, c; };\nint f(int, struct Q);\nint h(struct Q s) { return f(1, s); }\n");
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> want = {"\t\t\t\t# b_load_arg_struct (size = 12)"};
  std::vector<std::string> move = copy("%esp", "20(%esp)", 12);
  move[3] = "\tleal\t20(%esp), %edi";
  want.insert(want.end(), move.begin(), move.end());
  want.push_back("\taddl\t$16, %esp");
  EXPECT_EQ(operation(r.out, "b_load_arg_struct (size = 12)"), lines(want));
}

TEST(AggregateCode, VaArgOfAStructureStepsPastItsWords) {
  // 10 bytes take three words of the arguments and two slots.
  RunResult r = run_onecc("struct R { short v[5]; };\nint f(int n, ...) { __builtin_va_list ap; "
                          "__builtin_va_start(ap, n); return __builtin_va_arg(ap, struct R).v[4]; }\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  std::vector<std::string> want = {"\t\t\t\t# b_va_arg_struct (size = 10)", "\tmovl\t(%esp), %edx",
                                   "\tmovl\t(%edx), %ecx",                  "\tleal\t12(%ecx), %eax",
                                   "\tmovl\t%eax, (%edx)",                  "\tsubl\t$8, %esp"};
  std::vector<std::string> move = copy("%ecx", "%esp", 10);
  want.insert(want.end(), move.begin(), move.end());
  EXPECT_EQ(operation(r.out, "b_va_arg_struct (size = 10)"), lines(want));
}

}  // namespace
