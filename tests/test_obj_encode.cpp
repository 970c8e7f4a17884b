// The compile-time encodings of template lines (backend/x86_encode.h): each
// line's bytes, written into a buffer of the test's own, against the
// encoding worked out by hand from the i386 opcode tables, in the forms GNU
// as chooses (the "store" direction for register moves, the short forms of
// %eax and %al, an immediate byte where the value fits, a shift by 1
// without a count, a zero displacement dropped except from %ebp).  A line
// with a hole is checked at the values where its form changes.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "backend/x86_encode.h"

namespace {

// The bytes b_obj_line stores for a template with these arguments (a line
// of bytes only: no labels, symbols or directives).
template <BTemplate T, typename... A>
std::string bytes_of(const A&... args) {
  uint8_t buf[128] = {};
  b_obj_out = ObjCursor{buf, buf + sizeof buf};
  b_obj_line<T>(args...);
  std::string got(reinterpret_cast<const char*>(buf), size_t(b_obj_out.cur - buf));
  b_obj_out = ObjCursor{};
  return got;
}

std::string hex(const std::string& s) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : s) {
    if (!out.empty()) out += ' ';
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

struct EncodingCase {
  const char* line;
  std::function<std::string()> encode;
  const char* expected;  // hex bytes
};

#define LINE(tmpl, expected, ...) \
  EncodingCase { tmpl, [] { return bytes_of<tmpl>(__VA_ARGS__); }, expected }

void check(const std::vector<EncodingCase>& cases) {
  for (const EncodingCase& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(hex(c.encode()), c.expected);
  }
}

TEST(ObjEncode, MovesAndAddresses) {
  check({
      LINE("\tmovl\t%%esp, %%ebp", "89 e5"),
      LINE("\tmovl\t(%%esp), %%eax", "8b 04 24"),
      LINE("\tmovl\t%%eax, (%%esp)", "89 04 24"),
      LINE("\tmovl\t%%edx, 4(%%esp)", "89 54 24 04"),
      LINE("\tmovl\t(%%eax), %%edx", "8b 10"),
      LINE("\tmovl\t$0, %%edx", "ba 00 00 00 00"),
      LINE("\tmovl\t$305419896, %%ecx", "b9 78 56 34 12"),
      LINE("\tmovl\t$0, 4(%%esp)", "c7 44 24 04 00 00 00 00"),
      LINE("\tmovb\t$12, %%ah", "b4 0c"),
      LINE("\tmovw\t%%ax, 4(%%esp)", "66 89 44 24 04"),
      LINE("\tmovb\t%%dl, (%%eax)", "88 10"),
      LINE("\tmovl\t%%eax, 8(%%esp,%%ecx,4)", "89 44 8c 08"),
      LINE("\tmovl\t(,%%ecx,4), %%eax", "8b 04 8d 00 00 00 00"),
      LINE("\tmovl\t%%eax, 0(%%esp)", "89 04 24"),
      LINE("\tleal\t8(%%ebp), %%eax", "8d 45 08"),
      LINE("\tleal\t0(%%ebp), %%eax", "8d 45 00"),
      LINE("\tleal\t-800(%%ebp), %%edi", "8d bd e0 fc ff ff"),
      LINE("\tmovzbl\t%%al, %%eax", "0f b6 c0"),
      LINE("\tmovsbl\t(%%eax), %%edx", "0f be 10"),
      LINE("\tmovzwl\t6(%%esp), %%eax", "0f b7 44 24 06"),
      LINE("\tmovswl\t%%ax, %%eax", "0f bf c0"),
      LINE("\tpushl\t%%ebp", "55"),
      LINE("\tpopl\t%%eax", "58"),
  });
}

TEST(ObjEncode, Arithmetic) {
  check({
      LINE("\taddl\t%%ecx, %%eax", "01 c8"),
      LINE("\tsubl\t$8, %%esp", "83 ec 08"),
      LINE("\tsubl\t$1000, %%esp", "81 ec e8 03 00 00"),
      LINE("\taddl\t$128, %%eax", "05 80 00 00 00"),
      LINE("\taddl\t$-1, %%eax", "83 c0 ff"),
      LINE("\taddl\t$4294967295, %%eax", "83 c0 ff"),
      LINE("\tandl\t$-16, %%esp", "83 e4 f0"),
      LINE("\txorl\t$1, %%eax", "83 f0 01"),
      LINE("\tcmpl\t%%ecx, %%eax", "39 c8"),
      LINE("\tcmpb\t$5, %%al", "3c 05"),
      LINE("\taddw\t$1, %%dx", "66 83 c2 01"),
      LINE("\ttestl\t%%eax, %%eax", "85 c0"),
      LINE("\ttestb\t$69, %%ah", "f6 c4 45"),
      LINE("\ttestl\t$5, %%eax", "a9 05 00 00 00"),
      LINE("\timull\t%%ecx, %%eax", "0f af c1"),
      LINE("\timull\t$4, %%edx, %%edx", "6b d2 04"),
      LINE("\timull\t$-1431655765, %%eax, %%eax", "69 c0 ab aa aa aa"),
      LINE("\tidivl\t%%ecx", "f7 f9"),
      LINE("\tnegl\t%%eax", "f7 d8"),
      LINE("\tnotl\t%%eax", "f7 d0"),
      LINE("\tsarl\t$31, %%edx", "c1 fa 1f"),
      LINE("\tsarl\t$1, %%eax", "d1 f8"),
      LINE("\tshrl\t%%cl, %%eax", "d3 e8"),
      LINE("\tsall\t%%cl, %%eax", "d3 e0"),
      LINE("\tshldl\t%%cl, %%eax, %%edx", "0f a5 c2"),
      LINE("\tincl\t%%eax", "40"),
      LINE("\tdecl\t%%ecx", "49"),
      LINE("\tsetne\t%%al", "0f 95 c0"),
      LINE("\tsetnp\t%%dl", "0f 9b c2"),
  });
}

TEST(ObjEncode, FloatingPointAndTheRest) {
  check({
      LINE("\tfldl\t(%%esp)", "dd 04 24"),
      LINE("\tflds\t(%%edx)", "d9 02"),
      LINE("\tfstl\t(%%eax)", "dd 10"),
      LINE("\tfstpl\t(%%esp)", "dd 1c 24"),
      LINE("\tfistpll\t8(%%esp)", "df 7c 24 08"),
      LINE("\tfildll\t(%%esp)", "df 2c 24"),
      LINE("\tfnstcw\t6(%%esp)", "d9 7c 24 06"),
      LINE("\tfldcw\t4(%%esp)", "d9 6c 24 04"),
      // AT&T's fsubrp is Intel's fsubp: st(1) - st(0), popped.
      LINE("\tfaddp\t%%st, %%st(1)", "de c1"),
      LINE("\tfsubrp\t%%st, %%st(1)", "de e9"),
      LINE("\tfsubp\t%%st, %%st(1)", "de e1"),
      LINE("\tfdivrp\t%%st, %%st(1)", "de f9"),
      LINE("\tfxch\t%%st(1)", "d9 c9"),
      LINE("\tfucompp", "da e9"),
      LINE("\tfnstsw\t%%ax", "df e0"),
      LINE("\tfldz", "d9 ee"),
      LINE("\tfld1", "d9 e8"),
      LINE("\tfchs", "d9 e0"),
      LINE("\tleave", "c9"),
      LINE("\tret", "c3"),
      LINE("\tsahf", "9e"),
      LINE("\tcall\t*%%eax", "ff d0"),
      LINE("\trep stosb", "f3 aa"),
      // Several lines, and comments that mean nothing.
      LINE("\t\t\t\t# b_pop ()\n\taddl\t$8, %%esp", "83 c4 08"),
      LINE("\t\t\t\t# a comment (%d)\n #%5d", "", 1, 2),
  });
}

// va_start and va_arg: a va_list's address on the stack, the argument it
// points at (a word, a double, a long long, a long double), the step past it.
TEST(ObjEncode, VariableArguments) {
  check({
      LINE("\tmovl\t(%%esp), %%ecx\n"
           "\tmovl\t(%%ecx), %%eax\n"
           "\tleal\t4(%%eax), %%edx\n"
           "\tmovl\t%%edx, (%%ecx)\n"
           "\tmovl\t(%%eax), %%edx\n"
           "\tmovl\t%%edx, (%%esp)",
           "8b 0c 24 8b 01 8d 50 04 89 11 8b 10 89 14 24"),
      LINE("\tmovl\t(%%esp), %%ecx\n"
           "\tmovl\t(%%ecx), %%eax\n"
           "\tleal\t8(%%eax), %%edx\n"
           "\tmovl\t%%edx, (%%ecx)\n"
           "\tfldl\t(%%eax)\n"
           "\tfstpl\t(%%esp)",
           "8b 0c 24 8b 01 8d 50 08 89 11 dd 00 dd 1c 24"),
      LINE("\tmovl\t(%%esp), %%ecx\n"
           "\tmovl\t(%%ecx), %%eax\n"
           "\tleal\t8(%%eax), %%edx\n"
           "\tmovl\t%%edx, (%%ecx)\n"
           "\tmovl\t(%%eax), %%edx\n"
           "\tmovl\t4(%%eax), %%ecx\n"
           "\tmovl\t%%edx, (%%esp)\n"
           "\tmovl\t%%ecx, 4(%%esp)",
           "8b 0c 24 8b 01 8d 50 08 89 11 8b 10 8b 48 04 89 14 24 89 4c 24 04"),
      LINE("\tmovl\t(%%esp), %%ecx\n"
           "\tmovl\t(%%ecx), %%eax\n"
           "\tleal\t12(%%eax), %%edx\n"
           "\tmovl\t%%edx, (%%ecx)\n"
           "\tfldt\t(%%eax)\n"
           "\tsubl\t$8, %%esp\n"
           "\tfstpt\t(%%esp)",
           "8b 0c 24 8b 01 8d 50 0c 89 11 db 28 83 ec 08 db 3c 24"),
      LINE("\tleal\t%d(%%ebp), %%edx", "8d 55 10", 16),
      LINE("\tleal\t%d(%%ebp), %%edx", "8d 95 38 ff ff ff", -200),
      LINE("\tmovl\t%%edx, (%%eax)", "89 10"),
  });
}

// A number's hole: the form changes where the number stops fitting a
// signed byte (or is 0, or is 1 for a shift), read as GNU as reads the
// printed number for a 32-bit operation.
TEST(ObjEncode, HolesTakeTheFormTheirValueNeeds) {
  check({
      LINE("\taddl\t$%d, %%esp", "83 c4 7f", 127),
      LINE("\taddl\t$%d, %%esp", "81 c4 80 00 00 00", 128),
      LINE("\taddl\t$%d, %%esp", "83 c4 80", -128),
      LINE("\taddl\t$%d, %%esp", "81 c4 7f ff ff ff", -129),
      LINE("\taddl\t$%u, %%eax", "83 c0 ff", 4294967295u),
      LINE("\taddl\t$%u, %%eax", "05 00 00 00 80", 2147483648u),
      LINE("\tsubl\t$%u, %%eax", "83 e8 01", 1u),
      LINE("\tmovl\t%%eax, %d(%%esp)", "89 04 24", 0),
      LINE("\tmovl\t%%eax, %d(%%esp)", "89 44 24 7f", 127),
      LINE("\tmovl\t%%eax, %d(%%esp)", "89 84 24 80 00 00 00", 128),
      LINE("\tleal\t%d(%%ebp), %%eax", "8d 45 00", 0),
      LINE("\tleal\t%d(%%ebp), %%eax", "8d 45 80", -128),
      LINE("\tleal\t%d(%%ebp), %%eax", "8d 85 7f ff ff ff", -129),
      LINE("\tmovl\t%d(%%ebp), %%edx", "8b 95 00 00 00 80", -2147483647 - 1),
      LINE("\tsarl\t$%d, %%eax", "d1 f8", 1),
      LINE("\tsarl\t$%d, %%eax", "c1 f8 02", 2),
      LINE("\timull\t$%u, %%edx, %%edx", "6b d2 ff", 4294967295u),
      LINE("\timull\t$%u, %%edx, %%edx", "69 d2 80 00 00 00", 128u),
      LINE("\tmovl\t$%d, %%eax", "b8 ff ff ff ff", -1),
      LINE("\tmovl\t$%u, %%ecx", "b9 00 00 00 80", 2147483648u),
      LINE("\tmovl\t$%d, %%eax\n\tsubl\t$8, %%esp", "b8 05 00 00 00 83 ec 08", 5),
      // Data directives of numbers: the low bytes, little-endian.
      LINE("\t.byte\t%d", "2c", 300),
      LINE("\t.value\t%d", "ff ff", -1),
      LINE("\t.long\t%d", "00 00 f0 3f", 1072693248),
      LINE("\t.long\t%ld", "ff ff ff ff", 9223372036854775807L),
  });
}

TEST(ObjEncode, ConstantLinesAreOneBlockOfBytes) {
  EXPECT_EQ(hex(std::string(b_obj_constant_bytes<"\tmovl\t(%%esp), %%edx\n\taddl\t$8, %%esp">())), "8b 14 24 83 c4 08");
  EXPECT_EQ(b_obj_constant_bytes<"\tmovl\t$%d, %%eax">(), "");  // a hole: not constant
}

}  // namespace
