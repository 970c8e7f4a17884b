// Line information for a debugger (-g): which source line each piece of
// code came from, and how each function's frame is laid out, so that gdb
// can break, step and unwind by source line.  Only the back end's own files
// include it.
//
// The scanner reports each new line (b_lineno_comment) and each line marker
// of the preprocessor (b_source_marker); the first instruction written after
// a new line began carries the line: in the text a `.loc` right before it
// (and a `.file` before the first `.loc` that names a file), in an object a
// row of the line table at the instruction's address.  So a line gets one
// `.loc` when it produced code and none otherwise.  The frame is described
// by CFI directives at the prologue's and the returns' instructions (in an
// object: the .eh_frame entries GNU as makes from them).
#pragma once

#include <cstdint>

namespace b_debug {

// Whether -g is on.
inline bool enabled = false;
// A new source line began and has written no code yet (only with -g), so
// the next instruction line writes its .loc first.
inline bool loc_pending = false;

// The .loc of the pending line (and the .file of its file, the first time)
// in the text; the row of the line table at the current position of .text
// in an object.  Both clear loc_pending.
void text_loc();
void object_loc();

// A new line began: the scanner's line `line` (line markers count, as every
// line does).
void new_line(int line);

// The frame's steps, where the prologue and the returns take them.
enum CfiStep : uint8_t {
  CFI_START,          // after the function's label: .cfi_startproc
  CFI_PUSHED_EBP,     // after pushl %ebp: the frame is 8 bytes, %ebp saved at -8
  CFI_FRAME_EBP,      // after movl %esp, %ebp: the frame is addressed from %ebp
  CFI_INNER_LEFT,     // after the leave of a return inside the body (state kept)
  CFI_INNER_RETURNED, // after its ret: the code after it is still in the frame
  CFI_LAST_LEFT,      // after the leave of the function's last return
  CFI_END,            // after its ret: .cfi_endproc
};
void cfi(CfiStep step);

}  // namespace b_debug
