// The macros occ's preprocessor predefines, macro by macro against gcc -m32's
// (-dM) for every dialect and for the options that change them: each one
// occ claims has gcc's value, apart from the deliberate differences listed
// here with their reasons, and what gcc predefines for what onecc does not
// translate is left out.  Then the search list: onecc's headers where gcc's
// are, after the user's directories, and gcc's own never.
#include <gtest/gtest.h>

#include <map>

#include "occ/occ_cpp.h"
#include "occ/occ_options.h"
#include "tests/occ/occ_support.h"

namespace {

RunResult gcc_in(const std::string& dir, const std::vector<std::string>& args) {
  std::string cmd = "cd " + shell_quote(dir) + " && gcc -m32";
  for (const std::string& a : args) cmd += " " + shell_quote(a);
  return run_command(cmd);
}

RunResult occ_in(const std::string& dir, const std::vector<std::string>& args) {
  return run_command(occ_line(dir, args, occ_real_onecc()));
}

using Macros = std::map<std::string, std::string>;

// The macros of a -dM listing: name, and what follows it (the parameters
// and the body, without the space after the name).
Macros parse_dump(const std::string& text) {
  Macros m;
  for (const std::string& line : text_lines(text)) {
    if (line.rfind("#define ", 0) != 0) continue;
    std::string rest = line.substr(8);
    size_t stop = rest.find_first_of(" (");
    std::string name = rest.substr(0, stop);
    std::string value = stop == std::string::npos ? "" : rest.substr(stop);
    if (!value.empty() && value[0] == ' ') value.erase(0, 1);
    m[name] = value;
  }
  return m;
}

// What gcc predefines and occ deliberately does not, by the start of the
// name: gcc's for what onecc does not translate.
struct Omitted {
  const char* prefix;
  const char* reason;
};

const Omitted kOmitted[] = {
    {"__ATOMIC_", "no __atomic built-ins"},
    {"__GCC_ATOMIC_", "no __atomic built-ins"},
    {"__GCC_HAVE_SYNC_COMPARE_AND_SWAP_", "no __sync built-ins"},
    {"__DEC32_", "no decimal floating types"},
    {"__DEC64_", "no decimal floating types"},
    {"__DEC128_", "no decimal floating types"},
    {"__DEC_EVAL_METHOD__", "no decimal floating types"},
    {"__DECIMAL_BID_FORMAT__", "no decimal floating types"},
    {"__FLT16_", "no _Float16 (the claimed gcc 4.2 has no _FloatN types)"},
    {"__FLT32_", "no _Float32 (the claimed gcc 4.2 has no _FloatN types)"},
    {"__FLT64_", "no _Float64"},
    {"__FLT128_", "no _Float128"},
    {"__FLT32X_", "no _Float32x"},
    {"__FLT64X_", "no _Float64x"},
    {"__SIZEOF_FLOAT80__", "no __float80 type"},
    {"__SIZEOF_FLOAT128__", "no __float128 type"},
    {"__PIC__", "onecc makes position-dependent code"},
    {"__pic__", "onecc makes position-dependent code"},
    {"__PIE__", "onecc makes position-dependent code"},
    {"__pie__", "onecc makes position-dependent code"},
    {"__i686", "onecc's code is i386 code, with no i686 instruction (no cmov, no fcomi)"},
    {"__pentiumpro", "onecc's code is i386 code"},
    {"__LAHF_SAHF__", "an instruction-set flag for inline asm and intrinsics, which onecc has not"},
    {"__SEG_FS", "no named address spaces"},
    {"__SEG_GS", "no named address spaces"},
    {"__GCC_ASM_FLAG_OUTPUTS__", "no inline asm"},
    {"__GCC_HAVE_DWARF2_CFI_ASM", "onecc writes CFI directives only with -g, and has no inline asm to add its own"},
    {"__PRAGMA_REDEFINE_EXTNAME", "no #pragma redefine_extname"},
    {"__HAVE_SPECULATION_SAFE_VALUE", "no __builtin_speculation_safe_value"},
    {"__GXX_ABI_VERSION", "C++'s"},
    {"__GCC_CONSTRUCTIVE_SIZE", "newer than the claimed gcc 4.2.1"},
    {"__GCC_DESTRUCTIVE_SIZE", "newer than the claimed gcc 4.2.1"},
    {"__GNUC_EXECUTION_CHARSET_NAME", "newer than the claimed gcc 4.2.1"},
    {"__GNUC_WIDE_EXECUTION_CHARSET_NAME", "newer than the claimed gcc 4.2.1"},
    {"__GNUC_GNU_INLINE__", "onecc's inline is C99's in every dialect"},
    {"__STDC_IEC_559_COMPLEX__", "no complex types (stdc-predef.h's, from __GCC_IEC_559_COMPLEX)"},
    {"__STDC_IEC_60559_COMPLEX__", "no complex types"},
};

// What occ predefines with another value than gcc's, or where gcc has
// nothing (a null `only_where` for every dialect).
struct Different {
  const char* name;
  const char* value;
  const char* reason;
};

const Different kDifferent[] = {
    {"__GNUC__", "4", "the claimed gcc: below 4.4, from which glibc's i386 headers declare __float128, and below 7, "
                      "from which _Float32 ... _Float64x must be types"},
    {"__GNUC_MINOR__", "2", "the claimed gcc 4.2.1"},
    {"__GNUC_PATCHLEVEL__", "1", "the claimed gcc 4.2.1"},
    {"__VERSION__", "\"4.2.1 Compatible onecc 1.0\"", "the claimed gcc 4.2.1, and onecc's own version"},
    {"__FLT_EVAL_METHOD__", "1", "onecc rounds every float and double operation to double"},
    {"__FLT_EVAL_METHOD_TS_18661_3__", "1", "onecc rounds every float and double operation to double"},
    {"__GCC_IEC_559_COMPLEX", "0", "no complex types"},
    {"__GNUC_STDC_INLINE__", "1", "onecc's inline is C99's in every dialect (gcc's C90 modes have GNU inline)"},
};

// From C11 on, what an implementation says it leaves out.
const Different kC11Absent[] = {
    {"__STDC_NO_ATOMICS__", "1", "no _Atomic"},
    {"__STDC_NO_COMPLEX__", "1", "no _Complex"},
};

// gcc's macros as occ should predefine them, with `c11` for a dialect from
// C11 on; `absent` collects why the dropped ones are dropped.
Macros expected_from_gcc(const Macros& gcc, bool c11) {
  Macros want;
  for (const auto& [name, value] : gcc) {
    bool omitted = false;
    for (const Omitted& o : kOmitted) omitted = omitted || name.rfind(o.prefix, 0) == 0;
    if (!omitted) want[name] = value;
  }
  for (const Different& d : kDifferent) want[d.name] = d.value;
  if (c11) {
    for (const Different& d : kC11Absent) want[d.name] = d.value;
  }
  return want;
}

// The macros that differ between two listings, one per line.
std::string differences(const Macros& want, const Macros& got) {
  std::string text;
  for (const auto& [name, value] : want) {
    auto it = got.find(name);
    if (it == got.end()) text += "missing " + name + " " + value + "\n";
    else if (it->second != value) text += name + ": " + it->second + " instead of " + value + "\n";
  }
  for (const auto& [name, value] : got) {
    if (want.count(name) == 0) text += "extra " + name + " " + value + "\n";
  }
  return text;
}

struct SetupCase {
  const char* name;
  std::vector<std::string> args;  // before -E -dM and the file
  const char* file;
};

TEST(OccPredefinedMacros, GccsValuesButTheListedDifferences) {
  std::string dir = make_project({{"e.c", ""}, {"e.S", ""}});
  std::vector<SetupCase> cases;
  std::vector<std::string> names;
  for (const OccDialect& d : occ_dialects()) names.push_back("-std=" + std::string(d.name));
  for (const std::string& n : names) cases.push_back({n.c_str(), {n}, "e.c"});
  cases.push_back({"no -std", {}, "e.c"});
  cases.push_back({"-ansi", {"-ansi"}, "e.c"});
  cases.push_back({"-ffreestanding", {"-ffreestanding"}, "e.c"});
  cases.push_back({"-nostdinc: no stdc-predef.h", {"-nostdinc"}, "e.c"});
  cases.push_back({"-pthread", {"-pthread"}, "e.c"});
  cases.push_back({".S", {}, "e.S"});
  // Assembly has the names of the system whatever the dialect, as with gcc.
  cases.push_back({"-x assembler-with-cpp -std=c99", {"-std=c99", "-x", "assembler-with-cpp"}, "e.S"});
  for (const SetupCase& c : cases) {
    std::vector<std::string> gcc_args = c.args, occ_args = c.args;
    // Without -std, occ's default dialect is C99 with GNU's extensions.
    bool has_std = false;
    for (const std::string& a : c.args) has_std = has_std || a.rfind("-std=", 0) == 0 || a == "-ansi";
    if (!has_std) gcc_args.insert(gcc_args.begin(), "-std=" + std::string(kOccDefaultDialect));
    for (const char* a : {"-E", "-dM"}) gcc_args.emplace_back(a);
    for (const char* a : {"-E", "-Wp,-dM"}) occ_args.emplace_back(a);
    gcc_args.emplace_back(c.file);
    occ_args.emplace_back(c.file);
    RunResult g = gcc_in(dir, gcc_args), o = occ_in(dir, occ_args);
    ASSERT_EQ(g.status, 0) << c.name << g.err;
    ASSERT_EQ(o.status, 0) << c.name << o.err;
    Macros gcc = parse_dump(g.out);
    ASSERT_GT(gcc.size(), 100u) << c.name;
    long version = gcc.count("__STDC_VERSION__") ? atol(gcc["__STDC_VERSION__"].c_str()) : 0;
    bool assembler = std::string(c.file) == "e.S";
    EXPECT_EQ(differences(expected_from_gcc(gcc, version >= 201112 && !assembler), parse_dump(o.out)), "")
        << c.name;
  }
}

// With -undef nothing is predefined but what the preprocessor makes from
// the dialect and what stdc-predef.h defines, as with gcc.
TEST(OccPredefinedMacros, UndefLeavesTheStandardOnes) {
  std::string dir = make_project({{"e.c", ""}});
  for (const char* option : {"-std=gnu99", "-std=c11", "-ffreestanding"}) {
    RunResult g = gcc_in(dir, {"-std=gnu99", option, "-undef", "-E", "-dM", "e.c"});
    RunResult o = occ_in(dir, {option, "-undef", "-E", "-Wp,-dM", "e.c"});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(differences(parse_dump(g.out), parse_dump(o.out)), "") << option;
    EXPECT_EQ(parse_dump(o.out).count("__GNUC__"), 0u);
  }
  // -Wp,-undef says the same.
  RunResult o = occ_in(dir, {"-Wp,-undef", "-E", "-Wp,-dM", "e.c"});
  EXPECT_EQ(parse_dump(o.out).count("__i386__"), 0u) << o.out;
}

// The user's -D and -U come after occ's, so they win, as over gcc's own.
TEST(OccPredefinedMacros, TheUsersDefinitionsComeLast) {
  std::string dir = make_project({{"v.c", "int g = __GNUC__;\n#ifdef __i386__\nint i386;\n#endif\n"}});
  RunResult o = occ_in(dir, {"-U__i386__", "-D__GNUC__=99", "-w", "-E", "-P", "v.c"});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "int g = 99;\n");
}

// The table the options read agrees with the macros: a strict dialect has
// __STRICT_ANSI__ and no plain i386, the others the plain names.
TEST(OccPredefinedMacros, TheDialectTableChoosesTheNames) {
  for (const OccDialect& d : occ_dialects()) {
    Macros m;
    for (const OccMacro& macro : occ_predefined_macros(d)) m[std::string(macro.name)] = std::string(macro.value);
    EXPECT_EQ(m.count("__STRICT_ANSI__"), d.strict ? 1u : 0u) << d.name;
    EXPECT_EQ(m.count("i386") + m.count("linux") + m.count("unix"), d.strict ? 0u : 3u) << d.name;
    EXPECT_EQ(m.count("__STDC_NO_ATOMICS__"), d.stdc_version >= 201112 ? 1u : 0u) << d.name;
    EXPECT_EQ(m.count("__STDC_VERSION__"), 0u) << d.name << ": the preprocessor's own, from -std";
  }
  const OccDialect* def = occ_dialect(kOccDefaultDialect);
  ASSERT_NE(def, nullptr);
  EXPECT_EQ(def->stdc_version, 199901);
  EXPECT_FALSE(def->strict);
}

// onecc's headers are found where gcc finds its own, after the user's -I
// and -isystem directories and before the C library's; gcc's own
// directory is not searched at all.
TEST(OccHeaderSearch, OneccsHeadersInPlaceOfGccs) {
  std::string include = occ_include_dir(OCC_PATH);
  std::string dir = make_project({
      {"p.c", "#include <stddef.h>\n#include <stdarg.h>\n#include <stdio.h>\n"},
      {"mine/stdbool.h", "int my_stdbool;\n"},
      {"sys/stdalign.h", "int my_stdalign;\n"},
      {"after/stdint.h", "int late_stdint;\n"},
      {"q.c", "#include <stdbool.h>\n#include <stdalign.h>\n#include <stdint.h>\n"},
      {"gccs.c", "#include <x86intrin.h>\n"},
  });
  RunResult o = occ_in(dir, {"-E", "p.c"});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_NE(o.out.find("# 1 \"" + include + "/stddef.h\" 1 3 4\n"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("# 1 \"" + include + "/stdarg.h\" 1 3 4\n"), std::string::npos);
  EXPECT_NE(o.out.find("# 1 \"/usr/include/stdio.h\" 1 3 4\n"), std::string::npos);
  EXPECT_EQ(o.out.find("/usr/lib/gcc/"), std::string::npos);
  // -I and -isystem come first; -idirafter after the system's.
  o = occ_in(dir, {"-Imine", "-isystem", "sys", "-idirafter", "after", "-E", "-P", "q.c"});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_NE(o.out.find("int my_stdbool;"), std::string::npos);
  EXPECT_NE(o.out.find("int my_stdalign;"), std::string::npos);
  EXPECT_EQ(o.out.find("int late_stdint;"), std::string::npos);
  RunResult g = gcc_in(dir, {"-Imine", "-isystem", "sys", "-idirafter", "after", "-E", "-P", "q.c"});
  EXPECT_NE(g.out.find("int my_stdbool;"), std::string::npos);
  EXPECT_NE(g.out.find("int my_stdalign;"), std::string::npos);
  // gcc's own headers are gcc's: occ does not find them.
  EXPECT_EQ(gcc_in(dir, {"-E", "gccs.c"}).status, 0);
  o = occ_in(dir, {"-E", "gccs.c"});
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("x86intrin.h: No such file or directory"), std::string::npos) << o.err;
  // -nostdinc leaves no standard directory, onecc's included.
  o = occ_in(dir, {"-nostdinc", "-E", "p.c"});
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("no include path in which to search for stddef.h"), std::string::npos) << o.err;
  EXPECT_EQ(o.err, gcc_in(dir, {"-nostdinc", "-E", "p.c"}).err);
}

// The set-up's words around the user's options: the C library's
// predefinitions only where it has them (cpp skips a missing
// stdc-predef.h by itself, -include would not), then onecc's headers and
// the C library's directories in their order; -nostdinc and
// -ffreestanding leave stdc-predef.h out.
TEST(OccHeaderSearch, TheSetUpAroundTheUsersOptions) {
  std::string dir = make_project({{"libc/stdc-predef.h", "\n"}, {"bare/stdio.h", "\n"}});
  OccOptions o;
  o.dialect = std::string(kOccDefaultDialect);
  auto includes = [](const std::vector<std::string>& words) {
    std::vector<std::string> list;
    for (size_t i = 0; i + 1 < words.size(); i++) {
      if (words[i] == "-include" || words[i] == "-isystem") list.push_back(words[i] + " " + words[i + 1]);
    }
    return list;
  };
  const std::string own = dir + "/own", libc = dir + "/libc", bare = dir + "/bare";
  OccCppSetup s = occ_cpp_setup(o, false, own, {bare, libc});
  ASSERT_FALSE(s.before.empty());
  EXPECT_EQ(s.before[0], "-undef");
  EXPECT_EQ(includes(s.before), std::vector<std::string>({"-include stdc-predef.h"}));
  EXPECT_EQ(s.after[0], "-nostdinc");
  EXPECT_EQ(includes(s.after), std::vector<std::string>({"-isystem " + own, "-isystem " + bare, "-isystem " + libc}));
  // Without a C library that has it, no -include (which would be a fatal
  // error), and the search list all the same.
  s = occ_cpp_setup(o, false, own, {bare});
  EXPECT_EQ(includes(s.before), std::vector<std::string>());
  EXPECT_EQ(includes(s.after), std::vector<std::string>({"-isystem " + own, "-isystem " + bare}));
  o.cpp_freestanding = true;
  EXPECT_EQ(includes(occ_cpp_setup(o, false, own, {libc}).before), std::vector<std::string>());
  o.cpp_freestanding = false;
  o.cpp_nostdinc = true;
  s = occ_cpp_setup(o, false, own, {libc});
  EXPECT_EQ(includes(s.before), std::vector<std::string>());
  EXPECT_TRUE(s.after.empty());
  // -undef: neither -undef again nor the macros, the rest as before.
  o.cpp_nostdinc = false;
  o.cpp_undef = true;
  s = occ_cpp_setup(o, false, own, {libc});
  EXPECT_EQ(s.before, std::vector<std::string>({"-include", "stdc-predef.h"}));
}

// The dependency rules name onecc's headers where gcc's name its own, and
// every other file as gcc does (-MM leaves them all out, as system
// headers).
TEST(OccHeaderSearch, DependencyRulesNameOneccsHeaders) {
  std::string include = occ_include_dir(OCC_PATH);
  std::string dir = make_project({{"p.c", "#include <stddef.h>\n#include <limits.h>\n#include \"h.h\"\n"
                                          "int main(void)\n{\n  return 0;\n}\n"},
                                  {"h.h", "#include <stdio.h>\n"}});
  std::string gcc_include = gcc_in(dir, {"-print-file-name=include"}).out;
  ASSERT_FALSE(gcc_include.empty());
  gcc_include.pop_back();
  // The files of a rule, those in the compiler's directory `own` apart
  // (by their names, in `headers`).
  auto files = [](const std::string& rule, const std::string& own, std::vector<std::string>& headers) {
    std::vector<std::string> list;
    std::string word;
    for (char c : rule + " ") {
      if (c != ' ' && c != '\n' && c != '\\') {
        word += c;
        continue;
      }
      if (word.rfind(own + "/", 0) == 0) headers.push_back(word.substr(own.size() + 1));
      else if (!word.empty()) list.push_back(word);
      word.clear();
    }
    return list;
  };
  for (const char* mode : {"-M", "-MM"}) {
    RunResult g = gcc_in(dir, {"-std=gnu99", mode, "p.c"}), o = occ_in(dir, {mode, "p.c"});
    ASSERT_EQ(o.status, 0) << o.err;
    std::vector<std::string> ours, gccs;
    EXPECT_EQ(files(o.out, include, ours), files(g.out, gcc_include, gccs)) << mode;
    if (std::string(mode) == "-M") {
      EXPECT_EQ(ours, std::vector<std::string>({"stddef.h", "limits.h", "stdarg.h"})) << o.out;
      // gcc's limits.h reads the C library's through a syslimits.h of its own.
      EXPECT_EQ(gccs, std::vector<std::string>({"stddef.h", "limits.h", "syslimits.h", "stdarg.h"})) << g.out;
    } else {
      EXPECT_TRUE(ours.empty()) << o.out;
    }
  }
}

// Asked for its headers, occ names onecc's.
TEST(OccHeaderSearch, PrintFileNameIncludeIsOneccs) {
  std::string dir = make_project({});
  RunResult o = occ_in(dir, {"-print-file-name=include"});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, occ_include_dir(OCC_PATH) + "\n");
  EXPECT_TRUE(file_exists(occ_include_dir(OCC_PATH) + "/stddef.h"));
  // Other files are the linker's, as gcc finds them.
  EXPECT_EQ(occ_in(dir, {"-print-file-name=libc.so"}).out, gcc_in(dir, {"-print-file-name=libc.so"}).out);
}

}  // namespace
