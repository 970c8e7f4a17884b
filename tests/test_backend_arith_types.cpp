// The exact text of the back end's operations on long long, long double and
// _Bool values: a long long in one slot (low word first), a long double in
// two (its 10 bytes at the lower address), a _Bool in the low byte of one.
// Each case compares what the operations wrote with the text read off
// their templates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/backend-x86.h"
#include "tests/support/backend.h"
#include "tests/support/backend_cases.h"

namespace {

// Two slots of a long double pushed and popped.
const std::string PUSH2 = "\tsubl\t$16, %esp\n";
// A slot is 8 bytes, so the second half of a long double starts at 8(%esp), and whatever was
// pushed before it is found at 16(%esp).
const std::string POP2 = "\taddl\t$16, %esp\n";

// The right operand of a long long operation taken into two registers and
// its slot popped, as the templates of the operations read it.
const std::string LL_RIGHT_TO_EAX_EDX = "\tmovl\t(%esp), %eax\n\tmovl\t4(%esp), %edx\n" + POP;
// The low word goes to %ecx here because the comparison that subtracts right from left needs %eax
// to hold the words of the left operand in turn.
const std::string LL_RIGHT_TO_ECX_EDX = "\tmovl\t(%esp), %ecx\n\tmovl\t4(%esp), %edx\n" + POP;
// A setcc instruction writes one byte, so %al has to be zero-extended before the int is stored.
// The same step discards whatever an earlier orl of %edx brought into the upper 24 bits of %eax.
const std::string INT_RESULT = "\tmovzbl\t%al, %eax\n\tmovl\t%eax, (%esp)\n";

// The call of a libgcc routine on `words` argument words, taken from the
// offsets `from` of the evaluation stack.
std::string runtime_call(const char* routine, std::vector<int> from) {
  // The old %esp is kept in %eax to address the operands and is also saved in memory below them,
  // since the routine may destroy %eax. With %esp at 0x1008 the subtraction gives 0x1004, the mask
  // 0x1000, where 0x1008 is stored, and the 16 bytes of arguments begin at 0xff0, so the call is
  // made with an aligned stack. The prior subtraction of 4 keeps the saved word clear of the
  // operands even if %esp was already aligned.
  std::string s = "\tmovl\t%esp, %eax\n\tsubl\t$4, %esp\n\tandl\t$-16, %esp\n\tmovl\t%eax, (%esp)\n\tsubl\t$16, %esp\n";
  // Sources are relative to the old stack pointer in %eax, destinations to the new one. For {8,
  // 12, 0, 4} the word at 8(%eax) goes to 0(%esp) and the one at 0(%eax) to 8(%esp). The area
  // holds four words: a fifth offset would overwrite the saved stack pointer at 16(%esp).
  for (size_t i = 0; i < from.size(); ++i)
    s += "\tmovl\t" + std::to_string(from[i]) + "(%eax), %ecx\n\tmovl\t%ecx, " + std::to_string(4 * i) + "(%esp)\n";
  // The stack pointer comes back through %ecx because %edx:%eax hold the 64-bit result. The
  // operands are still on the evaluation stack afterwards, so the expected texts add their own pop
  // where the result needs fewer slots.
  return s + "\tcall\t" + routine + "\n\taddl\t$16, %esp\n\tmovl\t(%esp), %ecx\n\tmovl\t%ecx, %esp\n";
}

// --------------------------------------------------------------------------
// Loads, stores, constants

TEST(BackendLongTypes, LoadsStoresAndConstants) {
  // In a store the value lies on top of the address. The address is read into %eax before its slot
  // is overwritten, because the stored value stays behind as the result of the assignment. A long
  // double covers two slots, which puts the address at 16(%esp), and it is duplicated on the FPU
  // stack because the 80-bit store exists only in a popping form. Constants are printed as signed
  // 32-bit words: 4294967301 is 1 * 2^32 + 5, so the low word is 5 and the high word 1.
  check_text_cases({
      {"load a long long", false, [] { b_deref(TYSIGNEDLONGLONGINT); },
       "\t\t\t\t# b_deref (signed long long int)\n\tmovl\t(%esp), %eax\n\tmovl\t(%eax), %edx\n"
       "\tmovl\t4(%eax), %ecx\n\tmovl\t%edx, (%esp)\n\tmovl\t%ecx, 4(%esp)\n"},
      {"load a long double: the value takes a second slot", false, [] { b_deref(TYLONGDOUBLE); },
       "\t\t\t\t# b_deref (long double)\n\tmovl\t(%esp), %eax\n\tfldt\t(%eax)\n" + PUSH + "\tfstpt\t(%esp)\n"},
      {"load a _Bool", false, [] { b_deref(TYBOOL); },
       "\t\t\t\t# b_deref (_Bool)\n\tmovl\t(%esp), %eax\n\tmovzbl\t(%eax), %edx\n\tmovb\t%dl, (%esp)\n"},
      {"store a long long", false, [] { b_assign(TYUNSIGNEDLONGLONGINT); },
       "\t\t\t\t# b_assign (unsigned long long int)\n\tmovl\t(%esp), %edx\n\tmovl\t4(%esp), %ecx\n" + POP +
           "\tmovl\t(%esp), %eax\n\tmovl\t%edx, (%eax)\n\tmovl\t%ecx, 4(%eax)\n\tmovl\t%edx, (%esp)\n"
           "\tmovl\t%ecx, 4(%esp)\n"},
      {"store a long double: duplicated, stored twice, one slot fewer", false, [] { b_assign(TYLONGDOUBLE); },
       "\t\t\t\t# b_assign (long double)\n\tfldt\t(%esp)\n\tmovl\t16(%esp), %eax\n\tfld\t%st(0)\n"
       "\tfstpt\t(%eax)\n" +
           POP + "\tfstpt\t(%esp)\n"},
      {"store a _Bool", false, [] { b_assign(TYBOOL); },
       "\t\t\t\t# b_assign (_Bool)\n\tmovzbl\t(%esp), %edx\n" + POP +
           "\tmovl\t(%esp), %eax\n\tmovb\t%dl, (%eax)\n\tmovb\t%dl, (%esp)\n"},
      {"a long long constant: both words", false, [] { b_push_const_long_long(-9223372036854775807LL - 1); },
       "\t\t\t\t# b_push_const_long_long (-9223372036854775808)\n" + PUSH +
           "\tmovl\t$0, (%esp)\n\tmovl\t$-2147483648, 4(%esp)\n"},
      {"2^32 + 5", false, [] { b_push_const_long_long(4294967301LL); },
       "\t\t\t\t# b_push_const_long_long (4294967301)\n" + PUSH + "\tmovl\t$5, (%esp)\n\tmovl\t$1, 4(%esp)\n"},
      // 1.5L: significand 0xc000000000000000, exponent 16383.
      {"a long double constant from read-only data", true, [] { b_push_const_long_double(1.5L); },
       "\t\t\t\t# b_push_const_long_double (1.50000000000000000000e+00)\n\t.section\t.rodata\n\t.align\t16\n"
       ".LC0:\n\t.long\t0\n\t.long\t-1073741824\n\t.long\t16383\n\t.text\n\tfldt\t.LC0\n" +
           PUSH2 + "\tfstpt\t(%esp)\n"},
      {"dropping a long double: two slots", false, [] { b_pop_value(TYLONGDOUBLE); },
       "\t\t\t\t# b_pop (long double)\n" + POP2},
      {"dropping a long long: one", false, [] { b_pop_value(TYSIGNEDLONGLONGINT); }, "\t\t\t\t# b_pop ()\n" + POP},
  });
  // The string after the lambda is what had been written by the time of the failure, and the last
  // one is the message. The constant has to switch to .rodata and back to .text, so the section is
  // checked before anything is written and the expected output is empty.
  check_bug_cases({
      {"long double constant outside a function: before the comment", false,
       [] { b_push_const_long_double(1.5L); }, "", "non-text assembler section in b_push_const_long_double"},
  });
}

// --------------------------------------------------------------------------
// Conversions

TEST(BackendLongTypes, Conversions) {
  auto conv = [](const char* from, const char* to) {
    // The explicit std::string makes the first operand of the chain a string object, since two
    // string literals can't be joined with +.
    return std::string("\t\t\t\t# b_convert (") + from + " -> " + to + ")\n";
  };
  // A char or _Bool occupies only the low byte of its slot and the other bytes may be left over
  // from an address, so the value is widened from that byte alone. A byte of 0xff becomes 255 with
  // movzbl and -1 with movsbl, and for the signed case cltd then also gives a high word of -1.
  const std::string widen_z = "\tmovzbl\t(%esp), %eax\n\tmovzbl\t%al, %eax\n\tmovl\t%eax, (%esp)\n";
  const std::string widen_s = "\tmovzbl\t(%esp), %eax\n\tmovsbl\t%al, %eax\n\tmovl\t%eax, (%esp)\n";
  // The source held one slot and the long double needs two. The value must already be on the FPU
  // stack at this point, since the push moves %esp away from the source operand.
  const std::string to_ld = PUSH + "\tfstpt\t(%esp)\n";
  // Comparing with zero sets ZF both for equal and for unordered operands, and PF only for
  // unordered ones. Hence 2.0 gives setne 1, 0.0 gives 0 from both instructions, and a NaN gives
  // setne 0 but setp 1, so the orl yields 1. The upper bytes of %edx are undefined here and are
  // dropped by the movzbl of INT_RESULT.
  const std::string nonzero = "\tfldz\n\tfucompp\n\tfnstsw\t%ax\n\tsahf\n\tsetne\t%al\n\tsetp\t%dl\n\torl\t%edx, %eax\n" +
                              INT_RESULT;
  const std::string result_words = "\tmovl\t%eax, (%esp)\n\tmovl\t%edx, 4(%esp)\n";
  // fildll reads its operand as signed, so an unsigned value with the top bit set comes out 2^64
  // too small: 2^63 is read as -2^63, and adding 2^64 restores it. 1602224128 is the bit pattern
  // of 2^64 as a float, and it may be written over the low word because the operand has been
  // loaded by then. An unsigned int avoids the problem by clearing the high word first, so
  // 4294967295 is read as a positive 64-bit integer. A long double passed to libgcc takes three
  // words, as its 10 bytes reach into the third.
  check_text_cases({
      {"int to long long: the sign in the high word", false, [] { b_convert(TYSIGNEDINT, TYSIGNEDLONGLONGINT); },
       conv("signed int", "signed long long int") + "\tmovl\t(%esp), %eax\n\tcltd\n\tmovl\t%edx, 4(%esp)\n"},
      {"unsigned to long long: zero in the high word", false,
       [] { b_convert(TYUNSIGNEDINT, TYUNSIGNEDLONGLONGINT); },
       conv("unsigned int", "unsigned long long int") + "\tmovl\t$0, 4(%esp)\n"},
      {"long long to int: the low word stays", false, [] { b_convert(TYSIGNEDLONGLONGINT, TYSIGNEDINT); },
       conv("signed long long int", "signed int")},
      {"long long to unsigned long long: the bits stay", false,
       [] { b_convert(TYSIGNEDLONGLONGINT, TYUNSIGNEDLONGLONGINT); },
       conv("signed long long int", "unsigned long long int")},
      {"char to long long", false, [] { b_convert(TYSIGNEDCHAR, TYSIGNEDLONGLONGINT); },
       conv("signed char", "signed long long int") + widen_s + "\tmovl\t(%esp), %eax\n\tcltd\n\tmovl\t%edx, 4(%esp)\n"},
      {"pointer to long long: widened with its sign, as gcc does", false,
       [] { b_convert(TYPTR, TYSIGNEDLONGLONGINT); },
       conv("pointer", "signed long long int") + "\tmovl\t(%esp), %eax\n\tcltd\n\tmovl\t%edx, 4(%esp)\n"},
      {"long long to double", false, [] { b_convert(TYSIGNEDLONGLONGINT, TYDOUBLE); },
       conv("signed long long int", "double") + "\tfildll\t(%esp)\n\tfstpl\t(%esp)\n"},
      {"unsigned long long to float: 2^64 added when the top bit is set", true,
       [] { b_convert(TYUNSIGNEDLONGLONGINT, TYFLOAT); },
       conv("unsigned long long int", "float") +
           "\tfildll\t(%esp)\n\tcmpl\t$0, 4(%esp)\n\tjge\t.LC0\n\tmovl\t$1602224128, (%esp)\n\tfadds\t(%esp)\n"
           ".LC0:\n\tfstps\t(%esp)\n"},
      {"each such conversion has its own label", true,
       [] {
         // The pair is not a meaningful chain of conversions, since the first leaves a long double
         // where the second expects a long long. What counts is the label number: .LC0 defined
         // twice in one output would not assemble, so the second conversion has to use .LC1.
         b_convert(TYUNSIGNEDLONGLONGINT, TYLONGDOUBLE);
         b_convert(TYUNSIGNEDLONGLONGINT, TYLONGDOUBLE);
       },
       conv("unsigned long long int", "long double") +
           "\tfildll\t(%esp)\n\tcmpl\t$0, 4(%esp)\n\tjge\t.LC0\n\tmovl\t$1602224128, (%esp)\n\tfadds\t(%esp)\n"
           ".LC0:\n" +
           to_ld + conv("unsigned long long int", "long double") +
           "\tfildll\t(%esp)\n\tcmpl\t$0, 4(%esp)\n\tjge\t.LC1\n\tmovl\t$1602224128, (%esp)\n\tfadds\t(%esp)\n"
           ".LC1:\n" +
           to_ld},
      {"double to long long: a truncating 64-bit store", false, [] { b_convert(TYDOUBLE, TYSIGNEDLONGLONGINT); },
       conv("double", "signed long long int") + "\tfldl\t(%esp)\n" + FPU_SET + "\tfistpll\t8(%esp)\n" + FPU_RESTORE},
      {"double to unsigned long long: libgcc's __fixunsdfdi", false,
       [] { b_convert(TYDOUBLE, TYUNSIGNEDLONGLONGINT); },
       conv("double", "unsigned long long int") + runtime_call("__fixunsdfdi", {0, 4}) + result_words},
      {"float to unsigned long long: __fixunssfdi", false, [] { b_convert(TYFLOAT, TYUNSIGNEDLONGLONGINT); },
       conv("float", "unsigned long long int") + runtime_call("__fixunssfdi", {0}) + result_words},
      {"long double to unsigned long long: __fixunsxfdi, one slot fewer", false,
       [] { b_convert(TYLONGDOUBLE, TYUNSIGNEDLONGLONGINT); },
       conv("long double", "unsigned long long int") + runtime_call("__fixunsxfdi", {0, 4, 8}) + POP + result_words},
      {"double to long double: a second slot", false, [] { b_convert(TYDOUBLE, TYLONGDOUBLE); },
       conv("double", "long double") + "\tfldl\t(%esp)\n" + to_ld},
      {"int to long double", false, [] { b_convert(TYSIGNEDINT, TYLONGDOUBLE); },
       conv("signed int", "long double") + "\tfildl\t(%esp)\n" + to_ld},
      {"unsigned to long double", false, [] { b_convert(TYUNSIGNEDINT, TYLONGDOUBLE); },
       conv("unsigned int", "long double") + "\tmovl\t$0, 4(%esp)\n\tfildll\t(%esp)\n" + to_ld},
      {"long long to long double", false, [] { b_convert(TYSIGNEDLONGLONGINT, TYLONGDOUBLE); },
       conv("signed long long int", "long double") + "\tfildll\t(%esp)\n" + to_ld},
      {"long double to double: one slot fewer", false, [] { b_convert(TYLONGDOUBLE, TYDOUBLE); },
       conv("long double", "double") + "\tfldt\t(%esp)\n" + POP + "\tfstpl\t(%esp)\n"},
      {"long double to int", false, [] { b_convert(TYLONGDOUBLE, TYSIGNEDINT); },
       conv("long double", "signed int") + "\tfldt\t(%esp)\n" + POP + FPU_SET + "\tfistpl\t8(%esp)\n" + FPU_RESTORE},
      {"long double to long long", false, [] { b_convert(TYLONGDOUBLE, TYSIGNEDLONGLONGINT); },
       conv("long double", "signed long long int") + "\tfldt\t(%esp)\n" + POP + FPU_SET + "\tfistpll\t8(%esp)\n" +
           FPU_RESTORE},
      {"int to _Bool", false, [] { b_convert(TYSIGNEDINT, TYBOOL); },
       conv("signed int", "_Bool") + "\tcmpl\t$0, (%esp)\n\tsetne\t%al\n" + INT_RESULT},
      {"pointer to _Bool", false, [] { b_convert(TYPTR, TYBOOL); },
       conv("pointer", "_Bool") + "\tcmpl\t$0, (%esp)\n\tsetne\t%al\n" + INT_RESULT},
      {"long long to _Bool: either word", false, [] { b_convert(TYUNSIGNEDLONGLONGINT, TYBOOL); },
       conv("unsigned long long int", "_Bool") + "\tmovl\t(%esp), %eax\n\torl\t4(%esp), %eax\n\tsetne\t%al\n" +
           INT_RESULT},
      {"double to _Bool: a NaN is true", false, [] { b_convert(TYDOUBLE, TYBOOL); },
       conv("double", "_Bool") + "\tfldl\t(%esp)\n" + nonzero},
      {"long double to _Bool", false, [] { b_convert(TYLONGDOUBLE, TYBOOL); },
       conv("long double", "_Bool") + "\tfldt\t(%esp)\n" + POP + nonzero},
      {"_Bool to int", false, [] { b_convert(TYBOOL, TYSIGNEDINT); }, conv("_Bool", "signed int") + widen_z},
      {"_Bool to double", false, [] { b_convert(TYBOOL, TYDOUBLE); },
       conv("_Bool", "double") + widen_z + "\tfildl\t(%esp)\n\tfstpl\t(%esp)\n"},
  });
  // The expected texts show how far each conversion gets before it is refused. A _Bool has already
  // been widened and a long double already loaded and popped, whereas the long long and the
  // pointer source have written only the comment line. The first case also ends in a different
  // message from the other three.
  check_bug_cases({
      {"a _Bool to a pointer", false, [] { b_convert(TYBOOL, TYPTR); },
       conv("_Bool", "pointer") + widen_z, "unsupported conversion type in b_convert"},
      {"long double to a pointer", false, [] { b_convert(TYLONGDOUBLE, TYPTR); },
       conv("long double", "pointer") + "\tfldt\t(%esp)\n" + POP, "unsupported destination type in b_convert"},
      {"long long to void", false, [] { b_convert(TYSIGNEDLONGLONGINT, TYVOID); },
       conv("signed long long int", "void"), "unsupported destination type in b_convert"},
      {"pointer to long double", false, [] { b_convert(TYPTR, TYLONGDOUBLE); }, conv("pointer", "long double"),
       "unsupported destination type in b_convert"},
  });
}

// --------------------------------------------------------------------------
// Arithmetic and comparisons

TEST(BackendLongTypes, LongLongArithmetic) {
  auto op = [](const char* text, const char* type) {
    return std::string("\t\t\t\t# b_arith_rel_op ( ") + text + " , " + type + ")\n";
  };
  // Used where the operands are still on the stack when the result is ready in %edx:%eax. The pop
  // removes the right operand, and the result then replaces the left one.
  const std::string store_words = POP + "\tmovl\t%eax, (%esp)\n\tmovl\t%edx, 4(%esp)\n";
  // left - right: < and >=; right - left: > and <=.
  const std::string left_minus_right =
      LL_RIGHT_TO_ECX_EDX + "\tmovl\t(%esp), %eax\n\tcmpl\t%ecx, %eax\n\tmovl\t4(%esp), %eax\n\tsbbl\t%edx, %eax\n";
  // After the sbbl, ZF describes the high word alone, so setg or setle on left - right would be
  // wrong: for 5 > 3 the high word of the difference is 0 and ZF is set. Swapping the operands
  // leaves only tests that ignore ZF. For 5 > 3 the low words 3 - 5 borrow, the high words give 0
  // - 0 - 1 = -1, and setl yields 1. For equal operands there is no borrow and setl yields 0. In
  // the other direction the movl between cmpl and sbbl is harmless because it leaves the flags
  // alone.
  const std::string right_minus_left = LL_RIGHT_TO_ECX_EDX + "\tcmpl\t(%esp), %ecx\n\tsbbl\t4(%esp), %edx\n";
  // Each xorl leaves zero only for equal words, and the orl sets ZF only if both are zero. For
  // 2^32 + 5 against 5 the low words give 0 and the high words 1, so the operands count as
  // different.
  const std::string words_differ = LL_RIGHT_TO_ECX_EDX + "\txorl\t(%esp), %ecx\n\txorl\t4(%esp), %edx\n\torl\t%edx, %ecx\n";
  // The right operand is on top at 0 and 4 and the left one below it at 8 and 12, while the
  // routines take the dividend as their first argument.
  const std::vector<int> left_then_right = {8, 12, 0, 4};
  // The calls differ only in operator and type, so a row holds just these and the expected text,
  // and the loop below builds the lambda for each.
  struct Case {
    B_ARITH_REL_OP op;
    TYPETAG tag;
    std::string text;
  };
  // In + and - the right operand is popped first because the addl on %esp changes the flags and
  // would destroy the carry between the two words. The product keeps 64 bits: the two cross
  // products are added into the high word of low * low, and high * high is dropped because it
  // starts at bit 64. For left 2^32 + 2 and right 3 the cross products are 0 and 3 and the low
  // product is 6, giving high word 3 and low word 6.
  const Case cases[] = {
      {B_ADD, TYSIGNEDLONGLONGINT,
       op("+", "signed long long int") + LL_RIGHT_TO_EAX_EDX + "\taddl\t%eax, (%esp)\n\tadcl\t%edx, 4(%esp)\n"},
      {B_SUB, TYUNSIGNEDLONGLONGINT,
       op("-", "unsigned long long int") + LL_RIGHT_TO_EAX_EDX + "\tsubl\t%eax, (%esp)\n\tsbbl\t%edx, 4(%esp)\n"},
      {B_MULT, TYSIGNEDLONGLONGINT,
       op("*", "signed long long int") +
           "\tmovl\t4(%esp), %ecx\n\timull\t8(%esp), %ecx\n\tmovl\t12(%esp), %eax\n\timull\t(%esp), %eax\n"
           "\taddl\t%eax, %ecx\n\tmovl\t8(%esp), %eax\n\tmull\t(%esp)\n\taddl\t%ecx, %edx\n" +
           store_words},
      {B_DIV, TYSIGNEDLONGLONGINT, op("/", "signed long long int") + runtime_call("__divdi3", left_then_right) + store_words},
      {B_DIV, TYUNSIGNEDLONGLONGINT,
       op("/", "unsigned long long int") + runtime_call("__udivdi3", left_then_right) + store_words},
      {B_MOD, TYSIGNEDLONGLONGINT, op("%", "signed long long int") + runtime_call("__moddi3", left_then_right) + store_words},
      {B_MOD, TYUNSIGNEDLONGLONGINT,
       op("%", "unsigned long long int") + runtime_call("__umoddi3", left_then_right) + store_words},
      {B_LT, TYSIGNEDLONGLONGINT, op("<", "signed long long int") + left_minus_right + "\tsetl\t%al\n" + INT_RESULT},
      {B_GE, TYSIGNEDLONGLONGINT, op(">=", "signed long long int") + left_minus_right + "\tsetge\t%al\n" + INT_RESULT},
      {B_GT, TYSIGNEDLONGLONGINT, op(">", "signed long long int") + right_minus_left + "\tsetl\t%al\n" + INT_RESULT},
      {B_LE, TYSIGNEDLONGLONGINT, op("<=", "signed long long int") + right_minus_left + "\tsetge\t%al\n" + INT_RESULT},
      {B_LT, TYUNSIGNEDLONGLONGINT, op("<", "unsigned long long int") + left_minus_right + "\tsetb\t%al\n" + INT_RESULT},
      {B_GE, TYUNSIGNEDLONGLONGINT,
       op(">=", "unsigned long long int") + left_minus_right + "\tsetae\t%al\n" + INT_RESULT},
      {B_GT, TYUNSIGNEDLONGLONGINT, op(">", "unsigned long long int") + right_minus_left + "\tsetb\t%al\n" + INT_RESULT},
      {B_LE, TYUNSIGNEDLONGLONGINT,
       op("<=", "unsigned long long int") + right_minus_left + "\tsetae\t%al\n" + INT_RESULT},
      {B_EQ, TYSIGNEDLONGLONGINT, op("==", "signed long long int") + words_differ + "\tsete\t%al\n" + INT_RESULT},
      {B_NE, TYUNSIGNEDLONGLONGINT, op("!=", "unsigned long long int") + words_differ + "\tsetne\t%al\n" + INT_RESULT},
  };
  std::vector<TextCase> table;
  for (const Case& c : cases) {
    // The operator and type are copied out so that the lambda can capture them by value, since it
    // is run only after the loop has ended. The expected text doubles as the name of the case, and
    // its c_str() stays valid because the array outlives the check.
    const B_ARITH_REL_OP o = c.op;
    const TYPETAG t = c.tag;
    table.push_back({c.text.c_str(), false, [o, t] { b_arith_rel_op(o, t); }, c.text});
  }
  check_text_cases(table);
}

TEST(BackendLongTypes, LongDoubleArithmetic) {
  auto op = [](const char* text) { return std::string("\t\t\t\t# b_arith_rel_op ( ") + text + " , long double)\n"; };
  // Each operand takes two slots, so the left one is at 16(%esp). It is loaded first and ends in
  // st(1), with the right one in st(0). In AT&T syntax fsubrp and fdivrp with st(1) as destination
  // compute st(1) - st(0) and st(1) / st(0), so 7 - 2 gives 5 despite the r in the name.
  const std::string operands = "\tfldt\t16(%esp)\n\tfldt\t(%esp)\n";
  // A comparison leaves its int in one slot: three of the four go.
  const std::string compared = operands + "\taddl\t$24, %esp\n";
  // For < the right operand in st(0) is compared with the left one. The mask 69 (0x45) selects C0,
  // C2 and C3, which are all clear only if st(0) is greater: 1 < 2 gives 1, equal operands set C3,
  // and a NaN sets all three, so both give 0. For >= fxch brings the left operand to the top, and
  // setae tests a carry that a NaN also sets, making the result false. Only != is true for a NaN,
  // through setp.
  check_text_cases({
      {"+", false, [] { b_arith_rel_op(B_ADD, TYLONGDOUBLE); },
       op("+") + operands + POP2 + "\tfaddp\t%st, %st(1)\n\tfstpt\t(%esp)\n"},
      {"-", false, [] { b_arith_rel_op(B_SUB, TYLONGDOUBLE); },
       op("-") + operands + POP2 + "\tfsubrp\t%st, %st(1)\n\tfstpt\t(%esp)\n"},
      {"*", false, [] { b_arith_rel_op(B_MULT, TYLONGDOUBLE); },
       op("*") + operands + POP2 + "\tfmulp\t%st, %st(1)\n\tfstpt\t(%esp)\n"},
      {"/", false, [] { b_arith_rel_op(B_DIV, TYLONGDOUBLE); },
       op("/") + operands + POP2 + "\tfdivrp\t%st, %st(1)\n\tfstpt\t(%esp)\n"},
      {"<", false, [] { b_arith_rel_op(B_LT, TYLONGDOUBLE); },
       op("<") + compared + "\tfucompp\n\tfnstsw\t%ax\n\ttestb\t$69, %ah\n\tsete\t%al\n" + INT_RESULT},
      {">=", false, [] { b_arith_rel_op(B_GE, TYLONGDOUBLE); },
       op(">=") + compared + "\tfxch\t%st(1)\n\tfucompp\n\tfnstsw\t%ax\n\tsahf\n\tsetae\t%al\n" + INT_RESULT},
      {"!=", false, [] { b_arith_rel_op(B_NE, TYLONGDOUBLE); },
       op("!=") + compared + "\tfucompp\n\tfnstsw\t%ax\n\tsahf\n\tsetne\t%al\n\tsetp\t%dl\n\torl\t%edx, %eax\n" +
           INT_RESULT},
  });
  // C defines % for integer operands only, so the operator is refused even though the comment
  // naming it is already written.
  check_bug_cases({
      {"remainder: before any instruction", false, [] { b_arith_rel_op(B_MOD, TYLONGDOUBLE); },
       op("%"), "unsupported op or op incompatible with type in b_arith_rel_op"},
  });
}

// Negation works through the carry: negl sets it unless the low word is zero, adcl adds it to the
// high word, and the second negl finishes. For 5 the words become -5 and -(0 + 1) = -1; for 2^32
// the low word stays 0 without a carry and the high word becomes -1. For ! of a long double, sete
// alone would also be 1 for a NaN, so it is combined with setnp.
TEST(BackendLongTypes, NegationBitsAndShifts) {
  // The processor takes a 32-bit shift count modulo 32, so bit 5 of the count is tested
  // separately. Shifting left by 40 first shifts by 8, then moves the low word up and clears it,
  // which makes 40 in total. The double shift has to come before the single one, because it needs
  // the bits that the latter shifts out. For a signed right shift the vacated high word is filled
  // by sarl $31 instead of xorl. A pointer has 32 bits, so the low word of a long long index is
  // enough, and an index of 3 with size 8 adds 24.
  check_text_cases({
      {"negate a long long", false, [] { b_negate(TYSIGNEDLONGLONGINT); },
       "\t\t\t\t# b_negate (signed long long int)\n\tmovl\t(%esp), %eax\n\tmovl\t4(%esp), %edx\n\tnegl\t%eax\n"
       "\tadcl\t$0, %edx\n\tnegl\t%edx\n\tmovl\t%eax, (%esp)\n\tmovl\t%edx, 4(%esp)\n"},
      {"negate a long double", false, [] { b_negate(TYLONGDOUBLE); },
       "\t\t\t\t# b_negate (long double)\n\tfldt\t(%esp)\n\tfchs\n\tfstpt\t(%esp)\n"},
      {"~ of a long long", false, [] { b_bit_not(TYUNSIGNEDLONGLONGINT); },
       "\t\t\t\t# b_bit_not (unsigned long long int)\n\tnotl\t(%esp)\n\tnotl\t4(%esp)\n"},
      {"! of a long long", false, [] { b_log_not(TYSIGNEDLONGLONGINT); },
       "\t\t\t\t# b_log_not (signed long long int)\n\tmovl\t(%esp), %eax\n\torl\t4(%esp), %eax\n\tsete\t%al\n" +
           INT_RESULT},
      {"! of a long double: one slot fewer", false, [] { b_log_not(TYLONGDOUBLE); },
       "\t\t\t\t# b_log_not (long double)\n\tfldt\t(%esp)\n" + POP +
           "\tfldz\n\tfucompp\n\tfnstsw\t%ax\n\tsahf\n\tsete\t%al\n\tsetnp\t%dl\n\tandl\t%edx, %eax\n" + INT_RESULT},
      {"& of long longs", false, [] { b_bit_op(B_AND, TYSIGNEDLONGLONGINT); },
       "\t\t\t\t# b_bit_op ( & , signed long long int)\n" + LL_RIGHT_TO_EAX_EDX +
           "\tandl\t%eax, (%esp)\n\tandl\t%edx, 4(%esp)\n"},
      {"| of long longs", false, [] { b_bit_op(B_OR, TYUNSIGNEDLONGLONGINT); },
       "\t\t\t\t# b_bit_op ( | , unsigned long long int)\n" + LL_RIGHT_TO_EAX_EDX +
           "\torl\t%eax, (%esp)\n\torl\t%edx, 4(%esp)\n"},
      {"^ of long longs", false, [] { b_bit_op(B_XOR, TYSIGNEDLONGLONGINT); },
       "\t\t\t\t# b_bit_op ( ^ , signed long long int)\n" + LL_RIGHT_TO_EAX_EDX +
           "\txorl\t%eax, (%esp)\n\txorl\t%edx, 4(%esp)\n"},
      {"<< of a long long: a count of 32 or more moves the low word up", true,
       [] { b_bit_op(B_SHL, TYSIGNEDLONGLONGINT); },
       "\t\t\t\t# b_bit_op ( << , signed long long int)\n\tmovl\t(%esp), %ecx\n" + POP +
           "\tmovl\t(%esp), %eax\n\tmovl\t4(%esp), %edx\n\tshldl\t%cl, %eax, %edx\n\tsall\t%cl, %eax\n"
           "\ttestb\t$32, %cl\n\tje\t.LC0\n\tmovl\t%eax, %edx\n\txorl\t%eax, %eax\n.LC0:\n"
           "\tmovl\t%eax, (%esp)\n\tmovl\t%edx, 4(%esp)\n"},
      {">> of a signed long long: the sign fills", true, [] { b_bit_op(B_SHR, TYSIGNEDLONGLONGINT); },
       "\t\t\t\t# b_bit_op ( >> , signed long long int)\n\tmovl\t(%esp), %ecx\n" + POP +
           "\tmovl\t(%esp), %eax\n\tmovl\t4(%esp), %edx\n\tshrdl\t%cl, %edx, %eax\n\tsarl\t%cl, %edx\n"
           "\ttestb\t$32, %cl\n\tje\t.LC0\n\tmovl\t%edx, %eax\n\tsarl\t$31, %edx\n.LC0:\n"
           "\tmovl\t%eax, (%esp)\n\tmovl\t%edx, 4(%esp)\n"},
      {">> of an unsigned long long: zeros fill", true, [] { b_bit_op(B_SHR, TYUNSIGNEDLONGLONGINT); },
       "\t\t\t\t# b_bit_op ( >> , unsigned long long int)\n\tmovl\t(%esp), %ecx\n" + POP +
           "\tmovl\t(%esp), %eax\n\tmovl\t4(%esp), %edx\n\tshrdl\t%cl, %edx, %eax\n\tshrl\t%cl, %edx\n"
           "\ttestb\t$32, %cl\n\tje\t.LC0\n\tmovl\t%edx, %eax\n\txorl\t%edx, %edx\n.LC0:\n"
           "\tmovl\t%eax, (%esp)\n\tmovl\t%edx, 4(%esp)\n"},
      {"pointer plus long long: its low word", false, [] { b_ptr_arith_op(B_ADD, TYSIGNEDLONGLONGINT, 8); },
       "\t\t\t\t# b_ptr_arith_op ( + , signed long long int, size = 8)\n\tmovl\t(%esp), %edx\n" + POP +
           "\tmovl\t(%esp), %eax\n\timull\t$8, %edx, %edx\n\taddl\t%edx, %eax\n\tmovl\t%eax, (%esp)\n"},
  });
}

TEST(BackendLongTypes, Increments) {
  // The address moves to %edx first because its slot receives the result. The post forms store the
  // old value before changing it, the pre forms store the new one. For 0xffffffff the addl gives 0
  // with a carry, and adcl makes the high word 1. A long double is duplicated with fld because
  // each fstpt pops one copy, and here one goes to the slot and one to the object. For a _Bool, 0
  // - 1 is nonzero and so converts to 1, while 1 - 1 gives 0, hence the xorl.
  check_text_cases({
      {"post-increment a long long: the carry into the high word", true,
       [] { b_inc_dec(TYSIGNEDLONGLONGINT, POST_INC, 0); },
       "\t\t\t\t# b_inc_dec (signed long long int, POS-INC)\n\tmovl\t(%esp), %edx\n\tmovl\t(%edx), %eax\n"
       "\tmovl\t4(%edx), %ecx\n\tmovl\t%eax, (%esp)\n\tmovl\t%ecx, 4(%esp)\n\taddl\t$1, %eax\n\tadcl\t$0, %ecx\n"
       "\tmovl\t%eax, (%edx)\n\tmovl\t%ecx, 4(%edx)\n"},
      {"pre-decrement an unsigned long long", true, [] { b_inc_dec(TYUNSIGNEDLONGLONGINT, PRE_DEC, 0); },
       "\t\t\t\t# b_inc_dec (unsigned long long int, PRE-DEC)\n\tmovl\t(%esp), %edx\n\tmovl\t(%edx), %eax\n"
       "\tmovl\t4(%edx), %ecx\n\tsubl\t$1, %eax\n\tsbbl\t$0, %ecx\n\tmovl\t%eax, (%esp)\n\tmovl\t%ecx, 4(%esp)\n"
       "\tmovl\t%eax, (%edx)\n\tmovl\t%ecx, 4(%edx)\n"},
      {"pre-increment a long double: the result in two slots", true, [] { b_inc_dec(TYLONGDOUBLE, PRE_INC, 0); },
       "\t\t\t\t# b_inc_dec (long double, PRE-INC)\n\tmovl\t(%esp), %edx\n" + PUSH +
           "\tfldt\t(%edx)\n\tfld1\n\tfaddp\t%st, %st(1)\n\tfld\t%st(0)\n\tfstpt\t(%esp)\n\tfstpt\t(%edx)\n"},
      {"post-decrement a long double", true, [] { b_inc_dec(TYLONGDOUBLE, POST_DEC, 0); },
       "\t\t\t\t# b_inc_dec (long double, POST-DEC)\n\tmovl\t(%esp), %edx\n" + PUSH +
           "\tfldt\t(%edx)\n\tfld\t%st(0)\n\tfstpt\t(%esp)\n\tfld1\n\tfsubrp\t%st, %st(1)\n\tfstpt\t(%edx)\n"},
      {"post-increment a _Bool: it becomes 1", true, [] { b_inc_dec(TYBOOL, POST_INC, 0); },
       "\t\t\t\t# b_inc_dec (_Bool, POS-INC)\n\tmovl\t(%esp), %edx\n\tmovzbl\t(%edx), %eax\n\tmovb\t%al, (%esp)\n"
       "\tmovl\t$1, %eax\n\tmovb\t%al, (%edx)\n"},
      {"pre-decrement a _Bool: 0 and 1 change places", true, [] { b_inc_dec(TYBOOL, PRE_DEC, 0); },
       "\t\t\t\t# b_inc_dec (_Bool, PRE-DEC)\n\tmovl\t(%esp), %edx\n\tmovzbl\t(%edx), %eax\n\txorl\t$1, %eax\n"
       "\tmovb\t%al, (%esp)\n\tmovb\t%al, (%edx)\n"},
  });
}

// --------------------------------------------------------------------------
// Jumps and dispatch

TEST(BackendLongTypes, ConditionalJumpsAndDispatch) {
  // The pop changes the flags, so %eax is tested again after it even though orl had just set them.
  // For a long double, ZF is also set by a NaN, and jp skips the jump so that a NaN does not count
  // as zero. In the dispatch 4294967297 is 2^32 + 1, so both words are compared with 1. A mismatch
  // in either goes to .LC0 with the value still on the stack, ready for a further dispatch, and
  // only the matching path pops it.
  check_text_cases({
      {"jump on a long long: either word", true, [] { b_cond_jump(TYSIGNEDLONGLONGINT, true, "L"); },
       "\t\t\t\t# b_cond_jump (signed long long int, NON-ZERO,\n\t\t\t\t#              L)\n\tmovl\t(%esp), %eax\n"
       "\torl\t4(%esp), %eax\n" +
           POP + "\ttestl\t%eax, %eax\n\tjne\tL\n"},
      {"jump on a zero long double: two slots popped", true, [] { b_cond_jump(TYLONGDOUBLE, false, "L"); },
       "\t\t\t\t# b_cond_jump (long double, ZERO,\n\t\t\t\t#              L)\n\tfldt\t(%esp)\n" + POP2 +
           "\tfldz\n\tfxch\t%st(1)\n\tfucompp\n\tfnstsw\t%ax\n\tsahf\n\tjp\t.LC0\n\tje\tL\n.LC0:\n"},
      {"jump on a _Bool", true, [] { b_cond_jump(TYBOOL, false, "L"); },
       "\t\t\t\t# b_cond_jump (_Bool, ZERO,\n\t\t\t\t#              L)\n\tmovzbl\t(%esp), %eax\n" + POP +
           "\ttestl\t%eax, %eax\n\tje\tL\n"},
      {"dispatch on a long long: both words compared", true,
       [] { b_dispatch(B_EQ, TYSIGNEDLONGLONGINT, 4294967297LL, "L", true); },
       "\t\t\t\t# b_dispatch (  == ,signed long long int, 4294967297, L, pop on jump )\n\tmovl\t(%esp), %edx\n"
       "\tmovl\t$1, %eax\n\tcmpl\t%eax, %edx\n\tjne\t.LC0\n\tmovl\t4(%esp), %edx\n\tmovl\t$1, %eax\n"
       "\tcmpl\t%eax, %edx\n\tjne\t.LC0\n" +
           POP + "\t\t\t\t# b_jump ( destination = L )\n\tjmp\tL\n.LC0:\n"},
  });
  // The operator is rejected after the comment has been written but before any code, so the
  // operand is left untouched.
  check_bug_cases({
      {"a long long dispatch compares for equality only", true,
       [] { b_dispatch(B_LT, TYSIGNEDLONGLONGINT, 1, "L", true); },
       "\t\t\t\t# b_dispatch (  < ,signed long long int, 1, L, pop on jump )\n",
       "b_dispatch: illegal comparison operator:  < "},
  });
}

// --------------------------------------------------------------------------
// Frames, calls and data

TEST(BackendLongTypes, ParametersReturnsAndCalls) {
  // Each parameter stays in the caller's words: a long long in two, a long
  // double in three, a _Bool in one.
  Captured got = capture_in_function([] {
    // The calls must follow the order of the parameters, since each takes the next free offset.
    // The first is at 8, above the saved %ebp and the return address; adding 8, 12 and 4 bytes
    // gives 16, 28 and 32.
    int32_t a = b_store_formal_param(TYSIGNEDLONGLONGINT);
    int32_t b = b_store_formal_param(TYLONGDOUBLE);
    int32_t c = b_store_formal_param(TYBOOL);
    int32_t d = b_store_formal_param(TYSIGNEDINT);
    // The offsets are written into the captured output, so one comparison covers both them and the
    // comments. The final 0 shows that parameters take no room among the local variables.
    emit("=%d %d %d %d %d", a, b, c, d, b_loc_var_offset());
  });
  EXPECT_EQ(got.out,
            "\t\t\t\t# b_store_formal_param (signed long long int)\n\t\t\t\t# b_store_formal_param (long double)\n"
            "\t\t\t\t# b_store_formal_param (_Bool)\n\t\t\t\t# b_store_formal_param (signed int)\n=8 16 28 32 0\n");
  // The argument lists of 8 and 12 bytes both occupy 16, so one text serves both calls. The saved
  // stack pointer is reloaded through %ecx, which keeps a result in %edx:%eax intact.
  const std::string clean_up = "\taddl\t$16, %esp\n\tmovl\t(%esp), %ecx\n\tmovl\t%ecx, %esp\n";
  // The returns pop nothing, because leave discards the evaluation stack together with the frame.
  check_text_cases({
      {"return a long long in %edx:%eax", true, [] { b_encode_return(TYUNSIGNEDLONGLONGINT); },
       "\t\t\t\t# b_encode_return (unsigned long long int)\n\tmovl\t(%esp), %eax\n\tmovl\t4(%esp), %edx\n"
       "\tleave\n\tret\n"},
      {"return a long double in st(0)", true, [] { b_encode_return(TYLONGDOUBLE); },
       "\t\t\t\t# b_encode_return (long double)\n\tfldt\t(%esp)\n\tleave\n\tret\n"},
      {"return a _Bool in %eax", true, [] { b_encode_return(TYBOOL); },
       "\t\t\t\t# b_encode_return (_Bool)\n\tmovzbl\t(%esp), %eax\n\tleave\n\tret\n"},
      {"arguments: a long long in two words, a long double in three", true,
       [] {
         // The sizes add up to the 24 bytes requested: offsets 0 and 4 for the long long, 8 to 16
         // for the long double and 20 for the int. Each value is read into registers before its
         // slots are popped, because the argument offsets count from %esp after the pop.
         b_alloc_arglist(24);
         // The mark separates the set-up from the text under test: the expected string begins with
         // the first b_load_arg and contains nothing of b_alloc_arglist.
         emit("%s", kMark);
         b_load_arg(TYSIGNEDLONGLONGINT);
         b_load_arg(TYLONGDOUBLE);
         b_load_arg(TYSIGNEDINT);
       },
       "\t\t\t\t# b_load_arg (signed long long int)\n\tmovl\t(%esp), %eax\n\tmovl\t4(%esp), %edx\n" + POP +
           "\tmovl\t%eax, 0(%esp)\n\tmovl\t%edx, 4(%esp)\n\t\t\t\t# b_load_arg (long double)\n"
           "\tmovl\t(%esp), %eax\n\tmovl\t4(%esp), %edx\n\tmovl\t8(%esp), %ecx\n" +
           POP2 + "\tmovl\t%eax, 8(%esp)\n\tmovl\t%edx, 12(%esp)\n\tmovl\t%ecx, 16(%esp)\n" +
           "\t\t\t\t# b_load_arg (signed int)\n\tmovl\t(%esp), %eax\n" + POP + "\tmovl\t%eax, 20(%esp)\n"},
      {"a long long result", true,
       [] {
         b_alloc_arglist(8);
         emit("%s", kMark);
         b_funcall_by_name("f", TYSIGNEDLONGLONGINT);
       },
       "\t\t\t\t# b_funcall_by_name (f, signed long long int)\n\tcall\tf\n" + clean_up + PUSH +
           "\tmovl\t%eax, (%esp)\n\tmovl\t%edx, 4(%esp)\n"},
      {"a long double result: two slots", true,
       [] {
         b_alloc_arglist(12);
         emit("%s", kMark);
         // The function's address is on top of the evaluation stack, above the arguments. It has
         // to be popped into %eax before the call so that %esp points at the argument list.
         b_funcall_by_ptr(TYLONGDOUBLE);
       },
       "\t\t\t\t# b_funcall_by_ptr (long double)\n\tmovl\t(%esp), %eax\n" + POP + "\tcall\t*%eax\n" + clean_up +
           PUSH2 + "\tfstpt\t(%esp)\n"},
      {"a _Bool result: its low byte", true,
       [] {
         // An empty argument list is still opened, because the call ends by removing its bytes,
         // here 0, and reloading the stack pointer saved with it.
         b_alloc_arglist(0);
         emit("%s", kMark);
         b_funcall_by_name("f", TYBOOL);
       },
       "\t\t\t\t# b_funcall_by_name (f, _Bool)\n\tcall\tf\n\taddl\t$0, %esp\n\tmovl\t(%esp), %ecx\n"
       "\tmovl\t%ecx, %esp\n" +
           PUSH + "\tmovzbl\t%al, %eax\n\tmovl\t%eax, (%esp)\n"},
  });
}

TEST(BackendLongTypes, DataDirectives) {
  // The words are printed as signed numbers: -2 is 0xfffffffffffffffe, so the low word is -2 and
  // the high word -1. The third word of a long double holds the 15-bit exponent with the sign
  // above it, and its upper half is zero. For -0.5 the exponent is 16383 - 1 = 16382, and the sign
  // bit adds 32768 to make 49150. The largest value has exponent 32766 because 32767 is reserved
  // for infinities and NaNs.
  check_text_cases({
      {"a long long: two words, low first", false, [] { b_alloc_long_long(-2); }, "\t.long\t-2\n\t.long\t-1\n"},
      {"2^63", false, [] { b_alloc_long_long(-9223372036854775807LL - 1); }, "\t.long\t0\n\t.long\t-2147483648\n"},
      // -0.5L: significand 0x8000000000000000, exponent 16382 with the sign bit.
      {"a long double: three words", false, [] { b_alloc_long_double(-0.5L); },
       "\t.long\t0\n\t.long\t-2147483648\n\t.long\t49150\n"},
      // The largest long double: all 64 significand bits, exponent 32766.
      {"the largest long double", false, [] { b_alloc_long_double(1.18973149535723176502e+4932L); },
       "\t.long\t-1\n\t.long\t-1\n\t.long\t32766\n"},
  });
}

}  // namespace
