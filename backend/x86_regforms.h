// Templates whose registers are chosen at run time, for the optimising code
// generator (backend/opt_*), which picks the registers it computes in.
//
// A register written "%%%s" in a template is a register hole: the text
// writes the name given ("eax", "al"), as printf does, and the object writer
// takes the template with the register written in it.  Each register hole
// ranges over the registers its place allows: in a memory operand the base
// is any 32-bit register and the index any but %esp; elsewhere the operand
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

enum class Role : uint8_t { VALUE, BASE, INDEX, BYTE, WORD };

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
  if (depth > 0) return after_comma ? Role::INDEX : Role::BASE;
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
constexpr uint8_t kIndexRegs[] = {0, 1, 2, 3, 5, 6, 7};
constexpr uint8_t kByteRegs[] = {0, 1, 2, 3};

constexpr const char* kNames32[] = {"eax", "ecx", "edx", "ebx", "esp", "ebp", "esi", "edi"};
constexpr const char* kNames16[] = {"ax", "cx", "dx", "bx", "sp", "bp", "si", "di"};
constexpr const char* kNames8[] = {"al", "cl", "dl", "bl", "ah", "ch", "dh", "bh"};

constexpr size_t role_size(Role r) {
  switch (r) {
    case Role::VALUE: return std::size(kValueRegs);
    case Role::BASE: return std::size(kBaseRegs);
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

// The template of combination c: each "%%%s" replaced by "%%" and the name.
template <BTemplate T, size_t C>
consteval auto substituted() {
  constexpr Holes h = kHoles<T>;
  constexpr size_t N = sizeof T.text + 2 * kMaxHoles;
  char text[N] = {};
  size_t out = 0, hole = 0;
  for (size_t i = 0; i < sizeof T.text && T.text[i] != '\0';) {
    if (hole < h.count && i == h.at[hole]) {
      text[out++] = '%';
      text[out++] = '%';
      for (const char* n = role_name(h.role[hole], combination_reg<T>(C, hole)); *n != '\0'; ++n) text[out++] = *n;
      i += 4;
      ++hole;
      continue;
    }
    text[out++] = T.text[i++];
  }
  return BTemplate<N>(text);
}

template <BTemplate T, size_t C>
inline constexpr auto kSubstituted = substituted<T, C>();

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

template <BTemplate T, size_t C, typename Tuple, size_t... K>
inline void run_combination(const Tuple& args, std::index_sequence<K...>) {
  constexpr auto others = other_args<T>(std::make_index_sequence<std::tuple_size_v<Tuple>>{});
  b_obj_line<kSubstituted<T, C>>(std::get<others[K]>(args)...);
}

template <BTemplate T, typename Tuple, size_t C>
inline void run_combination(const Tuple& args) {
  constexpr size_t n = std::tuple_size_v<Tuple> - kHoles<T>.count;
  run_combination<T, C>(args, std::make_index_sequence<n>{});
}

template <BTemplate T, typename Tuple, size_t... C>
constexpr auto combination_table(std::index_sequence<C...>) {
  using Run = void (*)(const Tuple&);
  return std::array<Run, sizeof...(C)>{&run_combination<T, Tuple, C>...};
}

// Called when a register name is not one the hole allows.
[[noreturn]] void register_not_allowed(const char* name);

}  // namespace x86_regs

// The object writer's side of a template with register holes.
template <BTemplate T, typename... A>
inline void b_obj_line_regs(const A&... args) {
  namespace r = x86_regs;
  constexpr r::Holes h = r::kHoles<T>;
  static_assert(h.count > 0, "a template without register holes is an ordinary one");
  static_assert(h.conv_count == sizeof...(A), "one argument for each conversion");
  using Tuple = std::tuple<const A&...>;
  static constexpr auto kTable = r::combination_table<T, Tuple>(std::make_index_sequence<r::combination_count<T>()>{});
  const Tuple tuple(args...);
  const char* names[sizeof...(A)] = {};
  [&]<size_t... I>(std::index_sequence<I...>) {
    ((names[I] = [&]() -> const char* {
       if constexpr (h.is_register_arg[I]) return std::get<I>(tuple);
       else return nullptr;
     }()),
     ...);
  }(std::make_index_sequence<sizeof...(A)>{});
  size_t c = 0;
  for (size_t k = 0; k < h.count; ++k) {
    const char* name = names[h.arg[k]];
    int code = r::code_of(name);
    int pos = code < 0 ? -1 : r::role_position(h.role[k], uint8_t(code));
    if (pos < 0) r::register_not_allowed(name);
    c = c * r::role_size(h.role[k]) + size_t(pos);
  }
  kTable[c](tuple);
}
