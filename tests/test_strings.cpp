// String literals: arrays of char in expressions (subscripted, added to,
// dereferenced, compared), adjacent literals joined, wide literals, and
// char arrays initialized from literals at file scope and in blocks; the
// code and data each writes, read off the templates, and the diagnostics.
// Whole programs that use them run in test_exec (tests/programs/strings.c,
// char_arrays.c).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/cases.h"
#include "tests/support/data_lines.h"
#include "tests/support/run.h"

namespace {

using test_support::PrintTo;
using namespace test_support::data_lines;

std::string chars(const std::string& text) { return "\t.string\t\"" + text + "\"\n"; }
std::string ascii(const std::string& text) { return "\t.ascii\t\"" + text + "\"\n"; }

std::string err(const std::string& text) { return "line 1: ERROR -- " + text + "\n"; }

// The lines of b_push_const_string for label .LC<n>: the literal in the
// read-only data, then its address pushed.
std::string pushed_literal(const std::string& text, int label) {
  const std::string l = ".LC" + std::to_string(label);
  return "\t\t\t\t# b_push_const_string (\"" + text + "\")\n\t.section\t.rodata\n" + l + ":\n.string\t\"" + text +
         "\"\n\t.text\n\t\t\t\t# b_push_ext_addr (" + l + ")\n\tsubl\t$8, %esp\n\tmovl\t$" + l + ", (%esp)\n";
}

// ---------------------------------------------------------------------------
// Literals in expressions

struct CodeCase {
  const char* name;
  const char* body;   // statements of int f(int v, char *p)
  std::string code;   // a stretch of the output that must be in it
};

class StringCode : public testing::TestWithParam<CodeCase> {};

TEST_P(StringCode, WritesThis) {
  const CodeCase& c = GetParam();
  RunResult r = run_onecc(std::string("int f(int v, char *p) { ") + c.body + " }\n");
  EXPECT_EQ(r.status, 0) << c.body;
  EXPECT_EQ(r.err, "") << c.body;
  EXPECT_NE(r.out.find(c.code), std::string::npos) << c.body << "\n" << r.out;
}

const CodeCase kCode[] = {
    // The literal's address, then the index: an array becomes its address
    // without a conversion of its own.
    {"SubscriptedLiteral", "return \"0123456789abcdef\"[v & 15];",
     pushed_literal("0123456789abcdef", 1) + "\t\t\t\t# b_push_loc_addr (offset = 8)\n"},
    {"LiteralPlusAnInt", "p = \"abc\" + 1;",
     pushed_literal("abc", 1) + "\t\t\t\t# b_push_const_int (1)\n\tmovl\t$1, %eax\n\tsubl\t$8, %esp\n"
                                "\tmovl\t%eax, (%esp)\n\t\t\t\t# b_ptr_arith_op ( + , signed int, size = 1)\n"},
    {"DereferencedLiteral", "return *\"xyz\";", pushed_literal("xyz", 1) + "\t\t\t\t# b_deref (signed char)\n"},
    {"LiteralComparedWithAPointer", "return p == \"q\";",
     "\t\t\t\t# b_deref (pointer)\n\tmovl\t(%esp), %eax\n\tmovl\t(%eax), %edx\n\tmovl\t%edx, (%esp)\n" +
         pushed_literal("q", 1) + "\t\t\t\t# b_arith_rel_op ( == , pointer)\n"},
    // Adjacent literals are one, across lines; an escape the next piece
    // would lengthen keeps its end (\x41 before B is \101).
    {"AdjacentLiteralsAreOne", "p = \"ab\" \"cd\"\n\"ef\";", pushed_literal("abcdef", 1)},
    {"EscapeBeforeTheNextPiece", "p = \"\\x41\" \"B\" \"\\1\" \"2\";", pushed_literal("\\101B\\0012", 1)},
    // An escaped backslash is no escape's start: x4 is two characters, and
    // so is the 1 after it; an escape left open is ended once, at its join.
    {"EscapedBackslashBeforeTheNextPiece", "p = \"\\\\\" \"x4\" \"1\";", pushed_literal("\\\\x41", 1)},
    {"EscapeEndedAtItsJoinOnly", "p = \"\\x4\" \"1\" \"2\";", pushed_literal("\\00412", 1)},
    // Escapes that GNU as reads otherwise than C are rewritten.
    {"EscapesMadeSafe", "p = \"\\a\\u00e9\\18\";", pushed_literal("\\007\\303\\251\\0018", 1)},
    // A wide literal's elements are words, its zero too.
    {"WideLiteral", "return *L\"ab\";",
     "\t\t\t\t# b_push_const_wide_string (L\"ab\")\n\t.section\t.rodata\n\t.align\t4\n.LC1:\n" + word(97) + word(98) +
         word(0) + "\t.text\n\t\t\t\t# b_push_ext_addr (.LC1)\n"},
    {"WideLiteralOfUtf8Source", "return *L\"\xc3\xa9\\u20ac\";",
     "\t\t\t\t# b_push_const_wide_string (L\"\xc3\xa9\\u20ac\")\n\t.section\t.rodata\n\t.align\t4\n.LC1:\n" +
         word(233) + word(8364) + word(0)},
    // A local array from a literal: the literal's bytes copied, the rest
    // of the array zeroed.  s takes -8 .. -3 of an 8-byte area.
    {"LocalArrayFromALiteral", "char s[6] = \"ab\"; return s[0];",
     "\t\t\t\t# b_alloc_local_vars ( size = 6 )\n\tleal\t-8(%ebp), %esp\n" + pushed_literal("ab", 1) +
         "\t\t\t\t# b_copy_to_local (offset = -8, size = 3)\n\tmovl\t%esi, %eax\n\tmovl\t%edi, %edx\n"
         "\tmovl\t(%esp), %esi\n\taddl\t$8, %esp\n\tleal\t-8(%ebp), %edi\n\tmovl\t$3, %ecx\n\trep movsb\n"
         "\tmovl\t%eax, %esi\n\tmovl\t%edx, %edi\n\t\t\t\t# b_zero_fill (offset = -5, size = 3)\n"},
    // As long as its characters: no zero, no fill.
    {"LocalArrayExactlyAsLong", "char s[2] = \"ab\"; return s[0];",
     "\t\t\t\t# b_copy_to_local (offset = -8, size = 2)\n"},
    // The second row of t[2][4] starts 4 bytes into it.
    {"LocalTableOfLiterals", "char t[2][4] = {\"x\", \"yz\"}; return t[1][0];",
     "\t\t\t\t# b_copy_to_local (offset = -8, size = 2)\n\tmovl\t%esi, %eax\n\tmovl\t%edi, %edx\n"
     "\tmovl\t(%esp), %esi\n\taddl\t$8, %esp\n\tleal\t-8(%ebp), %edi\n\tmovl\t$2, %ecx\n\trep movsb\n"
     "\tmovl\t%eax, %esi\n\tmovl\t%edx, %edi\n\t\t\t\t# b_zero_fill (offset = -6, size = 2)\n"
     "\tmovl\t%edi, %edx\n\tleal\t-6(%ebp), %edi\n\tmovl\t$2, %ecx\n\txorl\t%eax, %eax\n\trep stosb\n"
     "\tmovl\t%edx, %edi\n" +
         pushed_literal("yz", 2) + "\t\t\t\t# b_copy_to_local (offset = -4, size = 3)\n"},
    // A static local's data is written where it is declared.
    {"StaticLocalFromALiteral", "static char s[] = \"hi\"; return s[0];",
     "\t\t\t\t# b_static_decl (s.0, alignment = 1, size = 3)\n\t.data\n\t.align\t1\n\t.type\ts.0, @object\n"
     "\t.size\ts.0, 3\ns.0:\n" + chars("hi") + "\t\t\t\t# b_resume_text ()\n\t.text\n"},
    {"LocalWideArray", "long w[3] = L\"a\"; return w[0];",
     "\t\t\t\t# b_copy_to_local (offset = -16, size = 8)\n"},
};

INSTANTIATE_TEST_SUITE_P(Literals, StringCode, testing::ValuesIn(kCode),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Char arrays initialized from literals at file scope

struct DataCase {
  const char* name;
  const char* input;  // one line
  std::string out;
  std::string err;
};

class StringData : public testing::TestWithParam<DataCase> {};

TEST_P(StringData, WritesThisData) {
  const DataCase& c = GetParam();
  RunResult r = run_onecc(std::string(c.input) + "\n");
  EXPECT_EQ(r.status, 0) << c.input;
  EXPECT_EQ(r.out, c.out) << c.input;
  EXPECT_EQ(r.err, c.err) << c.input;
}

const DataCase kData[] = {
    {"SizedByTheLiteral", "char s[] = \"abc\";", obj("s", 1, 4, true) + chars("abc") + kLine2, ""},
    {"LongerArrayIsZeroFilled", "char s[8] = \"abc\";", obj("s", 1, 8, true) + chars("abc") + zero(4) + kLine2, ""},
    {"ExactlyAsLongDropsTheZero", "char s[3] = \"abc\";", obj("s", 1, 3, true) + ascii("abc") + kLine2, ""},
    {"EscapesCountOnce", "unsigned char s[] = \"\\x41\\n\\101\";", obj("s", 1, 4, true) + chars("\\x41\\n\\101") + kLine2,
     ""},
    {"TableOfCharArrays", "char t[3][4] = {\"ab\", \"cde\"};",
     obj("t", 1, 12, true) + chars("ab") + zero(1) + chars("cde") + zero(4) + kLine2, ""},
    {"TableSizedByItsList", "char t[][3] = {\"ab\", \"c\", \"\"};",
     obj("t", 1, 9, true) + chars("ab") + chars("c") + zero(1) + chars("") + zero(2) + kLine2, ""},
    // A literal in braces is the array's; a member array takes one too.
    {"LiteralInBraces", "char s[] = {\"ab\"};", obj("s", 1, 3, true) + chars("ab") + kLine2, ""},
    {"LiteralInBracesZeroFilled", "char s[4] = {\"a\"};", obj("s", 1, 4, true) + chars("a") + zero(2) + kLine2, ""},
    {"MemberArrayFromALiteral", "struct n { char name[4]; int v; } x = {\"ab\", 7};",
     obj("x", 4, 8, true) + chars("ab") + zero(1) + word(7) + kLine2, ""},
    {"WideArraySizedByTheLiteral", "long w[] = L\"ab\";", obj("w", 4, 12, true) + word(97) + word(98) + word(0) + kLine2,
     ""},
    {"WideArrayZeroFilled", "long w[4] = L\"a\";", obj("w", 4, 16, true) + word(97) + word(0) + zero(8) + kLine2, ""},
    {"LongerLiteralIsAnError", "char s[2] = \"abc\";", obj("s", 1, 2, true) + kLine2,
     err("initializer-string for array of 'char' is too long")},
    {"LongerWideLiteralIsAnError", "long w[1] = L\"ab\";", obj("w", 4, 4, true) + kLine2,
     err("initializer-string for array of 'long int' is too long")},
    {"LiteralForAnIntArray", "int a[3] = \"ab\";", obj("a", 4, 12, true) + kLine2,
     err("array of inappropriate type initialized from string constant")},
    {"WideLiteralForACharArray", "char s[3] = L\"ab\";", obj("s", 1, 3, true) + kLine2,
     err("cannot initialize array of 'char' from a string literal with type array of 'long int'")},
    {"NarrowLiteralForAWideArray", "long w[3] = \"ab\";", obj("w", 4, 12, true) + kLine2,
     err("cannot initialize array of 'long int' from a string literal with type array of 'char'")},
};

INSTANTIATE_TEST_SUITE_P(FileScope, StringData, testing::ValuesIn(kData),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Diagnostics in blocks

struct DiagCase {
  const char* name;
  const char* body;  // statements of int f(void)
  std::string err;
};

class StringDiag : public testing::TestWithParam<DiagCase> {};

TEST_P(StringDiag, ReportsThis) {
  const DiagCase& c = GetParam();
  RunResult r = run_onecc(std::string("int f(void) { ") + c.body + " }\n");
  EXPECT_EQ(r.status, 0) << c.body;
  EXPECT_EQ(r.err, c.err) << c.body;
}

const DiagCase kDiag[] = {
    // Accepted: a literal is an array of char.
    {"LiteralsAsArrays", "char *p = \"abc\" + 1; return \"ab\"[1] + *\"c\" + (p == \"x\") + (p < \"y\");", ""},
    {"LocalLongerLiteral", "char s[2] = \"abc\"; return 0;", err("initializer-string for array of 'char' is too long")},
    {"LocalLiteralForAnIntArray", "int a[2] = \"a\"; return 0;",
     err("array of inappropriate type initialized from string constant")},
    {"LocalWideLiteralForACharArray", "char s[4] = L\"a\"; return 0;",
     err("cannot initialize array of 'char' from a string literal with type array of 'long int'")},
    {"LiteralIsNoIntegerForPointers", "char *p = \"a\" + \"b\"; return 0;", err("noninteger added to pointer")},
    {"LiteralIsNoLvalue", "\"a\" = 0; return 0;", err("left side of assignment is not an l-value")},
};

INSTANTIATE_TEST_SUITE_P(Blocks, StringDiag, testing::ValuesIn(kDiag),
                         [](const auto& info) { return std::string(info.param.name); });

// A raw newline in a literal is reported as gcc reports it; the literal is
// what its line holds, and the output stays assembly GNU as takes.
TEST(StringNewline, IsReportedAndTheOutputAssembles) {
  RunResult r = run_onecc("int puts(const char *s);\nint main(void) { puts(\"one\n); return 0; }\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "line 2: ERROR -- missing terminating \" character\n");
  EXPECT_NE(r.out.find(".string\t\"one\"\n"), std::string::npos) << r.out;
  RunResult as = run_command("as --32 -o /dev/null", r.out);
  EXPECT_EQ(as.status, 0) << as.err;
}

}  // namespace
