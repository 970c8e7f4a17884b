// Diagnostics and listings: the one family of message routines.
#pragma once

#include <cstdarg>
#include <cstdio>

// The diagnostic stream; the driver points it at standard error first thing.
extern FILE* errfp;

// Listings (symbol-table dump, type printing): no prefix.
[[gnu::format(printf, 1, 2)]] void msgn(const char* fmt, ...);
[[gnu::format(printf, 1, 2)]] void msg(const char* fmt, ...);
// "line N: " + text + newline.
[[gnu::format(printf, 1, 0)]] void vmessage(const char* fmt, va_list ap);
// "line N: WARNING -- text" / "line N: ERROR -- text"; both return.
[[gnu::format(printf, 1, 2)]] void warning(const char* fmt, ...);
[[gnu::format(printf, 1, 2)]] void error(const char* fmt, ...);
// A warning about an earlier line (one that can only be given later, at
// the end of the input).
[[gnu::format(printf, 2, 3)]] void warning_at(int line, const char* fmt, ...);
// "[fatal error] line N: text" / "BUG: line N: text"; both end the run with status 1.
[[noreturn, gnu::format(printf, 1, 2)]] void fatal(const char* fmt, ...);
[[noreturn, gnu::format(printf, 1, 2)]] void bug(const char* fmt, ...);

// The current source line (the scanner's line counter).
int sc_line();

// Counters, for tests and curious callers; nothing in the compiler decides on them.
int msg_message_count();
int msg_warning_count();
int msg_error_count();

// The routine that writes out the pending output and returns 0, or the errno
// of a failed write.  The driver installs the back end's first thing, so
// that this module needs nothing of the back end (as the symbol table takes
// its dump routine).
using msg_flush_func = int (*)();
void msg_establish_flush_func(msg_flush_func f);

// The one way out of the process: flushes the assembly output and exits with
// `status`, or with status 2 and "onecc: cannot write output: REASON" when the
// output could not be written.
[[noreturn]] void msg_exit(int status);
