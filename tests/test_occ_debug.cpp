// occ -g: line information for a debugger, on both ways to an object
// (onecc's own and GNU as's from onecc's text), tried with gdb, and the -g
// options that select it as gcc's do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "occ/occ_support.h"
#include "support/run.h"

namespace {

// A program of two files: main calls sq of the other file in a loop.
const std::vector<std::pair<std::string, std::string>> kProgram = {
    {"m.c",
     "int printf(char *fmt, ...);\n"  // 1
     "int sq(int x);\n"               // 2
     "int main(void)\n"               // 3
     "{\n"                            // 4
     "  int i;\n"                     // 5
     "  for (i = 0; i < 3; i++)\n"    // 6
     "    printf(\"%d\\n\", sq(i));\n"  // 7
     "  return 0;\n"                  // 8
     "}\n"},                          // 9
    {"s.c",
     "int sq(int x)\n"     // 1
     "{\n"                 // 2
     "  int y;\n"          // 3
     "  y = x * x;\n"      // 4
     "  if (y > 100)\n"    // 5
     "    return 0;\n"     // 6
     "  return y;\n"       // 7
     "}\n"},               // 8
};

bool has_gdb() { return run_command("command -v gdb >/dev/null 2>&1").status == 0; }

// The positions of the texts in `out`, each after the one before; the
// first that is missing is reported.
void expect_in_order(const std::string& out, const std::vector<std::string>& texts, const std::string& what) {
  size_t at = 0;
  for (const std::string& t : texts) {
    size_t found = out.find(t, at);
    ASSERT_NE(found, std::string::npos) << what << ": no \"" << t << "\" after offset " << at << " in:\n" << out;
    at = found + t.size();
  }
}

class OccDebugWays : public testing::TestWithParam<const char*> {};

// gdb in batch mode: a breakpoint at FILE:LINE stops there; step enters
// the function of the other file; next moves line by line; bt shows the
// calls with their files and lines; finish returns to the caller's line.
TEST_P(OccDebugWays, GdbBreaksStepsAndUnwindsBySourceLine) {
  if (!has_gdb()) GTEST_SKIP() << "gdb is missing (Debian's package gdb): the debugger test is skipped";
  std::string dir = make_project(kProgram);
  std::vector<std::string> args = {"-g", "m.c", "s.c", "-o", "prog"};
  if (std::string(GetParam()) == "gnu_as") args.insert(args.begin(), "-fno-integrated-as");
  RunResult built = run_occ(dir, args, occ_real_onecc());
  ASSERT_EQ(built.status, 0) << built.err;
  write_text(dir + "/cmds",
             "set pagination off\n"
             "set confirm off\n"
             "break s.c:4\n"
             "run\n"
             "bt\n"
             "next\n"
             "next\n"
             "finish\n"
             "delete\n"
             "break m.c:7\n"
             "continue\n"
             "step\n"
             "next\n"
             "bt\n"
             "kill\n");
  RunResult r = run_command("cd " + shell_quote(dir) + " && timeout 120 gdb -nx -batch -x cmds ./prog 2>&1");
  ASSERT_EQ(r.status, 0) << r.out;
  expect_in_order(r.out,
                  {"Breakpoint 1, sq () at s.c:4", "4\t  y = x * x;",  // the breakpoint
                   "#0  sq () at s.c:4", "#1  0x", " in main () at m.c:7",  // bt
                   "5\t  if (y > 100)", "7\t  return y;",  // next, next
                   " in main () at m.c:7", "7\t    printf(",  // finish
                   "Breakpoint 2, main () at m.c:7",  // the second call
                   "sq () at s.c:2",  // step: into the other file
                   "4\t  y = x * x;",  // next
                   "#0  sq () at s.c:4", " in main () at m.c:7"},
                  GetParam());
}

INSTANTIATE_TEST_SUITE_P(Objects, OccDebugWays, testing::Values("onecc", "gnu_as"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

bool has_line_table(const std::string& dir, const std::string& object) {
  return run_command("readelf -S -W " + shell_quote(dir + "/" + object) + " | grep -q '\\.debug_line'").status == 0;
}

// The options that select line information as gcc's do: the last of -g,
// -g1 to -g3, -ggdb, -gdwarf... and -g0 decides.
TEST(OccDebugOptions, GccsOptionsSelectIt) {
  std::string dir = make_project(kProgram);
  const struct {
    std::vector<std::string> options;
    bool lines;
  } cases[] = {
      {{"-g"}, true},          {{"-g1"}, true},           {{"-g3"}, true},  {{"-ggdb"}, true},
      {{"-gdwarf-4"}, true},   {{"-g0", "-g"}, true},     {{"-g0"}, false}, {{"-g", "-g0"}, false},
      {{"-ggdb3", "-ggdb0"}, false}, {{}, false},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const std::string& o : c.options) shown += o + " ";
    for (bool gnu_as : {false, true}) {
      std::vector<std::string> args = c.options;
      if (gnu_as) args.emplace_back("-fno-integrated-as");
      for (const char* a : {"-c", "s.c", "-o", "s.o"}) args.emplace_back(a);
      RunResult r = run_occ(dir, args, occ_real_onecc());
      ASSERT_EQ(r.status, 0) << shown << r.err;
      EXPECT_EQ(has_line_table(dir, "s.o"), c.lines) << shown << (gnu_as ? "(GNU as)" : "");
    }
  }
}

// -S -g writes the .loc lines; the file names are the user's, headers
// included.
TEST(OccDebugOptions, AssemblyNamesTheFilesOfTheCode) {
  std::string dir = make_project({{"main.c", "#include \"inc/two.h\"\nint main(void)\n{\n  return two();\n}\n"},
                                  {"inc/two.h", "int two(void)\n{\n  return 2;\n}\n"}});
  RunResult r = run_occ(dir, {"-g", "-S", "main.c"}, occ_real_onecc());
  ASSERT_EQ(r.status, 0) << r.err;
  std::string s = read_text(dir + "/main.s");
  expect_in_order(s, {"\t.file\t1 \"inc/two.h\"\n", "\t.loc\t1 2\n", "\t.loc\t1 3\n", "\t.file\t2 \"main.c\"\n",
                      "\t.loc\t2 3\n", "\t.loc\t2 4\n"},
                  "main.s");
}

}  // namespace
