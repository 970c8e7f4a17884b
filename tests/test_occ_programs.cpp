// occ with the real onecc: multi-file C programs with a header and macros,
// built with each of -S, -c and a direct link, then run; and a program with
// an error, reported at its FILE:LINE with nothing left behind.
#include <gtest/gtest.h>

// std::regex's own code sets off a false -Wmaybe-uninitialized when built
// with the sanitizers; the pattern matching here is the test's, not the
// compiler's, so that warning is off for this file.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>

#include "tests/occ/occ_support.h"

namespace {

// LIMIT sets both the loop count in main.c and the argument of square_sum, so changing it changes
// both expected outputs. Without VERBOSE, SHOW drops its arguments and leaves a bare 0, so
// `SHOW("k", k * 10);` becomes the statement `0;`, which is still valid C.
const char* kHeader =
    "/* shared declarations: no system headers, so printf is declared here */\n"
    "#define SQUARE(x) ((x) * (x))\n"
    "#define LIMIT 5\n"
    "#ifdef VERBOSE\n"
    "#define SHOW(name, v) printf(\"%s = %d\\n\", name, v)\n"
    "#else\n"
    "#define SHOW(name, v) 0\n"
    "#endif\n"
    "int printf();\n"
    "int square_sum(int n);\n"
    "int next_id();\n";

// last_id is defined here only: the other file reaches it through next_id.
const char* kUtil =
    "#include \"shapes.h\"\n"
    "\n"
    "int last_id;\n"
    "\n"
    "int square_sum(int n)\n"
    "{\n"
    "  int i;\n"
    "  int s;\n"
    "  s = 0;\n"
    "  for (i = 1; i <= n; i++)\n"
    "    s = s + SQUARE(i);\n"
    "  return s;\n"
    "}\n"
    "\n"
    "int next_id()\n"
    "{\n"
    "  last_id = last_id + 1;\n"
    "  return last_id;\n"
    "}\n";

// The argument `k + 1` tests the parentheses in SQUARE: with k at 5 they give 6 * 6 = 36, where a
// bare `x * x` would give 5 + 1 * 5 + 1 = 11. The second next_id call must return 2, which shows
// that last_id in util.c keeps its value between calls.
const char* kMain =
    "#include \"shapes.h\"\n"
    "\n"
    "int main()\n"
    "{\n"
    "  int k;\n"
    "  int id;\n"
    "  k = 0;\n"
    "  while (k < LIMIT) {\n"
    "    SHOW(\"k\", k * 10);\n"
    "    k = k + 1;\n"
    "  }\n"
    "  printf(\"%d %d\\n\", square_sum(LIMIT), SQUARE(k + 1));\n"
    "  id = next_id();\n"
    "  id = next_id();\n"
    "  printf(\"id %d\\n\", id);\n"
    "  return 0;\n"
    "}\n";

// 1 + 4 + 9 + 16 + 25 = 55; k ends at 5, (5 + 1) squared is 36.
const char* kQuietOutput = "55 36\nid 2\n";
// The loop prints k * 10 for k from 0 to 4, then come the same two lines as in the quiet output.
const char* kVerboseOutput = "k = 0\nk = 10\nk = 20\nk = 30\nk = 40\n55 36\nid 2\n";

// Makes the three-file project and returns its directory. The header sits in include/ while the
// sources name it as plain "shapes.h", so every command that compiles them needs -Iinclude.
std::string program_project() {
  return make_project({{"include/shapes.h", kHeader}, {"util.c", kUtil}, {"main.c", kMain}});
}

RunResult occ(const std::string& dir, const std::vector<std::string>& args) {
  return run_occ(dir, args, occ_real_onecc());
}

// `program` is relative to the project directory, and `output` must equal the program's whole
// standard output.
struct BuildCase {
  const char* name;
  std::vector<std::vector<std::string>> steps;  // occ command lines, in order
  const char* program;
  const char* output;
};

TEST(OccPrograms, MultiFileProgramsBuildAndRun) {
  const BuildCase cases[] = {
      {"compile and link at once", {{"-Iinclude", "-DVERBOSE", "main.c", "util.c", "-o", "prog"}}, "prog",
       kVerboseOutput},
      {"a.out by default, habitual options", {{"-O2", "-g", "-Wall", "-std=c89", "-I", "include", "util.c", "main.c"}},
       "a.out", kQuietOutput},
      {"objects, then link",
       {{"-c", "-Iinclude", "main.c", "util.c"}, {"main.o", "util.o", "-o", "prog"}}, "prog", kQuietOutput},
      {"one object named by -o", {{"-c", "-Iinclude", "-DVERBOSE", "util.c", "-o", "u.o"},
                                  {"-Iinclude", "-DVERBOSE", "main.c", "u.o", "-o", "prog"}},
       "prog", kVerboseOutput},
      {"assembly, then link", {{"-S", "-Iinclude", "-DVERBOSE", "main.c", "util.c"}, {"main.s", "util.s", "-o", "p"}},
       "p", kVerboseOutput},
      {"-U undoes -D", {{"-Iinclude", "-DVERBOSE", "-UVERBOSE", "main.c", "util.c", "-o", "prog"}}, "prog",
       kQuietOutput},
      // The other way to the objects, through onecc's assembly and GNU as.
      {"through GNU as", {{"-fno-integrated-as", "-Iinclude", "-DVERBOSE", "main.c", "util.c", "-o", "prog"}},
       "prog", kVerboseOutput},
      {"keeping the intermediate files", {{"-save-temps", "-Iinclude", "main.c", "util.c", "-o", "prog"}}, "prog",
       kQuietOutput},
      {"one object each way, then link",
       {{"-c", "-Iinclude", "main.c"}, {"-c", "-fno-integrated-as", "-Iinclude", "util.c"},
        {"main.o", "util.o", "-o", "prog"}},
       "prog", kQuietOutput},
  };
  for (const BuildCase& c : cases) {
    // Each case gets its own project, so an object or program built by one case cannot make
    // another pass.
    std::string dir = program_project();
    bool built = true;
    for (const auto& step : c.steps) {
      RunResult r = occ(dir, step);
      EXPECT_EQ(r.status, 0) << c.name << "\n" << r.err;
      // Even a warning fails the case, including the one that passes -Wall.
      EXPECT_EQ(r.err, "") << c.name;
      built = built && r.status == 0;
    }
    // A failed step has already been reported above; running a program that was not built would
    // only add misleading failures.
    if (!built) continue;
    RunResult run = run_command(shell_quote(dir + "/" + c.program));
    EXPECT_EQ(run.status, 0) << c.name;
    EXPECT_EQ(run.out, c.output) << c.name;
    // No temporary file may remain, even when -save-temps keeps the intermediate ones.
    EXPECT_TRUE(dir_entries(dir + "/.tmp").empty()) << c.name;
  }
}

// make's own rules with CC=occ: "$(CC) $(CFLAGS) -c -o main.o main.c" and the link.
TEST(OccPrograms, MakeWithCcOcc) {
  std::string dir = program_project();
  // The object line has no recipe: it only adds the header as a prerequisite, and make's built-in
  // rule supplies the compile command.
  write_text(dir + "/Makefile",
             "CFLAGS = -O2 -g -Wall -Iinclude -DVERBOSE\n"
             "prog: main.o util.o\n"
             "\t$(CC) $(LDFLAGS) -o $@ main.o util.o\n"
             "main.o util.o: include/shapes.h\n");
  // Here make starts occ, not the test's own helper, so the temporary directory and the path of
  // onecc are handed down through the environment.
  std::string env = "TMPDIR=" + shell_quote(dir + "/.tmp") + " OCC_ONECC=" + shell_quote(occ_real_onecc());
  RunResult r = run_command("cd " + shell_quote(dir) + " && " + env + " make CC=" + shell_quote(OCC_PATH));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find(" -c -o main.o main.c\n"), std::string::npos) << r.out;
  EXPECT_EQ(run_command(shell_quote(dir + "/prog")).out, kVerboseOutput);
  // Nothing to do the second time.
  r = run_command("cd " + shell_quote(dir) + " && " + env + " make -q CC=" + shell_quote(OCC_PATH));
  // `make -q` builds nothing and exits with 0 only if every target is up to date, so the objects
  // and prog must exist and be no older than what they depend on.
  EXPECT_EQ(r.status, 0);
}

TEST(OccPrograms, PreprocessedTextIsWhatOneccWouldRead) {
  std::string dir = program_project();
  RunResult r = occ(dir, {"-E", "-Iinclude", "main.c"});
  ASSERT_EQ(r.status, 0) << r.err;
  // LIMIT has become 5 and SQUARE is expanded, while the line keeps its two-space indentation.
  EXPECT_NE(r.out.find("  printf(\"%d %d\\n\", square_sum(5), ((k + 1) * (k + 1)));\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("    0;\n"), std::string::npos) << r.out;
  // The final 1 marks entry into a file. The newline right after it means no system-header flag
  // follows, as fits a directory given with -I.
  EXPECT_NE(r.out.find("# 1 \"include/shapes.h\" 1\n"), std::string::npos) << r.out;
}

// `err` is a regular expression for the whole of stderr, so literal parentheses in it need
// escaping; `output` is the file that must not exist afterwards.
struct ErrorCase {
  const char* name;
  const char* source;
  std::vector<std::string> args;
  const char* err;
  const char* output;
};

TEST(OccPrograms, ErrorsPointIntoTheUsersFiles) {
  const ErrorCase cases[] = {
      {"undefined in main.c after the header",
       "#include \"shapes.h\"\n\nint main()\n{\n  return missing + 1;\n}\n", {"-Iinclude", "bad.c", "util.c", "-o", "prog"},
       "bad.c:5: ERROR -- `missing' is undefined\n", "prog"},
      {"undefined with -S", "#include \"shapes.h\"\nint f() { return nothing; }\n", {"-S", "-Iinclude", "bad.c"},
       "bad.c:2: ERROR -- `nothing' is undefined\n", "bad.s"},
      {"syntax error with -c", "#include \"shapes.h\"\n\nint f( { }\n", {"-c", "-Iinclude", "bad.c"},
       "bad.c:3: ERROR -- syntax error \\(column [0-9]+\\)\n", "bad.o"},
  };
  for (const ErrorCase& c : cases) {
    std::string dir = make_project({{"include/shapes.h", kHeader}, {"util.c", kUtil}, {"bad.c", c.source}});
    RunResult r = occ(dir, c.args);
    EXPECT_EQ(r.status, 1) << c.name;
    // regex_match must cover all of stderr, so a second message or an extra line from the driver
    // fails the case too.
    EXPECT_TRUE(std::regex_match(r.err, std::regex(c.err))) << c.name << ": stderr was\n" << r.err;
    EXPECT_FALSE(file_exists(dir + "/" + c.output)) << c.name;
    EXPECT_TRUE(dir_entries(dir + "/.tmp").empty()) << c.name;
  }
}

}  // namespace
