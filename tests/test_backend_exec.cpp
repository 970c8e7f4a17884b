// Running what the back end writes: functions built from sequences of
// back-end operations are assembled and linked with a small C driver by
// gcc -m32, run, and their results compared with C's own arithmetic.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "backend/backend-x86.h"
#include "tests/support/backend.h"

namespace {

// Writes the functions of `gen` to a .s file and, through the object
// writer, to an object; links each with `driver` and runs the programs.
// The object must be the one GNU as makes from the text, and its program
// must print the same.
RunResult run_generated(const std::function<void()>& gen, const std::string& driver) {
  // Both back-end passes, the driver and the linked programs share this one directory, so the file
  // names below must stay distinct.
  std::string dir = scratch_dir();
  // `gen` runs twice, here for the text and below for the object, so it must write the same
  // functions on both runs; a generator that kept state between runs would fail the comparison.
  Captured asm_text = capture_to(gen, dir + "/gen.s");
  // The statuses 1000, 2000 and 3000 name the stage that failed. They lie above the 0 to 255 of a
  // process's exit status, so they can't be mistaken for what a program returned.
  if (asm_text.status != 0) return RunResult{"", "back end failed: " + asm_text.err, 1000};
  Captured object = capture_object_to(gen, dir + "/gen.o");
  if (object.status != 0) return RunResult{"", "object writer failed: " + object.err, 1000};
  write_whole_file(dir + "/driver.c", driver);
  // `d` opens a single quote and leaves it open; each use closes it after the file name, as in d +
  // "gen.s'". A directory with a single quote in its name would break the commands.
  std::string d = "'" + dir + "/";
  // The comparison runs only if the assembler succeeded, because of the &&. An assembler error
  // therefore also ends in status 2000, with its message in the text returned.
  RunResult same = run_command("as --32 --noexecstack " + d + "gen.s' -o " + d + "gen_as.o' && bash '" ONECC_SOURCE_DIR
                               "/tests/objects/compare.sh' " + d + "gen_as.o' " + d + "gen.o'");
  if (same.status != 0) return RunResult{"", "onecc's object and GNU as's differ:\n" + same.out + same.err, 2000};
  // This program is the reference that the object's program is held against. -lm comes after the
  // files that may need it, since the linker resolves names from left to right.
  RunResult from_text = run_command("gcc -m32 -no-pie -Wa,--noexecstack -o " + d + "prog' " + d + "driver.c' " + d +
                                    "gen.s' -lm && " + d + "prog'");
  RunResult from_object =
      run_command("gcc -m32 -no-pie -o " + d + "prog_obj' " + d + "driver.c' " + d + "gen.o' -lm && " + d + "prog_obj'");
  // Only status and printed output are compared here. If both links fail alike the two results
  // agree, and the failure reaches the caller through the status and error text of `from_text`.
  if (from_object.status != from_text.status || from_object.out != from_text.out) {
    return RunResult{from_text.out, "the program from the object prints something else:\n" + from_object.out + from_object.err,
                     3000};
  }
  // May still carry a non-zero status, for example when the driver does not compile, so the caller
  // has to check it.
  return from_text;
}

// Holds a run to status 0, nothing on the error stream and exactly `expected`. The checks are
// EXPECTs, so a failure in one stage still shows the other two values; the stage's own message is
// printed with the status.
void expect_run(const std::function<void()>& gen, const std::string& driver, const std::string& expected) {
  RunResult r = run_generated(gen, driver);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, expected);
}

// Pushes the variable's address, then replaces it with the value found there. It needs nothing but
// a frame offset, so the tests below use it for local variables as well as parameters.
void load_param(int32_t offset, TYPETAG tag) {
  b_push_loc_addr(offset);
  b_deref(tag);
}

// T name(P a) { return body(a); }
void unary_fn(const char* name, TYPETAG param, TYPETAG result, const std::function<void()>& body) {
  // `body` finds the argument on top of the stack and must leave one value of type `result` in its
  // place, which the return then takes. With a TYPTR parameter the value on top is an address that
  // `body` can work through.
  b_func_prologue(name);
  int32_t a = b_store_formal_param(param);
  load_param(a, param);
  body();
  b_encode_return(result);
  b_func_epilogue(name);
}

// T name(P a, P b) { return body(a, b); }
void binary_fn(const char* name, TYPETAG param, TYPETAG result, const std::function<void()>& body) {
  // As `unary_fn`, but `body` starts with two operands on the stack and must reduce them to one
  // value of type `result`.
  b_func_prologue(name);
  // Offsets are handed out in call order, so the parameters must be stored in the order in which C
  // passes them.
  int32_t a = b_store_formal_param(param);
  int32_t b = b_store_formal_param(param);
  // The left operand goes first and so lies beneath the right one. Swapping the two loads would
  // turn a - b into b - a.
  load_param(a, param);
  load_param(b, param);
  body();
  b_encode_return(result);
  b_func_epilogue(name);
}

// Formats one double for the expected texts. The buffer holds 63 characters and snprintf cuts off
// the rest; the longest value passed here, 4294967296.0, needs 12.
std::string fmt(const char* format, double a) {
  char buf[64];
  snprintf(buf, sizeof buf, format, a);
  return buf;
}

// --------------------------------------------------------------------------

TEST(BackendRun, Conversions) {
  // Each function is a single conversion between loading its argument and returning, so a wrong
  // line of output points at one pair of types.
  auto gen = [] {
    // C truncates toward zero, so -2.7 must give -2 and -0.5 must give 0, where rounding to
    // nearest would give -3 for the first.
    unary_fn("d2i", TYDOUBLE, TYSIGNEDINT, [] { b_convert(TYDOUBLE, TYSIGNEDINT); });
    // 3000000000 is above 2147483647, the largest signed int, so a plain signed 32-bit store could
    // not deliver it.
    unary_fn("d2u", TYDOUBLE, TYUNSIGNEDINT, [] { b_convert(TYDOUBLE, TYUNSIGNEDINT); });
    unary_fn("d2c", TYDOUBLE, TYSIGNEDCHAR, [] { b_convert(TYDOUBLE, TYSIGNEDCHAR); });
    // 4294967295 has its top bit set; read as a signed int it would come out as -1.0.
    unary_fn("u2d", TYUNSIGNEDINT, TYDOUBLE, [] { b_convert(TYUNSIGNEDINT, TYDOUBLE); });
    unary_fn("i2d", TYSIGNEDINT, TYDOUBLE, [] { b_convert(TYSIGNEDINT, TYDOUBLE); });
    // The driver declares the parameter as int and passes 0x17F, so the upper bytes of the word
    // are not a sign extension. Only the low byte 0x7F may count, which gives 127; 0xFF gives -1.
    unary_fn("sc2i", TYSIGNEDCHAR, TYSIGNEDINT, [] { b_convert(TYSIGNEDCHAR, TYSIGNEDINT); });
    unary_fn("uc2i", TYUNSIGNEDCHAR, TYSIGNEDINT, [] { b_convert(TYUNSIGNEDCHAR, TYSIGNEDINT); });
    // 0x1FF has the low byte 0xFF, so the result must be 255.0 and not 511.0.
    unary_fn("uc2d", TYUNSIGNEDCHAR, TYDOUBLE, [] { b_convert(TYUNSIGNEDCHAR, TYDOUBLE); });
    // A float parameter arrives in one word, as a prototype passes it.
    unary_fn("f2i", TYFLOAT, TYSIGNEDINT, [] { b_convert(TYFLOAT, TYSIGNEDINT); });
    unary_fn("f2d", TYFLOAT, TYDOUBLE, [] { b_convert(TYFLOAT, TYDOUBLE); });
    // Compared with the host's own 0.1f printed to nine digits, which shows that the value was
    // really rounded to single precision: 0.1 as a double would print as 0.1.
    unary_fn("d2f", TYDOUBLE, TYFLOAT, [] { b_convert(TYDOUBLE, TYFLOAT); });
    // A float has 24 significant bits, so 4294967295 can't be held exactly and rounds up to
    // 4294967296.
    unary_fn("u2f", TYUNSIGNEDINT, TYFLOAT, [] { b_convert(TYUNSIGNEDINT, TYFLOAT); });
  };
  // The last lines check that conversions put the x87 control word back. `one` and `ten` are
  // volatile so that the division happens at run time, after the conversions, and would show a
  // precision left reduced. With rounding set upward, 2.7 must still become 2, and the upward mode
  // must still be in force afterwards.
  const std::string driver = R"(
#include <stdio.h>
#include <fenv.h>
int d2i(double); unsigned d2u(double); signed char d2c(double); double u2d(unsigned); double i2d(int);
int sc2i(int); int uc2i(int); double uc2d(int); int f2i(float); double f2d(float); float d2f(double);
float u2f(unsigned);
int main(void) {
  volatile double one = 1.0, ten = 10.0;
  printf("%d %d %d %d\n", d2i(-2.7), d2i(2.7), d2i(-0.5), d2i(-2147483648.0));
  printf("%u %u\n", d2u(3000000000.0), d2u(4294967295.0));
  printf("%d %d\n", d2c(-5.9), d2c(100.2));
  printf("%.1f %.1f %.1f\n", u2d(4294967295u), u2d(2147483648u), u2d(7));
  printf("%.1f %.1f\n", i2d(-7), i2d(-2147483647 - 1));
  printf("%d %d %d\n", sc2i(0xFF), sc2i(0x17F), uc2i(0xFF));
  printf("%.1f\n", uc2d(0x1FF));
  printf("%d %d\n", f2i(-2.7), f2i(16777217.0));
  printf("%.9g %.9g\n", f2d(0.1), (double)d2f(0.1));
  printf("%.1f\n", (double)u2f(4294967295u));
  printf("%.17g\n", one / ten);
  fesetround(FE_UPWARD);
  printf("%d %d %s\n", d2i(2.7), d2i(-2.7), fegetround() == FE_UPWARD ? "kept" : "lost");
  return 0;
}
)";
  // Values that depend on float rounding are computed by the host compiler and the rest are
  // written out. 16777217.0 appears as 16777216 because the argument is already rounded when it is
  // passed as a float.
  std::string expected = "-2 2 0 -2147483648\n3000000000 4294967295\n-5 100\n4294967295.0 2147483648.0 7.0\n"
                         "-7.0 -2147483648.0\n-1 127 255\n255.0\n-2 16777216\n" +
                         fmt("%.9g", double(0.1f)) + " " + fmt("%.9g", double(0.1f)) + "\n" +
                         fmt("%.1f", double(4294967295.0f)) + "\n0.10000000000000001\n2 -2 kept\n";
  expect_run(gen, driver, expected);
}

// Every double comparison against C's, including unordered operands.
TEST(BackendRun, DoubleComparisonsWithNaN) {
  // The names here are repeated in the driver's declarations and its printf, in the same order, so
  // a new operator has to be added in those places and in the expected line.
  struct {
    const char* name;
    B_ARITH_REL_OP op;
  } const ops[] = {{"lt", B_LT}, {"le", B_LE}, {"gt", B_GT}, {"ge", B_GE}, {"eq", B_EQ}, {"ne", B_NE}};
  auto gen = [&] {
    for (const auto& o : ops) {
      // Copied to a local because a plain lambda capture names a variable, not a member of one.
      B_ARITH_REL_OP op = o.op;
      binary_fn(o.name, TYDOUBLE, TYSIGNEDINT, [op] { b_arith_rel_op(op, TYDOUBLE); });
    }
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // The same nine pairs are written out in the driver, whose loop bound is a literal 9. Both lists
  // must change together.
  const double pairs[][2] = {{1, 2}, {2, 1}, {2, 2}, {nan, 1}, {1, nan}, {nan, nan}, {-0.0, 0.0}, {inf, 1}, {-inf, inf}};
  std::string driver = "#include <stdio.h>\n#include <math.h>\nint lt(double, double), le(double, double), "
                       "gt(double, double), ge(double, double), eq(double, double), ne(double, double);\n"
                       "int main(void) {\n  double v[][2] = {{1, 2}, {2, 1}, {2, 2}, {NAN, 1}, {1, NAN}, {NAN, NAN}, "
                       "{-0.0, 0.0}, {INFINITY, 1}, {-INFINITY, INFINITY}};\n"
                       "  for (int i = 0; i < 9; ++i) printf(\"%d%d%d%d%d%d\\n\", lt(v[i][0], v[i][1]), "
                       "le(v[i][0], v[i][1]), gt(v[i][0], v[i][1]), ge(v[i][0], v[i][1]), eq(v[i][0], v[i][1]), "
                       "ne(v[i][0], v[i][1]));\n  return 0;\n}\n";
  std::string expected;
  for (const auto& p : pairs) {
    double a = p[0], b = p[1];
    // One digit per operator in the order of `ops`. {1, 2} gives 110001; {nan, 1} gives 000001,
    // since != is the one comparison that holds for unordered operands; {-0.0, 0.0} gives 010110,
    // as the two zeros are equal.
    expected += std::to_string(a < b) + std::to_string(a <= b) + std::to_string(a > b) + std::to_string(a >= b) +
                std::to_string(a == b) + std::to_string(a != b) + "\n";
  }
  expect_run(gen, driver, expected);
}

TEST(BackendRun, IntegerArithmeticAndComparisons) {
  // The tag selects signed or unsigned instructions, so the same bits can give different answers:
  // -7 / 2 is -3 for sdiv, but 2147483644 for udiv, which sees 4294967289. The position of each
  // entry must match its value in `results` below.
  struct {
    const char* name;
    B_ARITH_REL_OP op;
    TYPETAG tag;
  } const ops[] = {{"add", B_ADD, TYSIGNEDINT}, {"sub", B_SUB, TYSIGNEDINT},   {"mul", B_MULT, TYSIGNEDINT},
                   {"sdiv", B_DIV, TYSIGNEDINT}, {"smod", B_MOD, TYSIGNEDINT}, {"udiv", B_DIV, TYUNSIGNEDINT},
                   {"umod", B_MOD, TYUNSIGNEDINT}, {"slt", B_LT, TYSIGNEDINT}, {"sge", B_GE, TYSIGNEDLONGINT},
                   {"ult", B_LT, TYUNSIGNEDINT}, {"uge", B_GE, TYUNSIGNEDLONGINT}, {"ugt", B_GT, TYPTR},
                   {"sle", B_LE, TYSIGNEDINT},  {"seq", B_EQ, TYSIGNEDINT},  {"une", B_NE, TYUNSIGNEDINT}};
  auto gen = [&] {
    for (const auto& o : ops) {
      B_ARITH_REL_OP op = o.op;
      TYPETAG tag = o.tag;
      // Comparing two pointers yields an int, so the return tag differs from the operand tag in
      // that case.
      binary_fn(o.name, tag, tag == TYPTR ? TYSIGNEDINT : tag, [op, tag] { b_arith_rel_op(op, tag); });
    }
    unary_fn("neg", TYSIGNEDINT, TYSIGNEDINT, [] { b_negate(TYSIGNEDINT); });
    unary_fn("negd", TYDOUBLE, TYDOUBLE, [] { b_negate(TYDOUBLE); });
  };
  // No pair has a zero divisor, nor -2147483648 divided by -1; either would be undefined in the
  // expected values computed below and would trap in the idivl or divl instruction.
  const int32_t pairs[][2] = {{-7, 2}, {7, -2}, {-7, -2}, {100, 7}, {-1, 1}, {3, 3}, {-6, 3}, {2147483647, 2}};
  std::string driver = "#include <stdio.h>\n";
  // The functions are declared as taking and returning unsigned whatever their tag is. With -m32
  // int, long and pointer are one 32-bit word, so the bits pass through unchanged and one %u
  // format serves them all.
  for (const auto& o : ops) driver += std::string("unsigned ") + o.name + "(unsigned, unsigned);\n";
  driver += "int neg(int); double negd(double);\nint main(void) {\n  int v[][2] = {{-7, 2}, {7, -2}, {-7, -2}, "
            "{100, 7}, {-1, 1}, {3, 3}, {-6, 3}, {2147483647, 2}};\n  for (int i = 0; i < 8; ++i) {\n"
            "    unsigned a = v[i][0], b = v[i][1];\n    printf(\"";
  // One conversion per table entry, to match the arguments that the next loop appends.
  for (size_t i = 0; i < sizeof ops / sizeof ops[0]; ++i) driver += i == 0 ? "%u" : " %u";
  driver += "\\n\"";
  for (const auto& o : ops) driver += std::string(", ") + o.name + "(a, b)";
  driver += ");\n  }\n  printf(\"%d %d %.1f\\n\", neg(5), neg(-2147483647), negd(2.5));\n  return 0;\n}\n";
  std::string expected;
  for (const auto& p : pairs) {
    int32_t a = p[0], b = p[1];
    uint32_t ua = uint32_t(a), ub = uint32_t(b);
    // Sums, differences and products are taken on the unsigned copies, because 2147483647 + 2
    // would overflow a signed int; unsigned it wraps to 2147483649, the same bits that addl
    // leaves. Division, remainder and order do depend on the sign, so they use the copy that fits
    // the tag.
    uint32_t results[] = {ua + ub,
                          ua - ub,
                          ua * ub,
                          uint32_t(a / b),
                          uint32_t(a % b),
                          ua / ub,
                          ua % ub,
                          a < b,
                          a >= b,
                          ua < ub,
                          ua >= ub,
                          ua > ub,
                          a <= b,
                          a == b,
                          ua != ub};
    // Prints as many values as `results` holds; one more or fewer than in `ops` would make every
    // line differ.
    for (size_t i = 0; i < sizeof results / sizeof results[0]; ++i)
      expected += (i == 0 ? "" : " ") + std::to_string(results[i]);
    expected += "\n";
  }
  expected += "-5 2147483647 -2.5\n";
  expect_run(gen, driver, expected);
}

// Conditional jumps on zero and non-zero: a NaN counts as non-zero, and a
// char condition looks only at its low byte.
TEST(BackendRun, ConditionalJumpsAndDispatch) {
  // Builds a function that returns 1 if the jump is taken and 0 if it falls through. Each path
  // ends in its own return, so the code at the label is reached only by the jump.
  auto jump_fn = [](const char* name, TYPETAG tag, bool on_nonzero) {
    b_func_prologue(name);
    int32_t a = b_store_formal_param(tag);
    load_param(a, tag);
    // The name must outlive both the jump and the label that use it; the caller owns the string
    // and frees it at the end.
    char* taken = new_symbol();
    b_cond_jump(tag, on_nonzero, taken);
    b_push_const_int(0);
    b_encode_return(TYSIGNEDINT);
    b_label(taken);
    b_push_const_int(1);
    b_encode_return(TYSIGNEDINT);
    b_func_epilogue(name);
    free(taken);
  };
  // int sw(int x): 1 -> 10, -1 -> 20, x < 0 -> 30, (unsigned) x < 5 -> 40, else 0.
  auto switch_fn = [] {
    // Each dispatch tests the value on top of the stack and leaves it there when there is no
    // match, so one load serves the whole chain. The order matters: -1 has to be tested before x <
    // 0, or it would return 30 and not 20.
    b_func_prologue("sw");
    int32_t x = b_store_formal_param(TYSIGNEDINT);
    load_param(x, TYSIGNEDINT);
    char* labels[4];
    for (char*& l : labels) l = new_symbol();
    b_dispatch(B_EQ, TYSIGNEDINT, 1, labels[0], true);
    b_dispatch(B_EQ, TYSIGNEDINT, -1, labels[1], true);
    b_dispatch(B_LT, TYSIGNEDINT, 0, labels[2], false);  // no pop: the slot stays, "leave" drops it
    // Negative values have already left the chain, so the unsigned test below 5 accepts 0 to 4
    // here.
    b_dispatch(B_LT, TYUNSIGNEDINT, 5, labels[3], true);
    // No test matched, so x still occupies its slot and is dropped before the default result is
    // pushed.
    b_internal_pop(true);
    b_push_const_int(0);
    b_encode_return(TYSIGNEDINT);
    // Entry i belongs to labels[i], in the order of the dispatches above.
    const int results[] = {10, 20, 30, 40};
    for (int i = 0; i < 4; ++i) {
      b_label(labels[i]);
      b_push_const_int(results[i]);
      b_encode_return(TYSIGNEDINT);
      free(labels[i]);
    }
    b_func_epilogue("sw");
  };
  auto gen = [&] {
    jump_fn("jnz_d", TYDOUBLE, true);
    jump_fn("jz_d", TYDOUBLE, false);
    jump_fn("jnz_i", TYSIGNEDINT, true);
    jump_fn("jz_u", TYUNSIGNEDINT, false);
    jump_fn("jnz_sc", TYSIGNEDCHAR, true);
    jump_fn("jz_uc", TYUNSIGNEDCHAR, false);
    jump_fn("jnz_p", TYPTR, true);
    switch_fn();
  };
  // The integers are picked for their low bytes: 256 and -256 are non-zero as ints but zero as
  // chars, giving 1001, while 0x100001 has the low byte 1 and gives 1010. -1e-300 is a non-zero
  // double that would become zero if it were narrowed to float.
  const std::string driver = R"(
#include <stdio.h>
#include <math.h>
int jnz_d(double), jz_d(double), jnz_i(int), jz_u(unsigned), jnz_sc(int), jz_uc(int), jnz_p(void *), sw(int);
int main(void) {
  double d[] = {0.0, -0.0, 0.5, NAN, -NAN, INFINITY, -1e-300};
  for (int i = 0; i < 7; ++i) printf("%d%d ", jnz_d(d[i]), jz_d(d[i]));
  printf("\n");
  int v[] = {0, 1, -1, 256, 0x100001, -256};
  for (int i = 0; i < 6; ++i) printf("%d%d%d%d ", jnz_i(v[i]), jz_u(v[i]), jnz_sc(v[i]), jz_uc(v[i]));
  printf("\n%d%d\n", jnz_p(0), jnz_p(&v));
  int s[] = {1, -1, -7, 0, 4, 5, 100};
  for (int i = 0; i < 7; ++i) printf("%d ", sw(s[i]));
  printf("\n");
  return 0;
}
)";
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double d[] = {0.0, -0.0, 0.5, nan, -nan, std::numeric_limits<double>::infinity(), -1e-300};
  std::string expected;
  // For a NaN, x != 0 is true and x == 0 is false, so both NaNs print 10, like an ordinary
  // non-zero number.
  for (double x : d) expected += std::to_string(x != 0) + std::to_string(x == 0) + " ";
  expected += "\n";
  for (int32_t x : {0, 1, -1, 256, 0x100001, -256}) {
    expected += std::to_string(x != 0) + std::to_string(uint32_t(x) == 0) + std::to_string(int8_t(x) != 0) +
                std::to_string(uint8_t(x) == 0) + " ";
  }
  // The null pointer does not jump and the address of `v` does. The switch line follows the
  // driver's inputs 1, -1, -7, 0, 4, 5, 100; the 5 falls just outside the unsigned range test.
  expected += "\n01\n10 20 30 40 40 0 0 \n";
  expect_run(gen, driver, expected);
}

// The increments of int, char, float, double and pointer variables: the
// result of the expression and the variable's new value.
TEST(BackendRun, Increments) {
  struct Inc {
    const char* name;
    TYPETAG tag;
    IDOP kind;
    // Number of bytes a pointer moves, that is the size of what it points to. It is 0 for the
    // arithmetic types, which change by one.
    uint32_t step;
  };
  const Inc incs[] = {
      {"postinc_i", TYSIGNEDINT, POST_INC, 0},  {"predec_i", TYSIGNEDINT, PRE_DEC, 0},
      {"preinc_u", TYUNSIGNEDINT, PRE_INC, 0},  {"postdec_l", TYSIGNEDLONGINT, POST_DEC, 0},
      {"preinc_sc", TYSIGNEDCHAR, PRE_INC, 0},  {"postdec_uc", TYUNSIGNEDCHAR, POST_DEC, 0},
      {"postinc_uc", TYUNSIGNEDCHAR, POST_INC, 0}, {"predec_d", TYDOUBLE, PRE_DEC, 0},
      {"postinc_d", TYDOUBLE, POST_INC, 0},     {"postdec_d", TYDOUBLE, POST_DEC, 0},
      {"preinc_f", TYFLOAT, PRE_INC, 0},        {"postdec_f", TYFLOAT, POST_DEC, 0},
      {"postinc_p", TYPTR, POST_INC, 8},        {"predec_p", TYPTR, PRE_DEC, 12},
  };
  // T name(T *p) { return OP *p; }
  auto gen = [&] {
    for (const Inc& i : incs) {
      Inc c = i;
      // The parameter is a pointer, so after loading it the stack holds the address of the
      // variable, which is what `b_inc_dec` works on. The result has the variable's type, hence
      // the separate return tag.
      unary_fn(c.name, TYPTR, c.tag, [c] { b_inc_dec(c.tag, c.kind, c.step); });
    }
  };
  // Each call prints the result and then the variable, and the variable carries its value into the
  // next call on it. Several start at an edge: 4294967295 wraps to 0, the long steps from
  // -2147483647 to -2147483648, the signed char goes from 127 to -128, and the unsigned char from
  // 0 to 255.
  const std::string driver = R"(
#include <stdio.h>
struct s12 { int a, b, c; };
int postinc_i(int *), predec_i(int *); unsigned preinc_u(unsigned *); long postdec_l(long *);
signed char preinc_sc(signed char *); unsigned char postdec_uc(unsigned char *), postinc_uc(unsigned char *);
double predec_d(double *), postinc_d(double *), postdec_d(double *); float preinc_f(float *), postdec_f(float *);
double *postinc_p(double **); struct s12 *predec_p(struct s12 **);
int main(void) {
  int i = 5; int r = postinc_i(&i); printf("%d %d\n", r, i);
  r = predec_i(&i); printf("%d %d\n", r, i);
  unsigned u = 4294967295u; unsigned ur = preinc_u(&u); printf("%u %u\n", ur, u);
  long l = -2147483647L; long lr = postdec_l(&l); printf("%ld %ld\n", lr, l);
  signed char c = 'a'; signed char cr = preinc_sc(&c); printf("%c %c\n", cr, c);
  c = 127; cr = preinc_sc(&c); printf("%d %d\n", cr, c);
  unsigned char uc = 0; unsigned char ucr = postdec_uc(&uc); printf("%d %d\n", ucr, uc);
  ucr = postinc_uc(&uc); printf("%d %d\n", ucr, uc);
  double d = 1.5; double dr = predec_d(&d); printf("%.2f %.2f\n", dr, d);
  dr = postinc_d(&d); printf("%.2f %.2f\n", dr, d);
  dr = postdec_d(&d); printf("%.2f %.2f\n", dr, d);
  float f = 1.25f; float fr = preinc_f(&f); printf("%.2f %.2f\n", fr, f);
  fr = postdec_f(&f); printf("%.2f %.2f\n", fr, f);
  double arr[4]; double *p = arr; double *pr = postinc_p(&p); printf("%d %d\n", (int)(pr - arr), (int)(p - arr));
  struct s12 sa[4]; struct s12 *q = &sa[3]; struct s12 *qr = predec_p(&q); printf("%d %d\n", (int)(qr - sa), (int)(q - sa));
  return 0;
}
)";
  // Pre forms print the same number twice; post forms print the old value first. For d = 1.5 that
  // gives 0.50 0.50, then 0.50 1.50, then 1.50 0.50.
  const std::string expected =
      "5 6\n5 5\n0 0\n-2147483647 -2147483648\nb b\n-128 -128\n0 255\n255 0\n0.50 0.50\n0.50 1.50\n1.50 0.50\n"
      "2.25 2.25\n2.25 1.25\n0 1\n2 2\n";
  expect_run(gen, driver, expected);
}

// Pointer arithmetic: scaling an integer, and exact differences for sizes
// with and without an odd factor.
TEST(BackendRun, PointerArithmetic) {
  auto gen = [] {
    // 1, 4 and 8 are powers of two, 12, 24 and 100 are a power of two times an odd number (100 = 4
    // * 25), and 7 is odd itself.
    for (uint32_t size : {1u, 4u, 8u, 12u, 24u, 7u, 100u}) {
      std::string name = "diff" + std::to_string(size);
      // `name` lives for one pass of the loop, which is enough because `binary_fn` writes the
      // whole function before it returns.
      binary_fn(name.c_str(), TYPTR, TYSIGNEDINT, [size] { b_ptr_arith_op(B_SUB, TYPTR, size); });
    }
    b_func_prologue("index12");  // p + i and p - i for 12-byte elements
    int32_t p = b_store_formal_param(TYPTR);
    int32_t i = b_store_formal_param(TYSIGNEDINT);
    load_param(p, TYPTR);
    load_param(i, TYSIGNEDINT);
    b_ptr_arith_op(B_ADD, TYSIGNEDINT, 12);
    // This step subtracts i with an unsigned tag, the next with a signed one, so the sum is p +
    // 12i - 12i - 12i. For i = -5 the unsigned scaling wraps modulo 2^32 to the same bits as -60,
    // so the first two steps still cancel.
    load_param(i, TYSIGNEDINT);
    b_ptr_arith_op(B_SUB, TYUNSIGNEDINT, 12);
    load_param(i, TYSIGNEDINT);
    b_ptr_arith_op(B_SUB, TYSIGNEDINT, 12);
    b_encode_return(TYPTR);
    b_func_epilogue("index12");
  };
  std::string driver = "#include <stdio.h>\n";
  for (int size : {1, 4, 8, 12, 24, 7, 100}) driver += "int diff" + std::to_string(size) + "(void *, void *);\n";
  // The base lies in the middle of `buf`, 5000 bytes in; the largest distance is 41 * 100 = 4100
  // bytes, so the pointers stay inside the array on both sides.
  driver += R"(char *index12(char *, int);
static char buf[100 * 100];
int main(void) {
  int d[] = {0, 3, -3, 41, -41};
  for (int i = 0; i < 5; ++i) {
    char *b = buf + 100 * 50;
    printf("%d %d %d %d %d %d %d\n", diff1(b + d[i], b), diff4(b + 4 * d[i], b), diff8(b + 8 * d[i], b),
           diff12(b + 12 * d[i], b), diff24(b + 24 * d[i], b), diff7(b + 7 * d[i], b), diff100(b + 100 * d[i], b));
  }
  printf("%d %d\n", (int)(index12(buf + 600, 5) - buf), (int)(index12(buf + 600, -5) - buf));
  return 0;
}
)";
  std::string expected;
  // The byte distance is d[i] elements of each size, so the seven functions must return the same
  // number on a line.
  for (int x : {0, 3, -3, 41, -41}) {
    for (int k = 0; k < 7; ++k) expected += (k ? " " : "") + std::to_string(x);
    expected += "\n";
  }
  // 600 - 12 * 5 = 540 and 600 + 12 * 5 = 660.
  expected += "540 660\n";
  expect_run(gen, driver, expected);
}

// Calls from generated code to C functions and back: int and double
// arguments, results of each type, nested calls, calls through a pointer,
// and calls nested 300 deep.
TEST(BackendRun, Calls) {
  auto gen = [] {
    // double callmix(void) { return mix(3, 2.5, -4); }
    b_func_prologue("callmix");
    // Takes the size in bytes of the whole argument list and reserves it before the first argument
    // is computed. Each `b_load_arg` then moves the value on top of the stack into the next place
    // of the list, so arguments are pushed in source order.
    b_alloc_arglist(4 + 8 + 4);
    b_push_const_int(3);
    b_load_arg(TYSIGNEDINT);
    b_push_const_double(2.5);
    b_load_arg(TYDOUBLE);
    b_push_const_int(-4);
    b_load_arg(TYSIGNEDINT);
    b_funcall_by_name("mix", TYDOUBLE);
    b_encode_return(TYDOUBLE);
    b_func_epilogue("callmix");

    // int params(int a, double b, int c) { return a * 100 + (int)(b * 10.0) + c; }
    b_func_prologue("params");
    // The double takes two words, so c lies 12 bytes beyond a; storing them in another order or
    // with other tags would shift the offsets.
    int32_t a = b_store_formal_param(TYSIGNEDINT);
    int32_t b = b_store_formal_param(TYDOUBLE);
    int32_t c = b_store_formal_param(TYSIGNEDINT);
    load_param(a, TYSIGNEDINT);
    b_push_const_int(100);
    b_arith_rel_op(B_MULT, TYSIGNEDINT);
    load_param(b, TYDOUBLE);
    b_push_const_double(10.0);
    b_arith_rel_op(B_MULT, TYDOUBLE);
    // The double product must become an int before the addition, as `b_arith_rel_op` takes one tag
    // for both operands. With (1, 2.5, 3) this gives 100 + 25 + 3 = 128.
    b_convert(TYDOUBLE, TYSIGNEDINT);
    b_arith_rel_op(B_ADD, TYSIGNEDINT);
    load_param(c, TYSIGNEDINT);
    b_arith_rel_op(B_ADD, TYSIGNEDINT);
    b_encode_return(TYSIGNEDINT);
    b_func_epilogue("params");

    // int nested(void) { note(5); return add2(twice(21), 2); }
    b_func_prologue("nested");
    b_alloc_arglist(4);
    b_push_const_int(5);
    b_load_arg(TYSIGNEDINT);
    b_funcall_by_name("note", TYVOID);
    // The list for `add2` is opened before the one for `twice`, so two are open at once. The call
    // to `twice` closes the inner one, and the next `b_load_arg` puts its result 42 into the list
    // of `add2`.
    b_alloc_arglist(8);
    b_alloc_arglist(4);
    b_push_const_int(21);
    b_load_arg(TYSIGNEDINT);
    b_funcall_by_name("twice", TYSIGNEDINT);
    b_load_arg(TYSIGNEDINT);
    b_push_const_int(2);
    b_load_arg(TYSIGNEDINT);
    b_funcall_by_name("add2", TYSIGNEDINT);
    b_encode_return(TYSIGNEDINT);
    b_func_epilogue("nested");

    // int viaptr(int (*fp)(int)) { return fp(21); }
    b_func_prologue("viaptr");
    int32_t fp = b_store_formal_param(TYPTR);
    b_alloc_arglist(4);
    b_push_const_int(21);
    b_load_arg(TYSIGNEDINT);
    // The function's address is pushed after the arguments are loaded, because the call by pointer
    // takes it from the top of the stack.
    load_param(fp, TYPTR);
    b_funcall_by_ptr(TYSIGNEDINT);
    b_encode_return(TYSIGNEDINT);
    b_func_epilogue("viaptr");

    // double results(void) { return give_uc() + give_sc() + give_f() + (double) give_p()[1]; }
    b_func_prologue("results");
    // A call without arguments still needs its list, of size 0, since the call undoes what this
    // step set up.
    b_alloc_arglist(0);
    b_funcall_by_name("give_uc", TYUNSIGNEDCHAR);
    b_convert(TYUNSIGNEDCHAR, TYSIGNEDINT);
    b_alloc_arglist(0);
    b_funcall_by_name("give_sc", TYSIGNEDCHAR);
    b_convert(TYSIGNEDCHAR, TYSIGNEDINT);
    b_arith_rel_op(B_ADD, TYSIGNEDINT);
    // The int sum 200 - 5 = 195 is converted before 1.5 is added. A char result treated with the
    // wrong sign would turn the 200 into -56 or the -5 into 251.
    b_convert(TYSIGNEDINT, TYDOUBLE);
    b_alloc_arglist(0);
    b_funcall_by_name("give_f", TYFLOAT);
    b_convert(TYFLOAT, TYDOUBLE);
    b_arith_rel_op(B_ADD, TYDOUBLE);
    b_alloc_arglist(0);
    b_funcall_by_name("give_p", TYPTR);
    // Index 1 is scaled by 4 to reach area[1], which is 40; the total is 195 + 1.5 + 40 = 236.50.
    b_push_const_int(1);
    b_ptr_arith_op(B_ADD, TYSIGNEDINT, 4);
    b_deref(TYSIGNEDINT);
    b_convert(TYSIGNEDINT, TYDOUBLE);
    b_arith_rel_op(B_ADD, TYDOUBLE);
    b_encode_return(TYDOUBLE);
    b_func_epilogue("results");

    // int deep(void) { return inc(inc(... inc(0) ...)); } with 300 calls
    b_func_prologue("deep");
    // All 300 lists are open before the first call. Each call closes the innermost one, and its
    // result is loaded as the argument of the next call outward, so 0 is raised to 300.
    for (int i = 0; i < 300; ++i) b_alloc_arglist(4);
    b_push_const_int(0);
    for (int i = 0; i < 300; ++i) {
      b_load_arg(TYSIGNEDINT);
      b_funcall_by_name("inc", TYSIGNEDINT);
    }
    b_encode_return(TYSIGNEDINT);
    b_func_epilogue("deep");
  };
  // The called functions that take arguments check that the first one lies on a 16-byte boundary,
  // the stack alignment gcc's i386 code expects at a call. They count misses and do not stop, so
  // the value lines still appear.
  const std::string driver = R"(
#include <stdio.h>
#include <stdint.h>
static int misaligned = 0, noted = 0;
static int area[3] = {1, 40, 3};
double mix(int a, double b, int c) { if ((uintptr_t)&a % 16 != 0) ++misaligned; return a * b + c; }
void note(int v) { noted = v; if ((uintptr_t)&v % 16 != 0) ++misaligned; }
int twice(int v) { if ((uintptr_t)&v % 16 != 0) ++misaligned; return 2 * v; }
int add2(int a, int b) { if ((uintptr_t)&a % 16 != 0) ++misaligned; return a + b; }
int inc(int v) { if ((uintptr_t)&v % 16 != 0) ++misaligned; return v + 1; }
unsigned char give_uc(void) { return 200; }
signed char give_sc(void) { return -5; }
float give_f(void) { return 1.5f; }
int *give_p(void) { return area; }
double callmix(void); int params(int, double, int); int nested(void); int viaptr(int (*)(int));
double results(void); int deep(void);
int main(void) {
  printf("%.2f\n", callmix());
  printf("%d\n", params(1, 2.5, 3));
  int n = nested();
  printf("%d %d\n", n, noted);
  printf("%d\n", viaptr(twice));
  printf("%.2f\n", results());
  printf("%d\n", deep());
  printf("misaligned %d\n", misaligned);
  return 0;
}
)";
  expect_run(gen, driver, "3.50\n128\n44 5\n42\n236.50\n300\nmisaligned 0\n");
}

// Block storage: a block passed by without being entered must not leave the
// stack pointer above the variables of the next block, and a block entered
// on every iteration of a loop must not lower it each time.
TEST(BackendRun, BlockStorage) {
  // The assignment leaves its value on the stack as the result of the expression, so it is popped,
  // as at the end of an expression statement.
  auto assign_const = [](int32_t offset, int32_t value) {
    b_push_loc_addr(offset);
    b_push_const_int(value);
    b_assign(TYSIGNEDINT);
    b_internal_pop(true);
  };
  auto gen = [&] {
    // int blocks(int flag) {
    //   if (flag) { int junk[4]; junk[0] = 99; }
    //   { int x, y; x = 7; y = 9; id(id(1) + id(2)) * 3 + 4; return x * 100 + y; }
    // }
    b_func_prologue("blocks");
    int32_t flag = b_store_formal_param(TYSIGNEDINT);
    load_param(flag, TYSIGNEDINT);
    char* skip = new_symbol();
    b_cond_jump(TYSIGNEDINT, false, skip);
    // This allocation is written after the jump, so with flag 0 the program never runs it,
    // although the back end has counted the 16 bytes while writing the code.
    int32_t junk = b_alloc_local_vars(16);
    assign_const(junk, 99);
    b_label(skip);
    free(skip);
    // One allocation of 8 bytes holds both ints, x at the lower address and y four bytes above it.
    int32_t x = b_alloc_local_vars(8);
    int32_t y = x + 4;
    assign_const(x, 7);
    assign_const(y, 9);
    // This list belongs to the outer `id` and stays open while the two inner calls compute its
    // argument. The calls matter for what their frames would overwrite if the stack pointer stood
    // above x and y.
    b_alloc_arglist(4);
    b_alloc_arglist(4);
    b_push_const_int(1);
    b_load_arg(TYSIGNEDINT);
    b_funcall_by_name("id", TYSIGNEDINT);
    b_alloc_arglist(4);
    b_push_const_int(2);
    b_load_arg(TYSIGNEDINT);
    b_funcall_by_name("id", TYSIGNEDINT);
    b_arith_rel_op(B_ADD, TYSIGNEDINT);
    b_load_arg(TYSIGNEDINT);
    b_funcall_by_name("id", TYSIGNEDINT);
    b_push_const_int(3);
    b_arith_rel_op(B_MULT, TYSIGNEDINT);
    // Two doubles are stacked on top of the int product that is still waiting, so slots of both
    // kinds are in use together. The value of the whole expression is popped below; what counts is
    // that x and y survive it.
    b_push_const_double(4.0);
    b_push_const_double(5.0);
    b_arith_rel_op(B_MULT, TYDOUBLE);
    b_convert(TYDOUBLE, TYSIGNEDINT);
    b_arith_rel_op(B_ADD, TYSIGNEDINT);
    b_internal_pop(true);
    load_param(x, TYSIGNEDINT);
    b_push_const_int(100);
    b_arith_rel_op(B_MULT, TYSIGNEDINT);
    load_param(y, TYSIGNEDINT);
    b_arith_rel_op(B_ADD, TYSIGNEDINT);
    b_encode_return(TYSIGNEDINT);
    b_func_epilogue("blocks");

    // int loop(int n) {
    //   int i, sum; i = 0; sum = 0;
    //   while (i < n) { int t; t = i % 3; sum = sum + t; i++; }
    //   return sum;
    // }
    b_func_prologue("loop");
    int32_t n = b_store_formal_param(TYSIGNEDINT);
    // i and sum share one allocation, made outside the loop, so they keep their values from one
    // pass to the next.
    int32_t i = b_alloc_local_vars(8);
    int32_t sum = i + 4;
    assign_const(i, 0);
    assign_const(sum, 0);
    char* top = new_symbol();
    char* end = new_symbol();
    b_label(top);
    load_param(i, TYSIGNEDINT);
    load_param(n, TYSIGNEDINT);
    b_arith_rel_op(B_LT, TYSIGNEDINT);
    b_cond_jump(TYSIGNEDINT, false, end);
    // Written once but run on every pass. If each pass lowered the stack by these 4 bytes, the
    // 10000000 iterations in the driver would use about 40 MB.
    int32_t t = b_alloc_local_vars(4);
    b_push_loc_addr(t);
    load_param(i, TYSIGNEDINT);
    b_push_const_int(3);
    b_arith_rel_op(B_MOD, TYSIGNEDINT);
    b_assign(TYSIGNEDINT);
    b_internal_pop(true);
    // The address of sum is pushed before the right-hand side is computed, since the assignment
    // expects the address beneath the value.
    b_push_loc_addr(sum);
    load_param(sum, TYSIGNEDINT);
    load_param(t, TYSIGNEDINT);
    b_arith_rel_op(B_ADD, TYSIGNEDINT);
    b_assign(TYSIGNEDINT);
    b_internal_pop(true);
    b_push_loc_addr(i);
    b_inc_dec(TYSIGNEDINT, POST_INC, 0);
    b_internal_pop(true);
    b_jump(top);
    b_label(end);
    load_param(sum, TYSIGNEDINT);
    b_encode_return(TYSIGNEDINT);
    b_func_epilogue("loop");
    free(top);
    free(end);
  };
  // `id` fills 256 bytes of its frame with -1, which would destroy x and y if they lay below the
  // stack pointer, and still returns v, as -1 + 1 cancels. The first line is flushed before the
  // long loop so that it is not lost if the loop crashes.
  const std::string driver = R"(
#include <stdio.h>
int id(int v) { volatile int scratch[64]; for (int i = 0; i < 64; ++i) scratch[i] = -1; return v + scratch[5] + 1; }
int blocks(int); int loop(int);
int main(void) {
  int skipped = blocks(0), entered = blocks(1);
  printf("%d %d\n", skipped, entered);
  fflush(stdout);
  printf("%d\n", loop(10000000));
  return 0;
}
)";
  // Computed by the same loop in C: 3333333 full rounds of 0 + 1 + 2 and a last term of 0 make
  // 9999999.
  long long expected_sum = 0;
  for (int k = 0; k < 10000000; ++k) expected_sum += k % 3;
  expect_run(gen, driver, "709 709\n" + std::to_string(expected_sum) + "\n");
}

// b_restore_stack brings %esp back to just below the block's storage: two
// calls made from there see the same stack, whatever was left pushed between.
TEST(BackendRun, RestoreStack) {
  auto gen = [] {
    // int rs(void) { int w0, w1; w0 = where(); <three slots left pushed>; restore; w1 = where(); return w1 - w0; }
    b_func_prologue("rs");
    int32_t w0 = b_alloc_local_vars(8);
    int32_t w1 = w0 + 4;
    // Both passes write the same call sequence, so a difference between the two results can come
    // only from where the stack pointer stands.
    for (int32_t w : {w0, w1}) {
      if (w == w1) {
        for (int i = 0; i < 3; ++i) b_push_const_int(i);
        // Drops the three slots just pushed without popping them one by one; the target is the
        // current end of the local variables.
        b_restore_stack(b_loc_var_offset());
      }
      b_push_loc_addr(w);
      b_alloc_arglist(0);
      b_funcall_by_name("where", TYSIGNEDINT);
      b_assign(TYSIGNEDINT);
      b_internal_pop(true);
    }
    load_param(w1, TYSIGNEDINT);
    load_param(w0, TYSIGNEDINT);
    b_arith_rel_op(B_SUB, TYSIGNEDINT);
    b_encode_return(TYSIGNEDINT);
    b_func_epilogue("rs");
  };
  // `where` returns the address of its own frame, which follows the stack pointer at the call. A
  // difference of 0 therefore means that both calls started at the same depth.
  const std::string driver = R"(
#include <stdio.h>
int where(void) { return (int)__builtin_frame_address(0); }
int rs(void);
int main(void) { printf("%d\n", rs()); return 0; }
)";
  expect_run(gen, driver, "0\n");
}

// Global objects laid down by the data directives, read back by C.
TEST(BackendRun, GlobalData) {
  auto gen = [] {
    // The numbers are the alignment and the size in bytes. The directives that follow have to fill
    // exactly that size: for g_ints, 4 + 4 + 4 = 12.
    b_global_decl("g_char", 1, 1);
    b_alloc_char(65);
    b_global_decl("g_short", 2, 2);
    b_alloc_short(-1);
    b_global_decl("g_ints", 4, 12);
    b_alloc_int(-7);
    b_alloc_long(-5);
    // Leaves the third int without a value of its own; C must read it as 0.
    b_skip(4);
    b_global_decl("g_ptr", 4, 4);
    b_alloc_ptr("0");
    b_global_decl("g_float", 4, 8);
    // Given as a double and stored as a float, so it must equal 0.1f and not 0.1.
    b_alloc_float(0.1);
    b_alloc_float(-2.5);
    b_global_decl("g_double", 8, 24);
    b_alloc_double(0.1);
    b_alloc_double(-2.5);
    b_alloc_double(1.0 / 3.0);
  };
  // The floating values are compared with == inside the program, because printing a few digits
  // would hide an error in the last bits.
  const std::string driver = R"(
#include <stdio.h>
extern char g_char; extern short g_short; extern int g_ints[3]; extern void *g_ptr;
extern float g_float[2]; extern double g_double[3];
int main(void) {
  printf("%c %d %d %d %d %d\n", g_char, g_short, g_ints[0], g_ints[1], g_ints[2], g_ptr == 0);
  printf("%d %d %d %d %d\n", g_float[0] == 0.1f, g_float[1] == -2.5f, g_double[0] == 0.1, g_double[1] == -2.5,
         g_double[2] == 1.0 / 3.0);
  return 0;
}
)";
  expect_run(gen, driver, "A -1 -7 -5 0 1\n1 1 1 1 1\n");
}

}  // namespace
