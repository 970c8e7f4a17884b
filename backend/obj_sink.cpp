// The object sink's books, and the object they make.
//
// Positions.  A position in .text is an offset plus the number of jumps of
// the current function stored before it: jumps take no bytes until their
// sizes are known, so a final address is the offset plus the sizes of those
// jumps.  Jumps never leave their function, so when a function ends
// (".size NAME, .-NAME") its jumps are relaxed and its code takes its final
// form: the places in it become final offsets, its references get the
// values known so far, and, when the output is a regular file, the code is
// written out at once.  In the other sections an offset is final as it is.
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
// A reference written out before its symbol was known (a call of a static
// function defined further down) is written again, in place, at the end.
//
// Memory.  A section's bytes live in one mapping that grows in place or
// moves without copying (mremap), so a section costs its size and no more.
// Zero fill (.zero, the padding of .align) is only counted until a byte
// follows it, and zeros at the end of a section are written straight to
// the output: an uninitialised array takes no memory, and a section that
// would outgrow ELF32 is refused before anything is allocated for it.
#include "backend/obj_sink.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "backend/elf_writer.h"
#include "backend/obj_debug.h"
#include "driver/message.h"

namespace {

constexpr int kSections = 4;
// No section may grow beyond what an ELF32 file can hold at all.
constexpr uint64_t kMaxSectionBytes = UINT32_MAX - 0x10000;
constexpr size_t kPage = 4096;

struct Section {
  const char* name;
  uint32_t type;
  uint32_t flags;
  uint8_t* base = nullptr;
  size_t size = 0;     // bytes stored (while the section is current: b_obj_out.cur - base)
  size_t cap = 0;
  uint64_t zeros = 0;  // zero bytes after them, not stored (all of a SHT_NOBITS section)
  uint64_t origin = 0; // the offset of base[0] (.text whose code was written out)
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

ObjOutput output{};
bool streaming = false;  // .text is written out function by function
off_t stream_base = 0;   // where the object begins in the output file
bool stream_started = false;

// A growing array in a mapping of its own, which grows in place or moves
// without copying, so that the books cost their size and no more.
template <typename T>
struct Books {
  T* data = nullptr;
  size_t count = 0, cap = 0;
  size_t size() const { return count; }
  T& operator[](size_t i) { return data[i]; }
  const T& operator[](size_t i) const { return data[i]; }
  T* begin() { return data; }
  T* end() { return data + count; }
  void grow(size_t want) {
    size_t bytes = std::max<size_t>({want * sizeof(T), cap * sizeof(T) * 2, size_t{1} << 16});
    bytes = (bytes + kPage - 1) / kPage * kPage;
    void* p = data == nullptr ? mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
                              : mremap(data, cap * sizeof(T), bytes, MREMAP_MAYMOVE);
    if (p == MAP_FAILED) fatal("out of memory for the object's symbols and references");
    data = static_cast<T*>(p);
    cap = bytes / sizeof(T);
  }
  void push_back(const T& v) {
    if (count == cap) grow(count + 1);
    data[count++] = v;
  }
  // Grows to n elements, the new ones zero (a fresh mapping's pages are).
  void resize(size_t n) {
    if (n > cap) grow(n);
    if (n > count) count = n;
  }
  void clear() { count = 0; }
};

// Where a symbol is defined.  All zero: not defined (so that fresh label
// books need no setting up).  A place in a function whose code has taken
// its final form has 0 jumps and its final offset.
struct Place {
  uint8_t where = 0;  // the section + 1, or 0
  uint32_t value = 0;
  uint32_t jumps = 0;
  bool defined() const { return where != 0; }
  int section() const { return int(where) - 1; }
};

Place place_at(int section, uint32_t value, uint32_t jumps) { return Place{uint8_t(section + 1), value, jumps}; }

// A named symbol (labels .LC<n> are kept apart, as a Place each).
struct Sym {
  Place place;
  uint32_t name_begin = 0, name_len = 0;  // in `names`
  bool temp = false;                      // a .L name
  bool global = false;
  bool declared_local = false;  // named by .local
  bool common = false;
  bool local_common = false;  // .local, then .comm: room in .bss at the end
  bool has_size = false;
  bool size_dot = false;
  bool absolute = false;  // .set NAME, N: its value is `size`, in no section
  ObjSymType type = OBJ_NOTYPE;
  uint64_t size = 0;
  Place size_end;          // .size NAME, .-BASE: the position of the "."
  uint32_t size_base = 0;  // and BASE
  uint32_t common_align = 0;
  uint32_t elf_index = 0;
};

// A symbol reference: a named symbol's index, or kLabel plus a label's
// number.
constexpr uint32_t kLabel = 0x80000000u;

std::vector<Sym> syms;
Books<Place> labels;               // .LC<n>
std::string names;
std::vector<uint32_t> table;       // open addressing over the named symbols: index + 1
size_t table_used = 0;
std::vector<int32_t> creation;     // the order of first mention: a named symbol, or ~section
std::vector<uint32_t> local_commons;  // in the order of their .comm

// A reference in a 4-byte field.  In .text: recorded at an offset before
// relaxation, then at its final offset, then written (with the value known
// when its function ended).  The jumps before a recorded field are those at
// offsets below it (a field is never the first byte of its instruction).
enum FixupState : uint8_t { FIXUP_RECORDED = 0, FIXUP_FINAL = 1, FIXUP_WRITTEN = 2 };
struct Fixup {
  uint32_t offset;
  uint32_t sym;
  int32_t addend;
  int32_t written;  // FIXUP_WRITTEN: what the field holds
  uint8_t section;
  ObjReloc kind;
  FixupState state;
};
Books<Fixup> fixups;
size_t first_unwritten = 0;  // fixups before it in .text are written

// A jump of the current function.
struct Jump {
  uint32_t offset;  // in .text, before relaxation
  uint32_t sym;
  uint8_t cond;     // 0 to 15, or 16 for jmp
  uint8_t size;     // 2 when short
  bool resolved;    // the target is in .text
};
Books<Jump> jumps;

// What the current function defines in .text: labels and symbols, and the
// "." of the .size of a symbol.
std::vector<uint32_t> function_places;
std::vector<uint32_t> function_sizes;
// Marks (b_obj_mark); those from first_open_mark on are not final yet.
Books<Place> marks;
size_t first_open_mark = 0;

// Fields of .text written out that need another value (file offset, value).
struct Patch {
  uint64_t at;
  int32_t value;
};
std::vector<Patch> patches;

void start() {
  if (started) return;
  started = true;
  for (int s = OBJ_TEXT; s <= OBJ_BSS; ++s) {
    sections[s].exists = true;
    creation.push_back(~s);
  }
}

Section& cur_section() { return sections[current]; }

void save_cursor() {
  Section& s = cur_section();
  if (s.type != SHT_NOBITS && s.base != nullptr) s.size = size_t(b_obj_out.cur - s.base);
}

// The cursor of the current section; with zeros pending, no room, so that
// the next bytes go through b_obj_room_slow, which stores the zeros first.
void load_cursor() {
  Section& s = cur_section();
  if (s.type == SHT_NOBITS || s.base == nullptr) {
    b_obj_out = ObjCursor{};
    return;
  }
  b_obj_out.cur = s.base + s.size;
  b_obj_out.limit = s.zeros > 0 ? b_obj_out.cur : s.base + s.cap;
}

uint64_t section_size(const Section& s) { return s.origin + s.size + s.zeros; }

uint32_t here() {
  save_cursor();
  return uint32_t(section_size(cur_section()));
}

uint32_t here_jumps() { return current == OBJ_TEXT ? uint32_t(jumps.size()) : 0; }

Place here_place() { return place_at(current, here(), here_jumps()); }

// The offset of a byte stored in the current section.
uint32_t field_offset(const uint8_t* p) { return uint32_t(cur_section().origin + uint64_t(p - cur_section().base)); }

void store32(uint8_t* p, int64_t v) {
  uint32_t u = uint32_t(v);
  memcpy(p, &u, 4);
}

[[noreturn]] void too_large(const Section& s) {
  fatal("section %s outgrows the 4 GiB an ELF32 object can hold", s.name);
}

// Room for `total` stored bytes in a section.
void reserve(Section& s, uint64_t total) {
  if (s.origin + total > kMaxSectionBytes) too_large(s);
  if (total <= s.cap) return;
  uint64_t cap = std::max<uint64_t>({total, uint64_t(s.cap) * 2, uint64_t{1} << 20});
  cap = std::min<uint64_t>((cap + kPage - 1) / kPage * kPage, kMaxSectionBytes + kPage);
  void* p = s.base == nullptr ? mmap(nullptr, size_t(cap), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
                              : mremap(s.base, s.cap, size_t(cap), MREMAP_MAYMOVE);
  if (p == MAP_FAILED) fatal("out of memory for section %s", s.name);
  madvise(p, size_t(cap), MADV_HUGEPAGE);  // fewer faults where the kernel offers huge pages
  s.base = static_cast<uint8_t*>(p);
  s.cap = size_t(cap);
}

// Stores the pending zeros of a section.
void store_zeros(Section& s) {
  if (s.zeros == 0) return;
  reserve(s, s.size + s.zeros);
  memset(s.base + s.size, 0, size_t(s.zeros));
  s.size += size_t(s.zeros);
  s.zeros = 0;
}

// Stores the pending zeros of the current section and makes room for n
// more bytes; the cursor is loaded.
void store_zeros_and_reserve(size_t n) {
  start();
  Section& s = cur_section();
  if (s.type == SHT_NOBITS) fatal("data in section %s, which holds none", s.name);
  save_cursor();
  store_zeros(s);
  reserve(s, s.size + n);
  load_cursor();
}

// Room for n bytes that the caller stores at once, past the cursor.
uint8_t* append(size_t n) {
  uint8_t* p = b_obj_room(n);
  b_obj_out.cur = p + n;
  return p;
}

uint64_t hash_name(const char* p, size_t n) {
  constexpr uint64_t kMul = 0x9E3779B97F4A7C15ULL;
  uint64_t h = n * kMul;
  while (n >= 8) {
    uint64_t w;
    memcpy(&w, p, 8);
    h = (h ^ w) * kMul;
    h ^= h >> 29;
    p += 8;
    n -= 8;
  }
  uint64_t w = 0;
  for (size_t i = 0; i < n; ++i) w |= uint64_t(static_cast<unsigned char>(p[i])) << (8 * i);
  h = (h ^ w) * kMul;
  return h ^ (h >> 32);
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

// The number of a label ".LC<n>" as new_symbol makes them, or -1.
int64_t label_number(const char* p, size_t n) {
  if (n < 4 || n > 13 || p[0] != '.' || p[1] != 'L' || p[2] != 'C') return -1;
  if (p[3] == '0' && n > 4) return -1;
  int64_t v = 0;
  for (size_t i = 3; i < n; ++i) {
    if (p[i] < '0' || p[i] > '9') return -1;
    v = v * 10 + (p[i] - '0');
  }
  return v < int64_t(kLabel) ? v : -1;
}

// The named symbol called name, made at its first mention.
uint32_t find_or_make(const char* p, size_t n) {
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
  syms.push_back(s);
  uint32_t id = uint32_t(syms.size() - 1);
  table[i] = id + 1;
  ++table_used;
  if (!s.temp) creation.push_back(int32_t(id));
  return id;
}

// Whether the first and the last sizeof(W) of n bytes (sizeof(W) <= n <=
// 2 * sizeof(W)) are the same at a and b: then all n are.
template <typename W>
bool same_ends(const char* a, const char* b, size_t n) {
  W a0, a1, b0, b1;
  memcpy(&a0, a, sizeof(W));
  memcpy(&b0, b, sizeof(W));
  memcpy(&a1, a + n - sizeof(W), sizeof(W));
  memcpy(&b1, b + n - sizeof(W), sizeof(W));
  return a0 == b0 && a1 == b1;
}

// Whether n bytes at a and b are the same: short names with two loads
// each, long ones by memcmp.
inline bool same_bytes(const char* a, const char* b, size_t n) {
  if (n >= 8 && n <= 16) return same_ends<uint64_t>(a, b, n);
  if (n >= 4 && n < 8) return same_ends<uint32_t>(a, b, n);
  return memcmp(a, b, n) == 0;
}

// The last symbol found for each of a few texts, by their address: the
// names of functions and variables come from the symbol table's interned
// texts, so the same address mostly means the same name, which the stored
// name confirms.
struct Recent {
  const char* text = nullptr;
  uint32_t len = 0;
  uint32_t id = 0;
};
Recent recent[1024];

// The symbol called name, made at its first mention.
uint32_t symbol(const char* p, size_t n) {
  start();
  if (int64_t label = label_number(p, n); label >= 0) {
    size_t k = size_t(label);
    if (k >= labels.size()) labels.resize(k + 1);
    return kLabel | uint32_t(k);
  }
  Recent& r = recent[(reinterpret_cast<uintptr_t>(p) >> 3) & (std::size(recent) - 1)];
  if (r.text == p && r.len == n && same_bytes(names.data() + syms[r.id].name_begin, p, n)) return r.id;
  uint32_t id = find_or_make(p, n);
  r = Recent{p, uint32_t(n), id};
  return id;
}

bool is_label(uint32_t id) { return (id & kLabel) != 0; }

Place& place_of(uint32_t id) { return is_label(id) ? labels[id & ~kLabel] : syms[id].place; }

// A named symbol, for the directives that only names take.
Sym& named(const char* p, size_t n) {
  uint32_t id = symbol(p, n);
  if (is_label(id)) fatal("label %.*s is named where only a symbol may be", int(n), p);
  return syms[id];
}

std::string shown_name(uint32_t id) {
  if (is_label(id)) return ".LC" + std::to_string(id & ~kLabel);
  return std::string(name_of(syms[id]));
}

// A symbol's binding in the object: local when defined and neither global
// nor common (labels never reach the object's symbols).
bool is_local(uint32_t id) {
  if (is_label(id)) return true;
  const Sym& s = syms[id];
  return s.place.defined() && !s.global && !s.common;
}

bool is_power_of_two(int64_t v) { return v > 0 && (v & (v - 1)) == 0; }

}  // namespace

// What a hold records: the bytes stored through b_obj_room, and every other
// call of the sink, with the number of bytes stored before it (for a
// reference, the place of its field) and its arguments, names copied.
enum HeldKind : uint8_t {
  HELD_FIXUP, HELD_JUMP, HELD_LABEL, HELD_SECTION, HELD_ALIGN, HELD_GLOBAL, HELD_LOCAL,
  HELD_TYPE, HELD_SIZE, HELD_SIZE_DOT, HELD_DATA_TEXT, HELD_ZERO, HELD_COMM, HELD_DEBUG_LINE, HELD_DEBUG_CFI,
};

struct HeldEvent {
  HeldKind kind;
  uint8_t small;  // the reference kind, jump condition, section or symbol type
  uint64_t at;
  uint32_t name, name_len, name2, name2_len;  // in the hold's `names`
  int64_t a, b;
};

struct ObjHeld {
  uint8_t* bytes = nullptr;
  size_t cap = 0;
  size_t size = 0;  // the bytes stored, once the hold has ended
  std::vector<HeldEvent> events;
  std::string names;
};

namespace {

ObjHeld* recording = nullptr;  // the hold being recorded, or null

size_t recorded_bytes() { return size_t(b_obj_out.cur - recording->bytes); }

void record(HeldKind kind, uint64_t at, const char* name = nullptr, size_t len = 0, int64_t a = 0,
            int64_t b = 0, uint8_t small = 0, const char* name2 = nullptr, size_t len2 = 0) {
  HeldEvent e{kind, small, at, uint32_t(recording->names.size()), uint32_t(len), 0, uint32_t(len2), a, b};
  if (name != nullptr) recording->names.append(name, len);
  e.name2 = uint32_t(recording->names.size());
  if (name2 != nullptr) recording->names.append(name2, len2);
  recording->events.push_back(e);
}

void record_here(HeldKind kind, const char* name = nullptr, size_t len = 0, int64_t a = 0, int64_t b = 0,
                 uint8_t small = 0, const char* name2 = nullptr, size_t len2 = 0) {
  record(kind, recorded_bytes(), name, len, a, b, small, name2, len2);
}

// Room for n more recorded bytes.
void grow_recording(size_t n) {
  const size_t used = recorded_bytes();
  size_t cap = std::max<size_t>({used + n, recording->cap * 2, size_t{4096}});
  auto* p = static_cast<uint8_t*>(realloc(recording->bytes, cap));
  if (p == nullptr) fatal("out of memory for held code");
  recording->bytes = p;
  recording->cap = cap;
  b_obj_out.cur = p + used;
  b_obj_out.limit = p + cap;
}

}  // namespace

ObjHeld* b_obj_hold_begin() {
  start();
  save_cursor();
  recording = new ObjHeld;
  b_obj_out = ObjCursor{};
  grow_recording(0);
  return recording;
}

void b_obj_hold_end() {
  recording->size = recorded_bytes();
  recording = nullptr;
  load_cursor();
}

bool b_obj_hold_debug(int file, uint32_t line, b_debug::CfiStep step, bool is_cfi) {
  if (recording == nullptr) return false;
  if (is_cfi) {
    record_here(HELD_DEBUG_CFI, nullptr, 0, 0, 0, step);
  } else {
    record_here(HELD_DEBUG_LINE, nullptr, 0, file, line);
  }
  return true;
}

void b_obj_discard(ObjHeld* held) {
  free(held->bytes);
  delete held;
}

void b_obj_release(ObjHeld* h) {
  size_t done = 0;
  // The recorded bytes up to `end`, stored as they were.
  auto store_to = [&](size_t end) {
    if (end <= done) return;
    const size_t n = end - done;
    uint8_t* p = b_obj_room(n);
    memcpy(p, h->bytes + done, n);
    b_obj_commit(p + n);
    done = end;
  };
  for (const HeldEvent& e : h->events) {
    const char* n1 = h->names.data() + e.name;
    const char* n2 = h->names.data() + e.name2;
    store_to(size_t(e.at));
    switch (e.kind) {
      case HELD_FIXUP: {
        uint8_t* p = b_obj_room(4);
        memcpy(p, h->bytes + e.at, 4);
        b_obj_fixup(p, n1, e.name_len, ObjReloc(e.small));
        b_obj_commit(p + 4);
        done = size_t(e.at) + 4;
        break;
      }
      case HELD_JUMP: b_obj_jump(e.small, n1, e.name_len); break;
      case HELD_LABEL: b_obj_label(n1, e.name_len); break;
      case HELD_SECTION: b_obj_section(ObjSectionId(e.small)); break;
      case HELD_ALIGN: b_obj_align(e.a); break;
      case HELD_GLOBAL: b_obj_global(n1, e.name_len); break;
      case HELD_LOCAL: b_obj_local(n1, e.name_len); break;
      case HELD_TYPE: b_obj_type(n1, e.name_len, ObjSymType(e.small)); break;
      case HELD_SIZE: b_obj_size(n1, e.name_len, e.a); break;
      case HELD_SIZE_DOT: b_obj_size_dot(n1, e.name_len, n2, e.name2_len); break;
      case HELD_DATA_TEXT: b_obj_data_text(n1, e.name_len); break;
      case HELD_ZERO: b_obj_zero(e.a); break;
      case HELD_COMM: b_obj_comm(n1, e.name_len, e.a, e.b); break;
      case HELD_DEBUG_LINE: b_obj_debug_line(int(e.a), uint32_t(e.b)); break;
      case HELD_DEBUG_CFI: b_obj_debug_cfi(b_debug::CfiStep(e.small)); break;
    }
  }
  store_to(h->size);
  b_obj_discard(h);
}

uint8_t* b_obj_room_slow(size_t n) {
  if (recording != nullptr) {
    grow_recording(n);
    return b_obj_out.cur;
  }
  store_zeros_and_reserve(n);
  return b_obj_out.cur;
}

uint64_t b_obj_offset() {
  if (recording != nullptr) return recorded_bytes();
  start();
  return here();
}

uint32_t b_obj_mark() {
  // A mark is a place in .text; held code has none yet.
  if (recording != nullptr) bug("b_obj_mark: output held");
  start();
  marks.push_back(here_place());
  return uint32_t(marks.size() - 1);
}

uint32_t b_obj_mark_offset(uint32_t mark) { return marks[mark].value; }

void b_obj_fixup(const uint8_t* field, const char* name, size_t len, ObjReloc kind) {
  ++b_obj_events;
  if (recording != nullptr) {
    record(HELD_FIXUP, uint64_t(field - recording->bytes), name, len, 0, 0, kind);
    return;
  }
  uint32_t offset = field_offset(field);
  uint32_t id = symbol(name, len);
  fixups.push_back(Fixup{offset, id, 0, 0, uint8_t(current), kind, FIXUP_RECORDED});
}

void b_obj_jump(uint8_t cond, const char* name, size_t len) {
  ++b_obj_events;
  if (recording != nullptr) return record_here(HELD_JUMP, name, len, 0, 0, cond);
  start();
  if (current != OBJ_TEXT) fatal("a jump outside section .text");
  // Every jump takes at least 2 bytes of .text, and at most 6 when relaxed.
  if (jumps.size() >= kMaxSectionBytes / 6) too_large(cur_section());
  uint32_t id = symbol(name, len);
  jumps.push_back(Jump{here(), id, cond, 2, false});
}

void b_obj_label(const char* name, size_t len) {
  ++b_obj_events;
  if (recording != nullptr) return record_here(HELD_LABEL, name, len);
  uint32_t id = symbol(name, len);
  Place& p = place_of(id);
  if (p.defined() || (!is_label(id) && (syms[id].common || syms[id].local_common))) {
    fatal("symbol `%.*s' is already defined", int(len), name);
  }
  p = here_place();
  if (current == OBJ_TEXT) function_places.push_back(id);
}

void b_obj_section(ObjSectionId id) {
  ++b_obj_events;
  if (recording != nullptr) return record_here(HELD_SECTION, nullptr, 0, 0, 0, id);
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
  ++b_obj_events;
  if (recording != nullptr) return record_here(HELD_ALIGN, nullptr, 0, bytes);
  start();
  if (!is_power_of_two(bytes)) fatal("alignment %lld is not a power of 2", static_cast<long long>(bytes));
  if (current == OBJ_TEXT) fatal("alignment in section .text is not supported by the object writer");
  Section& s = cur_section();
  uint64_t at = here();
  uint64_t pad = (uint64_t(bytes) - at % uint64_t(bytes)) % uint64_t(bytes);
  if (at + pad > kMaxSectionBytes) too_large(s);
  if (uint64_t(bytes) > s.align) s.align = uint32_t(std::min<int64_t>(bytes, int64_t{1} << 30));
  s.zeros += pad;
  load_cursor();
}

void b_obj_global(const char* name, size_t len) {
  ++b_obj_events;
  if (recording != nullptr) return record_here(HELD_GLOBAL, name, len);
  named(name, len).global = true;
}

void b_obj_local(const char* name, size_t len) {
  ++b_obj_events;
  if (recording != nullptr) return record_here(HELD_LOCAL, name, len);
  Sym& s = named(name, len);
  s.global = false;
  s.declared_local = true;
}

void b_obj_type(const char* name, size_t len, ObjSymType type) {
  ++b_obj_events;
  if (recording != nullptr) return record_here(HELD_TYPE, name, len, 0, 0, type);
  named(name, len).type = type;
}

void b_obj_size(const char* name, size_t len, int64_t size) {
  ++b_obj_events;
  if (recording != nullptr) return record_here(HELD_SIZE, name, len, size);
  Sym& s = named(name, len);
  s.has_size = true;
  s.size_dot = false;
  s.size = uint64_t(size);
}

void b_obj_data_text(const char* text, size_t len) {
  ++b_obj_events;
  if (recording != nullptr) return record_here(HELD_DATA_TEXT, text, len);
  std::string_view t(text, len);
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!t.empty() && blank(t.front())) t.remove_prefix(1);
  while (!t.empty() && blank(t.back())) t.remove_suffix(1);
  // An optional symbol, then an optional signed number.
  auto symbol_char = [](char c, bool first) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '.' || c == '$' ||
           (!first && c >= '0' && c <= '9');
  };
  size_t k = 0;
  while (k < t.size() && symbol_char(t[k], k == 0)) ++k;
  std::string_view sym = t.substr(0, k);
  std::string_view rest = t.substr(k);
  int64_t number = 0;
  bool ok = !(sym.empty() && rest.empty());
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
      int d = c >= '0' && c <= '9'   ? c - '0'
              : c >= 'a' && c <= 'f' ? c - 'a' + 10
              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                     : 99;
      if (d >= base) {
        ok = false;
        break;
      }
      v = v * uint64_t(base) + uint64_t(d);
    }
    number = negative ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
  }
  if (!ok) fatal("address constant `%.*s' is not understood by the object writer", int(len), text);
  uint8_t* p = append(4);
  store32(p, number);
  if (sym.empty()) return;
  uint32_t id = symbol(sym.data(), sym.size());
  fixups.push_back(Fixup{field_offset(p), id, int32_t(number), 0, uint8_t(current), OBJ_ABS32, FIXUP_RECORDED});
}

void b_obj_zero(int64_t bytes) {
  ++b_obj_events;
  if (recording != nullptr) return record_here(HELD_ZERO, nullptr, 0, bytes);
  start();
  if (bytes <= 0) return;
  Section& s = cur_section();
  save_cursor();
  if (section_size(s) + uint64_t(bytes) > kMaxSectionBytes) too_large(s);
  s.zeros += uint64_t(bytes);
  load_cursor();
}

// GNU as's escapes: \b \f \n \r \t \v, up to three digits read as octal
// (8 and 9 included, as GNU as reads them), \x or \X with every hex digit
// that follows, and any other character standing for itself.
void b_obj_string(const char* text, size_t len, bool nul) {
  ++b_obj_events;
  uint8_t* p = b_obj_room(len + 1);  // the bytes are never more than the text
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
  b_obj_commit(p);
}

// A common symbol, or, for a name declared .local first, room in .bss at
// the alignment given, after the rest of .bss (GNU as's two readings of
// .comm).
void b_obj_comm(const char* name, size_t len, int64_t size, int64_t align) {
  ++b_obj_events;
  if (recording != nullptr) return record_here(HELD_COMM, name, len, size, align);
  Sym& s = named(name, len);
  if (!is_power_of_two(align)) fatal("alignment %lld is not a power of 2", static_cast<long long>(align));
  if (size < 0 || size > int64_t(UINT32_MAX)) {
    fatal("size %lld of common symbol `%.*s' is out of range", static_cast<long long>(size), int(len), name);
  }
  if (s.place.defined() || s.common || s.local_common) fatal("symbol `%.*s' is already defined", int(len), name);
  s.type = OBJ_OBJECT;
  s.has_size = true;
  s.size_dot = false;
  s.size = uint64_t(size);
  if (!s.declared_local) {
    s.common = true;
    s.common_align = uint32_t(align);
    return;
  }
  // Placed at the end, after what .bss holds itself (GNU as puts these in
  // a second part of .bss).
  s.local_common = true;
  s.common_align = uint32_t(align);
  local_commons.push_back(uint32_t(&s - syms.data()));
}

void b_obj_set(const char* name, size_t len, int64_t value) {
  ++b_obj_events;
  uint32_t id = symbol(name, len);
  if (is_label(id) || !syms[id].temp) fatal("only a .L name may be set to a value: `%.*s'", int(len), name);
  Sym& s = syms[id];
  if (s.place.defined() || s.absolute) fatal("symbol `%.*s' is already defined", int(len), name);
  s.absolute = true;
  s.size = uint64_t(value);
}

namespace {

uint32_t long_size(uint8_t cond) { return cond == 16 ? 5 : 6; }

// The sizes of the current function's jumps: short where the target is in
// reach, to a fixed point.  Every jump starts short, and one grows only
// when its target is out of reach with the sizes known so far (those of the
// jumps before it from this pass, the others from the last), so the sizes
// only grow and settle on the smallest that work, as GNU as's relaxation
// does.  Fills ext, where ext[k] is the bytes that the jumps before jump k
// take.
void relax(std::vector<uint32_t>& ext) {
  const size_t nj = jumps.size();
  ext.assign(nj + 1, 0);
  for (size_t j = 0; j < nj; ++j) {
    Jump& jp = jumps[j];
    jp.resolved = place_of(jp.sym).section() == OBJ_TEXT;
    jp.size = uint8_t(jp.resolved ? 2 : long_size(jp.cond));
    ext[j + 1] = ext[j] + jp.size;
  }
  for (bool grew = true; grew;) {
    grew = false;
    uint32_t stretch = 0;
    for (size_t j = 0; j < nj; ++j) {
      ext[j] += stretch;
      Jump& jp = jumps[j];
      if (!jp.resolved || jp.size != 2) continue;
      const Place& t = place_of(jp.sym);
      uint64_t target_ext = t.jumps <= j ? ext[t.jumps] : ext[t.jumps] + stretch;
      int64_t d = int64_t(t.value + target_ext) - int64_t(uint64_t(jp.offset) + ext[j] + 2);
      if (d < -128 || d > 127) {
        jp.size = uint8_t(long_size(jp.cond));
        stretch += jp.size - 2;
        grew = true;
      }
    }
    ext[nj] += stretch;
  }
}

// How a reference is written: resolved, against a section's symbol (a
// local target; its offset goes into the field), against the symbol, or
// as the value of an absolute symbol.
enum Way { RESOLVED, VIA_SECTION, VIA_SYMBOL, ABSOLUTE };

bool is_absolute(uint32_t id) { return !is_label(id) && syms[id].absolute; }

Way way_of(int section, uint32_t id, ObjReloc kind) {
  if (is_absolute(id)) return ABSOLUTE;
  if (!is_local(id)) return VIA_SYMBOL;
  return kind == OBJ_PC32 && place_of(id).section() == section ? RESOLVED : VIA_SECTION;
}

// The value of a reference's field at final offset `at`, from what is
// known of its symbol now (places in .text must be final).
int64_t field_value(const Fixup& f, uint64_t at) {
  int64_t pc = f.kind == OBJ_PC32 ? 4 : 0;
  switch (way_of(f.section, f.sym, f.kind)) {
    case RESOLVED: return int64_t(place_of(f.sym).value) + f.addend - int64_t(at + 4);
    case VIA_SECTION: return int64_t(place_of(f.sym).value) + f.addend - pc;
    case VIA_SYMBOL: return f.addend - pc;
    case ABSOLUTE: return int64_t(syms[f.sym].size) + f.addend - (f.kind == OBJ_PC32 ? int64_t(at + 4) : 0);
  }
  return 0;
}

std::vector<uint32_t> ext;

// Writes out the code of .text that has its final form (all of it, after
// the room for the ELF header the first time).
void write_out_code() {
  Section& text = sections[OBJ_TEXT];
  if (!stream_started) {
    static const uint8_t room[sizeof(Elf32_Ehdr)] = {};
    output.put(room, sizeof room);
    stream_started = true;
  }
  if (text.size > 0) output.put(text.base, text.size);
  text.origin += text.size;
  text.size = 0;
}

// The end of a function (or of the input): its jumps are relaxed, the
// places and references in it take their final offsets, its code moves up
// in place to leave each jump its room, and the jumps and the references'
// fields are written.  Not done while a jump's target is not yet defined
// (it may be defined further on), unless `at_end`.
void settle(bool at_end) {
  Section& text = sections[OBJ_TEXT];
  if (current == OBJ_TEXT) save_cursor();
  const size_t nj = jumps.size();
  for (size_t j = 0; j < nj; ++j) {
    if (place_of(jumps[j].sym).defined()) continue;
    if (!at_end) return;
    if (is_label(jumps[j].sym)) bug("label %s is never placed", shown_name(jumps[j].sym).c_str());
  }
  store_zeros(text);
  relax(ext);
  for (uint32_t id : function_places) {
    Place& p = place_of(id);
    p.value += ext[p.jumps];
    p.jumps = 0;
  }
  for (uint32_t id : function_sizes) {
    Place& p = syms[id].size_end;
    p.value += ext[p.jumps];
    p.jumps = 0;
  }
  for (size_t k = first_open_mark; k < marks.size(); ++k) {
    marks[k].value += ext[marks[k].jumps];
    marks[k].jumps = 0;
  }
  first_open_mark = marks.size();
  size_t before = 0;
  for (size_t k = first_unwritten; k < fixups.size(); ++k) {
    Fixup& f = fixups[k];
    if (f.section != OBJ_TEXT || f.state != FIXUP_RECORDED) continue;
    while (before < nj && jumps[before].offset < f.offset) ++before;
    f.offset += ext[before];
    f.state = FIXUP_FINAL;
  }
  // The code moves up from the end.  (The stored bytes begin at offset
  // text.origin.)
  auto stored = [](uint64_t offset) {
    const Section& t = sections[OBJ_TEXT];
    return t.base + (offset - t.origin);
  };
  if (nj > 0) {
    const uint64_t old_size = text.size;
    reserve(text, old_size + ext[nj]);
    for (size_t j = nj; j-- > 0;) {
      const Jump& jp = jumps[j];
      uint64_t chunk_end = j + 1 < nj ? jumps[j + 1].offset : text.origin + old_size;
      memmove(stored(jp.offset + ext[j + 1]), stored(jp.offset), size_t(chunk_end - jp.offset));
    }
    text.size = size_t(old_size + ext[nj]);
    for (size_t j = 0; j < nj; ++j) {
      const Jump& jp = jumps[j];
      uint64_t at = jp.offset + ext[j];
      uint8_t* p = stored(at);
      if (jp.size == 2) {
        p[0] = jp.cond == 16 ? 0xEB : uint8_t(0x70 + jp.cond);
        p[1] = uint8_t(int64_t(place_of(jp.sym).value) - int64_t(at + 2));
        continue;
      }
      uint64_t field = at + 1;
      if (jp.cond == 16) {
        p[0] = 0xE9;
      } else {
        p[0] = 0x0F;
        p[1] = uint8_t(0x80 + jp.cond);
        field = at + 2;
      }
      if (jp.resolved) {
        store32(stored(field), int64_t(place_of(jp.sym).value) - int64_t(field + 4));
      } else {
        // A jump out of .text: a reference like a call's.
        fixups.push_back(Fixup{uint32_t(field), jp.sym, 0, 0, OBJ_TEXT, OBJ_PC32, FIXUP_FINAL});
      }
    }
  }
  for (size_t k = first_unwritten; k < fixups.size(); ++k) {
    Fixup& f = fixups[k];
    if (f.section != OBJ_TEXT || f.state != FIXUP_FINAL) continue;
    f.written = int32_t(field_value(f, f.offset));
    store32(stored(f.offset), f.written);
    f.state = FIXUP_WRITTEN;
  }
  first_unwritten = fixups.size();
  jumps.clear();
  function_places.clear();
  function_sizes.clear();
  if (streaming) write_out_code();
  if (current == OBJ_TEXT) load_cursor();
}

}  // namespace

void b_obj_size_dot(const char* name, size_t len, const char* base, size_t base_len) {
  ++b_obj_events;
  if (recording != nullptr) return record_here(HELD_SIZE_DOT, name, len, 0, 0, 0, base, base_len);
  uint32_t base_id = symbol(base, base_len);
  Sym& s = named(name, len);
  s.has_size = true;
  s.size_dot = true;
  s.size_end = here_place();
  s.size_base = base_id;
  if (current != OBJ_TEXT) return;
  function_sizes.push_back(uint32_t(&s - syms.data()));
  settle(false);  // the end of a function
}

void b_obj_start(const ObjOutput& out) {
  start();
  output = out;
  struct stat st;
  if (fstat(out.fd, &st) != 0 || !S_ISREG(st.st_mode)) return;
  int flags = fcntl(out.fd, F_GETFL);
  if (flags < 0 || (flags & O_APPEND) != 0) return;
  off_t at = lseek(out.fd, 0, SEEK_CUR);
  if (at < 0) return;
  streaming = true;
  stream_base = at;
}

void b_obj_abandon() {
  if (streaming && stream_started) {
    if (ftruncate(output.fd, stream_base) == 0) lseek(output.fd, stream_base, SEEK_SET);
  }
}

void b_obj_finish() {
  start();
  save_cursor();
  Section& bss = sections[OBJ_BSS];
  for (uint32_t id : local_commons) {
    Sym& s = syms[id];
    uint64_t align = s.common_align;
    uint64_t at = (bss.zeros + align - 1) / align * align;
    if (at + s.size > UINT32_MAX) too_large(bss);
    if (align > bss.align) bss.align = uint32_t(align);
    s.place = place_at(OBJ_BSS, uint32_t(at), 0);
    bss.zeros = at + s.size;
  }
  settle(true);
  Section& text = sections[OBJ_TEXT];
  // A label referred to but never placed: new_symbol handed it out for
  // some operation to place.
  for (const Fixup& f : fixups) {
    if (!place_of(f.sym).defined() && is_label(f.sym)) bug("label %s is never placed", shown_name(f.sym).c_str());
  }
  for (const Sym& s : syms) {
    if (s.temp && !s.place.defined() && !s.absolute) bug("label %.*s is never placed", int(s.name_len), names.data() + s.name_begin);
  }

  // -g: the debugging sections, which name .text's symbol.
  std::vector<ObjDebugFunction> functions;
  for (uint32_t id = 0; id < syms.size(); ++id) {
    const Sym& s = syms[id];
    if (s.temp || s.type != OBJ_FUNC || !s.place.defined() || s.place.section() != OBJ_TEXT) continue;
    uint32_t size = !s.has_size ? 0 : s.size_dot ? s.size_end.value - place_of(s.size_base).value : uint32_t(s.size);
    functions.push_back(ObjDebugFunction{name_of(s), s.place.value, size, !is_local(id), id});
  }
  std::vector<ObjDebugSection> debug = b_obj_debug_sections(functions, uint32_t(section_size(text)));
  bool debug_names[OBJ_DEBUG_FUNCTION] = {};
  for (const ObjDebugSection& d : debug) {
    for (const ObjDebugRel& r : d.rels) {
      if (r.target == OBJ_DEBUG_TEXT) sections[OBJ_TEXT].symbol_used = true;
      if (r.target < OBJ_DEBUG_FUNCTION) debug_names[r.target] = true;
    }
  }

  size_t rel_count[kSections] = {};
  for (const Fixup& f : fixups) {
    Way w = way_of(f.section, f.sym, f.kind);
    if (w == VIA_SECTION) sections[place_of(f.sym).section()].symbol_used = true;
    if (w != RESOLVED && w != ABSOLUTE) ++rel_count[f.section];
  }

  // The sections, and the symbol table: the local symbols in order of
  // first mention, then the others.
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
    es.data = sections[s].base;
    es.stored = sections[s].type == SHT_NOBITS ? 0 : sections[s].origin + sections[s].size;
    es.size = section_size(sections[s]);
    es.rels.reserve(rel_count[s]);
    obj.sections.push_back(std::move(es));
  }
  ElfSection note;
  note.name = ".note.GNU-stack";
  note.type = SHT_PROGBITS;
  obj.sections.push_back(note);
  // The debugging sections' indexes, by the targets that name them.
  int32_t debug_section[OBJ_DEBUG_FUNCTION] = {};
  std::vector<size_t> debug_elf;
  for (const ObjDebugSection& d : debug) {
    ElfSection es;
    es.name = d.name;
    es.type = d.type;
    es.flags = d.flags;
    es.align = d.align;
    es.entsize = d.entsize;
    es.data = d.bytes.data();
    es.stored = es.size = d.bytes.size();
    debug_elf.push_back(obj.sections.size());
    std::string_view name = d.name;
    for (auto [target, section_name] : {std::pair{OBJ_DEBUG_INFO, ".debug_info"}, std::pair{OBJ_DEBUG_ABBREV, ".debug_abbrev"},
                                        std::pair{OBJ_DEBUG_LINE, ".debug_line"}, std::pair{OBJ_DEBUG_STR, ".debug_str"}}) {
      if (name == section_name) debug_section[target] = int32_t(obj.sections.size());
    }
    obj.sections.push_back(es);
  }
  uint32_t section_sym[kSections] = {};
  auto add_symbol = [&](uint32_t id) {
    Sym& s = syms[id];
    ElfSymbol e;
    e.name = name_of(s);
    uint8_t type = s.type == OBJ_FUNC ? STT_FUNC : s.type == OBJ_OBJECT ? STT_OBJECT : STT_NOTYPE;
    e.info = uint8_t(ELF32_ST_INFO(is_local(id) ? STB_LOCAL : STB_GLOBAL, type));
    if (s.common) {
      e.section = kElfCommon;
      e.value = s.common_align;
    } else if (s.place.defined()) {
      e.section = elf_section[s.place.section()];
      e.value = s.place.value;
    }
    if (s.has_size) e.size = s.size_dot ? s.size_end.value - place_of(s.size_base).value : uint32_t(s.size);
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
    } else if (is_local(uint32_t(c))) {
      add_symbol(uint32_t(c));
    }
  }
  // GNU as makes the debugging sections' symbols last, after every other
  // local symbol.
  uint32_t debug_sym[OBJ_DEBUG_FUNCTION] = {};
  for (ObjDebugTarget t : {OBJ_DEBUG_INFO, OBJ_DEBUG_ABBREV, OBJ_DEBUG_LINE, OBJ_DEBUG_STR}) {
    if (!debug_names[t]) continue;
    ElfSymbol e;
    e.info = uint8_t(ELF32_ST_INFO(STB_LOCAL, STT_SECTION));
    e.section = debug_section[t];
    obj.symbols.push_back(e);
    debug_sym[t] = uint32_t(obj.symbols.size());
  }
  obj.local_symbols = uint32_t(obj.symbols.size());
  for (int32_t c : creation) {
    if (c >= 0 && !is_local(uint32_t(c))) add_symbol(uint32_t(c));
  }

  // The fields with all that is known, and the relocations.
  const uint64_t text_at = b_elf_first_section_offset(text.align);
  for (Fixup& f : fixups) {
    Way w = way_of(f.section, f.sym, f.kind);
    int64_t value = field_value(f, f.offset);
    Section& s = sections[f.section];
    if (f.state == FIXUP_WRITTEN && f.offset < s.origin) {
      if (int32_t(value) != f.written) patches.push_back(Patch{text_at + f.offset, int32_t(value)});
    } else {
      store32(s.base + (f.offset - s.origin), value);
    }
    if (w == RESOLVED || w == ABSOLUTE) continue;
    uint32_t sym = w == VIA_SECTION ? section_sym[place_of(f.sym).section()] : syms[f.sym].elf_index;
    uint32_t type = f.kind == OBJ_PC32 ? R_386_PC32 : R_386_32;
    obj.sections[size_t(elf_section[f.section])].rels.push_back(ElfRel{f.offset, sym << 8 | type});
  }
  for (size_t k = 0; k < debug.size(); ++k) {
    std::vector<ElfRel>& rels = obj.sections[debug_elf[k]].rels;
    for (const ObjDebugRel& r : debug[k].rels) {
      uint32_t sym = r.target == OBJ_DEBUG_TEXT       ? section_sym[OBJ_TEXT]
                     : r.target == OBJ_DEBUG_FUNCTION ? syms[r.function].elf_index
                                                      : debug_sym[r.target];
      rels.push_back(ElfRel{r.offset, sym << 8 | (r.pc32 ? R_386_PC32 : R_386_32)});
    }
  }
  // In order of their offsets (the jumps' came after their functions).
  for (ElfSection& es : obj.sections) {
    auto by_offset = [](const ElfRel& a, const ElfRel& b) { return a.offset < b.offset; };
    if (!std::is_sorted(es.rels.begin(), es.rels.end(), by_offset)) {
      std::stable_sort(es.rels.begin(), es.rels.end(), by_offset);
    }
  }
  if (!streaming) {
    if (!b_elf_write(obj, output.put)) fatal("the object outgrows the 4 GiB of sizes and offsets that ELF32 allows");
    return;
  }
  write_out_code();
  uint8_t header[sizeof(Elf32_Ehdr)] = {};
  if (!b_elf_write(obj, output.put, text_at + text.origin, header)) {
    fatal("the object outgrows the 4 GiB of sizes and offsets that ELF32 allows");
  }
  output.flush();
  auto write_at = [](uint64_t at, const void* p, size_t n) {
    if (pwrite(output.fd, p, n, off_t(stream_base + off_t(at))) != ssize_t(n)) output.failed(errno != 0 ? errno : EIO);
  };
  write_at(0, header, sizeof header);
  for (const Patch& p : patches) {
    uint8_t v[4];
    store32(v, p.value);
    write_at(p.at, v, 4);
  }
}
