// The GNU C that the C library's headers and portable programs use:
// attribute lists, asm labels, __extension__ and the GNU spellings of the
// keywords, __func__, the __builtin_ functions, statement expressions and
// pragmas.  Programs compiled by onecc run beside gcc -m32's build of the
// same source (through the assembler, onecc -c and -O, as compile_and_run
// builds them; the asm labels also against a file gcc builds, both ways);
// #pragma pack's layouts are printed by such a program; each diagnostic has
// its snippet, its message read off the message's template.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/cases.h"
#include "tests/support/run.h"

namespace {

using test_support::PrintTo;

std::string program(const std::string& name) { return source_file("tests/programs/" + name); }

// ---------------------------------------------------------------------------
// Programs against gcc's build

struct ExecCase {
  const char* name;   // tests/programs/NAME.c
  const char* extra;  // a file gcc builds and links in, or ""
};

class GnuPrograms : public testing::TestWithParam<ExecCase> {};

TEST_P(GnuPrograms, PrintWhatGccsBuildPrints) {
  const ExecCase& c = GetParam();
  const std::string source = program(std::string(c.name) + ".c");
  ASSERT_FALSE(source.empty()) << c.name;
  expect_same_output_as_gcc(source, *c.extra ? program(c.extra) : "");
}

const ExecCase kPrograms[] = {
    {"gnu_c", ""},
    {"gnu_c_abi", "gnu_c_abi_extra.c"},
    {"gnu_aligned", ""},
    {"gnu_offsetof", ""},
    {"pragma_pack", ""},
    {"gnu_zero_arrays", ""},
};

INSTANTIATE_TEST_SUITE_P(GnuC, GnuPrograms, testing::ValuesIn(kPrograms),
                         [](const testing::TestParamInfo<ExecCase>& i) { return std::string(i.param.name); });

// An asm label names the symbol exactly, in the text and in onecc -c's
// object: no prefix, no trace of the C name.
TEST(AsmLabels, NameTheSymbolOnBothPaths) {
  const char* source =
      "extern int ext(int) __asm__(\"lab_ext\");\n"
      "int def(void) __asm__(\"lab_def\");\n"
      "int def(void) { return ext(1); }\n"
      "int obj __asm__(\"lab\" \"_obj\") = 3;\n";
  RunResult text = run_onecc(source);
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(text.err, "");
  for (const char* line : {"\tcall\tlab_ext\n", ".global lab_def\n", "lab_def:\n", ".globl lab_obj\n", "lab_obj:\n"})
    EXPECT_NE(text.out.find(line), std::string::npos) << line << text.out;
  for (const char* name : {"ext", "def", "obj"})
    EXPECT_EQ(text.out.find("\n" + std::string(name) + ":\n"), std::string::npos) << name;

  const std::string dir = scratch_dir();
  RunResult obj = run_command("cd " + dir + " && " ONECC_PATH " -c > t.o && nm t.o", source);
  ASSERT_EQ(obj.status, 0) << obj.err;
  for (const char* line : {" U lab_ext\n", " T lab_def\n", " D lab_obj\n"})
    EXPECT_NE(obj.out.find(line), std::string::npos) << line << obj.out;
}

// ---------------------------------------------------------------------------
// Diagnostics

struct DiagCase {
  const char* name;
  const char* source;
  const char* messages;  // the whole diagnostic stream
  int status;
};

class GnuDiagnostics : public testing::TestWithParam<DiagCase> {};

TEST_P(GnuDiagnostics, AreReported) {
  const DiagCase& c = GetParam();
  RunResult r = run_onecc(c.source);
  EXPECT_EQ(r.status, c.status) << r.err;
  EXPECT_EQ(r.err, c.messages);
}

#define FN "int g(int); double d; int i; struct S { int m; } s; void f(int c) { "
const DiagCase kDiagnostics[] = {
    // Attributes: gcc's warning for those onecc does not know, with the
    // underscores gcc allows around a name taken off.
    {"unknown_attribute", "int x __attribute__((frobnicate));",
     "line 1: WARNING -- 'frobnicate' attribute directive ignored\n", 0},
    {"unknown_among_known", "int __attribute__((__nothrow__, __frob__(1, \"s\", a + b), __unused__)) x;",
     "line 1: WARNING -- 'frob' attribute directive ignored\n", 0},
    {"known_ones_say_nothing",
     "extern int p(const char *, ...) __attribute__((__format__(__printf__, 1, 2), __nonnull__(1)))"
     " __attribute__((__const__, __pure__, __malloc__, __noreturn__, __deprecated__, __warn_unused_result__,"
     " __alloc_align__(1), __leaf__));",
     "", 0},
    {"empty_items", "int x __attribute__((, unused,));", "", 0},
    {"malformed_attribute", "int x __attribute__(frob);", "line 1: ERROR -- syntax error (column 24)\n", 1},
    {"mode_without_type", "typedef int t __attribute__((mode(DI)));", "line 1: ERROR -- no integer type of mode `DI'\n",
     0},
    {"mode_of_a_double", "typedef double t __attribute__((__mode__(__SI__)));",
     "line 1: ERROR -- mode `__SI__' applied to a type that is not an integer\n", 0},
    {"mode_without_name", "typedef int t __attribute__((mode(1)));",
     "line 1: ERROR -- the attribute mode needs the name of a mode\n", 0},
    // aligned: of objects and members only.
    {"aligned_structure_type", "struct S { int a; } __attribute__((aligned(8)));",
     "line 1: WARNING -- 'aligned' attribute directive ignored\n", 0},
    {"aligned_structure_object", "struct T { int a; } __attribute__((aligned(8))) t;",
     "line 1: WARNING -- 'aligned' attribute directive ignored\n", 0},
    {"aligned_typedef", "typedef int A __attribute__((aligned(8)));",
     "line 1: WARNING -- 'aligned' attribute directive ignored\n", 0},
    {"aligned_not_a_power", "int x __attribute__((aligned(3)));",
     "line 1: ERROR -- requested alignment is not an integer constant power of 2\n", 0},
    // asm: a label names a symbol; a statement is refused.
    {"asm_statement", "void f(void) { asm(\"nop\"); __asm__ __volatile__(\"\" : : : \"memory\"); }",
     "line 1: ERROR -- asm statements are not supported\nline 1: ERROR -- asm statements are not supported\n", 0},
    {"asm_at_file_scope", "__asm__(\".globl x\");", "line 1: ERROR -- asm statements are not supported\n", 0},
    {"asm_label_with_operands", "int x __asm__(\"y\" : );", "line 1: ERROR -- an asm label is a string literal\n",
     0},
    // Built-ins.
    {"unknown_builtin", FN "i = __builtin_frob(1); }", "line 1: ERROR -- unknown built-in function `__builtin_frob'\n",
     0},
    {"builtin_too_few", FN "i = __builtin_clz(); }",
     "line 1: ERROR -- too few arguments to function `__builtin_clz'\n", 0},
    {"builtin_too_many", FN "d = __builtin_inf(1); }",
     "line 1: ERROR -- too many arguments to function `__builtin_inf'\n", 0},
    {"nan_of_a_number", FN "d = __builtin_nan(1); }",
     "line 1: ERROR -- the argument of `__builtin_nan' must be a string literal\n", 0},
    {"two_reads_of_a_call", FN "i = __builtin_isunordered(g(1), d); }",
     "line 1: ERROR -- the arguments of `__builtin_isunordered' must be variables or constants\n", 0},
    {"offsetof_bitfield", FN "i = __builtin_offsetof(struct B { int b : 3; }, b); }",
     "line 1: ERROR -- cannot take the address of a bit-field\n", 0},
    {"offsetof_no_member", FN "i = __builtin_offsetof(struct S, z); }",
     "line 1: ERROR -- `struct S' has no member named `z'\n", 0},
    {"offsetof_of_int", FN "i = __builtin_offsetof(int, a); }",
     "line 1: ERROR -- request for member `a' in something not a structure or union\n", 0},
    {"offsetof_index_not_constant", FN "i = __builtin_offsetof(struct A { int a[2]; }, a[c]); }",
     "line 1: ERROR -- array index in `__builtin_offsetof' is not an integer constant\n", 0},
    {"offsetof_index_of_a_member", FN "i = __builtin_offsetof(struct S, m[1]); }",
     "line 1: ERROR -- subscripted value is not an array in `__builtin_offsetof'\n", 0},
    // __func__ outside a function: "", with gcc's warning.
    {"func_outside", "int n = sizeof(__func__);", "line 1: WARNING -- `__func__' is not defined outside of function scope\n",
     0},
    // Statement expressions where the statements cannot run before the
    // expression around them.
    {"stmt_expr_outside", "int x = ({ 1; });",
     "line 1: ERROR -- statement expressions are allowed only inside functions\n", 0},
    {"stmt_expr_in_while", FN "while (({ c--; })) i++; }",
     "line 1: ERROR -- a statement expression in a loop's control expressions is not supported\n", 0},
    {"stmt_expr_in_do", FN "do i++; while (({ c--; })); }",
     "line 1: ERROR -- a statement expression in a loop's control expressions is not supported\n", 0},
    {"stmt_expr_in_for_step", FN "for (; i; ({ i--; })) ; }",
     "line 1: ERROR -- a statement expression in a loop's control expressions is not supported\n", 0},
    {"stmt_expr_in_for_decl", FN "for (int k = 0; ({ k < 3; }); k++) ; }",
     "line 1: ERROR -- a statement expression in a loop's control expressions is not supported\n", 0},
    {"stmt_expr_in_and", FN "i = c && ({ g(1); }); }",
     "line 1: ERROR -- a statement expression in an operand of &&, || or ?: is not supported\n", 0},
    {"stmt_expr_in_or", FN "i = c || ({ g(1); }); }",
     "line 1: ERROR -- a statement expression in an operand of &&, || or ?: is not supported\n", 0},
    {"stmt_expr_in_cond", FN "i = c ? 1 : ({ g(1); }); }",
     "line 1: ERROR -- a statement expression in an operand of &&, || or ?: is not supported\n", 0},
    {"stmt_expr_after_effects", FN "i = (g(1), ({ 2; })); }",
     "line 1: ERROR -- a statement expression after side effects in a comma expression is not supported\n", 0},
    {"stmt_expr_leading_decl", FN "int a = ({ c; }); }",
     "line 1: ERROR -- a statement expression in the initializer of a block's leading declarations is not supported\n",
     0},
    {"stmt_expr_structure", FN "i = ({ s; }).m; }",
     "line 1: ERROR -- a statement expression of structure or union type is not supported\n"
     "line 1: ERROR -- request for member `m' in something not a structure or union\n",
     0},
    // Pragmas: only a wrong packing is reported, as gcc does without -Wall.
    {"pack_not_a_power_of_two", "#pragma pack(3)\nint x;\n",
     "line 1: WARNING -- alignment must be a small power of two, not 3\n", 0},
    {"unknown_pragma", "#pragma frobnicate all\n#pragma GCC diagnostic ignored \"-Wall\"\n#ident \"v1\"\nint x;\n", "",
     0},
    {"packed_bitfield_too_wide", "#pragma pack(1)\nstruct P { char c; int b : 28; int e : 30; };\n",
     "line 2: ERROR -- packed bit-field `e' spans more than four bytes\n", 0},
};
#undef FN

INSTANTIATE_TEST_SUITE_P(GnuC, GnuDiagnostics, testing::ValuesIn(kDiagnostics),
                         [](const testing::TestParamInfo<DiagCase>& i) { return std::string(i.param.name); });

// The GNU spellings of the keywords are the keywords: each declaration
// below is the one on its right, so the two compile to the same text.
TEST(GnuKeywords, AreThePlainOnes) {
  const char* pairs[][2] = {
      {"__signed__ char a; __signed short b;", "signed char a; signed short b;"},
      {"__const int c = 1; __const__ int d = 2;", "const int c = 1; const int d = 2;"},
      {"__volatile int e; __volatile__ int f;", "volatile int e; volatile int f;"},
      {"static __inline int g(void) { return 1; } static __inline__ int h(void) { return g(); }"
       " int k(void) { return h(); }",
       "static inline int g(void) { return 1; } static inline int h(void) { return g(); }"
       " int k(void) { return h(); }"},
      {"__extension__ int m; int n = __extension__ 3;", "int m; int n = 3;"},
      {"char *__restrict p; char *__restrict__ q;", "char *restrict p; char *restrict q;"},
  };
  for (const auto& p : pairs) {
    RunResult gnu = run_onecc(p[0]);
    RunResult plain = run_onecc(p[1]);
    EXPECT_EQ(gnu.status, 0) << p[0] << gnu.err;
    EXPECT_EQ(gnu.err, plain.err) << p[0];
    EXPECT_EQ(gnu.out, plain.out) << p[0];
  }
}

}  // namespace
