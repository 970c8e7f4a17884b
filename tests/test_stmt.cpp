// Statements and function definitions: the labels, jumps and tests each
// statement writes, in order, and the diagnostics of statements and function
// definitions.
//
// The assembly of one function is reduced to its control skeleton: labels,
// jumps, the comments of the statement-level operations, the constants that
// mark which statement's code stands where, and returns.  Expected skeletons
// are written in a short notation expanded by `expand`:
//   "# text"    the comment line "\t\t\t\t# text"
//   "#- text"   the second line of a b_cond_jump comment
//   ".LC3:"     a label line, as is
//   "jmp .LC3"  an instruction: tab, mnemonic, tab, operands
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run.h"
#include "tests/support/cases.h"

namespace {

using test_support::PrintTo;

using Lines = std::vector<std::string>;

// Tests whether s begins with p. When s is shorter than p, compare looks only at the characters s
// has and reports a difference, so short and empty lines simply fail to match and nothing is read
// past the end. An empty p would match any string.
bool starts_with(const std::string& s, const std::string& p) { return s.compare(0, p.size(), p) == 0; }

// Accepts exactly ".LC", one or more decimal digits and a closing colon. A function's own label
// such as "f:" is refused, so the skeleton names functions through their prologue and epilogue
// comments.
bool is_lc_label(const std::string& l) {
  // The prefix test comes first, so back() is never called on an empty line. Five characters is
  // the shortest valid form, as in ".LC3:"; the size check refuses ".LC:", which has no digits for
  // the loop below to test.
  if (!starts_with(l, ".LC") || l.size() < 5 || l.back() != ':') return false;
  // Starts behind ".LC" and stops one short of the end, leaving out the colon that was checked
  // above. For ".LC12:" it looks at positions 3 and 4.
  for (size_t i = 3; i + 1 < l.size(); ++i)
    if (l[i] < '0' || l[i] > '9') return false;
  return true;
}

// Decides whether one line of assembly belongs to the control skeleton. Anything not matched here
// vanishes before the comparison, so loads, comparisons and arithmetic leave no trace: the test i
// < 10 shows up only as the constant 10 and the conditional jump after it. Keeping a further
// operation means changing the expected lists of the cases that write it.
bool keep(const std::string& l) {
  // Beginnings of operation comments, matched as plain prefixes. The trailing blank in entries
  // such as "b_push_const_int " ends the name there, so an operation whose longer name merely
  // starts the same way is not kept. Entries without the blank match longer names too.
  static const char* const ops[] = {"b_func_prologue",     "b_func_epilogue", "b_store_formal_param",
                                    "b_jump ",             "b_cond_jump ",    "b_dispatch ",
                                    "b_pop ",              "b_restore_stack", "b_encode_return",
                                    "b_push_const_int ",   "b_convert ",      "b_alloc_local_vars",
                                    "b_push_const_double "};
  if (is_lc_label(l)) return true;
  // The continuation line of a conditional jump's comment names no operation and is known only by
  // its indentation. The run of blanks must stay equal to the one that expand writes for "#- ", or
  // the cases with a conditional jump stop matching.
  if (starts_with(l, "\t\t\t\t#              ")) return true;
  for (const char* op : ops)
    if (starts_with(l, std::string("\t\t\t\t# ") + op)) return true;
  // The "\tj" prefix takes in jmp as well as conditional jumps such as je, jne and jp. The two
  // return instructions have no operands and are compared as whole lines.
  if (starts_with(l, "\tj") || l == "\tleave" || l == "\tret") return true;
  // Of the leal instructions only those that set %esp from an offset to %ebp are kept, since they
  // show where block storage is taken or the stack pointer is restored. Address computations into
  // other registers are dropped.
  const std::string esp = "(%ebp), %esp";
  // The length is checked before the subtraction: for a line shorter than the suffix the unsigned
  // difference would wrap around, and compare would throw for a position past the end.
  return starts_with(l, "\tleal\t") && l.size() > esp.size() &&
         l.compare(l.size() - esp.size(), esp.size(), esp) == 0;
}

// Reduces the assembly to the lines that keep accepts, in their original order. Each kept line is
// written back with a newline, even a last line that had none, so the result has the same form as
// what expand returns. Text with nothing to keep gives an empty string.
std::string skeleton(const std::string& asm_text) {
  std::istringstream in(asm_text);
  std::string line, out;
  while (std::getline(in, line))
    if (keep(line)) out += line + "\n";
  return out;
}

// Turns the short notation into the exact text that skeleton leaves, one newline after each entry.
// The comment forms are tested before the label form, so a comment that happened to end in a colon
// would still be indented as a comment. Entries must not be empty, because back() is called on
// whatever is not a comment.
std::string expand(const Lines& lines) {
  std::string out;
  for (const std::string& l : lines) {
    // The three characters of the marker are cut off and replaced by the wide indentation, so "#-
    // .LC1)" becomes a comment line holding just ".LC1)" after the blanks.
    if (starts_with(l, "#- ")) {
      out += "\t\t\t\t#              " + l.substr(3);
    } else if (starts_with(l, "# ")) {
      out += "\t\t\t\t" + l;
    } else if (l.back() == ':') {
      out += l;
    } else {
      // Only the first blank separates mnemonic from operands and becomes a tab; later ones stay.
      // Thus "leal -8(%ebp), %esp" keeps the blank after its comma, and "leave", which has no
      // blank, gets just the leading tab.
      size_t sp = l.find(' ');
      out += sp == std::string::npos ? "\t" + l : "\t" + l.substr(0, sp) + "\t" + l.substr(sp + 1);
    }
    out += "\n";
  }
  return out;
}

// The lines of a function's end: its exit label and epilogue.
Lines fn_end(const std::string& exit_label, const std::string& name) {
  // The exit label is expected even where no jump goes to it, as in the cases whose return
  // statements write their own leave and ret. That is why a function ending in a return shows the
  // leave and ret pair twice. An empty name gives "b_func_epilogue ()", used for the definition
  // that has no valid function name.
  return {exit_label + ":", "# b_func_epilogue (" + name + ")", "leave", "ret"};
}

// Joins two runs of lines, so an expected skeleton reads from left to right in the order of the
// output. The left side is taken by value, which leaves shared lists such as kRet0 unchanged. A
// bare brace list cannot be an operand of +, hence the Lines{...} around single entries in the
// table.
Lines operator+(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// One source program with the skeleton and the diagnostics it must give. The name becomes part of
// the test's name, so it has to be unique within the table and made of letters, digits and
// underscores.
struct SkeletonCase {
  const char* name;
  const char* source;  // one line, so no line-number comment falls inside
  // Written in the short notation; the test passes it through expand before comparing.
  Lines expected;
  // Left out for programs that must compile silently: the default empty string still takes part in
  // the comparison, so an unexpected warning fails the case.
  const char* err = "";  // the diagnostics expected
};

// Found by GoogleTest through the argument's type. It makes a failure name the case where the raw
// bytes of the struct would otherwise be printed.
void PrintTo(const SkeletonCase& c, std::ostream* os) { *os << c.name; }

class Skeleton : public testing::TestWithParam<SkeletonCase> {};

// Compiles the case and compares status, diagnostics and skeleton. The checks are EXPECTs, so a
// wrong diagnostic does not hide a wrong skeleton.
TEST_P(Skeleton, WritesLabelsJumpsAndTestsInOrder) {
  const SkeletonCase& c = GetParam();
  RunResult r = run_onecc(std::string(c.source) + "\n");
  // Zero is expected even from the cases that report an ERROR: the compiler goes on after a
  // diagnostic, and the assembly it still writes is checked as well.
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, c.err);
  // Prints the unfiltered assembly on failure, because the two skeletons alone do not show which
  // code around a jump went wrong.
  EXPECT_EQ(skeleton(r.out), expand(c.expected)) << r.out;
}

// The code of "return 0;": the value is encoded and the function left on the spot, without a jump
// to the exit label. This list and kPop must be defined above the case table, since objects in one
// source file are initialized in order and the table copies them.
const Lines kRet0 = {"# b_push_const_int (0)", "# b_encode_return (signed int)", "leave", "ret"};

// A dispatch step: compare with `value`, jump to `label` when equal, else go on at `skip`.
Lines dispatch(int value, const std::string& label, const std::string& skip) {
  // The sense of the test is reversed: jne steps over an unconditional jump to the case.
  // dispatch(3, ".LC5", ".LC6") therefore stands for the comment with 3 and .LC5, "jne .LC6", the
  // jump to .LC5 with its own comment, and the label ".LC6:", where the next comparison or the
  // final pop follows. The odd spacing inside the comment has to match the output exactly.
  return {"# b_dispatch (  == ,signed int, " + std::to_string(value) + ", " + label + ", pop on jump )",
          "jne " + skip, "# b_jump ( destination = " + label + " )", "jmp " + label, skip + ":"};
}

// A conditional jump on an integer value: two comment lines and the instruction. With nonzero
// false it is "je", leaving an if or a loop when the value is zero; with nonzero true it is "jne",
// used by do to go back to its body. A double needs a further jp and a label of its own, so the
// float case spells out its lines.
Lines cond(const std::string& tag, bool nonzero, const std::string& label) {
  return {"# b_cond_jump (" + tag + (nonzero ? ", NON-ZERO," : ", ZERO,"), "#- " + label + ")",
          std::string(nonzero ? "jne " : "je ") + label};
}

// An unconditional jump appears as two lines, its comment and the jmp, and both must name the same
// label.
Lines jump(const std::string& label) {
  return {"# b_jump ( destination = " + label + " )", "jmp " + label};
}

// A constant that stays in use, as an operand of a comparison or as a returned value. Where the
// value is dropped at the end of a statement, stmt adds the pop.
Lines konst(int v) { return {"# b_push_const_int (" + std::to_string(v) + ")"}; }

// An expression statement ending in the constant v: its marker and the pop.
Lines stmt(int v) { return konst(v) + Lines{"# b_pop ()"}; }

// The start of a function whose parameters are all int, with one store line per parameter; zero
// gives the prologue alone. Functions with char, float or double parameters write these lines by
// hand, since the type is part of the text.
Lines head(const std::string& name, int int_params) {
  Lines v = {"# b_func_prologue (" + name + ")"};
  for (int i = 0; i < int_params; ++i) v.push_back("# b_store_formal_param (signed int)");
  return v;
}

// A pop without a constant before it. It follows the last comparison of a switch, where no case
// matched and the tested value is still to be dropped, and it ends a for clause that is just a
// variable.
const Lines kPop = {"# b_pop ()"};

// Label numbers show the order in which labels are drawn, not placed. The exit label comes first,
// .LC0 in the first function. A while then draws its continue and break labels; do and for draw a
// third for the top of the body or the test; a switch draws its dispatch and break labels, then
// those of its cases, and its comparisons draw theirs last. One extra label drawn early therefore
// shifts all later numbers. The sources assign different constants so that stmt(1) or stmt(2)
// tells which statement's code stands at a place.
const SkeletonCase kSkeletonCases[] = {
    {"IfWithoutElse", "int g; int f(int a) { if (a) g = 1; return 0; }",
     head("f", 1) + cond("signed int", false, ".LC1") + stmt(1) + Lines{".LC1:"} + kRet0 +
         fn_end(".LC0", "f")},
    {"IfElse", "int g; int f(int a) { if (a) g = 1; else g = 2; return 0; }",
     head("f", 1) + cond("signed int", false, ".LC1") + stmt(1) + jump(".LC2") +
         Lines{".LC1:"} + stmt(2) + Lines{".LC2:"} + kRet0 +
         fn_end(".LC0", "f")},
    {"DanglingElseBelongsToInnerIf", "int g; int f(int a, int b) { if (a) if (b) g = 1; else g = 2; return 0; }",
     head("f", 2) + cond("signed int", false, ".LC1") + cond("signed int", false, ".LC2") + stmt(1) +
         jump(".LC3") + Lines{".LC2:"} + stmt(2) +
         Lines{".LC3:", ".LC1:"} + kRet0 + fn_end(".LC0", "f")},
    {"While", "int f(int i) { while (i < 10) i = i + 1; return 0; }",
     head("f", 1) + Lines{".LC1:"} + konst(10) + cond("signed int", false, ".LC2") +
         stmt(1) + jump(".LC1") + Lines{".LC2:"} + kRet0 + fn_end(".LC0", "f")},
    {"DoJumpsBackWhenNonZero", "int f(int i) { do i = i - 3; while (i); return 0; }",
     head("f", 1) + Lines{".LC3:"} + stmt(3) + Lines{".LC1:"} +
         cond("signed int", true, ".LC3") + Lines{".LC2:"} + kRet0 + fn_end(".LC0", "f")},
    {"ForWithAllClauses", "int f(int i) { for (i = 5; i < 10; i = i + 2) i = 7; return 0; }",
     head("f", 1) + stmt(5) + Lines{".LC3:"} + konst(10) + cond("signed int", false, ".LC2") +
         stmt(7) + Lines{".LC1:"} + stmt(2) + jump(".LC3") +
         Lines{".LC2:"} + kRet0 + fn_end(".LC0", "f")},
    {"ForWithoutClausesHasNoTest", "int f(int i) { for (;;) break; return 0; }",
     head("f", 1) + Lines{".LC3:"} + jump(".LC2") + Lines{".LC1:"} +
         jump(".LC3") + Lines{".LC2:"} + kRet0 + fn_end(".LC0", "f")},
    {"ForThirdClauseAloneDropsItsAddress", "int f(int i) { for (; i; i) continue; return 0; }",
     head("f", 1) + Lines{".LC3:"} + cond("signed int", false, ".LC2") + jump(".LC1") +
         Lines{".LC1:"} + kPop + jump(".LC3") + Lines{".LC2:"} + kRet0 +
         fn_end(".LC0", "f")},
    {"SwitchWithoutDefaultDispatchesNewestFirst",
     "int g; int f(int x) { switch (x) { case 1: g = 10; case 2: g = 20; break; case 3: g = 30; } return 0; }",
     head("f", 1) + jump(".LC1") + Lines{".LC3:"} + stmt(10) +
         Lines{".LC4:"} + stmt(20) + jump(".LC2") + Lines{".LC5:"} +
         stmt(30) + jump(".LC2") + Lines{".LC1:"} + dispatch(3, ".LC5", ".LC6") +
         dispatch(2, ".LC4", ".LC7") + dispatch(1, ".LC3", ".LC8") + kPop +
         Lines{".LC2:"} + kRet0 + fn_end(".LC0", "f")},
    {"SwitchWithDefaultJumpsToItLast",
     "int g; int f(int x) { switch (x) { case 1: g = 10; default: g = 30; case -2: g = 20; } return 0; }",
     head("f", 1) + jump(".LC1") + Lines{".LC3:"} + stmt(10) +
         Lines{".LC4:"} + stmt(30) + Lines{".LC5:"} + stmt(20) +
         jump(".LC2") + Lines{".LC1:"} + dispatch(-2, ".LC5", ".LC6") +
         dispatch(1, ".LC3", ".LC7") + kPop + jump(".LC4") + Lines{".LC2:"} + kRet0 +
         fn_end(".LC0", "f")},
    {"BreakAndContinueInSwitchInLoop",
     "int f(int i) { while (i) switch (i) { case 1: break; case 2: continue; } return 0; }",
     // loop C .LC1, B .LC2; switch D .LC3, break .LC4; cases .LC5, .LC6
     head("f", 1) + Lines{".LC1:"} + cond("signed int", false, ".LC2") + jump(".LC3") +
         Lines{".LC5:"} + jump(".LC4") + Lines{".LC6:"} + jump(".LC1") +
         jump(".LC4") + Lines{".LC3:"} + dispatch(2, ".LC6", ".LC7") +
         dispatch(1, ".LC5", ".LC8") + kPop + Lines{".LC4:"} + jump(".LC1") +
         Lines{".LC2:"} + kRet0 + fn_end(".LC0", "f")},
    {"BreakAndContinueInLoopInSwitch",
     "int f(int i) { switch (i) { case 1: for (;;) { case 2: break; continue; } } return 0; }",
     // switch D .LC1, break .LC2; case 1 .LC3; loop C .LC4, B .LC5, T .LC6; case 2 .LC7
     head("f", 1) + jump(".LC1") + Lines{".LC3:", ".LC6:", ".LC7:"} + jump(".LC5") +
         jump(".LC4") + Lines{".LC4:"} + jump(".LC6") + Lines{".LC5:"} +
         jump(".LC2") + Lines{".LC1:"} + dispatch(2, ".LC7", ".LC8") +
         dispatch(1, ".LC3", ".LC9") + kPop + Lines{".LC2:"} + kRet0 + fn_end(".LC0", "f")},
    {"SwitchOnCharIsWidened", "int f(char c) { switch (c) { case 'a': return 1; } return 0; }",
     Lines{"# b_func_prologue (f)", "# b_store_formal_param (signed char)"} +
         Lines{"# b_convert (signed char -> signed int)"} + jump(".LC1") +
         Lines{".LC3:"} + konst(1) +
         Lines{"# b_encode_return (signed int)", "leave", "ret"} + jump(".LC2") +
         Lines{".LC1:"} + dispatch(97, ".LC3", ".LC4") + kPop +
         Lines{".LC2:"} + kRet0 + fn_end(".LC0", "f")},
    {"FloatConditionIsWidened", "int f(float x) { if (x) return 1; return 0; }",
     Lines{"# b_func_prologue (f)", "# b_store_formal_param (float)", "# b_convert (float -> double)"} +
         Lines{"# b_cond_jump (double, ZERO,", "#- .LC1)", "jp .LC2", "je .LC1", ".LC2:"} +
         konst(1) + Lines{"# b_encode_return (signed int)", "leave", "ret", ".LC1:"} + kRet0 +
         fn_end(".LC0", "f")},
    {"ReturnWithoutValue", "int f() { return; }",
     head("f", 0) + Lines{"# b_encode_return (void)", "leave", "ret"} + fn_end(".LC0", "f")},
    {"ReturnConvertsDoubleToInt", "int f(double d) { return d; }",
     Lines{"# b_func_prologue (f)", "# b_store_formal_param (double)",
                              "# b_convert (double -> signed int)", "# b_encode_return (signed int)", "leave",
                              "ret"} +
         fn_end(".LC0", "f")},
    {"ReturnConvertsIntToDouble", "double f() { return 3; }",
     head("f", 0) + Lines{"# b_push_const_int (3)", "# b_convert (signed int -> double)",
                                             "# b_encode_return (double)", "leave", "ret"} +
         fn_end(".LC0", "f")},
    {"VoidCallStatementHasNoPop", "void g(); void f() { g(); }", head("f", 0) + fn_end(".LC0", "f")},
    {"LabelsOfSeveralFunctionsShareOneCounter", "int f() { return 0; } int g(int a) { while (a) ; return 0; }",
     head("f", 0) + kRet0 + fn_end(".LC0", "f") + head("g", 1) + Lines{".LC2:"} +
         cond("signed int", false, ".LC3") + jump(".LC2") + Lines{".LC3:"} + kRet0 +
         fn_end(".LC1", "g")},
    {"NoRestoreWhenBodyTakesNoStorage", "int f(int x) { int t; switch (x) { case 1: t = 1; } return 0; }",
     head("f", 1) + Lines{"# b_alloc_local_vars ( size = 4 )", "leal -8(%ebp), %esp"} +
         jump(".LC1") + Lines{".LC3:"} + stmt(1) + jump(".LC2") +
         Lines{".LC1:"} + dispatch(1, ".LC3", ".LC4") + kPop +
         Lines{".LC2:"} + kRet0 + fn_end(".LC0", "f")},
    {"RestoreAfterLabelsPastBodyStorage",
     "int f(int x) { switch (x) { int t; case 1: t = 1; { double d; default: t = 2; } case 2: t = 3; } "
     "return 0; }",
     head("f", 1) + jump(".LC1") +
         Lines{"# b_alloc_local_vars ( size = 4 )", "leal -8(%ebp), %esp", ".LC3:",
                                  "# b_restore_stack (offset = -8)", "leal -8(%ebp), %esp"} +
         stmt(1) +
         Lines{"# b_alloc_local_vars ( size = 8 )", "leal -16(%ebp), %esp", ".LC4:",
                                  "# b_restore_stack (offset = -16)", "leal -16(%ebp), %esp"} +
         stmt(2) +
         Lines{".LC5:", "# b_restore_stack (offset = -16)", "leal -16(%ebp), %esp"} +
         stmt(3) + jump(".LC2") + Lines{".LC1:"} + dispatch(2, ".LC5", ".LC6") +
         dispatch(1, ".LC3", ".LC7") + kPop + jump(".LC4") + Lines{".LC2:"} + kRet0 +
         fn_end(".LC0", "f")},
    {"RestoreComparesWithTheInnermostSwitch",
     "int f(int x) { switch (x) { int t; case 1: switch (x) { case 2: t = 2; } } return 0; }",
     // outer D .LC1, break .LC2, case .LC3; inner D .LC4, break .LC5, case .LC6
     head("f", 1) + jump(".LC1") +
         Lines{"# b_alloc_local_vars ( size = 4 )", "leal -8(%ebp), %esp", ".LC3:",
               "# b_restore_stack (offset = -8)", "leal -8(%ebp), %esp"} +
         jump(".LC4") + Lines{".LC6:"} + stmt(2) + jump(".LC5") + Lines{".LC4:"} + dispatch(2, ".LC6", ".LC7") +
         kPop + Lines{".LC5:"} + jump(".LC2") + Lines{".LC1:"} + dispatch(1, ".LC3", ".LC8") + kPop +
         Lines{".LC2:"} + kRet0 + fn_end(".LC0", "f")},
    {"NoRestoreForALabelOutsideAnySwitch", "int f() { int t; { double d; case 1: t = 1; } return 0; }",
     head("f", 0) +
         Lines{"# b_alloc_local_vars ( size = 4 )", "leal -8(%ebp), %esp", "# b_alloc_local_vars ( size = 8 )",
               "leal -16(%ebp), %esp", ".LC1:"} +
         stmt(1) + kRet0 + fn_end(".LC0", "f"),
     "line 1: ERROR -- case label not inside switch\n"},
    {"UndefinedConditionWritesNoTestButPlacesLabels",
     "int g; int f() { if (y) g = 1; while (y) g = 2; return 0; }",
     head("f", 0) + stmt(1) + Lines{".LC1:", ".LC2:"} + stmt(2) + jump(".LC2") +
         Lines{".LC3:"} + kRet0 + fn_end(".LC0", "f"),
     "line 1: ERROR -- `y' is undefined\nline 1: ERROR -- `y' is undefined\n"},
    {"ErroneousReturnWritesNothing", "int *p; int f() { return p; }",
     head("f", 0) + fn_end(".LC0", "f"), "line 1: ERROR -- type mismatch in assignment\n"},
    {"VoidFunctionWarnsAndReturnsTheValueAsItIs", "void f() { return 1.5; }",
     head("f", 0) + Lines{"# b_push_const_double (1.5000000000000000e+00)", ".LC1:",
                                             "# b_encode_return (double)", "leave", "ret"} +
         fn_end(".LC0", "f"),
     "line 1: WARNING -- value returned in function returning void\n"},
    {"ErroneousDeclarationGetsAnAnonymousBody", "int x { return; }",
     Lines{"# b_encode_return (void)", "leave", "ret"} + fn_end(".LC0", ""),
     "line 1: ERROR -- id in function declaration not of function type\n"},
    {"SecondDefinitionIsWrittenAgain", "int f() { return 1; } int f() { return 2; }",
     head("f", 0) + konst(1) + Lines{"# b_encode_return (signed int)", "leave", "ret"} +
         fn_end(".LC0", "f") + head("f", 0) + konst(2) +
         Lines{"# b_encode_return (signed int)", "leave", "ret"} + fn_end(".LC1", "f"),
     "line 1: ERROR -- duplicate or incompatible function declaration `f'\n"},
    // User labels: each name drawn at the first goto or label naming it, the
    // label placed before its statement's code, and after it a restore of
    // %esp once the function has block storage below its parameter copies.
    {"LabelBeforeItsStatementAndGotoBack", "int f(int x) { l: x = 1; goto l; return 0; }",
     head("f", 1) + Lines{".LC1:"} + stmt(1) + jump(".LC1") + kRet0 + fn_end(".LC0", "f")},
    {"ForwardGotoDrawsTheName", "int f(int x) { goto out; x = 1; out: x = 2; return 0; }",
     head("f", 1) + jump(".LC1") + stmt(1) + Lines{".LC1:"} + stmt(2) + kRet0 + fn_end(".LC0", "f")},
    {"LabelInBlockRestoresItsStorage", "int f(int x) { { int t; l: t = 1; } goto l; return 0; }",
     head("f", 1) +
         Lines{"# b_alloc_local_vars ( size = 4 )", "leal -8(%ebp), %esp", ".LC1:",
               "# b_restore_stack (offset = -8)", "leal -8(%ebp), %esp"} +
         stmt(1) + jump(".LC1") + kRet0 + fn_end(".LC0", "f")},
    {"LabelAfterSiblingBlockRestoresTheLowestOffset",
     "int f(int x) { { int a; a = 1; } l: x = 2; { int b; b = 3; } goto l; return 0; }",
     head("f", 1) + Lines{"# b_alloc_local_vars ( size = 4 )", "leal -8(%ebp), %esp"} + stmt(1) +
         Lines{".LC1:", "# b_restore_stack (offset = -8)", "leal -8(%ebp), %esp"} + stmt(2) +
         Lines{"# b_alloc_local_vars ( size = 4 )", "leal -16(%ebp), %esp"} + stmt(3) + jump(".LC1") + kRet0 +
         fn_end(".LC0", "f")},
    {"ParameterCopiesAreNotBlockStorage",
     "int f(double d, int x) { l: x = 1; { int t; m: t = 2; } goto l; goto m; return 0; }",
     Lines{"# b_func_prologue (f)", "# b_store_formal_param (double)", "# b_store_formal_param (signed int)",
           ".LC1:"} +
         stmt(1) +
         Lines{"# b_alloc_local_vars ( size = 4 )", "leal -16(%ebp), %esp", ".LC2:",
               "# b_restore_stack (offset = -16)", "leal -16(%ebp), %esp"} +
         stmt(2) + jump(".LC1") + jump(".LC2") + kRet0 + fn_end(".LC0", "f")},
    {"NestedLabelsPlacedOutermostFirst", "int f(int x) { { int t; a: b: t = 1; } goto b; goto a; return 0; }",
     head("f", 1) +
         Lines{"# b_alloc_local_vars ( size = 4 )", "leal -8(%ebp), %esp", ".LC1:",
               "# b_restore_stack (offset = -8)", "leal -8(%ebp), %esp", ".LC2:",
               "# b_restore_stack (offset = -8)", "leal -8(%ebp), %esp"} +
         stmt(1) + jump(".LC2") + jump(".LC1") + kRet0 + fn_end(".LC0", "f")},
    {"LabelledWhileDoAndIf",
     "int f(int x) { l: while (x) x = 0; m: do x = 2; while (x); n: if (x) x = 3; goto l; goto m; goto n; "
     "return 0; }",
     // l .LC1, while C .LC2 B .LC3; m .LC4, do C .LC5 B .LC6 T .LC7; n .LC8, if .LC9
     head("f", 1) + Lines{".LC1:", ".LC2:"} + cond("signed int", false, ".LC3") + stmt(0) + jump(".LC2") +
         Lines{".LC3:", ".LC4:", ".LC7:"} + stmt(2) + Lines{".LC5:"} + cond("signed int", true, ".LC7") +
         Lines{".LC6:", ".LC8:"} + cond("signed int", false, ".LC9") + stmt(3) + Lines{".LC9:"} + jump(".LC1") +
         jump(".LC4") + jump(".LC8") + kRet0 + fn_end(".LC0", "f")},
    {"LabelledForBlockAndReturn", "int f(int x) { goto n; l: for (;;) break; m: { x = 1; } n: return 0; }",
     // n .LC1; l .LC2, for C .LC3 B .LC4 T .LC5; m .LC6
     head("f", 1) + jump(".LC1") + Lines{".LC2:", ".LC5:"} + jump(".LC4") + Lines{".LC3:"} + jump(".LC5") +
         Lines{".LC4:", ".LC6:"} + stmt(1) + Lines{".LC1:"} + kRet0 + fn_end(".LC0", "f")},
    {"LabelledEmptyContinueBreakAndGoto", "int f(int x) { while (x) { a: ; b: continue; c: break; } d: goto d; }",
     head("f", 1) + Lines{".LC1:"} + cond("signed int", false, ".LC2") + Lines{".LC3:", ".LC4:"} + jump(".LC1") +
         Lines{".LC5:"} + jump(".LC2") + jump(".LC1") + Lines{".LC2:", ".LC6:"} + jump(".LC6") +
         fn_end(".LC0", "f")},
    {"LabelBeforeCaseLabel", "int f(int x) { switch (x) { l: case 1: x = 2; } goto l; return 0; }",
     head("f", 1) + jump(".LC1") + Lines{".LC3:", ".LC4:"} + stmt(2) + jump(".LC2") + Lines{".LC1:"} +
         dispatch(1, ".LC4", ".LC5") + kPop + Lines{".LC2:"} + jump(".LC3") + kRet0 + fn_end(".LC0", "f")},
    {"LabelInSwitchBodyWithStorage",
     "int f(int x) { switch (x) { int t; l: case 1: t = 1; } goto l; return 0; }",
     head("f", 1) + jump(".LC1") +
         Lines{"# b_alloc_local_vars ( size = 4 )", "leal -8(%ebp), %esp", ".LC3:",
               "# b_restore_stack (offset = -8)", "leal -8(%ebp), %esp", ".LC4:",
               "# b_restore_stack (offset = -8)", "leal -8(%ebp), %esp"} +
         stmt(1) + jump(".LC2") + Lines{".LC1:"} + dispatch(1, ".LC4", ".LC5") + kPop + Lines{".LC2:"} +
         jump(".LC3") + kRet0 + fn_end(".LC0", "f")},
    {"LabelMayNameAVariable", "int f(int x) { x: x = 1; goto x; return x; }",
     head("f", 1) + Lines{".LC1:"} + stmt(1) + jump(".LC1") +
         Lines{"# b_encode_return (signed int)", "leave", "ret"} + fn_end(".LC0", "f")},
    {"LabelsArePerFunction", "int f() { l: goto l; } int g() { l: goto l; }",
     head("f", 0) + Lines{".LC1:"} + jump(".LC1") + fn_end(".LC0", "f") + head("g", 0) + Lines{".LC3:"} +
         jump(".LC3") + fn_end(".LC2", "g")},
    {"DuplicateLabelIsNotPlacedAgain", "int f(int x) { l: x = 1; l: x = 2; goto l; return 0; }",
     head("f", 1) + Lines{".LC1:"} + stmt(1) + stmt(2) + jump(".LC1") + kRet0 + fn_end(".LC0", "f"),
     "line 1: ERROR -- duplicate label `l'\n"},
    {"UndefinedLabelStillGetsItsJump", "int f() { goto l; return 0; }",
     head("f", 0) + jump(".LC1") + kRet0 + fn_end(".LC0", "f"),
     "line 1: ERROR -- label `l' used but not defined\n"},
};

// The last argument names each instance after its case in place of an index, giving
// Statements/Skeleton.WritesLabelsJumpsAndTestsInOrder/While, so a single case can be picked with
// a test filter. GoogleTest rejects duplicate names.
INSTANTIATE_TEST_SUITE_P(Statements, Skeleton, testing::ValuesIn(kSkeletonCases),
                         [](const testing::TestParamInfo<SkeletonCase>& i) { return std::string(i.param.name); });

// A program judged by its diagnostics alone, for rules where the generated code is of no interest.
struct DiagCase {
  const char* name;
  const char* source;  // one line
  const char* err;     // everything written to standard error
};

// Gives the case name in failure messages, as for SkeletonCase.
void PrintTo(const DiagCase& c, std::ostream* os) { *os << c.name; }

class Diagnostics : public testing::TestWithParam<DiagCase> {};

// Compares standard error as a whole, so a second, follow-on message fails the case just as a
// missing one does. The assembly is not looked at, and the status must be zero although most of
// these programs are wrong.
TEST_P(Diagnostics, ReportsAndGoesOn) {
  const DiagCase& c = GetParam();
  RunResult r = run_onecc(std::string(c.source) + "\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, c.err);
}

// An empty third string marks a program that must be accepted without a word, usually the near
// neighbour of a rejected one: the same case value twice is an error in one switch but not in a
// nested one, and a label may share its function's name. Order counts where two messages are
// expected: b is reported before a because it was named first.
const DiagCase kDiagCases[] = {
    {"BreakOutsideLoop", "int f() { break; return 0; }", "line 1: ERROR -- break not inside switch or loop\n"},
    {"ContinueInSwitchOutsideLoop", "int f(int x) { switch (x) { case 1: continue; } return 0; }",
     "line 1: ERROR -- continue not inside loop\n"},
    {"ContinueOutsideLoop", "int f() { continue; return 0; }", "line 1: ERROR -- continue not inside loop\n"},
    {"CaseOfVariable", "int f(int x, int y) { switch (x) { case y: ; } return 0; }",
     "line 1: ERROR -- case label must be an integer constant\n"},
    {"CaseOfDouble", "int f(int x) { switch (x) { case 1.5: ; } return 0; }",
     "line 1: ERROR -- case label must be an integer constant\n"},
    {"CaseOfFoldedConstants", "int f(int x) { switch (x) { case 1 + 2: case 'a': case -1: ; } return 0; }", ""},
    {"CaseOutsideSwitch", "int f() { case 1: ; return 0; }", "line 1: ERROR -- case label not inside switch\n"},
    {"DuplicateCase", "int f(int x) { switch (x) { case 1: case 2: case 1: ; } return 0; }",
     "line 1: ERROR -- duplicate value in case label: 1\n"},
    {"SameCaseInNestedSwitch", "int f(int x) { switch (x) { case 1: switch (x) { case 1: ; } } return 0; }", ""},
    {"DefaultOutsideSwitch", "int f() { default: ; return 0; }",
     "line 1: ERROR -- default label not inside switch\n"},
    {"DuplicateDefault", "int f(int x) { switch (x) { default: default: ; } return 0; }",
     "line 1: ERROR -- duplicate default label inside switch\n"},
    {"SwitchOnDouble", "int f(double d) { switch (d) { case 1: ; } return 0; }",
     "line 1: ERROR -- switch expression not of integral type\n"},
    {"SwitchOnPointer", "int f(int *p) { switch (p) { case 1: ; } return 0; }",
     "line 1: ERROR -- switch expression not of integral type\n"},
    {"NotAFunction", "int x { }", "line 1: ERROR -- id in function declaration not of function type\n"},
    {"IncompatibleReturnType", "double f(); int f() { return 0; }",
     "line 1: ERROR -- incompatible return type in function declaration\n"},
    {"PrototypeThenDefinition", "int f(int a); int f(int b) { return b; }", ""},
    {"SameSignatureOwnParameterNames", "int f(int a) { return a; } int g(int b) { return b; }", ""},
    {"DefinitionOverVariable", "int f; int f() { return 2; }",
     "line 1: ERROR -- duplicate or incompatible function declaration `f'\n"},
    {"LocalNamedLikeParameter", "int f(int a) { int a; return 0; }", "line 1: ERROR -- duplicate declaration for a\n"},
    {"ImplicitIntFunction", "f() { return 1; }", ""},
    {"ValueInVoidFunction", "void f() { return 1; }", "line 1: WARNING -- value returned in function returning void\n"},
    {"LabelPlacedButNeverUsed", "int f(int x) { l: x = 1; return 0; }", ""},
    {"GotoWithoutItsLabel", "int f() { goto l; return 0; }", "line 1: ERROR -- label `l' used but not defined\n"},
    {"EachUndefinedLabelOnceInTheOrderFirstNamed", "int f() { goto b; goto a; goto b; return 0; }",
     "line 1: ERROR -- label `b' used but not defined\nline 1: ERROR -- label `a' used but not defined\n"},
    {"LabelOfAnotherFunctionIsNotVisible", "int f() { l: return 0; } int g() { goto l; return 0; }",
     "line 1: ERROR -- label `l' used but not defined\n"},
    {"SecondPlacementOfALabel", "int f() { l: ; { l: ; } goto l; return 0; }",
     "line 1: ERROR -- duplicate label `l'\n"},
    {"LabelAndFunctionShareAName", "int f() { f: goto f; }", ""},
    {"ArrayAndFunctionConditionsAreAddresses",
     "int a[3]; int g(); int f() { if (a) return 1; while (g) ; for (; a; ) ; do ; while (g); return 0; }", ""},
    {"VoidCondition", "void v(); int f() { while (v()) ; return 0; }",
     "line 1: ERROR -- illegal type of operand of unary conversion\n"},
};

// Uses the same suite prefix as the skeleton table; the two do not clash because the fixture name
// is part of the full test name.
INSTANTIATE_TEST_SUITE_P(Statements, Diagnostics, testing::ValuesIn(kDiagCases),
                         [](const testing::TestParamInfo<DiagCase>& i) { return std::string(i.param.name); });

// One identifier's dump lines: its Id line and, when bound, its bindings.
std::string dump_id(const std::string& id, const std::string& bindings) {
  // With empty bindings only the Id line is produced. That is the form expected at the end of a
  // run for a name whose declaration has gone out of scope while its Id stays in the table.
  std::string s = "\n\n        Dump: Id  = " + id + "\n";
  if (!bindings.empty()) s += "\n        Dump: VAR Stack. \n" + bindings;
  return s;
}

// The text of one declaration in a dump. Block 0 is used for functions at file level and block 1
// for parameters and outermost locals. The last two flags are fixed at FALSE, so a declaration
// with either one set needs text of its own.
std::string binding(int block, const std::string& tag, const std::string& type, const std::string& sc) {
  return "            Dump: block num =" + std::to_string(block) + "\n\t" + tag + "\n\t\ttype = " + type +
         "\n\t\tstorage class = " + sc + "\n\t\treference parameter = FALSE\n\t\terror = FALSE\n";
}

// Follows one function through three dumps. After the header the parameter and the function are
// bound; after the locals x has joined them; at the end only f keeps its binding. Names come out
// in bucket order, which here is the order of their character codes, so a stands before f although
// f was declared first.
TEST(DumpAll, PrintsAfterTheHeaderAfterTheLocalsAndAtTheEnd) {
  RunResult r = run_onecc("int f(int a) { int x; return 0; }\n", "-da");
  // Stops here on failure, since comparing the dump of a failed run would only add noise.
  ASSERT_EQ(r.status, 0);
  // Buckets: a 97, f 102, x 120.
  const std::string f = dump_id(
      "f", binding(0, "FDECL",
                   "function prototype (\n\tparam: id a; type signed int\n\t\t)\t\treturning signed int",
                   "<no storage class>"));
  // The parameter and the local x below carry the same block number: the function body does not
  // open a block of its own beneath the parameters.
  const std::string a = dump_id("a", binding(1, "PDECL", "signed int", "auto"));
  const std::string x = dump_id("x", binding(1, "LDECL", "signed int", "auto"));
  const std::string after_header = a + f;
  const std::string after_locals = a + f + x;
  // The Ids of a and x are still listed but without bindings, because their block has been left by
  // then.
  const std::string at_end = dump_id("a", "") + f + dump_id("x", "");
  // Comparing the three dumps as one string checks their order and also that nothing else was
  // written to standard error.
  EXPECT_EQ(r.err, after_header + after_locals + at_end);
}

// Neither the function body nor the inner block declares anything, so no dump follows their
// opening. What remains is the one after the header and the one at the end.
TEST(DumpAll, BlocksWithoutDeclarationsPrintNothing) {
  RunResult r = run_onecc("int g() { { } return 0; }\n", "-da");
  ASSERT_EQ(r.status, 0);
  // Without parameters the type reads "function returning", not the "function prototype" form with
  // a parameter list that the test above expects.
  const std::string g = dump_id(
      "g", binding(0, "FDECL", "function returning signed int",
                   "<no storage class>"));
  // Both dumps are equal: g is at file level and stays bound to the end.
  EXPECT_EQ(r.err, g + g);
}

// Compares the complete output, unlike the skeleton cases, and so covers what keep throws away:
// the section, symbol type and size directives, the frame set-up and the closing line comment. The
// user label is .LC1 because the exit label took .LC0 first, though it is placed later.
TEST(Labels, WholeFunctionOfALabelAndItsGoto) {
  RunResult r = run_onecc("void f() { l: goto l; }\n");
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out,
            "\t\t\t\t# b_func_prologue (f)\n\t.text\n.global f\n\t.type\tf, @function\nf:\n\tpushl\t%ebp\n"
            "\tmovl\t%esp, %ebp\n"
            ".LC1:\n"
            "\t\t\t\t# b_jump ( destination = .LC1 )\n\tjmp\t.LC1\n"
            ".LC0:\n\t\t\t\t# b_func_epilogue (f)\n\tleave\n\tret\n\t.size\tf, .-f\n #    2\n");
}

// Labels are checked at the function's '}', on its line; a duplicate where
// its statement's code begins.
TEST(Labels, ReportsCarryTheirLines) {
  RunResult r = run_onecc(
      "int f(int x)\n"
      "{\n"
      "  goto missing;\n"
      "  l: x = 1;\n"
      "  l:\n"
      "    x = 2;\n"
      "  goto l;\n"
      "}\n");
  EXPECT_EQ(r.status, 0);
  // The expected numbers are 6 and 8, not 5 and 3. The duplicate comes first because it is found
  // while the body is being read, whereas an absent label can be known only once the body has
  // ended.
  EXPECT_EQ(r.err,
            "line 6: ERROR -- duplicate label `l'\n"
            "line 8: ERROR -- label `missing' used but not defined\n");
}

}  // namespace
