// The emitter turns each template into literal runs and conversions the first
// time it is used and replays that on every later use.  These cases use the
// same templates many times over, with arguments that vary, across many
// fillings of the output buffer, and compare the text with what snprintf
// makes of the same template and arguments.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "backend/backend-x86.h"
#include "tests/test_backend_support.h"

namespace {

// Appends what printf gives for the template, with a newline as emit adds.
template <typename... A>
void printf_line(std::string* out, const char* fmt, A... args) {
  char line[4096];
  int n = snprintf(line, sizeof line, fmt, args...);
  ASSERT_GE(n, 0);
  ASSERT_LT(size_t(n), sizeof line);
  out->append(line, size_t(n));
  out->push_back('\n');
}

#define X10 "xxxxxxxxxx"
#define X100 X10 X10 X10 X10 X10 X10 X10 X10 X10 X10
#define X1000 X100 X100 X100 X100 X100 X100 X100 X100 X100 X100

const int kValues[] = {0, 1, -1, 9, 10, -10, 99, 100, 12345, -99999, INT_MAX, INT_MIN};
const char* const kTexts[] = {"", "a", "%eax", "signed int", ".LC123456", "sixteen-bytes-ab", "seventeen-bytes-a"};

// With `expected` the line's printf text is appended to it, else it is
// emitted: the expected text is made without touching the emitter.
#define LINE(fmt, ...)                                       \
  do {                                                       \
    if (expected != nullptr) {                               \
      printf_line(expected, fmt __VA_OPT__(, ) __VA_ARGS__); \
    } else {                                                 \
      emit(fmt __VA_OPT__(, ) __VA_ARGS__);                  \
    }                                                        \
  } while (false)

// Every template shape: one short literal run, runs around the 16-byte
// blocks and the short inline text, numbers with and without widths, "%%"
// inside runs, strings, a run longer than the longest compiled one, and
// conversions only printf makes (a wide field, "%-4d", "%x", "%.16e")
// after hand-made ones.
void emit_round(int i, std::string* expected) {
  const int v = kValues[size_t(i) % (sizeof kValues / sizeof kValues[0])];
  const char* s = kTexts[size_t(i) % (sizeof kTexts / sizeof kTexts[0])];
  const unsigned u = unsigned(v) * 2654435761u;
  const long l = long(v) * 1000003L;
  const unsigned long ul = static_cast<unsigned long>(l);

  LINE("\tmovl\t%%eax, (%%esp)");
  LINE("0123456789abcdef");
  LINE("0123456789abcdefg");
  LINE("0123456789abcdef0123456789abcdef");
  LINE("0123456789abcdef0123456789abcdef0123456789abcdef");
  LINE("0123456789abcdef0123456789abcdef0123456789abcdefg");
  LINE("\t\t\t\t# b_push_loc_addr (offset = %d)", v);
  LINE("\tleal\t%d(%%ebp), %%eax", v);
  LINE("%5d|%u|%ld|%lu|%%|%s|%3s|%12s", v, u, l, ul, s, s, s);
  LINE("%d%d%s%%%u", v, -v / 2, s, u);
  LINE(" #%5d", i);
  LINE(X1000 X100 "%d" X10, v);
  LINE("[%70d] %d", v, i);
  LINE("%s=%d %-4d|%x|%.16e", s, v, i % 1000, u, double(v) / 3.0);
  if (expected != nullptr) {
    printf_line(expected, "%d:%s", v, s);
  } else {  // one line in pieces
    emitn("%d:", v);
    emitn("%s", s);
    emit("%s", "");
  }
}

TEST(EmitTemplates, ReusedTemplatesGivePrintfsText) {
  constexpr int kRounds = 6000;  // about 9 MB: the buffer fills several times
  std::string expected;
  for (int i = 0; i < kRounds; ++i) emit_round(i, &expected);
  Captured got = capture([] {
    for (int i = 0; i < kRounds; ++i) emit_round(i, nullptr);
  });
  EXPECT_EQ(got.status, 0) << got.err;
  EXPECT_EQ(got.err, "");
  ASSERT_EQ(got.out.size(), expected.size());
  EXPECT_TRUE(got.out == expected);
}

// More distinct templates than the emitter keeps compiled: the ones beyond
// go through the general formatter, and every one still gives printf's text,
// on first use and on later ones.
TEST(EmitTemplates, MoreTemplatesThanTheTableHolds) {
  static std::vector<std::string> formats;  // stable texts for the whole run
  for (int k = 0; k < 3000; ++k) {
    std::string f = "t";
    f.append(std::to_string(k)).append(" %d|%s|%%").append(size_t(k % 40), '.');
    formats.push_back(f);
  }
  std::string expected;
  for (int round = 0; round < 2; ++round)
    for (size_t k = 0; k < formats.size(); ++k) printf_line(&expected, formats[k].c_str(), int(k) - 1500, "q");
  Captured got = capture([] {
    for (int round = 0; round < 2; ++round)
      for (size_t k = 0; k < formats.size(); ++k) emit(formats[k].c_str(), int(k) - 1500, "q");
  });
  EXPECT_EQ(got.status, 0) << got.err;
  EXPECT_EQ(got.out, expected);
}

}  // namespace
