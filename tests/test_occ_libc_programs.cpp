// Programs on the C library built by occ with the real onecc: every header
// of glibc's C99 and common POSIX set included, the library's functions
// called (sorting and searching, conversions, files, memory, time,
// setjmp/longjmp, signals, errno, the environment, ctype, wide characters,
// the math library), in several dialects and with -O.  Each build must
// print what gcc -m32's build of the same source prints.
#include <gtest/gtest.h>

#include "tests/occ/occ_support.h"

namespace {

std::string words(const std::vector<std::string>& list) {
  std::string s;
  for (const std::string& w : list) s += " " + shell_quote(w);
  return s;
}

// Builds `file` in `dir` with `compile` (a shell line ending where the
// output's -o goes) into a directory `sub` of its own and runs it there
// with LIBC_PROGRAM_WORD=hello; the output, or what failed.
std::string build_and_run(const std::string& dir, const std::string& sub, const std::string& compile) {
  RunResult r = run_command(compile + " -o " + shell_quote(dir + "/" + sub + "/prog") + " -lm");
  if (r.status != 0) return "build failed: " + r.out + r.err;
  if (!r.err.empty()) return "build warned: " + r.err;
  r = run_command("cd " + shell_quote(dir + "/" + sub) + " && LIBC_PROGRAM_WORD=hello ./prog");
  if (r.status != 0) return "run failed with status " + std::to_string(r.status) + ": " + r.out + r.err;
  return r.out;
}

struct DialectCase {
  const char* name;
  std::vector<std::string> options;
};

TEST(OccLibcPrograms, OccsBuildPrintsWhatGccsBuildPrints) {
  // <fcntl.h> is left out under _GNU_SOURCE: its struct file_handle ends
  // in a zero-length array, which onecc does not take yet.
  const DialectCase cases[] = {
      {"default", {"-DHAVE_FCNTL"}},
      {"c99", {"-std=c99", "-DHAVE_FCNTL"}},
      {"c11", {"-std=c11", "-DHAVE_FCNTL"}},
      {"gnu99 _GNU_SOURCE", {"-std=gnu99", "-D_GNU_SOURCE"}},
      {"-O", {"-O", "-DHAVE_FCNTL"}},
      {"c11 -O2", {"-std=c11", "-O2", "-DHAVE_FCNTL"}},
      {"c99 POSIX", {"-std=c99", "-D_POSIX_C_SOURCE=200809L", "-DHAVE_FCNTL"}},
  };
  std::string source = read_text(std::string(ONECC_SOURCE_DIR) + "/tests/occ/libc_programs.c");
  ASSERT_FALSE(source.empty());
  for (const DialectCase& c : cases) {
    std::string dir = make_project({{"libc.c", source}, {"gcc/.keep", ""}, {"occ/.keep", ""}});
    std::string file = shell_quote(dir + "/libc.c");
    std::string gcc = build_and_run(dir, "gcc", "gcc -m32 -Wall -Werror" + words(c.options) + " " + file);
    // The program's last line: gcc's build ran to its end.
    ASSERT_NE(gcc.find("stdbool 1 iso646 0 2\n"), std::string::npos) << c.name << "\n" << gcc;
    std::string occ = build_and_run(dir, "occ", occ_line(dir, c.options, occ_real_onecc()) + " " + file);
    EXPECT_EQ(occ, gcc) << c.name;
  }
}

}  // namespace
