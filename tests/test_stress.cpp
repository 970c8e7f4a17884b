// Stress tests: enormous, deeply nested and malformed inputs, and outputs
// that cannot be written.  Each case is checked for the diagnostics and exit
// status the compiler gives it, and the big programs are assembled and run.
// Every run of onecc sits under a hang guard (timeout) generous enough for
// the sanitizer build on a slow two-core machine; the guard only catches
// hangs, it does not measure speed.  The big inputs are generated here.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>

#include "tests/support/run.h"
#include "tests/support/cases.h"

namespace {

using test_support::PrintTo;

// Sanitizer reports must end the process with a signal (never a plain
// status 1 that looks like a syntax error); leaks are not reported, since
// the compiler keeps everything it allocates until it exits.
const std::string kEnv =
    "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 "
    "UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:print_stacktrace=1 ";
const std::string kOnecc = kEnv + "timeout 300 '" + ONECC_PATH + "'";

std::string repeat(const std::string& s, size_t n) {
  std::string r;
  r.reserve(s.size() * n);
  for (size_t i = 0; i < n; ++i) r += s;
  return r;
}

// "f(0), f(1), ..., f(n-1)" for a piece maker f and a separator.
std::string join(size_t n, const std::string& sep, const std::function<std::string(size_t)>& piece) {
  std::string r;
  for (size_t i = 0; i < n; ++i) {
    if (i > 0) r += sep;
    r += piece(i);
  }
  return r;
}

// Runs onecc on `input` under the hang guard; `redirect` may replace its
// standard output (">/dev/null", ">&-", ">/dev/full").
RunResult guarded_onecc(const std::string& input, const std::string& redirect = "") {
  return run_command(kOnecc + " " + redirect, input);
}

// a, a NUL byte, b.
std::string with_nul(const std::string& a, const std::string& b) { return a + '\0' + b; }

// Whether `text` is `pattern` with each "<N>" in it standing for a number.
bool matches(const std::string& text, const std::string& pattern) {
  size_t t = 0, p = 0;
  while (p < pattern.size()) {
    if (pattern.compare(p, 3, "<N>") == 0) {
      size_t digits = t;
      while (t < text.size() && text[t] >= '0' && text[t] <= '9') ++t;
      if (t == digits) return false;
      p += 3;
    } else {
      if (t == text.size() || text[t] != pattern[p]) return false;
      ++t, ++p;
    }
  }
  return t == text.size();
}

bool has_sanitizer_report(const std::string& err) {
  return err.find("Sanitizer") != std::string::npos || err.find("runtime error") != std::string::npos;
}

// ---------------------------------------------------------------------------
// Inputs and the diagnostics they must give

struct DiagnosedCase {
  const char* name;
  std::function<std::string()> input;
  int status;
  std::string err;  // the whole of standard error; "<N>" stands for a number
};

const std::string kMemoryExhausted = "line 1: ERROR -- memory exhausted (column <N>)\n";
const std::string kFatalBlockDepth = "MAX Stack DEPTH reached in \"st_enter_block\".\n\n";
std::string storage_overflow(const char* list) {
  return std::string("overflow in storage list ") + list + " \"add_storage_list\"\n\n";
}

// "int fK(int p0, ..., int pK-1);" on line K, for K = 1 .. n: n distinct function types.
std::string function_types(size_t n) {
  std::string r;
  for (size_t k = 1; k <= n; ++k)
    r += "int f" + std::to_string(k) + "(" +
         join(k, ", ", [](size_t i) { return "int p" + std::to_string(i); }) + ");\n";
  return r;
}

// "int aK[K];" on line K, for K = 1 .. n: n distinct array types.
std::string array_types(size_t n) {
  std::string r;
  for (size_t k = 1; k <= n; ++k) r += "int a" + std::to_string(k) + "[" + std::to_string(k) + "];\n";
  return r;
}

std::string nested_blocks(size_t inner) {
  return "int main() {" + repeat("{", inner) + repeat("}", inner) + " return 0; }\n";
}

const DiagnosedCase kDiagnosed[] = {
    // Line length and the column counter.
    {"TenMegabyteLineOfBlanks", [] { return "int x;" + repeat(" ", 10000000) + "#"; }, 1,
     "line 1: ERROR -- syntax error (column 10000007)\n"},
    {"TenMegabyteLineOfTabs", [] { return "int x;" + repeat("\t", 10000000) + "#"; }, 1,
     "line 1: ERROR -- syntax error (column 80000001)\n"},
    {"TenMegabyteLineAccepted", [] { return "int x;" + repeat(" ", 10000000) + "int y;\n"; }, 0, ""},
    // The parser's stack limit: 10000 entries.
    {"TenThousandNestedParentheses",
     [] { return "int x = " + repeat("(", 10000) + "1" + repeat(")", 10000) + ";\n"; }, 2,
     kMemoryExhausted},
    {"TenThousandNestedMinus", [] { return "int x = " + repeat("- ", 10000) + "1;\n"; }, 2,
     kMemoryExhausted},
    {"TenThousandNestedParenthesesInBody",
     [] { return "int main() { return " + repeat("(", 10000) + "0" + repeat(")", 10000) + "; }\n"; }, 2,
     kMemoryExhausted},
    {"NineThousandNestedParentheses",
     [] { return "int x = " + repeat("(", 9000) + "1" + repeat(")", 9000) + ";\n"; }, 0, ""},
    // Block depth: the function body is block 1, ten levels are allowed.
    {"TenNestedBlocks", [] { return nested_blocks(9); }, 0, ""},
    {"ElevenNestedBlocks", [] { return nested_blocks(10); }, 1, "[fatal error] line 1: " + kFatalBlockDepth},
    // The type storage lists hold 500 types of each kind.
    {"FiveHundredPointerTypes", [] { return "int " + repeat("*", 500) + "p;\n"; }, 0, ""},
    {"FiveHundredFirstPointerType", [] { return "int " + repeat("*", 501) + "p;\n"; }, 1,
     "[fatal error] line 1: " + storage_overflow("ptr")},
    {"FiveHundredArrayTypes", [] { return array_types(500); }, 0, ""},
    {"FiveHundredFirstArrayType", [] { return array_types(501); }, 1,
     "[fatal error] line 501: " + storage_overflow("arr")},
    {"FiveHundredFunctionTypes", [] { return function_types(500); }, 0, ""},
    {"FiveHundredFirstFunctionType", [] { return function_types(501); }, 1,
     "[fatal error] line 501: " + storage_overflow("func")},
    // NUL bytes: a token of their own outside literals, the end of a comment inside one.
    {"NulAfterDeclaration", [] { return with_nul("int x;", ""); }, 1,
     "line 1: ERROR -- syntax error (column 7)\n"},
    {"NulFirst", [] { return with_nul("", "int x;"); }, 1, "line 1: ERROR -- syntax error (column 1)\n"},
    {"NulEndsComment", [] { return with_nul("/*", "int x;\n"); }, 0,
     "line 1: ERROR -- open comment at EOF\n"},
    {"NulInCommentNotCounted", [] { return with_nul("int x; /* ", " */"); }, 1,
     "line 1: ERROR -- open comment at EOF\nline 1: ERROR -- syntax error (column 13)\n"},
    {"NulInStringLiteral", [] { return with_nul("int g(); int f() { return g(\"a", "b\"); }\n"); }, 0,
     ""},
    // Carriage returns.
    {"CrLfLineEnds", [] { return std::string("int x;\r\nint y;\r\n"); }, 1,
     "line 1: ERROR -- syntax error (column 7)\n"},
    {"CrOnSecondLine", [] { return std::string("int x;\n\r\n"); }, 1,
     "line 2: ERROR -- syntax error (column 1)\n"},
    {"CrInCommentAndString", [] { return std::string("/* a\r\n */ int g(); int f() { return g(\"\r\"); }\n"); },
     0, ""},
    // Input that ends inside a construct.
    {"EmptyInput", [] { return std::string(); }, 1, "line 1: ERROR -- syntax error (column 0)\n"},
    {"EndsInConstant", [] { return std::string("int x = 12"); }, 1,
     "line 1: ERROR -- syntax error (column 10)\n"},
    {"EndsInIdentifier", [] { return std::string("int ab"); }, 1, "line 1: ERROR -- syntax error (column 6)\n"},
    {"EndsInExponent", [] { return std::string("int x = 1.5e"); }, 1,
     "line 1: ERROR -- syntax error (column 12)\n"},
    {"EndsInHexPrefix", [] { return std::string("int x = 0x"); }, 1,
     "line 1: ERROR -- syntax error (column 10)\n"},
    {"EndsInOperator", [] { return std::string("int f() { return 1 >"); }, 1,
     "line 1: ERROR -- syntax error (column 20)\n"},
    {"EndsInSlash", [] { return std::string("int x; /"); }, 1, "line 1: ERROR -- syntax error (column 8)\n"},
    {"EndsInCommentOpener", [] { return std::string("int x; /*"); }, 0, "line 1: ERROR -- open comment at EOF\n"},
    {"EndsInCommentStar", [] { return std::string("int x; /* a *"); }, 0,
     "line 1: ERROR -- open comment at EOF\n"},
    {"OpenCommentOverLines", [] { return std::string("int x;\n/* a\nb\n"); }, 0,
     "line 4: ERROR -- open comment at EOF\n"},
    {"EndsInString", [] { return std::string("char *s = \"abc"); }, 1,
     "line 1: ERROR -- syntax error (column 11)\n"},
    {"EndsInStringEscape", [] { return std::string("char *s = \"abc\\"); }, 1,
     "line 1: ERROR -- syntax error (column 11)\n"},
    {"EndsInCharConstant", [] { return std::string("int c = 'a"); }, 1,
     "line 1: ERROR -- syntax error (column 9)\n"},
    {"EndsInCharEscape", [] { return std::string("int c = '\\"); }, 1,
     "line 1: ERROR -- syntax error (column 9)\n"},
    {"EndsInEllipsisPrefix", [] { return std::string("int f(int a, .."); }, 1,
     "line 1: ERROR -- syntax error (column 14)\n"},
};

void PrintTo(const DiagnosedCase& c, std::ostream* os) { *os << c.name; }

class Diagnosed : public testing::TestWithParam<DiagnosedCase> {};

TEST_P(Diagnosed, GivesItsDiagnosticsAndStatus) {
  const DiagnosedCase& c = GetParam();
  RunResult r = guarded_onecc(c.input(), ">out.s");
  EXPECT_EQ(r.status, c.status) << r.err.substr(0, 2000);
  EXPECT_TRUE(matches(r.err, c.err)) << r.err.substr(0, 2000);
}

INSTANTIATE_TEST_SUITE_P(Stress, Diagnosed, testing::ValuesIn(kDiagnosed),
                         [](const testing::TestParamInfo<DiagnosedCase>& info) { return info.param.name; });

// Bytes 127 to 255 are tokens of their own (which no production accepts)
// outside literals and comments; inside them they are ordinary characters,
// and a character constant gives their value as a signed char.
TEST(Stress, HighBytesOutsideLiteralsAreSyntaxErrors) {
  for (int b = 127; b <= 255; ++b) {
    SCOPED_TRACE(b);
    RunResult r = guarded_onecc("int x;" + std::string(1, char(b)) + "\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "line 1: ERROR -- syntax error (column 7)\n");
  }
}

TEST(Stress, HighBytesInsideLiteralsAndComments) {
  std::string bytes;
  for (int b = 127; b <= 255; ++b) bytes += char(b);
  RunResult r = guarded_onecc("/* " + bytes + " */ int g(); int f() { return g(\"" + bytes + "\"); }\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_NE(r.out.find(bytes), std::string::npos) << "the string literal's bytes reach the assembly unchanged";
  for (int b = 127; b <= 255; ++b) {
    SCOPED_TRACE(b);
    RunResult rc = guarded_onecc("int c = '" + std::string(1, char(b)) + "';\n");
    EXPECT_EQ(rc.status, 0);
    EXPECT_EQ(rc.err, "");
    int value = b < 128 ? b : b - 256;
    EXPECT_NE(rc.out.find("\t.long\t" + std::to_string(value) + "\n"), std::string::npos);
  }
}

TEST(Stress, NulCharacterConstantIsZero) {
  RunResult r = guarded_onecc(with_nul("int c = '", "';\n"));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_NE(r.out.find("\t.long\t0\n"), std::string::npos);
}

// ---------------------------------------------------------------------------
// Big programs, compiled, assembled and run

struct ProgramCase {
  const char* name;
  std::function<std::string()> source;
  std::string output;  // what the program prints
};

struct BuildRun {
  int onecc_status = -1;
  std::string onecc_err;
  int link_status = -1;
  std::string link_err;
  int run_status = -1;
  std::string run_out;
  // The same program from onecc -c's object: the object compared with GNU
  // as's, then linked and run.
  int object_status = -1;
  std::string object_err;
  int object_run_status = -1;
  std::string object_run_out;
};

// onecc under the hang guard, then gcc -m32 and the program, from the
// assembly and from the object; the large files are removed afterwards.
BuildRun build_and_run(const std::string& source) {
  std::string dir = scratch_dir();
  {
    std::ofstream(dir + "/prog.c", std::ios::binary) << source;
  }
  std::string cd = "cd '" + dir + "' && ";
  BuildRun b;
  RunResult r = run_command(cd + kOnecc + " <prog.c >prog.s");
  b.onecc_status = r.status;
  b.onecc_err = r.err;
  if (r.status == 0) {
    r = run_command(cd + "timeout 600 gcc -m32 -no-pie -Wa,--noexecstack prog.s -o prog");
    b.link_status = r.status;
    b.link_err = r.err;
    if (r.status == 0) {
      r = run_command(cd + "timeout 60 ./prog");
      b.run_status = r.status;
      b.run_out = r.out;
    }
    r = run_command(cd + kOnecc + " -c <prog.c >prog.o && timeout 600 as --32 --noexecstack prog.s -o prog_as.o && bash '" +
                    ONECC_SOURCE_DIR "/tests/objects/compare.sh' prog_as.o prog.o && timeout 600 gcc -m32 -no-pie prog.o -o prog_obj");
    b.object_status = r.status;
    b.object_err = r.out + r.err;
    if (r.status == 0) {
      r = run_command(cd + "timeout 60 ./prog_obj");
      b.object_run_status = r.status;
      b.object_run_out = r.out;
    }
  }
  run_command(cd + "rm -f prog.c prog.s prog prog.o prog_as.o prog_obj");
  return b;
}

const std::string kPrintf = "int printf();\n";

std::string main_printing(const std::string& format, const std::string& args) {
  return "int main() {\n  printf(\"" + format + "\\n\", " + args + ");\n  return 0;\n}\n";
}

// A million distinct identifiers, a hundred locals in each of 10,000 sibling blocks.
std::string distinct_identifiers() {
  std::string body;
  for (size_t b = 0; b < 10000; ++b) {
    std::string first = "v" + std::to_string(100 * b), last = "v" + std::to_string(100 * b + 99);
    body += "  { int " + join(100, ", ", [b](size_t i) { return "v" + std::to_string(100 * b + i); }) + "; " +
            first + " = 1; " + last + " = 2; s = s + " + first + " + " + last + "; }\n";
  }
  return kPrintf + "int main() {\n  int s;\n  s = 0;\n" + body + "  printf(\"%d\\n\", s);\n  return 0;\n}\n";
}

// A million locals of one block, declared as one list of declarators or as
// a million declarations; the first, middle and last are used.
std::string million_locals(const std::string& declarations) {
  return kPrintf + "int main() {\n" + declarations +
         "  v0 = 1;\n  v500000 = 2;\n  v999999 = 3;\n  printf(\"%d %d %d\\n\", v0, v500000, v999999);\n"
         "  return 0;\n}\n";
}

std::string million_declarators() {
  return million_locals("  int " + join(1000000, ", ", [](size_t i) { return "v" + std::to_string(i); }) + ";\n");
}

std::string million_declarations() {
  return million_locals(join(1000000, "", [](size_t i) { return "  int v" + std::to_string(i) + ";\n"; }));
}

std::string long_identifiers() {
  std::string stem = repeat("x", 1 << 20);
  return kPrintf + "int " + stem + "b;\nint " + stem + "c;\n" + "int main() {\n  " + stem + "b = 5;\n  " + stem +
         "c = 6;\n  printf(\"%d %d\\n\", " + stem + "b, " + stem + "c);\n  return 0;\n}\n";
}

std::string many_cases() {
  std::string body = join(10000, " ", [](size_t i) {
    return "case " + std::to_string(i) + ": return " + std::to_string(3 * i) + ";";
  });
  return kPrintf + "int g(int x) {\n  switch (x) {\n" + body + "\n  }\n  return -1;\n}\n" +
         main_printing("%d %d %d %d %d", "g(0), g(1), g(5000), g(9999), g(10000)");
}

std::string many_parameters() {
  std::string params = join(1000, ", ", [](size_t i) { return "int p" + std::to_string(i); });
  std::string args = join(1000, ", ", [](size_t i) { return std::to_string(i); });
  return kPrintf + "int f(" + params + ") {\n  return p0 - p999 + p500 * 2 + p1;\n}\n" +
         main_printing("%d", "f(" + args + ")");
}

std::string many_functions() {
  std::string defs;
  for (size_t i = 0; i < 100000; ++i)
    defs += "int f" + std::to_string(i) + "() { return " + std::to_string(i) + "; }\n";
  return kPrintf + defs + main_printing("%d %d %d", "f0(), f54321(), f99999()");
}

std::string nested_calls() {
  return kPrintf + "int f(int x) { return x + 1; }\n" +
         main_printing("%d", repeat("f(", 200) + "0" + repeat(")", 200));
}

std::string sum_of_operands(size_t n) {
  return kPrintf + "int main() {\n  int a;\n  a = 1;\n  printf(\"%d\\n\", " + join(n, " + ", [](size_t) {
           return std::string("a");
         }) + ");\n  return 0;\n}\n";
}

const ProgramCase kPrograms[] = {
    {"TenMegabyteStringLiteral",
     [] { return kPrintf + "int strlen();\n" + main_printing("%d", "strlen(\"" + repeat("ab", 5000000) + "\")"); },
     "10000000\n"},
    // A literal of a million pieces, each a hex digit that could lengthen
    // an escape before it: every join looks back over its last piece only.
    {"MillionPiecesOfOneLiteral",
     [] {
       return kPrintf + "char s[] = " + join(1000000, " ", [](size_t i) {
                return std::string("\"") + "0123456789abcdef"[i % 16] + "\"";
              }) + " \"\\x4\" \"1\";\n" +
              main_printing("%d %c %c %d %c", "(int)sizeof s, s[0], s[999999], s[1000000], s[1000001]");
     },
     "1000003 0 f 4 1\n"},
    {"OneMegabyteIdentifiers", long_identifiers, "5 6\n"},
    {"MillionDistinctIdentifiers", distinct_identifiers, "30000\n"},
    {"MillionDeclaratorsInOneDeclaration", million_declarators, "1 2 3\n"},
    {"MillionDeclarationsInOneBlock", million_declarations, "1 2 3\n"},
    {"NineThousandNestedMinusOnVariable",
     [] { return kPrintf + "int main() {\n  int a;\n  a = 5;\n  printf(\"%d\\n\", " + repeat("- ", 9001) + "a);\n  return 0;\n}\n"; },
     "-5\n"},
    {"NineThousandNestedMinusOnConstant",
     [] { return kPrintf + "int x = " + repeat("- ", 9001) + "7;\n" + main_printing("%d", "x"); }, "-7\n"},
    {"NineThousandNestedParenthesesInBody",
     [] { return kPrintf + main_printing("%d", repeat("(", 9000) + "42" + repeat(")", 9000)); }, "42\n"},
    {"CallsNestedTwoHundredDeep", nested_calls, "200\n"},
    {"SwitchWithTenThousandCases", many_cases, "0 3 15000 29997 -1\n"},
    {"FunctionWithThousandParameters", many_parameters, "2\n"},
    {"HundredThousandFunctions", many_functions, "0 54321 99999\n"},
    {"HundredThousandOperandExpression", [] { return sum_of_operands(100000); }, "100000\n"},
};

void PrintTo(const ProgramCase& c, std::ostream* os) { *os << c.name; }

class Program : public testing::TestWithParam<ProgramCase> {};

TEST_P(Program, CompilesAndRuns) {
  const ProgramCase& c = GetParam();
  BuildRun b = build_and_run(c.source());
  ASSERT_EQ(b.onecc_status, 0) << b.onecc_err.substr(0, 2000);
  EXPECT_EQ(b.onecc_err.substr(0, 2000), "");
  ASSERT_EQ(b.link_status, 0) << b.link_err.substr(0, 2000);
  EXPECT_EQ(b.run_status, 0);
  EXPECT_EQ(b.run_out, c.output);
  ASSERT_EQ(b.object_status, 0) << b.object_err.substr(0, 2000);
  EXPECT_EQ(b.object_run_status, 0);
  EXPECT_EQ(b.object_run_out, c.output);
}

INSTANTIATE_TEST_SUITE_P(Stress, Program, testing::ValuesIn(kPrograms),
                         [](const testing::TestParamInfo<ProgramCase>& info) { return info.param.name; });

// A million operands: about 300 MB of assembly, checked by counting the
// additions and looking at the end of the function.
TEST(Stress, MillionOperandExpression) {
  RunResult r = guarded_onecc(sum_of_operands(1000000),
                              ">big.s; status=$?; grep -c '# b_arith_rel_op (' big.s; tail -c 300 big.s; "
                              "rm -f big.s; exit $status");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "999999");
  EXPECT_NE(r.out.find("\t\t\t\t# b_func_epilogue (main)\n\tmovl\t$0, %eax\n\tleave\n\tret\n"), std::string::npos)
      << r.out;
}

// Left-deep trees of a million operands with other operators: nothing may
// recurse once per operand.  The constant sum is folded to one value.
struct ChainCase {
  const char* name;
  std::string declarations;
  std::string operand;
  std::string op;
};

const ChainCase kChains[] = {
    {"Subtractions", "int a;", "a", " - "},
    {"Comparisons", "int a;", "a", " < "},
    {"Commas", "int a;", "a", ", "},
    {"LogicalAnds", "int a;", "a", " && "},
    {"LogicalOrs", "int a;", "a", " || "},
    {"Shifts", "int a;", "a", " << "},
    {"MixedIntAndDouble", "int a; double d;", "a + d", " + "},
    {"LongLongProducts", "long long a;", "a", " * "},
    {"LongLongQuotients", "unsigned long long a;", "a", " / "},
    {"LongLongShifts", "long long a;", "a", " >> "},
    {"LongLongComparisons", "long long a;", "a", " <= "},
    {"MixedLongLongAndInt", "long long a; int i;", "a + i", " - "},
    {"LongDoubleSums", "long double x;", "x", " + "},
    {"MixedLongDoubleAndLongLong", "long double x; long long a;", "x * a", " - "},
};

void PrintTo(const ChainCase& c, std::ostream* os) { *os << c.name; }

class Chain : public testing::TestWithParam<ChainCase> {};

// -O holds the whole function, about a kilobyte per operation; the thread
// sanitizer's shadow memory multiplies that several times over, so that
// build gives -O a fifth of the chain (the other builds the whole of it).
#if defined(__SANITIZE_THREAD__)
constexpr size_t kHeldChainOperands = 200000;
#else
constexpr size_t kHeldChainOperands = 1000000;
#endif

TEST_P(Chain, MillionOperandsCompile) {
  const ChainCase& c = GetParam();
  auto source_of = [&c](size_t count) {
    std::string operands = join(count, c.op, [&c](size_t) { return c.operand; });
    return "int f() {\n  " + c.declarations + "\n  return (" + operands + ");\n}\n";
  };
  // The stack machine's code, and -O's, which holds the whole function.
  for (const char* options : {"", "-O "}) {
    const std::string source = source_of(*options == '\0' ? 1000000 : kHeldChainOperands);
    RunResult r = guarded_onecc(source, std::string(options) + ">/dev/null");
    EXPECT_EQ(r.status, 0) << options;
    EXPECT_EQ(r.err.substr(0, 2000), "") << options;
  }
}

INSTANTIATE_TEST_SUITE_P(Stress, Chain, testing::ValuesIn(kChains),
                         [](const testing::TestParamInfo<ChainCase>& info) { return info.param.name; });

TEST(Stress, MillionConstantsFoldToOne) {
  RunResult r = guarded_onecc("int x = " + join(1000000, " + ", [](size_t) { return std::string("1"); }) + ";\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_NE(r.out.find("x:\n\t.long\t1000000\n"), std::string::npos) << r.out.substr(0, 2000);
}

// A million long long constants fold in 64 bits: 10^6 * 2^32 is
// 4294967296000000, 0x000f424000000000, written low word first.
TEST(Stress, MillionLongLongConstantsFoldToOne) {
  RunResult r =
      guarded_onecc("long long x = " + join(1000000, " + ", [](size_t) { return std::string("4294967296"); }) + ";\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_NE(r.out.find("x:\n\t.long\t0\n\t.long\t1000000\n"), std::string::npos) << r.out.substr(0, 2000);
}

// ---------------------------------------------------------------------------
// Standard output that cannot be written, and standard input that cannot be read

struct OutputFailureCase {
  const char* name;
  std::function<std::string()> input;
  const char* redirect;
  int error;              // the errno whose text ends the message
  std::string first_err;  // what comes before the write failure's message; "<N>" stands for a number
};

std::string many_globals() {
  // More than a megabyte of assembly, so the failure shows before the end.
  return join(20000, "", [](size_t i) { return "int v" + std::to_string(i) + ";\n"; });
}

const OutputFailureCase kOutputFailures[] = {
    {"ClosedAtFinalFlush", [] { return std::string("int x;\n"); }, ">&-", EBADF, ""},
    {"FullAtFinalFlush", [] { return std::string("int x;\n"); }, ">/dev/full", ENOSPC, ""},
    {"ClosedDuringRun", many_globals, ">&-", EBADF, ""},
    {"FullDuringRun", many_globals, ">/dev/full", ENOSPC, ""},
    {"FullAfterSyntaxError", [] { return std::string("int x;\nint y = ;\n"); }, ">/dev/full", ENOSPC,
     "line 2: ERROR -- syntax error (column 9)\n"},
    {"ClosedAfterSyntaxError", [] { return std::string("int x;\nint y = ;\n"); }, ">&-", EBADF,
     "line 2: ERROR -- syntax error (column 9)\n"},
    {"FullAfterFatalError", [] { return nested_blocks(10); }, ">/dev/full", ENOSPC,
     "[fatal error] line 1: " + kFatalBlockDepth},
    {"FullAfterMemoryExhausted",
     [] { return "int x;\nint y = " + repeat("(", 10000) + "1" + repeat(")", 10000) + ";\n"; }, ">/dev/full",
     ENOSPC, "line 2: ERROR -- memory exhausted (column <N>)\n"},
    {"FullAfterSemanticErrors", [] { return std::string("int x;\ndouble x;\n"); }, ">/dev/full", ENOSPC,
     "line 2: ERROR -- duplicate declaration for x\nline 2: ERROR -- duplicate definition of `x'\n"},
};

void PrintTo(const OutputFailureCase& c, std::ostream* os) { *os << c.name; }

class OutputFailure : public testing::TestWithParam<OutputFailureCase> {};

TEST_P(OutputFailure, ReportsTheReasonWithStatusTwo) {
  const OutputFailureCase& c = GetParam();
  RunResult r = guarded_onecc(c.input(), c.redirect);
  EXPECT_EQ(r.status, 2);
  std::string message = std::string("onecc: cannot write output: ") + strerror(c.error) + "\n";
  EXPECT_TRUE(matches(r.err, c.first_err + message)) << r.err;
}

INSTANTIATE_TEST_SUITE_P(Stress, OutputFailure, testing::ValuesIn(kOutputFailures),
                         [](const testing::TestParamInfo<OutputFailureCase>& info) { return info.param.name; });

TEST(Stress, MillionOperandExpressionToFullDisk) {
  RunResult r = guarded_onecc(sum_of_operands(1000000), ">/dev/full");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, std::string("onecc: cannot write output: ") + strerror(ENOSPC) + "\n");
}

// A reader that goes away early: the write fails with EPIPE and is reported
// like any other write failure, not by dying of SIGPIPE.
TEST(Stress, ReaderGoneAway) {
  RunResult r = run_command("( " + kOnecc + "; echo \"status $?\" >&2 ) | head -c 1 >/dev/null", many_globals());
  EXPECT_EQ(r.err, std::string("onecc: cannot write output: ") + strerror(EPIPE) + "\nstatus 2\n");
}

// Under a memory limit too small for the input, the run ends with a fatal
// message and status 1 (or, when the input buffer cannot grow, a one-line
// message and status 2), never with a signal or an uncaught exception.
TEST(Stress, MemoryExhaustionEndsWithAMessage) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers cannot run under a virtual memory limit";
#endif
  const std::string inputs[] = {sum_of_operands(1000000), distinct_identifiers(),
                                kPrintf + main_printing("%d", "\"" + repeat("ab", 25000000) + "\"")};
  for (const std::string& input : inputs) {
    for (int megabytes : {40, 80, 120, 160, 200, 240}) {
      SCOPED_TRACE(std::to_string(megabytes) + " MB for " + input.substr(0, 80));
      RunResult r = run_command("ulimit -v " + std::to_string(megabytes * 1024) + "; " + kOnecc + " >/dev/null", input);
      if (r.status == 0) {
        EXPECT_EQ(r.err, "");
        continue;
      }
      bool fatal = r.status == 1 && r.err.rfind("[fatal error] line ", 0) == 0;
      bool input_buffer = r.status == 2 && r.err.rfind("onecc: ", 0) == 0;
      EXPECT_TRUE(fatal || input_buffer) << "status " << r.status << ": " << r.err.substr(0, 2000);
      EXPECT_EQ(r.err.find('\n'), r.err.find_last_not_of('\n') + 1) << "one message: " << r.err.substr(0, 2000);
    }
  }
}

// A comment is dropped as it is read: one comment line of 100 MB takes no
// more memory than one of 10 MB (the scanner's buffer holds one block of it
// at a time), as far as the peak resident memory of onecc tells.
TEST(Stress, LongCommentLineIsNotHeld) {
  std::string dir = scratch_dir();
  const std::string file = dir + "/comment.c";
  long peak[2] = {0, 0};
  const long sizes[2] = {10000000, 100000000};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(std::to_string(sizes[i]) + " bytes of comment");
    RunResult made = run_command("{ printf '/*'; head -c " + std::to_string(sizes[i]) +
                                 " /dev/zero | tr '\\000' x; printf '*/ int x;\\n'; } > '" + file + "'");
    ASSERT_EQ(made.status, 0) << made.err;
    RunResult r;
    peak[i] = peak_memory_kb(kOnecc + " < '" + file + "'", &r);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("# b_global_decl (x,"), std::string::npos) << r.out.substr(0, 2000);
    ASSERT_GT(peak[i], 0);
  }
  EXPECT_LT(peak[1], 2 * peak[0]) << "peak resident memory in kB: " << peak[0] << " for 10 MB, " << peak[1]
                                  << " for 100 MB";
}

// An input that cannot be read ends the run with one line on standard error
// (no line prefix) and status 2.
TEST(Stress, UnreadableInput) {
  for (const char* redirect : {"<&-", "</"}) {
    SCOPED_TRACE(redirect);
    RunResult r = guarded_onecc("int x;\n", redirect);
    EXPECT_EQ(r.status, 2);
    ASSERT_FALSE(r.err.empty());
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    EXPECT_NE(r.err.rfind("line ", 0), 0u) << r.err;
    EXPECT_FALSE(has_sanitizer_report(r.err)) << r.err;
  }
}

}  // namespace
