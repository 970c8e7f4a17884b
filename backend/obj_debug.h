// The object writer's debugging sections (-g): the line table, the minimal
// compilation unit that lets a debugger find it, and the call frame
// information of .eh_frame, as GNU as makes them from .file, .loc and the
// CFI directives.  Back end only.
#pragma once

#include <cstdint>
#include <string_view>

#include "backend/debug_info.h"

// `.file NUMBER "NAME"` (the name as written between the quotes).
void b_obj_debug_file(int number, std::string_view name);
// `.loc FILE LINE` at the current position of .text.
void b_obj_debug_line(int file, uint32_t line);
// A CFI step at the current position of .text.
void b_obj_debug_cfi(b_debug::CfiStep step);
