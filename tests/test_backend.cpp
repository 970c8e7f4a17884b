// The exact text of the back end's operations: each case runs a few
// operations in a fresh child process and compares what they wrote with the
// text read off the operation's templates.
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "backend/backend-x86.h"
#include "tests/support/backend.h"
#include "tests/support/backend_cases.h"

namespace {

// --------------------------------------------------------------------------
// Emitter, labels, names

TEST(BackendEmitter, LabelsSlotsAndLineComments) {
  // Each row holds a name, a flag, the operations and the exact text they must write. The flag is
  // true where the operations must start inside a function, with the text section current:
  // b_push_const_double further down works with true and stops with an internal error with false.
  // Labels can be spelled out as .LC0, .LC1 and so on, because the counter starts anew in each
  // child.
  check_text_cases({
      {"label", false, [] { b_label("loop_top"); }, "loop_top:\n"},
      {"fresh labels count from 0",
       false,
       [] {
         // The caller owns the string new_symbol returns and frees it once the label is written.
         // Three rounds give .LC0, .LC1 and .LC2, so a call that used up a number without handing
         // it out would leave a gap here.
         for (int i = 0; i < 3; ++i) {
           char* l = new_symbol();
           b_label(l);
           free(l);
         }
       },
       ".LC0:\n.LC1:\n.LC2:\n"},
      {"push", false, [] { b_push(); }, PUSH},
      {"pop with comment", false, [] { b_internal_pop(true); }, "\t\t\t\t# b_pop ()\n" + POP},
      {"pop without comment", false, [] { b_internal_pop(false); }, POP},
      {"line comments right-aligned in five columns",
       false,
       [] {
         // The number is padded to at least five places and never cut: 2 becomes four blanks and
         // the digit, 12345 fills the field exactly, and the six digits of 123456 push the line
         // one column wider.
         b_lineno_comment(2);
         b_lineno_comment(12345);
         b_lineno_comment(123456);
       },
       " #    2\n #12345\n #123456\n"},
      {"fpu switch", false, [] {
         // The two calls belong together around a store from the floating-point unit to an
         // integer, as the expected texts of b_convert show. Their fixed texts, FPU_SET and
         // FPU_RESTORE, are checked alone here so that the conversion cases can build on them.
         set_fpu_control();
         restore_fpu_control();
       },
       FPU_SET + FPU_RESTORE},
  });
}

// Spells out the name of each printable tag in one child and then checks that tags with no name
// stop the run. The names matter beyond this test, since the comment line of every operation that
// takes a type is built from them.
TEST(BackendEmitter, TypeNames) {
  // A tag added to the back end needs a row here as well. The table is read twice, once to print
  // the tags and once to build the expected text, so the order of its rows does not matter.
  struct {
    TYPETAG tag;
    const char* name;
  } const names[] = {
      {TYVOID, "void"},
      {TYFLOAT, "float"},
      {TYDOUBLE, "double"},
      {TYLONGDOUBLE, "long double"},
      {TYSIGNEDLONGINT, "signed long int"},
      {TYSIGNEDSHORTINT, "signed short int"},
      {TYSIGNEDINT, "signed int"},
      {TYUNSIGNEDLONGINT, "unsigned long int"},
      {TYUNSIGNEDSHORTINT, "unsigned short int"},
      {TYUNSIGNEDINT, "unsigned int"},
      {TYUNSIGNEDCHAR, "unsigned char"},
      {TYSIGNEDCHAR, "signed char"},
      {TYSTRUCT, "structure"},
      {TYUNION, "union"},
      {TYENUM, "enumeration"},
      {TYARRAY, "array"},
      {TYFUNC, "function"},
      {TYPTR, "pointer"},
      {TYBITFIELD, "bitfield"},
      {TYERROR, "error"},
      {TYSIGNEDLONGLONGINT, "signed long long int"},
      {TYUNSIGNEDLONGLONGINT, "unsigned long long int"},
      {TYBOOL, "_Bool"},
  };
  // All names come from one child, with a bar after each one, so a name that is empty or runs into
  // its neighbour still shows. emitn writes its text without ending the line, unlike emit, which
  // is why the expected string holds no newline.
  Captured got = capture([&] {
    for (const auto& n : names) {
      my_print_typetag(n.tag);
      emitn("|");
    }
  });
  std::string expected;
  for (const auto& n : names) expected += std::string(n.name) + "|";
  EXPECT_EQ(got.status, 0);
  EXPECT_EQ(got.out, expected);

  // A row here has one field more than a text case: what the operation wrote before it stopped,
  // and then the message of the internal error. The text before the stop shows how far the
  // operation got. In the last row b_deref has opened its comment and fails while printing the
  // tag, so the line ends after the parenthesis without a newline.
  check_bug_cases({
      {"set", false, [] { my_print_typetag(TYSET); }, "", "illegal tag in \"my_print_typetag\""},
      {"subrange", false, [] { my_print_typetag(TYSUBRANGE); }, "", "illegal tag in \"my_print_typetag\""},
      {"out of range", false, [] { my_print_typetag(static_cast<TYPETAG>(77)); }, "",
       "illegal tag in \"my_print_typetag\""},
      {"a comment stops at the tag without a name",
       false,
       [] { b_deref(TYSET); },
       "\t\t\t\t# b_deref (",
       "illegal tag in \"my_print_typetag\""},
  });
}

TEST(BackendEmitter, OperatorTextsAndRounding) {
  // The index is the operator's numeric value, so this array also fixes the order of
  // B_ARITH_REL_OP from 0 for plus to 10 for not equal. The blanks around each operator belong to
  // the text and reappear in comments such as "( + , signed int)".
  const char* texts[] = {" + ", " - ", " * ", " / ", " % ", " < ", " <= ", " > ", " >= ", " == ", " != "};
  for (int op = 0; op <= 10; ++op) EXPECT_STREQ(b_arith_rel_op_string(static_cast<B_ARITH_REL_OP>(op)), texts[op]);
  // One value past each end of the range: 11 follows the last operator and -1 precedes the first.
  // Both must give the fallback text, which a lookup without a check on both sides would not do.
  EXPECT_STREQ(b_arith_rel_op_string(static_cast<B_ARITH_REL_OP>(11)), "NO SUCH OP");
  EXPECT_STREQ(b_arith_rel_op_string(static_cast<B_ARITH_REL_OP>(-1)), "NO SUCH OP");

  // The result is the smallest multiple of m that is not below n. With m = 8, 0 stays 0 and 8
  // stays 8, while 1 and 5 go up to 8 and 9 goes to 16. The frame and argument area sizes tested
  // later follow the same rounding.
  struct {
    int32_t n, m, result;
  } const rounding[] = {{0, 8, 0}, {1, 8, 8}, {5, 8, 8}, {8, 8, 8}, {9, 8, 16},
                        {12, 16, 16}, {16, 16, 16}, {20, 16, 32}, {33, 16, 48}};
  for (const auto& r : rounding) EXPECT_EQ(next_multiple(r.n, r.m), r.result) << r.n << " " << r.m;
}

// The hand formatter must give printf's text for every conversion it takes.
TEST(BackendEmitter, FormatterMatchesPrintf) {
  char expected[512];
  // snprintf is the reference, and its format ends in a newline that emit adds by itself. The
  // values sit on the edges: INT_MIN and LONG_MIN have no positive counterpart, so plain negation
  // would overflow; 1234567 is wider than its field of five; "a" needs two blanks in front; the
  // empty string must add nothing.
  snprintf(expected, sizeof expected, "%d|%d|%u|%u|%ld|%ld|%lu|%5d|%5d|%5d|%3s|%s|%%|%d%s%u\n", INT_MIN, INT_MAX, 0u,
           UINT_MAX, LONG_MIN, LONG_MAX, ULONG_MAX, 42, -42, 1234567, "a", "text", 0, "", 7u);
  char with_double[128];
  snprintf(with_double, sizeof with_double, "\t\t\t\t# x (%.16e) %d\n", 0.1, -3);
  char mixed[128];  // hand conversions first, then the rest through printf
  // The first two conversions are formatted by hand and the rest, from %.3f on, goes to printf.
  // The argument list must therefore stand exactly at 2.5 at the change; reading "ab" or -12
  // again, or skipping a value, would shift everything after it.
  snprintf(mixed, sizeof mixed, "%s|%d|%.3f|%u|%x|%-4d|%c\n", "ab", -12, 2.5, 7u, 255u, 3, 'z');
  // The three calls run in one child, so their lines arrive in call order and are compared with
  // the three snprintf texts joined in the same order.
  Captured got = capture([] {
    emit("%d|%d|%u|%u|%ld|%ld|%lu|%5d|%5d|%5d|%3s|%s|%%|%d%s%u", INT_MIN, INT_MAX, 0u, UINT_MAX, LONG_MIN, LONG_MAX,
         ULONG_MAX, 42, -42, 1234567, "a", "text", 0, "", 7u);
    emit("\t\t\t\t# x (%.16e) %d", 0.1, -3);
    emit("%s|%d|%.3f|%u|%x|%-4d|%c", "ab", -12, 2.5, 7u, 255u, 3, 'z');
  });
  EXPECT_EQ(got.out, std::string(expected) + with_double + mixed);
}

// A line longer than the whole output buffer, and many lines past it.
TEST(BackendEmitter, LinesLongerThanTheBuffer) {
  // 3 << 20 is 3145728 characters, and the string is written twice, once in the comment and once
  // in the .string line. The single 'z' gives the text a position: in a run of equal letters,
  // pieces written in the wrong order would look right.
  std::string text(3 << 20, 'q');
  text[12345] = 'z';
  // Runs inside a function because b_push_const_string refuses to work outside the text section.
  // The 100000 short operations after the long line check that the output goes on in order once
  // the buffer has been overrun.
  Captured got = capture_in_function([&] {
    b_push_const_string(text.c_str());
    for (int i = 0; i < 100000; ++i) b_push_const_int(i);
  });
  // The order is the comment, the switch to .rodata, the label, the string, the switch back to
  // .text, and then the text of pushing the label's address, including that operation's own
  // comment line.
  std::string expected = "\t\t\t\t# b_push_const_string (\"" + text + "\")\n\t.section\t.rodata\n.LC0:\n.string\t\"" + text +
                         "\"\n\t.text\n\t\t\t\t# b_push_ext_addr (.LC0)\n" + PUSH + "\tmovl\t$.LC0, (%esp)\n";
  for (int i = 0; i < 100000; ++i) {
    std::string v = std::to_string(i);
    expected += "\t\t\t\t# b_push_const_int (" + v + ")\n\tmovl\t$" + v + ", %eax\n" + PUSH + "\tmovl\t%eax, (%esp)\n";
  }
  EXPECT_EQ(got.status, 0);
  // Compares with == inside EXPECT_TRUE, so a failure prints the two sizes instead of several
  // megabytes of text.
  EXPECT_TRUE(got.out == expected) << "sizes " << got.out.size() << " " << expected.size();
}

// A failed write is remembered: b_flush_output gives its errno.
TEST(BackendEmitter, FlushReportsTheFirstWriteError) {
  // Flushed before the fork; otherwise the child would start with its own copy of whatever text is
  // still waiting in the parent's stdout buffer.
  fflush(stdout);
  pid_t pid = fork();
  if (pid == 0) {
    // Each write to /dev/full fails with ENOSPC. dup2 puts it on descriptor 1 before the first
    // operation, so the output of b_push_const_int has nowhere to go. Exit code 99 is kept for a
    // system without the device and turns into a skip in the parent.
    int fd = open("/dev/full", O_WRONLY);
    if (fd < 0) _exit(99);
    dup2(fd, 1);
    b_push_const_int(1);
    // The child reports through its exit code alone: 0 if the flush returned ENOSPC, 1 for any
    // other result. _exit ends it without running the exit handlers and stream flushes it
    // inherited from the test program.
    _exit(b_flush_output() == ENOSPC ? 0 : 1);
  }
  int raw = 0;
  waitpid(pid, &raw, 0);
  // WEXITSTATUS means something only when WIFEXITED holds, so both are asked together. A child
  // killed by a signal is neither skipped nor passed.
  if (WIFEXITED(raw) && WEXITSTATUS(raw) == 99) GTEST_SKIP() << "no /dev/full";
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0);
}

// --------------------------------------------------------------------------
// Loads, stores and constants

TEST(BackendLoads, AddressesConstantsAndLoads) {
  // Every load starts by fetching the address from the top slot into %eax. The loaded value then
  // goes back into the same slot, so b_deref changes neither the stack pointer nor the number of
  // slots in use.
  const std::string deref = "\tmovl\t(%esp), %eax\n";
  // Narrow loads widen into %edx, with or without sign, but store only the two or one bytes of the
  // type, so the rest of the slot keeps its old contents. A double constant is written as two
  // 32-bit words, low word first: 2.5 has the pattern 0x4004000000000000, which gives 0 and then
  // 0x40040000 = 1074003968.
  check_text_cases({
      {"global address", false, [] { b_push_ext_addr("x"); },
       "\t\t\t\t# b_push_ext_addr (x)\n" + PUSH + "\tmovl\t$x, (%esp)\n"},
      {"local address", false, [] { b_push_loc_addr(-8); },
       "\t\t\t\t# b_push_loc_addr (offset = -8)\n\tleal\t-8(%ebp), %eax\n" + PUSH + "\tmovl\t%eax, (%esp)\n"},
      {"int constant", false, [] { b_push_const_int(-5); },
       "\t\t\t\t# b_push_const_int (-5)\n\tmovl\t$-5, %eax\n" + PUSH + "\tmovl\t%eax, (%esp)\n"},
      {"deref int", false, [] { b_deref(TYSIGNEDINT); },
       "\t\t\t\t# b_deref (signed int)\n" + deref + "\tmovl\t(%eax), %edx\n\tmovl\t%edx, (%esp)\n"},
      {"deref pointer", false, [] { b_deref(TYPTR); },
       "\t\t\t\t# b_deref (pointer)\n" + deref + "\tmovl\t(%eax), %edx\n\tmovl\t%edx, (%esp)\n"},
      {"deref float moves the pattern", false, [] { b_deref(TYFLOAT); },
       "\t\t\t\t# b_deref (float)\n" + deref + "\tmovl\t(%eax), %edx\n\tmovl\t%edx, (%esp)\n"},
      {"deref double", false, [] { b_deref(TYDOUBLE); },
       "\t\t\t\t# b_deref (double)\n" + deref + "\tfldl\t(%eax)\n\tfstpl\t(%esp)\n"},
      {"deref signed short", false, [] { b_deref(TYSIGNEDSHORTINT); },
       "\t\t\t\t# b_deref (signed short int)\n" + deref + "\tmovswl\t(%eax), %edx\n\tmovw\t%dx, (%esp)\n"},
      {"deref unsigned short", false, [] { b_deref(TYUNSIGNEDSHORTINT); },
       "\t\t\t\t# b_deref (unsigned short int)\n" + deref + "\tmovzwl\t(%eax), %edx\n\tmovw\t%dx, (%esp)\n"},
      {"deref signed char", false, [] { b_deref(TYSIGNEDCHAR); },
       "\t\t\t\t# b_deref (signed char)\n" + deref + "\tmovsbl\t(%eax), %edx\n\tmovb\t%dl, (%esp)\n"},
      {"deref unsigned char", false, [] { b_deref(TYUNSIGNEDCHAR); },
       "\t\t\t\t# b_deref (unsigned char)\n" + deref + "\tmovzbl\t(%eax), %edx\n\tmovb\t%dl, (%esp)\n"},
      {"double constant 2.5", true, [] { b_push_const_double(2.5); },
       "\t\t\t\t# b_push_const_double (2.5000000000000000e+00)\n\t.section\t.rodata\n\t.align\t8\n.LC0:\n"
       "\t.long\t0\n\t.long\t1074003968\n\t.text\n\tfldl\t.LC0\n" +
           PUSH + "\tfstpl\t(%esp)\n"},
      {"double constant 0.1", true, [] { b_push_const_double(0.1); },
       "\t\t\t\t# b_push_const_double (1.0000000000000001e-01)\n\t.section\t.rodata\n\t.align\t8\n.LC0:\n"
       "\t.long\t-1717986918\n\t.long\t1069128089\n\t.text\n\tfldl\t.LC0\n" +
           PUSH + "\tfstpl\t(%esp)\n"},
      {"string constants are not shared, escapes stay", true,
       [] {
         // The C++ literal holds a backslash and an n as two characters. They must reach the
         // .string line unchanged, since the assembler is what turns them into a newline. Pushing
         // the same text twice gives .LC0 and .LC1, so labels are not looked up by content.
         b_push_const_string("hi\\n");
         b_push_const_string("hi\\n");
       },
       "\t\t\t\t# b_push_const_string (\"hi\\n\")\n\t.section\t.rodata\n.LC0:\n.string\t\"hi\\n\"\n\t.text\n"
       "\t\t\t\t# b_push_ext_addr (.LC0)\n" +
           PUSH + "\tmovl\t$.LC0, (%esp)\n" +
           "\t\t\t\t# b_push_const_string (\"hi\\n\")\n\t.section\t.rodata\n.LC1:\n.string\t\"hi\\n\"\n\t.text\n"
           "\t\t\t\t# b_push_ext_addr (.LC1)\n" +
           PUSH + "\tmovl\t$.LC1, (%esp)\n"},
      {"constants leave the section as it was: a global after them switches to data", true,
       [] {
         // b_push_const_double goes to .rodata and returns to .text by itself. The declaration
         // after it must then write .data; if the emitter still took .rodata or .data for the
         // current section, the global's data could land in the wrong place.
         b_push_const_double(1.0);
         b_global_decl("g", 4, 4);
       },
       "\t\t\t\t# b_push_const_double (1.0000000000000000e+00)\n\t.section\t.rodata\n\t.align\t8\n.LC0:\n"
       "\t.long\t0\n\t.long\t1072693248\n\t.text\n\tfldl\t.LC0\n" +
           PUSH + "\tfstpl\t(%esp)\n" +
           "\t\t\t\t# b_global_decl (g, alignment = 4, size = 4)\n.globl g\n\t.data\n\t.align\t4\n"
           "\t.type\tg, @object\n\t.size\tg, 4\ng:\n"},
  });
}

TEST(BackendLoads, Assignments) {
  // Builds the text of an assignment from the parts that depend on the type. The value lies in the
  // top slot and the address in the one below, so the value is loaded, its slot popped and the
  // address read into %eax. The last store puts the value where the address was, since an
  // assignment is itself an expression with a result.
  auto assign = [](const char* name, const std::string& load, const std::string& store_eax,
                   const std::string& store_esp) {
    return std::string("\t\t\t\t# b_assign (") + name + ")\n" + load + POP + "\tmovl\t(%esp), %eax\n" + store_eax +
           store_esp;
  };
  // A float travels through %edx like an integer, so its bit pattern is not touched by the
  // floating-point unit. For a double, fstl stores without popping the register, which leaves the
  // value there for the second store, fstpl. The signed short is loaded with movzwl because only
  // its low 16 bits are stored again.
  check_text_cases({
      {"int", false, [] { b_assign(TYSIGNEDINT); },
       assign("signed int", "\tmovl\t(%esp), %edx\n", "\tmovl\t%edx, (%eax)\n", "\tmovl\t%edx, (%esp)\n")},
      {"unsigned long", false, [] { b_assign(TYUNSIGNEDLONGINT); },
       assign("unsigned long int", "\tmovl\t(%esp), %edx\n", "\tmovl\t%edx, (%eax)\n", "\tmovl\t%edx, (%esp)\n")},
      {"float", false, [] { b_assign(TYFLOAT); },
       assign("float", "\tmovl\t(%esp), %edx\n", "\tmovl\t%edx, (%eax)\n", "\tmovl\t%edx, (%esp)\n")},
      {"double keeps the value for the result", false, [] { b_assign(TYDOUBLE); },
       assign("double", "\tfldl\t(%esp)\n", "\tfstl\t(%eax)\n", "\tfstpl\t(%esp)\n")},
      {"short", false, [] { b_assign(TYSIGNEDSHORTINT); },
       assign("signed short int", "\tmovzwl\t(%esp), %edx\n", "\tmovw\t%dx, (%eax)\n", "\tmovw\t%dx, (%esp)\n")},
      {"char", false, [] { b_assign(TYUNSIGNEDCHAR); },
       assign("unsigned char", "\tmovzbl\t(%esp), %edx\n", "\tmovb\t%dl, (%eax)\n", "\tmovb\t%dl, (%esp)\n")},
  });
}

TEST(BackendLoads, InternalErrors) {
  // The text in front of each error fixes where the check stands. b_deref has already loaded the
  // address when it looks at the type, while b_assign has written only its comment.
  // b_push_const_double checks the section before its comment and b_push_const_string after it.
  check_bug_cases({
      {"deref of a structure", false, [] { b_deref(TYSTRUCT); },
       "\t\t\t\t# b_deref (structure)\n\tmovl\t(%esp), %eax\n", "unsupported type in b_deref"},
      {"deref of void", false, [] { b_deref(TYVOID); },
       "\t\t\t\t# b_deref (void)\n\tmovl\t(%esp), %eax\n", "unsupported type in b_deref"},
      {"assign of void", false, [] { b_assign(TYVOID); }, "\t\t\t\t# b_assign (void)\n",
       "unsupported type in b_assign"},
      {"double constant outside a function: before the comment", false, [] { b_push_const_double(1.5); }, "",
       "non-text assembler section in b_push_const_double"},
      {"double constant in data", false,
       [] {
         // After a global the current section is .data, so the constant is refused here just as it
         // is at the start of the output. Its own comment is missing because the check comes
         // first.
         b_global_decl("g", 8, 8);
         b_push_const_double(1.5);
       },
       "\t\t\t\t# b_global_decl (g, alignment = 8, size = 8)\n.globl g\n\t.data\n\t.align\t8\n"
       "\t.type\tg, @object\n\t.size\tg, 8\ng:\n",
       "non-text assembler section in b_push_const_double"},
      {"string constant outside a function: after the comment", false, [] { b_push_const_string("s"); },
       "\t\t\t\t# b_push_const_string (\"s\")\n", "non-text assembler section in b_push_const_string"},
  });
}

// --------------------------------------------------------------------------
// Conversions, negation, increments

TEST(BackendArith, Conversions) {
  // A char is widened in its slot in two steps: the byte is fetched, then extended over the whole
  // register. For the byte 0xFF the first movzbl gives 255; movsbl then makes it -1, while the
  // second movzbl leaves it 255.
  const std::string widen_s = "\tmovzbl\t(%esp), %eax\n\tmovsbl\t%al, %eax\n\tmovl\t%eax, (%esp)\n";
  const std::string widen_z = "\tmovzbl\t(%esp), %eax\n\tmovzbl\t%al, %eax\n\tmovl\t%eax, (%esp)\n";
  // Conversions between 32-bit integers and pointers leave the bits alone, so only the comment
  // appears. Towards an integer the rounding mode is switched so that 2.9 becomes 2 and not 3.
  // Unsigned values go through 64 bits both ways: 4294967295 read by the 32-bit fildl would be -1,
  // so the upper word is cleared and fildll reads eight bytes. Chars are widened first and then
  // treated as integers.
  check_text_cases({
      {"same type: comment only", false, [] { b_convert(TYDOUBLE, TYDOUBLE); },
       "\t\t\t\t# b_convert (double -> double)\n"},
      {"unsigned to signed: comment only", false, [] { b_convert(TYUNSIGNEDINT, TYSIGNEDINT); },
       "\t\t\t\t# b_convert (unsigned int -> signed int)\n"},
      {"int to pointer: comment only", false, [] { b_convert(TYSIGNEDINT, TYPTR); },
       "\t\t\t\t# b_convert (signed int -> pointer)\n"},
      {"double to float", false, [] { b_convert(TYDOUBLE, TYFLOAT); },
       "\t\t\t\t# b_convert (double -> float)\n\tfldl\t(%esp)\n\tfstps\t(%esp)\n"},
      {"float to double", false, [] { b_convert(TYFLOAT, TYDOUBLE); },
       "\t\t\t\t# b_convert (float -> double)\n\tflds\t(%esp)\n\tfstpl\t(%esp)\n"},
      {"double to int truncates", false, [] { b_convert(TYDOUBLE, TYSIGNEDINT); },
       "\t\t\t\t# b_convert (double -> signed int)\n\tfldl\t(%esp)\n" + FPU_SET + "\tfistpl\t8(%esp)\n" +
           FPU_RESTORE},
      {"float to signed char", false, [] { b_convert(TYFLOAT, TYSIGNEDCHAR); },
       "\t\t\t\t# b_convert (float -> signed char)\n\tflds\t(%esp)\n" + FPU_SET + "\tfistpl\t8(%esp)\n" +
           FPU_RESTORE},
      {"double to unsigned: a 64-bit store", false, [] { b_convert(TYDOUBLE, TYUNSIGNEDINT); },
       "\t\t\t\t# b_convert (double -> unsigned int)\n\tfldl\t(%esp)\n" + FPU_SET + "\tfistpll\t8(%esp)\n" +
           FPU_RESTORE},
      {"int to double", false, [] { b_convert(TYSIGNEDINT, TYDOUBLE); },
       "\t\t\t\t# b_convert (signed int -> double)\n\tfildl\t(%esp)\n\tfstpl\t(%esp)\n"},
      {"long to float", false, [] { b_convert(TYSIGNEDLONGINT, TYFLOAT); },
       "\t\t\t\t# b_convert (signed long int -> float)\n\tfildl\t(%esp)\n\tfstps\t(%esp)\n"},
      {"unsigned to double widens to 64 bits", false, [] { b_convert(TYUNSIGNEDINT, TYDOUBLE); },
       "\t\t\t\t# b_convert (unsigned int -> double)\n\tmovl\t$0, 4(%esp)\n\tfildll\t(%esp)\n\tfstpl\t(%esp)\n"},
      {"unsigned long to float", false, [] { b_convert(TYUNSIGNEDLONGINT, TYFLOAT); },
       "\t\t\t\t# b_convert (unsigned long int -> float)\n\tmovl\t$0, 4(%esp)\n\tfildll\t(%esp)\n"
       "\tfstps\t(%esp)\n"},
      {"signed char to int", false, [] { b_convert(TYSIGNEDCHAR, TYSIGNEDINT); },
       "\t\t\t\t# b_convert (signed char -> signed int)\n" + widen_s},
      {"unsigned char to double", false, [] { b_convert(TYUNSIGNEDCHAR, TYDOUBLE); },
       "\t\t\t\t# b_convert (unsigned char -> double)\n" + widen_z + "\tfildl\t(%esp)\n\tfstpl\t(%esp)\n"},
  });
  // The stops come at different depths. A char source is widened before its destination is judged,
  // and a double is already loaded when the pointer is refused, while a pointer or integer source
  // fails right after the comment. In the last row the comment itself breaks off after the arrow,
  // because TYSET has no name to print.
  check_bug_cases({
      {"char to pointer", false, [] { b_convert(TYSIGNEDCHAR, TYPTR); },
       "\t\t\t\t# b_convert (signed char -> pointer)\n" + widen_s, "unsupported conversion type in b_convert"},
      {"void source", false, [] { b_convert(TYVOID, TYSIGNEDINT); },
       "\t\t\t\t# b_convert (void -> signed int)\n", "unsupported source type in b_convert"},
      {"pointer to double", false, [] { b_convert(TYPTR, TYDOUBLE); },
       "\t\t\t\t# b_convert (pointer -> double)\n", "unsupported destination type in b_convert"},
      {"double to pointer", false, [] { b_convert(TYDOUBLE, TYPTR); },
       "\t\t\t\t# b_convert (double -> pointer)\n\tfldl\t(%esp)\n", "unsupported destination type in b_convert"},
      {"int to an array", false, [] { b_convert(TYSIGNEDINT, TYARRAY); },
       "\t\t\t\t# b_convert (signed int -> array)\n", "unsupported destination type in b_convert"},
      {"unsigned to void", false, [] { b_convert(TYUNSIGNEDINT, TYVOID); },
       "\t\t\t\t# b_convert (unsigned int -> void)\n", "unsupported destination type in b_convert"},
      {"destination without a name: the comment stops there", false, [] { b_convert(TYSIGNEDINT, TYSET); },
       "\t\t\t\t# b_convert (signed int -> ", "illegal tag in \"my_print_typetag\""},
  });
}

TEST(BackendArith, NegationAndIncrements) {
  // The top slot holds the variable's address, which moves to %edx so that the slot is free for
  // the result. The postfix forms store the old value into the slot before changing it, the prefix
  // forms store the new one. The third argument is the step for pointers only: a pointer to double
  // moves by 8, while an int given 8 still moves by 1.
  check_text_cases({
      {"negate int", false, [] { b_negate(TYSIGNEDINT); },
       "\t\t\t\t# b_negate (signed int)\n\tmovl\t(%esp), %eax\n\tnegl\t%eax\n\tmovl\t%eax, (%esp)\n"},
      {"negate double", false, [] { b_negate(TYDOUBLE); },
       "\t\t\t\t# b_negate (double)\n\tfldl\t(%esp)\n\tfchs\n\tfstpl\t(%esp)\n"},
      {"post-increment int", true, [] { b_inc_dec(TYSIGNEDINT, POST_INC, 0); },
       "\t\t\t\t# b_inc_dec (signed int, POS-INC)\n\tmovl\t(%esp), %edx\n\tmovl\t(%edx), %eax\n"
       "\tmovl\t%eax, (%esp)\n\taddl\t$1, %eax\n\tmovl\t%eax, (%edx)\n"},
      {"pre-decrement unsigned", true, [] { b_inc_dec(TYUNSIGNEDINT, PRE_DEC, 0); },
       "\t\t\t\t# b_inc_dec (unsigned int, PRE-DEC)\n\tmovl\t(%esp), %edx\n\tmovl\t(%edx), %eax\n"
       "\tsubl\t$1, %eax\n\tmovl\t%eax, (%esp)\n\tmovl\t%eax, (%edx)\n"},
      {"pre-increment pointer to double steps 8", true, [] { b_inc_dec(TYPTR, PRE_INC, 8); },
       "\t\t\t\t# b_inc_dec (pointer, PRE-INC)\n\tmovl\t(%esp), %edx\n\tmovl\t(%edx), %eax\n"
       "\taddl\t$8, %eax\n\tmovl\t%eax, (%esp)\n\tmovl\t%eax, (%edx)\n"},
      {"int ignores the step", true, [] { b_inc_dec(TYSIGNEDINT, PRE_INC, 8); },
       "\t\t\t\t# b_inc_dec (signed int, PRE-INC)\n\tmovl\t(%esp), %edx\n\tmovl\t(%edx), %eax\n"
       "\taddl\t$1, %eax\n\tmovl\t%eax, (%esp)\n\tmovl\t%eax, (%edx)\n"},
      {"post-decrement unsigned char", true, [] { b_inc_dec(TYUNSIGNEDCHAR, POST_DEC, 0); },
       "\t\t\t\t# b_inc_dec (unsigned char, POST-DEC)\n\tmovl\t(%esp), %edx\n\tmovzbl\t(%edx), %eax\n"
       "\tmovb\t%al, (%esp)\n\tsubl\t$1, %eax\n\tmovb\t%al, (%edx)\n"},
      {"pre-increment signed char", true, [] { b_inc_dec(TYSIGNEDCHAR, PRE_INC, 0); },
       "\t\t\t\t# b_inc_dec (signed char, PRE-INC)\n\tmovl\t(%esp), %edx\n\tmovsbl\t(%edx), %eax\n"
       "\taddl\t$1, %eax\n\tmovb\t%al, (%esp)\n\tmovb\t%al, (%edx)\n"},
      {"pre-decrement double", true, [] { b_inc_dec(TYDOUBLE, PRE_DEC, 0); },
       "\t\t\t\t# b_inc_dec (double, PRE-DEC)\n\tmovl\t(%esp), %edx\n\tfldl\t(%edx)\n\tfld1\n"
       "\tfsubrp\t%st, %st(1)\n\tfstl\t(%esp)\n\tfstpl\t(%edx)\n"},
      {"post-increment float", true, [] { b_inc_dec(TYFLOAT, POST_INC, 0); },
       "\t\t\t\t# b_inc_dec (float, POS-INC)\n\tmovl\t(%esp), %edx\n\tflds\t(%edx)\n\tfsts\t(%esp)\n\tfld1\n"
       "\tfaddp\t%st, %st(1)\n\tfstps\t(%edx)\n"},
  });
  // b_inc_dec makes its checks in a fixed order: the kind before the comment, the section after
  // it, and the type only once the address is in %edx. b_negate refuses float as well as pointers,
  // although it handles int and double.
  check_bug_cases({
      {"negate float", false, [] { b_negate(TYFLOAT); }, "\t\t\t\t# b_negate (float)\n",
       "unsupported type in b_negate"},
      {"negate pointer", false, [] { b_negate(TYPTR); }, "\t\t\t\t# b_negate (pointer)\n",
       "unsupported type in b_negate"},
      {"unknown kind: before the comment", true, [] { b_inc_dec(TYSIGNEDINT, static_cast<IDOP>(4), 0); }, "",
       "unrecognized idop in b_inc_dec"},
      {"outside the text section: after the comment", false, [] { b_inc_dec(TYSIGNEDINT, PRE_INC, 0); },
       "\t\t\t\t# b_inc_dec (signed int, PRE-INC)\n", "non-text assembler section in b_inc_dec"},
      {"structure variable", true, [] { b_inc_dec(TYSTRUCT, PRE_INC, 0); },
       "\t\t\t\t# b_inc_dec (structure, PRE-INC)\n\tmovl\t(%esp), %edx\n", "unsupported type in b_inc_dec"},
  });
}

// --------------------------------------------------------------------------
// Binary arithmetic and comparisons

TEST(BackendArith, IntegerOperators) {
  // The right operand is on top and goes to %ecx; after the pop the left one is read into %eax.
  // The result overwrites the left operand's slot, so two slots become one.
  const std::string operands = "\tmovl\t(%esp), %ecx\n" + POP + "\tmovl\t(%esp), %eax\n";
  const std::string store = "\tmovl\t%eax, (%esp)\n";
  // In AT&T order, cmpl %ecx, %eax compares the left operand with the right one, so the condition
  // reads as in the source: "l" means left less than right. setcc fills only %al, and movzbl makes
  // an int of 0 or 1 out of it.
  auto compare = [&](const char* cond) {
    return operands + "\tcmpl\t%ecx, %eax\n\tset" + cond + "\t%al\n\tmovzbl\t%al, %eax\n" + store;
  };
  // Signed division copies the sign into %edx, so -7 gives -1 there and idivl sees a proper 64-bit
  // dividend; unsigned division needs 0 instead. The quotient is taken from %eax and the remainder
  // from %edx. Pointers use the unsigned conditions, so an address from 0x80000000 up compares
  // above the lower ones.
  struct {
    B_ARITH_REL_OP op;
    TYPETAG tag;
    std::string comment;
    std::string body;
  } const cases[] = {
      {B_ADD, TYSIGNEDINT, "( + , signed int)", operands + "\taddl\t%ecx, %eax\n" + store},
      {B_SUB, TYUNSIGNEDINT, "( - , unsigned int)", operands + "\tsubl\t%ecx, %eax\n" + store},
      {B_MULT, TYSIGNEDLONGINT, "( * , signed long int)", operands + "\timull\t%ecx, %eax\n" + store},
      {B_DIV, TYSIGNEDINT, "( / , signed int)",
       operands + "\tmovl\t%eax, %edx\n\tsarl\t$31, %edx\n\tidivl\t%ecx\n\tmovl\t%eax, (%esp)\n"},
      {B_MOD, TYSIGNEDINT, "( % , signed int)",
       operands + "\tmovl\t%eax, %edx\n\tsarl\t$31, %edx\n\tidivl\t%ecx\n\tmovl\t%edx, (%esp)\n"},
      {B_DIV, TYUNSIGNEDLONGINT, "( / , unsigned long int)",
       operands + "\tmovl\t$0, %edx\n\tdivl\t%ecx\n\tmovl\t%eax, (%esp)\n"},
      {B_MOD, TYUNSIGNEDINT, "( % , unsigned int)", operands + "\tmovl\t$0, %edx\n\tdivl\t%ecx\n\tmovl\t%edx, (%esp)\n"},
      {B_LT, TYSIGNEDINT, "( < , signed int)", compare("l")},
      {B_LE, TYSIGNEDINT, "( <= , signed int)", compare("le")},
      {B_GT, TYSIGNEDLONGINT, "( > , signed long int)", compare("g")},
      {B_GE, TYSIGNEDINT, "( >= , signed int)", compare("ge")},
      {B_EQ, TYSIGNEDINT, "( == , signed int)", compare("e")},
      {B_NE, TYSIGNEDINT, "( != , signed int)", compare("ne")},
      {B_LT, TYUNSIGNEDINT, "( < , unsigned int)", compare("b")},
      {B_LE, TYUNSIGNEDLONGINT, "( <= , unsigned long int)", compare("be")},
      {B_GT, TYPTR, "( > , pointer)", compare("a")},
      {B_GE, TYPTR, "( >= , pointer)", compare("ae")},
      {B_EQ, TYPTR, "( == , pointer)", compare("e")},
      {B_NE, TYUNSIGNEDINT, "( != , unsigned int)", compare("ne")},
  };
  std::vector<TextCase> table;
  // The loop variable is a reference, so c_str() points into the table of cases, which lives until
  // the checks are done; a copy would die at the end of each round. The operator and the tag are
  // copied into the lambda because it runs only later, inside check_text_cases.
  for (const auto& c : cases) {
    B_ARITH_REL_OP op = c.op;
    TYPETAG tag = c.tag;
    table.push_back({c.comment.c_str(), false, [op, tag] { b_arith_rel_op(op, tag); },
                     "\t\t\t\t# b_arith_rel_op " + c.comment + "\n" + c.body});
  }
  check_text_cases(table);
}

TEST(BackendArith, DoubleOperators) {
  // Slots are 8 bytes apart, so the left operand is at 8(%esp) and the right one on top. After
  // both loads the right one is in %st and the left one in %st(1). One pop leaves the left
  // operand's slot for the result.
  const std::string operands = "\tfldl\t8(%esp)\n\tfldl\t(%esp)\n" + POP;
  // Only single bytes such as %al and %dl are set by the comparison, and the andl or orl that
  // follows works on whole registers with leftover upper bits. movzbl keeps the low byte alone, so
  // the stored int is 0 or 1.
  const std::string result = "\tmovzbl\t%al, %eax\n\tmovl\t%eax, (%esp)\n";
  // For these forms AT&T syntax swaps the reversed mnemonics, so fsubrp and fdivrp compute left
  // minus right and left divided by right. fucompp compares %st with %st(1). Less-than tests 69 =
  // 64 + 4 + 1, the bits for equal, unordered and below, and wants all of them clear;
  // less-or-equal drops the 64. With a NaN operand everything is false except not-equal, which the
  // parity flag takes care of.
  struct {
    B_ARITH_REL_OP op;
    std::string comment;
    std::string body;
  } const cases[] = {
      {B_ADD, "( + , double)", "\tfaddp\t%st, %st(1)\n\tfstpl\t(%esp)\n"},
      {B_SUB, "( - , double)", "\tfsubrp\t%st, %st(1)\n\tfstpl\t(%esp)\n"},
      {B_MULT, "( * , double)", "\tfmulp\t%st, %st(1)\n\tfstpl\t(%esp)\n"},
      {B_DIV, "( / , double)", "\tfdivrp\t%st, %st(1)\n\tfstpl\t(%esp)\n"},
      {B_LT, "( < , double)", "\tfucompp\n\tfnstsw\t%ax\n\ttestb\t$69, %ah\n\tsete\t%al\n" + result},
      {B_LE, "( <= , double)", "\tfucompp\n\tfnstsw\t%ax\n\ttestb\t$5, %ah\n\tsete\t%al\n" + result},
      {B_GT, "( > , double)", "\tfxch\t%st(1)\n\tfucompp\n\tfnstsw\t%ax\n\tsahf\n\tseta\t%al\n" + result},
      {B_GE, "( >= , double)", "\tfxch\t%st(1)\n\tfucompp\n\tfnstsw\t%ax\n\tsahf\n\tsetae\t%al\n" + result},
      {B_EQ, "( == , double)",
       "\tfucompp\n\tfnstsw\t%ax\n\tsahf\n\tsete\t%al\n\tsetnp\t%dl\n\tandl\t%edx, %eax\n" + result},
      {B_NE, "( != , double)",
       "\tfucompp\n\tfnstsw\t%ax\n\tsahf\n\tsetne\t%al\n\tsetp\t%dl\n\torl\t%edx, %eax\n" + result},
  };
  std::vector<TextCase> table;
  // Same scheme as for the integers: the text pointer refers to the table itself and the operator
  // is copied. The tag is fixed, so it need not be captured.
  for (const auto& c : cases) {
    B_ARITH_REL_OP op = c.op;
    table.push_back({c.comment.c_str(), false, [op] { b_arith_rel_op(op, TYDOUBLE); },
                     "\t\t\t\t# b_arith_rel_op " + c.comment + "\n" + operands + c.body});
  }
  check_text_cases(table);
}

TEST(BackendArith, OperatorErrors) {
  const std::string msg = "unsupported op or op incompatible with type in b_arith_rel_op";
  // Pointers are checked before an instruction is written, since only comparisons make sense for
  // them here. For int and double the operands are already loaded, and the double's slot popped,
  // before the operator turns out to be unknown. A float or char operand fails on its type, with a
  // different message.
  check_bug_cases({
      {"pointer addition: before any instruction", false, [] { b_arith_rel_op(B_ADD, TYPTR); },
       "\t\t\t\t# b_arith_rel_op ( + , pointer)\n", msg},
      {"pointer remainder", false, [] { b_arith_rel_op(B_MOD, TYPTR); }, "\t\t\t\t# b_arith_rel_op ( % , pointer)\n",
       msg},
      {"int with no such operator", false, [] { b_arith_rel_op(static_cast<B_ARITH_REL_OP>(11), TYSIGNEDINT); },
       "\t\t\t\t# b_arith_rel_op (NO SUCH OP, signed int)\n\tmovl\t(%esp), %ecx\n" + POP + "\tmovl\t(%esp), %eax\n",
       msg},
      {"double remainder", false, [] { b_arith_rel_op(B_MOD, TYDOUBLE); },
       "\t\t\t\t# b_arith_rel_op ( % , double)\n\tfldl\t8(%esp)\n\tfldl\t(%esp)\n" + POP, msg},
      {"float operands", false, [] { b_arith_rel_op(B_ADD, TYFLOAT); }, "\t\t\t\t# b_arith_rel_op ( + , float)\n",
       "unsupported type in b_arith_rel_op"},
      {"char operands", false, [] { b_arith_rel_op(B_LT, TYSIGNEDCHAR); },
       "\t\t\t\t# b_arith_rel_op ( < , signed char)\n", "unsupported type in b_arith_rel_op"},
  });
}

TEST(BackendArith, PointerArithmetic) {
  // The second operand, an integer or another pointer, is on top and goes to %edx. The first
  // pointer ends in %eax, and its slot receives the result.
  const std::string operands = "\tmovl\t(%esp), %edx\n" + POP + "\tmovl\t(%esp), %eax\n";
  const std::string store = "\tmovl\t%eax, (%esp)\n";
  // A difference is always a multiple of the element size, so it is divided without a division:
  // shift out the powers of two, then multiply by the inverse of the odd part modulo 2^32. For
  // size 12 a difference of 36 bytes becomes 9 after the shift by 2, and 9 times -1431655765 wraps
  // to 3, because 3 * 2863311531 = 2 * 2^32 + 1.
  check_text_cases({
      {"pointer plus int", false, [] { b_ptr_arith_op(B_ADD, TYSIGNEDINT, 4); },
       "\t\t\t\t# b_ptr_arith_op ( + , signed int, size = 4)\n" + operands +
           "\timull\t$4, %edx, %edx\n\taddl\t%edx, %eax\n" + store},
      {"pointer minus unsigned, size 1 still multiplies", false, [] { b_ptr_arith_op(B_SUB, TYUNSIGNEDINT, 1); },
       "\t\t\t\t# b_ptr_arith_op ( - , unsigned int, size = 1)\n" + operands +
           "\timull\t$1, %edx, %edx\n\tnegl\t%edx\n\taddl\t%edx, %eax\n" + store},
      {"difference, size 12: shift and inverse of 3", false, [] { b_ptr_arith_op(B_SUB, TYPTR, 12); },
       "\t\t\t\t# b_ptr_arith_op ( - , pointer, size = 12)\n" + operands +
           "\tsubl\t%edx, %eax\n\tsarl\t$2, %eax\n\timull\t$-1431655765, %eax, %eax\n" + store},
      {"difference, size 8: shift only", false, [] { b_ptr_arith_op(B_SUB, TYPTR, 8); },
       "\t\t\t\t# b_ptr_arith_op ( - , pointer, size = 8)\n" + operands + "\tsubl\t%edx, %eax\n\tsarl\t$3, %eax\n" +
           store},
      {"difference, size 1: neither", false, [] { b_ptr_arith_op(B_SUB, TYPTR, 1); },
       "\t\t\t\t# b_ptr_arith_op ( - , pointer, size = 1)\n" + operands + "\tsubl\t%edx, %eax\n" + store},
      {"difference, size 5: inverse only", false, [] { b_ptr_arith_op(B_SUB, TYPTR, 5); },
       "\t\t\t\t# b_ptr_arith_op ( - , pointer, size = 5)\n" + operands +
           "\tsubl\t%edx, %eax\n\timull\t$-858993459, %eax, %eax\n" + store},
  });
  // Size 0 is caught before the operands are loaded; the other combinations fail only after the
  // pop. divide_by_size has its own check for 0 and writes nothing before it, though its message
  // names b_ptr_arith_op.
  check_bug_cases({
      {"size 0", false, [] { b_ptr_arith_op(B_ADD, TYSIGNEDINT, 0); },
       "\t\t\t\t# b_ptr_arith_op ( + , signed int, size = 0)\n", "size == 0 in b_ptr_arith_op"},
      {"pointer times int", false, [] { b_ptr_arith_op(B_MULT, TYSIGNEDINT, 4); },
       "\t\t\t\t# b_ptr_arith_op ( * , signed int, size = 4)\n" + operands,
       "unsupported pointer/integer operation in b_ptr_arith_op"},
      {"pointer plus pointer", false, [] { b_ptr_arith_op(B_ADD, TYPTR, 4); },
       "\t\t\t\t# b_ptr_arith_op ( + , pointer, size = 4)\n" + operands,
       "unsupported pointer/pointer operation in b_ptr_arith_op"},
      {"pointer plus double", false, [] { b_ptr_arith_op(B_ADD, TYDOUBLE, 4); },
       "\t\t\t\t# b_ptr_arith_op ( + , double, size = 4)\n" + operands,
       "illegal type of second operand in b_ptr_arith_op"},
      {"division by 0 bytes", false, [] { divide_by_size(0); }, "", "b_ptr_arith_op: size must be positive"},
  });
}

// Every inverse divide_by_size writes, for every odd size up to 10000 and a
// few even ones, multiplies back to 1 modulo 2^32, after the right shift.
TEST(BackendArith, DivideBySizeInverses) {
  // One child writes the instructions for all sizes in a row, without comments between them. The
  // parent must therefore read the lines in the same order and know how many each size produces.
  Captured got = capture([] {
    for (uint32_t size = 1; size <= 10000; size += 2) divide_by_size(size);
    // The sizes are 6, 12, 24 and so on up to 3 << 30 = 3221225472, which still fits in 32
    // unsigned bits but not in an int, hence the unsigned 3. A shift by 31 would push the upper
    // bit of the 3 out and leave a plain power of two.
    for (uint32_t k = 1; k < 31; ++k) divide_by_size(uint32_t{3} << k);
  });
  ASSERT_EQ(got.status, 0) << got.err;
  std::istringstream lines(got.out);
  std::string line;
  // Size 1 needs neither shift nor multiplication, so no line is read for it and its inverse is 1.
  // A missing or different line gives 0, and 0 times any size can never be 1, so the check in the
  // loop fails there.
  auto next_inverse = [&](uint32_t size) -> int64_t {
    if (size == 1) return 1;
    if (!std::getline(lines, line)) return 0;
    int32_t inv = 0;
    if (sscanf(line.c_str(), "\timull\t$%d, %%eax, %%eax", &inv) != 1) return 0;
    return inv;
  };
  for (uint32_t size = 1; size <= 10000; size += 2) {
    // The printed number is signed and is taken back to its 32-bit pattern, -1431655765 to
    // 2863311531. Unsigned multiplication wraps modulo 2^32, which is just the arithmetic the
    // inverse is meant for: for size 5, 5 * 3435973837 = 4 * 2^32 + 1 leaves 1.
    uint32_t inv = static_cast<uint32_t>(next_inverse(size));
    ASSERT_EQ(inv * size, 1u) << "size " << size << ": " << line;
  }
  // Each of these sizes is 3 times a power of two, so the shift count is k and the factor stays
  // the inverse of 3. The shift must come first, since the inverse gives the quotient only for a
  // multiple of the odd part.
  for (uint32_t k = 1; k < 31; ++k) {
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_EQ(line, "\tsarl\t$" + std::to_string(k) + ", %eax");
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_EQ(line, "\timull\t$-1431655765, %eax, %eax");
  }
  // No line may be left over. An instruction too many, for example a shift by 0 or a
  // multiplication by 1 for size 1, would show here if not earlier.
  EXPECT_FALSE(std::getline(lines, line));
}

// --------------------------------------------------------------------------
// Jumps and dispatch

TEST(BackendJumps, Text) {
  // Leaves the tested value in %st(1) and zero in %st. The slot is popped before the comparison,
  // so the stack is the same whether or not the jump is taken.
  const std::string double_test = "\tfldl\t(%esp)\n" + POP + "\tfldz\n";
  // The integer test stands after the pop, directly before the jump that reads its flags. For a
  // double, NaN counts as non-zero: the set bytes give 1 for non-zero or unordered, xorl turns
  // that into 0, and je then jumps. In the zero case jp skips the jump for a NaN. b_dispatch keeps
  // the value on the stack when the test fails, so further cases can look at it, and pops it at
  // most on the way to the target.
  check_text_cases({
      {"jump", false, [] { b_jump(".LC4"); }, "\t\t\t\t# b_jump ( destination = .LC4 )\n\tjmp\t.LC4\n"},
      {"int, non-zero: two comment lines", false, [] { b_cond_jump(TYSIGNEDINT, true, ".LC3"); },
       "\t\t\t\t# b_cond_jump (signed int, NON-ZERO,\n\t\t\t\t#              .LC3)\n\tmovl\t(%esp), %eax\n" + POP +
           "\ttestl\t%eax, %eax\n\tjne\t.LC3\n"},
      {"pointer, zero", false, [] { b_cond_jump(TYPTR, false, "out"); },
       "\t\t\t\t# b_cond_jump (pointer, ZERO,\n\t\t\t\t#              out)\n\tmovl\t(%esp), %eax\n" + POP +
           "\ttestl\t%eax, %eax\n\tje\tout\n"},
      {"signed char", false, [] { b_cond_jump(TYSIGNEDCHAR, false, "L"); },
       "\t\t\t\t# b_cond_jump (signed char, ZERO,\n\t\t\t\t#              L)\n\tmovsbl\t(%esp), %eax\n" + POP +
           "\ttestl\t%eax, %eax\n\tje\tL\n"},
      {"unsigned char", false, [] { b_cond_jump(TYUNSIGNEDCHAR, true, "L"); },
       "\t\t\t\t# b_cond_jump (unsigned char, NON-ZERO,\n\t\t\t\t#              L)\n\tmovzbl\t(%esp), %eax\n" +
           POP + "\ttestl\t%eax, %eax\n\tjne\tL\n"},
      {"double, non-zero", false, [] { b_cond_jump(TYDOUBLE, true, "L"); },
       "\t\t\t\t# b_cond_jump (double, NON-ZERO,\n\t\t\t\t#              L)\n" + double_test +
           "\tfucompp\n\tfnstsw\t%ax\n\tsahf\n\tsetne\t%al\n\tsetp\t%dl\n\torl\t%edx, %eax\n\txorl\t$1, %eax\n"
           "\ttestb\t%al, %al\n\tje\tL\n"},
      {"double, zero: one fresh label", false,
       [] {
         // The zero test on a double needs one label of its own to step over the jump for a NaN.
         // The symbol taken afterwards is .LC1, which shows that exactly one number was used.
         b_cond_jump(TYDOUBLE, false, "L");
         char* next = new_symbol();
         b_label(next);
         free(next);
       },
       "\t\t\t\t# b_cond_jump (double, ZERO,\n\t\t\t\t#              L)\n" + double_test +
           "\tfxch\t%st(1)\n\tfucompp\n\tfnstsw\t%ax\n\tsahf\n\tjp\t.LC0\n\tje\tL\n.LC0:\n.LC1:\n"},
      {"dispatch: the comment and the negated test", false,
       [] { b_dispatch(B_EQ, TYSIGNEDINT, 3, ".LC7", true); },
       "\t\t\t\t# b_dispatch (  == ,signed int, 3, .LC7, pop on jump )\n\tmovl\t(%esp), %edx\n\tmovl\t$3, %eax\n"
       "\tcmpl\t%eax, %edx\n\tjne\t.LC0\n" +
           POP + "\t\t\t\t# b_jump ( destination = .LC7 )\n\tjmp\t.LC7\n.LC0:\n"},
      {"dispatch unsigned, no pop, -1", false, [] { b_dispatch(B_LT, TYUNSIGNEDINT, -1, "X", false); },
       "\t\t\t\t# b_dispatch (  < ,unsigned int, -1, X, no pop on jump )\n\tmovl\t(%esp), %edx\n"
       "\tmovl\t$-1, %eax\n\tcmpl\t%eax, %edx\n\tjae\t.LC0\n\t\t\t\t# b_jump ( destination = X )\n\tjmp\tX\n.LC0:\n"},
  });
  // The negated conditions, signed and unsigned.
  struct {
    // Each operator is paired with the opposite condition, since the jump skips the code that goes
    // to the target. Less-than becomes ge for signed and ae for unsigned values; equality needs no
    // such distinction.
    B_ARITH_REL_OP op;
    const char* signed_cond;
    const char* unsigned_cond;
  } const conds[] = {{B_LT, "ge", "ae"}, {B_LE, "g", "a"}, {B_GT, "le", "be"},
                     {B_GE, "l", "b"},   {B_EQ, "ne", "ne"}, {B_NE, "e", "e"}};
  for (const auto& c : conds) {
    // Every operator runs with both signed and both unsigned 32-bit types. Only the jump line is
    // looked up here, as the text around it is compared in full above. Each run has a new process,
    // so the label is .LC0 every time.
    for (TYPETAG tag : {TYSIGNEDINT, TYSIGNEDLONGINT, TYUNSIGNEDINT, TYUNSIGNEDLONGINT}) {
      B_ARITH_REL_OP op = c.op;
      Captured got = capture([=] { b_dispatch(op, tag, 0, "L", false); });
      bool is_signed = tag == TYSIGNEDINT || tag == TYSIGNEDLONGINT;
      // The tab after the condition and the label belong to the searched text. Without them "g"
      // would also be found in "ge", and a wrong condition could pass.
      std::string want = std::string("\tj") + (is_signed ? c.signed_cond : c.unsigned_cond) + "\t.LC0\n";
      EXPECT_NE(got.out.find(want), std::string::npos) << op << " " << tag << "\n" << got.out;
    }
  }
  // Each of these fails after the comment and before any instruction. b_dispatch takes 32-bit
  // integers but not pointers, and its message ends with the operator's text, including the blanks
  // around it.
  check_bug_cases({
      {"cond jump on float: after the comment", false, [] { b_cond_jump(TYFLOAT, true, "L"); },
       "\t\t\t\t# b_cond_jump (float, NON-ZERO,\n\t\t\t\t#              L)\n", "b_cond_jump: illegal typetag"},
      {"dispatch on a pointer", false, [] { b_dispatch(B_EQ, TYPTR, 1, "L", true); },
       "\t\t\t\t# b_dispatch (  == ,pointer, 1, L, pop on jump )\n", "unsupported type in b_dispatch"},
      {"dispatch with addition", false, [] { b_dispatch(B_ADD, TYSIGNEDINT, 1, "L", true); },
       "\t\t\t\t# b_dispatch (  + ,signed int, 1, L, pop on jump )\n",
       "b_dispatch: illegal comparison operator:  + "},
  });
}

// --------------------------------------------------------------------------
// Frames and calls

TEST(BackendFrames, PrologueEpilogueAndSections) {
  // The flag says whether a .text line is expected, which is the case only when another section,
  // or none yet, was current. The comment line comes before the section switch.
  auto prologue = [](const char* name, bool text) {
    return std::string("\t\t\t\t# b_func_prologue (") + name + ")\n" + (text ? "\t.text\n" : "") + ".global " + name +
           "\n\t.type\t" + name + ", @function\n" + name + ":\n\tpushl\t%ebp\n\tmovl\t%esp, %ebp\n";
  };
  // main alone returns 0 when it reaches its end.
  auto epilogue = [](const char* name) {
    return std::string("\t\t\t\t# b_func_epilogue (") + name + ")\n" +
           (std::string(name) == "main" ? "\tmovl\t$0, %eax\n" : "") + "\tleave\n\tret\n\t.size\t" + name + ", .-" +
           name + "\n";
  };
  // The text is cut in two because a .data line stands between the halves when the section changes
  // and is left out when .data is already current.
  const std::string global_head = "\t\t\t\t# b_global_decl (total, alignment = 4, size = 4)\n.globl total\n";
  const std::string global_rest = "\t.align\t4\n\t.type\ttotal, @object\n\t.size\ttotal, 4\ntotal:\n\t.zero\t4\n";
  auto global = [&] {
    b_global_decl("total", 4, 4);
    b_skip(4);
  };
  check_text_cases({
      {"main alone is aligned", false,
       [] {
         // "mainx" starts with the special name and "ain" ends it, so comparing only a part of the
         // name would give one of them the alignment. andl with -16 clears the low four bits of
         // %esp, which puts main's frame on a 16-byte boundary.
         b_func_prologue("main");
         b_func_epilogue("main");
         b_func_prologue("mainx");
         b_func_epilogue("mainx");
         b_func_prologue("ain");
       },
       prologue("main", true) + "\tandl\t$-16, %esp\n" + epilogue("main") + prologue("mainx", false) +
           epilogue("mainx") + prologue("ain", false)},
      {"sections switch once each way", false,
       [&] {
         // The second global follows in .data without a new directive, and the function then
         // writes .text. After it the sequence starts over, which shows that the emitter tracks
         // both changes and not just the first.
         global();
         global();
         b_func_prologue("f");
         b_func_epilogue("f");
         global();
         b_func_prologue("f");
       },
       global_head + "\t.data\n" + global_rest + global_head + global_rest + prologue("f", true) + epilogue("f") +
           global_head + "\t.data\n" + global_rest + prologue("f", true)},
      {"a static function is not exported; main static or not returns 0", false,
       [] {
         // A static function has no .global line but otherwise the same frame setup. The second
         // prologue writes no .text, since the first one left that section current. main keeps its
         // alignment and its return value of 0 here too.
         b_static_func_prologue("helper");
         b_func_epilogue("helper");
         b_static_func_prologue("main");
         b_func_epilogue("main");
       },
       "\t\t\t\t# b_static_func_prologue (helper)\n\t.text\n\t.type\thelper, @function\nhelper:\n"
       "\tpushl\t%ebp\n\tmovl\t%esp, %ebp\n" +
           epilogue("helper") +
           "\t\t\t\t# b_static_func_prologue (main)\n\t.type\tmain, @function\nmain:\n"
           "\tpushl\t%ebp\n\tmovl\t%esp, %ebp\n\tandl\t$-16, %esp\n" +
           epilogue("main")},
      {"a static local's data inside a function, then back to the code", false,
       [&] {
         // The epilogue writes no section directive, so b_resume_text has to come before it;
         // without that call the leave and ret would be placed in .data behind the variable. The
         // closing global must write .data again, since the emitter is back in .text.
         b_func_prologue("f");
         b_static_decl("n.0", 4, 4);
         b_skip(4);
         b_resume_text();
         b_func_epilogue("f");
         global();
       },
       prologue("f", true) +
           "\t\t\t\t# b_static_decl (n.0, alignment = 4, size = 4)\n\t.data\n\t.align\t4\n\t.type\tn.0, @object\n"
           "\t.size\tn.0, 4\nn.0:\n\t.zero\t4\n\t\t\t\t# b_resume_text ()\n\t.text\n" +
           epilogue("f") + global_head + "\t.data\n" + global_rest},
  });
}

TEST(BackendFrames, ParametersBlocksAndReturns) {
  check_text_cases({
      {"f(int a, double b, int c) and a block of 5 bytes", true,
       [] {
         // Parameters start at 8(%ebp), above the saved %ebp and the return address, and must be
         // stored in declaration order because each call moves the next offset on. The int takes
         // 8, the double 12 to 19 and is copied to its slot at -8, the last int 20. The block of 5
         // bytes goes from -8 to -13 and is rounded to -16.
         int32_t a = b_store_formal_param(TYSIGNEDINT);
         int32_t b = b_store_formal_param(TYDOUBLE);
         int32_t c = b_store_formal_param(TYSIGNEDINT);
         int32_t block = b_alloc_local_vars(5);
         // The offsets exist only in the child, so they are printed into the captured text, where
         // they are compared along with the instructions.
         emit("=%d %d %d %d %d", a, b, c, block, b_loc_var_offset());
       },
       "\t\t\t\t# b_store_formal_param (signed int)\n\t\t\t\t# b_store_formal_param (double)\n"
       "\tmovl\t12(%ebp), %eax\n\tmovl\t16(%ebp), %edx\n" +
           PUSH + "\tmovl\t%eax, (%esp)\n\tmovl\t%edx, 4(%esp)\n\t\t\t\t# b_store_formal_param (signed int)\n" +
           "\t\t\t\t# b_alloc_local_vars ( size = 5 )\n\tleal\t-16(%ebp), %esp\n=8 -8 20 -16 -16\n"},
      {"a prototype's float parameter stays in its word", true,
       [] {
         // Both the float and the char take one 4-byte word, at 8 and 12, and are used in place
         // without a copy. Only the double at 16 is copied to the frame, so the first local slot,
         // -8, goes to it.
         int32_t a = b_store_formal_param(TYFLOAT);
         int32_t b = b_store_formal_param(TYUNSIGNEDCHAR);
         int32_t c = b_store_formal_param(TYDOUBLE);
         emit("=%d %d %d", a, b, c);
       },
       "\t\t\t\t# b_store_formal_param (float)\n\t\t\t\t# b_store_formal_param (unsigned char)\n"
       "\t\t\t\t# b_store_formal_param (double)\n\tmovl\t16(%ebp), %eax\n\tmovl\t20(%ebp), %edx\n" +
           PUSH + "\tmovl\t%eax, (%esp)\n\tmovl\t%edx, 4(%esp)\n=8 12 -8\n"},
      {"a float passed as a double is narrowed in its copy", true,
       [] {
         // The caller passed each of these floats as a double, so each takes 8 bytes: 8 to 15, the
         // char at 16, then 20 to 27, which makes 28 the next offset. The value is copied to a
         // slot at -8 or -16 and narrowed there, leaving the caller's words untouched.
         int32_t a = b_store_promoted_float_param();
         int32_t b = b_store_formal_param(TYUNSIGNEDCHAR);
         int32_t c = b_store_promoted_float_param();
         emit("=%d %d %d %d", a, b, c, b_next_param_offset());
       },
       "\t\t\t\t# b_store_promoted_float_param ()\n\tmovl\t8(%ebp), %eax\n\tmovl\t12(%ebp), %edx\n" + PUSH +
           "\tmovl\t%eax, (%esp)\n\tmovl\t%edx, 4(%esp)\n\t\t\t\t# b_convert (double -> float)\n"
           "\tfldl\t(%esp)\n\tfstps\t(%esp)\n\t\t\t\t# b_store_formal_param (unsigned char)\n"
           "\t\t\t\t# b_store_promoted_float_param ()\n\tmovl\t20(%ebp), %eax\n\tmovl\t24(%ebp), %edx\n" +
           PUSH + "\tmovl\t%eax, (%esp)\n\tmovl\t%edx, 4(%esp)\n\t\t\t\t# b_convert (double -> float)\n"
           "\tfldl\t(%esp)\n\tfstps\t(%esp)\n=-8 16 -16 28\n"},
      {"blocks: none, then 16, then 0, then 1", true,
       [] {
         // A block of 0 bytes writes no instruction and returns the current offset, so two
         // zero-size blocks around a real one give 0 and -16. The single byte at the end takes a
         // whole slot: -17 is rounded to -24.
         int32_t a = b_alloc_local_vars(0);
         int32_t b = b_alloc_local_vars(16);
         int32_t c = b_alloc_local_vars(0);
         int32_t d = b_alloc_local_vars(1);
         emit("=%d %d %d %d", a, b, c, d);
       },
       "\t\t\t\t# b_alloc_local_vars ( size = 0 )\n\t\t\t\t# b_alloc_local_vars ( size = 16 )\n"
       "\tleal\t-16(%ebp), %esp\n\t\t\t\t# b_alloc_local_vars ( size = 0 )\n"
       "\t\t\t\t# b_alloc_local_vars ( size = 1 )\n\tleal\t-24(%ebp), %esp\n=0 -16 -16 -24\n"},
      {"restore the stack", true, [] { b_restore_stack(-24); },
       "\t\t\t\t# b_restore_stack (offset = -24)\n\tleal\t-24(%ebp), %esp\n"},
      {"zero fill keeps %edi in %edx", true, [] { b_zero_fill(-40, 36); },
       "\t\t\t\t# b_zero_fill (offset = -40, size = 36)\n\tmovl\t%edi, %edx\n\tleal\t-40(%ebp), %edi\n"
       "\tmovl\t$36, %ecx\n\txorl\t%eax, %eax\n\trep stosb\n\tmovl\t%edx, %edi\n"},
      {"return void", true, [] { b_encode_return(TYVOID); }, "\t\t\t\t# b_encode_return (void)\n\tleave\n\tret\n"},
      {"return float", true, [] { b_encode_return(TYFLOAT); },
       "\t\t\t\t# b_encode_return (float)\n\tflds\t(%esp)\n\tleave\n\tret\n"},
      {"return double", true, [] { b_encode_return(TYDOUBLE); },
       "\t\t\t\t# b_encode_return (double)\n\tfldl\t(%esp)\n\tleave\n\tret\n"},
      {"return pointer", true, [] { b_encode_return(TYPTR); },
       "\t\t\t\t# b_encode_return (pointer)\n\tmovl\t(%esp), %eax\n\tleave\n\tret\n"},
      {"return unsigned char", true, [] { b_encode_return(TYUNSIGNEDCHAR); },
       "\t\t\t\t# b_encode_return (unsigned char)\n\tmovzbl\t(%esp), %eax\n\tleave\n\tret\n"},
      {"return signed char", true, [] { b_encode_return(TYSIGNEDCHAR); },
       "\t\t\t\t# b_encode_return (signed char)\n\tmovsbl\t(%esp), %eax\n\tleave\n\tret\n"},
      {"plain return", true, [] { b_void_return(); }, "\tleave\n\tret\n"},
  });
}

TEST(BackendFrames, PrologueResetsTheFrame) {
  // The first function moves both counters: its parameter ends at 16 and its locals reach down to
  // -16. If the second prologue did not reset them, the int would be reported at 16 and the
  // double's copy at -24 instead of 8 and -8.
  Captured got = capture_in_function([] {
    b_store_formal_param(TYDOUBLE);
    b_alloc_local_vars(8);
    b_func_epilogue("f");
    b_func_prologue("g");
    // Output up to the mark is not part of the compared text, so the first function and both frame
    // texts need not be spelled out.
    emit("%s", kMark);
    int32_t p = b_store_formal_param(TYSIGNEDINT);
    int32_t q = b_store_formal_param(TYDOUBLE);
    emit("=%d %d %d", p, q, b_loc_var_offset());
  });
  EXPECT_EQ(got.out,
            "\t\t\t\t# b_store_formal_param (signed int)\n\t\t\t\t# b_store_formal_param (double)\n"
            "\tmovl\t12(%ebp), %eax\n\tmovl\t16(%ebp), %edx\n" +
                PUSH + "\tmovl\t%eax, (%esp)\n\tmovl\t%edx, 4(%esp)\n=8 -8 -8\n");
}

TEST(BackendFrames, ErrorsOfFramesAndReturns) {
  // All four stop after their comment and before any instruction. Structures and arrays are
  // refused as parameters, and a structure as a return value, because each of these operations
  // handles only values that fit its slots and registers.
  check_bug_cases({
      {"parameter of a structure", true, [] { b_store_formal_param(TYSTRUCT); },
       "\t\t\t\t# b_store_formal_param (structure)\n", "unknown type in b_store_formal_param"},
      {"array parameter", true, [] { b_store_formal_param(TYARRAY); },
       "\t\t\t\t# b_store_formal_param (array)\n", "unknown type in b_store_formal_param"},
      {"negative block: after the comment", true, [] { b_alloc_local_vars(-1); },
       "\t\t\t\t# b_alloc_local_vars ( size = -1 )\n", "negative size given to b_alloc_local_vars"},
      {"return of a structure", true, [] { b_encode_return(TYSTRUCT); },
       "\t\t\t\t# b_encode_return (structure)\n", "b_encode_return: illegal return type"},
  });
}

TEST(BackendCalls, ArgumentAreasAndCalls) {
  // Expected text for opening an argument area. The old stack pointer is kept in a word just above
  // the area, because the alignment drops an unknown number of bytes that could not be added back
  // later. That word is on a 16-byte boundary and the size is a multiple of 16, so %esp is aligned
  // at the call.
  auto area = [](int bytes, int size) {
    return "\t\t\t\t# b_alloc_arglist (" + std::to_string(bytes) +
           " bytes)\n\tmovl\t%esp, %eax\n\tsubl\t$4, %esp\n\tandl\t$-16, %esp\n\tmovl\t%eax, (%esp)\n\tsubl\t$" +
           std::to_string(size) + ", %esp\n";
  };
  // The evaluated argument lies on top of the area. Once it is popped, %esp is the start of the
  // area, so the word number times 4 is the argument's place: word 0 at 0, word 1 at 4.
  auto int_arg = [](int word) {
    return "\t\t\t\t# b_load_arg (signed int)\n\tmovl\t(%esp), %eax\n" + POP + "\tmovl\t%eax, " +
           std::to_string(4 * word) + "(%esp)\n";
  };
  // Undoes the area: adding the size reaches the saved stack pointer, which is loaded and put
  // back. It goes through %ecx because an integer result is still waiting in %eax.
  auto clean_up = [](int size) {
    return "\taddl\t$" + std::to_string(size) + ", %esp\n\tmovl\t(%esp), %ecx\n\tmovl\t%ecx, %esp\n";
  };
  check_text_cases({
      {"area sizes: 12 gives 16, 20 gives 32, 0 gives 0, 16 gives 16", true,
       [] {
         // The requested bytes appear unchanged in the comment and rounded up to 16 in the
         // instruction. A request for 0 still saves and aligns the stack, so the clean-up is the
         // same for calls without arguments.
         b_alloc_arglist(12);
         b_alloc_arglist(20);
         b_alloc_arglist(0);
         b_alloc_arglist(16);
       },
       area(12, 16) + area(20, 32) + area(0, 0) + area(16, 16)},
      {"f(1, 2.5, p) by name, int result", true,
       [] {
         // The area must be opened before the first argument is loaded, and the call closes it.
         // The int fills word 0, the double words 1 and 2, and the pointer word 3 at 12(%esp),
         // which makes up the 16 bytes. The result is pushed only after the old stack pointer is
         // back.
         b_alloc_arglist(16);
         b_load_arg(TYSIGNEDINT);
         b_load_arg(TYDOUBLE);
         b_load_arg(TYPTR);
         b_funcall_by_name("f", TYSIGNEDINT);
       },
       area(16, 16) + int_arg(0) + "\t\t\t\t# b_load_arg (double)\n\tmovl\t(%esp), %eax\n\tmovl\t4(%esp), %edx\n" +
           POP + "\tmovl\t%eax, 4(%esp)\n\tmovl\t%edx, 8(%esp)\n" +
           "\t\t\t\t# b_load_arg (pointer)\n\tmovl\t(%esp), %eax\n" + POP + "\tmovl\t%eax, 12(%esp)\n" +
           "\t\t\t\t# b_funcall_by_name (f, signed int)\n\tcall\tf\n" + clean_up(16) + PUSH +
           "\tmovl\t%eax, (%esp)\n"},
      {"a prototype's float argument takes one word", true,
       [] {
         // The float is moved as a single 32-bit word, so the int after it lands in word 1 at
         // 4(%esp). With a void result nothing is pushed after the clean-up.
         b_alloc_arglist(8);
         b_load_arg(TYFLOAT);
         b_load_arg(TYSIGNEDINT);
         b_funcall_by_name("f", TYVOID);
       },
       area(8, 16) + "\t\t\t\t# b_load_arg (float)\n\tmovl\t(%esp), %eax\n" + POP + "\tmovl\t%eax, 0(%esp)\n" +
           int_arg(1) + "\t\t\t\t# b_funcall_by_name (f, void)\n\tcall\tf\n" + clean_up(16)},
      {"f(g(1), 2): the inner area below the outer one", true,
       [] {
         // Both areas are open at once, and b_load_arg fills the innermost one. The call of g
         // closes its area, so its result becomes word 0 of the outer one and the 2 becomes word
         // 1. A single word counter shared by both would give wrong offsets here.
         b_alloc_arglist(8);
         b_alloc_arglist(4);
         b_load_arg(TYSIGNEDINT);
         b_funcall_by_name("g", TYSIGNEDINT);
         b_load_arg(TYSIGNEDINT);
         b_load_arg(TYSIGNEDINT);
         b_funcall_by_name("f", TYVOID);
       },
       area(8, 16) + area(4, 16) + int_arg(0) + "\t\t\t\t# b_funcall_by_name (g, signed int)\n\tcall\tg\n" +
           clean_up(16) + PUSH + "\tmovl\t%eax, (%esp)\n" + int_arg(0) + int_arg(1) +
           "\t\t\t\t# b_funcall_by_name (f, void)\n\tcall\tf\n" + clean_up(16)},
      {"call through a pointer, double result", true,
       [] {
         // The function's address is on top of the area and is popped into %eax before the call,
         // so %esp is at the arguments by then. The double comes back in the floating-point
         // register and is stored only after a slot has been pushed.
         b_alloc_arglist(0);
         b_funcall_by_ptr(TYDOUBLE);
       },
       area(0, 0) + "\t\t\t\t# b_funcall_by_ptr (double)\n\tmovl\t(%esp), %eax\n" + POP + "\tcall\t*%eax\n" +
           clean_up(0) + PUSH + "\tfstpl\t(%esp)\n"},
      {"float, unsigned char and signed char results", true,
       [] {
         // A float result is stored as four bytes. Char results are widened from %al over the
         // whole register first, with or without sign, so the slot does not depend on what the
         // called function left in the upper bits.
         b_alloc_arglist(0);
         b_funcall_by_name("f", TYFLOAT);
         b_alloc_arglist(0);
         b_funcall_by_name("g", TYUNSIGNEDCHAR);
         b_alloc_arglist(0);
         b_funcall_by_ptr(TYSIGNEDCHAR);
       },
       area(0, 0) + "\t\t\t\t# b_funcall_by_name (f, float)\n\tcall\tf\n" + clean_up(0) + PUSH +
           "\tfstps\t(%esp)\n" + area(0, 0) + "\t\t\t\t# b_funcall_by_name (g, unsigned char)\n\tcall\tg\n" +
           clean_up(0) + PUSH + "\tmovzbl\t%al, %eax\n\tmovl\t%eax, (%esp)\n" + area(0, 0) +
           "\t\t\t\t# b_funcall_by_ptr (signed char)\n\tmovl\t(%esp), %eax\n" + POP + "\tcall\t*%eax\n" +
           clean_up(0) + PUSH + "\tmovsbl\t%al, %eax\n\tmovl\t%eax, (%esp)\n"},
  });
}

// Calls nested far deeper than 128 pending argument areas.
TEST(BackendCalls, DeeplyNestedCalls) {
  // Being a constant, it can be read in the lambda without a capture.
  const int depth = 1000;
  Captured got = capture_in_function([] {
    // The sizes run through 4, 8 and 12 bytes, each rounded to an area of 16. All areas are opened
    // before the first call, so 1000 of them are pending at the deepest point.
    for (int i = 0; i < depth; ++i) b_alloc_arglist(4 * (i % 3) + 4);
    // Calls are closed from the inside out. Level i loads i % 3 + 1 arguments, exactly what its
    // area was opened for, so neighbouring levels differ and a mix-up of their word counts would
    // change the offsets.
    for (int i = depth - 1; i >= 0; --i) {
      for (int w = 0; w <= i % 3; ++w) b_load_arg(TYSIGNEDINT);
      b_funcall_by_name("g", TYSIGNEDINT);
    }
  });
  ASSERT_EQ(got.status, 0) << got.err;
  std::string expected;
  for (int i = 0; i < depth; ++i) {
    expected += "\t\t\t\t# b_alloc_arglist (" + std::to_string(4 * (i % 3) + 4) +
                " bytes)\n\tmovl\t%esp, %eax\n\tsubl\t$4, %esp\n\tandl\t$-16, %esp\n\tmovl\t%eax, (%esp)\n"
                "\tsubl\t$16, %esp\n";
  }
  for (int i = depth - 1; i >= 0; --i) {
    // The word offset starts from 0 again at each level, which holds only if every pending area
    // keeps its own count.
    for (int w = 0; w <= i % 3; ++w) {
      expected += "\t\t\t\t# b_load_arg (signed int)\n\tmovl\t(%esp), %eax\n" + POP + "\tmovl\t%eax, " +
                  std::to_string(4 * w) + "(%esp)\n";
    }
    expected += "\t\t\t\t# b_funcall_by_name (g, signed int)\n\tcall\tg\n\taddl\t$16, %esp\n\tmovl\t(%esp), %ecx\n"
                "\tmovl\t%ecx, %esp\n" +
                PUSH + "\tmovl\t%eax, (%esp)\n";
  }
  // A plain truth check, so that a failure does not print thousands of lines.
  EXPECT_TRUE(got.out == expected);
}

TEST(BackendCalls, Errors) {
  // The negative size is caught before the comment, while a char argument fails after it. For
  // results of an illegal type the call, the clean-up and the push are already written, because
  // the type is looked at only when the result is stored.
  check_bug_cases({
      {"negative argument bytes: before the comment", true, [] { b_alloc_arglist(-4); }, "",
       "negative size for actual argument list in b_alloc_arglist"},
      {"char argument", true,
       [] {
         b_alloc_arglist(0);
         // Cuts off the text of opening the area, so the expected output begins with the operation
         // under test.
         emit("%s", kMark);
         b_load_arg(TYSIGNEDCHAR);
       },
       "\t\t\t\t# b_load_arg (signed char)\n", "unpromoted function argument in b_load_arg"},
      {"function result by name", true,
       [] {
         b_alloc_arglist(0);
         emit("%s", kMark);
         b_funcall_by_name("f", TYFUNC);
       },
       "\t\t\t\t# b_funcall_by_name (f, function)\n\tcall\tf\n\taddl\t$0, %esp\n\tmovl\t(%esp), %ecx\n"
       "\tmovl\t%ecx, %esp\n" +
           PUSH,
       "unsupported type in b_funcall_by_name"},
      {"array result by pointer", true,
       [] {
         b_alloc_arglist(0);
         emit("%s", kMark);
         b_funcall_by_ptr(TYARRAY);
       },
       "\t\t\t\t# b_funcall_by_ptr (array)\n\tmovl\t(%esp), %eax\n" + POP +
           "\tcall\t*%eax\n\taddl\t$0, %esp\n\tmovl\t(%esp), %ecx\n\tmovl\t%ecx, %esp\n" + PUSH,
       "unsupported type in b_funcall_by_ptr"},
  });
}

// --------------------------------------------------------------------------
// Variable arguments

TEST(BackendVarargs, StartAndArg) {
  // The slot holds the address of the va_list. It stays in %ecx for writing back the advanced
  // pointer, while %eax keeps the old pointer, which is where the argument lies.
  const std::string va_arg_head = "\tmovl\t(%esp), %ecx\n\tmovl\t(%ecx), %eax\n";
  // The pointer moves on by the argument's size in words: 4, 8 for a double or long long, 12 for a
  // long double. The value replaces the address in its slot. A long long reuses %ecx for its upper
  // word, which is possible only after the pointer has been written back. A long double does not
  // fit in 8 bytes, so one more slot is pushed before it is stored.
  check_text_cases({
      {"va_start at 16: the va_list's address popped", true, [] { b_va_start(16); },
       "\t\t\t\t# b_va_start (offset = 16)\n\tmovl\t(%esp), %eax\n\tleal\t16(%ebp), %edx\n"
       "\tmovl\t%edx, (%eax)\n" + POP},
      {"va_arg of an int: one word", true, [] { b_va_arg(TYSIGNEDINT); },
       "\t\t\t\t# b_va_arg (signed int)\n" + va_arg_head +
           "\tleal\t4(%eax), %edx\n\tmovl\t%edx, (%ecx)\n\tmovl\t(%eax), %edx\n\tmovl\t%edx, (%esp)\n"},
      {"va_arg of an unsigned long and of a pointer", true,
       [] {
         b_va_arg(TYUNSIGNEDLONGINT);
         b_va_arg(TYPTR);
       },
       "\t\t\t\t# b_va_arg (unsigned long int)\n" + va_arg_head +
           "\tleal\t4(%eax), %edx\n\tmovl\t%edx, (%ecx)\n\tmovl\t(%eax), %edx\n\tmovl\t%edx, (%esp)\n"
           "\t\t\t\t# b_va_arg (pointer)\n" +
           va_arg_head +
           "\tleal\t4(%eax), %edx\n\tmovl\t%edx, (%ecx)\n\tmovl\t(%eax), %edx\n\tmovl\t%edx, (%esp)\n"},
      {"va_arg of a double: two words", true, [] { b_va_arg(TYDOUBLE); },
       "\t\t\t\t# b_va_arg (double)\n" + va_arg_head +
           "\tleal\t8(%eax), %edx\n\tmovl\t%edx, (%ecx)\n\tfldl\t(%eax)\n\tfstpl\t(%esp)\n"},
      {"va_arg of a long long: two words in one slot", true, [] { b_va_arg(TYSIGNEDLONGLONGINT); },
       "\t\t\t\t# b_va_arg (signed long long int)\n" + va_arg_head +
           "\tleal\t8(%eax), %edx\n\tmovl\t%edx, (%ecx)\n\tmovl\t(%eax), %edx\n\tmovl\t4(%eax), %ecx\n"
           "\tmovl\t%edx, (%esp)\n\tmovl\t%ecx, 4(%esp)\n"},
      {"va_arg of a long double: three words, the value in two slots", true, [] { b_va_arg(TYLONGDOUBLE); },
       "\t\t\t\t# b_va_arg (long double)\n" + va_arg_head +
           "\tleal\t12(%eax), %edx\n\tmovl\t%edx, (%ecx)\n\tfldt\t(%eax)\n" + PUSH + "\tfstpt\t(%esp)\n"},
      {"the frame offset of the arguments after the parameters", true,
       [] {
         // The int and the float take a word each, so the first unnamed argument would be at 8 + 4
         // + 4 = 16; the double moves it to 24. This is the kind of offset b_va_start expects, as
         // with the 16 in the first case.
         b_store_formal_param(TYSIGNEDINT);
         b_store_formal_param(TYFLOAT);
         emit("=%d", b_next_param_offset());
         b_store_formal_param(TYDOUBLE);
         emit("=%d", b_next_param_offset());
       },
       "\t\t\t\t# b_store_formal_param (signed int)\n\t\t\t\t# b_store_formal_param (float)\n=16\n"
       "\t\t\t\t# b_store_formal_param (double)\n\tmovl\t16(%ebp), %eax\n\tmovl\t20(%ebp), %edx\n" +
           PUSH + "\tmovl\t%eax, (%esp)\n\tmovl\t%edx, 4(%esp)\n=24\n"},
  });
  // Arguments passed through an ellipsis are promoted, char and _Bool to int and float to double,
  // so no argument of these types can be there to read. All are refused before any instruction.
  check_bug_cases({
      {"va_arg of a char (unpromoted)", true, [] { b_va_arg(TYSIGNEDCHAR); }, "\t\t\t\t# b_va_arg (signed char)\n",
       "unpromoted type in b_va_arg"},
      {"va_arg of a float (unpromoted)", true, [] { b_va_arg(TYFLOAT); }, "\t\t\t\t# b_va_arg (float)\n",
       "unpromoted type in b_va_arg"},
      {"va_arg of a _Bool (unpromoted)", true, [] { b_va_arg(TYBOOL); }, "\t\t\t\t# b_va_arg (_Bool)\n",
       "unpromoted type in b_va_arg"},
  });
}

// --------------------------------------------------------------------------
// Held output

TEST(BackendHold, HeldLinesComeWhereTheyAreReleased) {
  // Lines written between b_hold_begin and b_hold_end are kept back, and the handle returned by
  // b_hold_end later decides their fate: released at the current place or dropped.
  check_text_cases({
      {"released after what follows the hold", false,
       [] {
         // The held line comes out at the moment of the release, after "c" which was written
         // later, and the output goes on normally behind it.
         b_label("a");
         b_hold_begin();
         b_label("b");
         int32_t h = b_hold_end();
         b_label("c");
         b_hold_release(h);
         b_label("d");
       },
       "a:\nc:\nb:\nd:\n"},
      {"dropped", false,
       [] {
         b_label("a");
         b_hold_begin();
         b_label("b");
         int32_t h = b_hold_end();
         b_hold_drop(h);
         b_label("c");
       },
       "a:\nc:\n"},
      {"two holds, released in the other order", false,
       [] {
         // The second hold starts after the first has ended but before it is released, so several
         // held pieces can exist side by side. Each handle finds its own text, whatever the order
         // of release.
         b_hold_begin();
         b_label("one");
         int32_t first = b_hold_end();
         b_hold_begin();
         b_label("two");
         int32_t second = b_hold_end();
         b_hold_release(second);
         b_hold_release(first);
       },
       "two:\none:\n"},
      // The held function names its section; the data written meanwhile is
      // in .data, and after the release the emitter knows it is in .text.
      {"a held function names its section", false,
       [] {
         b_global_decl("x", 4, 4);
         b_alloc_int(1);
         b_hold_begin();
         b_func_prologue("f");
         b_func_epilogue("f");
         int32_t h = b_hold_end();
         // No .data line is expected for y: the section after b_hold_end is the one that was
         // current before the hold, although the held function switched to .text in between.
         b_global_decl("y", 4, 4);
         b_alloc_int(2);
         b_hold_release(h);
         // Writes no .text line, because releasing the held function leaves the emitter in the
         // section that function ended in.
         b_func_prologue("g");
       },
       "\t\t\t\t# b_global_decl (x, alignment = 4, size = 4)\n.globl x\n\t.data\n\t.align\t4\n"
       "\t.type\tx, @object\n\t.size\tx, 4\nx:\n\t.long\t1\n"
       "\t\t\t\t# b_global_decl (y, alignment = 4, size = 4)\n.globl y\n\t.align\t4\n"
       "\t.type\ty, @object\n\t.size\ty, 4\ny:\n\t.long\t2\n"
       "\t\t\t\t# b_func_prologue (f)\n\t.text\n.global f\n\t.type\tf, @function\nf:\n\tpushl\t%ebp\n"
       "\tmovl\t%esp, %ebp\n\t\t\t\t# b_func_epilogue (f)\n\tleave\n\tret\n\t.size\tf, .-f\n"
       "\t\t\t\t# b_func_prologue (g)\n.global g\n\t.type\tg, @function\ng:\n\tpushl\t%ebp\n"
       "\tmovl\t%esp, %ebp\n"},
  });
}

// --------------------------------------------------------------------------
// Global data

TEST(BackendData, ObjectsAndValues) {
  // Sizes are unsigned throughout: 4000000000 and 3000000000 are above the largest signed 32-bit
  // value and must not be printed as negative numbers.
  check_text_cases({
      {"an int with no initializer after a function", true,
       [] {
         // Leaves the function so that the declaration starts from the text section and has to
         // write .data. The mark keeps the epilogue out of the compared text.
         b_func_epilogue("f");
         emit("%s", kMark);
         b_global_decl("total", 4, 4);
         b_skip(4);
       },
       "\t\t\t\t# b_global_decl (total, alignment = 4, size = 4)\n.globl total\n\t.data\n\t.align\t4\n"
       "\t.type\ttotal, @object\n\t.size\ttotal, 4\ntotal:\n\t.zero\t4\n"},
      {"values", false,
       [] {
         // The limits of each directive: INT_MIN and 2147483647 as signed words, and 4294967295 as
         // an unsigned byte count. b_alloc_ptr takes its value as text and copies it behind .long.
         // A skip of 0 still writes its line.
         b_alloc_char(65);
         b_alloc_short(-1);
         b_alloc_int(-7);
         b_alloc_int(INT_MIN);
         b_alloc_long(-5);
         b_alloc_long(2147483647);
         b_alloc_ptr("0");
         b_skip(0);
         b_skip(4294967295u);
       },
       "\t.byte\t65\n\t.value\t-1\n\t.long\t-7\n\t.long\t-2147483648\n\t.long\t-5\n\t.long\t2147483647\n"
       "\t.long\t0\n\t.zero\t0\n\t.zero\t4294967295\n"},
      {"float patterns", false,
       [] {
         // The value arrives as a double, is rounded to single precision and written as a signed
         // decimal word. 0.1 becomes 0x3DCCCCCD = 1036831949; -2.5 is 0xC0200000, which has the
         // top bit set and so prints as -1071644672.
         b_alloc_float(0.1);
         b_alloc_float(-2.5);
         b_alloc_float(1.0);
       },
       "\t.long\t1036831949\n\t.long\t-1071644672\n\t.long\t1065353216\n"},
      {"double patterns, low word first", false,
       [] {
         // The low word goes first because the target is little-endian. 1.0 is 0x3FF0000000000000,
         // giving 0 and then 1072693248; 0.1 uses both words, 0x9999999A printed as -1717986918
         // and 0x3FB99999 as 1069128089.
         b_alloc_double(1.0);
         b_alloc_double(-2.5);
         b_alloc_double(0.1);
       },
       "\t.long\t0\n\t.long\t1072693248\n\t.long\t0\n\t.long\t-1073479680\n\t.long\t-1717986918\n"
       "\t.long\t1069128089\n"},
      {"a static object after a function: no export, the section switch once", true,
       [] {
         // Static and global objects share the section tracking, so .data appears once for all
         // three declarations. Only the global one gets a .globl line.
         b_func_epilogue("f");
         emit("%s", kMark);
         b_static_decl("s", 8, 16);
         b_global_decl("g", 1, 1);
         b_static_decl("t", 2, 4000000000u);
       },
       "\t\t\t\t# b_static_decl (s, alignment = 8, size = 16)\n\t.data\n\t.align\t8\n\t.type\ts, @object\n"
       "\t.size\ts, 16\ns:\n"
       "\t\t\t\t# b_global_decl (g, alignment = 1, size = 1)\n.globl g\n\t.align\t1\n\t.type\tg, @object\n"
       "\t.size\tg, 1\ng:\n"
       "\t\t\t\t# b_static_decl (t, alignment = 2, size = 4000000000)\n\t.align\t2\n\t.type\tt, @object\n"
       "\t.size\tt, 4000000000\nt:\n"},
      {"a function after a static object returns to the text section", false,
       [] {
         // The declaration leaves .data current, so the prologue must write .text; otherwise the
         // function's code would follow the object's data.
         b_static_decl("s", 4, 4);
         b_func_prologue("f");
       },
       "\t\t\t\t# b_static_decl (s, alignment = 4, size = 4)\n\t.data\n\t.align\t4\n\t.type\ts, @object\n"
       "\t.size\ts, 4\ns:\n\t\t\t\t# b_func_prologue (f)\n\t.text\n.global f\n\t.type\tf, @function\nf:\n"
       "\tpushl\t%ebp\n\tmovl\t%esp, %ebp\n"},
      {"a large object", false, [] { b_global_decl("big", 8, 3000000000u); },
       "\t\t\t\t# b_global_decl (big, alignment = 8, size = 3000000000)\n.globl big\n\t.data\n\t.align\t8\n"
       "\t.type\tbig, @object\n\t.size\tbig, 3000000000\nbig:\n"},
  });
}

}  // namespace
