// Test support for the back end: runs back-end operations in a child process
// (so each run starts from the module's initial state, and an internal error
// ends only the child) and returns what it wrote.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "backend/backend-x86.h"
#include "tests/support/run.h"

struct Captured {
  std::string out;  // the assembly written
  std::string err;  // the diagnostics
  int status = -1;  // the child's exit status, 128 + signal when killed
};

inline std::string read_whole_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void write_whole_file(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// Runs `ops` in a child whose standard output goes to `out_path`, then
// flushes the output buffer; an internal error leaves through msg_exit.
inline Captured capture_to(const std::function<void()>& ops, const std::string& out_path) {
  std::string err_path = out_path + ".err";
  fflush(stdout);
  fflush(stderr);
  pid_t pid = fork();
  if (pid == 0) {
    int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0) _exit(100);
    dup2(out, 1);
    dup2(err, 2);
    ops();
    _exit(b_flush_output() == 0 ? 0 : 101);
  }
  Captured c;
  int raw = 0;
  if (pid < 0 || waitpid(pid, &raw, 0) != pid) return c;
  c.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : -1;
  c.out = read_whole_file(out_path);
  c.err = read_whole_file(err_path);
  return c;
}

inline Captured capture(const std::function<void()>& ops) { return capture_to(ops, scratch_dir() + "/out.s"); }

// The same through the object writer: `out_path` gets the object.
inline Captured capture_object_to(const std::function<void()>& ops, const std::string& out_path) {
  return capture_to(
      [&] {
        b_set_object_output(true);
        ops();
        b_finish_object();
      },
      out_path);
}

// The marker that separates set-up output from the output under test.
inline const char* kMark = "#---- mark";

// Runs `ops` inside a function (the text section, a fresh frame) and
// returns only what follows the prologue (or the last mark written).
inline Captured capture_in_function(const std::function<void()>& ops) {
  Captured c = capture([&] {
    b_func_prologue("f");
    emit("%s", kMark);
    ops();
  });
  std::string mark = std::string(kMark) + "\n";
  size_t at = c.out.rfind(mark);  // the last mark: a case may set more up
  c.out = at == std::string::npos ? "<no mark>" + c.out : c.out.substr(at + mark.size());
  return c;
}
