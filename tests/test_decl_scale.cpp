// Declarations at scale: one declaration of a million declarators, at file
// scope and in a block, and a block of a million declarations, compile in
// time proportional to their size.  Each run sits under a hang guard
// (timeout) generous enough for the sanitizer build on a slow machine; the
// guard only catches a runaway, it measures nothing.  The file-scope output
// (about 100 MB) is read through a pipe and summed up by awk, so only its
// object count and last lines are kept.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/run.h"
#include "tests/support/cases.h"

namespace {

using test_support::PrintTo;

const std::string kGuard =
    "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1 timeout 600 '" +
    std::string(ONECC_PATH) + "'";

constexpr int kCount = 1000000;

// "v0<sep>v1<sep>...v999999" with `before` ahead of each name.
std::string names(const std::string& before, const std::string& sep) {
  std::string r;
  r.reserve(static_cast<size_t>(kCount) * (before.size() + sep.size() + 8));
  for (int i = 0; i < kCount; ++i) {
    if (i > 0) r += sep;
    r += before + "v" + std::to_string(i);
  }
  return r;
}

TEST(DeclScale, MillionDeclaratorsAtFileScope) {
  // awk prints the number of object headers, then the last eight lines.
  RunResult r = run_command(
      "( " + kGuard + "; echo \"status $?\" >&2 ) | awk '/# b_global_decl/ {n++} {l[NR % 8] = $0} "
      "END {print n; for (i = NR - 7; i <= NR; i++) print l[i % 8]}'",
      "int " + names("", ", ") + ";\n");
  EXPECT_EQ(r.err, "status 0\n");
  // Tentative definitions, written at the end of the input in their order:
  // the zero fill of the one before the last, then the last declarator's
  // header (the data section entered long before) and its zero fill.
  EXPECT_EQ(r.out,
            "1000000\n\t.zero\t4\n"
            "\t\t\t\t# b_global_decl (v999999, alignment = 4, size = 4)\n.globl v999999\n\t.align\t4\n"
            "\t.type\tv999999, @object\n\t.size\tv999999, 4\nv999999:\n\t.zero\t4\n");
}

struct BlockCase {
  const char* name;
  std::string declarations;  // the body's declarations of int v0 .. v999999
};

class DeclScaleBlock : public ::testing::TestWithParam<BlockCase> {};

// v0 is the lowest of the 4,000,000-byte area, v999999 the highest, each
// addressed twice (assigned, then read); the program runs with its 4 MB
// frame and prints what both hold, built from the assembly and from the
// object.
TEST_P(DeclScaleBlock, CompilesAndRuns) {
  const std::string source = "int printf(char *fmt, ...);\nint main() {\n" + GetParam().declarations +
                             "\n  v0 = 5;\n  v999999 = 7;\n  printf(\"%d\\n\", v0 + v999999);\n  return 0;\n}\n";
  RunResult r = run_command(kGuard + " >prog.s && grep -c 'b_alloc_local_vars ( size = 4000000 )' prog.s && "
                                     "grep -c 'b_push_loc_addr (offset = -4000000)' prog.s && "
                                     "grep -c 'b_push_loc_addr (offset = -4)$' prog.s && "
                                     "gcc -m32 -no-pie -Wa,--noexecstack prog.s -o prog && timeout 60 ./prog && " +
                                kGuard + " -c <stdin >prog.o && gcc -m32 -no-pie prog.o -o prog_obj && timeout 60 ./prog_obj",
                            source);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "1\n2\n2\n12\n12\n");
}

const BlockCase kBlockCases[] = {
    {"OneDeclarationOfAMillionDeclarators", "  int " + names("", ", ") + ";"},
    {"AMillionDeclarations", names("  int ", ";\n") + ";"},
};

INSTANTIATE_TEST_SUITE_P(InAFunction, DeclScaleBlock, ::testing::ValuesIn(kBlockCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
