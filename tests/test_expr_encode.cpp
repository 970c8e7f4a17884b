// The expression encoder: the exact back-end sequences written for trees
// built through the constructors, read off the back end's templates.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "backend/backend-x86.h"
#include "codegen/encode.h"
#include "decl/tree.h"
#include "driver/message.h"
#include "symtab/symtab.h"
#include "symtab/utils.h"
#include "types/types.h"
#include "tests/support/trees.h"

namespace {

// What the back end writes to standard output while `f` runs.
std::string assembly(const std::function<void()>& f) { return written_by(f).out; }

// The back end's lines, from its templates.
const std::string kPush = "\tsubl\t$8, %esp\n";
// An operand takes one 8-byte stack slot, even a 4-byte int, which sits in the low word. A long
// double takes two slots, so its expected text adjusts %esp by 16 instead of using this line.
const std::string kPop = "\taddl\t$8, %esp\n";
std::string comment(const std::string& text) { return "\t\t\t\t# " + text + "\n"; }
// The symbol's address, not its contents, goes on the stack. Reading the variable takes a
// dereference afterwards.
std::string ext_addr(const std::string& name) {
  return comment("b_push_ext_addr (" + name + ")") + kPush + "\tmovl\t$" + name + ", (%esp)\n";
}
// The sign of the offset comes through std::to_string, so -8 gives "-8(%ebp)" and 8 gives
// "8(%ebp)". %esp moves only after the address is in %eax.
std::string loc_addr(int off) {
  std::string o = std::to_string(off);
  return comment("b_push_loc_addr (offset = " + o + ")") + "\tleal\t" + o + "(%ebp), %eax\n" +
         kPush + "\tmovl\t%eax, (%esp)\n";
}
// A load of a 4-byte value (int or pointer).
std::string deref_word(const std::string& type) {
  // The address on top of the stack is replaced by the value it points to, in the same slot, so
  // the stack depth does not change. `type` affects only the comment line; int and pointer loads
  // share the instructions.
  return comment("b_deref (" + type + ")") +
         "\tmovl\t(%esp), %eax\n\tmovl\t(%eax), %edx\n\tmovl\t%edx, (%esp)\n";
}
std::string const_int(int v) {
  std::string s = std::to_string(v);
  return comment("b_push_const_int (" + s + ")") + "\tmovl\t$" + s + ", %eax\n" + kPush +
         "\tmovl\t%eax, (%esp)\n";
}
// The right operand is on top, so it goes to %ecx and is popped; the left one goes to %eax. The
// sum overwrites the left operand's slot, leaving two slots reduced to one.
std::string add_int() {
  return comment("b_arith_rel_op ( + , signed int)") + "\tmovl\t(%esp), %ecx\n" + kPop +
         "\tmovl\t(%esp), %eax\n\taddl\t%ecx, %eax\n\tmovl\t%eax, (%esp)\n";
}
// Expects the value on top and the destination address in the slot below. The stored value
// replaces the address, because an assignment is itself an expression with a value.
std::string assign_word(const std::string& type) {
  return comment("b_assign (" + type + ")") + "\tmovl\t(%esp), %edx\n" + kPop +
         "\tmovl\t(%esp), %eax\n\tmovl\t%edx, (%eax)\n\tmovl\t%edx, (%esp)\n";
}
// `bytes` is the size of the arguments and shows only in the comment line; `area` is that size
// rounded up to a multiple of 16. The old %esp is saved at a 16-byte boundary just above the area,
// so the stack is aligned at the call. With %esp = 0x1008, subtracting 4 and masking gives 0x1000,
// where 0x1008 is saved; an area of 16 then leaves %esp at 0xff0.
std::string alloc_arglist(int bytes, int area) {
  return comment("b_alloc_arglist (" + std::to_string(bytes) + " bytes)") +
         "\tmovl\t%esp, %eax\n\tsubl\t$4, %esp\n\tandl\t$-16, %esp\n\tmovl\t%eax, (%esp)\n"
         "\tsubl\t$" + std::to_string(area) + ", %esp\n";
}
// The pop comes before the store, so the offset counts from the bottom of the argument area: word
// 0 is 0(%esp) and word 1 is 4(%esp).
std::string load_arg_word(int word) {
  return comment("b_load_arg (signed int)") + "\tmovl\t(%esp), %eax\n" + kPop + "\tmovl\t%eax, " +
         std::to_string(4 * word) + "(%esp)\n";
}
// Both halves are read before the slot is popped. They fill two consecutive words of the area:
// word 1 means offsets 4 and 8, with no padding to align the double.
std::string load_arg_double(int word) {
  return comment("b_load_arg (double)") + "\tmovl\t(%esp), %eax\n\tmovl\t4(%esp), %edx\n" + kPop +
         "\tmovl\t%eax, " + std::to_string(4 * word) + "(%esp)\n\tmovl\t%edx, " +
         std::to_string(4 * word + 4) + "(%esp)\n";
}
// Undoes alloc_arglist: dropping the area brings %esp to the saved value, which is then reloaded.
// It goes through %ecx because %eax still holds the call's result. The result is pushed last, so
// it lands on the stack as it was before the call; a void call pushes nothing.
std::string clean_up(int area, bool int_result) {
  return "\taddl\t$" + std::to_string(area) + ", %esp\n\tmovl\t(%esp), %ecx\n\tmovl\t%ecx, %esp\n" +
         (int_result ? kPush + "\tmovl\t%eax, (%esp)\n" : "");
}
// b_inc_dec of a pointer: the postfix kinds store the old value first.
std::string inc_dec_ptr(const std::string& kind, bool post, const std::string& word, int step) {
  // `word` is "add" or "sub", completed by the "l" suffix. `step` is the size of the pointed-to
  // object in bytes, since the machine code adds bytes and not elements.
  std::string change = "\t" + word + "l\t$" + std::to_string(step) + ", %eax\n";
  // Writing %eax to the slot before the change leaves the old pointer as the expression's value;
  // writing it after leaves the new one. Either way the changed pointer goes to memory at the end.
  std::string result = "\tmovl\t%eax, (%esp)\n";
  return comment("b_inc_dec (pointer, " + kind + ")") + "\tmovl\t(%esp), %edx\n" +
         "\tmovl\t(%edx), %eax\n" + (post ? result + change : change + result) +
         "\tmovl\t%eax, (%edx)\n";
}
// The number N of the next ".LC%d" label.
int next_label() {
  // Asking for a symbol uses up its number, so the next label is one higher: if this call returns
  // ".LC4", the result is 5. Skipping three characters passes over ".LC". The prediction holds
  // only while nothing else takes a label before the encoder does.
  char* s = new_symbol();
  return atoi(s + 3) + 1;
}

// Fixture for the encoder tests: the globals are declared once for the process, and each test gets
// its own block of locals. Tests build a tree with the helpers, pass it to encode(), and compare
// the text with strings composed from the templates above.
class EncodeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // EncodeDeathTest is an alias of this class but a separate suite to gtest, so this function
    // can run twice in one process. The flag keeps the globals from being declared again.
    static bool done = false;
    if (done) return;
    done = true;
    init_types_and_symtab_once();
    // The globals.
    declare_name("a", arr(T(TYSIGNEDINT), 10));
    declare_name("i", T(TYSIGNEDINT));
    declare_name("gx", T(TYSIGNEDINT));
    declare_name("f", fn(T(TYSIGNEDINT)));
    declare_name("vf", fn(T(TYVOID)));
    declare_name("fp", ptr(fn(T(TYSIGNEDINT))));
    // Code is written inside a function.
    assembly([] { b_func_prologue("t"); });
  }
  void SetUp() override {
    // The block opened here is closed in TearDown, so names a test declares for itself, such as ll
    // and ld, go into that test's block. The locals have distinct offsets, so an expected address
    // identifies one variable.
    st_enter_block();
    declare_name("x", T(TYSIGNEDINT), AUTO_SC, -8);
    declare_name("y", T(TYSIGNEDINT), AUTO_SC, -16);
    declare_name("cp", ptr(T(TYSIGNEDCHAR)), AUTO_SC, -24);
    declare_name("dp", ptr(T(TYDOUBLE)), AUTO_SC, -32);
    declare_name("p3", ptr(arr(T(TYSIGNEDINT), 3)), AUTO_SC, -40);
    declare_name("q3", ptr(arr(T(TYSIGNEDINT), 3)), AUTO_SC, -48);
    // The last argument marks r as a reference: its slot at 8(%ebp) holds a pointer to the int,
    // not the int. The other locals leave it out.
    declare_name("r", T(TYSIGNEDINT), AUTO_SC, 8, 1);
    declare_name("d", T(TYDOUBLE), AUTO_SC, -56);
  }
  void TearDown() override { st_exit_block(); }

  // Encodes a tree and releases it.
  static std::string encode(expr* e) {
    // An ASSERT macro cannot be used here, because it returns without a value and this function
    // returns a string.
    EXPECT_NE(e->tag, EX_ERROR);
    // encode_expr has already released the operands by the time it returns, so free_expr_tree
    // below has just the root left to give back. A caller must not use the tree after encode().
    std::string out = assembly([e] { encode_expr(e); });
    free_expr_tree(e);
    return out;
  }
};

// The destination's address is pushed first and stays beneath the sum until the store. x is not
// loaded, being the target, while y is.
TEST_F(EncodeTest, AssignmentOfASum) {
  EXPECT_EQ(encode(bin(var("x"), OP_ASSIGN, bin(var("y"), OP_ADD, num(1)))),
            loc_addr(-8) + loc_addr(-16) + deref_word("signed int") + const_int(1) + add_int() +
                assign_word("signed int"));
}

TEST_F(EncodeTest, ElementOfAGlobalIntArray) {
  // The array's own address serves as the pointer to its first element, so `a` gets no load but
  // `i` does. The index is scaled by the element size: i = 3 adds 12 bytes. The final load comes
  // from the rvalue() around the subscript.
  EXPECT_EQ(encode(rvalue(bin(var("a"), OP_SUBSCRIPT, var("i")))),
            ext_addr("a") + ext_addr("i") + deref_word("signed int") +
                comment("b_ptr_arith_op ( + , signed int, size = 4)") + "\tmovl\t(%esp), %edx\n" +
                kPop + "\tmovl\t(%esp), %eax\n\timull\t$4, %edx, %edx\n\taddl\t%edx, %eax\n" +
                "\tmovl\t%eax, (%esp)\n" + deref_word("signed int"));
}

TEST_F(EncodeTest, IncrementsOfPointersStepByTheElementSize) {
  // Each row needs the address of the pointer variable, without a load, because b_inc_dec reads
  // and rewrites the variable itself. The steps are 1 for char, 8 for double and 12 for an array
  // of three 4-byte ints.
  struct Case {
    const char* var;
    EXPR_OP op;
    std::string expected;
  } cases[] = {
      {"cp", OP_POSTINC, loc_addr(-24) + inc_dec_ptr("POS-INC", true, "add", 1)},
      {"dp", OP_POSTINC, loc_addr(-32) + inc_dec_ptr("POS-INC", true, "add", 8)},
      {"dp", OP_PREINC, loc_addr(-32) + inc_dec_ptr("PRE-INC", false, "add", 8)},
      {"cp", OP_POSTDEC, loc_addr(-24) + inc_dec_ptr("POST-DEC", true, "sub", 1)},
      {"p3", OP_PREDEC, loc_addr(-40) + inc_dec_ptr("PRE-DEC", false, "sub", 12)},
  };
  for (const Case& c : cases) EXPECT_EQ(encode(un(c.op, var(c.var))), c.expected) << c.var;
}

TEST_F(EncodeTest, DifferenceOfPointersToTwelveByteObjects) {
  // Division by 12 is done as a shift by 2 and a multiplication by the inverse of 3 modulo 2^32: 3
  // * -1431655765 wraps to 1. A distance of 36 bytes becomes 9 after the shift and 3 after the
  // product. This works because the distance is an exact multiple of 12.
  EXPECT_EQ(encode(bin(var("p3"), OP_SUB, var("q3"))),
            loc_addr(-40) + deref_word("pointer") + loc_addr(-48) + deref_word("pointer") +
                comment("b_ptr_arith_op ( - , pointer, size = 12)") + "\tmovl\t(%esp), %edx\n" +
                kPop + "\tmovl\t(%esp), %eax\n\tsubl\t%edx, %eax\n" +
                "\tsarl\t$2, %eax\n\timull\t$-1431655765, %eax, %eax\n\tmovl\t%eax, (%esp)\n");
}

TEST_F(EncodeTest, CallByNameWithIntAndDouble) {
  // The label must be predicted before encode() runs, since the double constant takes the next
  // number while it is being written.
  int label = next_label();
  std::string lc = ".LC" + std::to_string(label);
  // The int and the double need 4 + 8 = 12 bytes, rounded up to an area of 16, and the double
  // starts at word 1. The constant is emitted low word first: 2.5 is 0x4004000000000000, so the
  // words are 0 and 0x40040000, which is 1074003968.
  EXPECT_EQ(encode(call(var("f"), {num(1), make_float_const_expr(2.5)})),
            alloc_arglist(12, 16) + const_int(1) + load_arg_word(0) +
                comment("b_push_const_double (2.5000000000000000e+00)") +
                "\t.section\t.rodata\n\t.align\t8\n" + lc + ":\n\t.long\t0\n\t.long\t1074003968\n" +
                "\t.text\n\tfldl\t" + lc + "\n" + kPush + "\tfstpl\t(%esp)\n" + load_arg_double(1) +
                comment("b_funcall_by_name (f, signed int)") + "\tcall\tf\n" + clean_up(16, true));
}

TEST_F(EncodeTest, CallThroughAPointerEvaluatesTheCalleeLast) {
  // The callee's address lies on top of the argument area, so it has to be popped into %eax before
  // the call; otherwise the function would find it where its first argument belongs.
  std::string call_by_ptr = comment("b_funcall_by_ptr (signed int)") + "\tmovl\t(%esp), %eax\n" +
                            kPop + "\tcall\t*%eax\n" + clean_up(16, true);
  EXPECT_EQ(encode(call(var("fp"), {num(3)})),
            alloc_arglist(4, 16) + const_int(3) + load_arg_word(0) + ext_addr("fp") +
                deref_word("pointer") + call_by_ptr);
  // Calling through (*fp) gives the same code as calling through fp: the indirection yields a
  // function, which turns back into the pointer already loaded.
  EXPECT_EQ(encode(call(un(OP_INDIR, var("fp")), {num(3)})),
            alloc_arglist(4, 16) + const_int(3) + load_arg_word(0) + ext_addr("fp") +
                deref_word("pointer") + call_by_ptr);
}

TEST_F(EncodeTest, NestedCallsAndVoidCalls) {
  // f(f(1), 2): the inner call's area opens below the outer one's.
  EXPECT_EQ(encode(call(var("f"), {call(var("f"), {num(1)}), num(2)})),
            alloc_arglist(8, 16) + alloc_arglist(4, 16) + const_int(1) + load_arg_word(0) +
                comment("b_funcall_by_name (f, signed int)") + "\tcall\tf\n" + clean_up(16, true) +
                load_arg_word(0) + const_int(2) + load_arg_word(1) +
                comment("b_funcall_by_name (f, signed int)") + "\tcall\tf\n" + clean_up(16, true));
  // Even without arguments %esp is saved and aligned, with an area of 0 bytes, and the clean-up
  // still restores it. No result slot is pushed for a void function.
  EXPECT_EQ(encode(call(var("vf"), {})),
            alloc_arglist(0, 0) + comment("b_funcall_by_name (vf, void)") + "\tcall\tvf\n" +
                clean_up(0, false));
}

TEST_F(EncodeTest, AddressIndirectionAndUnaryPlusWriteNothingOfTheirOwn) {
  // A variable is encoded as its address, which is already the value of &gx. The indirection in
  // the next case likewise reuses that address, and its single load comes from rvalue().
  EXPECT_EQ(encode(un(OP_ADDR, var("gx"))), ext_addr("gx"));
  EXPECT_EQ(encode(rvalue(un(OP_INDIR, un(OP_ADDR, var("gx"))))),
            ext_addr("gx") + deref_word("signed int"));
  EXPECT_EQ(encode(un(OP_UPLUS, var("gx"))), ext_addr("gx") + deref_word("signed int"));
  // Negation is the contrast to the cases above: it does write code of its own, rewriting the slot
  // in place.
  EXPECT_EQ(encode(un(OP_NEG, var("gx"))),
            ext_addr("gx") + deref_word("signed int") + comment("b_negate (signed int)") +
                "\tmovl\t(%esp), %eax\n\tnegl\t%eax\n\tmovl\t%eax, (%esp)\n");
}

TEST_F(EncodeTest, ConversionsAndComparisons) {
  // The conversion needs no push: fildl reads the 4-byte int and fstpl writes 8 bytes back over
  // the same slot, which is wide enough for a double.
  std::string to_double = comment("b_convert (signed int -> double)") +
                          "\tfildl\t(%esp)\n\tfstpl\t(%esp)\n";
  EXPECT_EQ(encode(bin(var("d"), OP_ASSIGN, var("x"))),
            loc_addr(-56) + loc_addr(-8) + deref_word("signed int") + to_double +
                comment("b_assign (double)") + "\tfldl\t(%esp)\n" + kPop +
                "\tmovl\t(%esp), %eax\n\tfstl\t(%eax)\n\tfstpl\t(%esp)\n");
  // The front end's > is the back end's B_GT, whatever their numbers.
  EXPECT_EQ(encode(bin(var("x"), OP_GT, var("y"))),
            loc_addr(-8) + deref_word("signed int") + loc_addr(-16) + deref_word("signed int") +
                comment("b_arith_rel_op ( > , signed int)") + "\tmovl\t(%esp), %ecx\n" + kPop +
                "\tmovl\t(%esp), %eax\n\tcmpl\t%ecx, %eax\n\tsetg\t%al\n\tmovzbl\t%al, %eax\n" +
                "\tmovl\t%eax, (%esp)\n");
  // The left operand is in %eax and the right in %ecx, so the set instruction tests left against
  // right. The byte result is widened to an int: x = 3 and y = 5 leave 1 in the slot.
  EXPECT_EQ(encode(bin(var("x"), OP_LE, var("y"))),
            loc_addr(-8) + deref_word("signed int") + loc_addr(-16) + deref_word("signed int") +
                comment("b_arith_rel_op ( <= , signed int)") + "\tmovl\t(%esp), %ecx\n" + kPop +
                "\tmovl\t(%esp), %eax\n\tcmpl\t%ecx, %eax\n\tsetle\t%al\n\tmovzbl\t%al, %eax\n" +
                "\tmovl\t%eax, (%esp)\n");
}

// 64-bit arithmetic in one slot and a long double in two: the loads,
// conversion, product and store of ll = ll * x; a long double argument's
// 12 bytes; a long double dropped by the comma, two slots at once.
TEST_F(EncodeTest, LongLongArithmeticAndLongDoubleValues) {
  declare_name("ll", T(TYSIGNEDLONGLONGINT), AUTO_SC, -64);
  declare_name("ld", T(TYLONGDOUBLE), AUTO_SC, -80);
  // Both halves are read through %eax before the slot holding the address is overwritten, and the
  // 64-bit value fits in that same slot.
  const std::string deref_ll = comment("b_deref (signed long long int)") +
                               "\tmovl\t(%esp), %eax\n\tmovl\t(%eax), %edx\n\tmovl\t4(%eax), %ecx\n"
                               "\tmovl\t%edx, (%esp)\n\tmovl\t%ecx, 4(%esp)\n";
  // The value needs 16 bytes of stack, but the address occupied one slot, so one more slot is
  // pushed before the store.
  const std::string deref_ld =
      comment("b_deref (long double)") + "\tmovl\t(%esp), %eax\n\tfldt\t(%eax)\n" + kPush + "\tfstpt\t(%esp)\n";
  // After the loads the left operand is at 8(%esp) and the right at 0(%esp). The two cross
  // products of a high and a low word are summed in %ecx and added to the high half of the
  // low-by-low product; the product of the high words lies beyond 64 bits and is not computed. The
  // int x is widened first, cltd supplying its sign as the high word.
  EXPECT_EQ(encode(bin(var("ll"), OP_ASSIGN, bin(var("ll"), OP_MUL, var("x")))),
            loc_addr(-64) + loc_addr(-64) + deref_ll + loc_addr(-8) + deref_word("signed int") +
                comment("b_convert (signed int -> signed long long int)") +
                "\tmovl\t(%esp), %eax\n\tcltd\n\tmovl\t%edx, 4(%esp)\n" +
                comment("b_arith_rel_op ( * , signed long long int)") +
                "\tmovl\t4(%esp), %ecx\n\timull\t8(%esp), %ecx\n\tmovl\t12(%esp), %eax\n\timull\t(%esp), %eax\n"
                "\taddl\t%eax, %ecx\n\tmovl\t8(%esp), %eax\n\tmull\t(%esp)\n\taddl\t%ecx, %edx\n" +
                kPop + "\tmovl\t%eax, (%esp)\n\tmovl\t%edx, 4(%esp)\n" +
                comment("b_assign (signed long long int)") + "\tmovl\t(%esp), %edx\n\tmovl\t4(%esp), %ecx\n" +
                kPop + "\tmovl\t(%esp), %eax\n\tmovl\t%edx, (%eax)\n\tmovl\t%ecx, 4(%eax)\n"
                "\tmovl\t%edx, (%esp)\n\tmovl\t%ecx, 4(%esp)\n");
  // All three words are read into registers before the two slots are popped, and then written to
  // words 0 to 2 of the area.
  EXPECT_EQ(encode(call(var("f"), {var("ld")})),
            alloc_arglist(12, 16) + loc_addr(-80) + deref_ld + comment("b_load_arg (long double)") +
                "\tmovl\t(%esp), %eax\n\tmovl\t4(%esp), %edx\n\tmovl\t8(%esp), %ecx\n\taddl\t$16, %esp\n"
                "\tmovl\t%eax, 0(%esp)\n\tmovl\t%edx, 4(%esp)\n\tmovl\t%ecx, 8(%esp)\n" +
                comment("b_funcall_by_name (f, signed int)") + "\tcall\tf\n" + clean_up(16, true));
  EXPECT_EQ(encode(rvalue(make_comma_expr(rvalue(var("ld")), var("y")))),
            loc_addr(-80) + deref_ld + comment("b_pop (long double)") + "\taddl\t$16, %esp\n" + loc_addr(-16) +
                deref_word("signed int"));
}

// One load turns the slot's address into the address of the caller's variable, which then serves
// as the destination of an ordinary int store.
TEST_F(EncodeTest, AssignmentThroughAReferenceParameter) {
  EXPECT_EQ(encode(bin(var("r"), OP_ASSIGN, num(5))),
            loc_addr(8) + deref_word("pointer") + const_int(5) + assign_word("signed int"));
}

TEST_F(EncodeTest, CommaWritesItsLeftOperandAsAStatement) {
  // The comment line has empty parentheses for a one-slot value; the long double case above names
  // its type there.
  std::string pop = comment("b_pop ()") + kPop;
  EXPECT_EQ(encode(rvalue(make_comma_expr(bin(var("x"), OP_ASSIGN, num(1)), var("y")))),
            loc_addr(-8) + const_int(1) + assign_word("signed int") + pop + loc_addr(-16) +
                deref_word("signed int"));
  // A void left operand leaves nothing to pop; commas chain to the left.
  std::string void_call =
      alloc_arglist(0, 0) + comment("b_funcall_by_name (vf, void)") + "\tcall\tvf\n" +
      clean_up(0, false);
  // The discarded x is popped as an address, without being loaded first, and y stays an address
  // too because no rvalue() surrounds it.
  EXPECT_EQ(encode(make_comma_expr(make_comma_expr(call(var("vf"), {}), var("x")), var("y"))),
            void_call + loc_addr(-8) + pop + loc_addr(-16));
}

// Every node of a tree and its argument nodes, each once (the target of a
// compound assignment is shared).
void collect_nodes(expr* root, std::set<expr*>& nodes, std::set<actual_arg*>& args) {
  // An explicit work list replaces recursion, so the depth of the tree does not matter.
  std::vector<expr*> todo{root};
  while (!todo.empty()) {
    expr* e = todo.back();
    todo.pop_back();
    // A node reached a second time is skipped along with its operands; insert() reports false for
    // it.
    if (!nodes.insert(e).second) continue;
    switch (e->tag) {
      case EX_FCALL:
        todo.push_back(e->callee);
        // The arguments form a circular list. The walk starts one past e->args and stops after
        // visiting e->args itself, so a list of one node, whose next is itself, is visited once. A
        // call without arguments has a null pointer here.
        if (e->args != nullptr) {
          actual_arg* a = e->args;
          do {
            a = a->next;
            args.insert(a);
            todo.push_back(a->arg);
          } while (a != e->args);
        }
        break;
      case EX_BINOP:
        todo.push_back(e->left);
        todo.push_back(e->right);
        break;
      case EX_UNOP:
        todo.push_back(e->operand);
        break;
      default:
        break;
    }
  }
}

// The encoder gives every node but the root back as it writes them; the
// root keeps its tag and type, loses its operands, and goes back with
// free_expr_tree.  Each node (and argument node) comes back exactly once,
// whichever node the root is and when it is written.
TEST_F(EncodeTest, EncodingReleasesEveryNodeButTheRootOnce) {
  // These are functions and not ready-made trees, so each tree is built when the loop reaches it,
  // after the previous one has been released and checked.
  const std::function<expr*()> trees[] = {
      [] { return bin(var("x"), OP_ASSIGN, bin(call(var("f"), {var("y"), num(2)}), OP_ADD, num(1))); },
      [] { return make_compound_assign_expr(bin(var("a"), OP_SUBSCRIPT, var("i")), num(3), OP_MUL); },
      [] { return make_comma_expr(bin(var("x"), OP_ASSIGN, num(1)), rvalue(var("y"))); },
      [] { return make_cond_expr(rvalue(var("x")), rvalue(var("y")), num(4)); },
      [] { return bin(rvalue(var("x")), OP_LOGAND, rvalue(var("y"))); },
      [] { return call(rvalue(var("fp")), {num(1)}); },
      [] { return rvalue(var("x")); },
  };
  for (const auto& make : trees) {
    expr* e = make();
    ASSERT_NE(e->tag, EX_ERROR);
    std::set<expr*> nodes;
    std::set<actual_arg*> args;
    // The addresses must be gathered before encoding, since the operands can no longer be followed
    // afterwards.
    collect_nodes(e, nodes, args);
    const EXPR_TAG tag = e->tag;
    type_rec* type = e->type;
    assembly([e] { encode_expr(e); });
    EXPECT_EQ(e->tag, tag);
    EXPECT_EQ(e->type, type);
    // The root's fields are checked before this line because the node is given back here.
    free_expr_tree(e);
    std::set<expr*> again;
    // Relies on the allocator handing out the released nodes first. Asking for as many nodes as
    // the tree had must return the same addresses: a node not released would be missing from the
    // set, and one released twice would come back twice and leave the set too small.
    for (size_t i = 0; i < nodes.size(); ++i) again.insert(e_alloc());
    EXPECT_EQ(again, nodes);
    std::set<actual_arg*> args_again;
    for (size_t i = 0; i < args.size(); ++i) args_again.insert(a_alloc());
    EXPECT_EQ(args_again, args);
  }
}

TEST_F(EncodeTest, AMillionOperandsEncodeWithoutDeepRecursion) {
  constexpr int kOperands = 1000000;
  expr* sum = var("x");
  // Each step puts the sum so far on the left, so the tree is a chain about a million levels deep
  // on its left side.
  for (int k = 1; k < kOperands; ++k) sum = bin(sum, OP_ADD, var("x"));
  expr* e = bin(var("x"), OP_ASSIGN, sum);
  std::string out = encode(e);
  std::string operand = loc_addr(-8) + deref_word("signed int");
  std::string head = loc_addr(-8) + operand + operand + add_int() + operand + add_int();
  std::string tail = operand + add_int() + assign_word("signed int");
  // n operands take n loads and n - 1 additions: three operands would give three and two. Checking
  // the length, the start and the end avoids building a second string of the full size.
  EXPECT_EQ(out.size(), loc_addr(-8).size() + kOperands * operand.size() +
                            (kOperands - 1) * add_int().size() + assign_word("signed int").size());
  EXPECT_EQ(out.compare(0, head.size(), head), 0);
  // Without this stop, a too short output would make the unsigned subtraction below wrap around,
  // and compare() would throw.
  ASSERT_GE(out.size(), tail.size());
  EXPECT_EQ(out.compare(out.size() - tail.size(), tail.size(), tail), 0);
}

using EncodeDeathTest = EncodeTest;

// Encodes in a child whose assembly output is discarded.
void encode_quietly(expr* e) {
  // Just descriptor 1 is redirected; standard error stays open, because the death test matches the
  // message written there. The redirection does not reach the parent, since this runs in the child
  // process.
  FILE* null = fopen("/dev/null", "w");
  dup2(fileno(null), 1);
  encode_expr(e);
}

TEST_F(EncodeDeathTest, InternalErrors) {
  // The node is valid when built and has its tag overwritten, so the tag is the one thing the
  // encoder can object to. The trees below are altered in the same way.
  expr* err = make_int_const_expr(1);
  err->tag = EX_ERROR;
  EXPECT_EXIT(encode_quietly(err), ::testing::ExitedWithCode(1),
              "BUG: line [0-9]+: encode_expr: unknown expression tag");
  expr* st = var("gx");
  st->sc = EXTERN_SC;
  EXPECT_EXIT(encode_quietly(st), ::testing::ExitedWithCode(1),
              "BUG: line [0-9]+: encode_var_expr: illegal storage class for variable");
  // Arguments that skipped the unary conversions.
  auto raw_call = [](expr* arg) {
    // A list of one argument must point to itself, as the argument list is circular. Building it
    // by hand and calling make_fcall_expr directly leaves out the conversions that the call()
    // helper's arguments get.
    actual_arg* a = a_alloc();
    a->arg = arg;
    a->next = a;
    return make_fcall_expr(var("f"), a);
  };
  // In C, char and short arguments are promoted to int when no prototype says otherwise, so an
  // argument of such a type reaching the encoder is an internal error.
  EXPECT_EXIT(encode_quietly(raw_call(make_convert_expr(num(1), T(TYSIGNEDCHAR)))),
              ::testing::ExitedWithCode(1),
              "BUG: line [0-9]+: encode_fcall_expr: unpromoted argument type");
  EXPECT_EXIT(encode_quietly(raw_call(make_convert_expr(num(1), T(TYSIGNEDSHORTINT)))),
              ::testing::ExitedWithCode(1),
              "BUG: line [0-9]+: encode_fcall_expr: unpromoted argument type");
  // && and || are translated; an OP_COLON node is encoded only by its OP_COND.
  expr* colon = bin(var("x"), OP_ADD, var("y"));
  // The node starts as a correct sum, so its operands and type are in order and the operator alone
  // is wrong.
  colon->op = OP_COLON;
  EXPECT_EXIT(encode_quietly(colon), ::testing::ExitedWithCode(1),
              "BUG: line [0-9]+: encode_bin_expr: illegal binary operator");
  expr* unop = un(OP_NEG, var("x"));
  unop->op = OP_MUL;
  EXPECT_EXIT(encode_quietly(unop), ::testing::ExitedWithCode(1),
              "BUG: line [0-9]+: encode_un_expr: illegal unary operator");
}

}  // namespace
