// An ELF32 relocatable object for a little-endian machine, laid out as GNU
// as lays out its objects, from sections, relocations and symbols that the
// caller has worked out.  It knows nothing of the machine beyond its
// number: the caller gives the relocation types and the symbols in their
// final order (the local ones first).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

struct ElfRel {
  uint32_t offset;  // within the section
  uint32_t info;    // the symbol's index in the symbol table (1 for the first of `symbols`) << 8 | type
};

struct ElfSection {
  std::string_view name;
  uint32_t type = 0;   // SHT_PROGBITS or SHT_NOBITS
  uint32_t flags = 0;
  uint32_t align = 1;
  uint32_t entsize = 0;
  const uint8_t* data = nullptr;  // the first `stored` bytes; zeros after them
  uint64_t stored = 0;            // none for SHT_NOBITS
  uint64_t size = 0;
  std::vector<ElfRel> rels;  // written as .rel<name> right after the section
};

// A symbol's section: an index into ElfObject::sections, or one of these.
constexpr int32_t kElfUndefined = -1;
constexpr int32_t kElfCommon = -2;

struct ElfSymbol {
  std::string_view name;  // empty for a section's symbol
  uint32_t value = 0;
  uint32_t size = 0;
  uint8_t info = 0;  // ELF32_ST_INFO(binding, type)
  int32_t section = kElfUndefined;
};

struct ElfObject {
  uint16_t machine = 0;
  std::vector<ElfSection> sections;
  std::vector<ElfSymbol> symbols;  // after the null symbol: the local ones, then the rest
  uint32_t local_symbols = 0;      // how many of `symbols` are local
};

// Writes the object through `put` and returns true; returns false, having
// written nothing, when it does not fit ELF32's 32-bit offsets and sizes.
// The first `skip` bytes of the file are left out (a caller that wrote the
// ELF header's room and the first section's contents already); the header
// is then stored at `header` instead (sizeof(Elf32_Ehdr) bytes).
bool b_elf_write(const ElfObject& object, void (*put)(const void* bytes, size_t len), uint64_t skip = 0,
                 uint8_t* header = nullptr);

// Where the first section's contents begin in the file.
uint64_t b_elf_first_section_offset(uint32_t align);

// The string table GNU as writes for these names, in this order: a zero
// byte, then each name not the end of another one, with its zero byte; a
// name that ends another one is found inside it.  offsets[i] is where
// names[i] begins.  (For tests and for b_elf_write.)
std::vector<char> b_elf_string_table(const std::vector<std::string_view>& names, std::vector<uint32_t>& offsets);
