// Tests of occ, the cc-style driver: the line map across the preprocessor,
// the FILE:LINE form of onecc's diagnostics, the command line, and the
// pipeline of tools on multi-file programs with headers and macros.  The
// pipeline tests run occ with the stand-in onecc of tests/occ/fake-onecc,
// whose tiny input language makes known assembly and known messages, so
// what occ does around onecc is tested apart from onecc itself.
#include <gtest/gtest.h>

#include <algorithm>

// std::regex's own code sets off a false -Wmaybe-uninitialized when built
// with the sanitizers; the pattern matching here is the test's, not the
// compiler's, so that warning is off for this file.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>

#include "occ/occ_lines.h"
#include "tests/occ/occ_support.h"

namespace {

// What the preprocessor writes for main.c including inc/defs.h, with the
// onecc line number of every line on the right.
const char* kPreprocessed =
    "# 0 \"main.c\"\n"           // 1
    "# 0 \"<built-in>\"\n"       // 2
    "# 0 \"<command-line>\"\n"   // 3
    "# 1 \"main.c\"\n"           // 4
    "int a;\n"                   // 5  main.c:1
    "# 1 \"inc/defs.h\" 1\n"     // 6
    "int b;\n"                   // 7  inc/defs.h:1
    "\n"                         // 8  inc/defs.h:2
    "int c;\n"                   // 9  inc/defs.h:3
    "# 3 \"main.c\" 2\n"         // 10
    "int d;\n"                   // 11 main.c:3
    "#pragma weak d\n"           // 12 main.c:4 (not a marker: kept)
    "#line 20 \"gen.y\"\n"       // 13
    "int e;\n"                   // 14 gen.y:20
    "# 7\n"                      // 15
    "int f;\n";                  // 16 gen.y:7

OccLineMap preprocessed_map() {
  OccLineMap map;
  occ_strip_markers(kPreprocessed, "main.c", map);
  return map;
}

TEST(OccLineMap, MarkersBecomeEmptyLinesAndOtherLinesStay) {
  OccLineMap map;
  std::string stripped = occ_strip_markers(kPreprocessed, "main.c", map);
  EXPECT_EQ(stripped,
            "\n\n\n\nint a;\n\nint b;\n\nint c;\n\nint d;\n#pragma weak d\n\nint e;\n\nint f;\n");
  EXPECT_EQ(map.places.size(), 16u);
}

TEST(OccLineMap, TextWithoutMarkersOrFinalNewline) {
  OccLineMap map;
  EXPECT_EQ(occ_strip_markers("int a;\nint b;", "x.c", map), "int a;\nint b;");
  EXPECT_EQ(occ_place_text(map, 2), "x.c:2");
  EXPECT_EQ(occ_place_text(map, 3), "x.c:3");
  OccLineMap empty;
  EXPECT_EQ(occ_strip_markers("", "e.c", empty), "");
  EXPECT_EQ(occ_place_text(empty, 1), "e.c:1");
}

TEST(OccLineMap, QuotedFileNamesAreUnescaped) {
  OccLineMap map;
  occ_strip_markers("# 1 \"a \\\"q\\\"\\\\b\\303\\251.h\" 1\nint x;\n", "m.c", map);
  EXPECT_EQ(occ_place_text(map, 2), "a \"q\"\\b\xC3\xA9.h:1");
}

struct PlaceCase {
  long line;
  const char* place;
};

TEST(OccLineMap, EveryOneccLineHasItsPlace) {
  const PlaceCase cases[] = {
      {5, "main.c:1"},     {7, "inc/defs.h:1"}, {8, "inc/defs.h:2"}, {9, "inc/defs.h:3"},
      {11, "main.c:3"},    {12, "main.c:4"},    {14, "gen.y:20"},    {16, "gen.y:7"},
      {6, "inc/defs.h:1"},  // a marker line: the place of the line after it
      {10, "main.c:3"},
      {17, "gen.y:8"},   // the line after the last newline
      {20, "gen.y:11"},  // further on, the same file goes on
      {0, "main.c:0"},   // before the first line: the first place
  };
  OccLineMap map = preprocessed_map();
  for (const PlaceCase& c : cases) EXPECT_EQ(occ_place_text(map, c.line), c.place) << "onecc line " << c.line;
}

struct RewriteCase {
  const char* from;
  const char* to;
  bool is_error;
};

TEST(OccDiagnostics, OnlyTheLinePrefixIsRewritten) {
  const RewriteCase cases[] = {
      {"line 5: ERROR -- `x' is undefined", "main.c:1: ERROR -- `x' is undefined", true},
      {"line 7: WARNING -- doubtful", "inc/defs.h:1: WARNING -- doubtful", false},
      {"line 9: ERROR -- syntax error (column 5)", "inc/defs.h:3: ERROR -- syntax error (column 5)", true},
      {"[fatal error] line 11: block nesting too deep", "[fatal error] main.c:3: block nesting too deep", false},
      {"BUG: line 12: illegal tag in \"my_print_typetag\"", "BUG: main.c:4: illegal tag in \"my_print_typetag\"",
       false},
      {"line 17: ERROR -- syntax error (column 1)", "gen.y:8: ERROR -- syntax error (column 1)", true},
      {"line 14: ERROR -- line 3: is not touched", "gen.y:20: ERROR -- line 3: is not touched", true},
      {"line 14: ", "gen.y:20: ", false},
      // Lines that are not diagnostics pass unchanged.
      {"        Dump: Id  = x", "        Dump: Id  = x", false},
      {"", "", false},
      {"line x: ERROR -- no number", "line x: ERROR -- no number", false},
      {"line 5 ERROR -- no colon", "line 5 ERROR -- no colon", false},
      {"line 5:ERROR -- no blank", "line 5:ERROR -- no blank", false},
      {"Line 5: ERROR -- capital", "Line 5: ERROR -- capital", false},
      {" line 5: ERROR -- indented", " line 5: ERROR -- indented", false},
      {"BUG: no line", "BUG: no line", false},
      {"[fatal error] BUG: line 5: both", "[fatal error] BUG: line 5: both", false},
      {"onecc: bad command line argument(s)", "onecc: bad command line argument(s)", false},
  };
  OccLineMap map = preprocessed_map();
  for (const RewriteCase& c : cases) {
    EXPECT_EQ(occ_rewrite_diagnostic(c.from, map), c.to) << c.from;
    EXPECT_EQ(occ_is_error_report(c.from), c.is_error) << c.from;
  }
}

TEST(OccDiagnostics, WarningsAreToldApart) {
  const std::pair<const char*, bool> cases[] = {
      {"line 7: WARNING -- doubtful", true},
      {"line 5: ERROR -- `x' is undefined", false},
      {"[fatal error] line 5: WARNING -- not a warning", false},
      {"line 5: WARNING --no blank", false},
      {"        Dump: Id  = x", false},
  };
  for (const auto& [line, warning] : cases) EXPECT_EQ(occ_is_warning_report(line), warning) << line;
}

struct DependsCase {
  const char* rule;
  std::vector<std::string> files;
};

// The make rule of cpp -MD, as cpp writes names with blanks, '#' and '$'.
TEST(OccDepends, TheFilesOfTheRule) {
  const DependsCase cases[] = {
      {"occ: m.c inc/defs.h\n", {"m.c", "inc/defs.h"}},
      {"occ: m.c /usr/include/stdc-predef.h \\\n inc/a.h \\\n  inc/b.h\n",
       {"m.c", "/usr/include/stdc-predef.h", "inc/a.h", "inc/b.h"}},
      {"occ: we\\ ird.c inc/we\\ ird\\ $$(x)\\ \\#h;'q'.h\n", {"we ird.c", "inc/we ird $(x) #h;'q'.h"}},
      {"occ: a\\b.h c:d.h\n", {"a\\b.h", "c:d.h"}},
      {"occ: a.h a.h b.h", {"a.h", "b.h"}},
      {"occ:\n", {}},
      {"", {}},
      {"no rule here", {}},
      {"occ: a.h\nother: b.h\n", {"a.h"}},
  };
  for (const DependsCase& c : cases) EXPECT_EQ(occ_parse_depends(c.rule), c.files) << c.rule;
}

// ---------------------------------------------------------------------------
// The driver, run on small projects with the stand-in onecc.

// A program in the stand-in's language: main returns helper() + 2 and
// helper returns BASE (40), both through macros from a header in inc/.
std::vector<std::pair<std::string, std::string>> two_file_project() {
  return {
      {"inc/defs.h", "#define BASE 40\n#define HELPER helper\n"},
      {"a.c", "#include \"defs.h\"\nfn HELPER BASE\n"},
      {"m.c", "/* main */\n#include \"defs.h\"\n\nfncall main HELPER EXTRA\n"},
  };
}

std::string project() { return make_project(two_file_project()); }

// Nothing of occ's is left in its scratch directory or beside the outputs.
void expect_no_leftovers(const std::string& dir) {
  EXPECT_TRUE(dir_entries(dir + "/.tmp").empty()) << "scratch files left in " << dir << "/.tmp";
  for (const std::string& name : dir_entries(dir)) EXPECT_EQ(name.find(".occ-"), std::string::npos) << name;
}

// Under -v the tools print their own -v lines among occ's: what is left
// without them is occ's commands, the diagnostics and onecc's dump.
std::string without_tools_verbose_lines(const std::string& err) {
  std::string kept;
  for (const std::string& line : text_lines(err)) {
    bool ours = line.empty() || line.rfind("cpp -m32 ", 0) == 0 || line.rfind("as --32 ", 0) == 0 ||
                line.rfind("gcc -m32 ", 0) == 0 || line.rfind("occ: ", 0) == 0 ||
                line.rfind("        Dump:", 0) == 0 || line.find("fake-onecc ") != std::string::npos;
    if (ours) kept += line + "\n";
  }
  return kept;
}

// The preprocessor's command lines of occ's -v output with the words occ
// puts around the user's options (occ_cpp.h) named: "<macros>" for -undef,
// the predefined macros and the C library's predefinitions before them,
// "<search>" for -nostdinc and the search list after them (onecc's
// headers, then the C library's directories).  Words that are not of that
// shape stay, so that the pattern does not match.  (The lines are too long
// for std::regex to take apart.)
std::string with_cpp_setup_named(const std::string& err) {
  std::string out;
  for (std::string line : text_lines(err)) {
    if (line.rfind("cpp -m32 ", 0) == 0) {
      std::vector<std::string> words, kept;
      std::string word;
      bool quoted = false;
      for (char c : line + " ") {
        if (c == '\'') quoted = !quoted;
        if (c == ' ' && !quoted) {
          words.push_back(word);
          word.clear();
        } else {
          word += c;
        }
      }
      for (size_t i = 0; i < words.size(); ++i) {
        size_t j = i + 1;
        if (words[i] == "-undef") {
          while (j < words.size() && (words[j].rfind("-D", 0) == 0 || words[j].rfind("'-D", 0) == 0)) ++j;
          if (j > i + 1 && j + 1 < words.size() && words[j] == "-include" && words[j + 1] == "stdc-predef.h") {
            kept.push_back("<macros>");
            i = j + 1;
            continue;
          }
        } else if (words[i] == "-nostdinc" && j + 1 < words.size() && words[j] == "-isystem" &&
                   words[j + 1].size() > 8 && words[j + 1].compare(words[j + 1].size() - 8, 8, "/include") == 0) {
          while (j + 1 < words.size() && words[j] == "-isystem") j += 2;
          kept.push_back("<search>");
          i = j - 1;
          continue;
        }
        kept.push_back(words[i]);
      }
      line.clear();
      for (const std::string& w : kept) line += (line.empty() ? "" : " ") + w;
    }
    out += (out.empty() ? "" : "\n") + line;
  }
  return !err.empty() && err.back() == '\n' ? out + "\n" : out;
}

struct OptionCase {
  const char* name;
  std::vector<std::string> args;
  int status;
  const char* out;  // regular expression the whole standard output matches
  const char* err;  // regular expression the whole standard error matches (with -v, without the
                    // tools' own -v lines, and the preprocessor's set-up named)
  std::vector<std::string> made;  // files that must exist afterwards
};

TEST(OccOptions, CommandLineTable) {
  const OptionCase cases[] = {
      {"help", {"--help"}, 0, "usage: occ [^]*--explore[^]*", "", {}},
      {"version", {"--version"}, 0, "occ [0-9][^\n]*\n", "", {}},
      {"unknown", {"-Q", "m.c"}, 1, "", "occ: unknown option -Q\n", {}},
      {"unknown long", {"m.c", "--frobnicate"}, 1, "", "occ: unknown option --frobnicate\n", {}},
      {"not -d", {"-dM", "m.c"}, 1, "", "occ: unknown option -dM\n", {}},
      {"not -v", {"-vv", "m.c"}, 1, "", "occ: unknown option -vv\n", {}},
      {"no input", {}, 1, "", "occ: no input files\n", {}},
      {"no input with options", {"-c", "-O2"}, 1, "", "occ: no input files\n", {}},
      {"missing -o argument", {"m.c", "-o"}, 1, "", "occ: missing argument to -o\n", {}},
      {"missing -I argument", {"m.c", "-I"}, 1, "", "occ: missing argument to -I\n", {}},
      {"-o with several objects", {"-c", "-o", "x.o", "m.c", "a.c"}, 1, "",
       "occ: cannot specify -o with -c, -S or -E with multiple files\n", {}},
      {"source gcc would compile itself", {"-c", "x.cpp"}, 1, "",
       "occ: x.cpp: occ compiles C \\(.c, .i\\) and assembly \\(.s, .S\\) only\n", {}},
      {"output over an input", {"-S", "a.c", "-o", "./a.c"}, 1, "", "occ: input file a.c is also the output\n", {}},
      {"explore two files", {"--explore", "m.c", "a.c"}, 1, "",
       "occ: --explore takes one C file and no -E, -S or -c\n", {}},
      {"habitual options ignored", {"-O2", "-g", "-ggdb", "-Wall", "-Wextra", "-std=c99", "-fno-common", "-Iinc", "-c",
                                    "a.c"}, 0, "", "", {"a.o"}},
      {"preprocessor options in order", {"-v", "-E", "-Iinc", "-DEXTRA=2", "-U", "NDEBUG", "-I", "x y", "m.c"}, 0,
       "[^]*fncall main helper 2\n[^]*",
       "cpp -m32 -std=gnu99 <macros> -v -I inc -D EXTRA=2 -U NDEBUG -I 'x y' <search> m.c\n", {}},
      {"linker options in order", {"-v", "-Iinc", "-DEXTRA=2", "m.c", "-L", "lib", "a.c", "-lm", "-o", "prog"}, 0,
       "", "[^]*\ngcc -m32 -no-pie -v [^ ]*\\.o -Llib [^ ]*\\.o -lm -o \\.prog\\.occ-[A-Za-z0-9]{6}\n", {"prog"}},
      {"-da to onecc", {"-v", "-da", "-S", "-Iinc", "a.c"}, 0, "",
       "cpp -m32 -std=gnu99 <macros> -v -I inc <search> a.c -o [^ ]*\\.i\n[^ ]*fake-onecc -da < [^ ]*\\.in > [^ ]*\n\n\n"
       "        Dump: Id  = fake\n",
       {"a.s"}},
      {"-d to onecc", {"-d", "-S", "-Iinc", "a.c"}, 0, "", "\n\n        Dump: Id  = fake\n", {"a.s"}},
      {"-g to onecc", {"-v", "-g", "-c", "-Iinc", "a.c"}, 0, "",
       "cpp -m32 -std=gnu99 <macros> -v -I inc <search> a.c -o [^ ]*\\.i\n[^ ]*fake-onecc -c -g < [^ ]*\\.in > [^ ]*\n", {"a.o"}},
      {"-g0 takes -g back", {"-v", "-g", "-g0", "-c", "-Iinc", "a.c"}, 0, "",
       "cpp -m32 -std=gnu99 <macros> -v -I inc <search> a.c -o [^ ]*\\.i\n[^ ]*fake-onecc -c < [^ ]*\\.in > [^ ]*\n", {"a.o"}},
      {"onecc writes the objects", {"-v", "-Iinc", "-DEXTRA=2", "a.c", "m.c"}, 0, "",
       "[^]*fake-onecc -c < [^ ]*\\.in > [^ ]*\\.o\n[^]*fake-onecc -c < [^ ]*\\.in > [^ ]*\\.o\ngcc -m32 -no-pie -v [^]*",
       {"a.out"}},
      {"assembler and linker commands", {"-v", "-fno-integrated-as", "-Iinc", "-DEXTRA=2", "a.c", "m.c"}, 0, "",
       "[^]*\nas --32 --noexecstack -v [^ ]*\\.s -o [^ ]*\\.o\n[^]*\ngcc -m32 -no-pie -v [^]*", {"a.out"}},
      {"-c through onecc", {"-v", "-c", "-Iinc", "a.c"}, 0, "",
       "cpp -m32 -std=gnu99 <macros> -v -I inc <search> a.c -o [^ ]*\\.i\n[^ ]*fake-onecc -c < [^ ]*\\.in > [^ ]*\\.a\\.o\\.occ-[A-Za-z0-9]+\n",
       {"a.o"}},
  };
  for (const OptionCase& c : cases) {
    std::string dir = project();
    RunResult r = run_occ(dir, c.args);
    EXPECT_EQ(r.status, c.status) << c.name << "\n" << r.err;
    EXPECT_TRUE(std::regex_match(r.out, std::regex(c.out))) << c.name << ": stdout was\n" << r.out;
    bool verbose = std::find(c.args.begin(), c.args.end(), "-v") != c.args.end();
    std::string err = verbose ? with_cpp_setup_named(without_tools_verbose_lines(r.err)) : r.err;
    EXPECT_TRUE(std::regex_match(err, std::regex(c.err))) << c.name << ": stderr was\n" << r.err;
    for (const std::string& f : c.made) EXPECT_TRUE(file_exists(dir + "/" + f)) << c.name << ": no " << f;
    expect_no_leftovers(dir);
  }
}

TEST(OccPipeline, PreprocessOnlyWritesWhatThePreprocessorMade) {
  std::string dir = project();
  RunResult r = run_occ(dir, {"-E", "-Iinc", "-DEXTRA=5", "m.c", "a.c"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Both files, macros expanded, with the preprocessor's line markers.
  EXPECT_NE(r.out.find("fncall main helper 5\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("fn helper 40\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("# 1 \"inc/defs.h\" 1\n"), std::string::npos) << r.out;
  EXPECT_LT(r.out.find("fncall main"), r.out.find("fn helper"));

  r = run_occ(dir, {"-E", "-Iinc", "m.c", "-o", "m.i"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_NE(read_text(dir + "/m.i").find("fncall main helper EXTRA\n"), std::string::npos);
  expect_no_leftovers(dir);
}

TEST(OccPipeline, AssemblyForEachFileAndOneccSeesNoMarker) {
  std::string dir = project();
  RunResult r = run_occ(dir, {"-S", "-Iinc", "-DEXTRA=2", "m.c"}, occ_fake_onecc(), "FAKE_ONECC_SAVE=seen.txt");
  ASSERT_EQ(r.status, 0) << r.err;
  std::string seen = read_text(dir + "/seen.txt");
  EXPECT_NE(seen.find("fncall main helper 2\n"), std::string::npos) << seen;
  EXPECT_FALSE(std::regex_search(seen, std::regex("(^|\n)[ \t]*#"))) << seen;
  // The stand-in writes main's code and, after each line, the next line's number.
  std::string s = read_text(dir + "/m.s");
  EXPECT_NE(s.find("main:\n\tcall\thelper\n\taddl\t$2, %eax\n\tret\n"), std::string::npos) << s;

  r = run_occ(dir, {"-S", "-Iinc", "-DEXTRA=2", "m.c", "a.c"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(read_text(dir + "/a.s").find("helper:\n\tmovl\t$40, %eax\n"), std::string::npos);
  EXPECT_TRUE(file_exists(dir + "/m.s"));

  r = run_occ(dir, {"-S", "-Iinc", "-DEXTRA=2", "a.c", "-o", "sub/../named.s"});
  EXPECT_NE(r.status, 0) << "sub/ does not exist";
  run_command("mkdir " + shell_quote(dir + "/sub"));
  r = run_occ(dir, {"-S", "-Iinc", "a.c", "-o", "sub/named.s"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(file_exists(dir + "/sub/named.s"));
  expect_no_leftovers(dir);
  EXPECT_TRUE(dir_entries(dir + "/sub") == std::vector<std::string>{"named.s"});
}

bool is_elf32(const std::string& path) {
  std::string bytes = read_text(path);
  return bytes.size() > 5 && bytes.substr(0, 4) == "\x7f" "ELF" && bytes[4] == 1;
}

// The assembler runs only when asked for: -fno-integrated-as (undone by a
// later -fintegrated-as) and -save-temps, which also keeps the
// preprocessed text and the assembly beside the output.  Both ways build
// the same program.
TEST(OccPipeline, GnuAsOnlyWhenAskedFor) {
  struct Way {
    std::vector<std::string> args;
    bool assembles;
  };
  const Way ways[] = {
      {{"-v"}, false},
      {{"-v", "-fno-integrated-as"}, true},
      {{"-v", "-fno-integrated-as", "-fintegrated-as"}, false},
      {{"-v", "-save-temps"}, true},
  };
  for (const Way& w : ways) {
    std::string dir = project();
    std::vector<std::string> args = w.args;
    for (const char* a : {"-Iinc", "-DEXTRA=2", "m.c", "a.c", "-o", "prog"}) args.push_back(a);
    RunResult r = run_occ(dir, args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("\nas --32") != std::string::npos, w.assembles) << r.err;
    EXPECT_EQ(r.err.find(" -c < ") != std::string::npos, !w.assembles) << r.err;
    EXPECT_EQ(run_command(shell_quote(dir + "/prog")).status, 42);
    expect_no_leftovers(dir);
  }
  std::string dir = project();
  run_command("mkdir " + shell_quote(dir + "/sub"));
  RunResult r = run_occ(dir, {"-save-temps", "-c", "-Iinc", "m.c", "-o", "sub/x.o"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> kept = dir_entries(dir + "/sub");
  std::sort(kept.begin(), kept.end());
  EXPECT_TRUE(kept == (std::vector<std::string>{"x.i", "x.o", "x.s"}));
  EXPECT_NE(read_text(dir + "/sub/x.s").find("main:\n\tcall\thelper\n"), std::string::npos);
  EXPECT_TRUE(is_elf32(dir + "/sub/x.o"));
  expect_no_leftovers(dir);
}

TEST(OccPipeline, ObjectsLinkAndRun) {
  std::string dir = project();
  RunResult r = run_occ(dir, {"-c", "-Iinc", "-DEXTRA=2", "m.c", "a.c"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(is_elf32(dir + "/m.o"));
  EXPECT_TRUE(is_elf32(dir + "/a.o"));

  // Objects are passed through to the linker; the program returns 40 + 2.
  r = run_occ(dir, {"m.o", "a.o", "-o", "prog"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(run_command(shell_quote(dir + "/prog")).status, 42);

  // An assembly file is assembled, a C file compiled, an object linked, together.
  r = run_occ(dir, {"-S", "-Iinc", "-DEXTRA=3", "m.c"});
  ASSERT_EQ(r.status, 0) << r.err;
  r = run_occ(dir, {"m.s", "a.o", "-o", "prog2"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(run_command(shell_quote(dir + "/prog2")).status, 43);
  r = run_occ(dir, {"-Iinc", "-DEXTRA=4", "m.c", "a.c"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(run_command(shell_quote(dir + "/a.out")).status, 44);
  // .s to .o with -c.
  r = run_occ(dir, {"-c", "m.s", "-o", "again.o"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(is_elf32(dir + "/again.o"));
  expect_no_leftovers(dir);
}

struct FailureCase {
  const char* name;
  const char* source;           // m.c
  std::vector<std::string> args;
  int status;
  const char* err;              // regular expression for standard error
  const char* output;           // the output that must not be there
  const char* onecc = "";       // the onecc to run instead of the stand-in
};

TEST(OccPipeline, AFailingStepStopsWithNothingLeft) {
  const FailureCase cases[] = {
      {"reported error, onecc status 0", "#include \"defs.h\"\n\nerror x is undefined\nfn main 0\n",
       {"-Iinc", "m.c", "-o", "prog"}, 1, "m.c:3: ERROR -- x is undefined\n", "prog"},
      {"error in a header", "#include \"bad.h\"\nfn main 0\n", {"-Iinc", "-S", "m.c"}, 1,
       "inc/bad.h:2: ERROR -- from the header\n", "m.s"},
      {"warning only", "\nwarn doubtful\nfn main 0\n", {"-c", "m.c"}, 0, "m.c:2: WARNING -- doubtful\n", ""},
      {"fatal", "\n\nfatal out of room\n", {"-c", "m.c"}, 1, "\\[fatal error\\] m.c:3: out of room\n", "m.o"},
      {"bug", "#include \"defs.h\"\nbug illegal tag\n", {"-Iinc", "m.c"}, 1, "BUG: m.c:2: illegal tag\n", "a.out"},
      {"syntax error", "fn main 0\nsyntax\n", {"-S", "m.c"}, 1, "m.c:2: ERROR -- syntax error \\(column 1\\)\n",
       "m.s"},
      {"preprocessor", "#include \"missing.h\"\n", {"-S", "m.c"}, 1, "[^]*missing\\.h[^]*", "m.s"},
      {"assembler", "ins not_an_instruction\n", {"-c", "m.c"}, 1, "[^]*not_an_instruction[^]*", "m.o"},
      {"linker", "fncall main nowhere 1\n", {"m.c", "-o", "prog"}, 1, "[^]*nowhere[^]*", "prog"},
      {"onecc fails without a word", "fn main 0\n", {"-S", "m.c"}, 1, "", "m.s", "/bin/false"},
      {"onecc's status is occ's", "fn main 0\n", {"m.c"}, 3, "", "a.out", "./exit-3"},
      {"onecc killed", "fn main 0\n", {"-c", "m.c"}, 128 + 9, "occ: ./killed terminated by signal 9 \\(Killed\\)\n",
       "m.o", "./killed"},
  };
  for (const FailureCase& c : cases) {
    std::string dir = make_project({{"inc/defs.h", "#define BASE 40\n"},
                                    {"inc/bad.h", "int ok;\nerror from the header\n"},
                                    {"m.c", c.source},
                                    {"exit-3", "#!/bin/sh\ncat >/dev/null\nexit 3\n"},
                                    {"killed", "#!/bin/sh\ncat >/dev/null\nkill -KILL $$\n"}});
    run_command("chmod +x " + shell_quote(dir + "/exit-3") + " " + shell_quote(dir + "/killed"));
    RunResult r = run_occ(dir, c.args, *c.onecc != '\0' ? c.onecc : occ_fake_onecc());
    EXPECT_EQ(r.status, c.status) << c.name << "\n" << r.err;
    EXPECT_TRUE(std::regex_match(r.err, std::regex(c.err))) << c.name << ": stderr was\n" << r.err;
    if (*c.output != '\0') {
      EXPECT_FALSE(file_exists(dir + "/" + c.output)) << c.name;
    }
    expect_no_leftovers(dir);
  }
}

TEST(OccPipeline, AFailedBuildLeavesTheOldOutputAlone) {
  std::string dir = make_project({{"m.c", "fn main 0\nerror broken\n"}});
  write_text(dir + "/prog", "old");
  RunResult r = run_occ(dir, {"m.c", "-o", "prog"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(read_text(dir + "/prog"), "old");
  expect_no_leftovers(dir);
}

// -Wp, -Wa and -Wl give their words to the preprocessor, the assembler and
// the linker, as gcc does: -v shows them on the tools' command lines, and
// they do what those tools make of them.
TEST(OccOptions, WpWaWlReachTheirTools) {
  std::string dir = project();
  RunResult r = run_occ(dir, {"-v", "-E", "-Wp,-DEXTRA=9,-Iinc", "m.c"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(with_cpp_setup_named(r.err).find("cpp -m32 -std=gnu99 <macros> -v -DEXTRA=9 -Iinc <search> m.c\n"), 0u)
      << r.err;
  EXPECT_NE(r.out.find("fncall main helper 9\n"), std::string::npos) << r.out;

  r = run_occ(dir, {"-v", "-c", "-Iinc", "-Wa,--defsym,occ_mark=42", "a.c"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(std::regex_search(r.err, std::regex("\nas --32 --noexecstack -v --defsym occ_mark=42 [^ ]*\\.s -o ")))
      << r.err;
  EXPECT_NE(run_command("nm " + shell_quote(dir + "/a.o")).out.find("0000002a a occ_mark\n"), std::string::npos);

  r = run_occ(dir, {"-v", "-Iinc", "-DEXTRA=2", "m.c", "-Wl,-rpath,/opt/occ-test,-z,now", "a.c", "-o", "prog"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(std::regex_search(r.err, std::regex("\ngcc -m32 -no-pie -v [^ ]*\\.o -Wl,-rpath,/opt/occ-test,-z,now "
                                                  "[^ ]*\\.o -o ")))
      << r.err;
  std::string dynamic = run_command("readelf -d " + shell_quote(dir + "/prog")).out;
  EXPECT_NE(dynamic.find("[/opt/occ-test]"), std::string::npos) << dynamic;
  EXPECT_NE(dynamic.find("BIND_NOW"), std::string::npos) << dynamic;
  EXPECT_EQ(run_command(shell_quote(dir + "/prog")).status, 42);

  // Without a link the linker's words are unused, as with gcc.
  r = run_occ(dir, {"-c", "-Iinc", "-Wl,-rpath,/x", "a.c", "-o", "b.o"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  expect_no_leftovers(dir);
}

// -w: the preprocessor gets it, and onecc's warnings are not passed on
// (its errors still are).
TEST(OccOptions, NoWarnings) {
  std::string dir = make_project({{"m.c", "#warning from cpp\nwarn doubtful\nerror broken\nfn main 0\n"}});
  RunResult r = run_occ(dir, {"-S", "m.c"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(std::regex_search(r.err, std::regex("from cpp"))) << r.err;
  EXPECT_NE(r.err.find("m.c:2: WARNING -- doubtful\n"), std::string::npos) << r.err;
  r = run_occ(dir, {"-w", "-S", "m.c"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "m.c:3: ERROR -- broken\n");
  expect_no_leftovers(dir);
}

TEST(OccPipeline, MissingOneccIsReported) {
  std::string dir = make_project({{"m.c", "fn main 0\n"}});
  RunResult r = run_occ(dir, {"-S", "m.c"}, dir + "/no-such-onecc");
  EXPECT_EQ(r.status, 127);
  EXPECT_EQ(r.err, "occ: cannot run " + dir + "/no-such-onecc: No such file or directory\n");
  EXPECT_FALSE(file_exists(dir + "/m.s"));
  expect_no_leftovers(dir);
}

// File names go to the tools as single arguments: nothing in them is
// interpreted by a shell.
TEST(OccPipeline, FileNamesAreNeverShellText) {
  const std::string odd = "we ird $(touch pwned) `touch pwned2`; 'q' \"d\".c";
  std::string dir = make_project({{odd, "fn main 7\nwarn here\n"}});
  RunResult r = run_occ(dir, {odd, "-o", "out put|x"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, odd + ":2: WARNING -- here\n");
  EXPECT_EQ(run_command(shell_quote(dir + "/out put|x")).status, 7);
  EXPECT_FALSE(file_exists(dir + "/pwned"));
  EXPECT_FALSE(file_exists(dir + "/pwned2"));
  expect_no_leftovers(dir);
}

// occ's own stop, as make's interrupt gives it: scratch files go too.
TEST(OccPipeline, ScratchFilesGoWhenOccIsStopped) {
  // The slow onecc says its process id once it runs, then waits.
  std::string dir = make_project(
      {{"m.c", "fn main 0\n"}, {"slow-onecc", "#!/bin/sh\ncat >/dev/null\necho $$ >onecc.pid\nexec sleep 60\n"}});
  run_command("chmod +x " + shell_quote(dir + "/slow-onecc"));
  // (At most 20 seconds of waiting for it, so that nothing here can hang.)
  std::string cmd = "cd " + shell_quote(dir) + " || exit 1; TMPDIR=" + shell_quote(dir + "/.tmp") +
                    " OCC_ONECC=./slow-onecc " + shell_quote(OCC_PATH) +
                    " -S m.c & pid=$!; n=0; while [ ! -s onecc.pid ] && [ $n -lt 400 ]; do sleep 0.05; n=$((n+1)); "
                    "done; kill -TERM $pid; wait $pid; echo $?; [ -s onecc.pid ] && kill $(cat onecc.pid)";
  RunResult r = run_command(cmd);
  EXPECT_EQ(r.out, "143\n");
  run_command("rm -f " + shell_quote(dir + "/onecc.pid"));
  expect_no_leftovers(dir);
  EXPECT_FALSE(file_exists(dir + "/m.s"));
}

}  // namespace
