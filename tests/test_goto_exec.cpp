// Labels and goto, run: each program under tests/programs/goto_*.c is
// compiled by onecc, linked with gcc -m32 and run, and what it prints is
// compared with the same program built by gcc.  The programs jump into and
// out of blocks whose variables must survive the calls and nested
// expressions that follow the jump, so a label that left %esp above a
// block's variables shows up as a wrong value.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/run.h"
#include "tests/support/cases.h"

namespace {

using test_support::PrintTo;

std::string program(const std::string& name) {
  std::ifstream in(std::string(ONECC_SOURCE_DIR) + "/tests/programs/" + name + ".c");
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class GotoProgram : public testing::TestWithParam<const char*> {};

TEST_P(GotoProgram, PrintsWhatGccsBuildPrints) {
  std::string source = program(GetParam());
  ASSERT_FALSE(source.empty()) << GetParam();
  RunResult compiled = run_onecc(source);
  EXPECT_EQ(compiled.status, 0);
  EXPECT_EQ(compiled.err, "");
  RunResult expected = gcc_and_run(source);
  ASSERT_EQ(expected.status, 0) << expected.err;
  RunResult got = compile_and_run(source);
  EXPECT_EQ(got.status, 0) << got.err;
  EXPECT_EQ(got.out, expected.out);
  EXPECT_FALSE(got.out.empty());
}

INSTANTIATE_TEST_SUITE_P(Programs, GotoProgram, testing::Values("goto_blocks", "goto_loops"),
                         [](const testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

// Small programs, one behaviour each.
struct Snippet {
  const char* name;
  const char* source;
};

class GotoSnippet : public testing::TestWithParam<Snippet> {};

TEST_P(GotoSnippet, PrintsWhatGccsBuildPrints) {
  const std::string source = std::string("int printf(char *fmt, ...);\n") + GetParam().source;
  RunResult expected = gcc_and_run(source);
  ASSERT_EQ(expected.status, 0) << expected.err;
  RunResult got = compile_and_run(source);
  EXPECT_EQ(got.status, 0) << got.err;
  EXPECT_EQ(got.out, expected.out);
  EXPECT_FALSE(got.out.empty());
}

const Snippet kSnippets[] = {
    {"ForwardSkipsCode",
     "int main() { int a; a = 1; goto l; a = 2; l: printf(\"%d\\n\", a); return 0; }"},
    {"BackwardLoopWithNestedLabels",
     "int main() { int i; int s; i = 0; s = 0; a: b: s = s + i; i++; if (i < 5) goto a; if (i < 8) goto b;\n"
     "  printf(\"%d %d\\n\", i, s); return 0; }"},
    {"IntoBlockPastItsStorageFromAbove",
     "int id(int v) { return v; }\n"
     "int main() { int n; n = 3; goto in; { int k; double d; in: k = id(n) * 7; d = k / 2.0;\n"
     "  printf(\"%d %.1f %d\\n\", k, d, id(id(k) + id(n))); } return 0; }"},
    {"IntoNestedBlockFromAnInnerSibling",
     "int id(int v) { return v; }\n"
     "int main() { int r; r = 0; { int a; a = 5; { int b; b = id(a); if (r) goto out; }\n"
     "  { int c; int e; c = 0; e = 0; back: c = id(c) + 1; e = id(e) + c * 3; if (c < 4) goto back;\n"
     "    printf(\"%d %d %d\\n\", a, c, e); } r = 1; } out: printf(\"r %d\\n\", r); return 0; }"},
    {"OutOfLoopsInsideSwitchInsideLoop",
     "int main() { int i; int j; int n; n = 0; for (i = 0; i < 5; i++) switch (i) { case 3:\n"
     "  for (j = 0; ; j++) { while (j > 2) goto out; n = n + j; } default: n++; } out:\n"
     "  printf(\"%d %d %d\\n\", i, j, n); return 0; }"},
    {"IntoALoopBody",
     "int main() { int i; int s; i = 7; s = 0; goto body; while (i < 10) { body: s = s * 10 + i; i++; }\n"
     "  printf(\"%d\\n\", s); return 0; }"},
    {"LabelNamesShareVariableAndFunctionNames",
     "int f(int f) { int x; x = 0; x: x = x + f; if (x < 10) goto x; goto f; f: return x; }\n"
     "int main() { printf(\"%d %d\\n\", f(3), f(4)); return 0; }"},
};

INSTANTIATE_TEST_SUITE_P(Snippets, GotoSnippet, testing::ValuesIn(kSnippets),
                         [](const testing::TestParamInfo<Snippet>& i) { return std::string(i.param.name); });

}  // namespace
