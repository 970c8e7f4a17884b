// onecc -g: the line markers it reads, the .file and .loc lines before the
// first instruction of each source line, and the CFI lines of each frame;
// and what stays as it was (the line-number comments, the output without
// -g).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/run.h"

namespace {

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool is_debug_line(const std::string& line) {
  return line.rfind("\t.file\t", 0) == 0 || line.rfind("\t.loc\t", 0) == 0 || line.rfind("\t.cfi_", 0) == 0;
}

// The .file, .loc and .cfi_ lines of a text, in order.
std::vector<std::string> debug_lines(const std::string& text) {
  std::vector<std::string> out;
  for (const std::string& line : lines_of(text)) {
    if (is_debug_line(line)) out.push_back(line);
  }
  return out;
}

// The text without them.
std::string without_debug_lines(const std::string& text) {
  std::string out;
  for (const std::string& line : lines_of(text)) {
    if (!is_debug_line(line)) out += line + "\n";
  }
  return out;
}

// Two files, a header's function and main, with markers as the
// preprocessor writes them and a #line.  Its lines:
//   1 marker: main.c            6 marker: back in main.c at 4
//   2 int g;          (main.c:1)  7 int main(void)  (main.c:4)
//   3 marker: inc/two.h           8 {               (main.c:5)
//   4 int two(void)   (two.h:1)   9 #line 20
//   5 {               (two.h:2)  10   return 2;      (main.c:20)
//  ... and so on, as the comments say.
const char* const kTwoFiles =
    "# 1 \"main.c\"\n"
    "int g;\n"
    "# 1 \"inc/two.h\" 1\n"
    "int two(void)\n"    // two.h:1
    "{\n"                // two.h:2: the prologue
    "  return 2;\n"      // two.h:3
    "}\n"                // two.h:4: the epilogue
    "# 4 \"main.c\" 2\n"
    "int main(void)\n"   // main.c:4
    "{\n"                // main.c:5: the prologue
    "#line 20\n"
    "  return 2;\n"      // main.c:20 (the same operation as two.h:3, kept and copied)
    "}\n";               // main.c:21: the epilogue

TEST(DebugLines, FileAndLocLinesNameEachLineThatMadeCode) {
  RunResult r = run_onecc(kTwoFiles, "-g");
  ASSERT_EQ(r.status, 0) << r.err;
  // The frame: .cfi_startproc after the label, the frame's steps after
  // push and mov, each return's rules after its leave (an inner return's
  // kept and restored after its ret), .cfi_endproc after the last ret.
  const std::vector<std::string> expected = {
      "\t.cfi_startproc",
      "\t.file\t1 \"inc/two.h\"",
      "\t.loc\t1 2",
      "\t.cfi_def_cfa_offset 8",
      "\t.cfi_offset 5, -8",
      "\t.cfi_def_cfa_register 5",
      "\t.loc\t1 3",
      "\t.cfi_remember_state",
      "\t.cfi_restore 5",
      "\t.cfi_def_cfa 4, 4",
      "\t.cfi_restore_state",
      "\t.loc\t1 4",
      "\t.cfi_restore 5",
      "\t.cfi_def_cfa 4, 4",
      "\t.cfi_endproc",
      "\t.cfi_startproc",
      "\t.file\t2 \"main.c\"",
      "\t.loc\t2 5",
      "\t.cfi_def_cfa_offset 8",
      "\t.cfi_offset 5, -8",
      "\t.cfi_def_cfa_register 5",
      "\t.loc\t2 20",
      "\t.cfi_remember_state",
      "\t.cfi_restore 5",
      "\t.cfi_def_cfa 4, 4",
      "\t.cfi_restore_state",
      "\t.loc\t2 21",
      "\t.cfi_restore 5",
      "\t.cfi_def_cfa 4, 4",
      "\t.cfi_endproc",
  };
  EXPECT_EQ(debug_lines(r.out), expected) << r.out;
}

// A .loc stands right before the first instruction of its line: after the
// label and the operation's comment, whether the operation writes its
// lines or copies the text it kept (the second "return 2").
TEST(DebugLines, LocStandsRightBeforeTheFirstInstruction) {
  RunResult r = run_onecc(kTwoFiles, "-g");
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> lines = lines_of(r.out);
  int checked = 0;
  for (size_t i = 1; i + 1 < lines.size(); ++i) {
    if (lines[i].rfind("\t.loc\t", 0) != 0) continue;
    ++checked;
    const std::string& next = lines[i + 1];
    EXPECT_TRUE(next.size() > 1 && next[0] == '\t' && next[1] >= 'a' && next[1] <= 'z') << lines[i] << " then " << next;
    if (lines[i] == "\t.loc\t1 3" || lines[i] == "\t.loc\t2 20") {
      EXPECT_EQ(lines[i - 1], "\t\t\t\t# b_push_const_int (2)");
      EXPECT_EQ(next, "\tmovl\t$2, %eax");
    }
    if (lines[i] == "\t.loc\t1 2" || lines[i] == "\t.loc\t2 5") {
      EXPECT_EQ(next, "\tpushl\t%ebp");
    }
  }
  EXPECT_EQ(checked, 6);
}

// The lines a marker leaves in place are the ones occ makes of it (an
// empty line): the line-number comments and everything else but the
// debugging lines are as without -g.
TEST(DebugLines, OnlyTheDebuggingLinesAreAdded) {
  std::string no_markers;
  for (const std::string& line : lines_of(kTwoFiles)) no_markers += (line[0] == '#' ? "" : line) + "\n";
  RunResult with = run_onecc(kTwoFiles, "-g");
  RunResult without = run_onecc(no_markers);
  ASSERT_EQ(with.status, 0) << with.err;
  ASSERT_EQ(without.status, 0) << without.err;
  EXPECT_EQ(without_debug_lines(with.out), without.out);
  EXPECT_TRUE(debug_lines(without.out).empty());
}

// Without markers the input is "<stdin>"; a marker without a name stays in
// the file it is in; a file named twice keeps its number.
TEST(DebugLines, FilesWithoutNamesAndNamedAgain) {
  RunResult r = run_onecc(
      "int f(void)\n{\n  return 1;\n}\n"
      "# 7\n"
      "int g(void) { return 2; }\n"
      "# 30 \"b.c\"\n"
      "int h(void) { return 3; }\n"
      "# 8 \"<stdin>\"\n"
      "int k(void) { return 4; }\n",
      "-g");
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> locs;
  for (const std::string& line : debug_lines(r.out)) {
    if (line.rfind("\t.cfi_", 0) != 0) locs.push_back(line);
  }
  const std::vector<std::string> expected = {
      "\t.file\t1 \"<stdin>\"", "\t.loc\t1 2", "\t.loc\t1 3", "\t.loc\t1 4", "\t.loc\t1 7",
      "\t.file\t2 \"b.c\"",     "\t.loc\t2 30", "\t.loc\t1 8",
  };
  EXPECT_EQ(locs, expected) << r.out;
}

// Held code (an inline definition waits for a declaration that makes it
// external, and may never be written): the .file of its file stands before
// everything, since the code before the held code in the output names it
// too; the code after a hold and after its release names its line again.
// Expected: the frame steps of FileAndLocLinesNameEachLineThatMadeCode for
// one-line functions (no .loc at the closing brace).
TEST(DebugLines, HeldCodeAndTheCodeAroundIt) {
  const std::vector<std::string> frame = {
      "\t.cfi_def_cfa_offset 8", "\t.cfi_offset 5, -8", "\t.cfi_def_cfa_register 5", "\t.cfi_remember_state",
      "\t.cfi_restore 5",        "\t.cfi_def_cfa 4, 4", "\t.cfi_restore_state",      "\t.cfi_restore 5",
      "\t.cfi_def_cfa 4, 4",     "\t.cfi_endproc",
  };
  auto function = [&](const char* loc) {
    std::vector<std::string> f = {"\t.cfi_startproc", loc};
    f.insert(f.end(), frame.begin(), frame.end());
    return f;
  };
  struct Case {
    const char* what;
    const char* source;
    std::vector<const char*> locs;  // of the functions as written, in order
  } cases[] = {
      {"written after main", "inline int one(void) { return 1; }\nint main(void) { return one() - 1; }\nextern int one(void);\n",
       {"\t.loc\t1 2", "\t.loc\t1 1"}},
      {"never written", "inline int one(void) { return 1; }\nint main(void) { return 0; }\n", {"\t.loc\t1 2"}},
      {"main on the line of the held code", "inline int one(void) { return 1; } int main(void) { return 0; }\n",
       {"\t.loc\t1 1"}},
      {"a static inline function written after its user on its line",
       "static inline int one(void) { return 1; } int main(void) { return one() - 1; } int z(void) { return 0; }\n",
       {"\t.loc\t1 1", "\t.loc\t1 1", "\t.loc\t1 1"}},
  };
  for (const Case& c : cases) {
    RunResult r = run_onecc(c.source, "-g");
    ASSERT_EQ(r.status, 0) << c.what << r.err;
    std::vector<std::string> expected = {"\t.file\t1 \"<stdin>\""};
    for (const char* loc : c.locs) {
      std::vector<std::string> f = function(loc);
      expected.insert(expected.end(), f.begin(), f.end());
    }
    EXPECT_EQ(debug_lines(r.out), expected) << c.what << "\n" << r.out;
  }
}

// Under -g a '#' that does not begin a marker (or a #pragma line) is the
// token it always was (a syntax error), and without -g a marker is one too.
TEST(DebugLines, WhatIsNotAMarkerIsAToken) {
  for (const char* text : {"#define once\nint x;\n", "  # 1 \"a.c\"\nint x;\n", "int x;\n#x 1\n", "int x; # 1\n"}) {
    RunResult r = run_onecc(text, "-g");
    EXPECT_EQ(r.status, 1) << text;
    EXPECT_NE(r.err.find("syntax error"), std::string::npos) << text << r.err;
  }
  RunResult plain = run_onecc("# 1 \"a.c\"\nint x;\n");
  EXPECT_EQ(plain.status, 1);
  EXPECT_NE(plain.err.find("syntax error"), std::string::npos) << plain.err;
  RunResult marker = run_onecc("# 1 \"a.c\"\n#line 4 \"dir/b \\\"q\\\".c\"\nint x;\n# 9\n", "-g");
  EXPECT_EQ(marker.status, 0) << marker.err;
}

// A diagnostic still names the scanner's line (markers count as lines), as
// occ expects when it maps lines back.
TEST(DebugLines, DiagnosticsKeepTheScannersLines) {
  RunResult r = run_onecc("# 1 \"a.c\"\nint f(void)\n{\n  return y;\n}\n", "-g");
  EXPECT_NE(r.err.find("line 4: ERROR -- "), std::string::npos) << r.err;
}

// The examples: with -g and without markers, the text is the text without
// -g plus the debugging lines.
TEST(DebugLines, ExamplesGainOnlyDebuggingLines) {
  for (const char* name : {"arrays", "doubles", "hello", "pointers", "records", "recursion", "switch", "words"}) {
    RunResult src = run_command(std::string("cat ") + ONECC_SOURCE_DIR + "/examples/" + name + ".c");
    ASSERT_EQ(src.status, 0);
    RunResult with = run_onecc(src.out, "-g");
    RunResult without = run_onecc(src.out);
    EXPECT_EQ(with.status, without.status) << name;
    EXPECT_EQ(without_debug_lines(with.out), without.out) << name;
    EXPECT_FALSE(debug_lines(with.out).empty()) << name;
  }
}

}  // namespace
