// The back end's bit operations, logical not, the address copy of
// compound assignments, and the short and pointer cases of conversions,
// increments, parameters, returns and call results.  Each expected text is
// read off the templates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/backend-x86.h"
#include "tests/support/backend.h"

namespace {

// A stack slot is 8 bytes whatever the type, wide enough for a double.
const std::string PUSH = "\tsubl\t$8, %esp\n";
const std::string POP = "\taddl\t$8, %esp\n";
// Keeps the old x87 control word at 6(%esp) and loads a copy whose high byte is 12, which sets
// both rounding bits and so selects truncation. The stack stays 8 bytes lower until FPU_RESTORE,
// so the operand is then found at 8(%esp).
const std::string FPU_SET =
    "\tsubl\t$8, %esp\n\tfnstcw\t6(%esp)\n\tmovzwl\t6(%esp), %eax\n\tmovb\t$12, %ah\n"
    "\tmovw\t%ax, 4(%esp)\n\tfldcw\t4(%esp)\n";
const std::string FPU_RESTORE = "\tfldcw\t6(%esp)\n\taddl\t$8, %esp\n";
// The two operands of a binary operation taken into %ecx (right) and %eax (left).
const std::string OPERANDS = "\tmovl\t(%esp), %ecx\n" + POP + "\tmovl\t(%esp), %eax\n";
// After OPERANDS this overwrites the left operand's slot, so two slots become one.
const std::string STORE = "\tmovl\t%eax, (%esp)\n";

// One sequence of operations and the exact text it must write.
struct TextCase {
  const char* name;
  std::function<void()> ops;
  std::string expected;
};

// The text is compared whole, including the comment line that the operation writes first, so a
// change in a template or in its heading shows up here.
void check_text_cases(const std::vector<TextCase>& cases) {
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    Captured got = capture_in_function(c.ops);
    EXPECT_EQ(got.status, 0) << got.err;
    EXPECT_EQ(got.err, "");
    EXPECT_EQ(got.out, c.expected);
  }
}

// An operation that must be refused: `written` is the text already out when the back end stops,
// `message` the end of its report.
struct BugCase {
  const char* name;
  std::function<void()> ops;
  std::string written;
  std::string message;
};

void check_bug_cases(const std::vector<BugCase>& cases) {
  for (const BugCase& c : cases) {
    SCOPED_TRACE(c.name);
    Captured got = capture_in_function(c.ops);
    EXPECT_EQ(got.status, 1);
    EXPECT_EQ(got.out, c.written);
    // Only the start and the end of the report are checked. The line number between them is left
    // open, so that edits to the back end which move its lines do not break these cases.
    std::string tail = ": " + c.message + "\n";
    EXPECT_EQ(got.err.rfind("BUG: line ", 0), 0u) << got.err;
    // The size is tested first because size() is unsigned: with a shorter report the subtraction
    // would wrap and `compare` would throw.
    EXPECT_TRUE(got.err.size() >= tail.size() &&
                got.err.compare(got.err.size() - tail.size(), tail.size(), tail) == 0)
        << got.err;
  }
}

// The right operand goes into %ecx because the shift instructions take a variable count from %cl.
// The sign of the type matters only for the right shift, sarl or shrl; the other operators use one
// instruction for both.
TEST(BackendOps, BitOperations) {
  check_text_cases({
      {"shift left", [] { b_bit_op(B_SHL, TYSIGNEDINT); },
       "\t\t\t\t# b_bit_op ( << , signed int)\n" + OPERANDS + "\tsall\t%cl, %eax\n" + STORE},
      {"signed shift right is arithmetic", [] { b_bit_op(B_SHR, TYSIGNEDINT); },
       "\t\t\t\t# b_bit_op ( >> , signed int)\n" + OPERANDS + "\tsarl\t%cl, %eax\n" + STORE},
      {"signed long shift right", [] { b_bit_op(B_SHR, TYSIGNEDLONGINT); },
       "\t\t\t\t# b_bit_op ( >> , signed long int)\n" + OPERANDS + "\tsarl\t%cl, %eax\n" + STORE},
      {"unsigned shift right is logical", [] { b_bit_op(B_SHR, TYUNSIGNEDINT); },
       "\t\t\t\t# b_bit_op ( >> , unsigned int)\n" + OPERANDS + "\tshrl\t%cl, %eax\n" + STORE},
      {"unsigned long shift right", [] { b_bit_op(B_SHR, TYUNSIGNEDLONGINT); },
       "\t\t\t\t# b_bit_op ( >> , unsigned long int)\n" + OPERANDS + "\tshrl\t%cl, %eax\n" + STORE},
      {"and", [] { b_bit_op(B_AND, TYSIGNEDINT); },
       "\t\t\t\t# b_bit_op ( & , signed int)\n" + OPERANDS + "\tandl\t%ecx, %eax\n" + STORE},
      {"exclusive or", [] { b_bit_op(B_XOR, TYUNSIGNEDINT); },
       "\t\t\t\t# b_bit_op ( ^ , unsigned int)\n" + OPERANDS + "\txorl\t%ecx, %eax\n" + STORE},
      {"or", [] { b_bit_op(B_OR, TYSIGNEDINT); },
       "\t\t\t\t# b_bit_op ( | , signed int)\n" + OPERANDS + "\torl\t%ecx, %eax\n" + STORE},
      {"complement", [] { b_bit_not(TYSIGNEDINT); },
       "\t\t\t\t# b_bit_not (signed int)\n\tmovl\t(%esp), %eax\n\tnotl\t%eax\n" + STORE},
      {"complement of an unsigned", [] { b_bit_not(TYUNSIGNEDINT); },
       "\t\t\t\t# b_bit_not (unsigned int)\n\tmovl\t(%esp), %eax\n\tnotl\t%eax\n" + STORE},
  });
  EXPECT_STREQ(b_bit_op_string(B_OR), " | ");
  // A value that names no operator must give a text, not a crash.
  EXPECT_STREQ(b_bit_op_string(static_cast<B_BIT_OP>(5)), "NO SUCH OP");
}

TEST(BackendOps, LogicalNotAndDuplicate) {
  // Turns the zero flag into an int: sete writes only the low byte, so movzbl has to clear the
  // other three.
  const std::string set = "\tsete\t%al\n\tmovzbl\t%al, %eax\n" + STORE;
  // In the double case a NaN compares as unordered, which sets the zero flag as well as the parity
  // flag. sete alone would make !NaN 1; combining it with setnp gives 0, as C requires.
  check_text_cases({
      {"not of an int", [] { b_log_not(TYSIGNEDINT); },
       "\t\t\t\t# b_log_not (signed int)\n\tmovl\t(%esp), %eax\n\ttestl\t%eax, %eax\n" + set},
      {"not of a pointer", [] { b_log_not(TYPTR); },
       "\t\t\t\t# b_log_not (pointer)\n\tmovl\t(%esp), %eax\n\ttestl\t%eax, %eax\n" + set},
      {"not of a double: equal and ordered", [] { b_log_not(TYDOUBLE); },
       "\t\t\t\t# b_log_not (double)\n\tfldl\t(%esp)\n\tfldz\n\tfucompp\n\tfnstsw\t%ax\n\tsahf\n"
       "\tsete\t%al\n\tsetnp\t%dl\n\tandl\t%edx, %eax\n\tmovzbl\t%al, %eax\n" + STORE},
      {"copy of the address on top", [] { b_duplicate(); },
       "\t\t\t\t# b_duplicate ()\n\tmovl\t(%esp), %eax\n" + PUSH + STORE},
  });
}

TEST(BackendOps, ShortsAndPointersInConversions) {
  // Two bytes are read from the slot and then extended by the sign of the source type. The upper
  // half of the slot can hold anything, since narrowing to short leaves it as it was.
  const std::string widen_s = "\tmovzwl\t(%esp), %eax\n\tmovswl\t%ax, %eax\n" + STORE;
  const std::string widen_z = "\tmovzwl\t(%esp), %eax\n\tmovzwl\t%ax, %eax\n" + STORE;
  // Narrowing an int or a pointer writes nothing but the heading, because the low bytes already
  // lie at the address of the slot. An unsigned short is at most 65535, so once widened it can be
  // loaded by fildl as a signed int.
  check_text_cases({
      {"short to int", [] { b_convert(TYSIGNEDSHORTINT, TYSIGNEDINT); },
       "\t\t\t\t# b_convert (signed short int -> signed int)\n" + widen_s},
      {"unsigned short to double", [] { b_convert(TYUNSIGNEDSHORTINT, TYDOUBLE); },
       "\t\t\t\t# b_convert (unsigned short int -> double)\n" + widen_z + "\tfildl\t(%esp)\n\tfstpl\t(%esp)\n"},
      {"short to unsigned char", [] { b_convert(TYSIGNEDSHORTINT, TYUNSIGNEDCHAR); },
       "\t\t\t\t# b_convert (signed short int -> unsigned char)\n" + widen_s},
      {"int to short keeps the bits", [] { b_convert(TYSIGNEDINT, TYSIGNEDSHORTINT); },
       "\t\t\t\t# b_convert (signed int -> signed short int)\n"},
      {"unsigned to unsigned short", [] { b_convert(TYUNSIGNEDINT, TYUNSIGNEDSHORTINT); },
       "\t\t\t\t# b_convert (unsigned int -> unsigned short int)\n"},
      {"double to short truncates", [] { b_convert(TYDOUBLE, TYSIGNEDSHORTINT); },
       "\t\t\t\t# b_convert (double -> signed short int)\n\tfldl\t(%esp)\n" + FPU_SET +
           "\tfistpl\t8(%esp)\n" + FPU_RESTORE},
      {"pointer to int keeps the bits", [] { b_convert(TYPTR, TYSIGNEDINT); },
       "\t\t\t\t# b_convert (pointer -> signed int)\n"},
      {"pointer to char", [] { b_convert(TYPTR, TYSIGNEDCHAR); },
       "\t\t\t\t# b_convert (pointer -> signed char)\n"},
  });
  // `written` shows how far each operation gets. A short is widened before the destination is
  // looked at, so that text is already out when the pointer is refused; the other cases stop right
  // after the heading.
  check_bug_cases({
      {"short to pointer", [] { b_convert(TYSIGNEDSHORTINT, TYPTR); },
       "\t\t\t\t# b_convert (signed short int -> pointer)\n" + widen_s, "unsupported conversion type in b_convert"},
      {"pointer to float", [] { b_convert(TYPTR, TYFLOAT); },
       "\t\t\t\t# b_convert (pointer -> float)\n", "unsupported destination type in b_convert"},
      {"bit operation on a pointer", [] { b_bit_op(B_AND, TYPTR); },
       "\t\t\t\t# b_bit_op ( & , pointer)\n", "unsupported type in b_bit_op"},
      {"bit operation on a double", [] { b_bit_op(B_SHL, TYDOUBLE); },
       "\t\t\t\t# b_bit_op ( << , double)\n", "unsupported type in b_bit_op"},
      {"complement of a double", [] { b_bit_not(TYDOUBLE); },
       "\t\t\t\t# b_bit_not (double)\n", "unsupported type in b_bit_not"},
      {"logical not of a char", [] { b_log_not(TYSIGNEDCHAR); },
       "\t\t\t\t# b_log_not (signed char)\n", "unsupported type in b_log_not"},
  });
}

TEST(BackendOps, ShortsInIncrementsParametersReturnsAndCalls) {
  // The stack clean-up after a call: the argument bytes are dropped, 0 here, and then the stack
  // pointer saved beneath them is reloaded.
  const std::string clean = "\taddl\t$0, %esp\n\tmovl\t(%esp), %ecx\n\tmovl\t%ecx, %esp\n";
  // The variable's address is moved to %edx first because the result overwrites the slot that held
  // it. The post form stores the old value before changing it. Stores are movw, so the two bytes
  // after the variable are left alone.
  check_text_cases({
      {"pre-increment of a short", [] { b_inc_dec(TYSIGNEDSHORTINT, PRE_INC, 0); },
       "\t\t\t\t# b_inc_dec (signed short int, PRE-INC)\n\tmovl\t(%esp), %edx\n\tmovswl\t(%edx), %eax\n"
       "\taddl\t$1, %eax\n\tmovw\t%ax, (%esp)\n\tmovw\t%ax, (%edx)\n"},
      {"post-decrement of an unsigned short", [] { b_inc_dec(TYUNSIGNEDSHORTINT, POST_DEC, 0); },
       "\t\t\t\t# b_inc_dec (unsigned short int, POST-DEC)\n\tmovl\t(%esp), %edx\n\tmovzwl\t(%edx), %eax\n"
       "\tmovw\t%ax, (%esp)\n\tsubl\t$1, %eax\n\tmovw\t%ax, (%edx)\n"},
      {"short parameters take a word each",
       [] {
         int32_t a = b_store_formal_param(TYSIGNEDSHORTINT);
         int32_t b = b_store_formal_param(TYUNSIGNEDSHORTINT);
         // Writes the offsets into the captured text so that they can be compared: 8 comes after
         // the saved %ebp and the return address, and 12 shows that a short takes four bytes.
         emit("=%d %d", a, b);
       },
       "\t\t\t\t# b_store_formal_param (signed short int)\n"
       "\t\t\t\t# b_store_formal_param (unsigned short int)\n=8 12\n"},
      {"return of a short", [] { b_encode_return(TYSIGNEDSHORTINT); },
       "\t\t\t\t# b_encode_return (signed short int)\n\tmovswl\t(%esp), %eax\n\tleave\n\tret\n"},
      {"return of an unsigned short", [] { b_encode_return(TYUNSIGNEDSHORTINT); },
       "\t\t\t\t# b_encode_return (unsigned short int)\n\tmovzwl\t(%esp), %eax\n\tleave\n\tret\n"},
      {"short result by name",
       [] {
         b_alloc_arglist(0);
         // The mark separates the set-up of the argument list from the call, so the expected text
         // begins with the call itself.
         emit("%s", kMark);
         b_funcall_by_name("g", TYSIGNEDSHORTINT);
       },
       "\t\t\t\t# b_funcall_by_name (g, signed short int)\n\tcall\tg\n" + clean + PUSH +
           "\tmovswl\t%ax, %eax\n" + STORE},
      {"unsigned short result by pointer",
       [] {
         // No function address is pushed, as this text is only compared and never run. The result
         // is extended again from %ax, so the caller does not depend on the upper half of %eax.
         b_alloc_arglist(0);
         emit("%s", kMark);
         b_funcall_by_ptr(TYUNSIGNEDSHORTINT);
       },
       "\t\t\t\t# b_funcall_by_ptr (unsigned short int)\n\tmovl\t(%esp), %eax\n" + POP + "\tcall\t*%eax\n" +
           clean + PUSH + "\tmovzwl\t%ax, %eax\n" + STORE},
  });
}

}  // namespace
