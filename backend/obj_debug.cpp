#include "backend/obj_debug.h"

void b_obj_debug_file(int, std::string_view) {}
void b_obj_debug_line(int, uint32_t) {}
void b_obj_debug_cfi(b_debug::CfiStep) {}
