// The i386 back end.  Output goes through one large buffer: each line is
// formatted straight into its free space and the buffer is written with one
// fwrite when it fills up and once more at exit.
#include "backend/backend-x86.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "driver/message.h"

// ---------------------------------------------------------------------------
// The output buffer

namespace {
constexpr size_t kOutCapacity = size_t{1} << 20;
char out_buf[kOutCapacity];
size_t out_len = 0;
int out_error = 0;  // errno of the first failed write, 0 while all is well

void out_write(const char* p, size_t n) {
  if (out_error != 0) return;
  if (fwrite(p, 1, n, stdout) != n || fflush(stdout) != 0) out_error = errno != 0 ? errno : EIO;
}

void out_drain() {
  out_write(out_buf, out_len);
  out_len = 0;
}

// Formats into the free space; drains and retries when the line does not fit.
void out_vformat(const char* fmt, va_list ap, bool newline) {
  for (int attempt = 0;; ++attempt) {
    va_list aq;
    va_copy(aq, ap);
    size_t room = kOutCapacity - out_len;
    int n = vsnprintf(out_buf + out_len, room, fmt, aq);
    va_end(aq);
    if (n < 0) return;
    size_t need = size_t(n) + (newline ? 1 : 0);
    if (need < room) {
      out_len += size_t(n);
      if (newline) out_buf[out_len++] = '\n';
      return;
    }
    if (attempt == 0 && out_len > 0) {
      out_drain();
      continue;
    }
    // Longer than the whole buffer: format on the heap and write it directly.
    char* big = static_cast<char*>(malloc(need + 1));
    if (big == nullptr) fatal("out of memory for an output line");
    va_copy(aq, ap);
    vsnprintf(big, size_t(n) + 1, fmt, aq);
    va_end(aq);
    if (newline) big[n] = '\n';
    out_drain();
    out_write(big, need);
    free(big);
    return;
  }
}
}  // namespace

void emit(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  out_vformat(fmt, ap, true);
  va_end(ap);
}

void emitn(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  out_vformat(fmt, ap, false);
  va_end(ap);
}

int b_flush_output() {
  out_drain();
  if (out_error == 0 && fflush(stdout) != 0) out_error = errno != 0 ? errno : EIO;
  return out_error;
}

void b_lineno_comment(int line) { emit(" #%5d", line); }
