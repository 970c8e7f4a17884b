// The back end writes its lines from templates taken apart at compile time
// (backend/asm_template.h), and callers with formats of their own go through
// emit's run-time formatter.  These cases compare both with what snprintf
// makes of the same template and arguments: every conversion over the values
// where digit counts and field widths change, strings of every copy size
// (held in blocks of exactly their size, so that a read past them shows under
// AddressSanitizer), lines across many fillings of the output buffer, and the
// compile-time check that rejects a template whose arguments do not match.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "backend/asm_template.h"
#include "backend/backend-x86.h"
#include "tests/support/backend.h"

namespace {

// What printf gives for the template, with a newline when asked.
template <typename... A>
std::string printf_text(bool newline, const char* fmt, A... args) {
  char line[4096];
  // The oracle is printf itself, run on the template under test, which
  // arrives here as a pointer: that is the point, not a fault.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-security"
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  int n = snprintf(line, sizeof line, fmt, args...);
#pragma GCC diagnostic pop
  if (n < 0 || size_t(n) >= sizeof line) return "<snprintf failed>";
  return std::string(line, size_t(n)) + (newline ? "\n" : "");
}

// What b_format_line writes, checked against its bound: the bytes past the
// end it returns are untouched, and the end lies within the bound.
template <BTemplate T, bool Newline, typename... A>
std::string template_text(const A&... args) {
  char area[4096 + 64];
  memset(area, '~', sizeof area);
  auto values = b_line_values<T>(args...);
  size_t bound = b_line_bound<T, Newline>(values);
  if (bound > 4096) return "<bound too large>";
  char* end = b_format_line<T, Newline>(area, values);
  size_t len = size_t(end - area);
  if (len > bound) return "<longer than its bound>";
  for (size_t i = bound; i < sizeof area; ++i)
    if (area[i] != '~') return "<wrote past its bound>";
  return std::string(area, len);
}

// Both ways, for one template and its arguments.
#define EXPECT_LIKE_PRINTF(fmt, ...)                                                                      \
  do {                                                                                                    \
    B_TEMPLATE_CHECK(fmt __VA_OPT__(, ) __VA_ARGS__);                                                     \
    EXPECT_EQ((template_text<fmt, true>(__VA_ARGS__)), printf_text(true, fmt __VA_OPT__(, ) __VA_ARGS__)); \
    EXPECT_EQ((template_text<fmt, false>(__VA_ARGS__)), printf_text(false, fmt __VA_OPT__(, ) __VA_ARGS__)); \
  } while (false)

// Around every change of digit count, both signs, and the extremes.
std::vector<long> interesting_numbers() {
  std::vector<long> v = {0, INT_MAX, INT_MIN, INT_MIN + 1, LONG_MAX, LONG_MIN, UINT_MAX};
  for (long p = 1; p <= 10000000000L; p *= 10) {
    for (long d : {-1L, 0L, 1L}) {
      v.push_back(p + d);
      v.push_back(-(p + d));
    }
  }
  unsigned x = 12345;
  for (int i = 0; i < 200; ++i) {  // and some arbitrary ones
    x = x * 1103515245u + 12345u;
    v.push_back(long(int(x)));
  }
  return v;
}

TEST(EmitTemplates, NumbersAsPrintfWritesThem) {
  for (long n : interesting_numbers()) {
    SCOPED_TRACE(n);
    const int i = int(n);
    const unsigned u = unsigned(n);
    const unsigned long ul = static_cast<unsigned long>(n);
    const int negated = int(0u - u);  // -i, without overflow for INT_MIN
    EXPECT_LIKE_PRINTF("%d", i);
    EXPECT_LIKE_PRINTF(" #%5d", i);
    EXPECT_LIKE_PRINTF("[%1d|%2d|%11d|%12d|%30d]", i, i, i, i, i);
    EXPECT_LIKE_PRINTF("\tmovl\t$%d, %%eax", i);
    EXPECT_LIKE_PRINTF("%u|%7u|%12u", u, u, u);
    EXPECT_LIKE_PRINTF("\t.long\t%ld", n);
    EXPECT_LIKE_PRINTF("%ld|%21ld|%lu|%25lu", n, n, ul, ul);
    EXPECT_LIKE_PRINTF("%d%d%u%%%d", i, negated, u, i / 7);
  }
}

TEST(EmitTemplates, DoublesThroughSnprintf) {
  const double values[] = {0.0, -0.0, 0.1, -2.5, 1.0 / 3.0, 1e308, -1e-308, 5e-324, HUGE_VAL, -HUGE_VAL, NAN};
  for (double x : values) {
    SCOPED_TRACE(x);
    EXPECT_LIKE_PRINTF("\t\t\t\t# b_push_const_double (%.16e)", x);
    EXPECT_LIKE_PRINTF("%d %.16e %s", 7, x, "after");
  }
  // The texts come from a small cache keyed by the bit pattern: many
  // values, each written several times in a row and again after all the
  // others, so that entries are found, missed and replaced, among them
  // NaNs of other payloads and signs and the longest texts.
  std::vector<double> many = {-1.2345678901234567e-300, -9.8765432109876543e+307, -NAN};
  uint64_t bits = 0x3FF0000000000000u;
  for (int i = 0; i < 3000; ++i) {
    bits = bits * 6364136223846793005u + 1442695040888963407u;
    double x;
    memcpy(&x, &bits, sizeof x);
    many.push_back(x);
    many.push_back(double(i) / 8);
  }
  uint64_t nan_bits = 0x7FF0000000000001u;
  for (int i = 0; i < 4; ++i, nan_bits = nan_bits * 3 | 0x7FF0000000000000u) {
    double x;
    memcpy(&x, &nan_bits, sizeof x);
    many.push_back(x);
    many.push_back(-x);
  }
  for (int round = 0; round < 2; ++round) {
    for (double x : many) {
      SCOPED_TRACE(x);
      for (int k = 0; k < 2; ++k) EXPECT_LIKE_PRINTF("(%.16e)", x);
    }
  }
}

TEST(EmitTemplates, StringsOfEveryCopySize) {
  for (size_t n = 0; n <= 70; ++n) {
    SCOPED_TRACE(n);
    std::string text;
    for (size_t k = 0; k < n; ++k) text.push_back(char('a' + k % 26));
    std::unique_ptr<char[]> exact(new char[n + 1]);  // the string in a block of its own size
    memcpy(exact.get(), text.c_str(), n + 1);
    const char* s = exact.get();
    EXPECT_LIKE_PRINTF("%s", s);
    EXPECT_LIKE_PRINTF("\tmovl\t$%s, (%%esp)", s);
    EXPECT_LIKE_PRINTF("%s:", s);
    EXPECT_LIKE_PRINTF("[%3s|%20s|%s]", s, s, s);
    std::unique_ptr<char[]> unterminated(new char[n == 0 ? 1 : n]);  // "%.*s" reads only n bytes
    memcpy(unterminated.get(), text.data(), n);
    EXPECT_EQ((template_text<"(%.*s)", true>(int(n), static_cast<const char*>(unterminated.get()))),
              "(" + text + ")\n");
  }
  // A text in an array whose size is a multiple of 16 is copied as a whole
  // block: the line keeps only its length, and the block stays within the
  // bound.
  for (int n = 0; n < 32; ++n) {
    SCOPED_TRACE(n);
    char block[32] = {};
    std::string text;
    for (int k = 0; k < n; ++k) text.push_back(char('A' + k));
    memcpy(block, text.data(), size_t(n));
    EXPECT_EQ((template_text<"# b_deref (%.*s)", true>(n, block)), "# b_deref (" + text + ")\n");
    EXPECT_EQ((template_text<"[%.*s|%.*s]", false>(n, block, n / 2, block)),
              "[" + text + "|" + text.substr(0, size_t(n / 2)) + "]");
  }
  const char* null_text = nullptr;
  EXPECT_EQ((template_text<"%s|%8s", false>(null_text, null_text)), "(null)|  (null)");
  EXPECT_LIKE_PRINTF("%%%%%s%%", "percent");
  EXPECT_LIKE_PRINTF("no conversions at all: %%esp");
}

// The templates of the operations, through the output buffer: many rounds
// of names of every length, so that lines with strings and lines without
// fall on the buffer's edge in every position, each compared with the text
// the templates give.
TEST(EmitTemplates, OperationsAcrossManyBufferFillings) {
  static std::vector<std::string> names;
  for (size_t n = 1; n <= 40; ++n) names.push_back("n" + std::string(n - 1, char('a' + n % 26)));
  constexpr int kRounds = 30000;  // some 12 MB
  std::string expected;
  for (int i = 0; i < kRounds; ++i) {
    const std::string& name = names[size_t(i) % names.size()];
    const std::string v = std::to_string(i * 37 - 500000);
    expected += "\t\t\t\t# b_push_ext_addr (" + name + ")\n\tsubl\t$8, %esp\n\tmovl\t$" + name + ", (%esp)\n";
    expected += "\t\t\t\t# b_push_const_int (" + v + ")\n\tmovl\t$" + v + ", %eax\n\tsubl\t$8, %esp\n" +
                "\tmovl\t%eax, (%esp)\n";
    expected += name + ":\n";
    expected += printf_text(true, " #%5d", i);
  }
  Captured got = capture([] {
    for (int i = 0; i < kRounds; ++i) {
      const std::string& name = names[size_t(i) % names.size()];
      b_push_ext_addr(name.c_str());
      b_push_const_int(i * 37 - 500000);
      b_label(name.c_str());
      b_lineno_comment(i);
    }
  });
  EXPECT_EQ(got.status, 0) << got.err;
  EXPECT_EQ(got.err, "");
  ASSERT_EQ(got.out.size(), expected.size());
  EXPECT_TRUE(got.out == expected);
}

// The scanner's line markers are made by counting the last one up; numbers
// out of order, repeated, negative or of more than five digits are
// formatted anew.  Every marker must be printf's " #%5d".
TEST(EmitTemplates, LineMarkersInAndOutOfOrder) {
  static std::vector<int> lines;
  for (int n = 0; n <= 100002; ++n) lines.push_back(n);  // every carry, and past five digits
  for (int n : {5, 5, 4, 9, 10, 99, 100, 7, 8, 0, -1, 0, 1, -99999, 99998, 99999, 100000, 99999,
                INT_MAX, INT_MIN, 1, 2, 3, 1000000, 1000001, 12, 13})
    lines.push_back(n);
  std::string expected;
  for (int n : lines) expected += printf_text(true, " #%5d", n);
  Captured got = capture([] {
    for (int n : lines) b_lineno_comment(n);
  });
  EXPECT_EQ(got.status, 0) << got.err;
  ASSERT_EQ(got.out.size(), expected.size());
  EXPECT_TRUE(got.out == expected);
}

// emit's run-time formatter: the same templates many times over, with
// arguments that vary, across many fillings of the output buffer, including
// conversions only printf makes (a wide field, "%-4d", "%x", "%.16e") after
// hand-made ones and formats that are not literals.
#define X10 "xxxxxxxxxx"
#define X100 X10 X10 X10 X10 X10 X10 X10 X10 X10 X10
#define X1000 X100 X100 X100 X100 X100 X100 X100 X100 X100 X100

const int kValues[] = {0, 1, -1, 9, 10, -10, 99, 100, 12345, -99999, INT_MAX, INT_MIN};
const char* const kTexts[] = {"", "a", "%eax", "signed int", ".LC123456", "sixteen-bytes-ab", "seventeen-bytes-a"};

// With `expected` the line's printf text is appended to it, else it is
// emitted: the expected text is made without touching the emitter.
#define LINE(fmt, ...)                                                  \
  do {                                                                  \
    if (expected != nullptr) {                                          \
      *expected += printf_text(true, fmt __VA_OPT__(, ) __VA_ARGS__);   \
    } else {                                                            \
      emit(fmt __VA_OPT__(, ) __VA_ARGS__);                             \
    }                                                                   \
  } while (false)

void emit_round(int i, std::string* expected) {
  const int v = kValues[size_t(i) % (sizeof kValues / sizeof kValues[0])];
  const char* s = kTexts[size_t(i) % (sizeof kTexts / sizeof kTexts[0])];
  const unsigned u = unsigned(v) * 2654435761u;
  const long l = long(v) * 1000003L;
  const unsigned long ul = static_cast<unsigned long>(l);

  LINE("\tmovl\t%%eax, (%%esp)");
  LINE("0123456789abcdef0123456789abcdef0123456789abcdefg");
  LINE("\t\t\t\t# b_push_loc_addr (offset = %d)", v);
  LINE("%5d|%u|%ld|%lu|%%|%s|%3s|%12s", v, u, l, ul, s, s, s);
  LINE("%d%d%s%%%u", v, -v / 2, s, u);
  LINE(" #%5d", i);
  LINE(X1000 X100 "%d" X10, v);
  LINE("[%70d] %d", v, i);
  LINE("%s=%d %-4d|%x|%.16e", s, v, i % 1000, u, double(v) / 3.0);
  if (expected != nullptr) {
    *expected += printf_text(true, "%d:%s", v, s);
  } else {  // one line in pieces
    emitn("%d:", v);
    emitn("%s", s);
    emit("%s", "");
  }
}

TEST(EmitTemplates, RunTimeFormatterGivesPrintfsText) {
  constexpr int kRounds = 6000;  // about 9 MB: the buffer fills several times
  std::string expected;
  for (int i = 0; i < kRounds; ++i) emit_round(i, &expected);
  static std::vector<std::string> formats;  // formats made at run time
  for (int k = 0; k < 300; ++k) {
    std::string f = "t";
    f.append(std::to_string(k)).append(" %d|%s|%%").append(size_t(k % 40), '.');
    formats.push_back(f);
  }
  for (size_t k = 0; k < formats.size(); ++k) expected += printf_text(true, formats[k].c_str(), int(k) - 150, "q");
  Captured got = capture([] {
    for (int i = 0; i < kRounds; ++i) emit_round(i, nullptr);
    for (size_t k = 0; k < formats.size(); ++k) emit(formats[k].c_str(), int(k) - 150, "q");
  });
  EXPECT_EQ(got.status, 0) << got.err;
  EXPECT_EQ(got.err, "");
  ASSERT_EQ(got.out.size(), expected.size());
  EXPECT_TRUE(got.out == expected);
}

// Operations whose lines depend only on their enumeration arguments keep the
// text of their first call and copy it later.  Here each one's first and
// second calls fall at a given distance from the end of the output buffer
// (found by watching when the file receives its first bytes), among them
// distances its text does not fit in: both must give the text the operation
// writes in a fresh run.
#define T10 "~~~~~~~~~~"
#define T1000 T10 T10 T10 T10 T10 T10 T10 T10 T10 T10 T10 T10 T10 T10 T10 T10 T10 T10 T10 T10 \
              T10 T10 T10 T10 T10 T10 T10 T10 T10 T10 T10 T10 T10 T10 T10 T10 T10 T10 T10 T10 \
              T10 T10 T10 T10 T10 T10 T10 T10 T10 T10 T10 T10 T10 T10 T10 T10 T10 T10 T10 T10 \
              T10 T10 T10 T10 T10 T10 T10 T10 T10 T10 T10 T10 T10 T10 T10 T10 T10 T10 T10 T10 \
              T10 T10 T10 T10 T10 T10 T10 T10 T10 T10 T10 T10 T10 T10 T10 T10 T10 T10 T10 T10

// Filler for the output buffer: emit's literal text fills the buffer to its
// last byte before writing it out.
void fill(long n) {
  for (; n >= 1000; n -= 1000) emitn(T1000);
  for (; n > 0; --n) emitn("~");
}

long file_size() {
  struct stat st;
  return fstat(1, &st) == 0 ? long(st.st_size) : -1;
}

TEST(EmitTemplates, KeptTextsAtTheBufferEdge) {
  static const std::vector<std::function<void()>> ops = {
      [] { b_deref(TYSIGNEDINT); },
      [] { b_assign(TYDOUBLE); },
      [] { b_convert(TYDOUBLE, TYUNSIGNEDINT); },
      [] { b_negate(TYDOUBLE); },
      [] { b_arith_rel_op(B_NE, TYDOUBLE); },
      [] { b_arith_rel_op(B_DIV, TYSIGNEDINT); },
      // Kept by size as well: each size its own text, a large one never kept.
      [] { b_ptr_arith_op(B_ADD, TYSIGNEDINT, 4); },
      [] { b_ptr_arith_op(B_ADD, TYSIGNEDINT, 8); },
      [] { b_ptr_arith_op(B_SUB, TYPTR, 12); },
      [] { b_ptr_arith_op(B_ADD, TYUNSIGNEDINT, 40); },
      // Kept by number: each its own text, from both ends of the kept
      // ranges, and numbers outside them.
      [] { b_push_const_int(-256); },
      [] { b_push_const_int(1023); },
      [] { b_push_const_int(1024); },
      [] { b_push_const_int(-2147483647 - 1); },
      [] { b_push_loc_addr(-512); },
      [] { b_push_loc_addr(63); },
      [] { b_push_loc_addr(-513); },
  };
  std::string texts;  // each operation's text from a fresh run, twice
  for (const auto& op : ops) {
    Captured fresh = capture(op);
    ASSERT_EQ(fresh.status, 0) << fresh.err;
    ASSERT_NE(fresh.out, "");
    texts += fresh.out + fresh.out;
  }
  for (long distance : {1L, 2L, 40L, 150L, 1023L, 1024L, 1025L, 5000L}) {
    SCOPED_TRACE(distance);
    Captured got = capture([distance] {
      // The buffer is first written out when a byte finds it full.
      while (file_size() == 0) emitn(T1000);
      const long capacity = file_size();
      if (capacity < 8000) fprintf(stderr, "buffer too small for the test\n");
      for (const auto& op : ops) {
        for (int call = 0; call < 2; ++call) {  // the first writes and keeps, the second copies
          b_flush_output();  // an empty buffer
          fill(capacity - distance);
          op();
        }
      }
    });
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(got.err, "");
    std::string kept;
    for (char c : got.out)
      if (c != '~') kept += c;
    EXPECT_TRUE(kept == texts) << kept.substr(0, 400);
  }
}

// The compile-time side: a template whose arguments do not match its
// conversions, or with a conversion the writer does not take, does not
// compile.  Each snippet is compiled on its own; the matching ones must
// compile, so that a failure of the others means the check, not the set-up.
TEST(EmitTemplates, MismatchedTemplatesDoNotCompile) {
  if (system("g++ --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no g++ to compile the snippets";
  struct Snippet {
    const char* name;
    const char* body;
    bool compiles;
  };
  const Snippet snippets[] = {
      {"matching", "B_TEMPLATE_CHECK(\"\\tmovl\\t$%d, %s\", 1, \"x\"); (void)b_line_values<\"%d %s\">(1, \"x\");",
       true},
      {"string for %d", "B_TEMPLATE_CHECK(\"\\tmovl\\t$%d, %%eax\", \"8\");", false},
      {"int for %s", "B_TEMPLATE_CHECK(\"%s:\", 8);", false},
      {"long for %d", "B_TEMPLATE_CHECK(\"%d\", 8L);", false},
      {"missing argument", "B_TEMPLATE_CHECK(\"%d, %d\", 8);", false},
      {"double for %d", "B_TEMPLATE_CHECK(\"%d\", 2.5);", false},
      {"a conversion the writer does not take", "(void)b_line_values<\"%x\">(8u);", false},
      {"padding with zeros", "(void)b_line_values<\"%05d\">(8);", false},
      {"a flag", "(void)b_line_values<\"%-5d\">(8);", false},
  };
  std::string dir = scratch_dir();
  for (const Snippet& s : snippets) {
    SCOPED_TRACE(s.name);
    std::string path = dir + "/snippet.cpp";
    std::ofstream(path) << "#include \"backend/asm_template.h\"\nvoid f() { " << s.body << " }\n";
    std::string command = "g++ -std=c++20 -fsyntax-only -Wall -Werror=format -I" + std::string(ONECC_SOURCE_DIR) +
                          " " + path + " >" + dir + "/snippet.log 2>&1";
    EXPECT_EQ(system(command.c_str()) == 0, s.compiles) << read_whole_file(dir + "/snippet.log");
  }
}

}  // namespace
