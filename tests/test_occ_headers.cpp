// The compiler's own headers (occ/include) and the C library's as occ's
// preprocessor reads them.  Until onecc translates what they declare, gcc
// -m32 compiles occ's preprocessed text: a program built that way must
// print what gcc's own build of it prints (the sizes, signedness,
// alignment and names of the types, every limit by value and type, the
// functions of the C library at work), apart from the deliberate
// differences named here.  The compiler's headers also work under gcc's
// own predefined macros (gcc -nostdinc with occ's directory first), and
// today's onecc compiles the ones that define only macros.
#include <gtest/gtest.h>

#include "occ/occ_cpp.h"
#include "tests/occ/occ_support.h"

namespace {

std::string source_text(const std::string& name) {
  return read_text(std::string(ONECC_SOURCE_DIR) + "/tests/occ/" + name);
}

std::string words(const std::vector<std::string>& list) {
  std::string s;
  for (const std::string& w : list) s += " " + shell_quote(w);
  return s;
}

RunResult in_dir(const std::string& dir, const std::string& cmd) {
  return run_command("cd " + shell_quote(dir) + " && " + cmd);
}

// gcc 12 has _Float32, _Float64, _Float32x and _Float64x as keywords,
// which glibc's headers declare as typedefs for a gcc before 7, such as
// the one onecc claims; onecc has no such keywords.  For gcc to compile
// occ's preprocessed text the names are spelled otherwise.
const std::vector<std::string> kFloatNForGcc = {"-D_Float32=__gcc_Float32", "-D_Float64=__gcc_Float64",
                                                "-D_Float32x=__gcc_Float32x", "-D_Float64x=__gcc_Float64x"};

// The three builds of one program, run in directories of their own: gcc's
// alone; occ's preprocessor, then gcc on its text; gcc with occ's headers
// first.  Each result is the program's output (or what failed).
struct Builds {
  std::string gcc, occ, gcc_with_ours;
};

std::string build_and_run(const std::string& dir, const std::string& sub, const std::string& build) {
  RunResult r = in_dir(dir, "mkdir -p " + sub + " && " + build + " -o " + sub + "/prog -lm");
  if (r.status != 0) return "build failed: " + r.out + r.err;
  r = in_dir(dir + "/" + sub, "./prog");
  if (r.status != 0) return "run failed with status " + std::to_string(r.status) + ": " + r.out + r.err;
  return r.out;
}

// With `plain`, each build preprocesses first without line markers (-P),
// so that nothing is a system header and -pedantic-errors sees the headers'
// declarations too.
Builds build_three_ways(const std::string& dir, const std::string& file, const std::vector<std::string>& options,
                        bool plain = false) {
  std::string flags = words(options) + " -Wall -Werror";
  std::string ours = " -nostdinc -isystem " + shell_quote(occ_include_dir(OCC_PATH));
  for (const std::string& d : occ_system_include_dirs()) ours += " -isystem " + shell_quote(d);
  std::string occ = occ_line(dir, {}, occ_real_onecc()) + words(options) + words(kFloatNForGcc);
  Builds b;
  if (plain) {
    auto build = [&](const std::string& sub, const std::string& preprocess) {
      RunResult pre = in_dir(dir, preprocess + " -E -P " + file + " -o " + sub + ".i");
      if (pre.status != 0) return "preprocessing failed: " + pre.err;
      return build_and_run(dir, sub, "gcc -m32" + flags + " " + sub + ".i");
    };
    b.gcc = build("gcc", "gcc -m32" + words(options));
    b.occ = build("occ", occ);
    b.gcc_with_ours = build("ours", "gcc -m32" + words(options) + ours);
    return b;
  }
  b.gcc = build_and_run(dir, "gcc", "gcc -m32" + flags + " " + file);
  RunResult pre = run_command(occ + " -E " + file + " -o occ.i");
  b.occ = pre.status != 0 ? "occ -E failed: " + pre.err : build_and_run(dir, "occ", "gcc -m32" + flags + " occ.i");
  b.gcc_with_ours = build_and_run(dir, "ours", "gcc -m32" + flags + ours + " " + file);
  return b;
}

// `text` with the line `from` replaced by `to`; a note instead when the
// line is not there.
std::string with_line(const std::string& text, const std::string& from, const std::string& to) {
  size_t p = text.find(from + "\n");
  if (p == std::string::npos || (p > 0 && text[p - 1] != '\n')) return text + "(no line \"" + from + "\")\n";
  return text.substr(0, p) + to + text.substr(p + from.size());
}

struct HeaderCase {
  const char* name;
  std::vector<std::string> options;
};

// The dialects the probe's parts choose between, hosted and freestanding
// (where <stdint.h> is occ's own and not the C library's).
const HeaderCase kDialects[] = {
    {"c89", {"-std=c89"}},
    {"c99", {"-std=c99"}},
    {"gnu99", {"-std=gnu99"}},
    {"c11", {"-std=c11"}},
    {"gnu17", {"-std=gnu17"}},
    {"c11 freestanding", {"-std=c11", "-ffreestanding"}},
    {"gnu99 freestanding", {"-std=gnu99", "-ffreestanding"}},
};

TEST(OccCompilerHeaders, WhatGccsHeadersGive) {
  for (const HeaderCase& c : kDialects) {
    std::string dir = make_project({{"probe.c", source_text("compiler_headers.c")}});
    Builds b = build_three_ways(dir, "probe.c", c.options);
    ASSERT_GT(b.gcc.size(), 1000u) << c.name << "\n" << b.gcc;
    EXPECT_EQ(b.gcc_with_ours, b.gcc) << c.name;
    // FLT_EVAL_METHOD is onecc's own (float and double operations rounded
    // to double); C89 has none.
    std::string expected = c.options[0] == "-std=c89" ? b.gcc
                                                      : with_line(b.gcc, "FLT_EVAL_METHOD 2", "FLT_EVAL_METHOD 1");
    EXPECT_EQ(b.occ, expected) << c.name;
  }
}

TEST(OccLibraryHeaders, ProgramsPrintWhatGccsBuildPrints) {
  const HeaderCase cases[] = {
      {"gnu99", {"-std=gnu99"}},
      {"_GNU_SOURCE", {"-std=gnu99", "-D_GNU_SOURCE"}},
      {"c99 and POSIX", {"-std=c99", "-D_POSIX_C_SOURCE=200809L"}},
      {"c11 and X/Open", {"-std=c11", "-D_XOPEN_SOURCE=700"}},
  };
  for (const HeaderCase& c : cases) {
    std::string dir = make_project({{"libc.c", source_text("libc_headers.c")}});
    Builds b = build_three_ways(dir, "libc.c", c.options);
    ASSERT_NE(b.gcc.find("say 7 words 0.25\n"), std::string::npos) << c.name << "\n" << b.gcc;
    EXPECT_EQ(b.gcc_with_ours, b.gcc) << c.name;
    // math.h's float_t and double_t follow the evaluation method: long
    // double for gcc's x87 code, double for onecc's.
    EXPECT_EQ(b.occ, with_line(b.gcc, "float_t 12 double_t 12", "float_t 8 double_t 8")) << c.name;
  }
}

// The C library's headers ask <stddef.h> and <stdarg.h> for single names
// and declare va_list themselves: each type is declared once, whoever
// asks first (C99 forbids a typedef twice, which -pedantic-errors reports
// in the headers' text without its line markers), and a header that asked
// for some names gets no others.
TEST(OccCompilerHeaders, EachTypeOnceWhoeverAsksFirst) {
  const char* main_text = "int main(void)\n{\n  printf(\"%u\\n\", (unsigned)sizeof(size_t));\n  return 0;\n}\n";
  const std::vector<std::pair<std::string, std::string>> sources = {
      {"library first", "#include <stdio.h>\n#include <wchar.h>\n#include <stdlib.h>\n#include <stddef.h>\n"
                        "#include <stdarg.h>\nva_list a;\nptrdiff_t p;\nwchar_t w;\nwint_t i;\n"},
      {"compiler first", "#include <stddef.h>\n#include <stdarg.h>\n#include <stdlib.h>\n#include <wchar.h>\n"
                         "#include <stdio.h>\nva_list a;\nptrdiff_t p;\nwchar_t w;\nwint_t i;\n"},
      {"only what stdio.h asks for", "#include <stdio.h>\nint ptrdiff_t, wchar_t, wint_t;\n"
                                     "#ifdef offsetof\n#error offsetof\n#endif\n"},
      {"only what stdlib.h asks for", "#include <stdlib.h>\n#include <stdio.h>\nint ptrdiff_t, wint_t;\n"},
  };
  for (const auto& [name, text] : sources) {
    std::string dir = make_project({{"t.c", text + main_text}});
    for (const char* feature : {"-D_XOPEN_SOURCE=700", "-U_XOPEN_SOURCE"}) {
      std::vector<std::string> options = {"-std=c99", "-pedantic-errors", feature};
      Builds b = build_three_ways(dir, "t.c", options, true);
      EXPECT_EQ(b.gcc, "4\n") << name << " " << feature;
      EXPECT_EQ(b.occ, "4\n") << name << " " << feature;
      EXPECT_EQ(b.gcc_with_ours, "4\n") << name << " " << feature;
    }
  }
}

// The headers that define only macros, compiled by today's onecc through
// occ (limits.h reads the C library's for PATH_MAX and MB_LEN_MAX).
TEST(OccCompilerHeaders, OneccCompilesTheMacroHeaders) {
  const char* source =
      "#include <limits.h>\n#include <float.h>\n#include <iso646.h>\n#include <stdbool.h>\n"
      "#include <stdalign.h>\n#include <stdnoreturn.h>\n"
      "int printf(char *fmt, ...);\n"
      "int main(void)\n{\n"
      "  printf(\"%d %d %d %d %u %u\\n\", CHAR_BIT, SCHAR_MIN, CHAR_MAX, SHRT_MIN, USHRT_MAX, UINT_MAX);\n"
      "  printf(\"%d %d %ld %ld %lu %d %d\\n\", INT_MIN, INT_MAX, LONG_MIN, LONG_MAX, ULONG_MAX, PATH_MAX,"
      " MB_LEN_MAX);\n"
      "  printf(\"%g %g %g %g %g %g\\n\", FLT_MAX, FLT_MIN, FLT_EPSILON, DBL_MAX, DBL_MIN, DBL_EPSILON);\n"
      "  printf(\"%d %d %d %d %d %d\\n\", FLT_MANT_DIG, DBL_DIG, DBL_MAX_EXP, FLT_MIN_10_EXP, FLT_RADIX,"
      " DECIMAL_DIG);\n"
      "  printf(\"%d %d %d %d\\n\", 6 bitand 3, 1 and not 0, true, __bool_true_false_are_defined);\n"
      "  printf(\"FLT_EVAL_METHOD %d\\n\", FLT_EVAL_METHOD);\n"
      "  return 0;\n}\n";
  std::string dir = make_project({{"m.c", source}});
  std::string gcc = build_and_run(dir, "gcc", "gcc -m32 -std=gnu99 m.c");
  RunResult r = run_command(occ_line(dir, {"m.c", "-o", "m"}, occ_real_onecc()));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(in_dir(dir, "./m").out, with_line(gcc, "FLT_EVAL_METHOD 2", "FLT_EVAL_METHOD 1"));
}

}  // namespace
