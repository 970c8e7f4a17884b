// The object sink's books, and the object they make.
//
// Positions.  A position in .text is the offset at which the bytes were
// stored plus the number of jumps stored before it: jumps take no bytes
// until their sizes are known, so the final address of a position is its
// offset plus the sizes of those jumps.  In the other sections an offset is
// final as it is.
//
// Symbols are GNU as's: a name is a symbol from its first mention (a
// label, a directive, a reference), and the object lists them in that
// order, the local ones first; names beginning with ".L" are labels that
// the object does not keep.  A reference to a local symbol becomes a
// reference to its section's symbol with the symbol's offset as addend (the
// section's symbol is in the object only when a relocation names it); a
// call of a local function of .text is resolved; a jump is resolved
// whenever its target is in .text.  The section symbols of .text, .data and
// .bss exist from the start, that of .rodata from the first switch to it.
#include "backend/obj_sink.h"

#include <elf.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "backend/elf_writer.h"
#include "driver/message.h"

namespace {

constexpr int kSections = 4;
// No section may grow beyond what an ELF32 file can hold at all.
constexpr uint64_t kMaxSectionBytes = UINT32_MAX - 0x10000;

struct Section {
  const char* name;
  uint32_t type;
  uint32_t flags;
  uint8_t* base = nullptr;
  size_t size = 0;  // while the section is current, b_obj_out.cur - base
  size_t cap = 0;
  uint32_t align = 1;
  bool exists = false;
  bool symbol_used = false;  // a relocation names the section's symbol
};

Section sections[kSections] = {
    {".text", SHT_PROGBITS, SHF_ALLOC | SHF_EXECINSTR},
    {".data", SHT_PROGBITS, SHF_ALLOC | SHF_WRITE},
    {".bss", SHT_NOBITS, SHF_ALLOC | SHF_WRITE},
    {".rodata", SHT_PROGBITS, SHF_ALLOC},
};
int current = OBJ_TEXT;
bool started = false;

struct Sym {
  uint32_t name_begin = 0, name_len = 0;  // in `names` (labels .LC<n> keep no name)
  uint32_t label_number = 0;              // for a .LC<n> label
  int8_t section = -1;                    // -1: not defined
  bool temp = false;                      // a .L label
  bool global = false;
  bool declared_local = false;  // named by .local
  bool common = false;
  bool has_size = false;
  bool size_dot = false;
  ObjSymType type = OBJ_NOTYPE;
  uint32_t value = 0, jumps = 0;  // the position
  uint64_t size = 0;
  uint32_t size_end = 0, size_end_jumps = 0, size_base = 0;  // .size NAME, .-BASE
  uint32_t common_align = 0;
  uint32_t elf_index = 0;
};

std::vector<Sym> syms;
std::string names;
std::vector<uint32_t> label_syms;  // .LC<n>: the symbol's index + 1
std::vector<uint32_t> table;       // open addressing over the named symbols: index + 1
size_t table_used = 0;
std::vector<int32_t> creation;     // the order of first mention: a symbol, or ~section

struct Fixup {
  uint32_t offset, jumps;
  uint32_t sym;
  int32_t addend;
  uint8_t section;
  ObjReloc kind;
};
std::vector<Fixup> fixups;

struct Jump {
  uint32_t offset;  // in .text, before relaxation
  uint32_t sym;
  uint8_t cond;     // 0 to 15, or 16 for jmp
  uint8_t size;     // 2 when short
  bool resolved;    // the target is in .text
};
std::vector<Jump> jumps;

void start() {
  if (started) return;
  started = true;
  for (int s = OBJ_TEXT; s <= OBJ_BSS; ++s) {
    sections[s].exists = true;
    creation.push_back(~s);
  }
}

Section& cur_section() { return sections[current]; }

// Where the current section's bytes end.
uint32_t here() {
  Section& s = cur_section();
  if (s.type == SHT_NOBITS) return uint32_t(s.size);
  return uint32_t(b_obj_out.cur - s.base);
}

uint32_t here_jumps() { return current == OBJ_TEXT ? uint32_t(jumps.size()) : 0; }

void save_cursor() {
  Section& s = cur_section();
  if (s.type != SHT_NOBITS && s.base != nullptr) s.size = size_t(b_obj_out.cur - s.base);
}

void load_cursor() {
  Section& s = cur_section();
  if (s.type == SHT_NOBITS) {
    b_obj_out = ObjCursor{};
  } else {
    b_obj_out.cur = s.base + s.size;
    b_obj_out.limit = s.base + s.cap;
  }
}

[[noreturn]] void too_large(const Section& s) {
  fatal("section %s outgrows the 4 GiB an ELF32 object can hold", s.name);
}

// Makes room for `more` bytes after the current end of a section that
// holds bytes.
void grow(Section& s, uint64_t more) {
  uint64_t need = uint64_t(s.size) + more;
  if (need > kMaxSectionBytes) too_large(s);
  if (need <= s.cap) return;
  uint64_t cap = std::max<uint64_t>({need, uint64_t(s.cap) * 2, 1 << 16});
  if (cap > kMaxSectionBytes) cap = kMaxSectionBytes;
  uint8_t* p = static_cast<uint8_t*>(realloc(s.base, size_t(cap)));
  if (p == nullptr) fatal("out of memory for section %s", s.name);
  s.base = p;
  s.cap = size_t(cap);
}

// The bytes of a number, a symbol, and the like, in the current section.
uint8_t* append(uint64_t n) {
  start();
  Section& s = cur_section();
  if (s.type == SHT_NOBITS) fatal("data in section %s, which holds none", s.name);
  save_cursor();
  grow(s, n);
  load_cursor();
  uint8_t* p = b_obj_out.cur;
  b_obj_out.cur += n;
  return p;
}

uint64_t hash_name(const char* p, size_t n) {
  uint64_t h = 1469598103934665603ULL;
  for (size_t i = 0; i < n; ++i) h = (h ^ static_cast<unsigned char>(p[i])) * 1099511628211ULL;
  return h;
}

std::string_view name_of(const Sym& s) { return std::string_view(names).substr(s.name_begin, s.name_len); }

void rehash() {
  std::vector<uint32_t> bigger(table.empty() ? 1024 : table.size() * 2, 0);
  size_t mask = bigger.size() - 1;
  for (uint32_t slot : table) {
    if (slot == 0) continue;
    std::string_view n = name_of(syms[slot - 1]);
    size_t i = size_t(hash_name(n.data(), n.size())) & mask;
    while (bigger[i] != 0) i = (i + 1) & mask;
    bigger[i] = slot;
  }
  table.swap(bigger);
}

uint32_t new_sym(Sym s) {
  syms.push_back(s);
  return uint32_t(syms.size() - 1);
}

// The number of a label ".LC<n>" as new_symbol makes them, or -1.
int64_t label_number(const char* p, size_t n) {
  if (n < 4 || n > 13 || p[0] != '.' || p[1] != 'L' || p[2] != 'C') return -1;
  if (p[3] == '0' && n > 4) return -1;
  int64_t v = 0;
  for (size_t i = 3; i < n; ++i) {
    if (p[i] < '0' || p[i] > '9') return -1;
    v = v * 10 + (p[i] - '0');
  }
  return v <= INT32_MAX ? v : -1;
}

// The symbol called name, made at its first mention.
uint32_t symbol(const char* p, size_t n) {
  start();
  int64_t label = label_number(p, n);
  if (label >= 0) {
    size_t k = size_t(label);
    if (k >= label_syms.size()) label_syms.resize(std::max(k + 1, label_syms.size() * 2), 0);
    if (label_syms[k] == 0) {
      Sym s;
      s.temp = true;
      s.label_number = uint32_t(k);
      label_syms[k] = new_sym(s) + 1;
    }
    return label_syms[k] - 1;
  }
  if ((table_used + 1) * 2 > table.size()) rehash();
  size_t mask = table.size() - 1;
  size_t i = size_t(hash_name(p, n)) & mask;
  while (table[i] != 0) {
    const Sym& s = syms[table[i] - 1];
    if (s.name_len == n && memcmp(names.data() + s.name_begin, p, n) == 0) return table[i] - 1;
    i = (i + 1) & mask;
  }
  Sym s;
  s.name_begin = uint32_t(names.size());
  s.name_len = uint32_t(n);
  s.temp = n >= 2 && p[0] == '.' && p[1] == 'L';
  names.append(p, n);
  uint32_t id = new_sym(s);
  table[i] = id + 1;
  ++table_used;
  if (!s.temp) creation.push_back(int32_t(id));
  return id;
}

std::string shown_name(uint32_t id) {
  const Sym& s = syms[id];
  if (s.name_len == 0 && s.temp) return ".LC" + std::to_string(s.label_number);
  return std::string(name_of(s));
}

void define(uint32_t id, uint32_t value, uint32_t jumps_before) {
  Sym& s = syms[id];
  if (s.section >= 0 || s.common) fatal("symbol `%s' is already defined", shown_name(id).c_str());
  s.section = int8_t(current);
  s.value = value;
  s.jumps = jumps_before;
}

bool is_power_of_two(int64_t v) { return v > 0 && (v & (v - 1)) == 0; }

}  // namespace

uint8_t* b_obj_room_slow(size_t n) {
  start();
  Section& s = cur_section();
  if (s.type == SHT_NOBITS) fatal("data in section %s, which holds none", s.name);
  save_cursor();
  grow(s, n);
  load_cursor();
  return b_obj_out.cur;
}

void b_obj_fixup(const uint8_t* field, const char* name, size_t len, ObjReloc kind) {
  Section& s = cur_section();
  uint32_t offset = uint32_t(field - s.base);
  uint32_t id = symbol(name, len);
  fixups.push_back(Fixup{offset, here_jumps(), id, 0, uint8_t(current), kind});
}

void b_obj_jump(uint8_t cond, const char* name, size_t len) {
  start();
  if (current != OBJ_TEXT) fatal("a jump outside section .text");
  uint32_t id = symbol(name, len);
  jumps.push_back(Jump{here(), id, cond, 2, false});
}

void b_obj_label(const char* name, size_t len) {
  uint32_t id = symbol(name, len);
  define(id, here(), here_jumps());
}

void b_obj_section(ObjSectionId id) {
  start();
  save_cursor();
  current = id;
  Section& s = cur_section();
  if (!s.exists) {
    s.exists = true;
    creation.push_back(~int32_t(id));
  }
  load_cursor();
}

void b_obj_align(int64_t bytes) {
  start();
  if (!is_power_of_two(bytes)) fatal("alignment %lld is not a power of 2", static_cast<long long>(bytes));
  Section& s = cur_section();
  if (current == OBJ_TEXT) fatal("alignment in section .text is not supported by the object writer");
  if (uint64_t(bytes) > s.align) s.align = uint32_t(std::min<int64_t>(bytes, int64_t{1} << 30));
  uint64_t at = here();
  uint64_t pad = (uint64_t(bytes) - at % uint64_t(bytes)) % uint64_t(bytes);
  if (s.type == SHT_NOBITS) {
    if (at + pad > UINT32_MAX) too_large(s);
    s.size = size_t(at + pad);
    return;
  }
  memset(append(pad), 0, size_t(pad));
}

void b_obj_global(const char* name, size_t len) { syms[symbol(name, len)].global = true; }

void b_obj_local(const char* name, size_t len) {
  Sym& s = syms[symbol(name, len)];
  s.global = false;
  s.declared_local = true;
}

void b_obj_type(const char* name, size_t len, ObjSymType type) { syms[symbol(name, len)].type = type; }

void b_obj_size(const char* name, size_t len, int64_t size) {
  Sym& s = syms[symbol(name, len)];
  s.has_size = true;
  s.size_dot = false;
  s.size = uint64_t(size);
}

void b_obj_size_dot(const char* name, size_t len, const char* base, size_t base_len) {
  uint32_t base_id = symbol(base, base_len);
  Sym& s = syms[symbol(name, len)];
  s.has_size = true;
  s.size_dot = true;
  s.size_end = here();
  s.size_end_jumps = here_jumps();
  s.size_base = base_id;
}

void b_obj_data_text(const char* text, size_t len) {
  std::string_view t(text, len);
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!t.empty() && blank(t.front())) t.remove_prefix(1);
  while (!t.empty() && blank(t.back())) t.remove_suffix(1);
  // An optional symbol, then an optional signed number.
  size_t k = 0;
  auto symbol_char = [](char c, bool first) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '.' || c == '$' ||
           (!first && c >= '0' && c <= '9');
  };
  while (k < t.size() && symbol_char(t[k], k == 0)) ++k;
  std::string_view sym = t.substr(0, k);
  std::string_view rest = t.substr(k);
  int64_t number = 0;
  bool ok = true;
  if (!rest.empty()) {
    bool negative = false;
    if (rest[0] == '+' || rest[0] == '-') {
      negative = rest[0] == '-';
      rest.remove_prefix(1);
    } else if (!sym.empty()) {
      ok = false;
    }
    int base = 10;
    if (rest.size() > 1 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
      base = 16;
      rest.remove_prefix(2);
    } else if (rest.size() > 1 && rest[0] == '0') {
      base = 8;
    }
    ok = ok && !rest.empty();
    uint64_t v = 0;
    for (char c : rest) {
      int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : 99;
      if (d >= base) {
        ok = false;
        break;
      }
      v = v * uint64_t(base) + uint64_t(d);
    }
    number = negative ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
  } else if (sym.empty()) {
    ok = false;
  }
  if (!ok) fatal("address constant `%.*s' is not understood by the object writer", int(len), text);
  uint8_t* p = append(4);
  uint32_t in_place = uint32_t(number);
  memcpy(p, &in_place, 4);
  if (sym.empty()) return;
  uint32_t id = symbol(sym.data(), sym.size());
  fixups.push_back(Fixup{uint32_t(p - cur_section().base), here_jumps(), id, int32_t(number), uint8_t(current), OBJ_ABS32});
}

void b_obj_zero(int64_t bytes) {
  start();
  if (bytes <= 0) return;
  Section& s = cur_section();
  if (s.type == SHT_NOBITS) {
    if (uint64_t(s.size) + uint64_t(bytes) > UINT32_MAX) too_large(s);
    s.size += size_t(bytes);
    return;
  }
  if (uint64_t(bytes) > kMaxSectionBytes) too_large(s);
  memset(append(uint64_t(bytes)), 0, size_t(bytes));
}

// GNU as's escapes: \b \f \n \r \t \v, up to three digits read as octal
// (8 and 9 included, as GNU as reads them), \x or \X with every hex digit
// that follows, and any other character standing for itself.
void b_obj_string(const char* text, size_t len, bool nul) {
  uint8_t* p = append(len + (nul ? 1 : 0));  // the bytes are never more than the text
  for (size_t i = 0; i < len;) {
    char c = text[i++];
    if (c != '\\' || i == len) {
      *p++ = uint8_t(c);
      continue;
    }
    c = text[i++];
    switch (c) {
      case 'b': *p++ = 8; break;
      case 'f': *p++ = 12; break;
      case 'n': *p++ = 10; break;
      case 'r': *p++ = 13; break;
      case 't': *p++ = 9; break;
      case 'v': *p++ = 11; break;
      case 'x':
      case 'X': {
        unsigned v = 0;
        while (i < len && isxdigit(static_cast<unsigned char>(text[i]))) {
          char d = text[i++];
          v = v * 16 + unsigned(d <= '9' ? d - '0' : (d | 0x20) - 'a' + 10);
        }
        *p++ = uint8_t(v);
        break;
      }
      default:
        if (c >= '0' && c <= '9') {
          unsigned v = unsigned(c - '0');
          for (int k = 0; k < 2 && i < len && text[i] >= '0' && text[i] <= '9'; ++k) v = v * 8 + unsigned(text[i++] - '0');
          *p++ = uint8_t(v);
        } else {
          *p++ = uint8_t(c);
        }
    }
  }
  if (nul) *p++ = 0;
  b_obj_out.cur = p;
}

// A common symbol, or, for a name declared .local first, room in .bss at
// the alignment given (GNU as's two readings of .comm).
void b_obj_comm(const char* name, size_t len, int64_t size, int64_t align) {
  uint32_t id = symbol(name, len);
  if (!is_power_of_two(align)) fatal("alignment %lld is not a power of 2", static_cast<long long>(align));
  if (size < 0 || size > int64_t(UINT32_MAX)) fatal("size %lld of common symbol `%.*s' is out of range", static_cast<long long>(size), int(len), name);
  Sym& s = syms[id];
  if (s.section >= 0 || s.common) fatal("symbol `%s' is already defined", shown_name(id).c_str());
  s.type = OBJ_OBJECT;
  s.has_size = true;
  s.size_dot = false;
  s.size = uint64_t(size);
  if (!s.declared_local) {
    s.common = true;
    s.common_align = uint32_t(align);
    return;
  }
  Section& bss = sections[OBJ_BSS];
  uint64_t at = (uint64_t(bss.size) + uint64_t(align) - 1) / uint64_t(align) * uint64_t(align);
  if (at + uint64_t(size) > UINT32_MAX) too_large(bss);
  if (uint64_t(align) > bss.align) bss.align = uint32_t(align);
  s.section = OBJ_BSS;
  s.value = uint32_t(at);
  s.jumps = 0;
  bss.size = size_t(at + uint64_t(size));
}

namespace {

uint32_t long_size(uint8_t cond) { return cond == 16 ? 5 : 6; }

}  // namespace

void b_obj_finish(void (*put)(const void* bytes, size_t len)) {
  start();
  save_cursor();
  for (uint32_t id = 0; id < syms.size(); ++id) {
    if (syms[id].temp && syms[id].section < 0) bug("label %s is never placed", shown_name(id).c_str());
  }

  // Jump sizes: short where the target is in reach, to a fixed point.
  // ext[k] is the bytes the jumps before jump k take.
  Section& text = sections[OBJ_TEXT];
  const size_t nj = jumps.size();
  std::vector<uint64_t> ext(nj + 1, 0);
  for (size_t j = 0; j < nj; ++j) {
    Jump& jp = jumps[j];
    const Sym& t = syms[jp.sym];
    jp.resolved = t.section == OBJ_TEXT && !t.common;
    jp.size = uint8_t(jp.resolved ? 2 : long_size(jp.cond));
    ext[j + 1] = ext[j] + jp.size;
  }
  for (bool grew = true; grew;) {
    grew = false;
    uint64_t stretch = 0;
    for (size_t j = 0; j < nj; ++j) {
      ext[j] += stretch;
      Jump& jp = jumps[j];
      if (!jp.resolved || jp.size != 2) continue;
      const Sym& t = syms[jp.sym];
      uint64_t target_ext = t.jumps <= j ? ext[t.jumps] : ext[t.jumps] + stretch;
      int64_t target = int64_t(t.value) + int64_t(target_ext);
      int64_t next = int64_t(jp.offset) + int64_t(ext[j]) + 2;
      int64_t d = target - next;
      if (d < -128 || d > 127) {
        jp.size = uint8_t(long_size(jp.cond));
        stretch += jp.size - 2;
        grew = true;
      }
    }
    ext[nj] += stretch;
  }
  auto final_text = [&](uint32_t offset, uint32_t jumps_before) { return uint64_t(offset) + ext[jumps_before]; };
  auto value_of = [&](const Sym& s) -> uint64_t {
    return s.section == OBJ_TEXT ? final_text(s.value, s.jumps) : uint64_t(s.value);
  };

  // The code moves up in place, from the end, with each jump written into
  // the gap before the code that follows it.
  const uint64_t text_size = uint64_t(text.size) + ext[nj];
  if (text_size > kMaxSectionBytes) too_large(text);
  if (nj > 0) {
    uint64_t old_size = text.size;
    text.size = size_t(old_size);
    grow(text, ext[nj]);
    uint8_t* b = text.base;
    for (size_t j = nj; j-- > 0;) {
      const Jump& jp = jumps[j];
      uint64_t chunk_end = j + 1 < nj ? jumps[j + 1].offset : old_size;
      memmove(b + jp.offset + ext[j + 1], b + jp.offset, size_t(chunk_end - jp.offset));
    }
    text.size = size_t(text_size);
  }

  // Relocations, with the symbol named by a section (negative: ~section)
  // or a symbol, until the symbol table is made.
  struct Pending {
    uint32_t offset;
    int64_t target;  // >= 0 a symbol, < 0 ~section
    uint8_t type;
  };
  std::vector<Pending> pending[kSections];
  auto store32 = [](uint8_t* p, int64_t v) {
    uint32_t u = uint32_t(v);
    memcpy(p, &u, 4);
  };
  // A reference from `section` at final offset `at` to symbol `id`.
  auto refer = [&](int section, uint64_t at, uint32_t id, int64_t addend, ObjReloc kind) {
    Sym& t = syms[id];
    uint8_t* field = sections[section].base + at;
    bool defined = t.section >= 0;
    bool local = defined && !t.global && !t.common;
    if (kind == OBJ_PC32 && local && t.section == section) {
      store32(field, int64_t(value_of(t)) + addend - int64_t(at + 4));
      return;
    }
    uint8_t type = kind == OBJ_PC32 ? R_386_PC32 : R_386_32;
    int64_t in_place = addend - (kind == OBJ_PC32 ? 4 : 0);
    if (local) {
      sections[t.section].symbol_used = true;
      store32(field, int64_t(value_of(t)) + in_place);
      pending[section].push_back(Pending{uint32_t(at), ~int64_t(t.section), type});
    } else {
      store32(field, in_place);
      pending[section].push_back(Pending{uint32_t(at), int64_t(id), type});
    }
  };
  for (size_t j = 0; j < nj; ++j) {
    const Jump& jp = jumps[j];
    uint64_t at = jp.offset + ext[j];
    uint8_t* p = text.base + at;
    bool is_short = jp.size == 2;
    if (is_short) {
      p[0] = jp.cond == 16 ? 0xEB : uint8_t(0x70 + jp.cond);
    } else if (jp.cond == 16) {
      p[0] = 0xE9;
    } else {
      p[0] = 0x0F;
      p[1] = uint8_t(0x80 + jp.cond);
    }
    uint64_t field = at + (is_short || jp.cond == 16 ? 1 : 2);
    if (is_short) {
      p[1] = uint8_t(int64_t(value_of(syms[jp.sym])) - int64_t(at + 2));
    } else if (jp.resolved) {
      store32(text.base + field, int64_t(value_of(syms[jp.sym])) - int64_t(field + 4));
    } else {
      refer(OBJ_TEXT, field, jp.sym, 0, OBJ_PC32);
    }
  }
  for (const Fixup& f : fixups) {
    uint64_t at = f.section == OBJ_TEXT ? final_text(f.offset, f.jumps) : f.offset;
    refer(f.section, at, f.sym, f.addend, f.kind);
  }

  // The symbol table: the local symbols in order of first mention, then
  // the others.
  ElfObject obj;
  obj.machine = EM_386;
  int elf_section[kSections];
  for (int s = 0; s < kSections; ++s) {
    elf_section[s] = -1;
    if (!sections[s].exists) continue;
    elf_section[s] = int(obj.sections.size());
    ElfSection es;
    es.name = sections[s].name;
    es.type = sections[s].type;
    es.flags = sections[s].flags;
    es.align = sections[s].align;
    es.data = sections[s].type == SHT_NOBITS ? nullptr : sections[s].base;
    es.size = sections[s].size;
    obj.sections.push_back(es);
  }
  ElfSection note;
  note.name = ".note.GNU-stack";
  note.type = SHT_PROGBITS;
  obj.sections.push_back(note);
  uint32_t section_sym[kSections] = {};
  auto is_local = [](const Sym& s) { return s.section >= 0 && !s.global && !s.common; };
  auto add_symbol = [&](uint32_t id) {
    Sym& s = syms[id];
    ElfSymbol e;
    e.name = name_of(s);
    uint8_t type = s.type == OBJ_FUNC ? STT_FUNC : s.type == OBJ_OBJECT ? STT_OBJECT : STT_NOTYPE;
    e.info = uint8_t(ELF32_ST_INFO(is_local(s) ? STB_LOCAL : STB_GLOBAL, type));
    if (s.common) {
      e.section = kElfCommon;
      e.value = s.common_align;
    } else if (s.section >= 0) {
      e.section = elf_section[s.section];
      e.value = uint32_t(value_of(s));
    }
    if (s.has_size) {
      e.size = s.size_dot ? uint32_t((s.section == OBJ_TEXT ? final_text(s.size_end, s.size_end_jumps) : s.size_end) -
                                     value_of(syms[s.size_base]))
                          : uint32_t(s.size);
    }
    obj.symbols.push_back(e);
    s.elf_index = uint32_t(obj.symbols.size());
  };
  for (int32_t c : creation) {
    if (c < 0) {
      int s = ~c;
      if (!sections[s].symbol_used) continue;
      ElfSymbol e;
      e.info = uint8_t(ELF32_ST_INFO(STB_LOCAL, STT_SECTION));
      e.section = elf_section[s];
      obj.symbols.push_back(e);
      section_sym[s] = uint32_t(obj.symbols.size());
    } else if (is_local(syms[size_t(c)])) {
      add_symbol(uint32_t(c));
    }
  }
  obj.local_symbols = uint32_t(obj.symbols.size());
  for (int32_t c : creation) {
    if (c >= 0 && !is_local(syms[size_t(c)])) add_symbol(uint32_t(c));
  }
  for (int s = 0; s < kSections; ++s) {
    if (elf_section[s] < 0) continue;
    std::stable_sort(pending[s].begin(), pending[s].end(),
                     [](const Pending& a, const Pending& b) { return a.offset < b.offset; });
    std::vector<ElfRel>& rels = obj.sections[size_t(elf_section[s])].rels;
    for (const Pending& p : pending[s]) {
      uint32_t sym = p.target < 0 ? section_sym[~p.target] : syms[size_t(p.target)].elf_index;
      rels.push_back(ElfRel{p.offset, sym, p.type});
    }
  }
  if (!b_elf_write(obj, put)) fatal("the object outgrows the 4 GiB of sizes and offsets that ELF32 allows");
}
