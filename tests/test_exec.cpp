// Whole programs: each program under tests/programs (and each example that
// is also C) is compiled by onecc, linked with gcc -m32 and run, and what it
// prints is compared with the same program built by gcc.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/support/run.h"
#include "tests/support/cases.h"

namespace {

using test_support::PrintTo;

// A file under the source tree: "tests/programs/NAME" unless `name` has a directory.
std::string program(const std::string& name) {
  return source_file(name.find('/') == std::string::npos ? "tests/programs/" + name : name);
}

struct ExecCase {
  const char* name;   // tests/programs/NAME.c, or DIR/NAME.c
  const char* extra;  // a C file built by gcc and linked in, or ""
};

void PrintTo(const ExecCase& c, std::ostream* os) { *os << c.name; }

class SameAsGcc : public testing::TestWithParam<ExecCase> {};

TEST_P(SameAsGcc, PrintsWhatGccsBuildPrints) {
  const ExecCase& c = GetParam();
  std::string source = program(std::string(c.name) + ".c");
  ASSERT_FALSE(source.empty()) << c.name;
  expect_same_output_as_gcc(source, *c.extra ? program(c.extra) : "");
}

const ExecCase kPrograms[] = {
    {"recursion", ""}, {"global_arrays", ""}, {"pointers", ""},      {"doubles", ""},
    {"chars", ""},     {"switch", ""},        {"switch_blocks", ""}, {"loops", ""},
    {"funptr", ""},    {"libc", ""},          {"blocks", ""},        {"local_arrays", ""},
    {"convention", "convention_extra.c"},
    {"void_pointers", ""}, {"strings", ""},    {"char_arrays", ""},   {"address_constants", ""},
    {"redeclarations", ""},
    {"examples/hello", ""},      {"examples/recursion", ""}, {"examples/arrays", ""},
    {"examples/doubles", ""},    {"examples/switch", ""},    {"examples/words", ""},
    {"examples/wide", ""},      {"examples/records", ""},
};

std::string case_name(const testing::TestParamInfo<ExecCase>& i) {
  std::string n = i.param.name;
  for (char& ch : n)
    if (ch == '/') ch = '_';
  return n;
}

INSTANTIATE_TEST_SUITE_P(Programs, SameAsGcc, testing::ValuesIn(kPrograms), case_name);

// A switch with thousands of cases (generated) still finds each case, and a
// value outside them falls through to after the switch.
TEST(LargeSwitch, DispatchesEveryCase) {
  std::string source = "int printf();\nint f(int x) {\n  int r;\n  r = -1;\n  switch (x) {\n";
  for (int i = 0; i < 5000; ++i)
    source += "    case " + std::to_string(i * 7 - 100) + ": r = " + std::to_string(i) + "; break;\n";
  source +=
      "  }\n  return r;\n}\nint main() {\n  int i;\n"
      "  for (i = -107; i < 35000; i = i + 679) printf(\"%d %d \", f(i), f(i + 3));\n"
      "  printf(\"%d %d\\n\", f(-100), f(34893));\n  return 0;\n}\n";
  RunResult expected = gcc_and_run(source);
  ASSERT_EQ(expected.status, 0) << expected.err;
  RunResult got = compile_and_run(source);
  EXPECT_EQ(got.status, 0) << got.err;
  EXPECT_EQ(got.out, expected.out);
}

// Reference parameters are not C: the expected output is worked out by hand.
// Arguments are evaluated left to right, so sum_into runs before x is read.
TEST(ReferenceParameters, CalleeChangesTheCallersVariables) {
  std::string source = program("refparams.c");
  ASSERT_FALSE(source.empty());
  RunResult compiled = run_onecc(source);
  EXPECT_EQ(compiled.err, "");
  RunResult got = compile_and_run(source);
  EXPECT_EQ(got.status, 0) << got.err;
  EXPECT_EQ(got.out, "7\n9 7\n6.000000\n110 110\n");
}

// The pointers example uses a reference parameter too: x and y are swapped
// (4, 3), then x is doubled through its reference.
TEST(ReferenceParameters, PointersExamplePrintsItsResults) {
  RunResult got = compile_and_run(program("examples/pointers.c"));
  EXPECT_EQ(got.status, 0) << got.err;
  EXPECT_EQ(got.out, "x = 8, y = 3\nlength = 8\n");
}

}  // namespace
