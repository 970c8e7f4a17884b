// The message routines.  Every diagnostic is written whole, at once, to the
// unbuffered diagnostic stream, prefixed with the scanner's current line.
// fatal and bug leave through msg_exit, which flushes the assembly written so
// far, so output already produced is never lost.
#include "driver/message.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "backend/backend-x86.h"
#include "front/scanner.h"

FILE* errfp = stderr;

static int compiler_messages = 0;
static int compiler_warnings = 0;
static int compiler_errors = 0;

int sc_line() { return yy_lineno(); }

int msg_message_count() { return compiler_messages; }
int msg_warning_count() { return compiler_warnings; }
int msg_error_count() { return compiler_errors; }

void msgn(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  vfprintf(errfp, fmt, ap);
  va_end(ap);
  ++compiler_messages;
}

void msg(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  vfprintf(errfp, fmt, ap);
  va_end(ap);
  fputc('\n', errfp);
  ++compiler_messages;
}

void vmessage(const char* fmt, va_list ap) {
  fprintf(errfp, "line %d: ", sc_line());
  vfprintf(errfp, fmt, ap);
  fputc('\n', errfp);
  ++compiler_messages;
}

// Prefix, severity word, text, newline; the counter last.
static void vseverity(const char* word, const char* fmt, va_list ap) {
  fprintf(errfp, "line %d: %s", sc_line(), word);
  vfprintf(errfp, fmt, ap);
  fputc('\n', errfp);
}

void warning(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  vseverity("WARNING -- ", fmt, ap);
  va_end(ap);
  ++compiler_warnings;
}

void error(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  vseverity("ERROR -- ", fmt, ap);
  va_end(ap);
  ++compiler_errors;
}

void fatal(const char* fmt, ...) {
  fputs("[fatal error] ", errfp);
  va_list ap;
  va_start(ap, fmt);
  vmessage(fmt, ap);
  va_end(ap);
  msg_exit(1);
}

void bug(const char* fmt, ...) {
  fputs("BUG: ", errfp);
  va_list ap;
  va_start(ap, fmt);
  vmessage(fmt, ap);
  va_end(ap);
  msg_exit(1);
}

void msg_exit(int status) {
  int err = b_flush_output();
  if (err != 0) {
    fprintf(stderr, "onecc: cannot write output: %s\n", strerror(err));
    status = 2;
  }
  fflush(errfp);
  exit(status);
}
