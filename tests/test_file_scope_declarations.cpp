// File-scope declarations as C has them: names declared again (repeated
// prototypes, extern before and after a definition), tentative definitions
// written at the end of the input unless a definition with an initializer
// follows, inline and restrict, and address constants as initializers.  The
// data each writes and each diagnostic, read off the templates;
// tests/programs/redeclarations.c and address_constants.c run them.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/cases.h"
#include "tests/support/data_lines.h"
#include "tests/support/run.h"

namespace {

using test_support::PrintTo;
using namespace test_support::data_lines;

std::string address(const std::string& text) { return "\t.long\t" + text + "\n"; }
// A literal that data points to, under label .LC<n>, written while the
// data section is the current one.
std::string literal(const std::string& text, int label) {
  const std::string l = ".LC" + std::to_string(label);
  return "\t\t\t\t# b_data_string (\"" + text + "\")\n\t.section\t.rodata\n" + l + ":\n.string\t\"" + text +
         "\"\n\t.data\n";
}

std::string err(const std::string& text) { return "line 1: ERROR -- " + text + "\n"; }
std::string warn(const std::string& text) { return "line 1: WARNING -- " + text + "\n"; }
std::string redeclared(const std::string& name) {
  return err("duplicate declaration for " + name) + err("duplicate definition of `" + name + "'");
}
// A function declared again with another type: no definition is involved.
std::string function_redeclared(const std::string& name) { return err("duplicate declaration for " + name); }

struct DataCase {
  const char* name;
  const char* input;  // one line
  std::string out;
  std::string err;
};

class FileScopeData : public testing::TestWithParam<DataCase> {};

TEST_P(FileScopeData, WritesThisData) {
  const DataCase& c = GetParam();
  RunResult r = run_onecc(std::string(c.input) + "\n");
  EXPECT_EQ(r.status, 0) << c.input;
  EXPECT_EQ(r.out, c.out) << c.input;
  EXPECT_EQ(r.err, c.err) << c.input;
}

const DataCase kTentative[] = {
    {"TentativeThenDefinition", "int x; int x = 3;", obj("x", 4, 4, true) + word(3) + kLine2, ""},
    {"DefinitionThenTentative", "int x = 3; int x;", obj("x", 4, 4, true) + word(3) + kLine2, ""},
    {"TentativeTwice", "int x; int x;", kLine2 + obj("x", 4, 4, true) + zero(4), ""},
    {"ExternThenTentative", "extern int x; int x;", kLine2 + obj("x", 4, 4, true) + zero(4), ""},
    {"TentativeThenExtern", "int x; extern int x;", kLine2 + obj("x", 4, 4, true) + zero(4), ""},
    {"ExternOnlyWritesNothing", "extern int x; extern int x;", kLine2, ""},
    {"InTheOrderOfTheFirstDeclarations", "int b; int a; int c = 1; int b; int a;",
     obj("c", 4, 4, true) + word(1) + kLine2 + obj("b", 4, 4) + zero(4) + obj("a", 4, 4) + zero(4), ""},
    {"StaticTentativeThenDefinition", "static int s; int y = 1; static int s = 2;",
     obj("y", 4, 4, true) + word(1) + static_obj("s", 4, 4, false) + word(2) + kLine2, ""},
    {"StaticTentative", "static int s; static int s;", kLine2 + static_obj("s", 4, 4, true) + zero(4), ""},
    {"ExternKeepsTheStaticLinkage", "static int s; extern int s;", kLine2 + static_obj("s", 4, 4, true) + zero(4), ""},
    // An array without a size has one element unless a later declaration
    // gives it a size; the warning comes at the end.
    {"ArraySizedLater", "int t[]; int t[3];", kLine2 + obj("t", 4, 12, true) + zero(12), ""},
    {"ArraySizedByALaterDefinition", "int t[]; int t[] = {1, 2};", obj("t", 4, 8, true) + word(1) + word(2) + kLine2,
     ""},
    {"ArrayNeverSized", "int t[];", kLine2 + obj("t", 4, 4, true) + zero(4), warn("array `t' assumed to have one element")},
    {"ExternArraySizedByATentativeOne", "extern int t[]; int t[2];", kLine2 + obj("t", 4, 8, true) + zero(8), ""},
    // The alignment _Alignas asks for holds for the storage written at the
    // end, and the strictest of all the declarations' holds.
    {"AlignasOnATentativeOne", "_Alignas(16) int x; int x;", kLine2 + obj("x", 16, 4, true) + zero(4), ""},
    {"AlignasThenDefinition", "_Alignas(8) int y; int y = 3;", obj("y", 8, 4, true) + word(3) + kLine2, ""},
    {"AlignasOnTheLaterOne", "static int s; _Alignas(8) static int s;", kLine2 + static_obj("s", 8, 4, true) + zero(4),
     ""},
    // Declared again with another type or linkage: reported, and the first
    // declaration stays.
    {"AnotherType", "int x; char x;", kLine2 + obj("x", 4, 4, true) + zero(4), redeclared("x")},
    {"AnotherArraySize", "int t[2]; int t[3];", kLine2 + obj("t", 4, 8, true) + zero(8), redeclared("t")},
    {"StaticAfterExternal", "int s; static int s;", kLine2 + obj("s", 4, 4, true) + zero(4), redeclared("s")},
    {"ExternalAfterStatic", "static int s; int s;", kLine2 + static_obj("s", 4, 4, true) + zero(4), redeclared("s")},
    {"ExternWithAnotherType", "int x; extern char x;", kLine2 + obj("x", 4, 4, true) + zero(4),
     err("duplicate declaration for x")},
    {"ObjectAfterAFunction", "int f(void); int f;", kLine2, redeclared("f")},
    {"FunctionAfterAnObject", "int f; int f(void);", kLine2 + obj("f", 4, 4, true) + zero(4),
     function_redeclared("f")},
    // Defined twice: reported, and written twice as before.
    {"DefinedTwice", "int x = 1; int x = 2;", obj("x", 4, 4, true) + word(1) + obj("x", 4, 4) + word(2) + kLine2,
     redeclared("x")},
};

INSTANTIATE_TEST_SUITE_P(Tentative, FileScopeData, testing::ValuesIn(kTentative),
                         [](const auto& info) { return std::string(info.param.name); });

const DataCase kAddresses[] = {
    {"AddressOfAnObject", "int x = 1; int *p = &x;", obj("x", 4, 4, true) + word(1) + obj("p", 4, 4) + address("x") + kLine2,
     ""},
    {"AddressOfATentativeObject", "int x; int *p = &x;", obj("p", 4, 4, true) + address("x") + kLine2 + obj("x", 4, 4) + zero(4),
     ""},
    {"IntoAnArray", "int a[4] = {0}; int *q = a + 2; int *r = &a[3]; int *s = &a[3] - 4;",
     obj("a", 4, 16, true) + word(0) + zero(12) + obj("q", 4, 4) + address("a+8") + obj("r", 4, 4) + address("a+12") +
         obj("s", 4, 4) + address("a-4") + kLine2,
     ""},
    {"IntoARowOfATable", "int m[2][3] = {{0}}; int *p = &m[1][2]; int (*row)[3] = m + 1;",
     obj("m", 4, 24, true) + word(0) + zero(8) + zero(12) + obj("p", 4, 4) + address("m+20") + obj("row", 4, 4) +
         address("m+12") + kLine2,
     ""},
    {"Functions", "int f(int); int (*fp)(int) = f; int (*fq)(int) = &f; void *v = f;",
     obj("fp", 4, 4, true) + address("f") + obj("fq", 4, 4) + address("f") + obj("v", 4, 4) + address("f") + kLine2, ""},
    {"Literals", "char *s = \"ab\"; char *t = \"cd\" + 1;",
     obj("s", 4, 4, true) + literal("ab", 0) + address(".LC0") + obj("t", 4, 4) + literal("cd", 1) + address(".LC1+1") +
         kLine2,
     ""},
    // The list sizes the table, so its header waits for it: the literals
    // come first.
    {"TableOfLiterals", "int x = 0; char *names[] = {\"one\", \"two\", 0};",
     obj("x", 4, 4, true) + word(0) + literal("one", 0) + literal("two", 1) + obj("names", 4, 12) + address(".LC0") +
         address(".LC1") + address("0") + kLine2,
     ""},
    {"TableOfFunctionsAndPointers", "int f(int); int g(int); int y = 0; int (*ops[3])(int) = {f, &g}; int *ps[] = {&y, 0};",
     obj("y", 4, 4, true) + word(0) + obj("ops", 4, 12) + address("f") + address("g") + zero(4) + obj("ps", 4, 8) +
         address("y") + address("0") + kLine2,
     ""},
    {"IntegersAsAddresses", "char *p = (char *)16; int *q = (void *)0; int *n = 0;",
     obj("p", 4, 4, true) + address("16") + obj("q", 4, 4) + address("0") + obj("n", 4, 4) + address("0") + kLine2, ""},
    // Members: &s.m is the object's name and the member's offset; a table
    // of structures holds their pointers at the members' offsets.
    {"AddressOfAMember", "struct s { int a; char c; int m; } v = {0}; int *p = &v.m; char *q = &v.c;",
     obj("v", 4, 12, true) + word(0) + zero(8) + obj("p", 4, 4) + address("v+8") + obj("q", 4, 4) + address("v+4") +
         kLine2,
     ""},
    {"MemberOfAnElement", "struct s { int a, b; } t[2] = {{0}}; int *p = &t[1].b; struct s *q = t + 1;",
     obj("t", 4, 16, true) + word(0) + zero(4) + zero(8) + obj("p", 4, 4) + address("t+12") + obj("q", 4, 4) +
         address("t+8") + kLine2,
     ""},
    {"TableOfStructures", "int f(int); struct e { char *name; int (*fn)(int); } t[] = {{\"f\", f}, {0, 0}};",
     // The list sizes the table, so the literal comes first, before any
     // section but its own.
     "\t\t\t\t# b_data_string (\"f\")\n\t.section\t.rodata\n.LC0:\n.string\t\"f\"\n" + obj("t", 4, 16, true) +
         address(".LC0") + address("f") + address("0") + address("0") + kLine2,
     ""},
    {"StaticAddressConstant", "static int h = 2; static int *p = &h;",
     static_obj("h", 4, 4, true) + word(2) + static_obj("p", 4, 4, false) + address("h") + kLine2, ""},
    {"WithAQualifierLost", "const char *c = \"x\"; char *s = (const char *)\"y\";",
     obj("c", 4, 4, true) + literal("x", 0) + address(".LC0") + obj("s", 4, 4) + literal("y", 1) + address(".LC1") +
         kLine2,
     warn("initialization discards 'const' qualifier from pointer target type")},
    // No address constants: reported as before, and nothing written.
    {"OffsetNotAConstant", "int n = 1; int *p = &n + n;", obj("n", 4, 4, true) + word(1) + obj("p", 4, 4) + kLine2,
     err("nonnumerical constant in initializer")},
    {"ValueOfAPointer", "int *q = 0; int *p = q;", obj("q", 4, 4, true) + address("0") + obj("p", 4, 4) + kLine2,
     err("nonnumerical constant in initializer")},
    {"AddressOfAnotherType", "double d = 0.0; int *p = &d;",
     obj("d", 8, 8, true) + word(0) + word(0) + obj("p", 4, 4) + kLine2, err("type mismatch in pointer conversion")},
    {"AddressForAnInteger", "int x = 0; int y = &x;", obj("x", 4, 4, true) + word(0) + obj("y", 4, 4) + kLine2,
     err("nonnumerical constant in initializer")},
};

INSTANTIATE_TEST_SUITE_P(Addresses, FileScopeData, testing::ValuesIn(kAddresses),
                         [](const auto& info) { return std::string(info.param.name); });

// Tentative definitions after a function: the data section is entered
// for them at the end of the input.
TEST(FileScopeTentative, AfterAFunctionEnterTheDataSection) {
  RunResult r = run_onecc("int a;\nint f(void) { return a; }\nint b;\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string end = " #    4\n" + obj("a", 4, 4, true) + zero(4) + obj("b", 4, 4) + zero(4);
  ASSERT_GE(r.out.size(), end.size());
  EXPECT_EQ(r.out.substr(r.out.size() - end.size()), end) << r.out;
  EXPECT_GT(r.out.find("b_global_decl"), r.out.size() - end.size()) << r.out;
}

// A static local's address constant is data too, and its label names it.
TEST(FileScopeAddresses, StaticLocalsPointToGlobalsAndToEachOther) {
  RunResult r = run_onecc("int g = 1;\nint f(void) { static int k; static int *p = &g; static int *q = &k; return *p; }\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_NE(r.out.find(static_obj("p.1", 4, 4, true) + address("g")), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(static_obj("q.2", 4, 4, true) + address("k.0")), std::string::npos) << r.out;
  RunResult local = run_onecc("int f(void) { int l; static int *p = &l; return 0; }\n");
  EXPECT_EQ(local.err, err("nonnumerical constant in initializer"));
}

struct DiagCase {
  const char* name;
  const char* input;  // one line
  std::string err;
};

class FileScopeDiag : public testing::TestWithParam<DiagCase> {};

TEST_P(FileScopeDiag, ReportsThis) {
  const DiagCase& c = GetParam();
  RunResult r = run_onecc(std::string(c.input) + "\n");
  EXPECT_EQ(r.status, 0) << c.input;
  EXPECT_EQ(r.err, c.err) << c.input;
}

const DiagCase kDiag[] = {
    // Accepted, each of which was "duplicate declaration for" and
    // "duplicate definition of" before.
    {"RepeatedPrototypes", "int f(int); int f(int a); int f(int b) { return b; } int f(int);", ""},
    {"PrototypeWithParametersAfterEmptyParentheses", "int f(); int f(int a); int g(void) { return f(1); }", ""},
    {"StaticPrototypeThenDefinition", "static int f(void); static int f(void); static int f(void) { return 0; }", ""},
    {"ExternAndDefinitionAndExtern", "extern int e; int e = 4; extern int e; int e;", ""},
    {"BlockExternBeforeTheDefinition", "int f(void) { extern int late; return late; } int late = 2;", ""},
    // Still errors, naming the identifier.
    {"PrototypeWithOtherParameters", "int f(int); int f(double);", function_redeclared("f")},
    {"PrototypeWithAnotherResult", "int f(int); char f(int);", function_redeclared("f")},
    {"QualifierOfAPointeeDiffers", "int f(char *); int f(const char *);", function_redeclared("f")},
    // inline and restrict: where C allows them, and reported elsewhere.
    {"InlineAndRestrict",
     "inline int f(int *restrict p); static inline int g(void) { return 0; } int *restrict r; "
     "int h(char *restrict const s, const int *restrict t);",
     ""},
    {"InlineObject", "inline int x;", warn("variable `x' declared `inline'")},
    {"RestrictNonPointer", "restrict int x; int f(void) { return sizeof(restrict int); }",
     err("invalid use of `restrict'") + err("invalid use of `restrict'")},
    // Qualifiers may be written more than once.
    {"RepeatedQualifiers", "const const int c = 1; volatile const volatile int v; int *const const p;", ""},
};

INSTANTIATE_TEST_SUITE_P(Declarations, FileScopeDiag, testing::ValuesIn(kDiag),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
