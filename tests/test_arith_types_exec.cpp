// C99's arithmetic types at run time: long long and unsigned long long on a
// table of edge values with every operator and conversion, the same
// expressions folded by the compiler, _Bool, long double, hexadecimal
// floating constants, and calls across the ABI to and from gcc's code.
// Programs are compiled by onecc, linked with gcc -m32 and run, and must
// print what gcc's build of the same source prints (a few results are also
// worked out by hand).  The programs leave out what C leaves undefined:
// signed overflow, shift counts outside the type's width, division by zero
// and the minimum divided by -1; and no argument list has two side effects,
// whose order C leaves open.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/run.h"

namespace {

// ---------------------------------------------------------------------------
// long long on a table of edge values

const char* const kEdgeValues = R"(int printf(const char *fmt, ...);
long long sv[] = {0, 1, -1, 2147483648LL, 4294967296LL, 9223372036854775807LL, -9223372036854775807LL - 1,
                  -2147483648LL, 4294967295LL, 123456789012345LL, -98765432109LL, 7, -7};
unsigned long long uv[] = {0, 1, 18446744073709551615ULL, 2147483648ULL, 4294967296ULL, 9223372036854775807ULL,
                           9223372036854775808ULL, 4294967295ULL, 123456789012345ULL, 7};
int iv[] = {0, 1, -1, 2147483647, -2147483647 - 1, 7, -7};
unsigned uiv[] = {0, 1, 4294967295u, 2147483648u, 7};
double dv[] = {0.0, 1.0, -1.0, 2147483648.0, 4294967296.0, 1e18, -1e18, 9.2233720368547748e18, 0.5, -2.75};
long long LMAX = 9223372036854775807LL;
long long LMIN = -9223372036854775807LL - 1;
int add_ok(long long a, long long b) { return b > 0 ? a <= LMAX - b : a >= LMIN - b; }
int sub_ok(long long a, long long b) { return b < 0 ? a <= LMAX + b : a >= LMIN + b; }
int mul_ok(long long a, long long b) {
  if (a == 0 || b == 0) return 1;
  if (a == -1) return b != LMIN;
  if (b == -1) return a != LMIN;
  if (a > 0) return b > 0 ? a <= LMAX / b : b >= LMIN / a;
  return b > 0 ? a >= LMIN / b : a >= LMAX / b;
}
void signed_pairs(void) {
  int i, j, k;
  for (i = 0; i < (int)(sizeof sv / sizeof sv[0]); i++)
    for (j = 0; j < (int)(sizeof sv / sizeof sv[0]); j++) {
      long long a = sv[i], b = sv[j];
      printf("s %lld %lld:", a, b);
      if (add_ok(a, b)) printf(" +%lld", a + b);
      if (sub_ok(a, b)) printf(" -%lld", a - b);
      if (mul_ok(a, b)) printf(" *%lld", a * b);
      if (b != 0 && !(a == LMIN && b == -1)) printf(" /%lld %%%lld", a / b, a % b);
      printf(" <%d <=%d >%d >=%d ==%d !=%d", a < b, a <= b, a > b, a >= b, a == b, a != b);
      printf(" &%lld |%lld ^%lld ~%lld", a & b, a | b, a ^ b, ~a);
      printf(" &&%d ||%d !%d", a && b, a || b, !a);
      if (a != LMIN) printf(" neg%lld", -a);
      printf("\n");
    }
  for (i = 0; i < (int)(sizeof sv / sizeof sv[0]); i++) {
    printf("shifts %lld:", sv[i]);
    for (k = 0; k < 64; k += 5) {
      printf(" %lld", sv[i] >> k);
      if (sv[i] >= 0 && sv[i] <= (LMAX >> k)) printf(",%lld", sv[i] << k);
    }
    printf(" %lld\n", sv[i] >> 63);
  }
}
void unsigned_pairs(void) {
  int i, j, k;
  for (i = 0; i < (int)(sizeof uv / sizeof uv[0]); i++)
    for (j = 0; j < (int)(sizeof uv / sizeof uv[0]); j++) {
      unsigned long long a = uv[i], b = uv[j];
      printf("u %llu %llu: +%llu -%llu *%llu", a, b, a + b, a - b, a * b);
      if (b != 0) printf(" /%llu %%%llu", a / b, a % b);
      printf(" <%d <=%d >%d >=%d ==%d !=%d", a < b, a <= b, a > b, a >= b, a == b, a != b);
      printf(" &%llu |%llu ^%llu ~%llu -%llu\n", a & b, a | b, a ^ b, ~a, -a);
    }
  for (i = 0; i < (int)(sizeof uv / sizeof uv[0]); i++) {
    printf("ushifts %llu:", uv[i]);
    for (k = 0; k < 64; k += 3) printf(" %llu,%llu", uv[i] >> k, uv[i] << k);
    printf(" %llu %llu\n", uv[i] >> 63, uv[i] << 63);
  }
}
void mixed(void) {
  int i, j;
  for (i = 0; i < (int)(sizeof sv / sizeof sv[0]); i++) {
    for (j = 0; j < (int)(sizeof iv / sizeof iv[0]); j++) {
      long long a = sv[i];
      int b = iv[j];
      printf("li %lld %d: <%d ==%d &%lld |%lld", a, b, a < b, a == b, a & b, a | b);
      if (add_ok(a, b)) printf(" +%lld", a + b);
      if (b != 0 && !(a == LMIN && b == -1)) printf(" /%lld %%%lld", a / b, a % b);
      if (b >= 0 && b < 64) printf(" >>%lld", a >> b);
      printf(" int<<ll %d %u\n", 1 << (a & 15), 4294967295u >> (a & 31));
    }
    for (j = 0; j < (int)(sizeof uiv / sizeof uiv[0]); j++) {
      long long a = sv[i];
      unsigned b = uiv[j];
      printf("lu %lld %u: <%d +%lld -%lld", a, b, a < b, a + (b & 0xffff), a - (b & 0xff));
      printf(" %llu %d\n", (unsigned long long)a + b, b > a);
    }
    for (j = 0; j < (int)(sizeof uv / sizeof uv[0]); j++)
      printf("lU %lld %llu: <%d +%llu ==%d\n", sv[i], uv[j], sv[i] < uv[j], sv[i] + uv[j], sv[i] == uv[j]);
    /* Values a double holds exactly, so that no rounding of the conversion
       meets gcc's excess precision. */
    for (j = 0; j < (int)(sizeof dv / sizeof dv[0]) && sv[i] > -9007199254740992LL && sv[i] < 9007199254740992LL; j++)
      printf("ld %lld %.17g: <%d ==%d +%.17g *%.17g\n", sv[i], dv[j], sv[i] < dv[j], sv[i] == dv[j], sv[i] + dv[j],
             sv[i] * dv[j]);
  }
}
void conversions(void) {
  int i;
  for (i = 0; i < (int)(sizeof sv / sizeof sv[0]); i++) {
    long long a = sv[i];
    int n = a;
    unsigned u = a;
    short s = a;
    unsigned short us = a;
    char c = a;
    unsigned char uc = a;
    double d = a;
    float f = a;
    long double ld = a;
    unsigned long long ua = a;
    long l = a;
    printf("conv %lld: %d %u %d %d %d %d %.17g %.9g %.21Lg %llu %.17g %.9g %ld\n", a, n, u, s, us, c, uc, d, f, ld,
           ua, (double)ua, (float)ua, l);
  }
  for (i = 0; i < (int)(sizeof uv / sizeof uv[0]); i++) {
    unsigned long long a = uv[i];
    long long s = a;
    long double ld = a;
    printf("uconv %llu: %lld %d %u %.17g %.9g %.21Lg %d\n", a, s, (int)a, (unsigned)a, (double)a, (float)a, ld,
           (char)a);
  }
  for (i = 0; i < (int)(sizeof iv / sizeof iv[0]); i++) {
    long long a = iv[i];
    unsigned long long ua = iv[i];
    long long b = (unsigned)iv[i];
    printf("from int %d: %lld %llu %lld %lld %lld\n", iv[i], a, ua, b, (long long)(char)iv[i],
           (long long)(unsigned short)iv[i]);
  }
  for (i = 0; i < (int)(sizeof dv / sizeof dv[0]); i++) {
    double d = dv[i];
    long double x = d;
    if (d > -9.2233720368547758e18 && d < 9.2233720368547758e18)
      printf("d2ll %.17g: %lld %lld %lld\n", d, (long long)d, (long long)(float)d, (long long)x);
    if (d > -1.0 && d < 1.8446744073709552e19)
      printf("d2ull %.17g: %llu %llu %llu\n", d, (unsigned long long)d, (unsigned long long)(float)d,
             (unsigned long long)x);
  }
  {
    double big = 1.8446744073709550e19, half = 9.3e18, x = 4294967296.5;
    float fb = 1.8e19f;
    long double lb = 1.8446744073709551615e19L;
    printf("%llu %llu %llu %llu %llu\n", (unsigned long long)big, (unsigned long long)half, (unsigned long long)x,
           (unsigned long long)fb, (unsigned long long)lb);
  }
}
void increments(void) {
  long long a = 4294967295LL, b;
  unsigned long long u = 0;
  b = a++; printf("%lld %lld ", a, b);
  b = ++a; printf("%lld %lld ", a, b);
  a = 0; b = a--; printf("%lld %lld ", a, b);
  b = --a; printf("%lld %lld ", a, b);
  u--; printf("%llu ", u);
  u++; printf("%llu\n", u);
  a = 5; a += 4294967296LL; a -= 1; a *= 3; a /= 2; a %= 1000000007; a <<= 3; a >>= 1; a |= 1; a &= 255; a ^= 16;
  printf("%lld\n", a);
}
int main(void) {
  signed_pairs();
  unsigned_pairs();
  mixed();
  conversions();
  increments();
  return 0;
}
)";

// The program guards each signed operation with a test that cannot itself overflow. With a = 1 and
// b = LMAX, add_ok asks whether 1 <= LMAX - LMAX, which is false, so the sum is not computed.
// mul_ok deals with 0 and -1 before it divides, since LMIN / -1 would overflow inside the check. A
// new edge value must pass through these guards, or the two builds could differ without either
// being wrong.
TEST(LongLongExec, EveryOperatorAndConversionOnEdgeValuesAgreesWithGcc) { expect_same_output_as_gcc(kEdgeValues); }

// A few of the results above, worked out by hand.
TEST(LongLongExec, ResultsWorkedOutByHand) {
  // Each result depends on carrying across the 32-bit halves or on a sign rule: a - 1 borrows from
  // the high word, -1 / 2 truncates toward zero to 0, u >> 1 must bring in a zero bit, and b >> 40
  // must bring in copies of the sign bit, so -1 stays -1.
  RunResult r = compile_and_run(R"(int printf(const char *fmt, ...);
int main(void) {
  long long a = 4294967296LL, b = -1;
  unsigned long long u = 18446744073709551615ULL;
  printf("%lld %lld %lld %lld\n", a * 1024 / 4, a - 1, b / 2, (a + 3) % 7);
  printf("%llu %llu %d %d\n", u / 3, u >> 1, a > b, u > a);
  printf("%lld %lld\n", a << 31, b >> 40);
  return 0;
}
)");
  // A failed build or run stops the test here and shows its error text, instead of a misleading
  // difference in the output.
  ASSERT_EQ(r.status, 0) << r.err;
  // 2^42 / 4 = 2^40; (2^32 + 3) mod 7: 2^32 mod 7 = 4, so 0.
  EXPECT_EQ(r.out,
            "1099511627776 4294967295 0 0\n"
            "6148914691236517205 9223372036854775807 1 1\n"
            "-9223372036854775808 -1\n");
}

// ---------------------------------------------------------------------------
// The same expressions folded and computed at run time

struct Operand {
  // Pasted unchanged into the generated source, so a text with a binary operator needs its own
  // parentheses: without them, a * (min - 1 form) would parse as (a * -9223372036854775807LL) - 1.
  const char* text;  // a constant as written
  // Must be the type the constant itself has. If it differed, the run-time form would follow other
  // conversion rules than the folded form and the two lines would disagree.
  const char* type;  // its C type, for the variable of the run-time form
  // When set, defined_in_c settles the case before it looks at bits, is_unsigned or value of this
  // operand.
  bool is_double;
  // Together with bits this gives the operand's rank, from which defined_in_c derives the common
  // type.
  bool is_unsigned;
  // For a shift this is the limit on the count when the operand is on the left; otherwise the
  // wider of the two operands sets the width of the result.
  int bits;          // 32 or 64 (doubles: 64)
  // Wide enough for both INT64_MIN and UINT64_MAX, so one signed field serves every integer row.
  // The double row leaves it 0, and that 0 is not taken for a zero divisor because is_double is
  // tested first.
  __int128 value;
};

// Thirteen operands with eighteen operators on both sides give 13 * 18 * 13 = 3042 candidates,
// from which defined_in_c drops the undefined ones. The plain 2147483648 has no suffix on purpose
// of its type: a decimal constant takes the first of int, long and long long that holds it, which
// with a 32-bit long is long long.
const Operand kOperands[] = {
    {"0LL", "long long", false, false, 64, 0},
    {"1LL", "long long", false, false, 64, 1},
    {"-1LL", "long long", false, false, 64, -1},
    {"2147483648", "long long", false, false, 64, 2147483648LL},
    {"4294967296LL", "long long", false, false, 64, 4294967296LL},
    {"9223372036854775807LL", "long long", false, false, 64, INT64_MAX},
    {"(-9223372036854775807LL - 1)", "long long", false, false, 64, INT64_MIN},
    {"18446744073709551615ULL", "unsigned long long", false, true, 64, __int128(UINT64_MAX)},
    {"9223372036854775808ULL", "unsigned long long", false, true, 64, __int128(1) << 63},
    {"7", "int", false, false, 32, 7},
    {"-7", "int", false, false, 32, -7},
    {"4294967295u", "unsigned", false, true, 32, 4294967295LL},
    {"2.5", "double", true, false, 64, 0},
};

// Lets defined_in_c choose its rule by value rather than by comparing operator text.
enum class Op { ADD, SUB, MUL, DIV, MOD, LT, LE, GT, GE, EQ, NE, AND, OR, XOR, SHL, SHR, LAND, LOR };
// Pairs the operator that the rules are chosen by with the spelling that goes into the program; a
// mismatched pair would let undefined expressions through.
struct OpText {
  Op op;
  const char* text;
};
// The generator walks this table, not the enum, so an operator added to Op is tested only once it
// has a row here too.
const OpText kOps[] = {{Op::ADD, "+"},  {Op::SUB, "-"},  {Op::MUL, "*"},  {Op::DIV, "/"},  {Op::MOD, "%"},
                       {Op::LT, "<"},   {Op::LE, "<="},  {Op::GT, ">"},   {Op::GE, ">="},  {Op::EQ, "=="},
                       {Op::NE, "!="},  {Op::AND, "&"},  {Op::OR, "|"},   {Op::XOR, "^"},  {Op::SHL, "<<"},
                       {Op::SHR, ">>"}, {Op::LAND, "&&"}, {Op::LOR, "||"}};

// The value of an operand converted to an integer type of `bits` bits and
// signedness `is_unsigned`, as C converts it (modulo 2^bits).
__int128 converted(__int128 v, int bits, bool is_unsigned) {
  // For 64 bits this is 2^64, which is why the work is done in __int128.
  const __int128 m = __int128(1) << bits;
  // C++ gives the remainder the sign of the dividend, so a negative v is still negative here and
  // the next step lifts it into 0..m-1. For -7 at 32 bits: -7 % 4294967296 = -7, then 4294967289.
  v %= m;
  if (v < 0) v += m;
  // The upper half of the range stands for negative values in a signed type: at 32 bits 4294967289
  // becomes -7 again, and 4294967295 becomes -1.
  if (!is_unsigned && v >= m / 2) v -= m;
  return v;
}

// Whether `a op b` is defined in C (after the usual conversions), and
// whether its value is a double (printed as one) rather than an integer.
bool defined_in_c(const Operand& a, Op op, const Operand& b, bool* is_double) {
  *is_double = false;
  // These give an int that is 0 or 1 whatever the operand types, so they cannot overflow and their
  // result is not printed as a double even when an operand is one.
  const bool relational = op == Op::LT || op == Op::LE || op == Op::GT || op == Op::GE || op == Op::EQ ||
                          op == Op::NE || op == Op::LAND || op == Op::LOR;
  if (a.is_double || b.is_double) {
    // C does not allow these operators on a floating operand, so one such line would keep the
    // whole generated program from compiling.
    if (op == Op::MOD || op == Op::AND || op == Op::OR || op == Op::XOR || op == Op::SHL || op == Op::SHR)
      return false;
    // An integer zero divisor would be converted to 0.0. A double divisor needs no test as long as
    // the table's only double is 2.5; adding 0.0 there would call for one.
    if (op == Op::DIV && !b.is_double && b.value == 0) return false;
    *is_double = !relational;
    return true;
  }
  // Shifts come before the common type is worked out because C promotes their operands separately:
  // the type of the left one alone decides the width and the result.
  if (op == Op::SHL || op == Op::SHR) {
    // For example 7 << 4294967296 is refused, while 1LL << 7 passes. It also bounds the count
    // below 64 before the next line narrows it to int.
    if (b.value < 0 || b.value >= a.bits) return false;
    // A signed left shift must start from a value that is not negative and end within the type: 7
    // << 7 = 896 is kept, but INT64_MAX << 1 reaches 2^64 - 2, past 2^63, and is dropped. The test
    // itself cannot overflow, as a value below 2^63 shifted by at most 63 stays below 2^126.
    if (op == Op::SHL && !a.is_unsigned) return a.value >= 0 && (a.value << int(b.value)) < (__int128(1) << (a.bits - 1));
    // An unsigned left shift drops its high bits by definition. A right shift of a negative value
    // is left to the implementation rather than undefined, so it is kept and must match gcc's
    // choice.
    return true;
  }
  // The common type: the wider; of equal width, unsigned if either is; a
  // signed 64-bit type holds every 32-bit unsigned value.
  const int bits = std::max(a.bits, b.bits);
  // So -7 with 4294967295u is computed as unsigned 32-bit, 4294967295u with -1LL as signed 64-bit,
  // and -7 with 18446744073709551615ULL as unsigned 64-bit.
  const bool uns = a.bits == b.bits ? a.is_unsigned || b.is_unsigned : (a.bits > b.bits ? a.is_unsigned : b.is_unsigned);
  // Unsigned arithmetic wraps instead of overflowing, which leaves a zero divisor as the only case
  // to refuse.
  if (relational || uns) {
    if ((op == Op::DIV || op == Op::MOD) && converted(b.value, bits, uns) == 0) return false;
    return true;
  }
  // From here on the common type is signed, and both operands are brought to the values the
  // operator really works on.
  const __int128 x = converted(a.value, bits, false), y = converted(b.value, bits, false);
  // The exact result is computed in __int128 and then held against the range of the common type.
  // Even INT64_MIN * INT64_MIN is 2^126, so the check has room for every product.
  const __int128 lo = -(__int128(1) << (bits - 1)), hi = (__int128(1) << (bits - 1)) - 1;
  auto fits = [&](__int128 v) { return v >= lo && v <= hi; };
  switch (op) {
    case Op::ADD: return fits(x + y);
    case Op::SUB: return fits(x - y);
    case Op::MUL: return fits(x * y);
    // The remainder shares the rule for division because C defines it through the quotient:
    // INT64_MIN % -1 is undefined since INT64_MIN / -1 would be 2^63, one past the maximum.
    case Op::DIV:
    case Op::MOD: return y != 0 && !(x == lo && y == -1);
    // Only the bitwise operators get here, and they cannot leave the range; shifts and comparisons
    // have returned above.
    default: return true;
  }
}

// Builds one program with two output lines for each accepted expression: first the constant
// expression as written, then the same operator applied to variables a and b that hold the same
// constants. The test below relies on this strict alternation.
std::string folded_and_run_time_program() {
  std::string src = "int printf(const char *fmt, ...);\nint main(void) {\n";
  int n = 0;
  for (const Operand& a : kOperands)
    for (const OpText& o : kOps)
      for (const Operand& b : kOperands) {
        // Filled in by defined_in_c only as a by-product of the check, and it decides which print
        // format the pair uses.
        bool is_double = false;
        if (!defined_in_c(a, o.op, b, &is_double)) continue;
        // The outer parentheses make the cast and the * 0 added below apply to the whole
        // expression and not just to its first operand.
        const std::string folded = std::string("(") + a.text + " " + o.text + " " + b.text + ")";
        const std::string vars = std::string("(a ") + o.text + " b)";
        // The declarations go inside a block of their own, so a and b can have new types for every
        // pair without clashing in main.
        const std::string decls = std::string(a.type) + " a = " + a.text + "; " + b.type + " b = " + b.text + ";";
        // The number is raised only for accepted expressions and is shared by both lines of a
        // pair, so the twins are equal as text and a failure can be found in the generated source.
        const std::string label = std::to_string(++n);
        if (is_double) {
          // Seventeen significant digits tell any two different doubles apart.
          src += "  printf(\"" + label + " %.17g\\n\", " + folded + ");\n";
          src += "  { " + decls + " printf(\"" + label + " %.17g\\n\", " + vars + "); }\n";
        } else {
          // The value's 64 bits and whether its type is signed.
          src += "  printf(\"" + label + " %llu %d\\n\", (unsigned long long)" + folded + ", " + folded +
                 " * 0 - 1 < 0);\n";
          // Evaluating the expression twice does no harm, since no operator in the table changes a
          // or b.
          src += "  { " + decls + " printf(\"" + label + " %llu %d\\n\", (unsigned long long)" + vars + ", " + vars +
                 " * 0 - 1 < 0); }\n";
        }
      }
  return src + "  return 0;\n}\n";
}

TEST(LongLongExec, FoldedAndRunTimeExpressionsAgreeWithGcc) {
  // Both compilers get this one string, so the expression numbers mean the same thing in both
  // outputs.
  const std::string src = folded_and_run_time_program();
  RunResult ours = compile_and_run(src);
  ASSERT_EQ(ours.status, 0) << ours.err;
  RunResult ref = gcc_and_run(src);
  ASSERT_EQ(ref.status, 0) << ref.err;
  // This catches a wrong answer that folding and generated code have in common, which comparing
  // the twins alone would miss.
  EXPECT_EQ(ours.out, ref.out);
  // Each folded line is followed by its run-time twin with the same text.
  size_t pairs = 0, start = 0;
  std::vector<std::string> lines;
  // Cuts the output at each newline; text after the last newline would not be counted as a line.
  for (size_t nl; (nl = ours.out.find('\n', start)) != std::string::npos; start = nl + 1)
    lines.push_back(ours.out.substr(start, nl - start));
  // Must stop the test when it fails: with an odd count the loop below would read lines[i + 1]
  // past the end.
  ASSERT_EQ(lines.size() % 2, 0u);
  // Points at the expression where folding and run-time code part ways, by its number at the start
  // of the line.
  for (size_t i = 0; i < lines.size(); i += 2, ++pairs) EXPECT_EQ(lines[i], lines[i + 1]);
  // Without a lower bound, a generator that refused nearly everything would still pass with an
  // almost empty program.
  EXPECT_GT(pairs, 1000u);
}

// Switch on 64-bit values: the case constants converted to the value's type,
// values that differ only in their high word told apart.
TEST(LongLongExec, SwitchOnLongLongValues) {
  // The keys are chosen to share low words: 0, 4294967296 and the minimum all have 0 there, and
  // -1, 4294967295 and the maximum all have 0xffffffff. Comparing low words only would therefore
  // pick a wrong case, and 1 and 8589934592 must fall to the default. In u, case -1 has to become
  // 18446744073709551615 before it is compared.
  expect_same_output_as_gcc(R"(int printf(const char *fmt, ...);
int s(long long v) {
  switch (v) {
    case 0: return 1;
    case 4294967296LL: return 2;
    case -1: return 3;
    case 4294967295LL: return 4;
    case 9223372036854775807LL: return 5;
    case -9223372036854775807LL - 1: return 6;
    case 0x100000001LL: return 7;
    default: return 9;
  }
}
int u(unsigned long long v) {
  switch (v) {
    case -1: return 1;
    case 0xffffffffu: return 2;
    case 1ULL << 63: return 3;
  }
  return 9;
}
int main(void) {
  long long k[] = {0, 4294967296LL, -1, 4294967295LL, 9223372036854775807LL, -9223372036854775807LL - 1,
                   4294967297LL, 1, 8589934592LL};
  int i;
  for (i = 0; i < 9; i++) printf("%d ", s(k[i]));
  printf("| %d %d %d %d\n", u(18446744073709551615ULL), u(4294967295u), u(9223372036854775808ULL), u(0));
  return 0;
}
)");
}

// ---------------------------------------------------------------------------
// _Bool

TEST(BoolExec, ConversionsArithmeticAndStorageAgreeWithGcc) {
  // Conversion to _Bool tests for nonzero and does not truncate: 0.25, 256 and 4294967296 all give
  // 1 although their integer part, low byte or low word is 0, a NaN gives 1 because it is unequal
  // to zero, and -0.0 gives 0. Arithmetic is done in int and converted back on storing, so b-- on
  // 0 computes -1 and stores 1, and b++ on 1 stays 1.
  expect_same_output_as_gcc(R"(int printf(const char *fmt, ...);
_Bool gb = 3;
_Bool gz = 0;
_Bool garr[4] = {0, 1, 2, 0};
_Bool tobool(int x) { return x; }
int frombool(_Bool b) { return b + 10; }
_Bool neg(_Bool b) { return !b; }
int main(void) {
  _Bool b, c, *pb;
  int i, n = 0;
  double d = 0.25, z = 0.0, nan;
  long long ll = 4294967296LL;
  long double ld = 0.0L;
  char *p = 0, s[2];
  nan = z / z;
  b = 5; printf("%d ", b);
  b = 0; printf("%d ", b);
  b = d; printf("%d ", b);
  b = z; printf("%d ", b);
  b = -z; printf("%d ", b);
  b = nan; printf("%d ", b);
  b = ll; printf("%d ", b);
  b = (int)ll; printf("%d ", b);
  b = ld; printf("%d ", b);
  b = p; printf("%d ", b);
  b = s; printf("%d ", b);
  b = 256; printf("%d ", b);
  b = 0.0001f; printf("%d\n", b);
  printf("%d %d %d %d %d\n", gb, gz, garr[2], (int)sizeof(_Bool), (int)sizeof(b + b));
  b = 1; c = 1; printf("%d %d %d\n", b + c, b - c - c, ~b);
  b = 0; b++; printf("%d ", b); b++; printf("%d ", b); b--; printf("%d ", b); b--; printf("%d ", b);
  c = ++b; printf("%d %d ", b, c); c = --b; printf("%d %d ", b, c); c = b--; printf("%d %d\n", b, c);
  b = 0; b += 2; printf("%d ", b); b -= 1; printf("%d ", b); b *= 5; printf("%d ", b); b &= 2; printf("%d\n", b);
  printf("%d %d %d %d\n", tobool(7), tobool(0), frombool(1), neg(0));
  printf("%d %d %d %d\n", (_Bool)0.5, (_Bool)-1, (_Bool)0x100000000LL, (_Bool)(char *)0);
  for (i = 0; i < 4; i++) if (garr[i]) n++;
  pb = &b; *pb = 9; printf("%d %d %d\n", n, b, *pb);
  b = 1; while (b) { b = 0; n++; } printf("%d %d\n", n, b ? 1 : 2);
  switch (b + 1) { case 1: printf("one\n"); break; default: printf("other\n"); }
  printf("%d %d %d\n", b == 0, b && 1, b || 1);
  return 0;
}
)");
}

// ---------------------------------------------------------------------------
// long double

TEST(LongDoubleExec, ArithmeticPrintfAndCallsAgreeWithGcc) {
  // cmp packs six comparisons into one number: 1 against 2 gives 1 + 2 + 32 = 35, 2 against 1
  // gives 44, equal values give 26, and a NaN gives only 32, as every comparison but != is false
  // for it. Conversions to integers truncate, so 65.9L becomes 65 and -2.9L becomes -2, yet
  // 0.0001L stored in a _Bool is 1. The value 18446744073709551615 needs all 64 bits of the x87
  // significand.
  expect_same_output_as_gcc(R"(int printf(const char *fmt, ...);
long double gl = 1.0L / 3;
long double ga[3] = {1.5L, -2.25L, 0x1.8p3L};
long double third(long double x) { return x / 3; }
long double mix(int a, long double b, double c, long long d) { return a + b * c - d; }
double narrow(long double x) { return x; }
long double widen(double x) { return x; }
int cmp(long double a, long double b) {
  return (a < b) * 1 + (a <= b) * 2 + (a > b) * 4 + (a >= b) * 8 + (a == b) * 16 + (a != b) * 32;
}
int main(void) {
  long double a = 10, b = 3.5L, c, zero = 0, *p;
  long double v[4];
  int i;
  double d;
  float f;
  long long ll;
  unsigned long long ull;
  unsigned u;
  char ch;
  _Bool bo;
  printf("%Lf %Lf %Lf %Lf\n", a + b, a - b, a * b, a / b);
  printf("%.20Lg %.20Lg %.20Lg\n", gl, third(1), 1.0L / 3);
  printf("%Lf %Lf %La\n", ga[0], ga[1], ga[2]);
  printf("%.20Lg\n", mix(2, 1.25L, 4.0, 3));
  printf("%.17g %.20Lg %.20Lg\n", narrow(0.1L), widen(0.1), (long double)0.1);
  printf("%d %d %d %d\n", cmp(1, 2), cmp(2, 1), cmp(2, 2), cmp(zero / zero, 1));
  c = -a; printf("%Lf %Lf\n", c, -c);
  c = a; c += 2; c *= b; c -= 1; c /= 4; printf("%.20Lg\n", c);
  c = 1.5L;
  d = c++; printf("%g %Lf ", d, c);
  d = ++c; printf("%g %Lf ", d, c);
  d = c--; printf("%g %Lf ", d, c);
  d = --c; printf("%g %Lf\n", d, c);
  for (i = 0; i < 4; i++) v[i] = i * 0.5L;
  p = v;
  printf("%Lf %Lf %d\n", p[1], *(p + 2), (int)sizeof v);
  c = *++p;
  printf("%Lf %d\n", c, (int)(p - v));
  d = a / b; f = a / b; ll = a * 1e15L; ull = 1.8e19L; u = 3e9L; ch = 65.9L; bo = 0.0001L;
  printf("%.17g %.9g %lld %llu %u %d %d\n", d, f, ll, ull, u, ch, bo);
  ll = -123456789012345678LL; ull = 18446744073709551615ULL;
  a = ll; b = ull;
  printf("%.20Lg %.20Lg %.20Lg\n", a, b, (long double)2147483648u);
  printf("%lld %llu %d\n", (long long)a, (unsigned long long)b, (int)-2.9L);
  printf("%d %d %d %d\n", !a, !0.0L, a ? 1 : 2, 0.0L ? 1 : 2);
  if (b) printf("b true\n");
  while (b > 1e19L) b = b / 2;
  printf("%.20Lg\n", b);
  printf("%d %d %d\n", (int)sizeof(long double), (int)sizeof(a + 1), (int)sizeof 1.0L);
  printf("%Lf %Lf\n", i > 2 ? a : 1.0L, i < 2 ? a : 2);
  printf("%.20Le %.20Le\n", 1.18973149535723176502e+4932L, 3.36210314311209350626e-4932L);
  printf("%.20Lg %.20Lg\n", 0.1L + 0.2L, (long double)(0.1 + 0.2));
  return 0;
}
)");
}

// The long double results worked out by hand: 10 / 3.5 at the x87's
// precision, and 1/3 to 20 digits (0.33333333333333333334 is the nearest
// long double).
TEST(LongDoubleExec, ResultsWorkedOutByHand) {
  // half(5) passes an int where the prototype asks for long double, so the result is right only if
  // the argument is converted before the call.
  RunResult r = compile_and_run(R"(int printf(const char *fmt, ...);
long double half(long double x) { return x / 2; }
int main(void) {
  long double a = 10, b = 3.5L, third = 1.0L / 3;
  printf("%Lf %.20Lg %Lf %d\n", a / b, third, half(5), (int)sizeof a);
  return 0;
}
)");
  ASSERT_EQ(r.status, 0) << r.err;
  // The size is 12 because the i386 ABI pads the ten-byte x87 format to a multiple of four.
  EXPECT_EQ(r.out, "2.857143 0.33333333333333333334 2.500000 12\n");
}

// ---------------------------------------------------------------------------
// Hexadecimal floating constants

TEST(HexFloatExec, ConstantsOfEachTypeAreReadExactly) {
  // Besides the largest and smallest values of the types, three constants lie exactly halfway
  // between neighbours: 0x1.000001p0f is 1 + 2^-24, 0x1.00000000000008p0 is 1 + 2^-53 and
  // 0x1.0000000000000001p0L is 1 + 2^-64. Each must round to the even neighbour, 1, at the
  // precision of its own type.
  expect_same_output_as_gcc(R"(int printf(const char *fmt, ...);
double gd = 0x1.8p3;
float gf = 0x5.A7p+55f;
long double gl = 0x1.fffffffffffffffep16383L;
int main(void) {
  float f1 = 0x1.0p-100f, f2 = 0x1.fffffep127f, f3 = 0x1p-149f, f4 = 0x1.000001p0f;
  double d1 = 0x1p-1074, d2 = 0x1.fffffffffffffp1023, d3 = 0x.8p1, d4 = 0XAP0, d5 = 0x1.00000000000008p0;
  long double l1 = 0x1p-16445L, l2 = 0xA.Bp-3L, l3 = 0x1.0000000000000001p0L;
  printf("%a %a %La\n", gd, gf, gl);
  printf("%a %a %a %a\n", f1, f2, f3, f4);
  printf("%a %a %a %a %a\n", d1, d2, d3, d4, d5);
  printf("%La %La %La\n", l1, l2, l3);
  printf("%.9g %.17g %.21Lg\n", 0x1.8p1f * 2, 0x1p3 / 3, 0x1p1L / 3);
  printf("%d %d %d\n", (int)sizeof(0x1p0f), (int)sizeof(0x1p0), (int)sizeof(0x1p0L));
  return 0;
}
)");
}

// 0x1.8p3 is 12, 0x.8p1 is 1, 0x1.0p-100f is 2^-100: values by hand.
TEST(HexFloatExec, ValuesWorkedOutByHand) {
  // The exponent is a power of two even though the digits are hexadecimal: 0xAp-1 is 10 / 2 = 5.
  // The two comparisons with == succeed only if the constants carry no rounding error.
  RunResult r = compile_and_run(R"(int printf(const char *fmt, ...);
int main(void) {
  printf("%g %g %d %g %d\n", 0x1.8p3, 0x.8p1, 0x1.0p-100f * 0x1p100f == 1, 0xAp-1, 0x1p-1L == 0.5L);
  return 0;
}
)");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "12 1 1 5 1\n");
}

// ---------------------------------------------------------------------------
// Across the ABI: onecc's code calls gcc's and gcc's calls onecc's, with long
// long, long double and _Bool arguments and results mixed with the others,
// and variadic calls with long long, double and long double arguments.

const char* const kGccSide = R"(#include <stdarg.h>
#include <stdio.h>
long long g_add(long long a, int b, long long c) { return a + b + c; }
unsigned long long g_umul(unsigned long long a, unsigned long long b) { return a * b; }
long double g_ld(long double a, double b, int c) { return a * b + c; }
_Bool g_not(_Bool b) { return !b; }
char g_mixed(char c, long long x, long double y, short s, double d, _Bool b) {
  printf("g_mixed %d %lld %.20Lg %d %.17g %d\n", c, x, y, s, d, b);
  return c + 1;
}
long long g_sum(int n, ...) {
  va_list ap;
  long long t = 0;
  int i;
  va_start(ap, n);
  for (i = 0; i < n; i++) {
    if (i % 2 == 0) t += va_arg(ap, long long);
    else t += (long long)va_arg(ap, double);
  }
  va_end(ap);
  return t;
}
long double g_ldsum(int n, ...) {
  va_list ap;
  long double t = 0;
  va_start(ap, n);
  while (n-- > 0) t += va_arg(ap, long double);
  va_end(ap);
  return t;
}
long long o_mul(long long a, long long b);
unsigned long long o_udiv(unsigned long long a, unsigned b);
long double o_ld(long double a, int b, long double c);
_Bool o_bool(int x);
double o_mixed(char c, long long x, long double y, short s, double d, _Bool b);
long long (*o_pick(int k))(long long, long long);
void g_calls_back(void) {
  printf("o_mul %lld\n", o_mul(-3000000000LL, 7));
  printf("o_udiv %llu\n", o_udiv(18446744073709551615ULL, 10));
  printf("o_ld %.20Lg\n", o_ld(1.0L / 3, 3, 0.25L));
  printf("o_bool %d %d\n", o_bool(42), o_bool(0));
  printf("o_mixed %.17g\n", o_mixed(-5, 1LL << 40, -0.5L, -300, 2.5, 1));
  printf("o_pick %lld\n", o_pick(1)(1LL << 33, 3));
}
)";

TEST(ArithTypesAbi, CallsBothWaysWithGccsCode) {
  // The prototypes here and in kGccSide must be kept alike by hand, since the linker does not
  // compare C types. Some arguments depend on them: g_not(2) must pass 1 and return 0, and the 5
  // given to g_mixed must arrive as 1. In g_sum no prototype covers the variable part, so the
  // arguments must alternate between long long and double as its loop reads them; the call here
  // gives 10000000000 + 2 - 1 + 10000000000 = 20000000001.
  const std::string src = R"(int printf(const char *fmt, ...);
long long g_add(long long a, int b, long long c);
unsigned long long g_umul(unsigned long long a, unsigned long long b);
long double g_ld(long double a, double b, int c);
_Bool g_not(_Bool b);
char g_mixed(char c, long long x, long double y, short s, double d, _Bool b);
long long g_sum(int n, ...);
long double g_ldsum(int n, ...);
void g_calls_back(void);
long long o_mul(long long a, long long b) { return a * b; }
unsigned long long o_udiv(unsigned long long a, unsigned b) { return a / b; }
long double o_ld(long double a, int b, long double c) { return a * b + c; }
_Bool o_bool(int x) { return x; }
double o_mixed(char c, long long x, long double y, short s, double d, _Bool b) {
  printf("o_mixed in %d %lld %.20Lg %d %.17g %d\n", c, x, y, s, d, b);
  return c + x + y + s + d + b;
}
long long (*o_pick(int k))(long long, long long) { return k ? o_mul : 0; }
int main(void) {
  long long x = 4000000000LL;
  long double (*fp)(long double, double, int) = g_ld;
  printf("%lld\n", g_add(x, -1, -x * 2));
  printf("%llu\n", g_umul(4294967296ULL, 4294967295ULL));
  printf("%.20Lg %.20Lg\n", g_ld(0.1L, 10.0, 1), fp(0.5L, 3, -1));
  printf("%d %d %d\n", g_not(0), g_not(1), g_not(2));
  printf("%d\n", g_mixed('a', -x, 1.0L / 7, 1234, 1e-300, 5));
  printf("%lld\n", g_sum(4, 10000000000LL, 2.5, -1LL, 1e10));
  printf("%.20Lg\n", g_ldsum(3, 0.1L, 0.2L, 0.3L));
  g_calls_back();
  return 0;
}
)";
  // The same program also covers the way back: main calls g_calls_back, which calls the o_
  // functions, one of them through the pointer that o_pick returns. There (1LL << 33) * 3 must
  // print 25769803776.
  expect_same_output_as_gcc(src, kGccSide);
}

}  // namespace
