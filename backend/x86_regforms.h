// Templates whose registers are chosen at run time, for the optimising code
// generator (backend/opt_*), which picks the registers it computes in.
//
// A register written "%%%s" in a template is a register hole: the text
// writes the name given ("eax", "al"), as printf does, and the object writer
// takes the template with the register written in it.  Each register hole
// ranges over the registers its place allows: in a memory operand the base
// is any 32-bit register (any but %esp beside an index) and the index one
// of the six general registers; elsewhere the operand
// is one of the six general registers (%eax, %ecx, %edx, %ebx, %esi, %edi),
// or for a byte-sized place (movb, testb, cmpb, set<cc>, the source of
// movzbl and movsbl) %al, %cl, %dl or %bl, or for a 16-bit place (movw, the
// source of movzwl and movswl) their 16-bit names.  Every combination is a
// template of its own with its compile-time encoding (backend/x86_encode.h),
// so the bytes are GNU as's for each; at run time the names' codes select
// the combination, and the other holes are filled in as for any template.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <utility>

#include "backend/asm_template.h"
#include "backend/x86_encode.h"

namespace x86_regs {

// Called only for a template the expansion cannot take (a compile error).
inline void register_hole_not_understood() {}

enum class Role : uint8_t { VALUE, BASE, BASE_INDEXED, INDEX, BYTE, WORD };

constexpr size_t kMaxHoles = 3;

struct Holes {
  size_t count = 0;           // register holes
  size_t conv_count = 0;      // conversions in all
  size_t at[kMaxHoles] = {};  // the offset of each "%%%s" in the text
  size_t arg[kMaxHoles] = {}; // its argument's index
  Role role[kMaxHoles] = {};
  bool is_register_arg[16] = {};
};

constexpr bool starts(const char* p, const char* s) {
  for (; *s != '\0'; ++p, ++s) {
    if (*p != *s) return false;
  }
  return true;
}

// The role of the register hole at offset `at`: by the mnemonic of its line
// and its place among the operands.
template <size_t N>
constexpr Role role_of(const BTemplate<N>& t, size_t at) {
  size_t line = at;
  while (line > 0 && t.text[line - 1] != '\n') --line;
  size_t mn = line;
  while (t.text[mn] == '\t') ++mn;
  // Inside parentheses: the base before the first comma, the index after it.
  int depth = 0;
  bool after_comma = false;
  size_t operand = 0;
  for (size_t i = mn; i < at; ++i) {
    char c = t.text[i];
    if (c == '(') {
      ++depth;
      after_comma = false;
    } else if (c == ')') {
      --depth;
    } else if (c == ',') {
      if (depth > 0) after_comma = true;
      else ++operand;
    }
  }
  if (depth > 0 && after_comma) return Role::INDEX;
  if (depth > 0) {
    for (size_t i = at; i < N && t.text[i] != ')'; ++i) {
      if (t.text[i] == ',') return Role::BASE_INDEXED;
    }
    return Role::BASE;
  }
  const char* m = t.text + mn;
  if (starts(m, "movb") || starts(m, "testb") || starts(m, "cmpb") || starts(m, "set")) return Role::BYTE;
  if (starts(m, "movw") || starts(m, "cmpw")) return Role::WORD;
  if ((starts(m, "movzbl") || starts(m, "movsbl")) && operand == 0) return Role::BYTE;
  if ((starts(m, "movzwl") || starts(m, "movswl")) && operand == 0) return Role::WORD;
  return Role::VALUE;
}

template <size_t N>
constexpr Holes find_holes(const BTemplate<N>& t) {
  Holes h;
  size_t args = 0;
  for (size_t i = 0; i + 1 < N && t.text[i] != '\0'; ++i) {
    if (t.text[i] != '%') continue;
    if (t.text[i + 1] == '%') {
      if (t.text[i + 2] == '%' && t.text[i + 3] == 's') {
        if (h.count == kMaxHoles) register_hole_not_understood();
        h.at[h.count] = i;
        h.arg[h.count] = args;
        h.role[h.count] = role_of(t, i);
        if (args >= 16) register_hole_not_understood();
        h.is_register_arg[args] = true;
        ++h.count;
        ++args;
        i += 3;
        continue;
      }
      ++i;
      continue;
    }
    // Another conversion: it takes one argument, "%.*s" two.
    if (t.text[i + 1] == '.' && t.text[i + 2] == '*') ++args;
    ++args;
  }
  h.conv_count = args;
  return h;
}

template <BTemplate T>
inline constexpr Holes kHoles = find_holes(T);

// The registers of each role, by their i386 codes, and their names.
constexpr uint8_t kValueRegs[] = {0, 1, 2, 3, 6, 7};
constexpr uint8_t kBaseRegs[] = {0, 1, 2, 3, 4, 5, 6, 7};
constexpr uint8_t kIndexedBaseRegs[] = {0, 1, 2, 3, 5, 6, 7};
constexpr uint8_t kIndexRegs[] = {0, 1, 2, 3, 6, 7};
constexpr uint8_t kByteRegs[] = {0, 1, 2, 3};

constexpr const char* kNames32[] = {"eax", "ecx", "edx", "ebx", "esp", "ebp", "esi", "edi"};
constexpr const char* kNames16[] = {"ax", "cx", "dx", "bx", "sp", "bp", "si", "di"};
constexpr const char* kNames8[] = {"al", "cl", "dl", "bl", "ah", "ch", "dh", "bh"};

constexpr size_t role_size(Role r) {
  switch (r) {
    case Role::VALUE: return std::size(kValueRegs);
    case Role::BASE: return std::size(kBaseRegs);
    case Role::BASE_INDEXED: return std::size(kIndexedBaseRegs);
    case Role::INDEX: return std::size(kIndexRegs);
    case Role::BYTE: return std::size(kByteRegs);
    case Role::WORD: return std::size(kValueRegs);
  }
  return 0;
}

constexpr uint8_t role_reg(Role r, size_t i) {
  switch (r) {
    case Role::VALUE:
    case Role::WORD: return kValueRegs[i];
    case Role::BASE: return kBaseRegs[i];
    case Role::BASE_INDEXED: return kIndexedBaseRegs[i];
    case Role::INDEX: return kIndexRegs[i];
    case Role::BYTE: return kByteRegs[i];
  }
  return 0;
}

constexpr const char* role_name(Role r, uint8_t code) {
  if (r == Role::BYTE) return kNames8[code];
  if (r == Role::WORD) return kNames16[code];
  return kNames32[code];
}

// The position of a register in its role's list (the inverse of role_reg),
// or -1.
constexpr int role_position(Role r, uint8_t code) {
  for (size_t i = 0; i < role_size(r); ++i) {
    if (role_reg(r, i) == code) return int(i);
  }
  return -1;
}

template <BTemplate T>
constexpr size_t combination_count() {
  size_t n = 1;
  for (size_t k = 0; k < kHoles<T>.count; ++k) n *= role_size(kHoles<T>.role[k]);
  return n;
}

// The register code of hole k in combination c (the first hole varies
// slowest).
template <BTemplate T>
constexpr uint8_t combination_reg(size_t c, size_t k) {
  constexpr Holes h = kHoles<T>;
  size_t stride = 1;
  for (size_t j = k + 1; j < h.count; ++j) stride *= role_size(h.role[j]);
  return role_reg(h.role[k], (c / stride) % role_size(h.role[k]));
}

// The template of the first combination: each "%%%s" replaced by "%%" and
// its role's first register.
template <BTemplate T>
consteval auto first_substituted() {
  constexpr Holes h = kHoles<T>;
  constexpr size_t N = sizeof T.text + 2 * kMaxHoles;
  char text[N] = {};
  size_t out = 0, hole = 0;
  for (size_t i = 0; i < sizeof T.text && T.text[i] != '\0';) {
    if (hole < h.count && i == h.at[hole]) {
      text[out++] = '%';
      text[out++] = '%';
      for (const char* n = role_name(h.role[hole], role_reg(h.role[hole], 0)); *n != '\0'; ++n) text[out++] = *n;
      i += 4;
      ++hole;
      continue;
    }
    text[out++] = T.text[i++];
  }
  return BTemplate<N>(text);
}

template <BTemplate T>
inline constexpr auto kFirst = first_substituted<T>();

// What one combination's instruction is in an object: its forms (the bytes
// before the displacement and the immediate, for each size the values can
// select) and how the values select them.
struct Combination {
  x86_detail::Forms forms{};
  x86_detail::Sel disp_sel = x86_detail::Sel::FIXED;
  x86_detail::Sel imm_sel = x86_detail::Sel::FIXED;
};

// The first combination's instruction taken apart once: its mnemonic and
// operands, and for each register hole the operand and the field that
// holds it.  Each combination then only changes those fields and encodes.
enum class Field : uint8_t { REG, BASE, INDEX };

struct Slot {
  uint8_t operand = 0;
  Field field = Field::REG;
};

struct Instruction {
  char mnemonic[16] = {};
  size_t mnemonic_len = 0;
  x86_detail::Opnd operand[3] = {};
  size_t operands = 0;
  Slot slot[kMaxHoles] = {};
};

template <BTemplate T>
constexpr Instruction take_apart() {
  namespace d = x86_detail;
  constexpr auto& F = kFirst<T>;
  const auto scanned = d::scan(F);
  Instruction in;
  d::Cursor c{scanned.text, scanned.text + scanned.len};
  if (!d::take(c, "\t")) register_hole_not_understood();
  std::string_view mn = d::word(c);
  if (mn.size() >= sizeof in.mnemonic) register_hole_not_understood();
  for (size_t i = 0; i < mn.size(); ++i) in.mnemonic[i] = mn[i];
  in.mnemonic_len = mn.size();
  d::skip_blanks(c);
  while (!c.done()) {
    if (in.operands == 3) register_hole_not_understood();
    in.operand[in.operands++] = d::take_operand(c, scanned);
    d::skip_blanks(c);
    if (c.done()) break;
    if (!d::take(c, ",")) register_hole_not_understood();
  }
  // The registers in the order they are written, and which of them are
  // holes (in the template's text, "%%%s" against "%%" and a name).
  Slot order[9] = {};
  size_t regs = 0;
  for (size_t k = 0; k < in.operands; ++k) {
    const d::Opnd& o = in.operand[k];
    if (o.kind == d::OpndKind::REG) order[regs++] = Slot{uint8_t(k), Field::REG};
    if (o.kind == d::OpndKind::MEM && o.has_base) order[regs++] = Slot{uint8_t(k), Field::BASE};
    if (o.kind == d::OpndKind::MEM && o.has_index) order[regs++] = Slot{uint8_t(k), Field::INDEX};
  }
  size_t seen = 0, hole = 0;
  for (size_t i = 0; i + 1 < sizeof T.text && T.text[i] != '\0'; ++i) {
    if (T.text[i] != '%' || T.text[i + 1] != '%') continue;
    if (T.text[i + 2] == '%' && T.text[i + 3] == 's') {
      if (seen >= regs) register_hole_not_understood();
      in.slot[hole++] = order[seen];
    }
    ++seen;
    i += 1;
  }
  if (seen != regs || hole != kHoles<T>.count) register_hole_not_understood();
  return in;
}

template <BTemplate T>
constexpr Combination combination(const Instruction& first, size_t c) {
  namespace d = x86_detail;
  constexpr Holes h = kHoles<T>;
  Instruction in = first;
  for (size_t k = 0; k < h.count; ++k) {
    const uint8_t code = combination_reg<T>(c, k);
    d::Opnd& o = in.operand[in.slot[k].operand];
    switch (in.slot[k].field) {
      case Field::REG: o.reg.code = code; break;
      case Field::BASE: o.base = code; break;
      case Field::INDEX: o.index = code; break;
    }
  }
  const d::Enc e = d::encode(std::string_view(in.mnemonic, in.mnemonic_len), in.operand, in.operands);
  if (e.is_jump) register_hole_not_understood();
  const d::Op op = d::lay_out(e);
  Combination out;
  const bool constant = op.disp.src != d::Src::HOLE && op.disp.src != d::Src::SYMBOL &&
                        op.imm.src != d::Src::HOLE && op.imm.src != d::Src::SYMBOL;
  if (constant) {
    uint8_t b[16] = {};
    const size_t n = d::constant_bytes(op, b);
    if (n > 8) register_hole_not_understood();
    for (size_t i = 0; i < n; ++i) out.forms.head[0][0][i] = b[i];
    out.forms.head_len[0][0] = uint8_t(n);
    return out;
  }
  out.forms = d::forms_of(op);
  out.disp_sel = op.disp_sel;
  out.imm_sel = op.imm_sel;
  return out;
}

template <BTemplate T>
constexpr auto combination_table() {
  constexpr Instruction first = take_apart<T>();
  std::array<Combination, combination_count<T>()> table{};
  for (size_t c = 0; c < table.size(); ++c) table[c] = combination<T>(first, c);
  return table;
}

template <BTemplate T>
inline constexpr auto kCombinations = combination_table<T>();

// The code of a register named by its text: "eax", "ax" or "al" and so on.
inline int code_of(const char* name) {
  const char* p = name[0] == 'e' && name[1] != '\0' && name[2] != '\0' ? name + 1 : name;
  switch (p[0] << 8 | p[1]) {
    case 'a' << 8 | 'x':
    case 'a' << 8 | 'l': return 0;
    case 'c' << 8 | 'x':
    case 'c' << 8 | 'l': return 1;
    case 'd' << 8 | 'x':
    case 'd' << 8 | 'l': return 2;
    case 'b' << 8 | 'x':
    case 'b' << 8 | 'l': return 3;
    case 's' << 8 | 'p': return 4;
    case 'b' << 8 | 'p': return 5;
    case 's' << 8 | 'i': return 6;
    case 'd' << 8 | 'i': return 7;
    default: return -1;
  }
}

// The indexes of the arguments that are not register names.
template <BTemplate T, size_t... I>
constexpr auto other_args(std::index_sequence<I...>) {
  constexpr Holes h = kHoles<T>;
  constexpr size_t n = ((h.is_register_arg[I] ? 0 : 1) + ... + 0);
  std::array<size_t, n> out{};
  size_t k = 0;
  ((h.is_register_arg[I] ? void() : void(out[k++] = I)), ...);
  return out;
}

// Writes combination c's instruction; `args` are the arguments other than
// the register names, those of the first combination's template.
template <BTemplate T, typename Args>
inline void run_combination(const Combination& c, const Args& args) {
  namespace d = x86_detail;
  constexpr auto& F = kFirst<T>;
  constexpr const d::Op& op = d::kProgram<F>.op[0];
  if constexpr (op.kind == d::OpKind::BYTES) {
    uint8_t* p = b_obj_room(d::kInsnRoom);
    memcpy(p, c.forms.head[0][0], 8);
    b_obj_commit(p + c.forms.head_len[0][0]);
  } else {
    int64_t disp = 0, imm = 0;
    if constexpr (op.disp.src == d::Src::HOLE || op.disp.src == d::Src::CONST)
      disp = d::as_signed(d::field_number<F, op.disp>(args), 32);
    if constexpr (op.imm.src == d::Src::HOLE || op.imm.src == d::Src::CONST)
      imm = d::as_signed(d::field_number<F, op.imm>(args), op.op_bits);
    size_t df = 0, imf = 0;
    if (c.disp_sel == d::Sel::DISP_0_8_32) df = disp == 0 ? 0 : d::fits_signed_byte(disp) ? 1 : 2;
    else if (c.disp_sel == d::Sel::DISP_8_32) df = d::fits_signed_byte(disp) ? 1 : 2;
    if (c.imm_sel == d::Sel::IMM_8_32) imf = d::fits_signed_byte(imm) ? 0 : 1;
    else if (c.imm_sel == d::Sel::IMM_1_8) imf = imm == 1 ? 0 : 1;
    uint8_t* p = b_obj_room(d::kInsnRoom);
    memcpy(p, c.forms.head[df][imf], 8);
    p += c.forms.head_len[df][imf];
    if constexpr (op.disp.src == d::Src::SYMBOL) {
      d::TextArg t = d::hole_text<F, op.disp.hole>(args);
      b_obj_fixup(p, t.text, t.len, op.reloc);
      p = d::store_le(p, 0, 4);
    } else {
      p = d::store_le(p, disp, c.forms.disp_size[df]);
    }
    if constexpr (op.imm.src == d::Src::SYMBOL) {
      d::TextArg t = d::hole_text<F, op.imm.hole>(args);
      b_obj_fixup(p, t.text, t.len, op.reloc);
      p = d::store_le(p, 0, 4);
    } else if constexpr (op.imm.src != d::Src::NONE) {
      p = d::store_le(p, imm, c.forms.imm_size[imf]);
    }
    b_obj_commit(p);
  }
}

// Called when a register name is not one the hole allows.
[[noreturn]] void register_not_allowed(const char* name);

}  // namespace x86_regs

// The object writer's side of a template with register holes.  (Only the
// generated code of -O uses them, which is never held back.)
template <BTemplate T, typename... A>
inline void b_obj_line_regs(const A&... args) {
  namespace r = x86_regs;
  constexpr r::Holes h = r::kHoles<T>;
  static_assert(h.count > 0, "a template without register holes is an ordinary one");
  static_assert(h.conv_count == sizeof...(A), "one argument for each conversion");
  const std::tuple<const A&...> tuple(args...);
  constexpr auto others = r::other_args<T>(std::index_sequence_for<A...>{});
  size_t c = 0;
  [&]<size_t... K>(std::index_sequence<K...>) {
    ((void)[&] {
       const char* name = std::get<h.arg[K]>(tuple);
       int code = r::code_of(name);
       int pos = code < 0 ? -1 : r::role_position(h.role[K], uint8_t(code));
       if (pos < 0) r::register_not_allowed(name);
       c = c * r::role_size(h.role[K]) + size_t(pos);
     }(),
     ...);
  }(std::make_index_sequence<h.count>{});
  [&]<size_t... J>(std::index_sequence<J...>) {
    const auto rest = std::tuple<const std::tuple_element_t<others[J], std::tuple<A...>>&...>(std::get<others[J]>(tuple)...);
    r::run_combination<T>(r::kCombinations<T>[c], rest);
  }(std::make_index_sequence<others.size()>{});
}
