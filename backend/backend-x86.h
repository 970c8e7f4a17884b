// The i386 back end: one routine per stack-machine operation, each writing
// its comment line and then its instructions.
#pragma once

#include "types/types.h"

// The line writer.  All assembly goes through one large buffer that is
// written to standard output when full and by b_flush_output at exit.
[[gnu::format(printf, 1, 2)]] void emit(const char* fmt, ...);   // text + newline
[[gnu::format(printf, 1, 2)]] void emitn(const char* fmt, ...);  // text only

// Writes out what the buffer holds.  Returns 0, or the errno of the first
// failed write (after which nothing more is written).
int b_flush_output();

// Writes " #%5d" with the number of the source line that begins.
void b_lineno_comment(int line);
