// The parse engine on the real grammar, with the translation actions
// switched off through the reduction hook: what it accepts and rejects, its
// messages with line and column, the order of its reductions (grouping, the
// dangling else, default reductions before or after the next token), the
// values left of a production, and the stack limit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "driver/message.h"
#include "front/gram.h"
#include "front/scanner.h"
#include "tests/support/run.h"
#include "tests/support/cases.h"

namespace {

using test_support::PrintTo;

struct Reduction {
  int prod;
  int column;  // the scanner's column when the production was reduced
  std::vector<YYSTYPE> left;  // v[-2], v[-1], v[0]
  std::vector<YYSTYPE> rhs;   // v[1] ... v[n]
};

std::vector<Reduction> trace;
std::vector<int> rhs_length;  // by production number

bool record(int prod, const YYSTYPE* v) {
  Reduction r{prod, yy_column(), {v[-2], v[-1], v[0]}, {}};
  const int length = size_t(prod) < rhs_length.size() ? rhs_length[size_t(prod)] : 0;
  for (int i = 1; i <= length; ++i) r.rhs.push_back(v[i]);
  trace.push_back(r);
  return false;  // no translation actions
}

// Right-side lengths, from gram.y, so that the hook knows how far to look.
void read_lengths() {
  static bool done = false;
  if (done) return;
  done = true;
  FILE* f = fopen(ONECC_SOURCE_DIR "/front/gram.y", "r");
  ASSERT_NE(f, nullptr);
  char line[512];
  while (fgets(line, sizeof line, f) != nullptr) {
    int prod = 0, used = 0;
    if (sscanf(line, "%d %*s :%n", &prod, &used) != 1 || used == 0 || prod < 1 || prod > 100000) continue;
    int n = 0;
    for (char* p = line + used; *p != 0;) {
      while (*p == ' ' || *p == '\n') ++p;
      if (*p == 0) break;
      if (*p != '%') ++n;  // a mark such as %pass is not a symbol
      while (*p != 0 && *p != ' ' && *p != '\n') ++p;
    }
    if (size_t(prod) >= rhs_length.size()) rhs_length.resize(size_t(prod) + 1, 0);
    rhs_length[size_t(prod)] = n;
  }
  fclose(f);
}

struct Parse {
  int result;
  std::string diag;
};

Parse parse(const std::string& input) {
  read_lengths();
  char path[] = "/tmp/onecc_parse_XXXXXX";
  int fd = mkstemp(path);
  unlink(path);
  EXPECT_EQ(write(fd, input.data(), input.size()), ssize_t(input.size()));
  lseek(fd, 0, SEEK_SET);
  yy_test_restart(fd, 0);
  FILE* saved = errfp;
  FILE* err = tmpfile();
  errfp = err;
  trace.clear();
  yy_set_reduce_hook(record);
  Parse p{yyparse(), ""};
  yy_set_reduce_hook(nullptr);
  errfp = saved;
  rewind(err);
  for (int c; (c = fgetc(err)) != EOF;) p.diag += char(c);
  fclose(err);
  close(fd);
  return p;
}

std::vector<size_t> where(int prod) {
  std::vector<size_t> at;
  for (size_t i = 0; i < trace.size(); ++i)
    if (trace[i].prod == prod) at.push_back(i);
  return at;
}

struct AcceptCase {
  const char* name;
  std::string input;
  int result;
  std::string diag;
};

std::string syntax_error(int line, int column) {
  return "line " + std::to_string(line) + ": ERROR -- syntax error (column " + std::to_string(column) + ")\n";
}

const AcceptCase kAccept[] = {
    {"empty_input", "", 1, syntax_error(1, 0)},
    {"declaration", "int x;", 0, ""},
    {"no_specifiers_declaration", "x;", 1, syntax_error(1, 2)},
    {"implicit_int_function", "f() { }", 0, ""},
    {"old_style_parameters", "f(a) { }", 0, ""},
    {"old_style_with_type", "int f(a) { }", 0, ""},
    {"old_style_declarations", "int *f(a, b, c) int a; char *b, c; { } g(x) double x; { }", 0, ""},
    // Parameter declarations follow only an identifier list.
    {"old_style_declarations_after_a_prototype", "int f(int a) int b; { }", 1, syntax_error(1, 16)},
    {"old_style_declarations_after_a_variable", "int f int b; { }", 1, syntax_error(1, 9)},
    {"old_style_declaration_with_initializer", "int f(a) int a = 1; { }", 1, syntax_error(1, 16)},
    {"inline", "inline int f(void); static inline int g() { } int inline h(); extern inline int k();", 0, ""},
    {"variable_arguments",
     "int f(int n, ...) { __builtin_va_list ap, aq; __builtin_va_start(ap, n); __builtin_va_copy(aq, ap);\n"
     "  n = __builtin_va_arg(ap, int) + *__builtin_va_arg(aq, int *); __builtin_va_end(ap); __builtin_va_end(aq); }",
     0, ""},
    {"va_arg_needs_a_type", "f() { __builtin_va_arg(ap, x); }", 1, syntax_error(1, 28)},
    {"va_list_is_a_type", "f() { x = __builtin_va_list; }", 1, syntax_error(1, 27)},
    {"assignment_in_third_operand", "f() { x ? y : z = w; }", 1, syntax_error(1, 17)},
    {"conditional_on_the_right", "f() { x = y ? z : w; }", 0, ""},
    // C99: declarations and statements mix in a block, and a for loop may
    // begin with one.
    {"declaration_after_statement", "f() { x; int y; }", 0, ""},
    {"declaration_in_for", "f() { for (int i = 0; i < 3; i++) ; }", 0, ""},
    {"label_before_declaration", "f() { l: int y; }", 1, syntax_error(1, 12)},
    {"c11_declarations", "_Static_assert(1, \"s\"); _Alignas(8) _Alignas(int) int a; _Noreturn void f(void);", 0, ""},
    {"c11_expressions", "int g(int x) { return _Alignof(int[3]) + _Generic(x, int: 1, char *: 2, default: 3); }", 0, ""},
    {"array_parameters", "void f(int a[static 3], int b[const], int c[static const 2], int d[*], int (*e)[*]);", 0, ""},
    {"star_stands_alone", "void f(int a[static *]);", 1, syntax_error(1, 22)},
    {"static_assert_needs_a_message", "_Static_assert(1);", 1, syntax_error(1, 17)},
    {"noreturn_and_inline", "_Noreturn inline void f(void); inline _Noreturn _Noreturn void g(void);", 0, ""},
    {"adjacent_strings_are_one", "f() { \"a\" \"b\"; }", 0, ""},
    {"string_then_string_in_braces", "f() { { \"a\"; } \"b\"; }", 0, ""},
    {"inline_and_restrict", "static inline int f(char * restrict p, const int * restrict q) { }", 0, ""},
    {"restrict_in_a_type_name", "f() { (char * restrict) 0; }", 0, ""},
    {"inline_after_the_type", "int inline f() { }", 0, ""},
    {"hash", "int x; #", 1, syntax_error(1, 8)},
    {"line_beginning_with_hash", "int x;\n#define y\n", 1, syntax_error(2, 1)},
    {"bad_char", "int $;", 1, syntax_error(1, 5)},
    {"error_line", "int x;\nint y\nint z;\n", 1, syntax_error(3, 3)},
    {"assignment_in_case_label", "f() { switch (x) { case x = 1: ; } }", 1, syntax_error(1, 27)},
    {"comma_before_parenthesis", "f() { x = 1, y = 2 ) }", 1, syntax_error(1, 20)},
    {"specifiers_casts_sizeof",
     "struct s { int a; int b : 3; } v; union u { int a; char b; } w; enum e { A, B = 2 } q;\n"
     "int f(int a, char *b, ...) { return (int) a + sizeof(int *) + sizeof a + (unsigned char) *b; }",
     0, ""},
    {"reference_declarators", "void f(int &r, double &) { r = 1; }", 0, ""},
    {"statements",
     "int f() { int i; for (;;) break; for (i = 0; i < 3; i++) continue; while (1) ; do i--; while (i);\n"
     "  switch (i) { case 1: i; default: ; } goto l; l: return; return i; { } { i; } }",
     0, ""},
    {"initializers", "int a[] = { 1, 2, }, b = 3, c[2][2] = { { 1 }, { 2, 3 } };", 0, ""},
    {"abstract_declarators", "int (*p)(int, char (*)[4]); int g(int (*)(), void (*[3])(void));", 0, ""},
    {"qualifiers", "const volatile int * const p; extern static auto register typedef int z;", 0, ""},
};

class ParserAccept : public testing::TestWithParam<AcceptCase> {};

TEST_P(ParserAccept, ResultAndMessage) {
  const AcceptCase& c = GetParam();
  Parse p = parse(c.input);
  EXPECT_EQ(p.result, c.result);
  EXPECT_EQ(p.diag, c.diag);
}

INSTANTIATE_TEST_SUITE_P(Grammar, ParserAccept, testing::ValuesIn(kAccept),
                         [](const testing::TestParamInfo<AcceptCase>& info) { return std::string(info.param.name); });

TEST(Parser, ElseBelongsToTheNearestIf) {
  ASSERT_EQ(parse("f() { if (a) if (b) x; else y; }").result, 0);
  // The inner if takes the else (203) before the outer plain if (201) closes.
  ASSERT_EQ(where(203).size(), 1u);
  ASSERT_EQ(where(201).size(), 1u);
  EXPECT_LT(where(203)[0], where(201)[0]);
  // Braces give the else to the outer if.
  ASSERT_EQ(parse("f() { if (a) { if (b) x; } else y; }").result, 0);
  ASSERT_EQ(where(203).size(), 1u);
  ASSERT_EQ(where(201).size(), 1u);
  EXPECT_LT(where(201)[0], where(203)[0]);
}

struct GroupingCase {
  const char* name;
  std::string statement;  // over the identifiers a, b, c
  int first_op;           // the production of the first operator
  bool first_before_c;    // reduced before c is recognised (left grouping)
  int second_op;
};

const GroupingCase kGrouping[] = {
    {"assignment_to_the_right", "a = b = c;", 63, false, 63},
    {"subtraction_to_the_left", "a - b - c;", 38, true, 38},
    {"relational_before_equality", "a < b == c;", 43, true, 48},
    {"multiplication_before_addition", "a + b * c;", 33, false, 37},
    {"conditional_to_the_right", "a ? b : c ? a : b;", 61, false, 61},
};

class ParserGrouping : public testing::TestWithParam<GroupingCase> {};

TEST_P(ParserGrouping, ReducesInTheOrderOfGrouping) {
  const GroupingCase& c = GetParam();
  ASSERT_EQ(parse("f() { " + c.statement + " }").result, 0);
  std::vector<size_t> ids = where(225);  // f, a, b, c, ...
  ASSERT_GE(ids.size(), 4u);
  size_t c_at = ids[3];
  std::vector<size_t> first = where(c.first_op);
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first[0] < c_at, c.first_before_c);
  std::vector<size_t> second = where(c.second_op);
  ASSERT_FALSE(second.empty());
  EXPECT_GT(second.back(), c_at);
}

INSTANTIATE_TEST_SUITE_P(Grammar, ParserGrouping, testing::ValuesIn(kGrouping),
                         [](const testing::TestParamInfo<GroupingCase>& info) { return std::string(info.param.name); });

TEST(Parser, HookSeesEveryUnitReductionOfAnOperand) {
  // Without the hook the engine passes the chain of unit productions in one
  // step; the hook still sees each of them, in order.
  ASSERT_EQ(parse("f() { a; }").result, 0);
  std::vector<size_t> ids = where(225);  // f, a
  ASSERT_EQ(ids.size(), 2u);
  std::vector<int> after_a;
  for (size_t i = ids[1] + 1; i < trace.size() && trace[i].prod != 200; ++i) after_a.push_back(trace[i].prod);
  const std::vector<int> chain = {2, 7, 18, 30, 32, 36, 39, 42, 47, 50, 52, 54, 56, 58, 60, 62, 75, 79};
  EXPECT_EQ(after_a, chain);
}

TEST(Parser, ErrorTokenTakesNoReductionInItsPlace) {
  // The third operand of ?: is a conditional_expression: the parser stops at
  // the = without reducing the conditional.
  Parse p = parse("f() { x ? y : z = w; }");
  EXPECT_EQ(p.diag, syntax_error(1, 17));
  EXPECT_TRUE(where(61).empty());
  EXPECT_TRUE(where(62).size() <= 1u);  // only the 'y' of the second operand
  // The comma expression is reduced on ')' (a lookahead its states hold)
  // before the error at the ')'.
  p = parse("f() { x = 1, y = 2 ) }");
  EXPECT_EQ(p.diag, syntax_error(1, 20));
  ASSERT_EQ(where(76).size(), 1u);
  EXPECT_EQ(trace[where(76)[0]].column, 20);  // with the ')' as lookahead
}

struct TimingCase {
  const char* name;
  std::string input;
  int prod;
  int column;  // the scanner's column when prod is reduced
};

// A state whose only action is one reduction reduces before the next token
// is read; every other reduction waits for it.
const TimingCase kTiming[] = {
    {"identifier_before_next_token", "int xyz    ;", 225, 7},
    {"if_test_before_next_token", "f() { if (a)   x; }", 206, 12},
    {"while_test_before_next_token", "f() { while (a)   x; }", 207, 15},
    {"do_top_before_next_token", "f() { do   x; while (a); }", 209, 8},
    // The { was read to end the declarator (its state also shifts [ and ().
    {"open_implicit_function_after_brace", "f()   { }", 221, 7},
    {"declare_initialized_before_next_token", "int x =   1;", 92, 7},
    {"open_brace_before_next_token", "int x[] = {   1 };", 170, 11},
    {"open_function_after_brace", "int f()   { }", 223, 11},
    {"enter_block_after_brace", "f() { x;   { } }", 179, 12},
    {"install_locals_stmts_after_next_token", "f() { int x;   y; }", 194, 16},
    {"install_locals_after_brace", "f() { int x;   }", 192, 16},
    {"carry_element_type_after_next_token", "int x[] = { 1,   2 };", 176, 18},
};

class ParserTiming : public testing::TestWithParam<TimingCase> {};

TEST_P(ParserTiming, ReducesBeforeOrAfterTheNextToken) {
  const TimingCase& c = GetParam();
  ASSERT_EQ(parse(c.input).result, 0);
  std::vector<size_t> at = where(c.prod);
  ASSERT_FALSE(at.empty());
  EXPECT_EQ(trace[at[0]].column, c.column);
}

INSTANTIATE_TEST_SUITE_P(Grammar, ParserTiming, testing::ValuesIn(kTiming),
                         [](const testing::TestParamInfo<TimingCase>& info) { return std::string(info.param.name); });

TEST(Parser, ActionsSeeTheirRightSideAndTheEntriesLeftOfIt) {
  ASSERT_EQ(parse("int a, x = 5;").result, 0);
  std::vector<size_t> ids = where(225);
  ASSERT_EQ(ids.size(), 2u);
  void* a = trace[ids[0]].rhs[0].ptr;  // IDENTIFIER's value
  void* x = trace[ids[1]].rhs[0].ptr;
  // carry_specifiers (89) stands after "init_declarator_list ','": v[-1] is the list.
  ASSERT_EQ(where(89).size(), 1u);
  EXPECT_EQ(trace[where(89)[0]].left[1].ptr, a);
  // initializer_type (93) after "declarator '=' declare_initialized": v[-2] is
  // the declarator, v[0] the empty marker's value.
  ASSERT_EQ(where(93).size(), 1u);
  const Reduction& it = trace[where(93)[0]];
  EXPECT_EQ(it.left[0].ptr, x);
  EXPECT_EQ(it.left[2].ptr, nullptr);
  // init_declarator (94): v[1] is the declarator, v[5] the initializer's value.
  ASSERT_EQ(where(94).size(), 1u);
  const Reduction& init = trace[where(94)[0]];
  ASSERT_EQ(init.rhs.size(), 5u);
  EXPECT_EQ(init.rhs[0].ptr, x);
  EXPECT_EQ(init.rhs[4].ival, 5);
}

std::string nested_parentheses(int n) {
  return "f() { " + std::string(size_t(n), '(') + "x" + std::string(size_t(n), ')') + "; }";
}

std::string many_specifiers(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "const ";
  return s + "int x;";
}

TEST(Parser, DeepNestingGrowsTheStack) {
  EXPECT_EQ(parse(nested_parentheses(5000)).result, 0);
  EXPECT_EQ(parse(many_specifiers(3000)).result, 0);
}

TEST(Parser, StackLimitIsMemoryExhausted) {
  for (const std::string& input : {nested_parentheses(10000), many_specifiers(10000)}) {
    Parse p = parse(input);
    EXPECT_EQ(p.result, 2);
    EXPECT_EQ(p.diag.rfind("line 1: ERROR -- memory exhausted (column ", 0), 0u) << p.diag;
    EXPECT_EQ(std::count(p.diag.begin(), p.diag.end(), '\n'), 1);
  }
}

TEST(Parser, ExhaustedStackEndsTheProcessWithStatus2) {
  RunResult r = run_onecc("int x = " + std::string(10000, '(') + "1" + std::string(10000, ')') + ";\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err.rfind("line 1: ERROR -- memory exhausted (column ", 0), 0u) << r.err.substr(0, 200);
}

}  // namespace
