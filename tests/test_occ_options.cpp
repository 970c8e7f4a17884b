// occ's gcc options, each compared with what gcc -m32 does given the same
// command line in a copy of the same project: the make rules of -M, -MD and
// their company byte for byte, the preprocessor's text under -std, -W,
// -include and the search-path options, the files -save-temps keeps,
// programs built from .i, .s, .S and standard input (run, and their output
// compared), -static and -pthread at the link, and the build tools'
// queries.  Options that onecc cannot honour are refused with one message.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "occ/occ_options.h"
#include "tests/occ/occ_support.h"

namespace {

// A project with headers in a subdirectory, in a directory with a space in
// its name, and in a system directory (sysinc, given by -isystem), a second
// C file, a file in sub/, a .S file and a file that includes a missing one.
std::vector<std::pair<std::string, std::string>> deps_project() {
  return {
      {"m.c",
       "#include \"inc/a.h\"\n#include \"inc dir/b c.h\"\n#include <sys1.h>\n"
       "int printf(char *fmt, ...);\n"
       "int main(void)\n{\n  printf(\"%d\\n\", A + B + S + N);\n  return 0;\n}\n"},
      {"inc/a.h", "#include \"nested.h\"\n#define A 1\n"},
      {"inc/nested.h", "#define N 100\n"},
      {"inc dir/b c.h", "#define B 20\n"},
      {"sysinc/sys1.h", "#define S 300\n"},
      {"u.c", "int unused_helper(void)\n{\n  return 7;\n}\n"},
      {"sub/k.c", "#include \"../inc/a.h\"\nint k(void)\n{\n  return A;\n}\n"},
      {"s.S", "#include \"inc/a.h\"\n\t.data\n\t.globl sval\nsval:\t.long A\n"},
      {"gen.c", "#include \"generated.h\"\nint g(void)\n{\n  return 0;\n}\n"},
      {"out/.keep", ""},
      {"deps/.keep", ""},
      {"CMakeFiles/p.dir/.keep", ""},
  };
}

RunResult gcc_in(const std::string& dir, const std::vector<std::string>& args, const std::string& input = "") {
  std::string cmd = "cd " + shell_quote(dir) + " && gcc -m32";
  for (const std::string& a : args) cmd += " " + shell_quote(a);
  return run_command(cmd, input);
}

RunResult occ_in(const std::string& dir, const std::vector<std::string>& args, const std::string& input = "") {
  return run_command(occ_line(dir, args, occ_real_onecc()), input);
}

// The files under `dir` (relative names, the scratch directory left out).
std::set<std::string> files_under(const std::string& dir) {
  std::set<std::string> names;
  RunResult r = run_command("cd " + shell_quote(dir) + " && find . -path ./.tmp -prune -o -type f -print");
  size_t pos = 0;
  while (pos < r.out.size()) {
    size_t end = r.out.find('\n', pos);
    names.insert(r.out.substr(pos + 2, end - pos - 2));
    pos = end + 1;
  }
  return names;
}

// The files of `names` that end in `suffix`.
std::set<std::string> with_suffix(const std::set<std::string>& names, const std::string& suffix) {
  std::set<std::string> picked;
  for (const std::string& n : names) {
    if (n.size() >= suffix.size() && n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0)
      picked.insert(n);
  }
  return picked;
}

std::string joined(const std::set<std::string>& names) {
  std::string s;
  for (const std::string& n : names) s += n + " ";
  return s;
}

struct DepsCase {
  const char* name;
  std::vector<std::string> args;
  std::vector<std::string> rules;  // the files of make rules both must write, compared byte for byte
  const char* input = "";          // standard input
};

TEST(OccDependencies, TheRulesGccWrites) {
  const DepsCase cases[] = {
      {"-MD", {"-c", "-MD", "-isystem", "sysinc", "m.c"}, {"m.d"}},
      {"-MMD leaves out system headers", {"-c", "-MMD", "-isystem", "sysinc", "m.c"}, {"m.d"}},
      {"-MD beside the object of -o", {"-c", "-MD", "-isystem", "sysinc", "m.c", "-o", "out/x.o"}, {"out/x.d"}},
      {"-MD -MF", {"-c", "-MD", "-MF", "deps/m.dep", "-isystem", "sysinc", "m.c"}, {"deps/m.dep"}},
      {"-MF joined", {"-c", "-MMD", "-MFdeps/j.dep", "-isystem", "sysinc", "m.c", "-o", "out/j.o"}, {"deps/j.dep"}},
      {"-MT twice", {"-c", "-MMD", "-MT", "first", "-MT", "second one", "-isystem", "sysinc", "m.c"}, {"m.d"}},
      {"-MQ quotes for make", {"-c", "-MD", "-MQ", "$(OBJ)/m.o", "-isystem", "sysinc", "m.c"}, {"m.d"}},
      {"-MT does not", {"-c", "-MD", "-MT", "$(OBJ)/m.o", "-isystem", "sysinc", "m.c"}, {"m.d"}},
      {"-MP", {"-c", "-MMD", "-MP", "-isystem", "sysinc", "m.c", "-o", "out/p.o"}, {"out/p.d"}},
      {"-M to standard output", {"-M", "-isystem", "sysinc", "m.c"}, {}},
      {"-MM to standard output", {"-MM", "-isystem", "sysinc", "m.c", "u.c"}, {}},
      {"-M -MF", {"-M", "-MF", "deps/all.d", "-isystem", "sysinc", "m.c"}, {"deps/all.d"}},
      {"-MM -o", {"-MM", "-isystem", "sysinc", "m.c", "-o", "deps/o.d"}, {"deps/o.d"}},
      {"-MM -MG for a header still to be made", {"-MM", "-MG", "gen.c"}, {}},
      {"-MM -MT -MP", {"-MM", "-MT", "t", "-MP", "-isystem", "sysinc", "m.c"}, {}},
      {"-E -MD", {"-E", "-MD", "-isystem", "sysinc", "m.c", "-o", "out/m.i"}, {"out/m.d", "out/m.i"}},
      {"-MD at a link: after the program", {"-MD", "-isystem", "sysinc", "m.c", "u.c", "-o", "out/prog"},
       {"out/prog.d"}},
      {"-S -MD", {"-S", "-MD", "-isystem", "sysinc", "m.c"}, {"m.d"}},
      {"-MD of a file in a directory, without -o", {"-c", "-MD", "sub/k.c"}, {"k.d"}},
      {"as CMake asks", {"-MD", "-MT", "CMakeFiles/p.dir/m.c.o", "-MF", "CMakeFiles/p.dir/m.c.o.d", "-isystem",
                          "sysinc", "-o", "CMakeFiles/p.dir/m.c.o", "-c", "m.c"},
       {"CMakeFiles/p.dir/m.c.o.d"}},
      {"-MD of a .S file", {"-c", "-MD", "s.S"}, {"s.d"}},
      {"-MMD of standard input", {"-x", "c", "-c", "-MMD", "-"}, {"-.d"},
       "#include \"inc/a.h\"\nint q(void) { return A; }\n"},
      {"-MG without -M", {"-c", "-MD", "-MG", "gen.c"}, {}},
      {"-MF without -M or -MD", {"-c", "-MF", "deps/none.d", "m.c"}, {}},
  };
  for (const DepsCase& c : cases) {
    std::string gdir = make_project(deps_project()), odir = make_project(deps_project());
    RunResult g = gcc_in(gdir, c.args, c.input), o = occ_in(odir, c.args, c.input);
    EXPECT_EQ(o.status, g.status) << c.name << "\ngcc: " << g.err << "\nocc: " << o.err;
    EXPECT_EQ(o.out, g.out) << c.name;
    if (g.status != 0) {
      EXPECT_EQ(o.err, g.err) << c.name;
    }
    for (const std::string& rule : c.rules) {
      ASSERT_TRUE(file_exists(gdir + "/" + rule)) << c.name << ": gcc wrote no " << rule;
      EXPECT_EQ(read_text(odir + "/" + rule), read_text(gdir + "/" + rule)) << c.name << ": " << rule;
    }
    // The same rule files, and nothing of them left by a failure.
    std::set<std::string> gd = with_suffix(files_under(gdir), ".d"), od = with_suffix(files_under(odir), ".d");
    EXPECT_EQ(joined(od), joined(gd)) << c.name;
    EXPECT_TRUE(dir_entries(odir + "/.tmp").empty()) << c.name;
  }
}

// gcc leaves the rule of a file that failed to compile; occ leaves nothing
// of a failed build (its object and its rule alike).
TEST(OccDependencies, AFailedCompileLeavesNoRule) {
  std::string dir = make_project({{"inc/a.h", "#define A 1\n"},
                                  {"bad.c", "#include \"inc/a.h\"\nint f(void)\n{\n  return missing + A;\n}\n"}});
  RunResult r = occ_in(dir, {"-c", "-MD", "-save-temps", "bad.c"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "bad.c:4: ERROR -- `missing' is undefined\n");
  EXPECT_EQ(joined(files_under(dir)), "bad.c inc/a.h ");
  EXPECT_TRUE(dir_entries(dir + "/.tmp").empty());
}

// A rule never goes over an input, as a compile's output never does.
TEST(OccDependencies, TheRuleFileIsNotAnInput) {
  const char* source = "int f(void)\n{\n  return 1;\n}\n";
  std::string dir = make_project({{"m.c", source}});
  RunResult r = occ_in(dir, {"-c", "-MD", "-MF", "./m.c", "m.c"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "occ: input file m.c is also the output\n");
  EXPECT_EQ(read_text(dir + "/m.c"), source);
  EXPECT_EQ(joined(files_under(dir)), "m.c ");
}

// The predefined macros of each dialect, read through the preprocessor.
const char* kDialectProbe =
    "#ifdef __STDC_VERSION__\nlong version = __STDC_VERSION__;\n#else\nlong version = 0;\n#endif\n"
    "#ifdef __STRICT_ANSI__\nint strict = 1;\n#endif\n"
    "int comment = 1 //**/ 2\n;\n";

TEST(OccDialects, EachStdPredefinesWhatGccDoes) {
  std::string dir = make_project({{"p.c", kDialectProbe}});
  std::vector<OccDialect> dialects = occ_dialects();
  ASSERT_FALSE(dialects.empty());
  for (const OccDialect& d : dialects) {
    std::string std_option = "-std=" + std::string(d.name);
    RunResult g = gcc_in(dir, {"-E", "-P", std_option, "p.c"}), o = occ_in(dir, {"-E", "-P", std_option, "p.c"});
    EXPECT_EQ(g.status, 0) << d.name << g.err;
    EXPECT_EQ(o.status, 0) << d.name << o.err;
    EXPECT_EQ(o.out, g.out) << d.name;
    // The table says the same.
    std::string expected = "long version = " + std::to_string(d.stdc_version) + (d.stdc_version ? "L;" : ";");
    EXPECT_NE(g.out.find(expected), std::string::npos) << d.name << "\n" << g.out;
    EXPECT_EQ(g.out.find("int strict = 1;") != std::string::npos, d.strict) << d.name;
  }
  // Without -std, occ's default dialect; -ansi is C90.
  std::string default_std = "-std=" + std::string(kOccDefaultDialect);
  EXPECT_EQ(occ_in(dir, {"-E", "-P", "p.c"}).out, gcc_in(dir, {"-E", "-P", default_std, "p.c"}).out);
  EXPECT_EQ(occ_in(dir, {"-E", "-P", "-ansi", "p.c"}).out, gcc_in(dir, {"-E", "-P", "-ansi", "p.c"}).out);
  RunResult bad = occ_in(dir, {"-std=c77", "-c", "p.c"});
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.err, "occ: unknown option -std=c77\n");
  EXPECT_NE(gcc_in(dir, {"-std=c77", "-c", "p.c"}).status, 0);
}

struct CppCase {
  const char* name;
  std::vector<std::string> args;  // the options before "-E" and the file
  const char* file;
};

// The preprocessor's text (line markers and all) under the options occ
// passes to it.
TEST(OccPreprocessorOptions, TheTextGccMakes) {
  std::vector<std::pair<std::string, std::string>> files = {
      {"m.c", "#include \"q.h\"\n#include <s.h>\n#include <late.h>\nint v = Q + S + L + PRE + MAC + HOSTED;\n"
              "char *where = __FILE__;\n"
              "#if defined _REENTRANT\nint reentrant;\n#endif\n"},
      {"quote/q.h", "#define Q 1\n"},
      {"sys/s.h", "#define S 2\n"},
      {"after/late.h", "#define L 3\n"},
      {"pre.h", "#define PRE 4\nint from_pre;\n"},
      {"macros.h", "#define MAC 5\nint not_kept;\n"},
      {"free.c", "int hosted = __STDC_HOSTED__;\n"},
  };
  std::vector<std::string> paths = {"-iquote", "quote", "-isystem", "sys", "-idirafter", "after"};
  auto with_paths = [&](std::vector<std::string> more) {
    more.insert(more.begin(), paths.begin(), paths.end());
    return more;
  };
  const CppCase cases[] = {
      {"-iquote -isystem -idirafter", with_paths({"-DPRE=0", "-DMAC=0", "-DHOSTED=0"}), "m.c"},
      {"-include", with_paths({"-include", "pre.h", "-DMAC=0", "-DHOSTED=0"}), "m.c"},
      {"-imacros", with_paths({"-imacros", "macros.h", "-DPRE=0", "-DHOSTED=0"}), "m.c"},
      {"joined forms", {"-iquotequote", "-isystemsys", "-idirafterafter", "-includepre.h", "-imacrosmacros.h",
                        "-DHOSTED=0"}, "m.c"},
      {"-pthread", with_paths({"-pthread", "-DPRE=0", "-DMAC=0", "-DHOSTED=0"}), "m.c"},
      {"-ffreestanding", {"-ffreestanding"}, "free.c"},
      {"-fmacro-prefix-map", with_paths({"-fmacro-prefix-map=m.c=renamed.c", "-DPRE=0", "-DMAC=0", "-DHOSTED=0"}),
       "m.c"},
      {"-nostdinc", {"-nostdinc", "-ffreestanding"}, "free.c"},
      {"-Wp,", {"-Wp,-DHOSTED=7,-DPRE=1", "-DMAC=2"}, "free.c"},
  };
  for (const CppCase& c : cases) {
    std::string dir = make_project(files);
    std::vector<std::string> args = c.args;
    args.push_back("-E");
    args.push_back(c.file);
    RunResult g = gcc_in(dir, args), o = occ_in(dir, args);
    EXPECT_EQ(g.status, 0) << c.name << g.err;
    EXPECT_EQ(o.status, 0) << c.name << o.err;
    EXPECT_EQ(o.out, g.out) << c.name;
    EXPECT_EQ(o.err, g.err) << c.name;
  }
}

struct WarningCase {
  const char* name;
  std::vector<std::string> args;
  const char* source;
};

// The warning options reach the preprocessor: its warnings, turned into
// errors by -Werror and -pedantic-errors, and silenced by -w, as gcc gives
// them (these sources draw no warning from gcc's compiler proper).
TEST(OccWarningOptions, ThePreprocessorsWarningsAsGccGivesThem) {
  const char* undef = "#if UNDEFINED_NAME\nint x;\n#endif\nint y;\n";
  const char* variadic = "#define F(...) __VA_ARGS__\nint F(z);\n";
  const char* warning = "#warning a warning of the source\nint w;\n";
  const WarningCase cases[] = {
      {"-Wundef", {"-Wundef"}, undef},
      {"-Wundef -Werror", {"-Wundef", "-Werror"}, undef},
      {"-Werror=undef", {"-Werror=undef"}, undef},
      {"-Wall -Wextra: nothing", {"-Wall", "-Wextra"}, undef},
      {"-pedantic", {"-std=c90", "-pedantic"}, variadic},
      {"-pedantic-errors", {"-std=c90", "-pedantic-errors"}, variadic},
      {"-Wno-variadic-macros", {"-std=c90", "-pedantic", "-Wno-variadic-macros"}, variadic},
      {"#warning", {}, warning},
      {"-w", {"-w"}, warning},
      {"-Wno-cpp", {"-Wno-cpp"}, warning},
  };
  for (const WarningCase& c : cases) {
    std::string dir = make_project({{"w.c", c.source}});
    std::vector<std::string> args = c.args;
    for (const char* a : {"-c", "w.c"}) args.emplace_back(a);
    RunResult g = gcc_in(dir, args), o = occ_in(dir, args);
    EXPECT_EQ(o.status, g.status) << c.name << "\n" << g.err << o.err;
    EXPECT_EQ(o.err, g.err) << c.name;
    EXPECT_EQ(file_exists(dir + "/w.o"), g.status == 0) << c.name;
  }
  // A warning option gcc does not know is an error in both.
  std::string dir = make_project({{"w.c", undef}});
  RunResult g = gcc_in(dir, {"-Wno-such-warning-at-all", "-Wsuch-warning", "-c", "w.c"});
  RunResult o = occ_in(dir, {"-Wno-such-warning-at-all", "-Wsuch-warning", "-c", "w.c"});
  EXPECT_EQ(g.status, 1);
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("unrecognized command-line option"), std::string::npos) << o.err;
  EXPECT_NE(o.err.find("-Wsuch-warning"), std::string::npos) << o.err;
}

// Options that change nothing in what onecc makes: the object is the one
// made without them, byte for byte.  (-g0 takes back an earlier -g, and -O0
// an earlier -O2, as in gcc.)
TEST(OccIgnoredOptions, TheObjectStaysTheSame) {
  std::string dir = make_project({{"m.c", "int twice(int x)\n{\n  return x + x;\n}\n"},
                                  {"opt.c", "#ifdef __OPTIMIZE__\nint optimised;\n#endif\n"}});
  ASSERT_EQ(occ_in(dir, {"-c", "m.c", "-o", "plain.o"}).status, 0);
  std::string plain = read_text(dir + "/plain.o");
  const std::vector<std::vector<std::string>> sets = {
      {"-O0"}, {"-O2", "-O0"}, {"-g0"}, {"-g", "-g0"}, {"-ggdb3", "-ggdb0"}, {"-pipe"}, {"-m32"}, {"-march=i686", "-mtune=generic"},
      {"-fno-common"}, {"-fno-strict-aliasing", "-fwrapv", "-fno-omit-frame-pointer"},
      {"-fno-pic", "-fno-PIE", "-no-pie", "-fno-plt"}, {"-fno-builtin", "-fno-builtin-printf"},
      {"-ffunction-sections", "-fdata-sections"}, {"-fno-asynchronous-unwind-tables", "-fno-stack-protector"},
      {"-fdiagnostics-color=always", "-fmessage-length=0"}, {"-fsigned-char"},
  };
  for (const auto& set : sets) {
    std::vector<std::string> args = set;
    for (const char* a : {"-c", "m.c", "-o", "with.o"}) args.emplace_back(a);
    RunResult r = occ_in(dir, args);
    EXPECT_EQ(r.status, 0) << set[0] << r.err;
    EXPECT_EQ(r.err, "") << set[0];
    EXPECT_EQ(read_text(dir + "/with.o"), plain) << set[0];
    // gcc takes them too.
    EXPECT_EQ(gcc_in(dir, args).status, 0) << set[0];
  }
}

// Every optimisation level is onecc -O: the object is the one onecc -O -c
// writes, not the plain one, and the program does what gcc's does.  -O does
// not claim __OPTIMIZE__ (the system headers keep their plain declarations).
TEST(OccOptimiseOptions, EachLevelIsOneccO) {
  std::string dir = make_project({{"m.c",
                                   "int printf(const char *, ...);\n"
                                   "int twice(int x)\n{\n  return x + x;\n}\n"
                                   "int main(void)\n{\n  printf(\"%d\\n\", twice(21));\n  return 0;\n}\n"},
                                  {"opt.c", "#ifdef __OPTIMIZE__\nint optimised;\n#endif\n"}});
  ASSERT_EQ(occ_in(dir, {"-c", "m.c", "-o", "plain.o"}).status, 0);
  RunResult made = run_command("cd " + shell_quote(dir) + " && " + shell_quote(occ_real_onecc()) +
                               " -O -c <m.c >onecc_O.o");
  ASSERT_EQ(made.status, 0) << made.err;
  const std::string plain = read_text(dir + "/plain.o"), optimised = read_text(dir + "/onecc_O.o");
  EXPECT_NE(plain, optimised);
  const std::vector<std::vector<std::string>> sets = {{"-O"},  {"-O1"},        {"-O2"},          {"-O3"},
                                                      {"-Os"}, {"-Og"},        {"-Ofast"},       {"-O0", "-O2"},
                                                      {"-O2", "-Wall"}};
  for (const auto& set : sets) {
    std::vector<std::string> args = set;
    for (const char* a : {"-c", "m.c", "-o", "with.o"}) args.emplace_back(a);
    RunResult r = occ_in(dir, args);
    EXPECT_EQ(r.status, 0) << set[0] << r.err;
    EXPECT_EQ(read_text(dir + "/with.o"), optimised) << set[0];
  }
  ASSERT_EQ(occ_in(dir, {"-O2", "m.c", "-o", "prog"}).status, 0);
  EXPECT_EQ(run_command(shell_quote(dir + "/prog")).out, "42\n");
  EXPECT_EQ(occ_in(dir, {"-O2", "-E", "-P", "opt.c"}).out, occ_in(dir, {"-E", "-P", "opt.c"}).out);
  EXPECT_NE(gcc_in(dir, {"-O2", "-E", "-P", "opt.c"}).out.find("optimised"), std::string::npos);
}

// What occ cannot make is refused before anything runs.
TEST(OccRefusedOptions, NotSupportedAndStatusOne) {
  const char* refused[] = {"-fPIC",         "-fpic",           "-fPIE",        "-fpie",    "-pie",
                           "-shared",       "-m64",            "-mx32",        "-m16",     "-fsanitize=address",
                           "-fsanitize=undefined", "-funsigned-char", "-fshort-enums", "-fcommon", "-fopenmp",
                           "-static-pie"};
  for (const char* option : refused) {
    std::string dir = make_project({{"m.c", "int main(void)\n{\n  return 0;\n}\n"}});
    RunResult r = occ_in(dir, {option, "m.c", "-o", "prog"});
    EXPECT_EQ(r.status, 1) << option;
    EXPECT_EQ(r.err, "occ: `" + std::string(option) + "' is not supported\n");
    EXPECT_EQ(joined(files_under(dir)), "m.c ") << option;
    EXPECT_EQ(occ_flag_use(option), FLAG_REFUSED) << option;
  }
  std::string dir = make_project({{"m.c", ""}});
  RunResult r = occ_in(dir, {"-x", "c++", "m.c"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "occ: `-x c++' is not supported\n");
  EXPECT_EQ(occ_in(dir, {"-fno-such-flag", "m.c"}).err, "occ: unknown option -fno-such-flag\n");
}

struct LangCase {
  const char* name;
  std::vector<std::string> args;  // build "prog"
  const char* input;              // standard input
};

// Inputs of each language gcc knows by suffix or by -x, built into a
// program by occ and by gcc: the programs print the same.
TEST(OccLanguages, ProgramsFromEachKindOfInput) {
  std::vector<std::pair<std::string, std::string>> files = {
      {"main.c", "int printf(char *fmt, ...);\nint value(void);\nint main(void)\n{\n  printf(\"%d\\n\", value());\n"
                 "  return 0;\n}\n"},
      {"v.c", "#define SEVEN 7\nint value(void)\n{\n  return SEVEN * 6;\n}\n"},
      {"v.i", "# 1 \"orig.c\"\nint value(void)\n{\n  return 43;\n}\n"},
      {"v.txt", "#define EIGHT 8\nint value(void)\n{\n  return EIGHT * 5;\n}\n"},
      {"v.s", "\t.text\n\t.globl value\nvalue:\n\tmovl $44, %eax\n\tret\n"},
      {"v.S", "#define FORTY_FIVE 45\n\t.text\n\t.globl value\nvalue:\n\tmovl $FORTY_FIVE, %eax\n\tret\n"},
      {"v.sx", "#define FORTY_SIX 46\n\t.text\n\t.globl value\nvalue:\n\tmovl $FORTY_SIX, %eax\n\tret\n"},
      {"asm.txt", "\t.text\n\t.globl value\nvalue:\n\tmovl $47, %eax\n\tret\n"},
      {"v_i.txt", "int value(void)\n{\n  return 48;\n}\n"},
  };
  const char* c_text = "int value(void)\n{\n  return 49;\n}\n";
  const char* asm_text = "\t.text\n\t.globl value\nvalue:\n\tmovl $50, %eax\n\tret\n";
  const LangCase cases[] = {
      {".c", {"main.c", "v.c"}, ""},
      {".i: no preprocessor", {"main.c", "v.i"}, ""},
      {"-x c", {"main.c", "-x", "c", "v.txt"}, ""},
      {"-x none goes back to suffixes", {"-x", "c", "v.txt", "-x", "none", "main.c"}, ""},
      {".s", {"main.c", "v.s"}, ""},
      {".S", {"main.c", "v.S"}, ""},
      {".sx", {"main.c", "v.sx"}, ""},
      {"-x assembler", {"main.c", "-x", "assembler", "asm.txt"}, ""},
      {"-x assembler-with-cpp", {"main.c", "-xassembler-with-cpp", "v.sx"}, ""},
      {"-x cpp-output", {"main.c", "-x", "cpp-output", "v_i.txt"}, ""},
      {"-x c -", {"main.c", "-x", "c", "-"}, c_text},
      {"-x cpp-output -", {"main.c", "-x", "cpp-output", "-"}, c_text},
      {"-x assembler -", {"main.c", "-x", "assembler", "-"}, asm_text},
  };
  for (const LangCase& c : cases) {
    std::string gdir = make_project(files), odir = make_project(files);
    std::vector<std::string> args = c.args;
    for (const char* a : {"-o", "prog"}) args.emplace_back(a);
    RunResult g = gcc_in(gdir, args, c.input), o = occ_in(odir, args, c.input);
    ASSERT_EQ(g.status, 0) << c.name << g.err;
    ASSERT_EQ(o.status, 0) << c.name << o.err;
    EXPECT_EQ(o.err, "") << c.name;
    RunResult gr = run_command(shell_quote(gdir + "/prog")), orun = run_command(shell_quote(odir + "/prog"));
    EXPECT_EQ(orun.out, gr.out) << c.name;
    EXPECT_TRUE(dir_entries(odir + "/.tmp").empty()) << c.name;
  }
}

struct StdinCase {
  const char* name;
  std::vector<std::string> args;
  std::vector<std::string> made;  // files both make
};

// Standard input: "-" needs -x (or -E), and the outputs are named "-.o"
// and "-.s" as gcc names them.
TEST(OccLanguages, StandardInput) {
  const char* text = "#define V 3\nint v(void)\n{\n  return V;\n}\n";
  const StdinCase cases[] = {
      {"-E -", {"-E", "-P", "-"}, {}},
      {"-x c -c -", {"-x", "c", "-c", "-"}, {"-.o"}},
      {"-x c -S -", {"-x", "c", "-S", "-"}, {"-.s"}},
      {"-c - without -x", {"-c", "-"}, {}},
  };
  for (const StdinCase& c : cases) {
    std::string gdir = make_project({}), odir = make_project({});
    RunResult g = gcc_in(gdir, c.args, text), o = occ_in(odir, c.args, text);
    EXPECT_EQ(o.status, g.status) << c.name << g.err << o.err;
    if (c.args[0] == std::string("-E")) {
      EXPECT_EQ(o.out, g.out) << c.name;
    }
    EXPECT_EQ(joined(files_under(odir)), joined(files_under(gdir))) << c.name;
    if (g.status != 0) {
      EXPECT_EQ(g.err, "gcc: error: -E or -x required when input is from standard input\n");
      EXPECT_EQ(o.err, "occ: -E or -x required when input is from standard input\n");
    }
  }
  // Diagnostics name the input as the preprocessor does.
  std::string dir = make_project({});
  RunResult r = occ_in(dir, {"-x", "c", "-c", "-"}, "int f(void)\n{\n  return nothing;\n}\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "<stdin>:3: ERROR -- `nothing' is undefined\n");
}

struct SaveCase {
  const char* name;
  std::vector<std::string> args;
};

// -save-temps keeps the files gcc keeps, under gcc's names, and the
// preprocessed text is gcc's.
TEST(OccSaveTemps, TheFilesGccKeeps) {
  std::vector<std::pair<std::string, std::string>> files = {
      {"src/m.c", "#include \"h.h\"\nint printf(char *fmt, ...);\nint main(void)\n{\n  printf(\"%d\\n\", H);\n"
                  "  return 0;\n}\n"},
      {"src/h.h", "#define H 5\n"},
      {"src/u.c", "int u(void)\n{\n  return 1;\n}\n"},
      {"src/a.S", "#define X 1\n\t.data\nxa:\t.long X\n"},
      {"src/b.s", "\t.data\nxb:\t.long 2\n"},
      {"out/.keep", ""},
  };
  const SaveCase cases[] = {
      {"-c", {"-save-temps", "-c", "src/m.c"}},
      {"-c -o", {"-save-temps", "-c", "src/m.c", "-o", "out/x.o"}},
      {"-S", {"-save-temps", "-S", "src/m.c"}},
      {"link", {"-save-temps", "src/m.c", "src/u.c"}},
      {"link -o", {"-save-temps", "src/m.c", "src/u.c", "-o", "out/prog"}},
      {"=obj", {"-save-temps=obj", "-c", "src/m.c", "-o", "out/y.o"}},
      {"=cwd", {"-save-temps=cwd", "-c", "src/m.c", "-o", "out/z.o"}},
      {"=cwd at a link", {"-save-temps=cwd", "src/m.c", "-o", "out/prog"}},
      {"assembly", {"-save-temps", "-c", "src/a.S", "src/b.s"}},
  };
  for (const SaveCase& c : cases) {
    std::string gdir = make_project(files), odir = make_project(files);
    RunResult g = gcc_in(gdir, c.args), o = occ_in(odir, c.args, "");
    ASSERT_EQ(g.status, 0) << c.name << g.err;
    ASSERT_EQ(o.status, 0) << c.name << o.err;
    std::set<std::string> gf = files_under(gdir), of = files_under(odir);
    EXPECT_EQ(joined(of), joined(gf)) << c.name;
    for (const std::string& i : with_suffix(gf, ".i")) {
      EXPECT_EQ(read_text(odir + "/" + i), read_text(gdir + "/" + i)) << c.name << ": " << i;
    }
    EXPECT_TRUE(dir_entries(odir + "/.tmp").empty()) << c.name;
  }
}

// -static links against the static C library; -pthread also brings in the
// thread library, as gcc links it.
TEST(OccLinkOptions, StaticAndPthread) {
  std::string dir = make_project({{"m.c", "int printf(char *fmt, ...);\nint main(void)\n{\n  printf(\"hi\\n\");\n"
                                          "  return 0;\n}\n"}});
  ASSERT_EQ(occ_in(dir, {"-static", "m.c", "-o", "st"}).status, 0);
  ASSERT_EQ(gcc_in(dir, {"-static", "m.c", "-o", "gst"}).status, 0);
  EXPECT_EQ(run_command(shell_quote(dir + "/st")).out, "hi\n");
  auto interp = [&](const std::string& prog) {
    return run_command("readelf -l " + shell_quote(dir + "/" + prog) + " | grep -c INTERP").out;
  };
  EXPECT_EQ(interp("st"), "0\n");
  EXPECT_EQ(interp("st"), interp("gst"));
  // The files the linker reads for the thread library, by name.
  auto pthread_files = [&](const RunResult& r) {
    std::string names;
    size_t pos = 0;
    while (pos < r.out.size()) {
      size_t end = r.out.find('\n', pos);
      std::string line = r.out.substr(pos, end - pos);
      if (line.find("pthread") != std::string::npos) names += line.substr(line.rfind('/') + 1) + "\n";
      pos = end + 1;
    }
    return names;
  };
  RunResult o = occ_in(dir, {"-pthread", "m.c", "-Wl,-t", "-o", "pt"});
  RunResult g = gcc_in(dir, {"-pthread", "m.c", "-Wl,-t", "-o", "gpt"});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_NE(pthread_files(o), "");
  EXPECT_EQ(pthread_files(o), pthread_files(g));
  EXPECT_EQ(run_command(shell_quote(dir + "/pt")).out, "hi\n");
}

// -rdynamic (CMake links executables with it once it takes occ for gcc)
// puts the program's global functions in its dynamic symbol table.
TEST(OccLinkOptions, RdynamicExportsTheProgramsFunctions) {
  std::string dir = make_project({{"m.c", "int printf(char *fmt, ...);\nint exported_one(void)\n{\n  return 1;\n}\n"
                                          "int main(void)\n{\n  printf(\"%d\\n\", exported_one());\n  return 0;\n}\n"}});
  auto dynamic_has = [&](const std::string& prog) {
    return run_command("nm -D " + shell_quote(dir + "/" + prog) + " | grep -c ' T exported_one$'").out;
  };
  ASSERT_EQ(occ_in(dir, {"-rdynamic", "m.c", "-o", "rd"}).status, 0);
  ASSERT_EQ(gcc_in(dir, {"-rdynamic", "m.c", "-o", "grd"}).status, 0);
  ASSERT_EQ(occ_in(dir, {"m.c", "-o", "plain"}).status, 0);
  EXPECT_EQ(run_command(shell_quote(dir + "/rd")).out, "1\n");
  EXPECT_EQ(dynamic_has("rd"), "1\n");
  EXPECT_EQ(dynamic_has("rd"), dynamic_has("grd"));
  EXPECT_EQ(dynamic_has("plain"), "0\n");
}

struct QueryCase {
  const char* name;
  std::vector<std::string> args;
};

// The answers build tools read.  What the linker answers comes from gcc
// -m32, which links occ's programs; the machine and multiarch names are
// i386's.
TEST(OccQueries, TheAnswersBuildToolsRead) {
  const QueryCase asked_of_gcc[] = {
      {"-print-prog-name=ld", {"-print-prog-name=ld"}},
      {"-print-prog-name=as", {"-print-prog-name=as"}},
      {"-print-file-name=libc.so", {"-print-file-name=libc.so"}},
      {"-print-file-name=crt1.o", {"-print-file-name=crt1.o"}},
      {"-print-search-dirs", {"-print-search-dirs"}},
      {"-print-libgcc-file-name", {"-print-libgcc-file-name"}},
  };
  std::string dir = make_project({});
  for (const QueryCase& c : asked_of_gcc) {
    RunResult g = gcc_in(dir, c.args), o = occ_in(dir, c.args);
    EXPECT_EQ(o.status, 0) << c.name;
    EXPECT_EQ(o.out, g.out) << c.name;
  }
  EXPECT_EQ(occ_in(dir, {"-dumpmachine"}).out, "i686-linux-gnu\n");
  EXPECT_EQ(occ_in(dir, {"-print-multiarch"}).out, "i386-linux-gnu\n");
  EXPECT_EQ(gcc_in(dir, {"-print-multiarch"}).out, "i386-linux-gnu\n");
  // The version: one line of digits and dots, the number --version gives.
  RunResult v = occ_in(dir, {"-dumpversion"}), full = occ_in(dir, {"--version"});
  EXPECT_EQ(v.status, 0);
  ASSERT_FALSE(v.out.empty());
  EXPECT_EQ(v.out.find_first_not_of("0123456789.\n"), std::string::npos) << v.out;
  EXPECT_EQ(full.out.find("occ " + v.out.substr(0, v.out.size() - 1) + ","), 0u) << full.out;
  EXPECT_EQ(occ_in(dir, {"-dumpfullversion"}).out, v.out);
  // A query answers instead of compiling, as gcc does.
  RunResult both = occ_in(dir, {"-dumpmachine", "no-such-file.c"});
  EXPECT_EQ(both.status, 0);
  EXPECT_EQ(both.out, "i686-linux-gnu\n");
  // -v alone: the target and the version on standard error, status 0.
  RunResult alone = occ_in(dir, {"-v"}), gcc_alone = gcc_in(dir, {"-v"});
  EXPECT_EQ(alone.status, gcc_alone.status);
  EXPECT_EQ(alone.err, "Target: i686-linux-gnu\nocc version " + v.out.substr(0, v.out.size() - 1) +
                           ", a cc-style driver for onecc\n");
  EXPECT_NE(gcc_alone.err.find("\nTarget: "), std::string::npos);
}

// -v prints each command and runs the tools with -v, as gcc does: the
// preprocessor's search list and the linker's command are there to read.
// The assembler runs (and shows itself) only on the way through GNU as:
// otherwise onecc writes the object.
TEST(OccQueries, VerboseShowsTheToolsToo) {
  std::string dir = make_project({{"m.c", "int main(void)\n{\n  return 0;\n}\n"}});
  RunResult o = occ_in(dir, {"-v", "m.c", "-o", "prog"}), g = gcc_in(dir, {"-v", "m.c", "-o", "gprog"});
  RunResult through_as = occ_in(dir, {"-v", "-fno-integrated-as", "m.c", "-o", "prog2"});
  ASSERT_EQ(o.status, 0) << o.err;
  ASSERT_EQ(through_as.status, 0) << through_as.err;
  for (const char* shown : {"#include <...> search starts here:", "End of search list.", "collect2 ",
                            "GNU assembler version"}) {
    bool assembler = std::string_view(shown) == "GNU assembler version";
    EXPECT_EQ(o.err.find(shown) != std::string::npos, !assembler) << shown << "\n" << o.err;
    EXPECT_NE(through_as.err.find(shown), std::string::npos) << shown << "\n" << through_as.err;
    EXPECT_NE(g.err.find(shown), std::string::npos) << shown;
  }
}

}  // namespace
