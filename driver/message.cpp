// The message routines.  Every diagnostic is composed in memory and written
// whole, with one write, to the unbuffered diagnostic stream, prefixed with
// the scanner's current line; failed writes are not reported.
// fatal and bug leave through msg_exit, which flushes the assembly written so
// far, so output already produced is never lost.
#include "driver/message.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "front/scanner.h"

FILE* errfp = stderr;

// What msg_exit calls to write out the pending output (main installs the
// back end's); none: nothing is pending.
static msg_flush_func flush_output = nullptr;

void msg_establish_flush_func(msg_flush_func f) { flush_output = f; }

static int compiler_messages = 0;
static int compiler_warnings = 0;
static int compiler_errors = 0;

int sc_line() { return yy_lineno(); }

int msg_message_count() { return compiler_messages; }
int msg_warning_count() { return compiler_warnings; }
int msg_error_count() { return compiler_errors; }

// Writes `head` (already formatted), the text of fmt/ap and, when asked, a
// newline, all with one fwrite.  Short messages are composed on the stack.
[[gnu::format(printf, 2, 0)]] static void write_message(const char* head, const char* fmt, va_list ap,
                                                        bool newline) {
  char small[1024];
  size_t head_len = strlen(head);
  va_list aq;
  va_copy(aq, ap);
  int n = vsnprintf(nullptr, 0, fmt, aq);
  va_end(aq);
  if (n < 0) n = 0;
  size_t total = head_len + size_t(n) + (newline ? 1 : 0);
  char* text = total + 1 <= sizeof small ? small : static_cast<char*>(malloc(total + 1));
  if (text == nullptr) {  // no memory: write the pieces one by one
    fputs(head, errfp);
    vfprintf(errfp, fmt, ap);
    if (newline) fputc('\n', errfp);
    return;
  }
  memcpy(text, head, head_len);
  vsnprintf(text + head_len, size_t(n) + 1, fmt, ap);
  if (newline) text[total - 1] = '\n';
  fwrite(text, 1, total, errfp);
  if (text != small) free(text);
}

void msgn(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  write_message("", fmt, ap, false);
  va_end(ap);
  ++compiler_messages;
}

void msg(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  write_message("", fmt, ap, true);
  va_end(ap);
  ++compiler_messages;
}

// "[fatal error] " or "BUG: " (or nothing), then "line N: ", text, newline.
[[gnu::format(printf, 2, 0)]] static void vmessage_after(const char* severity, const char* fmt, va_list ap) {
  char head[64];
  snprintf(head, sizeof head, "%sline %d: ", severity, sc_line());
  write_message(head, fmt, ap, true);
  ++compiler_messages;
}

void vmessage(const char* fmt, va_list ap) { vmessage_after("", fmt, ap); }

// Prefix, severity word, text, newline; the counter last.
[[gnu::format(printf, 3, 0)]] static void vseverity(int line, const char* word, const char* fmt, va_list ap) {
  char head[64];
  snprintf(head, sizeof head, "line %d: %s", line, word);
  write_message(head, fmt, ap, true);
}

void warning(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  vseverity(sc_line(), "WARNING -- ", fmt, ap);
  va_end(ap);
  ++compiler_warnings;
}

void warning_at(int line, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  vseverity(line, "WARNING -- ", fmt, ap);
  va_end(ap);
  ++compiler_warnings;
}

void error(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  vseverity(sc_line(), "ERROR -- ", fmt, ap);
  va_end(ap);
  ++compiler_errors;
}

void fatal(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  vmessage_after("[fatal error] ", fmt, ap);
  va_end(ap);
  msg_exit(1);
}

void bug(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  vmessage_after("BUG: ", fmt, ap);
  va_end(ap);
  msg_exit(1);
}

void msg_exit(int status) {
  int err = flush_output != nullptr ? flush_output() : 0;
  if (err != 0) {
    fprintf(stderr, "onecc: cannot write output: %s\n", strerror(err));
    status = 2;
  }
  fflush(errfp);
  exit(status);
}
