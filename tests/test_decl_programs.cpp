// File-scope declarations compiled whole: the data each declaration lays
// down, in source order, with the diagnostics of its specifiers, declarators
// and initializers; the -d dump of what was installed; and block-scope
// arrays and function declarations in a program that runs.  Expected texts
// are built from the directive, dump and message templates.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/run.h"

namespace {

// The header of a global object: comment, export, the section switch (only
// before the output's first object), alignment, type, size and label.
std::string obj(const std::string& name, int align, unsigned size, bool first = false) {
  // The pieces are joined in the exact order the compiler must write them, because the tests
  // compare whole outputs byte for byte. With first set, obj("a", 4, 4, true) gives the comment,
  // .globl a, .data, .align 4, .type, .size a, 4 and the label. The bytes of the object are not
  // included, so each expectation appends them after the header. Size is unsigned, so large sizes
  // print without a sign.
  return "\t\t\t\t# b_global_decl (" + name + ", alignment = " + std::to_string(align) +
         ", size = " + std::to_string(size) + ")\n" + ".globl " + name + "\n" + (first ? "\t.data\n" : "") +
         "\t.align\t" + std::to_string(align) + "\n" + "\t.type\t" + name + ", @object\n" + "\t.size\t" + name +
         ", " + std::to_string(size) + "\n" + name + ":\n";
}
// The header of a static object: no export; the data section is entered
// when the back end is not in it.
std::string static_obj(const std::string& name, int align, unsigned size, bool enter_data) {
  // A caller passes true when nothing before this object has entered the data section. Global
  // headers that follow then leave first false, as the static case in the table does for c after
  // a.
  return "\t\t\t\t# b_static_decl (" + name + ", alignment = " + std::to_string(align) +
         ", size = " + std::to_string(size) + ")\n" + (enter_data ? "\t.data\n" : "") + "\t.align\t" +
         std::to_string(align) + "\n" + "\t.type\t" + name + ", @object\n" + "\t.size\t" + name + ", " +
         std::to_string(size) + "\n" + name + ":\n";
}
// Covers both whole objects without an initializer and the unfilled rest of a brace list: int a[3]
// = {1} is word(1) and then 12 - 4 = 8 zero bytes. Runs are not merged across nesting levels, so
// short m[3][2] = {{1, 2}, {3}} expects zero(2) for the open row and a separate zero(4) for the
// missing one.
std::string zero(unsigned n) { return "\t.zero\t" + std::to_string(n) + "\n"; }
// Four bytes in signed decimal. Floating values appear as their bit patterns: 2.0f is 0x40000000,
// hence 1073741824. A double takes two words, low half first, so -1.0 is word(0) and then
// word(-1074790400), the signed reading of 0xBFF00000.
std::string word(int v) { return "\t.long\t" + std::to_string(v) + "\n"; }
// The value is printed as given and not reduced to eight bits, so the initializer 300 for an
// unsigned char is expected as .byte 300.
std::string byte(int v) { return "\t.byte\t" + std::to_string(v) + "\n"; }
// Two bytes, used for the items of short arrays.
std::string half(int v) { return "\t.value\t" + std::to_string(v) + "\n"; }
// The line-number comment written when the input's one newline is read.
const std::string kLine2 = " #    2\n";

// The line number is fixed at 1, so this helper and warn fit only diagnostics raised on the first
// input line. Calls are concatenated in the order the messages are reported, since errors and
// warnings share one stream.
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

// The true argument goes to the first object actually written, not the first declared: after ten
// refused declarations it is on ok, and after a[0] and b[-1] it is on c. A header can stand
// without data when its initializer is refused. One declaration may report more than once: long
// long long j gives two of the eleven messages in its row. Sizes follow from folded dimensions, as
// in int e['a'], where 97 * 4 = 388.
const ProgramCase kFileScope[] = {
    {"DeclaratorsInSourceOrder", "int a, b = 2, *c;",
     obj("a", 4, 4, true) + zero(4) + obj("b", 4, 4) + word(2) + obj("c", 4, 4) + zero(4) + kLine2, ""},
    {"PartialBraceListIsZeroFilled", "int a[3] = {1};", obj("a", 4, 12, true) + word(1) + zero(8) + kLine2, ""},
    {"SurplusItemsAreWrittenThenReported", "int a[3] = {1, 2, 3, 4};",
     obj("a", 4, 12, true) + word(1) + word(2) + word(3) + word(4) + kLine2, err("too many items in initializer")},
    {"NestedBraceLists", "int a[2][2] = {{1}, {3, 4}};",
     obj("a", 4, 16, true) + word(1) + zero(4) + word(3) + word(4) + kLine2, ""},
    {"ScalarItemsAgainstArrayElements", "int a[2][2] = {1, 2, 3, 4};", obj("a", 4, 16, true) + kLine2,
     err("initializing illegal type") + err("initializing illegal type") + err("initializing illegal type") +
         err("initializing illegal type") + err("too many items in initializer")},
    {"MissingInnerListIsZeroFilled", "short m[3][2] = {{1, 2}, {3}};",
     obj("m", 2, 12, true) + half(1) + half(2) + half(3) + zero(2) + zero(4) + kLine2, ""},
    {"TrailingCommaAccepted", "char s[4] = {'a', 'b',};", obj("s", 1, 4, true) + byte(97) + byte(98) + zero(2) + kLine2,
     ""},
    {"BracesAroundAScalarItem", "int a[2] = {{1}};", obj("a", 4, 8, true) + zero(4) + kLine2,
     err("initializer list for non-array type")},
    {"BraceListForAScalar", "int x = {1};", obj("x", 4, 4, true) + kLine2, err("initializer list for non-array type")},
    {"VariableIsNotAConstant", "int y; int x = y;", obj("y", 4, 4, true) + zero(4) + obj("x", 4, 4) + kLine2,
     err("nonnumerical constant in initializer")},
    {"StringLiteralIsNotAConstant", "char s[3] = \"ab\";", obj("s", 1, 3, true) + kLine2,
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
    {"DuplicateGlobalWrittenTwice", "int x; double x;",
     obj("x", 4, 4, true) + zero(4) + obj("x", 8, 8) + zero(8) + kLine2,
     err("duplicate declaration for x") + err("duplicate definition of `x'")},
    {"SpecifiersInEitherOrder",
     "unsigned long int a; long unsigned int b; int long unsigned c; long double d; double long e; "
     "char unsigned f; short g; short void *h;",
     obj("a", 4, 4, true) + zero(4) + obj("b", 4, 4) + zero(4) + obj("c", 4, 4) + zero(4) + obj("d", 8, 8) +
         zero(8) + obj("e", 8, 8) + zero(8) + obj("f", 1, 1) + zero(1) + obj("g", 2, 2) + zero(2) +
         obj("h", 4, 4) + zero(4) + kLine2,
     ""},
    {"IllegalSpecifierCombinationsDeclareNothing",
     "long long a; short char b; unsigned float c; float unsigned d; void short e; int int f; "
     "signed unsigned g; const const int h; static extern int i; long long long j; int ok;",
     obj("ok", 4, 4, true) + zero(4) + kLine2,
     err("illegal size specifier") + err("illegal size specifier") + err("illegal sign specifier") +
         err("illegal type specifier") + err("illegal type specifier") + err("illegal type specifier") +
         err("illegal sign specifier") + err("illegal type qualifier") + err("illegal storage class specifier") +
         err("illegal size specifier") + err("illegal size specifier")},
    // static writes no export and extern no storage; the others have no
    // effect.  The static object's header enters the data section, so the
    // next header finds it entered already.
    {"QualifiersHaveNoEffectStaticAndExternDo",
     "static int a; extern char b; const int c = 3; volatile double d; int * const p; register short r; "
     "typedef int t;",
     static_obj("a", 4, 4, true) + zero(4) + obj("c", 4, 4) + word(3) + obj("d", 8, 8) +
         zero(8) + obj("p", 4, 4) + zero(4) + obj("r", 2, 2) + zero(2) + obj("t", 4, 4) + zero(4) + kLine2,
     ""},
    {"StructUnionEnumAreNotTranslated",
     "struct s { int x; } v; enum e { A, B = 2 } w; union u *y; int ok; const struct s z;",
     obj("ok", 4, 4, true) + zero(4) + kLine2,
     err("struct and union types are not implemented") + err("enum types are not implemented") +
         err("struct and union types are not implemented") + err("struct and union types are not implemented")},
    {"DeclaratorShapesAndErrors",
     "int a[0]; int b[-1]; int c[2+3]; int d[2.0]; int f()(); int g[3](); int h()[3]; int (*k())(); "
     "int *&p; int e['a']; int *q[2]; int (*r)[2];",
     obj("c", 4, 20, true) + zero(20) + obj("p", 4, 4) + zero(4) + obj("e", 4, 388) + zero(388) +
         obj("q", 4, 8) + zero(8) + obj("r", 4, 4) + zero(4) + kLine2,
     err("illegal array dimension") + err("illegal array dimension") + err("illegal array dimension") +
         err("cannot have function returning function") + err("cannot have array of functions") +
         err("cannot have function returning array")},
    {"NoDeclarator", "int; int x;", obj("x", 4, 4, true) + zero(4) + kLine2, err("no declarator in declaration")},
    {"PrototypesWriteNothing", "int f(int a); double g(); int x;", obj("x", 4, 4, true) + zero(4) + kLine2, ""},
};

// The lambda replaces the default numeric suffix with the row's name, so a failure names its case
// and inserting a row does not rename the others.
INSTANTIATE_TEST_SUITE_P(Declarations, FileScope, ::testing::ValuesIn(kFileScope),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The -d dump of what was installed

std::string dump_id(const std::string& name) { return "\n\n        Dump: Id  = " + name + "\n"; }
// Extends dump_id, which alone is the expectation for an identifier that has no declaration
// attached. The type text is inserted unchanged, so callers must supply the embedded newlines and
// tabs of a function prototype themselves. The remaining fields are fixed to block 0, no storage
// class and no error.
std::string dump_global(const std::string& name, const std::string& type) {
  return dump_id(name) + "\n        Dump: VAR Stack. \n            Dump: block num =0\n\tGDECL\n\t\ttype = " + type +
         "\n\t\tstorage class = <no storage class>\n\t\treference parameter = FALSE\n\t\terror = FALSE\n";
}

TEST(DeclDump, ShowsTheBaseTypesOfSpecifiersAndDeclarators) {
  // Pairs such as unsigned long int and int long unsigned must dump the same type, which shows
  // that word order is lost once the specifiers are combined. Where no sign is written, short,
  // long and char are shown as signed, while plain double gets no such prefix.
  RunResult r = run_onecc(
      "unsigned long int a; int long unsigned b; double long c; char unsigned d; short e; long f; unsigned g; "
      "signed char h; char i; double m[2][3]; char *p;\n",
      "-d");
  EXPECT_EQ(r.status, 0);
  // The -d option leaves the assembly as it is, since the dump goes to the error stream. The array
  // m takes 2 * 3 * 8 = 48 bytes and the alignment of its element type.
  EXPECT_EQ(r.out, obj("a", 4, 4, true) + zero(4) + obj("b", 4, 4) + zero(4) + obj("c", 8, 8) + zero(8) +
                       obj("d", 1, 1) + zero(1) + obj("e", 2, 2) + zero(2) + obj("f", 4, 4) + zero(4) +
                       obj("g", 4, 4) + zero(4) + obj("h", 1, 1) + zero(1) + obj("i", 1, 1) + zero(1) +
                       obj("m", 8, 48) + zero(48) + obj("p", 4, 4) + zero(4) + kLine2);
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
  // has no name; k's ellipsis is not recorded; m keeps its reference flags.
  RunResult r = run_onecc(
      "int f(int a, int b, int a); int g(int a, int a, int a); int h(int, int b); int k(int a, ...); "
      "int m(int &r, int *&q);\n",
      "-d");
  EXPECT_EQ(r.status, 0);
  // Prototypes lay down no data, so only the line comment remains.
  EXPECT_EQ(r.out, kLine2);
  // Reported once for each repetition after the first use of the name: f repeats a once and g
  // twice, which makes the three copies expected below.
  const std::string dup = err("duplicate parameter declaration for `a'");
  // The diagnostics come before the dump. Parameter names are dumped as bare identifiers too, and
  // q precedes r although r is declared first, because the order comes from the hash buckets and
  // not from the source.
  EXPECT_EQ(r.err,
            dup + dup + dup +
                // a 97, b 98, f 102, g 103, h 104, k 107, m 109, q 113, r 114
                dump_id("a") + dump_id("b") + dump_id("f") + dump_id("g") +
                dump_global("h",
                            "function prototype (\n\tparam: id (null); type signed int\n"
                            "\tparam: id b; type signed int\n\t\t)\t\treturning signed int") +
                dump_global("k", "function prototype (\n\tparam: id a; type signed int\n\t\t)\t\treturning signed int") +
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

}  // namespace
