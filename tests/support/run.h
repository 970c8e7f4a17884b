// Test support: run onecc (or any command) on an input and capture what it says.
#pragma once

#include <string>

struct RunResult {
  std::string out;  // standard output
  std::string err;  // standard error
  int status = -1;  // exit status, or 128 + signal number
};

// Runs onecc with `args` (one string, split on blanks) on `input`.
RunResult run_onecc(const std::string& input, const std::string& args = "");

// Runs a shell command with `input` on its standard input.
RunResult run_command(const std::string& command, const std::string& input = "");

// Compiles `c_source` with onecc, links it with gcc -m32 (plus any extra C
// files given, built by gcc), runs it and returns what the program printed.
// It is built both ways, from onecc's assembly through GNU as and from the
// object onecc -c writes: the objects must be the same (tests/objects/
// compare.sh) and the two programs must do the same; and the same again with
// -O, whose programs must do what the first one does.  A failure in any
// step is reported in `err` with a nonzero status.
RunResult compile_and_run(const std::string& c_source, const std::string& extra_c = "");

// Builds `c_source` with gcc -m32 and runs it: the reference to compare with.
RunResult gcc_and_run(const std::string& c_source, const std::string& extra_c = "");

// The test of a whole program: onecc compiles `c_source` with exactly the
// diagnostics `onecc_err`, and the program it makes (both ways, as
// compile_and_run builds it) prints what gcc's build of the same source
// prints, each linked with `extra_c` built by gcc; the output may not be
// empty.
void expect_same_output_as_gcc(const std::string& c_source, const std::string& extra_c = "",
                               const std::string& onecc_err = "");

// The text of a file under the source tree, "" when it cannot be read.
std::string source_file(const std::string& path);

// Runs a shell command as run_command does and gives its peak resident
// memory in kilobytes (of the command and the processes it waited for; the
// test's own memory is not in it), or -1 when it could not be measured.
// The command's output and status go to `result` when given.
long peak_memory_kb(const std::string& command, RunResult* result = nullptr, const std::string& input = "");

// A fresh scratch directory for one test.
std::string scratch_dir();
