// Functions as C99 has them: variadic definitions that read their arguments
// with the va_* built-ins, old-style (K&R) definitions, calls of functions
// declared without a prototype, and inline.  Programs compiled by onecc run
// beside gcc -m32's build of the same source (and, for the calling
// convention, linked with a file gcc builds, which calls them and is called
// by them); the code of a variadic definition and of va_arg is read off the
// templates of its operations; each diagnostic has its snippet; and the
// symbols of inline functions are held to gcc's (nm).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/cases.h"
#include "tests/support/run.h"

namespace {

using test_support::PrintTo;

// The name comes with its extension: the programs' test appends ".c" to a case's name, while the
// extra files in the table are listed with theirs.
std::string program(const std::string& name) { return source_file("tests/programs/" + name); }

// The number of the first line of `source` that holds `text`.
int line_of(const std::string& source, const std::string& text) {
  // The first match decides, so a marker has to be text that appears nowhere earlier in the
  // program, not even in a comment, or the expected warning names the wrong line.
  const size_t at = source.find(text);
  // No real line has this number, so a marker that no longer matches its program shows up as "line
  // -1" in the expected warnings.
  if (at == std::string::npos) return -1;
  int line = 1;
  for (size_t i = 0; i < at; ++i) line += source[i] == '\n';
  return line;
}

// The text is compared exactly, so the opening backquote, the closing apostrophe and the final
// newline all count. The newline lets the caller join several warnings into one expected stream.
std::string defaults_to_int(int line, const char* name) {
  return "line " + std::to_string(line) + ": WARNING -- type of `" + std::string(name) + "' defaults to `int'\n";
}

// ---------------------------------------------------------------------------
// Programs against gcc's build

struct ExecCase {
  // Also the test's name in GoogleTest, so it must be unique in the table and made of letters,
  // digits and underscores.
  const char* name;   // tests/programs/NAME.c
  // Must not be null: the test reads its first character to tell "no extra file" from a name.
  const char* extra;  // a file gcc builds and links in, or ""
  // The line holding `marker` declares `params` without a type (each gets
  // "defaults to int"); none when null.
  const char* marker;
  // In the order the compiler reports them, since the test joins the warnings in this order and
  // they are compared as one text.
  std::vector<const char*> params;
};

// Holds no state of its own; it ties the table of cases to the test body below.
class FunctionPrograms : public testing::TestWithParam<ExecCase> {};

// Builds the expected warnings from the program's own text, so the line numbers follow when the
// program is edited, then hands source, extra file and warnings to the shared comparison with gcc.
TEST_P(FunctionPrograms, PrintWhatGccsBuildPrints) {
  const ExecCase& c = GetParam();
  const std::string source = program(std::string(c.name) + ".c");
  // Ends the test for this case at once: with an empty source there is no program to compare and
  // no marker to find.
  ASSERT_FALSE(source.empty()) << c.name;
  std::string warnings;
  // All the names of a case share the marked line. For "times(a, b)" two warnings with the same
  // line number are expected, first for a, then for b.
  if (c.marker != nullptr)
    for (const char* p : c.params) warnings += defaults_to_int(line_of(source, c.marker), p);
  // An empty `extra` passes an empty text instead of looking for a file without a name.
  expect_same_output_as_gcc(source, *c.extra ? program(c.extra) : "", warnings);
}

// List under `params` just the names that are left to default. For "o_krq(a, q)" a warning is
// expected for a and none for q.
const ExecCase kPrograms[] = {
    {"varargs", "", nullptr, {}},
    {"oldstyle", "", "times(a, b)", {"a", "b"}},
    {"noproto", "", "minus(a, b)", {"a", "b"}},
    {"varargs_abi", "varargs_abi_extra.c", nullptr, {}},
    {"wide_args", "wide_args_extra.c", "o_krq(a, q)", {"a"}},
    {"inline", "inline_extra.c", nullptr, {}},
};

INSTANTIATE_TEST_SUITE_P(Functions, FunctionPrograms, testing::ValuesIn(kPrograms),
                         [](const testing::TestParamInfo<ExecCase>& i) { return std::string(i.param.name); });

// va_arg of a type that the `...' promotes (gcc's build of this aborts):
// the argument is read as the int or double it was passed as and converted,
// with gcc's warning.  321 is 65 as a char, 70005 is 4469 as a short.
TEST(Varargs, PromotedTypesAreReadAsTheirPromotions) {
  const std::string source =
      "int printf(char *fmt, ...);\n"
      "int f(int n, ...) {\n"
      "  __builtin_va_list ap;\n"
      "  int r;\n"
      "  float x;\n"
      "  __builtin_va_start(ap, n);\n"
      "  r = __builtin_va_arg(ap, char);\n"
      "  r = r * 10000 + __builtin_va_arg(ap, short);\n"
      "  x = __builtin_va_arg(ap, float);\n"
      "  return r + (int)(x * 4);\n"
      "}\n"
      "int main(void) { printf(\"%d\\n\", f(0, 321, 70005, 2.5)); return 0; }\n";
  // Compiled once for the diagnostics alone and once more below to be run, so the warnings can be
  // checked apart from the program's own output.
  RunResult compiled = run_onecc(source);
  EXPECT_EQ(compiled.err,
            "line 7: WARNING -- `char' is promoted to `int' when passed through `...'\n"
            "line 8: WARNING -- `short int' is promoted to `int' when passed through `...'\n"
            "line 9: WARNING -- `float' is promoted to `double' when passed through `...'\n");
  RunResult got = compile_and_run(source);
  EXPECT_EQ(got.status, 0) << got.err;
  // Prints 654479, the sum written out by its three parts.
  EXPECT_EQ(got.out, std::to_string(65 * 10000 + 4469 + 10) + "\n");
}

// ---------------------------------------------------------------------------
// The code of a variadic definition and of va_arg, from the templates

const std::string kPush = "\tsubl\t$8, %esp\n";
// Undoes kPush. A value on the evaluation stack takes a slot of 8 bytes even when it is a 4-byte
// word, so the two must stay the same size; a long double takes two slots.
const std::string kPop = "\taddl\t$8, %esp\n";

// The compiler writes such a line ahead of the code of an operation, naming it. The tests use it
// as an anchor: the same instructions under another operation's name do not match.
std::string comment(const std::string& text) { return "\t\t\t\t# " + text + "\n"; }
// The line number as the output shows it, padded to five columns: 2 gives " #    2". The buffer is
// large enough for any int: two characters, at most eleven for the number, the newline and the
// terminating zero make 15.
std::string marker(int line) {
  char buf[16];
  snprintf(buf, sizeof buf, " #%5d\n", line);
  return buf;
}
// After this code the saved %ebp is at 0(%ebp) and the return address at 4(%ebp), so the first
// argument is at 8(%ebp). The offsets expected in the tests below count from there.
std::string prologue(const char* name) {
  return comment(std::string("b_func_prologue (") + name + ")") + "\t.text\n.global " + name + "\n\t.type\t" +
         name + ", @function\n" + name + ":\n\tpushl\t%ebp\n\tmovl\t%esp, %ebp\n";
}
// `label` stands before the epilogue as a jump target. It is written even when the function's last
// statement is a return that has already left by its own leave and ret.
std::string epilogue(const char* label, const char* name) {
  return std::string(label) + ":\n" + comment(std::string("b_func_epilogue (") + name + ")") +
         "\tleave\n\tret\n\t.size\t" + name + ", .-" + name + "\n";
}
// Pushes an address, not a value. Parameters left where the caller put them have positive offsets,
// locals and copied parameters negative ones: the tests use 8 for the first and -8 for the second.
std::string loc_addr(int offset) {
  const std::string o = std::to_string(offset);
  return comment("b_push_loc_addr (offset = " + o + ")") + "\tleal\t" + o + "(%ebp), %eax\n" + kPush +
         "\tmovl\t%eax, (%esp)\n";
}
// Expects the address of the va_list on top of the stack, as loc_addr leaves it. `offset` is that
// of the first variable argument, whose address is stored in the va_list; the slot is then
// dropped, because va_start has no value.
std::string va_start_code(int offset) {
  return comment("b_va_start (offset = " + std::to_string(offset) + ")") + "\tmovl\t(%esp), %eax\n\tleal\t" +
         std::to_string(offset) + "(%ebp), %edx\n\tmovl\t%edx, (%eax)\n" + kPop;
}
// b_va_arg: the va_list's address in %ecx, the argument's in %eax, the
// va_list stepped past the argument, then the value loaded.
std::string va_arg_code(const char* tag, int size, const std::string& load) {
  // `size` is the step to the next argument, not the size of the type asked for: 4, 8 or 12. The
  // step is stored before `load` runs, so `load` may reuse %edx and %ecx but needs %eax intact.
  // The value overwrites the slot that held the va_list's address, which is why there is no pop
  // here.
  return comment(std::string("b_va_arg (") + tag + ")") + "\tmovl\t(%esp), %ecx\n\tmovl\t(%ecx), %eax\n\tleal\t" +
         std::to_string(size) + "(%eax), %edx\n\tmovl\t%edx, (%ecx)\n" + load;
}
// The integer types and pointers share this load, as each is passed as one 4-byte word.
const std::string kWordLoad = "\tmovl\t(%eax), %edx\n\tmovl\t%edx, (%esp)\n";
// Goes through the floating-point stack and fills the whole 8-byte slot.
const std::string kDoubleLoad = "\tfldl\t(%eax)\n\tfstpl\t(%esp)\n";
// A long long's two words; a long double's 10 bytes, into a second slot.
const std::string kLongLongLoad =
    "\tmovl\t(%eax), %edx\n\tmovl\t4(%eax), %ecx\n\tmovl\t%edx, (%esp)\n\tmovl\t%ecx, 4(%esp)\n";
// The slot that held the va_list's address has 8 bytes, too few for 10, so another 8 are taken
// before the store. The argument is addressed through %eax, so moving %esp between load and store
// does no harm.
const std::string kLongDoubleLoad = "\tfldt\t(%eax)\n\tsubl\t$8, %esp\n\tfstpt\t(%esp)\n";

// int f(int n, ...): n at 8, the variable arguments from 12; the va_list
// is the block's one local, at -8.
TEST(Varargs, CodeOfAVariadicDefinition) {
  RunResult r = run_onecc(
      "int f(int n, ...)\n{\n  __builtin_va_list ap;\n  __builtin_va_start(ap, n);\n"
      "  return __builtin_va_arg(ap, int);\n}\n");
  EXPECT_EQ(r.err, "");
  // The whole output is compared, so a change to any of these templates shows here. The order
  // tells how the operations hand over: each built-in first gets the va_list's address pushed,
  // va_start drops it again, and va_arg leaves the value in its place, where the return picks it
  // up at (%esp).
  EXPECT_EQ(r.out, marker(2) + prologue("f") + comment("b_store_formal_param (signed int)") + marker(3) +
                       marker(4) + comment("b_alloc_local_vars ( size = 4 )") + "\tleal\t-8(%ebp), %esp\n" +
                       loc_addr(-8) + va_start_code(12) + marker(5) + loc_addr(-8) +
                       va_arg_code("signed int", 4, kWordLoad) + comment("b_encode_return (signed int)") +
                       "\tmovl\t(%esp), %eax\n\tleave\n\tret\n" + marker(6) + epilogue(".LC0", "f") + marker(7));
}

// The variable arguments begin after the named ones, whatever their types:
// a double's 8 bytes (copied into the frame, not read from there), a
// float's 4, a long long's 8 and a long double's 12.
TEST(Varargs, VariableArgumentsBeginAfterTheNamedOnes) {
  // Each offset is 8, where the first argument lies, plus the room the named ones take, with char
  // and _Bool filling a word. For "char *p, double d, int i" that is 8 + 4 + 8 + 4 = 24; for "long
  // double x, long long q, _Bool b" it is 8 + 12 + 8 + 4 = 32.
  struct {
    const char* params;
    int offset;
  } const cases[] = {{"int a", 12},
                     {"double d", 16},
                     {"char c, float x", 16},
                     {"char *p, double d, int i", 24},
                     {"long long q", 16},
                     {"long double x", 20},
                     {"float a, long double x, float b", 28},
                     {"long double x, long long q, _Bool b", 32}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.params);
    const std::string params = c.params;
    // Takes what follows the last space as the parameter's name: "char c, float x" gives x. The
    // last parameter of a case must therefore be written with a space right before its name; "char
    // *p" in that place would give "*p".
    const std::string last = params.substr(params.rfind(' ') + 1);
    RunResult r = run_onecc("void f(" + params + ", ...) { __builtin_va_list ap; __builtin_va_start(ap, " + last +
                            "); }\n");
    // An empty stream also shows that the name cut out above was accepted as the last named
    // argument, as another one draws a warning.
    EXPECT_EQ(r.err, "");
    // The offset stands in both the operation's comment and its leal, so a match needs the two to
    // agree.
    EXPECT_NE(r.out.find(va_start_code(c.offset)), std::string::npos) << r.out;
  }
}

// Each type va_arg reads: a word for the integer types and pointers, a
// double's 8 bytes, a long long's 8, a long double's 12 (as a call passes
// it), and for a promoted type the int or double, converted.
TEST(Varargs, CodeOfVaArg) {
  // A case that leaves out `pop` gets the default. The long double case sets it, because its value
  // fills two slots and is discarded by an operation of its own.
  struct {
    const char* type;
    std::string code;
    const char* pop = "b_pop ()";  // what discards the value
  } const cases[] = {
      {"int", va_arg_code("signed int", 4, kWordLoad)},
      {"unsigned long", va_arg_code("unsigned long int", 4, kWordLoad)},
      {"char *", va_arg_code("pointer", 4, kWordLoad)},
      {"double", va_arg_code("double", 8, kDoubleLoad)},
      {"float", va_arg_code("double", 8, kDoubleLoad) + comment("b_convert (double -> float)") +
                    "\tfldl\t(%esp)\n\tfstps\t(%esp)\n"},
      {"long long", va_arg_code("signed long long int", 8, kLongLongLoad)},
      {"unsigned long long", va_arg_code("unsigned long long int", 8, kLongLongLoad)},
      {"long double", va_arg_code("long double", 12, kLongDoubleLoad), "b_pop (long double)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    // The value is not used, so the statement ends by discarding it, and that fixes what must
    // follow the read. The va_list is never started, which is harmless here: the code is compiled
    // and not run.
    RunResult r = run_onecc(std::string("void f(int n, ...) { __builtin_va_list ap; __builtin_va_arg(ap, ") + c.type +
                            "); }\n");
    // Looks for errors alone, since the float case rightly draws the promotion warning.
    EXPECT_EQ(r.err.find("ERROR"), std::string::npos) << r.err;
    // Address, read and pop must follow each other directly, so a stray conversion in between
    // fails the test. For float the conversion is part of the expected code: 8 bytes are read and
    // stepped over, then narrowed in the slot.
    EXPECT_NE(r.out.find(loc_addr(-8) + c.code + comment(c.pop)), std::string::npos) << r.out;
  }
}

// A float parameter: a prototype's arrives in one word and stays there; an
// old-style definition's arrives as a double, copied and narrowed.
TEST(Functions, FloatParametersAsEachConventionPassesThem) {
  // The operation's comment is followed at once by the use of x at 8(%ebp), which shows that no
  // code copies or converts the parameter.
  RunResult proto = run_onecc("float f(float x) { return x; }\n");
  EXPECT_NE(proto.out.find(comment("b_store_formal_param (float)") + loc_addr(8)), std::string::npos)
      << proto.out;
  // The caller passed 8 bytes, at 8(%ebp) and 12(%ebp). Both words go into a new slot, the
  // conversion narrows the value in place, and from then on x is the copy at -8, not the argument.
  RunResult old = run_onecc("float f(x) float x; { return x; }\n");
  EXPECT_NE(old.out.find(comment("b_store_promoted_float_param ()") +
                         "\tmovl\t8(%ebp), %eax\n\tmovl\t12(%ebp), %edx\n" + kPush +
                         "\tmovl\t%eax, (%esp)\n\tmovl\t%edx, 4(%esp)\n" + comment("b_convert (double -> float)") +
                         "\tfldl\t(%esp)\n\tfstps\t(%esp)\n" + loc_addr(-8)),
            std::string::npos)
      << old.out;
  // The caller: a prototype's float in one word of the argument area.
  RunResult call = run_onecc("void g(float); void f(float y) { g(y); }\n");
  // Four bytes, not eight: with a prototype in sight the float is not promoted to double.
  EXPECT_NE(call.out.find(comment("b_alloc_arglist (4 bytes)")), std::string::npos) << call.out;
  // The value is read before its slot is dropped. After the pop %esp is at the argument area, so
  // 0(%esp) is the first argument.
  EXPECT_NE(call.out.find(comment("b_load_arg (float)") + "\tmovl\t(%esp), %eax\n" + kPop +
                          "\tmovl\t%eax, 0(%esp)\n"),
            std::string::npos)
      << call.out;
}

// ---------------------------------------------------------------------------
// Diagnostics

struct DiagCase {
  const char* name;
  const char* source;
  const char* messages;  // the whole diagnostic stream
};

// Without state, like the fixture for the programs; the test body takes what it needs from the
// case.
class FunctionDiagnostics : public testing::TestWithParam<DiagCase> {};

// The stream is compared as a whole, so a message that comes twice, or a further one that follows
// from the first error, fails the case just as a missing one does.
TEST_P(FunctionDiagnostics, AreReportedOnce) {
  const DiagCase& c = GetParam();
  RunResult r = run_onecc(c.source);
  // Holds for the cases that expect an ERROR line too: the exit status does not tell whether
  // anything was reported, just the text does.
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, c.messages);
}

// Opens a variadic function whose last named parameter is n, with two va_lists and an int that
// serves as the wrong type. It joins with the string literal after it and leaves the body open, so
// the text that follows must supply the closing brace.
#define VA "int f(int n, ...) { __builtin_va_list ap, aq; int i; "
// An empty message means the source must be accepted in silence. Some cases hold their point in
// what is absent: g(1, nosuch) reports the undefined name but no "too few arguments", as the bad
// argument still counts. A callee reached through a named pointer is reported by the pointer's
// name, and one taken from an array without a name. Messages are listed in the order they come
// out, one newline each.
const DiagCase kDiagnostics[] = {
    // Calls of prototypes.
    {"too_many", "int g(int); void f() { g(1, 2); }", "line 1: ERROR -- too many arguments to function `g'\n"},
    {"too_few", "int g(int, int); void f() { g(1); }", "line 1: ERROR -- too few arguments to function `g'\n"},
    {"none_for_void", "int g(void); void f() { g(1); }", "line 1: ERROR -- too many arguments to function `g'\n"},
    {"too_few_before_ellipsis", "int g(int, ...); void f() { g(); }",
     "line 1: ERROR -- too few arguments to function `g'\n"},
    {"through_a_pointer", "int (*fp)(int); void f() { fp(); (*fp)(1, 2); }",
     "line 1: ERROR -- too few arguments to function `fp'\nline 1: ERROR -- too many arguments to function `fp'\n"},
    {"unnamed_callee", "int (*t[2])(int); void f() { t[0](); }", "line 1: ERROR -- too few arguments to function\n"},
    {"an_erroneous_argument_counts", "int g(int, int); void f() { g(1, nosuch); }",
     "line 1: ERROR -- `nosuch' is undefined\n"},
    {"without_a_prototype_any_count", "int g(); int h(a) { return a; } void f() { g(); g(1, 2.5); h(1, 2); }",
     "line 1: WARNING -- type of `a' defaults to `int'\n"},
    {"ellipsis_takes_more", "int g(int, ...); void f() { g(1, 2, 3.5, \"x\"); }", ""},
    // The built-ins.
    {"va_start_fixed", "int f(int n) { __builtin_va_list ap; __builtin_va_start(ap, n); return 0; }",
     "line 1: ERROR -- `va_start' used in function with fixed arguments\n"},
    {"va_start_old_style", "int f(n) int n; { __builtin_va_list ap; __builtin_va_start(ap, n); return 0; }",
     "line 1: ERROR -- `va_start' used in function with fixed arguments\n"},
    {"va_start_not_last", "int f(int a, int b, ...) { __builtin_va_list ap; __builtin_va_start(ap, a); return 0; }",
     "line 1: WARNING -- second parameter of `va_start' not last named argument\n"},
    {"va_start_shadowed_last", VA "{ int n; __builtin_va_start(ap, n); } return 0; }",
     "line 1: WARNING -- second parameter of `va_start' not last named argument\n"},
    {"va_start_one_argument", VA "__builtin_va_start(ap); return 0; }",
     "line 1: ERROR -- too few arguments to function `va_start'\n"},
    {"va_start_three_arguments", VA "__builtin_va_start(ap, n, n); return 0; }",
     "line 1: ERROR -- too many arguments to function `va_start'\n"},
    {"va_start_not_a_va_list", VA "__builtin_va_start(i, n); return 0; }",
     "line 1: ERROR -- first argument to `va_start' not of type `va_list'\n"},
    {"va_start_not_an_lvalue", VA "__builtin_va_start(ap + 1, n); return 0; }",
     "line 1: ERROR -- first argument to `va_start' is not an l-value\n"},
    {"va_start_is_void", VA "i = __builtin_va_start(ap, n); return 0; }",
     "line 1: ERROR -- type mismatch in assignment\n"},
    {"va_end_two_arguments", VA "__builtin_va_end(ap, aq); return 0; }",
     "line 1: ERROR -- too many arguments to function `va_end'\n"},
    {"va_end_none", VA "__builtin_va_end(); return 0; }", "line 1: ERROR -- too few arguments to function `va_end'\n"},
    {"va_end_not_a_va_list", VA "__builtin_va_end(i); return 0; }",
     "line 1: ERROR -- first argument to `va_end' not of type `va_list'\n"},
    {"va_copy_one_argument", VA "__builtin_va_copy(ap); return 0; }",
     "line 1: ERROR -- too few arguments to function `va_copy'\n"},
    {"va_copy_into_a_non_va_list", VA "__builtin_va_copy(i, ap); return 0; }",
     "line 1: ERROR -- first argument to `va_copy' not of type `va_list'\n"},
    {"va_arg_not_a_va_list", VA "return __builtin_va_arg(i, int); }",
     "line 1: ERROR -- first argument to `va_arg' not of type `va_list'\n"},
    {"va_arg_of_a_call", "__builtin_va_list g(); int f() { return __builtin_va_arg(g(), int); }",
     "line 1: ERROR -- first argument to `va_arg' is not an l-value\n"},
    {"va_arg_char", VA "return __builtin_va_arg(ap, char); }",
     "line 1: WARNING -- `char' is promoted to `int' when passed through `...'\n"},
    {"va_arg_unsigned_char", VA "return __builtin_va_arg(ap, unsigned char); }",
     "line 1: WARNING -- `unsigned char' is promoted to `int' when passed through `...'\n"},
    {"va_arg_short", VA "return __builtin_va_arg(ap, short); }",
     "line 1: WARNING -- `short int' is promoted to `int' when passed through `...'\n"},
    {"va_arg_unsigned_short", VA "return __builtin_va_arg(ap, unsigned short); }",
     "line 1: WARNING -- `short unsigned int' is promoted to `int' when passed through `...'\n"},
    {"va_arg_float", VA "return __builtin_va_arg(ap, float); }",
     "line 1: WARNING -- `float' is promoted to `double' when passed through `...'\n"},
    {"va_arg_void", VA "__builtin_va_arg(ap, void); return 0; }",
     "line 1: ERROR -- second argument to `va_arg' is of incomplete type `void'\n"},
    {"va_arg_array", VA "__builtin_va_arg(ap, int[2]); return 0; }",
     "line 1: ERROR -- second argument to `va_arg' is an array type\n"},
    {"va_arg_function", VA "__builtin_va_arg(ap, int(void)); return 0; }",
     "line 1: ERROR -- second argument to `va_arg' is a function type\n"},
    {"va_arg_bool", VA "return __builtin_va_arg(ap, _Bool); }",
     "line 1: WARNING -- `_Bool' is promoted to `int' when passed through `...'\n"},
    {"va_arg_long_long_and_long_double", VA "__builtin_va_arg(ap, long long); __builtin_va_arg(ap, unsigned long long); "
     "__builtin_va_arg(ap, long double); return 0; }", ""},
    {"va_list_is_a_char_pointer", VA "char *p = ap; ap = p; __builtin_va_copy(ap, p); return sizeof ap; }", ""},
    // Old-style definitions.
    {"declared_twice", "int f(a) int a; int a; { return a; }", "line 1: ERROR -- redefinition of parameter `a'\n"},
    {"not_a_parameter", "int f(a) int a, b; { return a; }",
     "line 1: ERROR -- declaration for parameter `b' but no such parameter\n"},
    {"storage_class", "int f(a) static int a; { return a; }",
     "line 1: ERROR -- storage class specified for parameter `a'\n"},
    {"register_is_allowed", "int f(a) register int a; { return a; }", ""},
    {"void_parameter", "int f(a) void a; { return 0; }", "line 1: ERROR -- parameter `a' has void type\n"},
    {"defaults_to_int", "int f(a, b) char a; { return a + b; }",
     "line 1: WARNING -- type of `b' defaults to `int'\n"},
    {"repeated_in_the_list", "int f(a, a) int a; { }",
     "line 1: ERROR -- duplicate parameter declaration for `a'\n"},
    {"names_without_types", "int f(a, b); int (*g)(x);",
     "line 1: WARNING -- parameter names (without types) in function declaration\n"
     "line 1: WARNING -- parameter names (without types) in function declaration\n"},
    {"names_in_a_parameter", "int f(int g(a));",
     "line 1: WARNING -- parameter names (without types) in function declaration\n"},
    // An old-style definition after a prototype (C's rules, and gcc's for a
    // type written as the prototype writes it).
    {"promoted_types_match", "int f(int, double); int f(a, d) char a; float d; { return a; }", ""},
    {"written_types_match", "int f(char, float); int f(a, d) char a; float d; { return a; }", ""},
    {"argument_mismatch", "int f(int, int); int f(a, d) char a; double d; { return a; }",
     "line 1: ERROR -- argument `d' doesn't match prototype\n"},
    {"count_mismatch", "int f(int, int); int f(a) int a; { return a; }",
     "line 1: ERROR -- number of arguments doesn't match prototype\n"},
    {"empty_list_against_void", "int f(void); int f() { return 0; }", ""},
    {"empty_list_against_parameters", "int f(int); int f() { return 0; }",
     "line 1: ERROR -- number of arguments doesn't match prototype\n"},
    {"variadic_prototype", "int f(int, ...); int f(a) int a; { return a; }",
     "line 1: WARNING -- `f' defined as variadic function without prototype\n"},
    {"result_mismatch", "char f(int); int f(a) int a; { return a; }",
     "line 1: ERROR -- incompatible return type in function declaration\n"},
    // Pointers to functions with and without prototypes.
    {"compatible_pointers", "int g(int, double); int h(); int (*p)(); int (*q)(int, double); "
                            "void f() { p = g; q = h; p = q; q = p; p == q; }",
     ""},
    {"promotable_parameter", "int g(char); int (*p)(); void f() { p = g; }",
     "line 1: ERROR -- type mismatch in pointer conversion\n"},
    {"ellipsis_against_none", "int g(int, ...); int (*p)(); void f() { p = g; }",
     "line 1: ERROR -- type mismatch in pointer conversion\n"},
    {"prototypes_differ", "int g(int); int (*p)(int, int); void f() { p = g; }",
     "line 1: ERROR -- type mismatch in pointer conversion\n"},
    // Declarations repeated.
    {"prototype_repeated", "int f(int); int f(int); extern int f(int); int f(int a) { return a; } int f(int);", ""},
    {"prototype_after_none", "int f(); int f(double); void g() { f(1); }", ""},
    {"incompatible_redeclaration", "int f(int); int f(char);", "line 1: ERROR -- duplicate declaration for f\n"},
    // inline.
    {"inline_variable", "inline int x; int f(inline int a);",
     "line 1: WARNING -- variable `x' declared `inline'\nline 1: WARNING -- variable `a' declared `inline'\n"},
    {"inline_main", "inline int main(void) { return 0; }", "line 1: WARNING -- cannot inline function `main'\n"},
    {"inline_repeated", "inline inline int f(void); static inline int g(void) { return 1; }", ""},
};
#undef VA

// The prefix is shared with the other suites of this file; the fixture's name keeps the full test
// names apart.
INSTANTIATE_TEST_SUITE_P(Functions, FunctionDiagnostics, testing::ValuesIn(kDiagnostics),
                         [](const testing::TestParamInfo<DiagCase>& i) { return std::string(i.param.name); });

// A call of a function declared without a prototype after one is given:
// the prototype converts the arguments from then on (f(1) passes 1.0).
TEST(Functions, ALaterPrototypeConvertsTheArguments) {
  // The prototype must stand before the call: it is what is known of f at that point that decides
  // how 1 is passed.
  RunResult r = run_onecc("int f(); int f(double); void g() { f(1); }\n");
  // Eight bytes are the double's; passed as an int, the argument would need four.
  EXPECT_NE(r.out.find(comment("b_alloc_arglist (8 bytes)")), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(comment("b_load_arg (double)")), std::string::npos) << r.out;
}

// ---------------------------------------------------------------------------
// inline's symbols against gcc -std=c99's

struct InlineCase {
  const char* name;
  // Must compile with both compilers, since a failure of either one fails the case.
  const char* source;
};

// "NAME TYPE" for each symbol of the object both compilers make from
// `source`, onecc's then a line "--", then gcc's.
std::string both_symbols(const std::string& source) {
  // The source arrives on standard input and is saved first because both compilers need it; onecc
  // reads it from there and writes the object to standard output. The && chain stops at the first
  // step that fails. -w keeps gcc's warnings out, and -fno-pie keeps its object free of the
  // symbols that position-independent code brings in. nm -P prints name, type, value and size, and
  // awk drops the last two, which depend on the code each compiler generates.
  RunResult r = run_command(
      "cat > p.c && '" + std::string(ONECC_PATH) + "' -c < p.c > o.o && gcc -std=c99 -m32 -fno-pie -w -c p.c -o g.o && "
      "{ nm -P o.o | awk '{print $1, $2}'; echo --; nm -P g.o | awk '{print $1, $2}'; }",
      source);
  // The failure text takes the place of the listing, so the test finds no separator in it and
  // prints it as the reason.
  return r.status == 0 ? r.out : "failed: " + r.err;
}

class InlineSymbols : public testing::TestWithParam<InlineCase> {};

TEST_P(InlineSymbols, AreGccs) {
  const std::string both = both_symbols(GetParam().source);
  const size_t split = both.find("--\n");
  // Has to stop the test: with npos, split + 3 would wrap around to 2 and the comparison below
  // would set two meaningless pieces side by side.
  ASSERT_NE(split, std::string::npos) << both;
  // The 3 skips the separator and its newline. nm sorts by name, so the order in which a compiler
  // writes its functions does not matter, but a symbol missing on one side or of another type
  // does, such as a local t against a global T.
  EXPECT_EQ(both.substr(0, split), both.substr(split + 3)) << GetParam().source;
}

// No expected symbols are listed, as gcc's object is the reference. Several cases can be settled
// only at the end of the input: in "used_then_made_external" the plain declaration that makes f
// external comes after both its definition and a call. Others turn on who the caller is: g is
// called from f alone in the two "uses_in" cases, which differ in whether an extern declaration
// makes f's definition one to be written.
const InlineCase kInline[] = {
    {"inline_definition_alone", "inline int f(void) { return 1; }"},
    {"inline_definition_called", "inline int f(void) { return 1; } int main(void) { return f(); }"},
    {"extern_declaration_after", "inline int f(void) { return 1; } extern int f(void);"},
    {"plain_declaration_after", "inline int f(void) { return 1; } int f(void);"},
    {"plain_declaration_before", "int f(void); inline int f(void) { return 1; }"},
    {"extern_inline", "extern inline int f(void) { return 1; }"},
    {"extern_inline_declaration_after", "inline int f(void) { return 1; } extern inline int f(void);"},
    {"definition_without_inline", "inline int f(void); int f(void) { return 1; }"},
    {"inline_everywhere", "inline int f(void); inline int f(void) { return 1; } inline int f(void);"},
    {"block_scope_declaration_does_not_count",
     "inline int f(void) { return 1; } int main(void) { extern int f(void); return f(); }"},
    {"used_then_made_external", "inline int f(void) { return 1; } int g(void) { return f(); } int f(void);"},
    {"static_inline_unused", "static inline int f(void) { return 1; }"},
    {"static_inline_used", "static inline int f(void) { return 1; } int main(void) { return f(); }"},
    {"static_inline_used_before_definition",
     "static inline int f(void); int main(void) { return f(); } static inline int f(void) { return 1; }"},
    {"static_then_inline", "static int f(void); inline int f(void) { return 1; }"},
    {"static_then_inline_used", "static int f(void); inline int f(void) { return 1; } int main(void) { return f(); }"},
    {"static_declared_used_then_inline",
     "static int a(void); int main(void) { return a(); } static inline int a(void) { return 1; }"},
    {"inline_only_after_definition", "static int f(void) { return 1; } inline int f(void);"},
    {"static_inline_declaration_first", "static inline int f(void); static int f(void) { return 1; }"},
    {"uses_in_a_dropped_definition", "static inline int g(void) { return 2; } inline int f(void) { return g(); }"},
    {"uses_in_a_written_definition",
     "static inline int g(void) { return 2; } inline int f(void) { return g(); } extern int f(void);"},
    {"chain_of_static_inline",
     "static inline int a(void) { return 1; } static inline int b(void) { return a(); } "
     "static inline int c(void) { return b(); } int main(void) { return c(); }"},
    {"static_inline_calling_itself", "static inline int a(int n) { return n ? a(n - 1) : 0; }"},
    {"strings_and_constants_of_held_code",
     "int puts(const char *); inline void f(void) { puts(\"held\"); } "
     "static inline double g(void) { puts(\"also\"); return 2.5; } int main(void) { return g() > 1.5; }"},
};

INSTANTIATE_TEST_SUITE_P(Functions, InlineSymbols, testing::ValuesIn(kInline),
                         [](const testing::TestParamInfo<InlineCase>& i) { return std::string(i.param.name); });

}  // namespace
