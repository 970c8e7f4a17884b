// The output writer: onecc's text is written by a thread of its own while
// the next buffer fills.  The bytes are the same, in the same order, to a
// file, a pipe and /dev/null, and every way the run can end writes out what
// was made before it and reports a failed write: a normal end, a syntax
// error, a fatal error, an internal error, an exhausted parser stack, no
// more memory, a write that fails in the middle (the file size limit), a
// reader that goes away in the middle.  Each input first makes several
// megabytes of text, so that the thread is running with buffers in flight.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "support/run.h"

namespace {

const std::string kOnecc = std::string("timeout 300 '") + ONECC_PATH + "'";

// Functions of six lines each; 4000 make about 6 MB of text, enough to
// fill several buffers.
std::string many_functions(int count) {
  std::string s;
  for (int i = 0; i < count; ++i) {
    std::string n = std::to_string(i);
    s += "int f" + n + "(int a)\n{\n  int b;\n  b = a * " + n + " + 1;\n  return b - a;\n}\n";
  }
  return s;
}

const std::string& big_input() {
  static const std::string text = many_functions(4000);
  return text;
}

// onecc's text for the big input alone, through a pipe (the reference).
const std::string& big_output() {
  static const std::string text = [] {
    RunResult r = run_command(kOnecc, big_input());
    return r.status == 0 ? r.out : std::string();
  }();
  return text;
}

std::string write_failure(int err) { return std::string("onecc: cannot write output: ") + strerror(err) + "\n"; }

TEST(OutputWriter, TheBigTextFillsSeveralBuffers) {
  ASSERT_GT(big_output().size(), size_t{5} << 20);
}

// The same bytes in the same order to a file (read back), through a pipe,
// and to /dev/null (status 0, nothing said).
TEST(OutputWriter, SameBytesToAFileAPipeAndDevNull) {
  std::string dir = scratch_dir();
  RunResult to_file = run_command(kOnecc + " > '" + dir + "/out.s' && cat '" + dir + "/out.s'", big_input());
  RunResult through_cat = run_command(kOnecc + " | cat", big_input());
  RunResult to_null = run_command(kOnecc + " > /dev/null", big_input());
  ASSERT_FALSE(big_output().empty());
  EXPECT_EQ(to_file.status, 0) << to_file.err;
  EXPECT_TRUE(to_file.out == big_output()) << to_file.out.size() << " bytes against " << big_output().size();
  EXPECT_TRUE(through_cat.out == big_output()) << through_cat.out.size() << " bytes against " << big_output().size();
  EXPECT_EQ(to_null.status, 0);
  EXPECT_EQ(to_null.err, "");
}

struct EndCase {
  const char* name;
  std::string tail;        // after the big input
  int status;
  std::string err_prefix;  // how standard error begins
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

const EndCase kEnds[] = {
    {"NormalEnd", "int last;\n", 0, ""},
    {"SyntaxError", "int y = ;\n", 1, "line 24001: ERROR -- syntax error (column 9)\n"},
    {"FatalError", "int main() {" + std::string(12, '{') + std::string(12, '}') + " return 0; }\n", 1,
     "[fatal error] line 24001: "},
    {"InternalError", "void v;\n", 1, "BUG: line 24001: "},
    {"ParserStackExhausted", "int x = " + std::string(10000, '(') + "1" + std::string(10000, ')') + ";\n", 2,
     "line 24001: ERROR -- memory exhausted"},
};

class OutputWriterEnds : public testing::TestWithParam<EndCase> {};

// What was made before the end is all there, in order, and the end is
// reported as without the thread.
TEST_P(OutputWriterEnds, WriteOutWhatWasMade) {
  const EndCase& c = GetParam();
  ASSERT_FALSE(big_output().empty());
  RunResult r = run_command(kOnecc, big_input() + c.tail);
  EXPECT_EQ(r.status, c.status) << r.err;
  EXPECT_EQ(r.err.substr(0, c.err_prefix.size()), c.err_prefix) << r.err;
  ASSERT_GE(r.out.size(), big_output().size());
  EXPECT_TRUE(r.out.compare(0, big_output().size(), big_output()) == 0);
}

INSTANTIATE_TEST_SUITE_P(Ends, OutputWriterEnds, testing::ValuesIn(kEnds),
                         [](const testing::TestParamInfo<EndCase>& info) { return info.param.name; });

// A write that fails in the middle (the file reaches the size limit of
// 2 MiB): what fits is the beginning of the text, and the failure is
// reported with its reason and status 2.
TEST(OutputWriter, AWriteFailsInTheMiddle) {
  std::string dir = scratch_dir();
  RunResult r = run_command("ulimit -f 4096; " + kOnecc + " > '" + dir + "/out.s'; echo \"status $?\" >&2; cat '" +
                                dir + "/out.s'",
                            big_input());
  EXPECT_EQ(r.err, write_failure(EFBIG) + "status 2\n");
  EXPECT_EQ(r.out.size(), size_t{4096} * 512);
  EXPECT_TRUE(big_output().compare(0, r.out.size(), r.out) == 0);
}

// A reader that takes 3 MB and goes away: the next write fails (EPIPE, not
// SIGPIPE), the status is 2, and the reader had the beginning of the text.
TEST(OutputWriter, TheReaderGoesAwayInTheMiddle) {
  std::string dir = scratch_dir();
  RunResult r = run_command("( " + kOnecc + "; echo \"status $?\" >&2 ) | head -c 3000000 > '" + dir +
                                "/part'; cat '" + dir + "/part'",
                            big_input());
  EXPECT_EQ(r.err, write_failure(EPIPE) + "status 2\n");
  EXPECT_EQ(r.out.size(), size_t{3000000});
  EXPECT_TRUE(big_output().compare(0, r.out.size(), r.out) == 0);
}

// Memory runs out after the text is under way: a fatal message and status
// 1, never a signal, with the text made so far written out.
TEST(OutputWriter, MemoryRunsOutAfterMegabytesOfText) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers cannot run under a virtual memory limit";
#endif
  // A tree of three million nodes, held until its statement ends.
  std::string sum = "int main(void) { int z; z = z";
  for (int i = 0; i < 3000000; ++i) sum += "+z";
  sum += "; return z; }\n";
  RunResult r = run_command("ulimit -v 60000; " + kOnecc, big_input() + sum);
  ASSERT_FALSE(big_output().empty());
  EXPECT_EQ(r.status, 1) << r.err.substr(0, 500);
  EXPECT_EQ(r.err.rfind("[fatal error] line 24001: ", 0), 0u) << r.err.substr(0, 500);
  ASSERT_GE(r.out.size(), big_output().size());
  EXPECT_TRUE(r.out.compare(0, big_output().size(), big_output()) == 0);
}

// The object, written to a file (function by function, its header in
// place at the end) and into a pipe, is the same.
TEST(OutputWriter, TheObjectIsTheSameToAFileAndAPipe) {
  std::string dir = scratch_dir();
  const std::string input = many_functions(24000);
  RunResult to_file = run_command(kOnecc + " -c > '" + dir + "/out.o' && cat '" + dir + "/out.o'", input);
  RunResult through_cat = run_command(kOnecc + " -c | cat", input);
  EXPECT_EQ(to_file.status, 0) << to_file.err;
  EXPECT_GT(to_file.out.size(), size_t{3} << 20);
  EXPECT_TRUE(to_file.out == through_cat.out);
}

}  // namespace
