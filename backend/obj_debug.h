// The object writer's debugging sections (-g): the line table, the minimal
// compilation unit that lets a debugger find it, and the call frame
// information of .eh_frame, made as GNU as makes them from the .file, .loc
// and CFI directives of onecc's text.  Back end only.
//
// While the operations run, the rows of the line table and the CFI steps
// are noted at marks of the object sink (b_obj_mark: a position in .text
// that follows the code as its jumps are relaxed); at the end the object
// sink hands over the functions with their final places and takes the
// sections, whose relocations name .text, the debugging sections or a
// function's symbol.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "backend/debug_info.h"

// `.file NUMBER "NAME"` (the name as written between the quotes).
void b_obj_debug_file(int number, std::string_view name);
// `.loc FILE LINE` at the current position of .text.
void b_obj_debug_line(int file, uint32_t line);
// A CFI step at the current position of .text.
void b_obj_debug_cfi(b_debug::CfiStep step);

// A function symbol of the object, in the order of the symbols.
struct ObjDebugFunction {
  std::string_view name;
  uint32_t value = 0, size = 0;
  bool global = false;
  uint32_t symbol = 0;  // the caller's own number for it (ObjDebugRel::function)
};

// What a field of a debugging section refers to; the field holds the
// addend.
enum ObjDebugTarget : uint8_t {
  OBJ_DEBUG_TEXT,      // the section symbol of .text
  OBJ_DEBUG_INFO,      // of .debug_info, and so on
  OBJ_DEBUG_ABBREV,
  OBJ_DEBUG_LINE,
  OBJ_DEBUG_STR,
  OBJ_DEBUG_FUNCTION,  // a global function's own symbol
};

struct ObjDebugRel {
  uint32_t offset;
  ObjDebugTarget target;
  bool pc32;
  uint32_t function;  // for OBJ_DEBUG_FUNCTION: ObjDebugFunction::symbol
};

struct ObjDebugSection {
  const char* name;
  uint32_t type, flags, align, entsize;
  std::vector<uint8_t> bytes;
  std::vector<ObjDebugRel> rels;
};

// The sections -g adds to the object (none when nothing was noted: no
// function), in GNU as's order: .debug_line, .debug_info, .debug_abbrev,
// .debug_aranges, .debug_str, .eh_frame.  `text_size` is the final size of
// .text; the marks must be final.
std::vector<ObjDebugSection> b_obj_debug_sections(const std::vector<ObjDebugFunction>& functions, uint32_t text_size);
