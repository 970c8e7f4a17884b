// Constants and their types: integer constants typed by their suffix and
// value, constant expressions folded in their operands' types, float
// constants and float arithmetic.  Programs are compiled by onecc, linked
// with gcc -m32 and run, and must print what gcc's build of the same source
// prints; the diagnostics are read from onecc's standard error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/run.h"
#include "tests/support/cases.h"

namespace {

using test_support::PrintTo;

// Builds `src` with both compilers and compares what the programs print.
// One integer expression, written once with constant operands (folded by
// the compiler) and once over variables of the constants' types (computed
// at run time).  Decimal constants above 2147483647 without a suffix are
// long long, as C99 types them.
struct FoldCase {
  const char* folded;  // an expression of constants
  const char* decls;   // the variables of the run-time form, with their values
  const char* vars;    // the same expression over them
};

const FoldCase kFoldCases[] = {
    {"4294967290u < 2", "unsigned a = 4294967290u; int b = 2;", "a < b"},
    {"0x80000000u >> 31", "unsigned a = 0x80000000u; int b = 31;", "a >> b"},
    {"0x80000000 >> 31", "unsigned a = 0x80000000; int b = 31;", "a >> b"},
    {"0xffffffffu / 2", "unsigned a = 0xffffffffu; int b = 2;", "a / b"},
    {"-1 < 0u ? 0 : 1", "int a = -1; unsigned b = 0u;", "a < b ? 0 : 1"},
    {"3000000000u % 7", "unsigned a = 3000000000u; int b = 7;", "a % b"},
    {"0xffffffff + 1", "unsigned a = 0xffffffff; int b = 1;", "a + b"},
    {"2147483647 + 1u", "int a = 2147483647; unsigned b = 1u;", "a + b"},
    {"-1 > 0x7fffffff", "int a = -1; int b = 0x7fffffff;", "a > b"},
    {"-1 > 0xffffffff", "int a = -1; unsigned b = 0xffffffff;", "a > b"},
    {"-1 > 0x80000000", "int a = -1; unsigned b = 0x80000000;", "a > b"},
    {"1u - 2", "unsigned a = 1u; int b = 2;", "a - b"},
    {"-2 / 1u", "int a = -2; unsigned b = 1u;", "a / b"},
    {"-7 % 3u", "int a = -7; unsigned b = 3u;", "a % b"},
    {"-7 % 3", "int a = -7; int b = 3;", "a % b"},
    {"-7 / 2", "int a = -7; int b = 2;", "a / b"},
    {"100u * 3000000", "unsigned a = 100u; int b = 3000000;", "a * b"},
    {"1ul << 31", "unsigned long a = 1ul; int b = 31;", "a << b"},
    {"-1L < 0", "long a = -1L; int b = 0;", "a < b"},
    {"-1L < 0u", "long a = -1L; unsigned b = 0u;", "a < b"},
    {"0xffffffffL >> 4", "unsigned long a = 0xffffffffL; int b = 4;", "a >> b"},
    {"0x7fffffffL - 1", "long a = 0x7fffffffL; int b = 1;", "a - b"},
    {"2147483648UL / 3", "unsigned long a = 2147483648UL; int b = 3;", "a / b"},
    {"037777777777 >> 1", "unsigned a = 037777777777; int b = 1;", "a >> b"},
    {"017777777777 + 1u", "int a = 017777777777; unsigned b = 1u;", "a + b"},
    {"~0u >> 1", "unsigned a = 0u; int b = 1;", "~a >> b"},
    {"-1u / 3", "unsigned a = 1u; int b = 3;", "-a / b"},
    {"'a' * 2U", "char a = 'a'; unsigned b = 2U;", "a * b"},
    {"5U == 5", "unsigned a = 5U; int b = 5;", "a == b"},
    {"(int)3000000000u < 0", "unsigned a = 3000000000u; int b = 0;", "(int)a < b"},
    {"(unsigned)-1 / 3", "int a = -1; int b = 3;", "(unsigned)a / b"},
    {"(unsigned char)0x1ffu + 0", "unsigned a = 0x1ffu; int b = 0;", "(unsigned char)a + b"},
    {"(long)0x80000000u >> 31", "unsigned a = 0x80000000u; int b = 31;", "(long)a >> b"},
    {"0x7fffffff * 2u", "int a = 0x7fffffff; unsigned b = 2u;", "a * b"},
    {"4000000000u > 3000000000u", "unsigned a = 4000000000u; unsigned b = 3000000000u;", "a > b"},
    {"12UL + 077 + 0x1f", "unsigned long a = 12UL; int b = 077 + 0x1f;", "a + b"},
    {"(double)4294967295u > 4e9", "unsigned a = 4294967295u; double b = 4e9;", "(double)a > b"},
    {"2147483648 - 1", "long long a = 2147483648; int b = 1;", "a - b"},
    {"-2147483648 < 0", "long long a = 2147483648; int b = 0;", "-a < b"},
    {"4294967296 >> 1", "long long a = 4294967296; int b = 1;", "a >> b"},
    {"2147483648 + 0u", "long long a = 2147483648; unsigned b = 0u;", "a + b"},
};

// The text of an expression inside a printf format.
std::string as_format_text(const char* expression) {
  std::string text;
  for (const char* p = expression; *p != '\0'; ++p) text += *p == '%' ? std::string("%%") : std::string(1, *p);
  return text;
}

// Each row prints its value's 32 bits and whether its type is signed
// (E * 0 - 1 is -1 for a signed E and 4294967295 for an unsigned one).
std::string fold_program() {
  std::string src = "int printf(const char *fmt, ...);\nint main(void) {\n";
  for (const FoldCase& c : kFoldCases) {
    const std::string f = std::string("(") + c.folded + ")";
    const std::string v = std::string("(") + c.vars + ")";
    src += "  printf(\"" + as_format_text(c.folded) + ": %u %d\\n\", (unsigned)" + f + ", " + f + " * 0 - 1 < 0);\n";
    src += "  { " + std::string(c.decls) + " printf(\"vars " + as_format_text(c.vars) + ": %u %d\\n\", (unsigned)" + v +
           ", " + v + " * 0 - 1 < 0); }\n";
  }
  return src + "  return 0;\n}\n";
}

TEST(ConstantTypes, FoldedAndRunTimeExpressionsAgreeWithGcc) { expect_same_output_as_gcc(fold_program()); }

// The folded values of these examples, worked out by hand from
// C's rules, beside gcc's agreement above.
TEST(ConstantTypes, TheFoldedValuesAreCs) {
  RunResult r = compile_and_run(
      "int printf(const char *fmt, ...);\n"
      "int main(void) {\n"
      "  printf(\"%d %d %u %d %u %d\\n\", 4294967290u < 2, 0x80000000u >> 31, 0xffffffffu / 2,\n"
      "         -1 < 0u ? 0 : 1, 3000000000u % 7, 4294967295u == -1);\n"
      "  return 0;\n"
      "}\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "0 1 2147483647 1 4 1\n");
}

// Global initializers take a constant's value in its own type: an unsigned
// constant converted to floating point is not negative.
TEST(ConstantTypes, InitializersFromUnsignedConstants) {
  expect_same_output_as_gcc(
      "int printf(const char *fmt, ...);\n"
      "double d = 4294967295u;\n"
      "float f = 3000000000u;\n"
      "unsigned long ul = 0xffffffff;\n"
      "long l = 0x7fffffffL;\n"
      "unsigned u = 4000000000u;\n"
      "int main(void) {\n"
      "  double dl = 4294967295u;\n"
      "  printf(\"%.1f %.1f %lu %ld %u %.1f\\n\", d, f, ul, l, u, dl);\n"
      "  return 0;\n"
      "}\n",
      "",
      "line 2: WARNING -- converting integer to floating point in initializer\n"
      "line 3: WARNING -- converting integer to floating point in initializer\n");
}

// Switch values and case labels of the unsigned and long types compare as
// their types do, case values above INT_MAX included.
TEST(ConstantTypes, SwitchOnUnsignedAndLongValues) {
  expect_same_output_as_gcc(R"(int printf(const char *fmt, ...);
int su(unsigned u) {
  switch (u) {
    case 4000000000u: return 1;
    case 0x80000000: return 2;
    case 1: return 3;
    case -1: return 4;
    default: return 5;
  }
}
int sl(long l) {
  switch (l) {
    case 2147483647L: return 1;
    case -5L: return 2;
    case 0: return 3;
  }
  return 9;
}
int sul(unsigned long l) {
  switch (l) {
    case 0x80000000UL: return 1;
    case 3000000000UL: return 2;
    case 7: return 3;
  }
  return 9;
}
int main(void) {
  unsigned u;
  long l;
  printf("%d %d %d %d %d\n", su(4000000000u), su(2147483648u), su(1), su(4294967295u), su(2));
  printf("%d %d %d %d\n", sl(2147483647L), sl(-5L), sl(0), sl(1));
  printf("%d %d %d %d\n", sul(2147483648UL), sul(3000000000UL), sul(7), sul(8));
  for (u = 4294967294u; u != 1; u++) {
    switch (u) { case 4294967295u: printf("max "); break; case 0: printf("zero "); break; default: printf("%u ", u); }
  }
  for (l = -2; l < 2; l++) {
    switch (l) { case -1L: printf("minus one "); break; default: printf("%ld ", l); }
  }
  printf("\n");
  return 0;
}
)");
}

// Floats: a constant with f is a float rounded to single precision, float
// arithmetic has the type float, a cast to float folds to a float.
TEST(FloatConstants, ValuesSizesAndArithmeticAgreeWithGcc) {
  expect_same_output_as_gcc(R"(int printf(const char *fmt, ...);
float g = 1.1f;
double gd = 1.1f;
float sq(float x) { return x * x; }
int main(void) {
  float f = 1.1f, a = 16777216.0f, b = 1.0f, h;
  double d = 0.1f;
  int i = 3;
  printf("%d %d %d\n", f == 1.1f, g == 1.1f, f == 1.1);
  printf("%.17g %.17g %.17g %.17g\n", 1.1f, (double)1.1f, d, gd);
  printf("%.17g %.17g %.17g\n", 0.1f, 1e-2f, 3.4e38f);
  printf("%.17g %.17g\n", 1.1f * 1.1f, 16777216.0f + 1.0f - 16777216.0f);
  h = sq(f);
  printf("%.17g %.17g %.17g\n", f * f, a + b - a, h);
  printf("%.17g %.17g %.17g\n", (float)0.1, (float)1 / 3, (double)(float)0.1);
  printf("%.17g %.17g %.17g\n", 1.1f + 1, 1.1f + 1.0, 1 ? 2 : 1.5f);
  printf("%d %d %d %d %d\n", (int)sizeof(1.0f), (int)sizeof(1.0), (int)sizeof((float)1), (int)sizeof(+f),
         (int)sizeof(-f));
  printf("%d %d %d %d %d\n", (int)sizeof(f + f), (int)sizeof(f * 2), (int)sizeof(f + 1.0), (int)sizeof(f = 2),
         (int)sizeof(f++));
  printf("%d %d %d %d\n", (int)sizeof(i ? f : 2), (int)sizeof(i ? f : 2.0), (int)sizeof((double)f),
         (int)sizeof((double)(f + f)));
  printf("%d %d %d %d\n", (int)sizeof(1.5f * 2), (int)sizeof(1.5f * 2.0), (int)sizeof((i, f + 1)),
         (int)sizeof(i + 1.0f));
  h = f / 3;
  printf("%.17g %.17g %d\n", h, f / 3, h == f / 3);
  return 0;
}
)");
}

// The checks the sizes above make, worked out by hand: float is 4 bytes.
TEST(FloatConstants, SizesOfFloatExpressions) {
  RunResult r = compile_and_run(
      "int printf(const char *fmt, ...);\n"
      "int main(void) {\n"
      "  float f = 1.1f;\n"
      "  printf(\"%d %d %d %d %d %d\\n\", (int)sizeof((float)1), (int)sizeof(1.0f), (int)sizeof(+f),\n"
      "         (int)sizeof(f + f), (int)sizeof(f + 1.0), f == 1.1f);\n"
      "  return 0;\n"
      "}\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "4 4 4 4 8 1\n");
}

// ---------------------------------------------------------------------------
// Diagnostics of malformed and too large constants

struct DiagCase {
  const char* name;
  const char* input;  // one line
  std::string err;
};

std::string err(const std::string& text) { return "line 1: ERROR -- " + text + "\n"; }
std::string warn(const std::string& text) { return "line 1: WARNING -- " + text + "\n"; }

class ConstantDiag : public ::testing::TestWithParam<DiagCase> {};

TEST_P(ConstantDiag, ReportsThis) {
  const DiagCase& c = GetParam();
  RunResult r = run_onecc(std::string(c.input) + "\n");
  EXPECT_EQ(r.status, 0) << c.input;
  EXPECT_EQ(r.err, c.err) << c.input;
}

const DiagCase kDiag[] = {
    {"OctalWithNine", "int a = 0779;", err("invalid digit \"9\" in octal constant")},
    {"OctalWithEight", "int a = 08;", err("invalid digit \"8\" in octal constant")},
    {"OctalFirstBadDigitNamed", "int a = 0198;", err("invalid digit \"9\" in octal constant")},
    {"FloatWithLeadingZeroIsFine", "double a = 0779.5;", ""},
    {"MixedCaseLongLong", "int a = 123lLuU;", err("invalid suffix \"lLuU\" on integer constant")},
    {"TwoUs", "int a = 123uu;", err("invalid suffix \"uu\" on integer constant")},
    {"LongUnsignedLong", "int a = 1lul;", err("invalid suffix \"lul\" on integer constant")},
    {"LongLongSuffixes", "long long a = 5ll + 5LL + 5ull + 5LLU + 5uLL + 5Ull + 5llu;", ""},
    {"LongLongMixedCase", "long long a = 5lL;", err("invalid suffix \"lL\" on integer constant")},
    {"ThreeLongs", "long long a = 5lll;", err("invalid suffix \"lll\" on integer constant")},
    {"LongLongThenLong", "long long a = 5ull;", ""},
    {"ValidSuffixes", "long a = 1u + 1U + 1l + 1L + 1ul + 1lu + 1UL + 1LU + 1uL + 1Lu;", ""},
    {"MoreThan32BitsIsLongLong", "int a = 4294967297;", ""},
    {"HexMoreThan32BitsIsLongLong", "int a = 0x100000000;", ""},
    {"UnsignedMoreThan32BitsIsUnsignedLongLong", "unsigned a = 4294967296u;", ""},
    {"BeyondSixtyFourBits", "int a = 99999999999999999999999;", err("integer constant is too large for its type")},
    {"HexBeyondSixtyFourBits", "int a = 0x10000000000000000;", err("integer constant is too large for its type")},
    {"DecimalAboveIntMaxIsLongLong", "unsigned a = 2147483648;", ""},
    {"DecimalUnsignedMaxIsLongLong", "unsigned a = 4294967295;", ""},
    {"DecimalLongAboveLongMaxIsLongLong", "long a = 2147483648L;", ""},
    {"DecimalLongLongMax", "long long a = 9223372036854775807;", ""},
    {"DecimalAboveLongLongMax", "unsigned long long a = 9223372036854775808;",
     warn("integer constant is so large that it is unsigned")},
    {"DecimalUnsignedLongLongMax", "unsigned long long a = 18446744073709551615;",
     warn("integer constant is so large that it is unsigned")},
    {"HexAboveLongLongMaxIsUnsigned", "unsigned long long a = 0xffffffffffffffff + 01777777777777777777777;", ""},
    {"DecimalWithUAboveLongLongMax", "unsigned long long a = 18446744073709551615u;", ""},
    {"HexadecimalFloats", "double a = 0x1p3 + 0x1.8p-1 + 0X.8P+1 + 0xAp0f + 0x1.0p-100L;", ""},
    {"HexAboveIntMaxIsUnsignedInt", "unsigned a = 0x80000000 + 0xffffffff + 037777777777;", ""},
    {"DecimalWithUIsUnsignedInt", "unsigned a = 2147483648u + 4294967295U;", ""},
    {"IntMax", "int a = 2147483647;", ""},
};

INSTANTIATE_TEST_SUITE_P(Constants, ConstantDiag, ::testing::ValuesIn(kDiag),
                         [](const ::testing::TestParamInfo<DiagCase>& info) { return std::string(info.param.name); });

// The type each constant takes shows in the conversion that an assignment
// to an int writes for it ("b_convert (%s -> %s)" with the types' names).
TEST(ConstantTypes, TheTypeOfEachConstantAsTheCodeShowsIt) {
  struct Case {
    const char* constant;
    const char* type;  // null: int, no conversion
  };
  const Case cases[] = {
      {"7", nullptr},          {"7u", "unsigned int"},         {"7l", "signed long int"},
      {"7ul", "unsigned long int"}, {"7LU", "unsigned long int"}, {"0x7fffffff", nullptr},
      {"0x80000000", "unsigned int"}, {"020000000000", "unsigned int"}, {"0x80000000l", "unsigned long int"},
      {"2147483648", "signed long long int"}, {"'a'", nullptr},
      {"2147483648L", "signed long long int"}, {"4294967295", "signed long long int"},
      {"0xffffffff", "unsigned int"}, {"0x100000000", "signed long long int"},
      {"4294967296u", "unsigned long long int"}, {"4294967295u", "unsigned int"},
      {"7ll", "signed long long int"}, {"7LL", "signed long long int"}, {"7ull", "unsigned long long int"},
      {"7LLU", "unsigned long long int"}, {"9223372036854775807", "signed long long int"},
      {"0x7fffffffffffffff", "signed long long int"}, {"0x8000000000000000", "unsigned long long int"},
      {"0x8000000000000000ll", "unsigned long long int"}, {"18446744073709551615", "unsigned long long int"},
  };
  for (const Case& c : cases) {
    RunResult r = run_onecc(std::string("int x; int f(void) { x = ") + c.constant + "; return 0; }\n");
    ASSERT_EQ(r.status, 0) << c.constant;
    const std::string conversion = std::string("\t\t\t\t# b_convert (") + (c.type ? c.type : "") + " -> signed int)\n";
    EXPECT_EQ(r.out.find(conversion) != std::string::npos, c.type != nullptr) << c.constant << "\n" << r.out;
    // No other conversion.
    EXPECT_EQ(r.out.find("\t\t\t\t# b_convert ("), c.type ? r.out.find(conversion) : std::string::npos) << c.constant;
  }
}

}  // namespace
