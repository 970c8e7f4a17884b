// Machine code for the back end's templates, worked out at compile time.
//
// Every line a template writes is one of: a comment or line marker (nothing
// in an object), a label, a directive, or one i386 instruction in AT&T
// syntax.  A constexpr assembler reads the template's text, conversions
// included, and turns each line into an operation of a small program: the
// bytes of an instruction whose operands are all written in the template,
// an instruction with a hole for a number or a symbol (with its forms when
// the number decides the form: "addl $%d, %esp" is 83 /0 ib for values from
// -128 to 127 and 81 /0 id otherwise, exactly as GNU as chooses), a jump
// that the object writer relaxes later, or a directive.  At run time
// b_obj_line only fills in the holes; no text is read but the names of
// symbols and the rare texts that are data (a string literal, an address
// constant).
//
// The forms are GNU as's: register-to-register moves and arithmetic in the
// "store" direction (89 /r, 01 /r), the short forms for %eax and %al
// (05 id, A9 id, A0-A3 for an absolute address), imm8 forms where the
// number fits a signed byte once taken as a 32-bit (or 16-bit) value, a
// shift by 1 without a count byte, a zero displacement left out except from
// %ebp, B8+r for a constant into a register.
//
// A template line the assembler cannot take is a compile error naming one
// of the functions below (in constant evaluation, a call of a function that
// is not constexpr): so every template the back end writes has an encoding.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "backend/asm_template.h"
#include "backend/obj_sink.h"

namespace x86_detail {

// The compile errors: each is called only for a template it names.
inline void template_conversion_not_understood() {}
inline void template_line_not_understood() {}
inline void template_directive_not_supported() {}
inline void template_mnemonic_not_supported() {}
inline void template_register_not_known() {}
inline void template_operands_do_not_fit_mnemonic() {}
inline void template_operand_not_understood() {}
inline void template_value_is_not_a_number() {}

// ---------------------------------------------------------------------------
// The template's text with each conversion replaced by a hole: the byte
// kHoleMark followed by the hole's index plus one.

enum class Conv : uint8_t { INT, UNSIGNED, LONG, UNSIGNED_LONG, STRING, STRING_VIEW, DOUBLE };

struct Hole {
  Conv conv = Conv::INT;
  uint8_t arg = 0;    // the index of the conversion's (first) argument
  uint8_t width = 0;  // a field width (only comment lines may have one)
};

constexpr char kHoleMark = '\x01';

template <size_t N>
struct Scanned {
  char text[2 * N + 2] = {};
  size_t len = 0;
  Hole hole[N / 2 + 1] = {};
  size_t holes = 0;
};

template <size_t N>
constexpr Scanned<N> scan(const BTemplate<N>& t) {
  Scanned<N> s;
  const char* p = t.text;
  size_t i = 0, args = 0;
  while (p[i] != '\0') {
    if (p[i] != '%') {
      s.text[s.len++] = p[i++];
      continue;
    }
    if (p[i + 1] == '%') {
      s.text[s.len++] = '%';
      i += 2;
      continue;
    }
    ++i;
    Hole h;
    if (p[i] == '.' && p[i + 1] == '1' && p[i + 2] == '6' && p[i + 3] == 'e') {
      h.conv = Conv::DOUBLE;
      i += 4;
    } else if (p[i] == '.' && p[i + 1] == '*' && p[i + 2] == 's') {
      h.conv = Conv::STRING_VIEW;
      i += 3;
    } else {
      size_t width = 0;
      while (p[i] >= '0' && p[i] <= '9') width = width * 10 + size_t(p[i++] - '0');
      if (width > 64) template_conversion_not_understood();
      h.width = uint8_t(width);
      bool is_long = p[i] == 'l';
      if (is_long) ++i;
      char c = p[i++];
      if (c == 'd') h.conv = is_long ? Conv::LONG : Conv::INT;
      else if (c == 'u') h.conv = is_long ? Conv::UNSIGNED_LONG : Conv::UNSIGNED;
      else if (c == 's' && !is_long) h.conv = Conv::STRING;
      else template_conversion_not_understood();
    }
    h.arg = uint8_t(args);
    args += h.conv == Conv::STRING_VIEW ? 2 : 1;
    s.hole[s.holes] = h;
    s.text[s.len++] = kHoleMark;
    s.text[s.len++] = char(s.holes + 1);
    ++s.holes;
  }
  return s;
}

// ---------------------------------------------------------------------------
// The program of a template

enum class OpKind : uint8_t {
  BYTES,      // constant bytes: pool[begin, begin + len)
  INSN,       // an instruction with holes
  JUMP,       // jmp or jcc to a symbol: relaxed when the object is written
  LABEL,      // "%s:"
  SECTION,    // .text, .data, .bss, .section .rodata
  ALIGN,      // .align N
  GLOBAL,     // .globl / .global
  LOCAL,      // .local
  TYPE,       // .type NAME, @function / @object
  SIZE,       // .size NAME, N
  SIZE_DOT,   // .size NAME, .-NAME2
  DATA,       // .byte / .value / .long / .quad of a number
  DATA_TEXT,  // .long of an address written as text
  ZERO,       // .zero N
  STRING,     // .string / .ascii of a literal's text
  COMM,       // .comm NAME, SIZE, ALIGN
  SET,        // .set NAME, N: an absolute symbol
};

// Where an immediate, a displacement or a directive's operand comes from.
enum class Src : uint8_t { NONE, CONST, HOLE, SYMBOL };

struct Field {
  Src src = Src::NONE;
  uint8_t hole = 0;   // HOLE and SYMBOL: the hole's index
  int64_t value = 0;  // CONST
};

// How the run-time value of a hole picks an instruction's form.
enum class Sel : uint8_t {
  FIXED,        // one form, [0][0]
  DISP_0_8_32,  // displacement: none for 0, a byte, or 4 bytes (forms 0, 1, 2)
  DISP_8_32,    // displacement from %ebp: a byte or 4 bytes (forms 1, 2)
  IMM_8_32,     // immediate: a signed byte (form 0) or the full size (form 1)
  IMM_1_8,      // shift count: none for 1 (form 0), else a byte (form 1)
};

struct Op {
  OpKind kind = OpKind::BYTES;
  uint16_t begin = 0, len = 0;  // BYTES
  // INSN: the bytes before the displacement for each displacement form and
  // immediate form, then the displacement, then the immediate.
  Sel disp_sel = Sel::FIXED, imm_sel = Sel::FIXED;
  uint8_t head[3][2][8] = {};
  uint8_t head_len[3][2] = {};
  uint8_t disp_size[3] = {};
  uint8_t imm_size[2] = {};
  Field disp, imm;
  uint8_t op_bits = 32;  // the operation's size, for how a number is read
  ObjReloc reloc = OBJ_ABS32;  // for a symbol field
  uint8_t max_len = 0;
  // JUMP: the condition (0 to 15), or 16 for jmp; the target in `imm`.
  uint8_t cond = 0;
  // Directives: operands a, b, c; the data width; the section; the type.
  Field a, b, c;
  uint8_t width = 0;
  ObjSectionId section = OBJ_TEXT;
  ObjSymType symtype = OBJ_NOTYPE;
  bool nul = false;  // STRING: a terminating zero byte
};

template <size_t N>
struct Program {
  Scanned<N> scanned;
  Op op[N / 2 + 2] = {};
  size_t ops = 0;
  uint8_t pool[8 * N + 16] = {};
  size_t pool_len = 0;
};

// ---------------------------------------------------------------------------
// Reading a line

struct Cursor {
  const char* p;
  const char* end;
  constexpr bool done() const { return p >= end; }
  constexpr char peek(size_t k = 0) const { return p + k < end ? p[k] : '\0'; }
};

constexpr void skip_blanks(Cursor& c) {
  while (!c.done() && (*c.p == ' ' || *c.p == '\t')) ++c.p;
}

constexpr bool take(Cursor& c, std::string_view s) {
  for (size_t i = 0; i < s.size(); ++i) {
    if (c.peek(i) != s[i]) return false;
  }
  c.p += s.size();
  return true;
}

constexpr bool is_letter(char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); }
constexpr bool is_digit(char ch) { return ch >= '0' && ch <= '9'; }

constexpr std::string_view word(Cursor& c) {
  const char* start = c.p;
  while (!c.done() && (is_letter(*c.p) || is_digit(*c.p) || *c.p == '_' || *c.p == '.')) ++c.p;
  return std::string_view(start, size_t(c.p - start));
}

// A hole at the cursor: its index, or -1.
constexpr int take_hole(Cursor& c) {
  if (c.peek() != kHoleMark) return -1;
  int h = int(uint8_t(c.peek(1))) - 1;
  c.p += 2;
  return h;
}

// A number written in the template: decimal or 0x hexadecimal, with a sign.
constexpr bool take_number(Cursor& c, int64_t& v) {
  Cursor save = c;
  bool negative = take(c, "-");
  if (!is_digit(c.peek())) {
    c = save;
    return false;
  }
  int64_t n = 0;
  if (c.peek() == '0' && (c.peek(1) == 'x' || c.peek(1) == 'X')) {
    c.p += 2;
    for (;;) {
      char ch = c.peek();
      int d = is_digit(ch) ? ch - '0' : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10 : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10 : -1;
      if (d < 0) break;
      n = n * 16 + d;
      ++c.p;
    }
  } else {
    while (is_digit(c.peek())) n = n * 10 + (*c.p++ - '0');
  }
  v = negative ? -n : n;
  return true;
}

template <size_t N>
constexpr bool is_number_hole(const Scanned<N>& s, int h) {
  Conv k = s.hole[h].conv;
  return k == Conv::INT || k == Conv::UNSIGNED || k == Conv::LONG || k == Conv::UNSIGNED_LONG;
}

template <size_t N>
constexpr bool is_text_hole(const Scanned<N>& s, int h) {
  Conv k = s.hole[h].conv;
  return k == Conv::STRING || k == Conv::STRING_VIEW;
}

// A number, a number's hole, or a symbol's hole.
template <size_t N>
constexpr Field take_field(Cursor& c, const Scanned<N>& s) {
  Field f;
  int h = take_hole(c);
  if (h >= 0) {
    if (s.hole[h].width != 0) template_conversion_not_understood();
    if (is_number_hole(s, h)) f.src = Src::HOLE;
    else if (is_text_hole(s, h)) f.src = Src::SYMBOL;
    else template_value_is_not_a_number();
    f.hole = uint8_t(h);
    return f;
  }
  int64_t v = 0;
  if (take_number(c, v)) {
    f.src = Src::CONST;
    f.value = v;
  }
  return f;
}

// ---------------------------------------------------------------------------
// Operands

struct Reg {
  uint8_t code = 0;
  uint8_t size = 0;  // 8, 16, 32, or 80 for the x87 stack
};

constexpr Reg reg_named(std::string_view n) {
  constexpr std::string_view r32[] = {"eax", "ecx", "edx", "ebx", "esp", "ebp", "esi", "edi"};
  constexpr std::string_view r16[] = {"ax", "cx", "dx", "bx", "sp", "bp", "si", "di"};
  constexpr std::string_view r8[] = {"al", "cl", "dl", "bl", "ah", "ch", "dh", "bh"};
  for (uint8_t i = 0; i < 8; ++i) {
    if (n == r32[i]) return Reg{i, 32};
    if (n == r16[i]) return Reg{i, 16};
    if (n == r8[i]) return Reg{i, 8};
  }
  template_register_not_known();
  return Reg{};
}

enum class OpndKind : uint8_t { REG, IMM, MEM };

struct Opnd {
  OpndKind kind = OpndKind::REG;
  bool indirect = false;  // "*%eax", "*(%eax)"
  Reg reg;
  Field imm;               // IMM
  bool has_base = false, has_index = false;
  uint8_t base = 0, index = 0, scale = 1;
  Field disp;              // MEM: the displacement, or a symbol's address
  constexpr bool is_reg(uint8_t size) const { return kind == OpndKind::REG && reg.size == size; }
  constexpr bool is_rm(uint8_t size) const { return kind == OpndKind::MEM || is_reg(size); }
  constexpr bool absolute() const { return kind == OpndKind::MEM && !has_base && !has_index; }
};

template <size_t N>
constexpr Reg take_reg(Cursor& c) {
  if (!take(c, "%")) template_operand_not_understood();
  std::string_view n = word(c);
  if (n == "st") {
    if (take(c, "(")) {
      char d = c.peek();
      if (!(d >= '0' && d <= '7')) template_register_not_known();
      ++c.p;
      if (!take(c, ")")) template_register_not_known();
      return Reg{uint8_t(d - '0'), 80};
    }
    return Reg{0, 80};
  }
  return reg_named(n);
}

template <size_t N>
constexpr Opnd take_operand(Cursor& c, const Scanned<N>& s) {
  Opnd o;
  skip_blanks(c);
  if (take(c, "*")) o.indirect = true;
  if (c.peek() == '%') {
    o.kind = OpndKind::REG;
    o.reg = take_reg<N>(c);
    return o;
  }
  if (take(c, "$")) {
    o.kind = OpndKind::IMM;
    o.imm = take_field(c, s);
    if (o.imm.src == Src::NONE) template_operand_not_understood();
    return o;
  }
  o.kind = OpndKind::MEM;
  o.disp = take_field(c, s);
  if (take(c, "(")) {
    if (c.peek() == '%') {
      Reg b = take_reg<N>(c);
      if (b.size != 32) template_register_not_known();
      o.has_base = true;
      o.base = b.code;
    }
    if (take(c, ",")) {
      Reg x = take_reg<N>(c);
      if (x.size != 32 || x.code == 4) template_register_not_known();
      o.has_index = true;
      o.index = x.code;
      if (take(c, ",")) {
        int64_t sc = 0;
        if (!take_number(c, sc) || !(sc == 1 || sc == 2 || sc == 4 || sc == 8)) template_operand_not_understood();
        o.scale = uint8_t(sc);
      }
    }
    if (!take(c, ")")) template_operand_not_understood();
  } else if (o.disp.src == Src::NONE) {
    template_operand_not_understood();
  }
  return o;
}

// ---------------------------------------------------------------------------
// Encodings

// What an instruction is made of before its forms are laid out.
struct Enc {
  uint8_t prefix[2] = {};
  uint8_t nprefix = 0;
  uint8_t opc[2][3] = {};  // the opcode of each immediate form
  uint8_t nopc[2] = {};
  bool modrm[2] = {};      // whether the form has a ModRM byte
  uint8_t reg_field = 0;   // ModRM.reg: a register or the opcode's /digit
  bool rm_is_reg = false;  // ModRM.rm: a register ...
  uint8_t rm_reg = 0;
  Opnd mem;                // ... or this memory operand
  bool moffs = false;      // the address follows the opcode itself (A0-A3)
  Field imm;
  uint8_t imm_size[2] = {};
  Sel imm_sel = Sel::FIXED;
  uint8_t op_bits = 32;
  ObjReloc reloc = OBJ_ABS32;
  bool is_jump = false;    // a relaxable jump to the symbol in imm
  uint8_t cond = 16;
};

constexpr void set_opc(Enc& e, int form, std::initializer_list<uint8_t> bytes, bool modrm) {
  e.nopc[form] = 0;
  for (uint8_t b : bytes) e.opc[form][e.nopc[form]++] = b;
  e.modrm[form] = modrm;
}

// Both immediate forms the same (an instruction with one form).
constexpr void set_opc(Enc& e, std::initializer_list<uint8_t> bytes, bool modrm) {
  set_opc(e, 0, bytes, modrm);
  set_opc(e, 1, bytes, modrm);
}

constexpr void rm_operand(Enc& e, const Opnd& o) {
  if (o.kind == OpndKind::REG) {
    e.rm_is_reg = true;
    e.rm_reg = o.reg.code;
  } else if (o.kind == OpndKind::MEM) {
    e.rm_is_reg = false;
    e.mem = o;
  } else {
    template_operands_do_not_fit_mnemonic();
  }
}

constexpr void size_prefix(Enc& e, uint8_t size) {
  if (size == 16) e.prefix[e.nprefix++] = 0x66;
  e.op_bits = size;
}

// An immediate that takes a signed byte when the value allows: form 0 is
// the byte, form 1 the full size.
constexpr void imm_8_or_full(Enc& e, const Field& imm, uint8_t full) {
  e.imm = imm;
  e.imm_size[0] = 1;
  e.imm_size[1] = full;
  if (imm.src == Src::SYMBOL) {
    e.imm_sel = Sel::FIXED;  // a symbol's address is never a byte
    e.imm_size[0] = full;
    for (size_t k = 0; k < 3; ++k) e.opc[0][k] = e.opc[1][k];
    e.nopc[0] = e.nopc[1];
    e.modrm[0] = e.modrm[1];
  } else {
    e.imm_sel = Sel::IMM_8_32;
  }
}

constexpr void imm_full(Enc& e, const Field& imm, uint8_t size) {
  e.imm = imm;
  e.imm_size[0] = e.imm_size[1] = size;
  e.imm_sel = Sel::FIXED;
}

// The condition codes, in the order of their encodings.
constexpr int condition_code(std::string_view cc) {
  constexpr std::string_view names[][3] = {
      {"o", "", ""},     {"no", "", ""},     {"b", "c", "nae"},  {"ae", "nb", "nc"},
      {"e", "z", ""},    {"ne", "nz", ""},   {"be", "na", ""},   {"a", "nbe", ""},
      {"s", "", ""},     {"ns", "", ""},     {"p", "pe", ""},    {"np", "po", ""},
      {"l", "nge", ""},  {"ge", "nl", ""},   {"le", "ng", ""},   {"g", "nle", ""}};
  for (int i = 0; i < 16; ++i) {
    for (std::string_view n : names[i]) {
      if (!n.empty() && n == cc) return i;
    }
  }
  return -1;
}

// The size a suffix letter gives: 'b' 8, 'w' 16, 'l' 32, or 0.
constexpr uint8_t suffix_size(char s) { return s == 'b' ? 8 : s == 'w' ? 16 : s == 'l' ? 32 : 0; }

// mn is stem followed by a size suffix: the size, or 0.
constexpr uint8_t sized(std::string_view mn, std::string_view stem) {
  if (mn.size() != stem.size() + 1 || mn.substr(0, stem.size()) != stem) return 0;
  return suffix_size(mn.back());
}

struct Fixed {
  std::string_view name;
  uint8_t bytes[3];
  uint8_t len;
};

// Instructions without operands.
inline constexpr Fixed kFixed[] = {
    {"leave", {0xC9}, 1},       {"ret", {0xC3}, 1},         {"sahf", {0x9E}, 1},        {"lahf", {0x9F}, 1},
    {"cltd", {0x99}, 1},        {"cwtl", {0x98}, 1},        {"cbtw", {0x66, 0x98}, 2},  {"nop", {0x90}, 1},
    {"hlt", {0xF4}, 1},         {"int3", {0xCC}, 1},        {"ud2", {0x0F, 0x0B}, 2},   {"cld", {0xFC}, 1},
    {"fwait", {0x9B}, 1},       {"fldz", {0xD9, 0xEE}, 2},  {"fld1", {0xD9, 0xE8}, 2},  {"fchs", {0xD9, 0xE0}, 2},
    {"fabs", {0xD9, 0xE1}, 2},  {"fsqrt", {0xD9, 0xFA}, 2}, {"ftst", {0xD9, 0xE4}, 2},  {"fxam", {0xD9, 0xE5}, 2},
    {"fucompp", {0xDA, 0xE9}, 2}, {"fcompp", {0xDE, 0xD9}, 2},
    {"stosb", {0xAA}, 1},       {"stosw", {0x66, 0xAB}, 2}, {"stosl", {0xAB}, 1},       {"movsb", {0xA4}, 1},
    {"movsw", {0x66, 0xA5}, 2}, {"movsl", {0xA5}, 1},       {"lodsb", {0xAC}, 1},       {"lodsl", {0xAD}, 1},
};

struct X87Mem {
  std::string_view name;
  uint8_t opcode;
  uint8_t digit;
};

// x87 instructions with one memory operand.
inline constexpr X87Mem kX87Mem[] = {
    {"flds", 0xD9, 0},   {"fldl", 0xDD, 0},    {"fldt", 0xDB, 5},    {"fsts", 0xD9, 2},    {"fstl", 0xDD, 2},
    {"fstps", 0xD9, 3},  {"fstpl", 0xDD, 3},   {"fstpt", 0xDB, 7},   {"filds", 0xDF, 0},   {"fildl", 0xDB, 0},
    {"fildll", 0xDF, 5}, {"fildq", 0xDF, 5},   {"fists", 0xDF, 2},   {"fistl", 0xDB, 2},   {"fistps", 0xDF, 3},
    {"fistpl", 0xDB, 3}, {"fistpll", 0xDF, 7}, {"fistpq", 0xDF, 7},  {"fisttpl", 0xDB, 1}, {"fisttpll", 0xDD, 1},
    {"fnstcw", 0xD9, 7}, {"fldcw", 0xD9, 5},   {"fadds", 0xD8, 0},   {"faddl", 0xDC, 0},   {"fmuls", 0xD8, 1},
    {"fmull", 0xDC, 1},  {"fcoms", 0xD8, 2},   {"fcoml", 0xDC, 2},   {"fcomps", 0xD8, 3},  {"fcompl", 0xDC, 3},
    {"fsubs", 0xD8, 4},  {"fsubl", 0xDC, 4},   {"fsubrs", 0xD8, 5},  {"fsubrl", 0xDC, 5},  {"fdivs", 0xD8, 6},
    {"fdivl", 0xDC, 6},  {"fdivrs", 0xD8, 7},  {"fdivrl", 0xDC, 7},
};

struct X87Reg {
  std::string_view name;
  uint8_t opcode;
  uint8_t base;  // plus i for %st(i)
  bool popping_pair;  // written "%st, %st(i)"
};

// x87 instructions on a register of the stack: "fxch %st(1)", "faddp %st,
// %st(1)" (AT&T's fsubp and fsubrp, fdivp and fdivrp, are Intel's the other
// way round; the bytes are GNU as's), each without an operand meaning
// %st(1).
inline constexpr X87Reg kX87Reg[] = {
    {"fxch", 0xD9, 0xC8, false},   {"fld", 0xD9, 0xC0, false},    {"fst", 0xDD, 0xD0, false},
    {"fstp", 0xDD, 0xD8, false},   {"fucom", 0xDD, 0xE0, false},  {"fucomp", 0xDD, 0xE8, false},
    {"fucomi", 0xDB, 0xE8, false}, {"fucomip", 0xDF, 0xE8, false}, {"fcomi", 0xDB, 0xF0, false},
    {"fcomip", 0xDF, 0xF0, false}, {"ffree", 0xDD, 0xC0, false},
    {"faddp", 0xDE, 0xC0, true},   {"fmulp", 0xDE, 0xC8, true},   {"fsubp", 0xDE, 0xE0, true},
    {"fsubrp", 0xDE, 0xE8, true},  {"fdivp", 0xDE, 0xF0, true},   {"fdivrp", 0xDE, 0xF8, true},
};

constexpr void need(bool ok) {
  if (!ok) template_operands_do_not_fit_mnemonic();
}

// Two-operand arithmetic: add or adc sbb and sub xor cmp (digit d).
constexpr void alu(Enc& e, uint8_t size, uint8_t d, const Opnd& src, const Opnd& dst) {
  size_prefix(e, size);
  uint8_t base = uint8_t(d * 8);
  if (src.kind == OpndKind::IMM) {
    need(dst.is_rm(size));
    if (size == 8) {
      if (dst.is_reg(8) && dst.reg.code == 0) set_opc(e, {uint8_t(base + 4)}, false);
      else set_opc(e, {0x80}, true);
      e.reg_field = d;
      if (!(dst.is_reg(8) && dst.reg.code == 0)) rm_operand(e, dst);
      imm_full(e, src.imm, 1);
      return;
    }
    set_opc(e, 0, {0x83}, true);
    if (dst.is_reg(size) && dst.reg.code == 0) set_opc(e, 1, {uint8_t(base + 5)}, false);
    else set_opc(e, 1, {0x81}, true);
    e.reg_field = d;
    rm_operand(e, dst);
    imm_8_or_full(e, src.imm, uint8_t(size / 8));
    return;
  }
  uint8_t w = size == 8 ? 0 : 1;
  if (src.kind == OpndKind::REG) {
    need(src.reg.size == size && dst.is_rm(size));
    set_opc(e, {uint8_t(base + w)}, true);
    e.reg_field = src.reg.code;
    rm_operand(e, dst);
    return;
  }
  need(src.kind == OpndKind::MEM && dst.is_reg(size));
  set_opc(e, {uint8_t(base + 2 + w)}, true);
  e.reg_field = dst.reg.code;
  rm_operand(e, src);
}

constexpr void mov(Enc& e, uint8_t size, const Opnd& src, const Opnd& dst) {
  size_prefix(e, size);
  uint8_t w = size == 8 ? 0 : 1;
  if (src.kind == OpndKind::IMM) {
    if (dst.is_reg(size)) {
      set_opc(e, {uint8_t((size == 8 ? 0xB0 : 0xB8) + dst.reg.code)}, false);
    } else {
      need(dst.kind == OpndKind::MEM);
      set_opc(e, {uint8_t(0xC6 + w)}, true);
      e.reg_field = 0;
      rm_operand(e, dst);
    }
    imm_full(e, src.imm, uint8_t(size / 8));
    return;
  }
  if (src.kind == OpndKind::REG) {
    need(src.reg.size == size && dst.is_rm(size));
    if (src.reg.code == 0 && dst.absolute()) {
      set_opc(e, {uint8_t(0xA2 + w)}, false);
      e.moffs = true;
      e.mem = dst;
      return;
    }
    set_opc(e, {uint8_t(0x88 + w)}, true);
    e.reg_field = src.reg.code;
    rm_operand(e, dst);
    return;
  }
  need(src.kind == OpndKind::MEM && dst.is_reg(size));
  if (dst.reg.code == 0 && src.absolute()) {
    set_opc(e, {uint8_t(0xA0 + w)}, false);
    e.moffs = true;
    e.mem = src;
    return;
  }
  set_opc(e, {uint8_t(0x8A + w)}, true);
  e.reg_field = dst.reg.code;
  rm_operand(e, src);
}

constexpr void test(Enc& e, uint8_t size, const Opnd& src, const Opnd& dst) {
  size_prefix(e, size);
  uint8_t w = size == 8 ? 0 : 1;
  if (src.kind == OpndKind::IMM) {
    need(dst.is_rm(size));
    if (dst.is_reg(size) && dst.reg.code == 0) {
      set_opc(e, {uint8_t(0xA8 + w)}, false);
    } else {
      set_opc(e, {uint8_t(0xF6 + w)}, true);
      e.reg_field = 0;
      rm_operand(e, dst);
    }
    imm_full(e, src.imm, uint8_t(size / 8));
    return;
  }
  // A register and a register or memory, in either order.
  const Opnd& r = src.kind == OpndKind::REG ? src : dst;
  const Opnd& m = src.kind == OpndKind::REG ? dst : src;
  need(r.is_reg(size) && m.is_rm(size));
  set_opc(e, {uint8_t(0x84 + w)}, true);
  e.reg_field = r.reg.code;
  rm_operand(e, m);
}

// Register or memory, one operand, with an opcode and a /digit.
constexpr void unary(Enc& e, uint8_t size, uint8_t op8, uint8_t op, uint8_t d, const Opnd& o) {
  need(o.is_rm(size));
  size_prefix(e, size);
  set_opc(e, {size == 8 ? op8 : op}, true);
  e.reg_field = d;
  rm_operand(e, o);
}

constexpr void shift(Enc& e, uint8_t size, uint8_t d, const Opnd* o, size_t n) {
  size_prefix(e, size);
  uint8_t w = size == 8 ? 0 : 1;
  e.reg_field = d;
  if (n == 1) {
    need(o[0].is_rm(size));
    set_opc(e, {uint8_t(0xD0 + w)}, true);
    rm_operand(e, o[0]);
    return;
  }
  need(n == 2 && o[1].is_rm(size));
  rm_operand(e, o[1]);
  if (o[0].is_reg(8) && o[0].reg.code == 1) {  // %cl
    set_opc(e, {uint8_t(0xD2 + w)}, true);
    return;
  }
  need(o[0].kind == OpndKind::IMM && o[0].imm.src != Src::SYMBOL);
  set_opc(e, 0, {uint8_t(0xD0 + w)}, true);
  set_opc(e, 1, {uint8_t(0xC0 + w)}, true);
  e.imm = o[0].imm;
  e.imm_size[0] = 0;
  e.imm_size[1] = 1;
  e.imm_sel = Sel::IMM_1_8;
}

constexpr void imul(Enc& e, uint8_t size, const Opnd* o, size_t n) {
  if (n == 1) {
    unary(e, size, 0xF6, 0xF7, 5, o[0]);
    return;
  }
  need(size != 8);
  size_prefix(e, size);
  if (n == 2 && o[0].kind != OpndKind::IMM) {
    need(o[0].is_rm(size) && o[1].is_reg(size));
    set_opc(e, {0x0F, 0xAF}, true);
    e.reg_field = o[1].reg.code;
    rm_operand(e, o[0]);
    return;
  }
  const Opnd& src = n == 2 ? o[1] : o[1];
  const Opnd& dst = n == 2 ? o[1] : o[2];
  need(o[0].kind == OpndKind::IMM && src.is_rm(size) && dst.is_reg(size));
  set_opc(e, 0, {0x6B}, true);
  set_opc(e, 1, {0x69}, true);
  e.reg_field = dst.reg.code;
  rm_operand(e, src);
  imm_8_or_full(e, o[0].imm, uint8_t(size / 8));
}

constexpr Enc encode(std::string_view mn, const Opnd* o, size_t n) {
  Enc e;
  // The string instructions after a repeat prefix.
  if (mn.substr(0, 4) == "rep " || mn.substr(0, 5) == "repz " || mn.substr(0, 5) == "repe " ||
      mn.substr(0, 6) == "repnz " || mn.substr(0, 6) == "repne ") {
    e.prefix[e.nprefix++] = mn[3] == 'n' ? 0xF2 : 0xF3;
    mn = mn.substr(mn.find(' ') + 1);
    while (!mn.empty() && mn[0] == ' ') mn = mn.substr(1);
    need(n == 0 && mn.substr(0, 3) != "rep");
  }
  if (mn == "ret" && n == 1) {
    // ret $N: return, and pop N bytes of arguments (C2 iw).
    need(o[0].kind == OpndKind::IMM && o[0].imm.src != Src::SYMBOL);
    set_opc(e, {0xC2}, false);
    imm_full(e, o[0].imm, 2);
    return e;
  }
  for (const Fixed& f : kFixed) {
    if (mn != f.name) continue;
    need(n == 0);
    size_t k = 0;
    if (f.len == 2 && f.bytes[0] == 0x66) e.prefix[e.nprefix++] = f.bytes[k++];
    e.nopc[0] = 0;
    for (; k < f.len; ++k) e.opc[0][e.nopc[0]++] = f.bytes[k];
    e.opc[1][0] = e.opc[0][0];
    return e;
  }
  for (const X87Mem& f : kX87Mem) {
    if (mn != f.name) continue;
    need(n == 1 && o[0].kind == OpndKind::MEM);
    set_opc(e, {f.opcode}, true);
    e.reg_field = f.digit;
    rm_operand(e, o[0]);
    return e;
  }
  for (const X87Reg& f : kX87Reg) {
    if (mn != f.name) continue;
    uint8_t i = 1;
    if (f.popping_pair && n == 2) {
      need(o[0].is_reg(80) && o[0].reg.code == 0 && o[1].is_reg(80));
      i = o[1].reg.code;
    } else if (!f.popping_pair && n >= 1) {
      need(o[0].is_reg(80) && (n == 1 || (n == 2 && o[1].is_reg(80) && o[1].reg.code == 0)));
      i = o[0].reg.code;
    } else {
      need(n == 0);
    }
    set_opc(e, {f.opcode, uint8_t(f.base + i)}, false);
    return e;
  }
  if (mn == "fnstsw") {
    need(n == 1);
    if (o[0].is_reg(16) && o[0].reg.code == 0) {
      set_opc(e, {0xDF, 0xE0}, false);
    } else {
      need(o[0].kind == OpndKind::MEM);
      set_opc(e, {0xDD}, true);
      e.reg_field = 7;
      rm_operand(e, o[0]);
    }
    return e;
  }
  constexpr std::string_view alu_names[] = {"add", "or", "adc", "sbb", "and", "sub", "xor", "cmp"};
  for (uint8_t d = 0; d < 8; ++d) {
    if (uint8_t s = sized(mn, alu_names[d]); s != 0) {
      need(n == 2);
      alu(e, s, d, o[0], o[1]);
      return e;
    }
  }
  if (uint8_t s = sized(mn, "mov"); s != 0) {
    need(n == 2);
    mov(e, s, o[0], o[1]);
    return e;
  }
  if (uint8_t s = sized(mn, "test"); s != 0) {
    need(n == 2);
    test(e, s, o[0], o[1]);
    return e;
  }
  if (mn == "leal") {
    need(n == 2 && o[0].kind == OpndKind::MEM && o[1].is_reg(32));
    set_opc(e, {0x8D}, true);
    e.reg_field = o[1].reg.code;
    rm_operand(e, o[0]);
    return e;
  }
  struct Extend {
    std::string_view name;
    uint8_t opcode, from, to;
  };
  constexpr Extend extends[] = {{"movzbl", 0xB6, 8, 32}, {"movzbw", 0xB6, 8, 16}, {"movzwl", 0xB7, 16, 32},
                                {"movsbl", 0xBE, 8, 32}, {"movsbw", 0xBE, 8, 16}, {"movswl", 0xBF, 16, 32}};
  for (const Extend& x : extends) {
    if (mn != x.name) continue;
    need(n == 2 && o[0].is_rm(x.from) && o[1].is_reg(x.to));
    size_prefix(e, x.to);
    set_opc(e, {0x0F, x.opcode}, true);
    e.reg_field = o[1].reg.code;
    rm_operand(e, o[0]);
    return e;
  }
  if (uint8_t s = sized(mn, "imul"); s != 0) {
    need(n >= 1 && n <= 3);
    imul(e, s, o, n);
    return e;
  }
  constexpr std::string_view group3[] = {"", "", "not", "neg", "mul", "", "div", "idiv"};
  for (uint8_t d = 2; d < 8; ++d) {
    if (group3[d].empty()) continue;
    if (uint8_t s = sized(mn, group3[d]); s != 0) {
      need(n == 1);
      unary(e, s, 0xF6, 0xF7, d, o[0]);
      return e;
    }
  }
  constexpr std::string_view incdec[] = {"inc", "dec"};
  for (uint8_t d = 0; d < 2; ++d) {
    if (uint8_t s = sized(mn, incdec[d]); s != 0) {
      need(n == 1);
      if (s != 8 && o[0].is_reg(s)) {
        size_prefix(e, s);
        set_opc(e, {uint8_t(0x40 + d * 8 + o[0].reg.code)}, false);
        return e;
      }
      unary(e, s, 0xFE, 0xFF, d, o[0]);
      return e;
    }
  }
  constexpr std::string_view shifts[] = {"rol", "ror", "rcl", "rcr", "shl", "shr", "sal", "sar"};
  constexpr uint8_t shift_digit[] = {0, 1, 2, 3, 4, 5, 4, 7};
  for (size_t k = 0; k < 8; ++k) {
    if (uint8_t s = sized(mn, shifts[k]); s != 0) {
      need(n == 1 || n == 2);
      shift(e, s, shift_digit[k], o, n);
      return e;
    }
  }
  constexpr std::string_view double_shifts[] = {"shldl", "shrdl"};
  for (uint8_t k = 0; k < 2; ++k) {
    if (mn != double_shifts[k]) continue;
    need(n == 3 && o[1].is_reg(32) && o[2].is_rm(32));
    e.reg_field = o[1].reg.code;
    rm_operand(e, o[2]);
    uint8_t base = k == 0 ? 0xA4 : 0xAC;
    if (o[0].is_reg(8) && o[0].reg.code == 1) {
      set_opc(e, {0x0F, uint8_t(base + 1)}, true);
      return e;
    }
    need(o[0].kind == OpndKind::IMM && o[0].imm.src != Src::SYMBOL);
    set_opc(e, {0x0F, base}, true);
    imm_full(e, o[0].imm, 1);
    return e;
  }
  if (mn == "pushl") {
    need(n == 1);
    if (o[0].is_reg(32)) {
      set_opc(e, {uint8_t(0x50 + o[0].reg.code)}, false);
    } else if (o[0].kind == OpndKind::IMM) {
      set_opc(e, 0, {0x6A}, false);
      set_opc(e, 1, {0x68}, false);
      imm_8_or_full(e, o[0].imm, 4);
    } else {
      unary(e, 32, 0xFF, 0xFF, 6, o[0]);
    }
    return e;
  }
  if (mn == "popl") {
    need(n == 1);
    if (o[0].is_reg(32)) {
      set_opc(e, {uint8_t(0x58 + o[0].reg.code)}, false);
    } else {
      unary(e, 32, 0x8F, 0x8F, 0, o[0]);
    }
    return e;
  }
  if (mn == "call" || mn == "calll" || mn == "jmp") {
    need(n == 1);
    if (o[0].indirect) {
      unary(e, 32, 0xFF, 0xFF, mn == "jmp" ? 4 : 2, o[0]);
      return e;
    }
    need(o[0].kind == OpndKind::MEM && o[0].absolute() && o[0].disp.src == Src::SYMBOL);
    if (mn == "jmp") {
      e.is_jump = true;
      e.cond = 16;
      e.imm = o[0].disp;
      return e;
    }
    set_opc(e, {0xE8}, false);
    imm_full(e, o[0].disp, 4);
    e.reloc = OBJ_PC32;
    return e;
  }
  if (mn.size() >= 2 && mn[0] == 'j') {
    int cc = condition_code(mn.substr(1));
    if (cc < 0) template_mnemonic_not_supported();
    need(n == 1 && !o[0].indirect && o[0].absolute() && o[0].disp.src == Src::SYMBOL);
    e.is_jump = true;
    e.cond = uint8_t(cc);
    e.imm = o[0].disp;
    return e;
  }
  if (mn.size() >= 4 && mn.substr(0, 3) == "set") {
    int cc = condition_code(mn.substr(3));
    if (cc < 0) template_mnemonic_not_supported();
    need(n == 1 && o[0].is_rm(8));
    set_opc(e, {0x0F, uint8_t(0x90 + cc)}, true);
    e.reg_field = 0;
    rm_operand(e, o[0]);
    return e;
  }
  template_mnemonic_not_supported();
  return e;
}

// ---------------------------------------------------------------------------
// Laying out the forms of an instruction

// The ModRM byte (and SIB byte) of a memory operand for a displacement of
// `disp_bytes` (0, 1 or 4); returns the bytes written.
constexpr size_t memory_bytes(uint8_t* out, uint8_t reg, const Opnd& m, uint8_t disp_bytes) {
  uint8_t mod = disp_bytes == 0 ? 0 : disp_bytes == 1 ? 1 : 2;
  if (!m.has_base && !m.has_index) {
    out[0] = uint8_t((reg << 3) | 5);
    return 1;
  }
  uint8_t scale_bits = m.scale == 8 ? 3 : m.scale == 4 ? 2 : m.scale == 2 ? 1 : 0;
  if (m.has_index) {
    if (!m.has_base) mod = 0;
    out[0] = uint8_t((mod << 6) | (reg << 3) | 4);
    out[1] = uint8_t((scale_bits << 6) | (m.index << 3) | (m.has_base ? m.base : 5));
    return 2;
  }
  if (m.base == 4) {
    out[0] = uint8_t((mod << 6) | (reg << 3) | 4);
    out[1] = 0x24;
    return 2;
  }
  out[0] = uint8_t((mod << 6) | (reg << 3) | m.base);
  return 1;
}

constexpr bool fits_byte(int64_t v) { return v >= -128 && v <= 127; }

// A number as the instruction reads it: the value taken modulo 2^bits as a
// signed number (GNU as reads $4294967295 in a 32-bit operation as -1).
constexpr int64_t as_signed(int64_t v, uint8_t bits) {
  if (bits >= 64) return v;
  uint64_t mask = (uint64_t{1} << bits) - 1;
  uint64_t sign = uint64_t{1} << (bits - 1);
  uint64_t u = (static_cast<uint64_t>(v) & mask) ^ sign;
  return static_cast<int64_t>(u) - static_cast<int64_t>(sign);
}

// The displacement's size for the form the field gives.
constexpr uint8_t const_disp_bytes(const Opnd& m) {
  if (!m.has_base) return 4;  // an absolute address, or no base beside an index
  int64_t v = as_signed(m.disp.value, 32);
  if (m.disp.src == Src::NONE || (m.disp.src == Src::CONST && v == 0)) return m.base == 5 ? 1 : 0;
  if (m.disp.src == Src::SYMBOL) return 4;
  return fits_byte(v) ? 1 : 4;
}

constexpr Op lay_out(const Enc& e) {
  Op op;
  op.kind = OpKind::INSN;
  op.imm = e.imm;
  op.op_bits = e.op_bits;
  op.reloc = e.reloc;
  op.imm_sel = e.imm_sel;
  bool has_mem = (e.modrm[0] || e.modrm[1]) ? !e.rm_is_reg : e.moffs;
  if (has_mem) op.disp = e.mem.disp;
  // The displacement forms.
  int disp_forms[3] = {0, 0, 0};
  uint8_t disp_bytes[3] = {0, 0, 0};
  int nd = 1;
  if (has_mem && !e.moffs && e.mem.has_base && e.mem.disp.src == Src::HOLE) {
    op.disp_sel = e.mem.base == 5 ? Sel::DISP_8_32 : Sel::DISP_0_8_32;  // %ebp needs a displacement byte, with an index too
    nd = 3;
    disp_forms[0] = 0;
    disp_forms[1] = 1;
    disp_forms[2] = 2;
    disp_bytes[0] = 0;
    disp_bytes[1] = 1;
    disp_bytes[2] = 4;
  } else if (has_mem) {
    disp_bytes[0] = e.moffs ? 4 : const_disp_bytes(e.mem);
    if (e.mem.disp.src == Src::NONE) op.disp = Field{Src::CONST, 0, 0};
  }
  int ni = e.imm_sel == Sel::FIXED ? 1 : 2;
  for (int di = 0; di < nd; ++di) {
    for (int ii = 0; ii < ni; ++ii) {
      uint8_t* h = op.head[di][ii];
      size_t k = 0;
      for (size_t p = 0; p < e.nprefix; ++p) h[k++] = e.prefix[p];
      for (size_t p = 0; p < e.nopc[ii]; ++p) h[k++] = e.opc[ii][p];
      if (e.modrm[ii]) {
        if (e.rm_is_reg) {
          h[k++] = uint8_t(0xC0 | (e.reg_field << 3) | e.rm_reg);
        } else {
          k += memory_bytes(h + k, e.reg_field, e.mem, disp_bytes[di]);
        }
      }
      op.head_len[di][ii] = uint8_t(k);
      op.disp_size[di] = has_mem && (e.modrm[ii] || e.moffs) ? disp_bytes[di] : 0;
      op.imm_size[ii] = e.imm.src == Src::NONE ? 0 : e.imm_size[ii];
      size_t total = k + op.disp_size[di] + op.imm_size[ii];
      if (total > op.max_len) op.max_len = uint8_t(total);
    }
  }
  (void)disp_forms;
  return op;
}

// Stores v as n little-endian bytes.
constexpr void put_le(uint8_t* p, int64_t v, size_t n) {
  uint64_t u = static_cast<uint64_t>(v);
  for (size_t i = 0; i < n; ++i) p[i] = uint8_t(u >> (8 * i));
}

// The bytes of an instruction whose fields are all constants.
constexpr size_t constant_bytes(const Op& op, uint8_t* out) {
  int ii = 0;
  if (op.imm_sel == Sel::IMM_8_32) ii = fits_byte(as_signed(op.imm.value, op.op_bits)) ? 0 : 1;
  if (op.imm_sel == Sel::IMM_1_8) ii = op.imm.value == 1 ? 0 : 1;
  size_t k = 0;
  for (size_t p = 0; p < op.head_len[0][ii]; ++p) out[k++] = op.head[0][ii][p];
  put_le(out + k, as_signed(op.disp.value, 32), op.disp_size[0]);
  k += op.disp_size[0];
  put_le(out + k, op.imm.value, op.imm_size[ii]);
  k += op.imm_size[ii];
  return k;
}

// ---------------------------------------------------------------------------
// Directives

template <size_t N>
constexpr Field name_field(Cursor& c, const Scanned<N>& s) {
  skip_blanks(c);
  int h = take_hole(c);
  if (h < 0 || !is_text_hole(s, h) || s.hole[h].width != 0) template_directive_not_supported();
  return Field{Src::SYMBOL, uint8_t(h), 0};
}

template <size_t N>
constexpr Field number_field(Cursor& c, const Scanned<N>& s) {
  skip_blanks(c);
  Field f = take_field(c, s);
  if (f.src != Src::CONST && f.src != Src::HOLE) template_value_is_not_a_number();
  return f;
}

constexpr void comma(Cursor& c) {
  skip_blanks(c);
  if (!take(c, ",")) template_directive_not_supported();
  skip_blanks(c);
}

template <size_t N>
constexpr Op directive(Cursor& c, const Scanned<N>& s) {
  Op op;
  std::string_view d = word(c);
  if (d == ".text" || d == ".data" || d == ".bss") {
    op.kind = OpKind::SECTION;
    op.section = d == ".text" ? OBJ_TEXT : d == ".data" ? OBJ_DATA : OBJ_BSS;
  } else if (d == ".section") {
    skip_blanks(c);
    std::string_view name = word(c);
    if (name != ".rodata") template_directive_not_supported();
    op.kind = OpKind::SECTION;
    op.section = OBJ_RODATA;
  } else if (d == ".align" || d == ".balign") {
    op.kind = OpKind::ALIGN;
    op.a = number_field(c, s);
  } else if (d == ".globl" || d == ".global") {
    op.kind = OpKind::GLOBAL;
    op.a = name_field(c, s);
  } else if (d == ".local") {
    op.kind = OpKind::LOCAL;
    op.a = name_field(c, s);
  } else if (d == ".type") {
    op.kind = OpKind::TYPE;
    op.a = name_field(c, s);
    comma(c);
    if (take(c, "@function")) op.symtype = OBJ_FUNC;
    else if (take(c, "@object")) op.symtype = OBJ_OBJECT;
    else template_directive_not_supported();
  } else if (d == ".size") {
    op.a = name_field(c, s);
    comma(c);
    if (take(c, ".-")) {
      op.kind = OpKind::SIZE_DOT;
      op.b = name_field(c, s);
    } else {
      op.kind = OpKind::SIZE;
      op.b = number_field(c, s);
    }
  } else if (d == ".byte" || d == ".value" || d == ".short" || d == ".long" || d == ".int" || d == ".quad") {
    op.width = d == ".byte" ? 1 : d == ".value" || d == ".short" ? 2 : d == ".quad" ? 8 : 4;
    skip_blanks(c);
    Field f = take_field(c, s);
    if (f.src == Src::SYMBOL) {
      if (op.width != 4) template_directive_not_supported();
      op.kind = OpKind::DATA_TEXT;
    } else if (f.src == Src::CONST || f.src == Src::HOLE) {
      op.kind = OpKind::DATA;
    } else {
      template_directive_not_supported();
    }
    op.a = f;
  } else if (d == ".zero" || d == ".skip" || d == ".space") {
    op.kind = OpKind::ZERO;
    op.a = number_field(c, s);
  } else if (d == ".string" || d == ".asciz" || d == ".ascii") {
    op.kind = OpKind::STRING;
    op.nul = d != ".ascii";
    skip_blanks(c);
    if (!take(c, "\"")) template_directive_not_supported();
    op.a = name_field(c, s);
    if (!take(c, "\"")) template_directive_not_supported();
  } else if (d == ".set") {
    op.kind = OpKind::SET;
    op.a = name_field(c, s);
    comma(c);
    op.b = number_field(c, s);
  } else if (d == ".comm") {
    op.kind = OpKind::COMM;
    op.a = name_field(c, s);
    comma(c);
    op.b = number_field(c, s);
    comma(c);
    op.c = number_field(c, s);
  } else {
    template_directive_not_supported();
  }
  skip_blanks(c);
  if (!c.done()) template_directive_not_supported();
  return op;
}

// ---------------------------------------------------------------------------
// The program

template <size_t N>
constexpr void add_bytes(Program<N>& pr, const uint8_t* b, size_t n) {
  if (pr.ops == 0 || pr.op[pr.ops - 1].kind != OpKind::BYTES) {
    Op op;
    op.kind = OpKind::BYTES;
    op.begin = uint16_t(pr.pool_len);
    pr.op[pr.ops++] = op;
  }
  for (size_t i = 0; i < n; ++i) pr.pool[pr.pool_len++] = b[i];
  pr.op[pr.ops - 1].len = uint16_t(pr.op[pr.ops - 1].len + n);
}

template <size_t N>
constexpr void instruction(Program<N>& pr, Cursor& c) {
  const Scanned<N>& s = pr.scanned;
  // The mnemonic, with a repeat prefix written before it.
  const char* start = c.p;
  std::string_view mn = word(c);
  if (mn == "rep" || mn == "repz" || mn == "repe" || mn == "repnz" || mn == "repne") {
    skip_blanks(c);
    word(c);
    mn = std::string_view(start, size_t(c.p - start));
  }
  if (c.peek() == kHoleMark) template_mnemonic_not_supported();
  Opnd o[3];
  size_t n = 0;
  skip_blanks(c);
  while (!c.done()) {
    if (n == 3) template_operand_not_understood();
    o[n++] = take_operand(c, s);
    skip_blanks(c);
    if (c.done()) break;
    if (!take(c, ",")) template_operand_not_understood();
  }
  // The instruction's text after "rep": one blank between the words.
  char buf[16] = {};
  size_t len = 0;
  bool blank = false;
  for (char ch : mn) {
    if (ch == ' ' || ch == '\t') {
      blank = true;
      continue;
    }
    if (blank && len > 0 && len < 15) buf[len++] = ' ';
    blank = false;
    if (len < 15) buf[len++] = ch;
  }
  Enc e = encode(std::string_view(buf, len), o, n);
  if (e.is_jump) {
    Op op;
    op.kind = OpKind::JUMP;
    op.cond = e.cond;
    op.imm = e.imm;
    pr.op[pr.ops++] = op;
    return;
  }
  Op op = lay_out(e);
  bool constant = op.disp.src != Src::HOLE && op.disp.src != Src::SYMBOL && op.imm.src != Src::HOLE &&
                  op.imm.src != Src::SYMBOL;
  if (constant) {
    uint8_t b[16] = {};
    size_t k = constant_bytes(op, b);
    add_bytes(pr, b, k);
    return;
  }
  pr.op[pr.ops++] = op;
}

template <size_t N>
constexpr Program<N> build(const BTemplate<N>& t) {
  Program<N> pr;
  pr.scanned = scan(t);
  const Scanned<N>& s = pr.scanned;
  size_t i = 0;
  while (i <= s.len) {
    size_t j = i;
    while (j < s.len && s.text[j] != '\n') ++j;
    Cursor c{s.text + i, s.text + j};
    i = j + 1;
    if (c.done()) continue;  // an empty line
    if (take(c, "\t\t\t\t#") || take(c, " #")) continue;  // a comment or a line marker
    if (c.peek() == '\t') {
      ++c.p;
      if (c.peek() == '.') {
        pr.op[pr.ops++] = directive(c, s);
      } else {
        instruction(pr, c);
      }
      continue;
    }
    // Column 0: a label, or one of the directives written there.
    if (c.peek() == '.' && c.peek(1) != 'L') {
      pr.op[pr.ops++] = directive(c, s);
      continue;
    }
    if (c.peek() != kHoleMark) template_line_not_understood();
    Op op;
    op.kind = OpKind::LABEL;
    op.a = name_field(c, s);
    if (!take(c, ":") || !c.done()) template_line_not_understood();
    pr.op[pr.ops++] = op;
  }
  return pr;
}

template <BTemplate T>
inline constexpr Program<sizeof T.text> kProgram = build(T);

// ---------------------------------------------------------------------------
// Run time: the holes filled in

struct TextArg {
  const char* text;
  size_t len;
};

template <BTemplate T, size_t H, typename Args>
[[gnu::always_inline]] inline int64_t hole_number(const Args& args) {
  constexpr Hole h = kProgram<T>.scanned.hole[H];
  const auto& a = std::get<h.arg>(args);
  if constexpr (h.conv == Conv::INT) return static_cast<int32_t>(a);
  else if constexpr (h.conv == Conv::UNSIGNED) return static_cast<uint32_t>(a);
  else if constexpr (h.conv == Conv::LONG) return static_cast<long>(a);
  else return static_cast<int64_t>(static_cast<unsigned long>(a));
}

template <BTemplate T, size_t H, typename Args>
[[gnu::always_inline]] inline TextArg hole_text(const Args& args) {
  constexpr Hole h = kProgram<T>.scanned.hole[H];
  if constexpr (h.conv == Conv::STRING) {
    const char* s = std::get<h.arg>(args);
    if (s == nullptr) s = "(null)";
    return TextArg{s, strlen(s)};
  } else {
    static_assert(h.conv == Conv::STRING_VIEW);
    return TextArg{std::get<h.arg + 1>(args), static_cast<size_t>(std::get<h.arg>(args))};
  }
}

template <BTemplate T, Field F, typename Args>
[[gnu::always_inline]] inline int64_t field_number(const Args& args) {
  if constexpr (F.src == Src::HOLE) return hole_number<T, F.hole>(args);
  else return F.value;
}

inline bool fits_signed_byte(int64_t v) { return v >= -128 && v <= 127; }

// Stores the low n bytes of v.
[[gnu::always_inline]] inline uint8_t* store_le(uint8_t* p, int64_t v, size_t n) {
  uint64_t u = static_cast<uint64_t>(v);
  if (n == 1) {
    *p = uint8_t(u);
  } else if (n == 2) {
    uint16_t w = uint16_t(u);
    memcpy(p, &w, 2);
  } else if (n == 4) {
    uint32_t w = uint32_t(u);
    memcpy(p, &w, 4);
  } else if (n == 8) {
    memcpy(p, &u, 8);
  }
  return p + n;
}

// The forms of one instruction, copied out of the program so that only
// these few bytes are kept in the binary.
struct Forms {
  uint8_t head[3][2][8];
  uint8_t head_len[3][2];
  uint8_t disp_size[3];
  uint8_t imm_size[2];
};

constexpr Forms forms_of(const Op& op) {
  Forms f{};
  for (size_t i = 0; i < 3; ++i) {
    for (size_t j = 0; j < 2; ++j) {
      for (size_t k = 0; k < 8; ++k) f.head[i][j][k] = op.head[i][j][k];
      f.head_len[i][j] = op.head_len[i][j];
    }
    f.disp_size[i] = op.disp_size[i];
  }
  f.imm_size[0] = op.imm_size[0];
  f.imm_size[1] = op.imm_size[1];
  return f;
}

template <BTemplate T, size_t K>
inline constexpr Forms kForms = forms_of(kProgram<T>.op[K]);

template <BTemplate T, size_t K>
constexpr auto bytes_of() {
  constexpr const Op& op = kProgram<T>.op[K];
  std::array<uint8_t, op.len> b{};
  for (size_t i = 0; i < op.len; ++i) b[i] = kProgram<T>.pool[op.begin + i];
  return b;
}

template <BTemplate T, size_t K>
inline constexpr auto kBytes = bytes_of<T, K>();

// The longest instruction: room for it lets a form's head be copied as 8
// bytes whatever its length.
constexpr size_t kInsnRoom = 16;

template <BTemplate T, size_t K, typename Args>
[[gnu::always_inline]] inline void run_insn(const Args& args) {
  constexpr const Op& op = kProgram<T>.op[K];
  constexpr const Forms& f = kForms<T, K>;
  int64_t disp = 0, imm = 0;
  if constexpr (op.disp.src == Src::HOLE || op.disp.src == Src::CONST) disp = as_signed(field_number<T, op.disp>(args), 32);
  if constexpr (op.imm.src == Src::HOLE || op.imm.src == Src::CONST) imm = as_signed(field_number<T, op.imm>(args), op.op_bits);
  size_t df = 0, imf = 0;
  if constexpr (op.disp_sel == Sel::DISP_0_8_32) df = disp == 0 ? 0 : fits_signed_byte(disp) ? 1 : 2;
  if constexpr (op.disp_sel == Sel::DISP_8_32) df = fits_signed_byte(disp) ? 1 : 2;
  if constexpr (op.imm_sel == Sel::IMM_8_32) imf = fits_signed_byte(imm) ? 0 : 1;
  if constexpr (op.imm_sel == Sel::IMM_1_8) imf = imm == 1 ? 0 : 1;
  uint8_t* p = b_obj_room(kInsnRoom);
  memcpy(p, f.head[df][imf], 8);
  p += f.head_len[df][imf];
  if constexpr (op.disp.src == Src::SYMBOL) {
    TextArg t = hole_text<T, op.disp.hole>(args);
    b_obj_fixup(p, t.text, t.len, op.reloc);
    p = store_le(p, 0, 4);
  } else {
    p = store_le(p, disp, f.disp_size[df]);
  }
  if constexpr (op.imm.src == Src::SYMBOL) {
    TextArg t = hole_text<T, op.imm.hole>(args);
    b_obj_fixup(p, t.text, t.len, op.reloc);
    p = store_le(p, 0, 4);
  } else if constexpr (op.imm.src != Src::NONE) {
    p = store_le(p, imm, f.imm_size[imf]);
  }
  b_obj_commit(p);
}

template <BTemplate T, size_t K, typename Args>
[[gnu::always_inline]] inline void run_op(const Args& args) {
  constexpr const Op& op = kProgram<T>.op[K];
  if constexpr (op.kind == OpKind::BYTES) {
    uint8_t* p = b_obj_room(op.len);
    memcpy(p, kBytes<T, K>.data(), op.len);
    b_obj_commit(p + op.len);
  } else if constexpr (op.kind == OpKind::INSN) {
    run_insn<T, K>(args);
  } else if constexpr (op.kind == OpKind::JUMP) {
    TextArg t = hole_text<T, op.imm.hole>(args);
    b_obj_jump(op.cond, t.text, t.len);
  } else if constexpr (op.kind == OpKind::LABEL) {
    TextArg t = hole_text<T, op.a.hole>(args);
    b_obj_label(t.text, t.len);
  } else if constexpr (op.kind == OpKind::SECTION) {
    b_obj_section(op.section);
  } else if constexpr (op.kind == OpKind::ALIGN) {
    b_obj_align(field_number<T, op.a>(args));
  } else if constexpr (op.kind == OpKind::GLOBAL) {
    TextArg t = hole_text<T, op.a.hole>(args);
    b_obj_global(t.text, t.len);
  } else if constexpr (op.kind == OpKind::LOCAL) {
    TextArg t = hole_text<T, op.a.hole>(args);
    b_obj_local(t.text, t.len);
  } else if constexpr (op.kind == OpKind::TYPE) {
    TextArg t = hole_text<T, op.a.hole>(args);
    b_obj_type(t.text, t.len, op.symtype);
  } else if constexpr (op.kind == OpKind::SIZE) {
    TextArg t = hole_text<T, op.a.hole>(args);
    b_obj_size(t.text, t.len, field_number<T, op.b>(args));
  } else if constexpr (op.kind == OpKind::SIZE_DOT) {
    TextArg t = hole_text<T, op.a.hole>(args);
    TextArg u = hole_text<T, op.b.hole>(args);
    b_obj_size_dot(t.text, t.len, u.text, u.len);
  } else if constexpr (op.kind == OpKind::DATA) {
    uint8_t* p = b_obj_room(op.width);
    b_obj_commit(store_le(p, field_number<T, op.a>(args), op.width));
  } else if constexpr (op.kind == OpKind::DATA_TEXT) {
    TextArg t = hole_text<T, op.a.hole>(args);
    b_obj_data_text(t.text, t.len);
  } else if constexpr (op.kind == OpKind::ZERO) {
    b_obj_zero(field_number<T, op.a>(args));
  } else if constexpr (op.kind == OpKind::STRING) {
    TextArg t = hole_text<T, op.a.hole>(args);
    b_obj_string(t.text, t.len, op.nul);
  } else if constexpr (op.kind == OpKind::SET) {
    TextArg t = hole_text<T, op.a.hole>(args);
    b_obj_set(t.text, t.len, field_number<T, op.b>(args));
  } else {
    static_assert(op.kind == OpKind::COMM);
    TextArg t = hole_text<T, op.a.hole>(args);
    b_obj_comm(t.text, t.len, field_number<T, op.b>(args), field_number<T, op.c>(args));
  }
}

}  // namespace x86_detail

// While on, the lines are kept to be written later (backend/obj_capture.h):
// under -O the code of a function is written when the function ends.
inline bool b_obj_capturing = false;
template <BTemplate T, typename... A>
void b_obj_capture_line(const A&... args);

// The object writer's side of one template line (or several): what the
// line means in the object, with the template's arguments filled in.
// Comment lines and line markers mean nothing there.
template <BTemplate T, typename... A>
[[gnu::always_inline]] inline void b_obj_line(const A&... args) {
  namespace d = x86_detail;
  if (b_obj_capturing) [[unlikely]] {
    b_obj_capture_line<T>(args...);
    return;
  }
  const auto tuple = std::tuple<const A&...>(args...);
  [&]<size_t... K>(std::index_sequence<K...>) {
    (d::run_op<T, K>(tuple), ...);
  }(std::make_index_sequence<d::kProgram<T>.ops>{});
  (void)tuple;
}

// The bytes of a template that is one or more instruction lines whose
// operands are all written in it (empty for any other template), for tests.
template <BTemplate T>
inline std::string_view b_obj_constant_bytes() {
  namespace d = x86_detail;
  if constexpr (d::kProgram<T>.ops == 1 && d::kProgram<T>.op[0].kind == d::OpKind::BYTES) {
    return std::string_view(reinterpret_cast<const char*>(d::kBytes<T, 0>.data()), d::kBytes<T, 0>.size());
  } else {
    return {};
  }
}

#include "backend/obj_capture.h"
