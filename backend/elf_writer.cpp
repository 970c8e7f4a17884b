// The ELF32 container.  The layout is GNU as's, so that an object written
// here can be compared with GNU as's byte for byte: the ELF header; the
// sections' contents in the order of their headers (a section's .rel
// section comes right after its header), each at its alignment, with
// .symtab and .strtab after the program's sections; then the relocation
// sections; then .shstrtab; then the section headers, at a multiple of 4.
// Both string tables share the ends of names as GNU as does (".text" is
// found inside ".rel.text", "later" inside "slater"); without symbols there
// is no .symtab and no .strtab.
#include "backend/elf_writer.h"

#include <elf.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>

namespace {

// a before b when a, read backwards, comes first; of a name and its own
// end, the shorter one first.
bool reversed_less(std::string_view a, std::string_view b) {
  size_t i = a.size(), j = b.size();
  while (i > 0 && j > 0) {
    unsigned char x = static_cast<unsigned char>(a[--i]);
    unsigned char y = static_cast<unsigned char>(b[--j]);
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

bool ends_with(std::string_view longer, std::string_view shorter) {
  return longer.size() > shorter.size() && longer.substr(longer.size() - shorter.size()) == shorter;
}

uint64_t align_up(uint64_t v, uint64_t a) { return a <= 1 ? v : (v + a - 1) / a * a; }

// Little-endian records written through `put` in blocks.
// Bytes before `skip` are not written: the header's go to `header`.
struct Out {
  Out(void (*to)(const void*, size_t), uint64_t skip_bytes, uint8_t* header_out)
      : put(to), skip(skip_bytes), header(header_out) {}
  void (*put)(const void*, size_t);
  uint64_t skip;
  uint8_t* header;
  uint8_t buf[1 << 16];
  size_t n = 0;
  uint64_t written = 0;
  void flush() {
    size_t from = 0;
    if (written < skip) {
      if (header != nullptr && written < sizeof(Elf32_Ehdr)) {
        size_t k = std::min<size_t>(n, sizeof(Elf32_Ehdr) - size_t(written));
        memcpy(header + written, buf, k);
      }
      from = size_t(std::min<uint64_t>(n, skip - written));
    }
    if (n > from) put(buf + from, n - from);
    written += n;
    n = 0;
  }
  void room(size_t k) {
    if (n + k > sizeof buf) flush();
  }
  void u8(uint8_t v) {
    room(1);
    buf[n++] = v;
  }
  void u16(uint16_t v) {
    room(2);
    buf[n++] = uint8_t(v);
    buf[n++] = uint8_t(v >> 8);
  }
  void u32(uint32_t v) {
    room(4);
    for (int k = 0; k < 4; ++k) buf[n++] = uint8_t(v >> (8 * k));
  }
  void bytes(const void* p, uint64_t k) {
    if (k == 0) return;
    if (at() >= sizeof(Elf32_Ehdr) && at() + k <= skip) {  // written already: not even read
      flush();
      written += k;
      return;
    }
    if (k > sizeof buf) {
      flush();
      uint64_t from = written < skip ? std::min<uint64_t>(k, skip - written) : 0;
      if (k > from) put(static_cast<const uint8_t*>(p) + from, size_t(k - from));
      written += k;
      return;
    }
    room(size_t(k));
    memcpy(buf + n, p, size_t(k));
    n += size_t(k);
  }
  void zeros(uint64_t k) {
    while (k > 0) {
      room(1);
      size_t m = size_t(std::min<uint64_t>(k, sizeof buf - n));
      memset(buf + n, 0, m);
      n += m;
      k -= m;
    }
  }
  uint64_t at() const { return written + n; }
};

// One section header and where its bytes come from.
struct Header {
  uint32_t name = 0;
  uint32_t type = 0, flags = 0, link = 0, info = 0, align = 1, entsize = 0;
  uint64_t offset = 0, size = 0;
  const uint8_t* data = nullptr;
  uint64_t stored = 0;  // bytes at data; zeros up to size
  const std::vector<ElfRel>* rels = nullptr;  // a relocation section's entries
  bool symbols = false;                      // the symbol table
  int order = 0;  // 0: with the sections, 1: a relocation section, 2: .shstrtab
};

}  // namespace

std::vector<char> b_elf_string_table(const std::vector<std::string_view>& names, std::vector<uint32_t>& offsets) {
  // The distinct names, in order of their first use.
  std::vector<std::string_view> distinct;
  std::vector<size_t> slot(names.size());
  std::unordered_map<std::string_view, size_t> seen;
  for (size_t i = 0; i < names.size(); ++i) {
    auto [it, fresh] = seen.emplace(names[i], distinct.size());
    if (fresh) distinct.push_back(names[i]);
    slot[i] = it->second;
  }
  // Each name that ends the one after it in reversed order (or ends the
  // one that name was merged into) is merged into that one.
  std::vector<size_t> sorted;
  for (size_t i = 0; i < distinct.size(); ++i) {
    if (!distinct[i].empty()) sorted.push_back(i);
  }
  std::sort(sorted.begin(), sorted.end(), [&](size_t a, size_t b) { return reversed_less(distinct[a], distinct[b]); });
  std::vector<size_t> merged_into(distinct.size(), SIZE_MAX);
  if (!sorted.empty()) {
    size_t keep = sorted.back();
    for (size_t k = sorted.size() - 1; k-- > 0;) {
      size_t cand = sorted[k];
      if (ends_with(distinct[keep], distinct[cand])) {
        merged_into[cand] = keep;
      } else {
        keep = cand;
      }
    }
  }
  std::vector<char> table(1, '\0');
  std::vector<uint32_t> at(distinct.size(), 0);
  for (size_t i = 0; i < distinct.size(); ++i) {
    if (distinct[i].empty() || merged_into[i] != SIZE_MAX) continue;
    at[i] = uint32_t(table.size());
    table.insert(table.end(), distinct[i].begin(), distinct[i].end());
    table.push_back('\0');
  }
  for (size_t i = 0; i < distinct.size(); ++i) {
    if (merged_into[i] == SIZE_MAX) continue;
    size_t k = merged_into[i];
    at[i] = at[k] + uint32_t(distinct[k].size() - distinct[i].size());
  }
  offsets.resize(names.size());
  for (size_t i = 0; i < names.size(); ++i) offsets[i] = at[slot[i]];
  return table;
}

uint64_t b_elf_first_section_offset(uint32_t align) { return align_up(sizeof(Elf32_Ehdr), align); }

bool b_elf_write(const ElfObject& object, void (*put)(const void* bytes, size_t len), uint64_t skip,
                 uint8_t* header) {
  const size_t n = object.sections.size();
  const bool has_symbols = !object.symbols.empty();
  // Section indexes: each section, then its relocations.
  std::vector<uint32_t> index(n), rel_index(n, 0);
  uint32_t next = 1;
  for (size_t i = 0; i < n; ++i) {
    index[i] = next++;
    if (!object.sections[i].rels.empty()) rel_index[i] = next++;
  }
  const uint32_t symtab_index = has_symbols ? next++ : 0;
  const uint32_t strtab_index = has_symbols ? next++ : 0;
  const uint32_t shstrtab_index = next++;
  const uint32_t count = next;

  // The section names, in GNU as's order.
  std::vector<std::string> rel_names(n);
  std::vector<std::string_view> names;
  if (has_symbols) {
    names.push_back(".symtab");
    names.push_back(".strtab");
  }
  names.push_back(".shstrtab");
  for (size_t i = 0; i < n; ++i) {
    names.push_back(object.sections[i].name);
    if (rel_index[i] != 0) {
      rel_names[i] = ".rel" + std::string(object.sections[i].name);
      names.push_back(rel_names[i]);
    }
  }
  std::vector<uint32_t> name_at;
  std::vector<char> shstrtab = b_elf_string_table(names, name_at);
  size_t name_k = 0;
  uint32_t symtab_name = has_symbols ? name_at[name_k++] : 0;
  uint32_t strtab_name = has_symbols ? name_at[name_k++] : 0;
  uint32_t shstrtab_name = name_at[name_k++];

  // The symbol table and its strings.
  std::vector<std::string_view> symbol_names;
  for (const ElfSymbol& s : object.symbols) {
    if (!s.name.empty()) symbol_names.push_back(s.name);
  }
  std::vector<uint32_t> symbol_name_at;
  std::vector<char> strtab = b_elf_string_table(symbol_names, symbol_name_at);

  // The headers, in index order.
  std::vector<Header> h(count);
  for (size_t i = 0; i < n; ++i) {
    const ElfSection& s = object.sections[i];
    Header& x = h[index[i]];
    x.name = name_at[name_k++];
    x.type = s.type;
    x.flags = s.flags;
    x.align = s.align;
    x.entsize = s.entsize;
    x.size = s.size;
    x.data = s.data;
    x.stored = s.type == SHT_NOBITS ? 0 : s.stored;
    if (rel_index[i] != 0) {
      Header& r = h[rel_index[i]];
      r.name = name_at[name_k++];
      r.type = SHT_REL;
      r.flags = SHF_INFO_LINK;
      r.link = symtab_index;
      r.info = index[i];
      r.align = 4;
      r.entsize = sizeof(Elf32_Rel);
      r.size = uint64_t(object.sections[i].rels.size()) * sizeof(Elf32_Rel);
      r.rels = &object.sections[i].rels;
      r.order = 1;
    }
  }
  if (has_symbols) {
    Header& s = h[symtab_index];
    s.name = symtab_name;
    s.type = SHT_SYMTAB;
    s.link = strtab_index;
    s.info = object.local_symbols + 1;
    s.align = 4;
    s.entsize = sizeof(Elf32_Sym);
    s.size = uint64_t(object.symbols.size() + 1) * sizeof(Elf32_Sym);
    s.symbols = true;
    Header& t = h[strtab_index];
    t.name = strtab_name;
    t.type = SHT_STRTAB;
    t.size = t.stored = strtab.size();
    t.data = reinterpret_cast<const uint8_t*>(strtab.data());
  }
  Header& sh = h[shstrtab_index];
  sh.name = shstrtab_name;
  sh.type = SHT_STRTAB;
  sh.size = sh.stored = shstrtab.size();
  sh.data = reinterpret_cast<const uint8_t*>(shstrtab.data());
  sh.order = 2;

  // The layout.
  uint64_t offset = sizeof(Elf32_Ehdr);
  std::vector<uint32_t> layout;  // header indexes in file order
  for (int order = 0; order <= 2; ++order) {
    for (uint32_t i = 1; i < count; ++i) {
      if (h[i].order != order) continue;
      offset = align_up(offset, h[i].align);
      h[i].offset = offset;
      if (h[i].type != SHT_NOBITS) offset += h[i].size;
      layout.push_back(i);
    }
  }
  const uint64_t shoff = align_up(offset, 4);
  const uint64_t end = shoff + uint64_t(count) * sizeof(Elf32_Shdr);
  if (end > UINT32_MAX) return false;
  for (const Header& x : h) {
    if (x.size > UINT32_MAX) return false;
  }

  Out out(put, skip, header);
  const uint8_t ident[EI_NIDENT] = {ELFMAG0, ELFMAG1, ELFMAG2, ELFMAG3, ELFCLASS32, ELFDATA2LSB, EV_CURRENT, ELFOSABI_SYSV};
  out.bytes(ident, sizeof ident);
  out.u16(ET_REL);
  out.u16(object.machine);
  out.u32(EV_CURRENT);
  out.u32(0);  // entry
  out.u32(0);  // program headers
  out.u32(uint32_t(shoff));
  out.u32(0);  // flags
  out.u16(sizeof(Elf32_Ehdr));
  out.u16(0);
  out.u16(0);
  out.u16(sizeof(Elf32_Shdr));
  out.u16(uint16_t(count));
  out.u16(uint16_t(shstrtab_index));
  for (uint32_t i : layout) {
    const Header& x = h[i];
    if (x.type == SHT_NOBITS) continue;
    out.zeros(x.offset - out.at());
    if (x.rels != nullptr) {
      for (const ElfRel& r : *x.rels) {
        out.u32(r.offset);
        out.u32(r.info);
      }
    } else if (x.symbols) {
      out.zeros(sizeof(Elf32_Sym));
      size_t named = 0;
      for (const ElfSymbol& sym : object.symbols) {
        out.u32(sym.name.empty() ? 0 : symbol_name_at[named++]);
        out.u32(sym.value);
        out.u32(sym.size);
        out.u8(sym.info);
        out.u8(0);
        out.u16(sym.section == kElfUndefined ? SHN_UNDEF
                : sym.section == kElfCommon  ? SHN_COMMON
                                             : uint16_t(index[size_t(sym.section)]));
      }
    } else {
      out.bytes(x.data, x.stored);
      out.zeros(x.size - x.stored);
    }
  }
  out.zeros(shoff - out.at());
  out.zeros(sizeof(Elf32_Shdr));
  for (uint32_t i = 1; i < count; ++i) {
    const Header& x = h[i];
    out.u32(x.name);
    out.u32(x.type);
    out.u32(x.flags);
    out.u32(0);  // address
    out.u32(uint32_t(x.offset));
    out.u32(uint32_t(x.size));
    out.u32(x.link);
    out.u32(x.info);
    out.u32(x.align);
    out.u32(x.entsize);
  }
  out.flush();
  return true;
}
