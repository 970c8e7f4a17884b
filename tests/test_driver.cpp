// The driver and the message routines: command lines, exit statuses, the
// final dump, and the exact shape of every kind of diagnostic line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "backend/backend-x86.h"
#include "driver/message.h"
#include "driver/options.h"
#include "front/scanner.h"
#include "tests/support/run.h"
#include "tests/support/cases.h"

namespace {

using test_support::PrintTo;

// The comparison below is for the whole of standard error, so the message has to begin with
// ONECC_PATH exactly as the build defines it and nothing may follow its newline.
const std::string kBadArguments = std::string(ONECC_PATH) + ": bad command line argument(s)\n";

struct CommandLineCase {
  // Becomes the last part of the gtest test name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  const char* name;
  std::string args;
  bool accepted;
};

// The rule behind the table: -c, -g and -O may each appear once, and the four spellings of the
// dump options share a single place. "-da --dump" is therefore refused although no word repeats,
// while "-O -da -c -g" passes. Options are not joined or given values, so "-cd", "-O2" and
// "--dump=1" fail.
const CommandLineCase kCommandLines[] = {
    {"none", "", true},
    {"dump", "-d", true},
    {"dump_long", "--dump", true},
    {"dump_all", "-da", true},
    {"dump_all_long", "--dump-all", true},
    {"dump_twice", "-d -d", false},
    {"dump_and_word", "-d x", false},
    {"dump_all_and_dump", "-da --dump", false},
    {"dump_with_value", "--dump=1", false},
    {"capital", "-D", false},
    {"dd", "-dd", false},
    {"dash", "-", false},
    {"word", "x", false},
    {"prefix_of_long", "--dump-al", false},
    {"empty_argument", "''", false},
    // The object option, with any one dump option, in any order.
    {"object", "-c", true},
    {"object_dump", "-c -d", true},
    {"dump_object", "-d -c", true},
    {"object_dump_all_long", "-c --dump-all", true},
    {"dump_all_object", "-da -c", true},
    {"object_twice", "-c -c", false},
    {"object_two_dumps", "-c -d -da", false},
    {"dump_object_dump", "-d -c -d", false},
    {"object_and_word", "-c x", false},
    {"object_joined", "-cd", false},
    {"object_long", "--object", false},
    {"object_capital", "-C", false},
    // The debugging option, with the others, in any order.
    {"debug", "-g", true},
    {"debug_object", "-g -c", true},
    {"object_debug_dump", "-c -g -d", true},
    {"dump_all_debug", "-da -g", true},
    {"debug_twice", "-g -g", false},
    {"debug_two_dumps", "-g -d --dump", false},
    {"debug_level", "-g3", false},
    {"debug_joined", "-gc", false},
    {"debug_and_word", "-g x", false},
    // The optimiser's option, with the others, in any order.
    {"optimise", "-O", true},
    {"optimise_object", "-O -c", true},
    {"debug_optimise_object", "-g -O -c", true},
    {"dump_optimise", "-d -O", true},
    {"optimise_dump_all_object_debug", "-O -da -c -g", true},
    {"optimise_twice", "-O -O", false},
    {"optimise_two_dumps", "-O -da --dump", false},
    {"optimise_level", "-O2", false},
    {"optimise_zero", "-O0", false},
    {"optimise_joined", "-Oc", false},
    {"optimise_and_word", "-O x", false},
    {"optimise_small", "-o", false},
};

class CommandLine : public testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLine, AcceptsEachOptionOnceAndOneDumpAtMost) {
  const CommandLineCase& c = GetParam();
  // The input is a valid program, so a nonzero status can only come from the arguments.
  RunResult r = run_onecc("int x;\n", c.args);
  if (c.accepted) {
    EXPECT_EQ(r.status, 0) << r.err;
    // Standard error can't be required to be empty here, since the accepted dump options write to
    // it.
    EXPECT_EQ(r.err.find("bad command line"), std::string::npos);
  } else {
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, kBadArguments);
    // Empty output shows that a refused command line stops the run before any assembly is written.
    EXPECT_EQ(r.out, "");
  }
}

INSTANTIATE_TEST_SUITE_P(Driver, CommandLine, testing::ValuesIn(kCommandLines),
                         [](const testing::TestParamInfo<CommandLineCase>& info) { return std::string(info.param.name); });

TEST(Driver, ReadsOptionsAsWholeStrings) {
  const char* one[] = {"onecc"};
  EXPECT_TRUE(drv_read_command_line(1, one));
  EXPECT_EQ(dump_requested(), 0);
  EXPECT_EQ(dump_all_requested(), 0);
  // The count passed with each array includes the program's name, hence 3 for two options.
  const char* bad[] = {"onecc", "-d", "-d"};
  EXPECT_FALSE(drv_read_command_line(3, bad));
  const char* dump_all[] = {"onecc", "--dump-all"};
  EXPECT_TRUE(drv_read_command_line(2, dump_all));
  EXPECT_EQ(dump_all_requested(), 1);
  // The refused call just before had read a -d; a zero here shows that each call starts from
  // cleared options and doesn't add to the last one's.
  EXPECT_EQ(dump_requested(), 0);
}

struct StatusCase {
  const char* name;
  std::string input;
  std::string args;
  int status;
};

// Status 0 means the parse finished, even if semantic errors were reported; 1 is a syntax error,
// and 2 a parser stack that ran out. The 10000 open parentheses are there to exceed that stack's
// limit before the parser can meet anything it would call a syntax error.
const StatusCase kStatuses[] = {
    {"empty_input", "", "", 1},
    {"accepted", "int x;\nint main() { return x; }\n", "", 0},
    {"syntax_error", "int x\n", "", 1},
    {"semantic_error_only", "int f() { return y; }\n", "", 0},
    {"stack_exhausted", std::string(10000, '(') + "\n", "", 2},
    {"stack_exhausted_with_dump", "int x = " + std::string(10000, '(') + "1;\n", "-d", 2},
};

class ExitStatus : public testing::TestWithParam<StatusCase> {};

TEST_P(ExitStatus, FollowsTheParsersResult) {
  const StatusCase& c = GetParam();
  EXPECT_EQ(run_onecc(c.input, c.args).status, c.status);
}

INSTANTIATE_TEST_SUITE_P(Driver, ExitStatus, testing::ValuesIn(kStatuses),
                         [](const testing::TestParamInfo<StatusCase>& info) { return std::string(info.param.name); });

TEST(Driver, EmptyInputIsASyntaxErrorAtLine1Column0) {
  RunResult r = run_onecc("");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "line 1: ERROR -- syntax error (column 0)\n");
}

TEST(Driver, SyntaxErrorSkipsTheDump) {
  for (const char* args : {"-d", "-da"}) {
    RunResult r = run_onecc("int x;\nint y\nint z;\n", args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "line 3: ERROR -- syntax error (column 3)\n") << args;
  }
}

TEST(Driver, SemanticErrorsKeepTheDumpAndStatus0) {
  const std::string input = "int x;\nint f() { return y; }\n";
  RunResult plain = run_onecc(input);
  RunResult dumped = run_onecc(input, "-d");
  EXPECT_EQ(plain.status, 0);
  EXPECT_EQ(dumped.status, 0);
  EXPECT_NE(plain.err.find("ERROR -- "), std::string::npos);
  // The dump follows the messages of the parse: every identifier under
  // "\n\n        Dump: Id  = NAME".
  ASSERT_EQ(dumped.err.rfind(plain.err, 0), 0u);
  // The assertion above has shown that the plain run's messages are a prefix, so cutting off their
  // length leaves the dump alone.
  std::string dump = dumped.err.substr(plain.err.size());
  EXPECT_NE(dump.find("\n\n        Dump: Id  = x"), std::string::npos) << dump;
  EXPECT_NE(dump.find("\n\n        Dump: Id  = f"), std::string::npos) << dump;
  EXPECT_EQ(plain.out, dumped.out);  // the dump goes to standard error only
}

TEST(Driver, AssemblyWrittenBeforeASyntaxErrorStays) {
  RunResult r = run_onecc("int x;\n\nint y\nint z;\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find(" #    2\n #    3\n #    4\n"), std::string::npos) << r.out;
}

// ---------------------------------------------------------------------------
// The message routines, in this process: diagnostics go to a file.

class Messages : public testing::Test {
 protected:
  void SetUp() override {
    saved_ = errfp;
    file_ = tmpfile();
    ASSERT_NE(file_, nullptr);
    errfp = file_;
    at_line(1);
  }
  void TearDown() override {
    // Restored before the file is closed, so that errfp never refers to a closed stream.
    errfp = saved_;
    fclose(file_);
  }
  // Puts the scanner on `line` by scanning line - 1 newlines.
  static void at_line(int line) {
    char path[] = "/tmp/onecc_msg_XXXXXX";
    int fd = mkstemp(path);
    // The name goes at once; the file itself lasts until its descriptor is closed.
    unlink(path);
    std::string text(size_t(line - 1), '\n');
    ASSERT_EQ(write(fd, text.data(), text.size()), ssize_t(text.size()));
    // Writing left the offset at the end, where the scanner would find no input.
    lseek(fd, 0, SEEK_SET);
    yy_test_restart(fd, 0);
    // Tokens don't matter here; scanning to the end of input, where yylex returns 0, is what
    // advances the line count.
    while (yylex() != 0) {
    }
    close(fd);
    ASSERT_EQ(sc_line(), line);
  }
  std::string written() {
    fflush(file_);
    rewind(file_);
    std::string s;
    // c is an int so that a byte of 255 is not taken for EOF.
    for (int c; (c = fgetc(file_)) != EOF;) s += char(c);
    return s;
  }
  FILE* saved_ = nullptr;
  FILE* file_ = nullptr;
};

// vmessage takes a va_list, which only a variadic function can make; the attribute has the
// compiler check the callers' arguments.
[[gnu::format(printf, 1, 2)]] void call_vmessage(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  vmessage(fmt, ap);
  va_end(ap);
}

TEST_F(Messages, ErrorAndWarningLines) {
  at_line(7);
  // The counters run on through the whole process, so only their differences are tested.
  int errors = msg_error_count(), warnings = msg_warning_count();
  error("`%s' is undefined", "y");
  warning("%d %s", 3, "things");
  EXPECT_EQ(written(), "line 7: ERROR -- `y' is undefined\nline 7: WARNING -- 3 things\n");
  EXPECT_EQ(msg_error_count(), errors + 1);
  EXPECT_EQ(msg_warning_count(), warnings + 1);
}

TEST_F(Messages, WarningBeforeTheFirstNewlineIsLine1) {
  warning("early");
  EXPECT_EQ(written(), "line 1: WARNING -- early\n");
}

TEST_F(Messages, FormatEndingInNewlineLeavesAnEmptyLine) {
  // The routine adds its own newline whatever the format ends in, so this gives two.
  error("x\n");
  EXPECT_EQ(written(), "line 1: ERROR -- x\n\n");
}

TEST_F(Messages, ListingRoutinesAddNoPrefix) {
  int messages = msg_message_count();
  msgn("abc %d", 1);
  // msgn leaves its line open, and this empty msg supplies only the newline that ends it. It still
  // counts as one of the four messages.
  msg("%s", "");
  msg("def");
  call_vmessage("v %s", "w");
  // Unlike msg and msgn, vmessage puts the line number in front, though no ERROR or WARNING label.
  EXPECT_EQ(written(), "abc 1\ndef\nline 1: v w\n");
  EXPECT_EQ(msg_message_count(), messages + 4);
}

TEST(MessagesDeath, FatalAndBugEndTheRunWithStatus1AndFlushTheOutput) {
  struct Case {
    bool is_fatal;
    std::string expected;
  };
  const Case cases[] = {{true, "[fatal error] line 7: x\n"}, {false, "BUG: line 7: x\n"}};
  for (const Case& c : cases) {
    std::string dir = scratch_dir();
    std::string err_path = dir + "/err", out_path = dir + "/out";
    // The statement runs in a child process, so its results come back through the two files. Exit
    // codes 98 and 99 keep a failed set-up apart from the expected 1. The empty pattern accepts
    // any standard error, as the message goes to errfp's file instead. If fatal returned, bug
    // would run too and the message comparison would fail.
    EXPECT_EXIT(
        {
          if (freopen(out_path.c_str(), "w", stdout) == nullptr) _exit(99);
          errfp = fopen(err_path.c_str(), "w");
          setvbuf(errfp, nullptr, _IONBF, 0);
          char path[] = "/tmp/onecc_die_XXXXXX";
          int fd = mkstemp(path);
          unlink(path);
          if (write(fd, "\n\n\n\n\n\n", 6) != 6) _exit(98);
          lseek(fd, 0, SEEK_SET);
          yy_test_restart(fd, 0);
          while (yylex() != 0) {
          }
          emit("written before");
          if (c.is_fatal) fatal("%s", "x");
          bug("%s", "x");
        },
        testing::ExitedWithCode(1), "");
    std::ifstream err(err_path), out(out_path);
    std::stringstream e, o;
    e << err.rdbuf();
    o << out.rdbuf();
    EXPECT_EQ(e.str(), c.expected);
    // Emitted text is buffered, so finding it in the file shows that it was flushed on the way
    // out. It is searched for, not compared whole, because scanning the newlines may write line
    // markers as well.
    EXPECT_NE(o.str().find("written before\n"), std::string::npos) << o.str();
  }
}

}  // namespace
