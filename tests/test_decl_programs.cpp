// File-scope declarations compiled whole: the data each declaration lays
// down, in source order, with the diagnostics of its specifiers, declarators
// and initializers; the -d dump of what was installed; and block-scope
// arrays and function declarations in a program that runs; the storage of
// locals, statics and externs and their initializers.  Expected texts are
// built from the directive, dump and message templates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/run.h"
#include "tests/support/cases.h"
#include "tests/support/data_lines.h"

namespace {

using test_support::PrintTo;
using namespace test_support::data_lines;


std::string err(const std::string& text) { return "line 1: ERROR -- " + text + "\n"; }
std::string warn(const std::string& text) { return "line 1: WARNING -- " + text + "\n"; }

// One row of the table: an input with the complete assembly and the complete diagnostics expected
// from it. An empty err means that the compilation must be silent.
struct ProgramCase {
  // Becomes the last part of the test's name, so it must be unique in the table and use only
  // letters, digits and underscores, as GoogleTest requires.
  const char* name;
  const char* input;  // one line; a newline is added
  std::string out;
  std::string err;
};

class FileScope : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(FileScope, WritesItsDataAndDiagnostics) {
  const ProgramCase& c = GetParam();
  // The added newline is the input's only one, which is why each expected output in the table ends
  // with kLine2 after the last object.
  RunResult r = run_onecc(std::string(c.input) + "\n");
  // Equality of the whole text, not a search: an extra directive, a missing one or a changed order
  // fails the case. The checks are EXPECT, so a wrong output does not hide wrong diagnostics.
  EXPECT_EQ(r.out, c.out) << c.input;
  EXPECT_EQ(r.err, c.err) << c.input;
  // Zero is expected even for rows with errors, because these diagnostics do not stop the run.
  // Constructs that do stop it end with status 1 and belong in the DeclStops tests.
  EXPECT_EQ(r.status, 0) << c.input;
}

// Must stay above the table. Both are built at run time in order of definition within this file,
// so a table placed earlier would copy a string that is not yet constructed.
const std::string kToFloat = warn("converting integer to floating point in initializer");

const ProgramCase kFileScope[] = {
    // A declarator with an initializer defines its object where it stands;
    // one without is a tentative definition, written at the end of the
    // input (after its last line's comment), in source order.
    {"DeclaratorsInSourceOrderTentativeOnesAtTheEnd", "int a, b = 2, *c;",
     obj("b", 4, 4, true) + word(2) + kLine2 + obj("a", 4, 4) + zero(4) + obj("c", 4, 4) + zero(4), ""},
    {"PartialBraceListIsZeroFilled", "int a[3] = {1};", obj("a", 4, 12, true) + word(1) + zero(8) + kLine2, ""},
    {"SurplusItemsAreWrittenThenReported", "int a[3] = {1, 2, 3, 4};",
     obj("a", 4, 12, true) + word(1) + word(2) + word(3) + word(4) + kLine2, err("too many items in initializer")},
    {"NestedBraceLists", "int a[2][2] = {{1}, {3, 4}};",
     obj("a", 4, 16, true) + word(1) + zero(4) + word(3) + word(4) + kLine2, ""},
    // Without inner braces the items fill the rows in order (brace elision).
    {"ScalarItemsFillTheRowsInOrder", "int a[2][2] = {1, 2, 3, 4};",
     obj("a", 4, 16, true) + word(1) + word(2) + word(3) + word(4) + kLine2, ""},
    {"ElidedRowLeftShortIsZeroFilled", "int a[2][2] = {1, 2, 3};",
     obj("a", 4, 16, true) + word(1) + word(2) + word(3) + zero(4) + kLine2, ""},
    {"MissingInnerListIsZeroFilled", "short m[3][2] = {{1, 2}, {3}};",
     obj("m", 2, 12, true) + half(1) + half(2) + half(3) + zero(2) + zero(4) + kLine2, ""},
    {"TrailingCommaAccepted", "char s[4] = {'a', 'b',};", obj("s", 1, 4, true) + byte(97) + byte(98) + zero(2) + kLine2,
     ""},
    // The element the braced item stood for is zero, with the rest.
    {"BracesAroundAScalarItem", "int a[2] = {{1}};", obj("a", 4, 8, true) + zero(8) + kLine2,
     err("initializer list for non-array type")},
    {"BraceListForAScalar", "int x = {1};", obj("x", 4, 4, true) + kLine2, err("initializer list for non-array type")},
    {"VariableIsNotAConstant", "int y; int x = y;", obj("x", 4, 4, true) + kLine2 + obj("y", 4, 4) + zero(4),
     err("nonnumerical constant in initializer")},
    // A char array takes a string literal's characters and its zero.
    {"StringLiteralInitializesACharArray", "char s[3] = \"ab\";",
     obj("s", 1, 3, true) + "\t.string\t\"ab\"\n" + kLine2, ""},
    {"StringLiteralIsNotANumber", "int n = \"ab\";", obj("n", 4, 4, true) + kLine2,
     err("nonnumerical constant in initializer")},
    {"FoldedConstantsInitialize", "int a = 2 * 3; char c = 'a' + 1; long l = -1;",
     obj("a", 4, 4, true) + word(6) + obj("c", 1, 1) + byte(98) + obj("l", 4, 4) + word(-1) + kLine2, ""},
    {"FloatAndPointerInitializers",
     "float f = 2; double d = -1; float g = 0.1; int *p = 0; int *q = 4; int i = 2.5; unsigned char u = 300;",
     obj("f", 4, 4, true) + word(1073741824) + obj("d", 8, 8) + word(0) + word(-1074790400) + obj("g", 4, 4) +
         word(1036831949) + obj("p", 4, 4) + word(0) + obj("q", 4, 4) + obj("i", 4, 4) + obj("u", 1, 1) +
         byte(300) + kLine2,
     kToFloat + kToFloat + err("type mismatch or nonzero pointer initializer") + err("type mismatch in initializer")},
    {"DoubleArrayItems", "double m[2] = {1.5, 2};",
     obj("m", 8, 16, true) + word(0) + word(1073217536) + word(0) + word(1073741824) + kLine2, kToFloat},
    // Declared again with another type: reported, and the first one stays.
    {"IncompatibleRedeclarationIsReported", "int x; double x;", kLine2 + obj("x", 4, 4, true) + zero(4),
     err("duplicate declaration for x") + err("duplicate definition of `x'")},
    // Defined twice: reported, and written twice.
    {"DefinedTwiceIsReportedAndWrittenTwice", "int x = 1; int x = 2;",
     obj("x", 4, 4, true) + word(1) + obj("x", 4, 4) + word(2) + kLine2,
     err("duplicate declaration for x") + err("duplicate definition of `x'")},
    // A long double object is aligned to 16 as gcc -m32 writes it.
    {"SpecifiersInEitherOrder",
     "unsigned long int a; long unsigned int b; int long unsigned c; long double d; double long e; "
     "char unsigned f; short g; short void *h; long long i; int long long j; long unsigned long k; "
     "unsigned long long int l; long int long m; _Bool n;",
     kLine2 + obj("a", 4, 4, true) + zero(4) + obj("b", 4, 4) + zero(4) + obj("c", 4, 4) + zero(4) +
         obj("d", 16, 12) + zero(12) + obj("e", 16, 12) + zero(12) + obj("f", 1, 1) + zero(1) + obj("g", 2, 2) +
         zero(2) + obj("h", 4, 4) + zero(4) + obj("i", 8, 8) + zero(8) + obj("j", 8, 8) + zero(8) +
         obj("k", 8, 8) + zero(8) + obj("l", 8, 8) + zero(8) + obj("m", 8, 8) + zero(8) + obj("n", 1, 1) +
         zero(1),
     ""},
    {"IllegalSpecifierCombinationsDeclareNothing",
     "long long long a; short char b; unsigned float c; float unsigned d; void short e; int int f; "
     "signed unsigned g; static extern int i; long long double j; double long long k; "
     "short long long l; long long short m; unsigned _Bool n; _Bool signed o; long _Bool p; _Bool int q; int ok;",
     kLine2 + obj("ok", 4, 4, true) + zero(4),
     err("illegal size specifier") + err("illegal size specifier") + err("illegal sign specifier") +
         err("illegal type specifier") + err("illegal type specifier") + err("illegal type specifier") +
         err("illegal sign specifier") + err("illegal storage class specifier") +
         err("illegal size specifier") + err("illegal type specifier") + err("illegal size specifier") +
         // long long short: neither long joins the short.
         err("illegal size specifier") + err("illegal size specifier") + err("illegal sign specifier") +
         err("illegal type specifier") + err("illegal size specifier") + err("illegal type specifier")},
    // static writes no export and extern no storage; the others have no
    // effect on the data; a typedef declares a type name and writes nothing.
    // c, defined with its initializer, comes first; the tentative
    // definitions follow at the end, in order.
    {"QualifiersHaveNoEffectStaticAndExternDo",
     "static int a; extern char b; const int c = 3; volatile double d; int * const p; register short r; "
     "typedef int t;",
     obj("c", 4, 4, true) + word(3) + kLine2 + static_obj("a", 4, 4, false) + zero(4) + obj("d", 8, 8) + zero(8) +
         obj("p", 4, 4) + zero(4) + obj("r", 2, 2) + zero(2),
     ""},
    // A structure is aligned to its largest member alignment (a double member
    // counts 4) and as large as its members with their padding; an
    // enumeration is an int; a pointer to an incomplete union is a pointer.
    // All are tentative definitions, written at the end.
    {"StructUnionEnumObjects",
     "struct s { char c; double d; } v; enum e { A, B = 2 } w; union u *y; int ok; const struct s z;",
     kLine2 + obj("v", 4, 12, true) + zero(12) + obj("w", 4, 4) + zero(4) + obj("y", 4, 4) + zero(4) +
         obj("ok", 4, 4) + zero(4) + obj("z", 4, 12) + zero(12),
     ""},
    {"DeclaratorShapesAndErrors",
     "int a[-5]; int b[-1]; int c[2+3]; int d[2.0]; int f()(); int g[3](); int h()[3]; int (*k())(); "
     "int *&p; int e['a']; int *q[2]; int (*r)[2];",
     kLine2 + obj("c", 4, 20, true) + zero(20) + obj("p", 4, 4) + zero(4) + obj("e", 4, 388) + zero(388) +
         obj("q", 4, 8) + zero(8) + obj("r", 4, 4) + zero(4),
     err("illegal array dimension") + err("illegal array dimension") + err("illegal array dimension") +
         err("cannot have function returning function") + err("cannot have array of functions") +
         err("cannot have function returning array")},
    {"NoDeclarator", "int; int x;", kLine2 + obj("x", 4, 4, true) + zero(4), err("no declarator in declaration")},
    {"PrototypesWriteNothing", "int f(int a); double g(); int x;", kLine2 + obj("x", 4, 4, true) + zero(4), ""},
};

// The lambda replaces the default numeric suffix with the row's name, so a failure names its case
// and inserting a row does not rename the others.
INSTANTIATE_TEST_SUITE_P(Declarations, FileScope, ::testing::ValuesIn(kFileScope),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The -d dump of what was installed

std::string dump_id(const std::string& name) { return "\n\n        Dump: Id  = " + name + "\n"; }
std::string dump_global(const std::string& name, const std::string& type) {
  return dump_id(name) + "\n        Dump: VAR Stack. \n            Dump: block num =0\n\tGDECL\n\t\ttype = " + type +
         "\n\t\tstorage class = <no storage class>\n\t\treference parameter = FALSE\n\t\terror = FALSE\n";
}

TEST(DeclDump, ShowsTheBaseTypesOfSpecifiersAndDeclarators) {
  RunResult r = run_onecc(
      "unsigned long int a; int long unsigned b; double long c; char unsigned d; short e; long f; unsigned g; "
      "signed char h; char i; double m[2][3]; char *p;\n",
      "-d");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kLine2 + obj("a", 4, 4, true) + zero(4) + obj("b", 4, 4) + zero(4) + obj("c", 16, 12) + zero(12) +
                       obj("d", 1, 1) + zero(1) + obj("e", 2, 2) + zero(2) + obj("f", 4, 4) + zero(4) +
                       obj("g", 4, 4) + zero(4) + obj("h", 1, 1) + zero(1) + obj("i", 1, 1) + zero(1) +
                       obj("m", 8, 48) + zero(48) + obj("p", 4, 4) + zero(4));
  // Identifiers come in hash-bucket order: a 97, b 98, ... i 105, m 109, p 112.
  EXPECT_EQ(r.err, dump_global("a", "unsigned long int") + dump_global("b", "unsigned long int") +
                       dump_global("c", "long double") + dump_global("d", "unsigned char") +
                       dump_global("e", "signed short int") + dump_global("f", "signed long int") +
                       dump_global("g", "unsigned int") + dump_global("h", "signed char") +
                       dump_global("i", "signed char") + dump_global("m", "array of 2 array of 3 double") +
                       dump_global("p", "<no qual> pointer to signed char"));
}

TEST(DeclDump, ShowsParameterListsAsTheyWereBuilt) {
  // f and g lose their declarators to the duplicates; h's first parameter
  // has no name; k's ellipsis shows in its type; m keeps its reference flags.
  RunResult r = run_onecc(
      "int f(int a, int b, int a); int g(int a, int a, int a); int h(int, int b); int k(int a, ...); "
      "int m(int &r, int *&q);\n",
      "-d");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kLine2);
  const std::string dup = err("duplicate parameter declaration for `a'");
  EXPECT_EQ(r.err,
            dup + dup + dup +
                // a 97, b 98, f 102, g 103, h 104, k 107, m 109, q 113, r 114
                dump_id("a") + dump_id("b") + dump_id("f") + dump_id("g") +
                dump_global("h",
                            "function prototype (\n\tparam: id (null); type signed int\n"
                            "\tparam: id b; type signed int\n\t\t)\t\treturning signed int") +
                dump_global("k", "function prototype (elipsis) (\n\tparam: id a; type signed int\n\t\t)\t\treturning signed int") +
                dump_global("m",
                            "function prototype (\n\tparam: id r; type reference to signed int\n"
                            "\tparam: id q; type reference to <no qual> pointer to signed int\n"
                            "\t\t)\t\treturning signed int") +
                dump_id("q") + dump_id("r"));
}

// ---------------------------------------------------------------------------
// Constructs that stop the compilation

TEST(DeclStops, RefusedConstructsEndWithAnInternalError) {
  struct {
    const char* input;
    const char* message;
  } cases[] = {
      {"int & &r;\n", "duplicate reference"},
      {"void v;\n", "encode_global_decl: void data type"},
  };
  for (const auto& c : cases) {
    // Each input gets a run of its own because the first refused construct ends the compilation.
    RunResult r = run_onecc(c.input);
    EXPECT_EQ(r.status, 1) << c.input;
    // The BUG prefix marks an internal error, unlike the fatal error prefix expected for oversized
    // objects. Standard output is left unchecked in both tests.
    EXPECT_EQ(r.err, std::string("BUG: line 1: ") + c.message + "\n") << c.input;
  }
}

// The products pass the limits although each dimension fits an int. The global needs 2147483647 *
// 2 * 4 = 17179869176 bytes, more than 32 bits can hold. The locals need 4000000000 and 2400000000
// bytes, which would fit the limit for globals but not the smaller one for a block.
TEST(DeclStops, ObjectsBeyondTheTargetsReachEndTheRun) {
  struct {
    const char* input;
    const char* message;
  } cases[] = {
      {"int a[2147483647][2];\n", "global object a is larger than 4294967295 bytes"},
      {"int main() { char c; int a[1000000000]; return 0; }\n", "local storage of a block exceeds 2147483640 bytes"},
      {"int main() { double a[300000000][1]; return 0; }\n", "local storage of a block exceeds 2147483640 bytes"},
  };
  for (const auto& c : cases) {
    RunResult r = run_onecc(c.input);
    EXPECT_EQ(r.status, 1) << c.input;
    EXPECT_EQ(r.err, std::string("[fatal error] line 1: ") + c.message + "\n") << c.input;
  }
}

// ---------------------------------------------------------------------------
// Block-scope arrays and function declarations, run

TEST(DeclRun, BlockArraysAndBlockFunctionDeclarationsWork) {
  // The char variables between the arrays force padding, so a wrong offset or alignment would let
  // one variable overwrite another and change the printed values. The function twice is declared
  // only inside main and defined after it, so its calls depend on the block-scope declaration.
  const std::string program =
      "int printf(char *fmt, ...);\n"
      "int sum(int *v, int n) { int s; int i; s = 0; for (i = 0; i < n; i++) s = s + v[i]; return s; }\n"
      "int main() {\n"
      "  char c; int m[2][3]; double d[2]; char s[3]; char e;\n"
      "  int twice(int x);\n"
      "  int i; int j;\n"
      "  c = 'x'; e = 'y';\n"
      "  for (i = 0; i < 2; i++) for (j = 0; j < 3; j++) m[i][j] = i * 10 + j;\n"
      "  d[0] = 1.5; d[1] = d[0] * 2;\n"
      "  s[0] = 1; s[1] = 2; s[2] = s[0] + s[1];\n"
      "  { int inner[4]; inner[3] = m[1][2]; printf(\"%d\\n\", inner[3] + twice(s[2])); }\n"
      "  printf(\"%c %c %d %d %d\\n\", c, e, m[1][2], sum(m[0], 6), twice(s[2]));\n"
      "  printf(\"%f %f\\n\", d[0], d[1]);\n"
      "  return 0;\n"
      "}\n"
      "int twice(int x) { return x + x; }\n";
  // main's block: c 0, m 4..27, d 32..47, s 48..50, e 51, i 52, j 56; the
  // function declaration takes nothing.  The inner block: 16 bytes.
  RunResult compiled = run_onecc(program);
  EXPECT_EQ(compiled.err, "");
  // The size is the end of the last variable: j at 56 plus 4 gives 60. The array d starts at 32
  // because m ends at 28 and a double needs a multiple of 8. If the declaration of twice took
  // storage, i and j would move and this text would not be found.
  EXPECT_NE(compiled.out.find("\t\t\t\t# b_alloc_local_vars ( size = 60 )\n"), std::string::npos);
  EXPECT_NE(compiled.out.find("\t\t\t\t# b_alloc_local_vars ( size = 16 )\n"), std::string::npos);
  RunResult got = compile_and_run(program);
  // The same source built by gcc serves as the reference for the output.
  RunResult want = gcc_and_run(program);
  // ASSERT stops the test here, since comparing with the output of a failed reference run would
  // say nothing about this compiler.
  ASSERT_EQ(want.status, 0) << want.err;
  EXPECT_EQ(got.status, 0) << got.err;
  EXPECT_EQ(got.out, want.out);
  // The literal text guards against both programs being wrong in the same way. m[1][2] is 1 * 10 +
  // 2 = 12 and s[2] is 3, so the first line is 12 + 6 = 18; the sum over m is 0 + 1 + 2 + 10 + 11
  // + 12 = 36.
  EXPECT_EQ(got.out, "18\nx y 12 36 6\n1.500000 3.000000\n");
}

// ---------------------------------------------------------------------------
// Storage: local initializers with the scope of each local starting right
// after its declarator, local arrays with brace lists, static and extern at
// file scope, arrays sized by their initializer list, (void) and unnamed
// prototype parameters, and parameters declared as arrays or functions.
// Programs run and are compared with gcc's build; code shapes and messages
// are read off the templates.

namespace storage {

using test_support::PrintTo;
using namespace test_support::data_lines;

// ---------------------------------------------------------------------------
// Programs that run

struct ExecCase {
  const char* name;
  const char* source;
  const char* extra_c;  // a second file built by gcc, or ""
};

class DeclStorageRun : public ::testing::TestWithParam<ExecCase> {};

TEST_P(DeclStorageRun, PrintsWhatGccsBuildPrints) {
  const ExecCase& c = GetParam();
  RunResult want = gcc_and_run(c.source, c.extra_c);
  ASSERT_EQ(want.status, 0) << want.err;
  RunResult got = compile_and_run(c.source, c.extra_c);
  EXPECT_EQ(got.status, 0) << got.err;
  EXPECT_EQ(got.out, want.out);
  EXPECT_NE(want.out, "");
}

const ExecCase kExec[] = {
    {"LocalInitializersAndTheirScope",
     "int printf(char *fmt, ...);\n"
     "int twice(int k) { return 2 * k; }\n"
     "int main() {\n"
     "  int a = 100;\n"
     "  int n = twice(a), m = n + 1;\n"
     "  double d = m;\n"
     "  char c = 'A' + 2;\n"
     "  int *p = &a;\n"
     "  printf(\"%d %d %d %.1f %c %d\\n\", a, n, m, d, c, *p);\n"
     "  {\n"
     "    int b = a;\n"          // the outer a
     "    int a = 7, e = a * 3;\n"  // the new a
     "    int f = a + b;\n"
     "    printf(\"%d %d %d %d\\n\", b, a, e, f);\n"
     "  }\n"
     "  printf(\"%d\\n\", a);\n"
     "  return 0;\n"
     "}\n",
     ""},
    {"InitializersReadEarlierLocalsThroughAnyExpression",
     "int printf(char *fmt, ...);\n"
     "int id(int x) { return x; }\n"
     "int main() {\n"
     "  int a = 3;\n"
     "  int b = (a += 2, a * 2);\n"
     "  int c = a > 4 ? a : b;\n"
     "  int d = a && b;\n"
     "  int e = id(id(a) + b) | 1;\n"
     "  int *p = &e, q = *p + 1;\n"
     "  int arr[3] = {a, b, c};\n"
     "  int *r = arr + 1;\n"
     "  int s = r[1] + (int)sizeof arr;\n"
     "  printf(\"%d %d %d %d %d %d %d %d\\n\", a, b, c, d, e, q, *r, s);\n"
     "  return 0;\n"
     "}\n",
     ""},
    {"InitializersRunEachTimeTheBlockIsEntered",
     "int printf(char *fmt, ...);\n"
     "int main() {\n"
     "  int i;\n"
     "  for (i = 0; i < 3; i++) {\n"
     "    int k = i * 10;\n"
     "    int v[3] = {i};\n"
     "    printf(\"%d %d %d %d\\n\", k, v[0], v[1], v[2]);\n"
     "    k = 99; v[1] = 99; v[2] = 99;\n"
     "  }\n"
     "  return 0;\n"
     "}\n",
     ""},
    {"LocalArraysWithBraceLists",
     "int printf(char *fmt, ...);\n"
     "int main() {\n"
     "  int x = 5;\n"
     "  int a[5] = {1, x, x * 2};\n"
     "  int m[3][2] = {{1}, {3, 4}};\n"
     "  double d[3] = {1.5, 2};\n"
     "  char s[4] = {'o', 'k'};\n"
     "  int u[] = {4, 5, 6, 7};\n"
     "  int i;\n"
     "  for (i = 0; i < 5; i++) printf(\"%d \", a[i]);\n"
     "  for (i = 0; i < 6; i++) printf(\"%d \", m[i / 2][i % 2]);\n"
     "  printf(\"%.1f %.1f %.1f %s %d %d\\n\", d[0], d[1], d[2], s, u[3], (int)(sizeof u / sizeof u[0]));\n"
     "  return 0;\n"
     "}\n",
     ""},
    {"StaticAndExternAcrossTwoFiles",
     "int printf(char *fmt, ...);\n"
     "extern int counter;\n"
     "extern int bump(int k);\n"
     "extern int table[];\n"
     "static int hidden = 40;\n"
     "static double ratio;\n"
     "int shared = 2;\n"
     "int other_hidden();\n"
     "int peek() { extern int counter; int twice = 2 * counter; return twice; }\n"
     "int main(void) {\n"
     "  int before = counter;\n"
     "  int after = bump(3);\n"
     "  ratio = 0.5;\n"
     "  hidden = hidden + 2;\n"
     "  printf(\"%d %d %d %d\\n\", before, after, counter, table[2]);\n"
     "  printf(\"%d %.2f %d %d %d\\n\", hidden, ratio, other_hidden(), shared, peek());\n"
     "  return 0;\n"
     "}\n",
     "int counter = 5;\n"
     "int table[3] = {7, 8, 9};\n"
     "static int hidden = 1;\n"
     "extern int shared;\n"
     "int bump(int k) { counter += k; return counter; }\n"
     "int other_hidden() { return hidden + shared; }\n"},
    {"ExternThenDefinitionInOneFile",
     "int printf(char *fmt, ...);\n"
     "extern int late;\n"
     "extern int arr[];\n"
     "int show() { return late + arr[1]; }\n"
     "int late = 3;\n"
     "int arr[2] = {10, 20};\n"
     "int main() { printf(\"%d\\n\", show()); return 0; }\n",
     ""},
    {"FileScopeArraySizedByItsList",
     "int printf(char *fmt, ...);\n"
     "int g[] = {3, 1, 4, 1, 5};\n"
     "double h[] = {0.5, 1.5};\n"
     "int m[][2] = {{1}, {2, 3}, {4}};\n"
     "static int s[] = {9, 8};\n"
     "int main(void) {\n"
     "  int i;\n"
     "  for (i = 0; i < 5; i++) printf(\"%d \", g[i]);\n"
     "  for (i = 0; i < 6; i++) printf(\"%d \", m[i / 2][i % 2]);\n"
     "  printf(\"%.1f %.1f %d %d %d %d\\n\", h[0], h[1], s[0], s[1], (int)sizeof g, (int)sizeof m);\n"
     "  return 0;\n"
     "}\n",
     ""},
    {"PrototypesWithVoidAndUnnamedParameters",
     "int printf(char *fmt, ...);\n"
     "int add(int, int);\n"
     "double scale(double, int);\n"
     "int seven(void);\n"
     "int second(int, int b) { return b; }\n"
     "int add(int a, int b) { return a + b; }\n"
     "double scale(double x, int k) { return x * k; }\n"
     "int seven(void) { return 7; }\n"
     "int main(void) {\n"
     "  printf(\"%d %.2f %d %d\\n\", add(2, 3), scale(1.25, 4), seven(), second(1, 2));\n"
     "  return 0;\n"
     "}\n",
     ""},
    {"ArrayAndFunctionParameters",
     "int printf(char *fmt, ...);\n"
     "int sum(int a[], int n) { int s = 0; int i; for (i = 0; i < n; i++) s = s + a[i]; return s; }\n"
     "int corner(int m[][3]) { return m[1][2]; }\n"
     "int fixed(int v[10]) { return v[1]; }\n"
     "int triple(int k) { return 3 * k; }\n"
     "int apply(int f(int), int x) { return f(x); }\n"
     "int count(char *names[]) { int n = 0; while (names[n]) n++; return n; }\n"
     "int main(int argc, char *argv[]) {\n"
     "  int v[4] = {1, 2, 3, 4};\n"
     "  int m[2][3] = {{0}, {0, 0, 6}};\n"
     "  char *names[3] = {\"x\", \"y\"};\n"
     "  printf(\"%d %d %d %d %d %d %d\\n\", sum(v, 4), corner(m), fixed(v), apply(triple, 5), count(names),\n"
     "         argc, argv[argc] == 0);\n"
     "  return 0;\n"
     "}\n",
     ""},
};

INSTANTIATE_TEST_SUITE_P(Programs, DeclStorageRun, ::testing::ValuesIn(kExec),
                         [](const auto& info) { return std::string(info.param.name); });

// The elements a partial brace list leaves out are zero even over a stack
// that earlier calls left dirty, and even in a program with a memset of its
// own (which poisons what it touches and counts its calls); the fill keeps
// %edi, which the caller may hold across the call.
TEST(DeclStorage, ZeroFillIsTheCompilersOwn) {
  const std::string source =
      "int printf(char *fmt, ...);\n"
      "int edi_kept(int (*fn)(int), int arg);\n"
      "int calls;\n"
      "char *memset(char *p, int c, unsigned n) {\n"
      "  unsigned i;\n"
      "  calls++;\n"
      "  for (i = 0; i < n; i++) p[i] = 7;\n"
      "  return p;\n"
      "}\n"
      "int dirty(int v) { int junk[40]; int i; for (i = 0; i < 40; i++) junk[i] = v; return junk[5]; }\n"
      "int partial(int k) {\n"
      "  int a[6] = {k, k + 1};\n"
      "  char s[5] = {'h', 'i'};\n"
      "  double d[3] = {1.5};\n"
      "  int m[2][3] = {{1}, {2, 3}};\n"
      "  int i;\n"
      "  for (i = 0; i < 6; i++) printf(\"%d \", a[i]);\n"
      "  for (i = 0; i < 5; i++) printf(\"%d \", s[i]);\n"
      "  for (i = 0; i < 6; i++) printf(\"%d \", m[i / 3][i % 3]);\n"
      "  printf(\"%.1f %.1f %.1f\\n\", d[0], d[1], d[2]);\n"
      "  return a[0] + a[5];\n"
      "}\n"
      "int main() {\n"
      "  dirty(-1);\n"
      "  printf(\"%d\\n\", edi_kept(partial, 4));\n"
      "  dirty(99);\n"
      "  partial(1);\n"
      "  printf(\"calls %d\\n\", calls);\n"
      "  return 0;\n"
      "}\n";
  // Calls fn(arg) with a marker in %edi and gives its result, or -1 when the
  // marker did not survive.
  const std::string extra =
      "int edi_kept(int (*fn)(int), int arg) {\n"
      "  int marker = 0x5a5a5a5a, after, r;\n"
      "  __asm__ volatile(\"pushl %[arg]\\n\\tmovl %[marker], %%edi\\n\\tcall *%[fn]\\n\\t\"\n"
      "                   \"addl $4, %%esp\\n\\tmovl %%edi, %[after]\"\n"
      "                   : [after] \"=m\"(after), \"=a\"(r)\n"
      "                   : [marker] \"r\"(marker), [fn] \"r\"(fn), [arg] \"r\"(arg)\n"
      "                   : \"ecx\", \"edx\", \"edi\", \"memory\", \"cc\");\n"
      "  return after == marker ? r : -1;\n"
      "}\n";
  const std::string want =
      "4 5 0 0 0 0 104 105 0 0 0 1 0 0 2 3 0 1.5 0.0 0.0\n4\n"
      "1 2 0 0 0 0 104 105 0 0 0 1 0 0 2 3 0 1.5 0.0 0.0\ncalls 0\n";
  RunResult reference = gcc_and_run(source, extra);
  ASSERT_EQ(reference.status, 0) << reference.err;
  ASSERT_EQ(reference.out, want);
  RunResult got = compile_and_run(source, extra);
  EXPECT_EQ(got.status, 0) << got.err;
  EXPECT_EQ(got.out, want);
}

// ---------------------------------------------------------------------------
// Code shapes

// The comment lines ("\t\t\t\t# b_...") of an output, in order.
std::vector<std::string> comments(const std::string& out) {
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < out.size()) {
    size_t end = out.find('\n', pos);
    if (end == std::string::npos) end = out.size();
    std::string line = out.substr(pos, end - pos);
    if (line.rfind("\t\t\t\t# ", 0) == 0) lines.push_back(line.substr(6));
    pos = end + 1;
  }
  return lines;
}

// The comments from the first one equal to `first`, `count` of them.
std::vector<std::string> comments_from(const std::string& out, const std::string& first, size_t count) {
  std::vector<std::string> all = comments(out);
  for (size_t i = 0; i < all.size(); ++i) {
    if (all[i] == first) return {all.begin() + i, all.begin() + std::min(all.size(), i + count)};
  }
  return {};
}

TEST(DeclStorageCode, ScalarInitializersAreAssignmentsAfterTheBlocksStorage) {
  // a at -8 and b at -4 of an 8-byte area; b's initializer reads the new a.
  RunResult r = run_onecc("int main() { int a = 1; int b = a; return b; }\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::vector<std::string> want = {
      "b_alloc_local_vars ( size = 8 )",
      "b_push_loc_addr (offset = -8)",
      "b_push_const_int (1)",
      "b_assign (signed int)",
      "b_pop ()",
      "b_push_loc_addr (offset = -4)",
      "b_push_loc_addr (offset = -8)",
      "b_deref (signed int)",
      "b_assign (signed int)",
      "b_pop ()",
  };
  EXPECT_EQ(comments_from(r.out, want.front(), want.size()), want) << r.out;
}

TEST(DeclStorageCode, PartlyListedLocalArrayIsZeroedFirst) {
  // The 12 bytes of a take the 16-byte area at -16; the fill comes before
  // the listed item's assignment, and no function is called for it.
  RunResult r = run_onecc("int main() { int a[3] = {5}; return a[0]; }\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> want = {
      "b_alloc_local_vars ( size = 12 )",
      "b_zero_fill (offset = -16, size = 12)",
      "b_push_loc_addr (offset = -16)",
  };
  EXPECT_EQ(comments_from(r.out, want.front(), want.size()), want) << r.out;
  EXPECT_EQ(r.out.find("b_funcall_by_name"), std::string::npos) << r.out;
  // A fully listed array needs no fill.
  r = run_onecc("int main() { int a[2] = {5, 6}; return a[0]; }\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.find("b_zero_fill"), std::string::npos) << r.out;
}


struct DataCase {
  const char* name;
  const char* input;  // one line
  std::string out;
};

class DeclStorageData : public ::testing::TestWithParam<DataCase> {};

TEST_P(DeclStorageData, WritesThisData) {
  const DataCase& c = GetParam();
  RunResult r = run_onecc(std::string(c.input) + "\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "") << c.input;
  EXPECT_EQ(r.out, c.out) << c.input;
}

const DataCase kData[] = {
    {"ListSizesTheArrayAndFollowsItsHeader", "int a[] = {1, 2, 3}; int b;",
     obj("a", 4, 12, true) + word(1) + word(2) + word(3) + kLine2 + obj("b", 4, 4, false) + zero(4)},
    {"InnerListsOfASizedByListArrayAreFilled", "int m[][2] = {{1}, {2, 3}};",
     obj("m", 4, 16, true) + word(1) + zero(4) + word(2) + word(3) + kLine2},
    {"ExternWritesNothing", "extern int e; extern double f[]; int x;", kLine2 + obj("x", 4, 4, true) + zero(4)},
    {"ExternThenDefinitionWritesOnce", "extern int e; int e = 4; extern int e;",
     obj("e", 4, 4, true) + word(4) + kLine2},
    {"StaticInTheDataSectionAlready", "int x = 1; static int s = 7;",
     obj("x", 4, 4, true) + word(1) + static_obj("s", 4, 4, false) + word(7) + kLine2},
    {"GlobalAfterStaticStaysInTheDataSection", "static char c[2] = {1}; static int s; int x;",
     static_obj("c", 1, 2, true) + "\t.byte\t1\n" + zero(1) + kLine2 + static_obj("s", 4, 4, false) + zero(4) +
         obj("x", 4, 4, false) + zero(4)},
};

INSTANTIATE_TEST_SUITE_P(FileScope, DeclStorageData, ::testing::ValuesIn(kData),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DeclStorageCode, StaticAfterAFunctionEntersTheDataSection) {
  // The static header switches to the data section as a global one does, so
  // the next function's prologue switches back.
  RunResult r = run_onecc("int f() { return 1; }\nstatic int s = 3;\nint g() { return s; }\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string want =
      static_obj("s", 4, 4, true) + word(3) + " #    3\n\t\t\t\t# b_func_prologue (g)\n\t.text\n.global g\n";
  EXPECT_NE(r.out.find(want), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find(".globl s"), std::string::npos) << r.out;
}

// ---------------------------------------------------------------------------
// Diagnostics

struct DiagCase {
  const char* name;
  const char* input;  // one line
  std::string err;
};

std::string err(const std::string& text) { return "line 1: ERROR -- " + text + "\n"; }
std::string warn(const std::string& text) { return "line 1: WARNING -- " + text + "\n"; }

class DeclStorageDiag : public ::testing::TestWithParam<DiagCase> {};

TEST_P(DeclStorageDiag, ReportsThis) {
  const DiagCase& c = GetParam();
  RunResult r = run_onecc(std::string(c.input) + "\n");
  EXPECT_EQ(r.status, 0) << c.input;
  EXPECT_EQ(r.err, c.err) << c.input;
}

const DiagCase kDiag[] = {
    {"LocalBraceListForAScalar", "int main() { int x = {1}; return 0; }",
     err("initializer list for non-array type")},
    {"LocalSurplusItems", "int main() { int a[2] = {1, 2, 3}; return 0; }", err("too many items in initializer")},
    {"LocalSurplusInnerList", "int main() { int a[1][2] = {{1}, {2}}; return 0; }",
     err("too many items in initializer")},
    {"LocalItemsFillTheRowsInOrder", "int main() { int m[2][2] = {1, 2}; return 0; }", ""},
    {"LocalArrayFromAScalar", "int main() { int a[3] = 5; return 0; }", err("initializing illegal type")},
    {"LocalArrayWithoutSize", "int main() { int a[]; a[0] = 1; return 0; }",
     warn("array `a' assumed to have one element")},
    {"FileScopeArrayWithoutSize", "int a[];", warn("array `a' assumed to have one element")},
    {"ExternArrayWithoutSizeIsQuiet", "extern int a[];", ""},
    {"DuplicateLocalWithInitializer", "int main() { int i = 1; int i = 2; return i; }",
     err("duplicate declaration for i")},
    {"LocalShadowingAParameter", "int f(int a) { int a = 1; return a; }", err("duplicate declaration for a")},
    // A static local's initializer is data, checked as at file scope.
    {"StaticLocalNonConstantInitializer", "int main() { int x; static int n = x; return n; }",
     err("nonnumerical constant in initializer")},
    {"StaticLocalPointerInitializer", "int main() { static int *p = 4; return 0; }",
     err("type mismatch or nonzero pointer initializer")},
    {"DuplicateStaticLocal", "int main() { static int n; static int n; return n; }",
     err("duplicate declaration for n")},
    {"InitializedExternLocal", "int main() { extern int n = 1; return n; }",
     err("initializer for extern declaration in a block")},
    {"VoidAmongOtherParameters", "int f(void, int); int g(int, void);",
     err("`void' must be the only parameter") + err("`void' must be the only parameter")},
    {"ArrayOfUnsizedArrays", "int a[3][];", err("illegal array dimension")},
    {"ExternWithAnotherType", "extern int x; extern double x;", err("duplicate declaration for x")},
    {"DefinitionWithAnotherTypeThanExtern", "extern int x; double x;",
     err("duplicate declaration for x") + err("duplicate definition of `x'")},
    {"UnnamedParametersAccepted", "int f(int, double, char *); int g(int (*)(int), int []);", ""},
    // A parameter of type void puts its whole declarator in error: nothing
    // is declared, so a later use finds no f.
    {"VoidParameterDeclaresNothing", "int f(void x); int main() { return f(1); }",
     err("parameter `x' has void type") + err("`f' is undefined")},
    {"VoidParameterAmongOthersAndInNestedDeclarators",
     "int g(int a, void y, int b); int (*p)(void z); int h(int (*cb)(const void v)); int q(void &r);",
     err("parameter `y' has void type") + err("parameter `z' has void type") + err("parameter `v' has void type") +
         err("parameter `r' has void type")},
    {"VoidParameterInATypeName", "int main() { return sizeof(int (*)(void x)); }",
     err("parameter `x' has void type")},
    {"PointerToVoidParameterIsFine", "int f(void *p); int g(void); int h(void (*k)(void));", ""},
};

INSTANTIATE_TEST_SUITE_P(Messages, DeclStorageDiag, ::testing::ValuesIn(kDiag),
                         [](const auto& info) { return std::string(info.param.name); });

// A definition whose parameter is void is reported, and its body is
// compiled as that of an unusable declaration, with no internal error.
TEST(DeclStorageDiagnostics, VoidParameterInADefinitionIsNoInternalError) {
  RunResult r = run_onecc("int f(void x) { return 0; }\nint g() { return 1; }\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err.rfind(err("parameter `x' has void type"), 0), 0u) << r.err;
  EXPECT_EQ(r.err.find("BUG"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("\t\t\t\t# b_func_prologue (g)\n"), std::string::npos) << r.out;
}

// ---------------------------------------------------------------------------
// The -d text of adjusted parameters

std::string dump_id(const std::string& name) { return "\n\n        Dump: Id  = " + name + "\n"; }
std::string dump_global(const std::string& name, const std::string& type) {
  return dump_id(name) + "\n        Dump: VAR Stack. \n            Dump: block num =0\n\tGDECL\n\t\ttype = " + type +
         "\n\t\tstorage class = <no storage class>\n\t\treference parameter = FALSE\n\t\terror = FALSE\n";
}

TEST(DeclDump, ArrayAndFunctionParametersShowAsPointers) {
  RunResult r = run_onecc("int f(int a[], char *argv[], int g(int)); int h(void);\n", "-d");
  EXPECT_EQ(r.status, 0);
  const std::string returning_int = "\t\t)\t\treturning signed int";
  // a 97, f 102, g 103, h 104, argv 600.
  EXPECT_EQ(r.err, dump_id("a") +
                       dump_global("f", "function prototype (\n"
                                        "\tparam: id a; type <no qual> pointer to signed int\n"
                                        "\tparam: id argv; type <no qual> pointer to <no qual> pointer to signed char\n"
                                        "\tparam: id g; type <no qual> pointer to function prototype (\n"
                                        "\tparam: id (null); type signed int\n" +
                                            returning_int + "\n" + returning_int) +
                       dump_id("g") +
                       dump_global("h", "function prototype\n\t<parameter list is null>\n\t\treturning signed int") +
                       dump_id("argv"));
}

}  // namespace storage

}  // namespace
