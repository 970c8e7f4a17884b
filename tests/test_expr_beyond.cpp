// The larger expression language in whole programs: the code each new
// construct writes (read off the back end's templates), its diagnostics,
// and very long && and | chains.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/run.h"

namespace {

// The globals of the tests, and a function whose body is one statement.
const char* const kGlobals =
    "int x, y, z, *p, a[4]; char c, *cp; double d; unsigned u; short s; int g(); int (*fp)(); void vf();"
    " double half(double v); void bump(int &r);";

std::string in_function(const std::string& body) { return std::string(kGlobals) + " void f() { " + body + " }\n"; }

// The code of the function's body: what follows the prologue, up to the
// exit label (.LC0, drawn when the function opened) before the epilogue.
std::string body_code(const std::string& out) {
  // Each search takes the first match in the output, so the program under test should define a
  // single function, as in_function arranges.
  const std::string start = "\tmovl\t%esp, %ebp\n";
  // Since .LC0 is taken by the exit, labels drawn while the body is written count from .LC1. The
  // expected code of &&, || and ?: depends on that numbering.
  const std::string end = ".LC0:\n\t\t\t\t# b_func_epilogue";
  size_t from = out.find(start);
  size_t to = out.find(end);
  // When a marker is absent the whole output comes back under a heading that no expected text has,
  // so the comparison fails and its report shows what was written. Testing to < from keeps the
  // length given to substr from wrapping round.
  if (from == std::string::npos || to == std::string::npos || to < from) return "<no body>\n" + out;
  from += start.size();
  return out.substr(from, to - from);
}

// A push moves the stack by 8 bytes whatever the type, so a 4-byte int takes a whole slot, just as
// a double does.
const std::string PUSH = "\tsubl\t$8, %esp\n";
const std::string POP = "\taddl\t$8, %esp\n";
// An expression statement leaves its value in the top slot and this drops it. The void call of
// bump leaves no value, so its case ends without it.
const std::string STATEMENT_POP = "\t\t\t\t# b_pop ()\n" + POP;

// This pushes the address of a global, not its contents. The target of an assignment stops here,
// while a read goes on with load_word.
std::string ext(const std::string& name) {
  return "\t\t\t\t# b_push_ext_addr (" + name + ")\n" + PUSH + "\tmovl\t$" + name + ", (%esp)\n";
}
// The address in the top slot is overwritten by the word it points to, so the stack depth stays
// the same. The type appears only in the assembly comment: int, unsigned and pointer loads share
// the same instructions.
std::string load_word(const std::string& type) {
  return "\t\t\t\t# b_deref (" + type + ")\n\tmovl\t(%esp), %eax\n\tmovl\t(%eax), %edx\n\tmovl\t%edx, (%esp)\n";
}
std::string value(const std::string& name, const std::string& type = "signed int") {
  return ext(name) + load_word(type);
}
std::string cint(int v) {
  return "\t\t\t\t# b_push_const_int (" + std::to_string(v) + ")\n\tmovl\t$" + std::to_string(v) + ", %eax\n" +
         PUSH + "\tmovl\t%eax, (%esp)\n";
}
// The value is popped before it is tested, because the addl of the pop sets the flags itself and
// would spoil the result of testl. Both the taken and the fall-through path therefore start with
// the value already gone.
std::string cond_jump(const std::string& type, bool nonzero, const std::string& label) {
  return "\t\t\t\t# b_cond_jump (" + type + ", " + (nonzero ? "NON-ZERO" : "ZERO") + ",\n\t\t\t\t#              " +
         label + ")\n\tmovl\t(%esp), %eax\n" + POP + "\ttestl\t%eax, %eax\n\tj" + (nonzero ? "ne" : "e") + "\t" +
         label + "\n";
}
std::string jump(const std::string& label) {
  return "\t\t\t\t# b_jump ( destination = " + label + " )\n\tjmp\t" + label + "\n";
}
// The right value is popped into %edx and stored through the address below it. It then replaces
// that address in the slot, so the assignment has a value of its own and a statement must still
// pop it.
std::string assign_word(const std::string& type) {
  return "\t\t\t\t# b_assign (" + type + ")\n\tmovl\t(%esp), %edx\n" + POP +
         "\tmovl\t(%esp), %eax\n\tmovl\t%edx, (%eax)\n\tmovl\t%edx, (%esp)\n";
}
// The right operand was pushed last, so it comes off first into %ecx, and the left one is read in
// place into %eax. For shifts this also puts the count in %cl, where sall and shrl expect it.
const std::string OPERANDS = "\tmovl\t(%esp), %ecx\n" + POP + "\tmovl\t(%esp), %eax\n";
// The operator text carries its own blanks, as in " + ", because the assembly comment is compared
// character by character. The instruction must leave its result in %eax, which then overwrites the
// left operand's slot.
std::string arith(const std::string& op, const std::string& type, const std::string& insn) {
  return "\t\t\t\t# b_arith_rel_op (" + op + ", " + type + ")\n" + OPERANDS + insn + "\tmovl\t%eax, (%esp)\n";
}
std::string bit_op(const std::string& op, const std::string& type, const std::string& insn) {
  return "\t\t\t\t# b_bit_op (" + op + ", " + type + ")\n" + OPERANDS + insn + "\tmovl\t%eax, (%esp)\n";
}
// A compound assignment needs its target's address twice: load_word consumes the upper copy and
// assign_word stores through the lower one. The target expression is thus evaluated once.
const std::string DUPLICATE = "\t\t\t\t# b_duplicate ()\n\tmovl\t(%esp), %eax\n" + PUSH + "\tmovl\t%eax, (%esp)\n";

// One statement with the exact code its body must produce; the name only labels a failure.
struct ShapeCase {
  const char* name;
  const char* body;
  std::string code;
};

TEST(ExprBeyond, CodeOfTheNewOperators) {
  // Between the two int types the conversion writes its comment and no instruction, since the 32
  // bits stay as they are.
  const std::string to_int = "\t\t\t\t# b_convert (unsigned int -> signed int)\n";
  // Worked values of the folded cases: 4+1+4+0-1+0+16-4+2+5+7+2 gives 36; the sizes 4+16+4+4 give
  // 28; the string holds a, newline, \101, \x42 and the final zero, so 5 bytes. In the cast case
  // 300 narrows to 44, 70000 to 4464, and (unsigned)-1 / 2 is 2147483647; the sum 2147488155 lies
  // above the int range and is pushed as 2147488155 - 4294967296 = -2147479141.
  const ShapeCase cases[] = {
      {"&& tests each operand against zero and pushes 1 or 0", "z = x && y;",
       ext("z") + value("x") + cond_jump("signed int", false, ".LC1") + value("y") +
           cond_jump("signed int", false, ".LC1") + cint(1) + jump(".LC2") + ".LC1:\n" + cint(0) + ".LC2:\n" +
           assign_word("signed int") + STATEMENT_POP},
      {"|| jumps on non-zero, with the constants exchanged", "z = x || y;",
       ext("z") + value("x") + cond_jump("signed int", true, ".LC1") + value("y") +
           cond_jump("signed int", true, ".LC1") + cint(0) + jump(".LC2") + ".LC1:\n" + cint(1) + ".LC2:\n" +
           assign_word("signed int") + STATEMENT_POP},
      {"?: is laid out as if-else", "z = x ? y : 3;",
       ext("z") + value("x") + cond_jump("signed int", false, ".LC1") + value("y") + jump(".LC2") + ".LC1:\n" +
           cint(3) + ".LC2:\n" + assign_word("signed int") + STATEMENT_POP},
      {"compound assignment reads the target through a copy of its address", "z += y;",
       ext("z") + DUPLICATE + load_word("signed int") + value("y") +
           arith(" + ", "signed int", "\taddl\t%ecx, %eax\n") + assign_word("signed int") + STATEMENT_POP},
      {"pointer += scales by the element size", "p += 2;",
       ext("p") + DUPLICATE + load_word("pointer") + cint(2) +
           "\t\t\t\t# b_ptr_arith_op ( + , signed int, size = 4)\n\tmovl\t(%esp), %edx\n" + POP +
           "\tmovl\t(%esp), %eax\n\timull\t$4, %edx, %edx\n\taddl\t%edx, %eax\n\tmovl\t%eax, (%esp)\n" +
           assign_word("pointer") + STATEMENT_POP},
      {"a char target is widened, shifted and narrowed", "c <<= 1;",
       ext("c") + DUPLICATE +
           "\t\t\t\t# b_deref (signed char)\n\tmovl\t(%esp), %eax\n\tmovsbl\t(%eax), %edx\n\tmovb\t%dl, (%esp)\n"
           "\t\t\t\t# b_convert (signed char -> signed int)\n\tmovzbl\t(%esp), %eax\n\tmovsbl\t%al, %eax\n"
           "\tmovl\t%eax, (%esp)\n" +
           cint(1) + bit_op(" << ", "signed int", "\tsall\t%cl, %eax\n") +
           "\t\t\t\t# b_convert (signed int -> signed char)\n"
           "\t\t\t\t# b_assign (signed char)\n\tmovzbl\t(%esp), %edx\n" +
           POP + "\tmovl\t(%esp), %eax\n\tmovb\t%dl, (%eax)\n\tmovb\t%dl, (%esp)\n" + STATEMENT_POP},
      {"an unsigned shift right is logical, an int constant count stays int", "u = u >> 1;",
       ext("u") + value("u", "unsigned int") + cint(1) + bit_op(" >> ", "unsigned int", "\tshrl\t%cl, %eax\n") +
           assign_word("unsigned int") + STATEMENT_POP},
      {"& brings its operands to their common type", "u = u & x;",
       ext("u") + value("u", "unsigned int") + value("x") + "\t\t\t\t# b_convert (signed int -> unsigned int)\n" +
           bit_op(" & ", "unsigned int", "\tandl\t%ecx, %eax\n") + assign_word("unsigned int") + STATEMENT_POP},
      {"! and ~", "z = !x + ~y;",
       ext("z") + value("x") +
           "\t\t\t\t# b_log_not (signed int)\n\tmovl\t(%esp), %eax\n\ttestl\t%eax, %eax\n\tsete\t%al\n"
           "\tmovzbl\t%al, %eax\n\tmovl\t%eax, (%esp)\n" +
           value("y") + "\t\t\t\t# b_bit_not (signed int)\n\tmovl\t(%esp), %eax\n\tnotl\t%eax\n\tmovl\t%eax, (%esp)\n" +
           arith(" + ", "signed int", "\taddl\t%ecx, %eax\n") + assign_word("signed int") + STATEMENT_POP},
      {"constants of the new operators fold; sizeof makes the sum unsigned",
       "z = sizeof(int) + (1 && 2) + (3 ? 4 : 5) + (0 || 0) + ~0 + !5 + (1 << 4) + (-16 >> 2) + (6 & 3)"
       " + (6 ^ 3) + (6 | 1) + (int)2.9;",
       ext("z") + cint(36) + to_int + assign_word("signed int") + STATEMENT_POP},
      {"sizeof of variables and types, not evaluated", "z = sizeof x + sizeof a + sizeof(char *) + sizeof g();",
       ext("z") + cint(28) + to_int + assign_word("signed int") + STATEMENT_POP},
      {"sizeof a string counts its escapes once", "z = sizeof \"a\\n\\101\\x42\";",
       ext("z") + cint(5) + to_int + assign_word("signed int") + STATEMENT_POP},
      {"a cast of a constant folds", "z = (char)300 + (short)70000 + (unsigned)-1 / 2;",
       ext("z") + cint(-2147479141) + to_int + assign_word("signed int") + STATEMENT_POP},
      {"a cast of a value converts it", "z = (int)u;",
       ext("z") + value("u", "unsigned int") + to_int + assign_word("signed int") + STATEMENT_POP},
      {"a cast to void drops the value", "(void)x;", value("x") + STATEMENT_POP},
      {"a reference parameter given an l-value receives its address", "bump(z);",
       "\t\t\t\t# b_alloc_arglist (4 bytes)\n\tmovl\t%esp, %eax\n\tsubl\t$4, %esp\n\tandl\t$-16, %esp\n"
       "\tmovl\t%eax, (%esp)\n\tsubl\t$16, %esp\n" +
           ext("z") + "\t\t\t\t# b_load_arg (pointer)\n\tmovl\t(%esp), %eax\n" + POP +
           "\tmovl\t%eax, 0(%esp)\n\t\t\t\t# b_funcall_by_name (bump, void)\n\tcall\tbump\n\taddl\t$16, %esp\n"
           "\tmovl\t(%esp), %ecx\n\tmovl\t%ecx, %esp\n"},
  };
  // Each case is a run of its own, so label numbers start afresh and one failure leaves the other
  // cases unaffected.
  for (const ShapeCase& c : cases) {
    RunResult r = run_onecc(in_function(c.body));
    EXPECT_EQ(r.err, "") << c.name;
    EXPECT_EQ(r.status, 0) << c.name;
    EXPECT_EQ(body_code(r.out), c.code) << c.name;
  }
}

TEST(ExprBeyond, ArgumentsTakeThePrototypesTypes) {
  // half(2) passes the double 2.0; an unprototyped g(2) passes the int.
  RunResult r = run_onecc(in_function("d = half(2); x = g(2);"));
  // Without a successful run the searches below would only add noise, so the test stops here and
  // shows the error output.
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string body = body_code(r.out);
  // The 8 bytes are those of a double argument and the 4 bytes further down those of an int. The
  // searches show that each piece is present, not in which order.
  EXPECT_NE(body.find("\t\t\t\t# b_alloc_arglist (8 bytes)\n"), std::string::npos);
  EXPECT_NE(body.find("\t\t\t\t# b_push_const_double (2.0000000000000000e+00)\n"), std::string::npos);
  EXPECT_NE(body.find("\t\t\t\t# b_alloc_arglist (4 bytes)\n"), std::string::npos);
  EXPECT_NE(body.find(cint(2)), std::string::npos);
}

// The messages are the complete error output, so a second, follow-on message fails the case and an
// empty string means the body is accepted.
struct DiagCase {
  const char* body;
  const char* messages;
};

TEST(ExprBeyond, Diagnostics) {
  // Several operators appear once with variables and once with constants, as in ~d and ~1.5,
  // because folding must reject a floating operand as well. Compound forms report the plain
  // operator: d <<= 1 complains about <<.
  const DiagCase cases[] = {
      {"d << 1;", "line 1: ERROR -- operator << requires integer operands\n"},
      {"x >> d;", "line 1: ERROR -- operator >> requires integer operands\n"},
      {"x & d;", "line 1: ERROR -- operator & requires integer operands\n"},
      {"x ^ p;", "line 1: ERROR -- operator ^ requires integer operands\n"},
      {"p | 1;", "line 1: ERROR -- operator | requires integer operands\n"},
      {"~d;", "line 1: ERROR -- operator ~ requires integer operands\n"},
      {"x = 1.5 ^ 1;", "line 1: ERROR -- operator ^ requires integer operands\n"},
      {"x = ~1.5;", "line 1: ERROR -- operator ~ requires integer operands\n"},
      {"d <<= 1;", "line 1: ERROR -- operator << requires integer operands\n"},
      // % keeps its own messages.
      {"d %= 2;", "line 1: ERROR -- mod operator requires integer operand\n"},
      {"x = 7 % 2.0;", "line 1: ERROR -- mod operation illegal on floating point constant operands\n"},
      {"x = x ? p : 1;", "line 1: ERROR -- type mismatch in conditional expression\n"},
      {"p = x ? p : cp;", "line 1: ERROR -- type mismatch in conditional expression\n"},
      {"x = x ? 1 : vf();", "line 1: ERROR -- illegal type of operand of unary conversion\n"},
      {"1 += x;", "line 1: ERROR -- left side of assignment is not an l-value\n"},
      {"x += p;", "line 1: ERROR -- type mismatch in assignment\n"},
      {"p -= cp;", "line 1: ERROR -- type mismatch in pointer subtraction\n"},
      {"p *= 2;", "line 1: ERROR -- illegal pointer operation\n"},
      {"fp++;", "line 1: ERROR -- arithmetic on function pointers not allowed\n"},
      {"--fp;", "line 1: ERROR -- arithmetic on function pointers not allowed\n"},
      {"fp += 1;", "line 1: ERROR -- arithmetic on function pointers not allowed\n"},
      {"d = (double)p;", "line 1: ERROR -- illegal cast\n"},
      {"p = (int *)d;", "line 1: ERROR -- illegal cast\n"},
      {"x = (int)vf();", "line 1: ERROR -- illegal cast\n"},
      {"x = sizeof g;", "line 1: ERROR -- illegal sizeof operand\n"},
      {"x = sizeof(int[]);", "line 1: ERROR -- illegal sizeof operand\n"},
      {"x = sizeof(int ());", "line 1: ERROR -- illegal sizeof operand\n"},
      {"x = sizeof vf();", "line 1: ERROR -- illegal sizeof operand\n"},
      {"x = sizeof(int [0]);", "line 1: ERROR -- illegal array dimension\n"},
      {"x = sizeof(char double);", "line 1: ERROR -- illegal type specifier\n"},
      {"x = sizeof(long long);", "line 1: ERROR -- illegal size specifier\n"},
      {"cp = (const char *)p;", ""},
      {"x = sizeof(int &);", "line 1: ERROR -- reference in type name\n"},
      // An operand in error: its own message only.
      {"x = !z9;", "line 1: ERROR -- `z9' is undefined\n"},
      {"x = z9 << 1;", "line 1: ERROR -- `z9' is undefined\n"},
      {"x = 1 ? z9 : 2;", "line 1: ERROR -- `z9' is undefined\n"},
      {"x = (int)z9;", "line 1: ERROR -- `z9' is undefined\n"},
      {"x = sizeof(z9);", "line 1: ERROR -- `z9' is undefined\n"},
      {"z9 += 1;", "line 1: ERROR -- `z9' is undefined\n"},
      {"x += z9;", "line 1: ERROR -- `z9' is undefined\n"},
      // Accepted.
      {"p = x ? p : 0; p = x ? 0 : p; x ? vf() : vf(); cp = (char *)p; x = (int)p; p = (int *)0;", ""},
      {"s = x; s += s; x = s; s++; u = d; d = u; u = u / 3 + (u > x); x = !d + !p;", ""},
  };
  for (const DiagCase& c : cases) {
    RunResult r = run_onecc(in_function(c.body));
    EXPECT_EQ(r.err, c.messages) << c.body;
    // A diagnosed program still ends with status 0, so errors show in the messages and not in the
    // exit status.
    EXPECT_EQ(r.status, 0) << c.body;
  }
}

// A chain of a million operands is encoded and released without recursion.
void check_long_chain(const char* op) {
  // The count is large enough that one stack frame per operand would be likely to exhaust the
  // stack.
  constexpr int kOperands = 1000000;
  std::string src = "int x; int f() { x = x";
  // Six bytes per operand is an upper bound: " && " with its x takes five and " | " with its x
  // takes four.
  src.reserve(src.size() + kOperands * 6);
  // The first operand is already in the text, so the loop starts at 1 and adds 999999 more.
  for (int i = 1; i < kOperands; ++i) {
    src += op;
    src += "x";
  }
  src += "; return x; }\n";
  RunResult r = run_onecc(src);
  // The error text is cut to 500 characters, as a failure on input of this size could print a
  // great deal.
  ASSERT_EQ(r.status, 0) << r.err.substr(0, 500);
  EXPECT_EQ(r.err, "");
  // Every operand is loaded once; the target and the return add two.
  size_t loads = 0;
  for (size_t at = r.out.find("# b_push_ext_addr (x)"); at != std::string::npos;
       at = r.out.find("# b_push_ext_addr (x)", at + 1))
    ++loads;
  // For a million operands that makes 1000002 address pushes. A lower count would mean dropped
  // operands, a higher one operands written twice.
  EXPECT_EQ(loads, static_cast<size_t>(kOperands) + 2);
}

// The two chains cover different code: && writes a conditional jump per operand, while | combines
// two values at a time.
TEST(ExprBeyond, AMillionOperandAndChain) { check_long_chain(" && "); }
TEST(ExprBeyond, AMillionOperandOrChain) { check_long_chain(" | "); }

}  // namespace
