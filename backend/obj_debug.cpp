// The object writer's debugging sections (-g), laid out as GNU as lays out
// what it makes from onecc's .file, .loc and CFI directives: a DWARF 3
// line table with one sequence for .text, a compilation unit with one
// subprogram per function (name, binding, code range), the abbreviations
// they use, the address range of .text, their strings, and in .eh_frame a
// CIE and one FDE per function.
//
// Line rows.  Each .loc is one row at the address of the instruction that
// follows it.  A row advances the line and the address in one special
// opcode where both fit, as GNU as encodes them; otherwise the line by
// DW_LNS_advance_line and the address by DW_LNS_const_add_pc or
// DW_LNS_advance_pc.
#include "backend/obj_debug.h"

#include <elf.h>
#include <unistd.h>

#include <string>

#include "backend/obj_sink.h"

namespace {

// The DWARF numbers used here.
enum : uint32_t {
  DW_TAG_compile_unit = 0x11,
  DW_TAG_subprogram = 0x2e,
  DW_TAG_unspecified_type = 0x3b,
  DW_CHILDREN_no = 0,
  DW_CHILDREN_yes = 1,
  DW_AT_name = 0x03,
  DW_AT_stmt_list = 0x10,
  DW_AT_low_pc = 0x11,
  DW_AT_high_pc = 0x12,
  DW_AT_language = 0x13,
  DW_AT_comp_dir = 0x1b,
  DW_AT_producer = 0x25,
  DW_AT_external = 0x3f,
  DW_AT_type = 0x49,
  DW_FORM_addr = 0x01,
  DW_FORM_data2 = 0x05,
  DW_FORM_data4 = 0x06,
  DW_FORM_flag = 0x0c,
  DW_FORM_strp = 0x0e,
  DW_FORM_ref_udata = 0x15,
  DW_LANG_Mips_Assembler = 0x8001,
  DW_LNS_copy = 1,
  DW_LNS_advance_pc = 2,
  DW_LNS_advance_line = 3,
  DW_LNS_set_file = 4,
  DW_LNS_const_add_pc = 8,
  DW_LNE_end_sequence = 1,
  DW_LNE_set_address = 2,
  DW_CFA_advance_loc = 0x40,
  DW_CFA_offset = 0x80,
  DW_CFA_restore = 0xc0,
  DW_CFA_nop = 0,
  DW_CFA_advance_loc1 = 0x02,
  DW_CFA_advance_loc2 = 0x03,
  DW_CFA_advance_loc4 = 0x04,
  DW_CFA_remember_state = 0x0a,
  DW_CFA_restore_state = 0x0b,
  DW_CFA_def_cfa = 0x0c,
  DW_CFA_def_cfa_register = 0x0d,
  DW_CFA_def_cfa_offset = 0x0e,
  DW_EH_PE_sdata4 = 0x0b,
  DW_EH_PE_pcrel = 0x10,
};

struct Row {
  uint32_t mark;
  uint32_t file;
  uint32_t line;
};

struct Step {
  uint32_t mark;
  b_debug::CfiStep step;
};

struct Fde {
  uint32_t start_mark = 0, end_mark = 0;
  size_t first_step = 0, steps = 0;
};

std::vector<std::string> files;  // files[n - 1]: file number n, its name with the escapes read
std::vector<Row> rows;
std::vector<Step> steps;
std::vector<Fde> fdes;

// A file name as GNU as reads a quoted string: \b \f \n \r \t \v, up to
// three octal digits, \x with its hex digits, and any other character for
// itself.
std::string unescaped(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    char c = text[i++];
    if (c != '\\' || i == text.size()) {
      out += c;
      continue;
    }
    c = text[i++];
    switch (c) {
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'v': out += '\v'; break;
      case 'x': {
        unsigned v = 0;
        auto hex = [](char d) { return (d >= '0' && d <= '9') || ((d | 0x20) >= 'a' && (d | 0x20) <= 'f'); };
        while (i < text.size() && hex(text[i])) {
          char d = text[i++];
          v = v * 16 + unsigned(d <= '9' ? d - '0' : (d | 0x20) - 'a' + 10);
        }
        out += char(v);
        break;
      }
      default:
        if (c >= '0' && c <= '7') {
          unsigned v = unsigned(c - '0');
          for (int k = 0; k < 2 && i < text.size() && text[i] >= '0' && text[i] <= '7'; ++k) v = v * 8 + unsigned(text[i++] - '0');
          out += char(v);
        } else {
          out += c;
        }
    }
  }
  return out;
}

// Little-endian bytes of a section.
struct Bytes {
  std::vector<uint8_t>& b;
  void u8(uint32_t v) { b.push_back(uint8_t(v)); }
  void u16(uint32_t v) {
    u8(v);
    u8(v >> 8);
  }
  void u32(uint32_t v) {
    for (int k = 0; k < 4; ++k) u8(v >> (8 * k));
  }
  void uleb(uint64_t v) {
    do {
      uint8_t byte = v & 0x7f;
      v >>= 7;
      u8(v != 0 ? byte | 0x80 : byte);
    } while (v != 0);
  }
  void sleb(int64_t v) {
    for (;;) {
      uint8_t byte = v & 0x7f;
      v >>= 7;
      bool done = (v == 0 && !(byte & 0x40)) || (v == -1 && (byte & 0x40));
      u8(done ? byte : byte | 0x80);
      if (done) return;
    }
  }
  void str(std::string_view s) {
    b.insert(b.end(), s.begin(), s.end());
    u8(0);
  }
  uint32_t at() const { return uint32_t(b.size()); }
  void put32_at(uint32_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) b[at + size_t(k)] = uint8_t(v >> (8 * k));
  }
};

constexpr int kLineBase = -5;
constexpr int kLineRange = 14;
constexpr int kOpcodeBase = 13;
constexpr uint32_t kMaxSpecialAddrDelta = (255 - kOpcodeBase) / kLineRange;  // 17

// One row: the line advanced by line_delta and the address by addr_delta.
void line_step(Bytes& out, int64_t line_delta, uint32_t addr_delta) {
  bool need_copy = false;
  int64_t tmp = line_delta - kLineBase;
  if (line_delta < kLineBase || tmp >= kLineRange) {
    out.u8(DW_LNS_advance_line);
    out.sleb(line_delta);
    line_delta = 0;
    tmp = -kLineBase;
    need_copy = true;
  }
  if (line_delta == 0 && addr_delta == 0) {
    out.u8(DW_LNS_copy);
    return;
  }
  tmp += kOpcodeBase;
  if (addr_delta < 256 + kMaxSpecialAddrDelta) {
    int64_t opcode = tmp + int64_t(addr_delta) * kLineRange;
    if (opcode <= 255) {
      out.u8(uint32_t(opcode));
      return;
    }
    opcode = tmp + (int64_t(addr_delta) - kMaxSpecialAddrDelta) * kLineRange;
    if (opcode <= 255) {
      out.u8(DW_LNS_const_add_pc);
      out.u8(uint32_t(opcode));
      return;
    }
  }
  out.u8(DW_LNS_advance_pc);
  out.uleb(addr_delta);
  out.u8(need_copy ? uint32_t(DW_LNS_copy) : uint32_t(tmp));
}

// The directory part of a file name (without its last slash) and the
// rest, as GNU as splits a name for the line table's directories.
std::string_view dir_part(std::string_view name) {
  size_t slash = name.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : name.substr(0, slash);
}

ObjDebugSection debug_line(uint32_t text_size) {
  ObjDebugSection s{".debug_line", SHT_PROGBITS, 0, 1, 0, {}, {}};
  Bytes out{s.bytes};
  out.u32(0);  // the unit's length, below
  out.u16(3);
  uint32_t header_length_at = out.at();
  out.u32(0);
  out.u8(1);  // minimum instruction length
  out.u8(1);  // default is_stmt
  out.u8(uint32_t(kLineBase));
  out.u8(kLineRange);
  out.u8(kOpcodeBase);
  for (uint32_t n : {0, 1, 1, 1, 1, 0, 0, 0, 1, 0, 0, 1}) out.u8(n);
  std::vector<std::string_view> dirs;
  std::vector<uint32_t> file_dir;
  for (const std::string& f : files) {
    std::string_view dir = dir_part(f);
    uint32_t d = 0;
    if (!dir.empty() || f.find('/') != std::string::npos) {
      size_t k = 0;
      while (k < dirs.size() && dirs[k] != dir) ++k;
      if (k == dirs.size()) dirs.push_back(dir);
      d = uint32_t(k + 1);
    }
    file_dir.push_back(d);
  }
  for (std::string_view d : dirs) out.str(d);
  out.u8(0);
  for (size_t i = 0; i < files.size(); ++i) {
    std::string_view f = files[i];
    size_t slash = f.rfind('/');
    out.str(slash == std::string_view::npos ? f : f.substr(slash + 1));
    out.uleb(file_dir[i]);
    out.uleb(0);
    out.uleb(0);
  }
  out.u8(0);
  out.put32_at(header_length_at, out.at() - (header_length_at + 4));
  uint32_t file = 1, addr = 0;
  int64_t line = 1;
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& r = rows[i];
    uint32_t at = b_obj_mark_offset(r.mark);
    if (i == 0) {
      out.u8(0);
      out.u8(5);
      out.u8(DW_LNE_set_address);
      s.rels.push_back(ObjDebugRel{out.at(), OBJ_DEBUG_TEXT, false, 0});
      out.u32(at);
      addr = at;
    }
    if (r.file != file) {
      out.u8(DW_LNS_set_file);
      out.uleb(r.file);
      file = r.file;
    }
    line_step(out, int64_t(r.line) - line, at - addr);
    line = r.line;
    addr = at;
  }
  uint32_t rest = text_size - addr;
  if (rest == kMaxSpecialAddrDelta) {
    out.u8(DW_LNS_const_add_pc);
  } else if (rest != 0) {
    out.u8(DW_LNS_advance_pc);
    out.uleb(rest);
  }
  out.u8(0);
  out.u8(1);
  out.u8(DW_LNE_end_sequence);
  out.put32_at(0, out.at() - 4);
  return s;
}

// The strings: the unit's name (its first file), the directory it was
// compiled in, the producer, then the functions' names.
struct Strings {
  uint32_t name = 0, comp_dir = 0, producer = 0;
  std::vector<uint32_t> function;
};

ObjDebugSection debug_str(const std::vector<ObjDebugFunction>& functions, Strings& at) {
  ObjDebugSection s{".debug_str", SHT_PROGBITS, SHF_MERGE | SHF_STRINGS, 1, 1, {}, {}};
  Bytes out{s.bytes};
  at.name = out.at();
  out.str(files.empty() ? std::string_view() : std::string_view(files[0]));
  at.comp_dir = out.at();
  std::string cwd(4096, '\0');
  while (getcwd(cwd.data(), cwd.size()) == nullptr && cwd.size() < (size_t{1} << 20)) cwd.resize(cwd.size() * 2);
  out.str(cwd.c_str());
  at.producer = out.at();
  out.str("onecc");
  for (const ObjDebugFunction& f : functions) {
    at.function.push_back(out.at());
    out.str(f.name);
  }
  return s;
}

// The abbreviations: 1 the compilation unit, 2 a subprogram, 3 the type
// every subprogram names (unspecified).
ObjDebugSection debug_abbrev() {
  ObjDebugSection s{".debug_abbrev", SHT_PROGBITS, 0, 1, 0, {}, {}};
  Bytes out{s.bytes};
  auto abbrev = [&](uint32_t code, uint32_t tag, bool children, std::initializer_list<uint32_t> attrs) {
    out.uleb(code);
    out.uleb(tag);
    out.u8(children ? DW_CHILDREN_yes : DW_CHILDREN_no);
    for (uint32_t a : attrs) out.uleb(a);
    out.u8(0);
    out.u8(0);
  };
  abbrev(1, DW_TAG_compile_unit, true,
         {DW_AT_stmt_list, DW_FORM_data4, DW_AT_low_pc, DW_FORM_addr, DW_AT_high_pc, DW_FORM_addr, DW_AT_name,
          DW_FORM_strp, DW_AT_comp_dir, DW_FORM_strp, DW_AT_producer, DW_FORM_strp, DW_AT_language, DW_FORM_data2});
  abbrev(2, DW_TAG_subprogram, false,
         {DW_AT_name, DW_FORM_strp, DW_AT_external, DW_FORM_flag, DW_AT_type, DW_FORM_ref_udata, DW_AT_low_pc,
          DW_FORM_addr, DW_AT_high_pc, DW_FORM_addr});
  abbrev(3, DW_TAG_unspecified_type, false, {});
  out.u8(0);
  return s;
}

uint32_t uleb_size(uint64_t v) {
  uint32_t n = 1;
  while (v >>= 7) ++n;
  return n;
}

ObjDebugSection debug_info(const std::vector<ObjDebugFunction>& functions, uint32_t text_size, const Strings& str) {
  ObjDebugSection s{".debug_info", SHT_PROGBITS, 0, 1, 0, {}, {}};
  Bytes out{s.bytes};
  constexpr uint32_t kUnitBytes = 38;     // the header and the unit's own entry
  constexpr uint32_t kSubprogramBytes = 14;  // without the type's reference
  // Where the type's entry lands, with references to it as long as that
  // offset takes: the smallest size that holds it.
  uint32_t type_at = 0;
  for (uint32_t ref = 1;; ++ref) {
    type_at = kUnitBytes + uint32_t(functions.size()) * (kSubprogramBytes + ref);
    if (uleb_size(type_at) <= ref) break;
  }
  auto rel = [&](ObjDebugTarget target, uint32_t addend, uint32_t function = 0) {
    s.rels.push_back(ObjDebugRel{out.at(), target, false, function});
    out.u32(addend);
  };
  out.u32(0);  // the length, below
  out.u16(3);
  rel(OBJ_DEBUG_ABBREV, 0);
  out.u8(4);
  out.uleb(1);
  rel(OBJ_DEBUG_LINE, 0);
  rel(OBJ_DEBUG_TEXT, 0);
  rel(OBJ_DEBUG_TEXT, text_size);
  rel(OBJ_DEBUG_STR, str.name);
  rel(OBJ_DEBUG_STR, str.comp_dir);
  rel(OBJ_DEBUG_STR, str.producer);
  out.u16(DW_LANG_Mips_Assembler);
  for (size_t i = 0; i < functions.size(); ++i) {
    const ObjDebugFunction& f = functions[i];
    out.uleb(2);
    rel(OBJ_DEBUG_STR, str.function[i]);
    out.u8(f.global ? 1 : 0);
    out.uleb(type_at);
    if (f.global) {
      rel(OBJ_DEBUG_FUNCTION, 0, f.symbol);
      rel(OBJ_DEBUG_FUNCTION, f.size, f.symbol);
    } else {
      rel(OBJ_DEBUG_TEXT, f.value);
      rel(OBJ_DEBUG_TEXT, f.value + f.size);
    }
  }
  out.uleb(3);
  out.u8(0);
  out.put32_at(0, out.at() - 4);
  return s;
}

ObjDebugSection debug_aranges(uint32_t text_size) {
  ObjDebugSection s{".debug_aranges", SHT_PROGBITS, 0, 8, 0, {}, {}};
  Bytes out{s.bytes};
  out.u32(28);
  out.u16(2);
  s.rels.push_back(ObjDebugRel{out.at(), OBJ_DEBUG_INFO, false, 0});
  out.u32(0);
  out.u8(4);
  out.u8(0);
  out.u32(0);  // to a multiple of twice the address size
  s.rels.push_back(ObjDebugRel{out.at(), OBJ_DEBUG_TEXT, false, 0});
  out.u32(0);
  out.u32(text_size);
  out.u32(0);
  out.u32(0);
  return s;
}

// Pads an entry of .eh_frame that began at `start` to a multiple of 4
// (DW_CFA_nop) and fills in its length.
void end_frame_entry(Bytes& out, uint32_t start) {
  while ((out.at() - start) % 4 != 0) out.u8(DW_CFA_nop);
  out.put32_at(start, out.at() - start - 4);
}

ObjDebugSection eh_frame() {
  ObjDebugSection s{".eh_frame", SHT_PROGBITS, SHF_ALLOC, 4, 0, {}, {}};
  Bytes out{s.bytes};
  // The CIE: version 1, "zR" (pointers PC-relative, 4 bytes), code
  // alignment 1, data alignment -4, the return address in column 8; at
  // entry the frame is %esp + 4 and the return address is at its -4.
  out.u32(0);
  out.u32(0);
  out.u8(1);
  out.str("zR");
  out.uleb(1);
  out.sleb(-4);
  out.uleb(8);
  out.uleb(1);
  out.u8(DW_EH_PE_pcrel | DW_EH_PE_sdata4);
  out.u8(DW_CFA_def_cfa);
  out.uleb(4);
  out.uleb(4);
  out.u8(DW_CFA_offset | 8);
  out.uleb(1);
  end_frame_entry(out, 0);
  for (const Fde& f : fdes) {
    const uint32_t start = out.at();
    out.u32(0);
    out.u32(out.at());  // the distance back to the CIE
    const uint32_t begin = b_obj_mark_offset(f.start_mark);
    s.rels.push_back(ObjDebugRel{out.at(), OBJ_DEBUG_TEXT, true, 0});
    out.u32(begin);
    out.u32(b_obj_mark_offset(f.end_mark) - begin);
    out.uleb(0);
    uint32_t loc = begin;
    for (size_t k = f.first_step; k < f.first_step + f.steps; ++k) {
      const uint32_t at = b_obj_mark_offset(steps[k].mark);
      const uint32_t delta = at - loc;
      if (delta == 0) {
      } else if (delta < 0x40) {
        out.u8(DW_CFA_advance_loc | delta);
      } else if (delta <= 0xff) {
        out.u8(DW_CFA_advance_loc1);
        out.u8(delta);
      } else if (delta <= 0xffff) {
        out.u8(DW_CFA_advance_loc2);
        out.u16(delta);
      } else {
        out.u8(DW_CFA_advance_loc4);
        out.u32(delta);
      }
      loc = at;
      switch (steps[k].step) {
        case b_debug::CFI_PUSHED_EBP:
          out.u8(DW_CFA_def_cfa_offset);
          out.uleb(8);
          out.u8(DW_CFA_offset | 5);
          out.uleb(2);
          break;
        case b_debug::CFI_FRAME_EBP:
          out.u8(DW_CFA_def_cfa_register);
          out.uleb(5);
          break;
        case b_debug::CFI_INNER_LEFT:
          out.u8(DW_CFA_remember_state);
          [[fallthrough]];
        case b_debug::CFI_LAST_LEFT:
          out.u8(DW_CFA_restore | 5);
          out.u8(DW_CFA_def_cfa);
          out.uleb(4);
          out.uleb(4);
          break;
        case b_debug::CFI_INNER_RETURNED: out.u8(DW_CFA_restore_state); break;
        case b_debug::CFI_START:
        case b_debug::CFI_END: break;
      }
    }
    end_frame_entry(out, start);
  }
  return s;
}

}  // namespace

void b_obj_debug_file(int number, std::string_view name) {
  if (size_t(number) > files.size()) files.resize(size_t(number));
  files[size_t(number) - 1] = unescaped(name);
}

void b_obj_debug_line(int file, uint32_t line) {
  if (b_obj_hold_debug(file, line, b_debug::CFI_START, false)) return;
  rows.push_back(Row{b_obj_mark(), uint32_t(file), line});
}

void b_obj_debug_cfi(b_debug::CfiStep step) {
  if (b_obj_hold_debug(0, 0, step, true)) return;
  const uint32_t mark = b_obj_mark();
  switch (step) {
    case b_debug::CFI_START: {
      Fde f;
      f.start_mark = f.end_mark = mark;
      f.first_step = steps.size();
      fdes.push_back(f);
      return;
    }
    case b_debug::CFI_END:
      if (!fdes.empty()) fdes.back().end_mark = mark;
      return;
    case b_debug::CFI_PUSHED_EBP:
    case b_debug::CFI_FRAME_EBP:
    case b_debug::CFI_INNER_LEFT:
    case b_debug::CFI_INNER_RETURNED:
    case b_debug::CFI_LAST_LEFT:
      steps.push_back(Step{mark, step});
      if (!fdes.empty()) ++fdes.back().steps;
      return;
  }
}

std::vector<ObjDebugSection> b_obj_debug_sections(const std::vector<ObjDebugFunction>& functions, uint32_t text_size) {
  std::vector<ObjDebugSection> out;
  if (!rows.empty()) {
    Strings str;
    out.push_back(debug_line(text_size));
    ObjDebugSection strings = debug_str(functions, str);
    out.push_back(debug_info(functions, text_size, str));
    out.push_back(debug_abbrev());
    out.push_back(debug_aranges(text_size));
    out.push_back(std::move(strings));
  }
  if (!fdes.empty()) out.push_back(eh_frame());
  return out;
}
