// Test support: runs commands through the shell with files for their streams.
#include "tests/support/run.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <vector>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {
// A file that cannot be opened gives an empty string; build_and_run relies on this, as a gcc build
// writes no onecc.err.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void write_file(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// Reduces the status from system to one number: the exit code, 128 plus the signal number (signal
// 11 gives 139), or -1 if system failed.
int decode_status(int raw) {
  if (raw == -1) return -1;
  if (WIFEXITED(raw)) return WEXITSTATUS(raw);
  if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
  return -1;
}
}  // namespace

// The directories this process made, removed when it exits (unless
// ONECC_KEEP_SCRATCH is set), so that a test that keeps its directory to the
// end leaves nothing behind in the build tree.
// A child forked by a death test that exits through exit() runs the handler
// too: only the process that made the directories removes them.
static std::mutex made_mutex;
static std::vector<std::string> made_dirs;
static pid_t made_by = 0;

static void remove_made_dirs() {
  if (getpid() != made_by || getenv("ONECC_KEEP_SCRATCH") != nullptr) return;
  std::lock_guard<std::mutex> lock(made_mutex);
  std::error_code ec;
  for (const std::string& dir : made_dirs) std::filesystem::remove_all(dir, ec);
}

// A directory of that name can only be left by an earlier test process
// that had the same process id; it is removed, so the test starts empty.
std::string scratch_dir() {
  static std::atomic<int> counter{0};
  std::string dir = std::string(ONECC_BINARY_DIR) + "/scratch/" + std::to_string(getpid()) + "_" +
                    std::to_string(counter++);
  {
    std::lock_guard<std::mutex> lock(made_mutex);
    if (made_by != getpid()) {
      made_by = getpid();
      made_dirs.clear();
      atexit(remove_made_dirs);
    }
    made_dirs.push_back(dir);
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::string cmd = "mkdir -p '" + dir + "'";
  if (system(cmd.c_str()) != 0) return "/tmp";
  return dir;
}

// Removes a directory made by scratch_dir once its files have been read,
// unless ONECC_KEEP_SCRATCH is set (to look at them after a failure).
static void drop_scratch(const std::string& dir) {
  // /tmp is the fallback of scratch_dir, shared with other programs, so it must not be removed.
  if (dir == "/tmp" || getenv("ONECC_KEEP_SCRATCH") != nullptr) return;
  // With an error code a failed removal does not throw, and the test result stands.
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

// Runs the command in its own scratch directory, so relative paths resolve there. The parentheses
// make the redirections cover a whole chain such as a && b, and the streams must be read before
// the directory is dropped.
RunResult run_command(const std::string& command, const std::string& input) {
  std::string dir = scratch_dir();
  write_file(dir + "/stdin", input);
  std::string full = "cd '" + dir + "' && ( " + command + " ) <stdin >stdout 2>stderr";
  RunResult r;
  r.status = decode_status(system(full.c_str()));
  r.out = read_file(dir + "/stdout");
  r.err = read_file(dir + "/stderr");
  drop_scratch(dir);
  return r;
}

long peak_memory_kb(const std::string& command, RunResult* result, const std::string& input) {
  std::string dir = scratch_dir();
  std::string quoted = "'";
  for (char c : command) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  quoted += "'";
  RunResult r = run_command(std::string("'") + PEAK_MEMORY_PATH + "' '" + dir + "/peak' sh -c " + quoted, input);
  std::string text = read_file(dir + "/peak");
  drop_scratch(dir);
  if (result != nullptr) *result = r;
  char* end = nullptr;
  long kb = strtol(text.c_str(), &end, 10);
  return end != text.c_str() && kb > 0 ? kb : -1;
}

// args joins the command line as written: the shell splits it into words, and the caller does any
// quoting.
RunResult run_onecc(const std::string& input, const std::string& args) {
  return run_command(std::string("'") + ONECC_PATH + "' " + args, input);
}

// Runs the program `exe` built in dir; its output goes to NAME.out/.err.
static RunResult run_program(const std::string& dir, const std::string& exe) {
  std::string run = "cd '" + dir + "' && timeout 60 ./" + exe + " >" + exe + ".out 2>" + exe + ".err";
  RunResult r;
  r.status = decode_status(system(run.c_str()));
  r.out = read_file(dir + "/" + exe + ".out");
  r.err = read_file(dir + "/" + exe + ".err");
  return r;
}

static RunResult build_and_run(const std::string& c_source, const std::string& extra_c, bool with_onecc) {
  std::string dir = scratch_dir();
  write_file(dir + "/prog.c", c_source);
  std::string extra;
  if (!extra_c.empty()) {
    write_file(dir + "/extra.c", extra_c);
    extra = " extra.c";
  }
  std::string build;
  const std::string onecc = std::string("'") + ONECC_PATH + "'";
  if (with_onecc) {
    // Both paths: onecc's text through GNU as, and onecc's own object
    // (linked with the gcc-built extra file, if any, as well); and both
    // again with -O.
    build = onecc + " <prog.c >prog.s 2>onecc.err && gcc -m32 -no-pie -Wa,--noexecstack prog.s" + extra +
            " -o prog -lm 2>link.err && " + onecc + " -c <prog.c >prog.o 2>onecc_obj.err && gcc -m32 -no-pie prog.o" +
            extra + " -o prog_obj -lm 2>>link.err && " + onecc +
            " -O <prog.c >prog_O.s 2>onecc_O.err && gcc -m32 -no-pie -Wa,--noexecstack prog_O.s" + extra +
            " -o prog_O -lm 2>>link.err && " + onecc + " -O -c <prog.c >prog_O.o 2>onecc_O_obj.err && gcc -m32 -no-pie prog_O.o" +
            extra + " -o prog_O_obj -lm 2>>link.err";
  } else {
    build = "gcc -m32 -no-pie -w prog.c" + extra + " -o prog -lm 2>link.err";
  }
  std::string cmd = "cd '" + dir + "' && " + build;
  RunResult r;
  int st = decode_status(system(cmd.c_str()));
  if (st != 0) {
    r.status = 1000 + st;
    r.err = "build failed:\n" + read_file(dir + "/onecc.err") + read_file(dir + "/onecc_obj.err") +
            read_file(dir + "/onecc_O.err") + read_file(dir + "/onecc_O_obj.err") + read_file(dir + "/link.err");
    drop_scratch(dir);
    return r;
  }
  r = run_program(dir, "prog");
  if (with_onecc) {
    // Each object is GNU as's, and each program does the same.
    struct Variant {
      const char* text;
      const char* object;
      const char* program;
      const char* what;
    };
    static const Variant kVariants[] = {
        {"prog.s", "prog.o", "prog_obj", "onecc -c's object"},
        {"prog_O.s", "prog_O.o", "prog_O", "onecc -O's assembly"},
        {"prog_O.s", "prog_O.o", "prog_O_obj", "onecc -O -c's object"},
    };
    for (const Variant& v : kVariants) {
      std::string compare = "cd '" + dir + "' && as --32 --noexecstack " + v.text + " -o as_made.o && bash '" ONECC_SOURCE_DIR
                            "/tests/objects/compare.sh' as_made.o " + v.object + " >compare.out 2>&1";
      if (decode_status(system(compare.c_str())) != 0) {
        r.status = 2000;
        r.err = std::string(v.object) + " and GNU as's object of " + v.text + " differ:\n" + read_file(dir + "/compare.out");
        break;
      }
      RunResult o = run_program(dir, v.program);
      if (o.status != r.status || o.out != r.out || o.err != r.err) {
        r.status = 3000;
        r.err = std::string("the program built from ") + v.what + " does something else:\nstatus " +
                std::to_string(o.status) + "\n" + o.out + o.err;
        break;
      }
    }
  }
  drop_scratch(dir);
  return r;
}

// Takes the onecc route; with an empty extra_c, prog.c is the sole source.
RunResult compile_and_run(const std::string& c_source, const std::string& extra_c) {
  return build_and_run(c_source, extra_c, true);
}

// Takes the gcc route with the same inputs, as a reference for compile_and_run.
RunResult gcc_and_run(const std::string& c_source, const std::string& extra_c) {
  return build_and_run(c_source, extra_c, false);
}

void expect_same_output_as_gcc(const std::string& c_source, const std::string& extra_c, const std::string& onecc_err) {
  RunResult compiled = run_onecc(c_source);
  EXPECT_EQ(compiled.status, 0);
  EXPECT_EQ(compiled.err, onecc_err);
  RunResult expected = gcc_and_run(c_source, extra_c);
  ASSERT_EQ(expected.status, 0) << expected.err;
  RunResult got = compile_and_run(c_source, extra_c);
  EXPECT_EQ(got.status, 0) << got.err;
  EXPECT_EQ(got.out, expected.out);
  EXPECT_FALSE(got.out.empty());
}

std::string source_file(const std::string& path) { return read_file(std::string(ONECC_SOURCE_DIR) + "/" + path); }
