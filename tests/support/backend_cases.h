// Test support for the back end's exact text: cases that run a few
// operations in a child process (tests/support/backend.h) and compare what
// they wrote with the text read off the operations' templates, and cases of
// internal errors.  The lines most cases share are named here.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/backend.h"

inline const std::string PUSH = "\tsubl\t$8, %esp\n";
inline const std::string POP = "\taddl\t$8, %esp\n";
inline const std::string FPU_SET =
    "\tsubl\t$8, %esp\n\tfnstcw\t6(%esp)\n\tmovzwl\t6(%esp), %eax\n\tmovb\t$12, %ah\n"
    "\tmovw\t%ax, 4(%esp)\n\tfldcw\t4(%esp)\n";
inline const std::string FPU_RESTORE = "\tfldcw\t6(%esp)\n\taddl\t$8, %esp\n";

struct TextCase {
  const char* name;
  bool in_function;  // run after a prologue (text section), compare what follows it
  std::function<void()> ops;
  std::string expected;
};

inline void check_text_cases(const std::vector<TextCase>& cases) {
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    Captured got = c.in_function ? capture_in_function(c.ops) : capture(c.ops);
    EXPECT_EQ(got.status, 0) << got.err;
    EXPECT_EQ(got.err, "");
    EXPECT_EQ(got.out, c.expected);
  }
}

// An internal error: what is written before it, then "BUG: line N: message"
// and exit status 1.
struct BugCase {
  const char* name;
  bool in_function;
  std::function<void()> ops;
  std::string written;
  std::string message;
};

inline void check_bug_cases(const std::vector<BugCase>& cases) {
  for (const BugCase& c : cases) {
    SCOPED_TRACE(c.name);
    Captured got = c.in_function ? capture_in_function(c.ops) : capture(c.ops);
    EXPECT_EQ(got.status, 1);
    EXPECT_EQ(got.out, c.written);
    EXPECT_EQ(got.err.rfind("BUG: line ", 0), 0u) << got.err;
    std::string tail = ": " + c.message + "\n";
    EXPECT_TRUE(got.err.size() >= tail.size() && got.err.compare(got.err.size() - tail.size(), tail.size(), tail) == 0)
        << got.err;
  }
}
