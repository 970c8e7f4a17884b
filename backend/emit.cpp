// The back end's emitter: the output buffer and its writes, the two sinks,
// the run-time formatter behind emit and emitn, the flush, the line markers
// and the names of comment lines.
#include "backend/emit.h"

#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "backend/opt.h"
#include "backend/out_writer.h"
#include "driver/message.h"

namespace b_emit {

alignas(64) char out_first[kOutCapacity];
char* out_buf = out_first;
char* out_limit = out_first + kOutCapacity;
char* out_cur = out_first;
unsigned out_drains = 0;
char* long_line = nullptr;
bool object_output = false;

namespace {
bool object_finished = false;  // the object is written
std::string* holding = nullptr;  // where the text goes while it is held back
}  // namespace

namespace {
// The store that is the buffer now, and the output buffer it stands for.
std::vector<char>* store = nullptr;
char* saved_buf = nullptr;
char* saved_limit = nullptr;
char* saved_cur = nullptr;

// Room for `need` bytes more in the store; its bytes move with it.
[[gnu::noinline]] void store_grow(size_t need) {
  const size_t used = size_t(out_cur - out_buf);
  if (size_t(out_limit - out_cur) < need) {
    size_t size = store->size() * 2;
    if (size < used + need) size = used + need;
    store->resize(size);
    out_buf = store->data();
    out_cur = out_buf + used;
    out_limit = out_buf + store->size();
  }
  ++out_drains;
}
}  // namespace

void out_store_begin(std::vector<char>* into) {
  if (into->size() < kOutCapacity) into->resize(kOutCapacity);
  saved_buf = out_buf;
  saved_limit = out_limit;
  saved_cur = out_cur;
  store = into;
  out_buf = out_cur = into->data();
  out_limit = out_buf + into->size();
}

void out_store_end() {
  out_buf = saved_buf;
  out_limit = saved_limit;
  out_cur = saved_cur;
  store = nullptr;
}

void out_write(const char* p, size_t n) {
  if (store != nullptr) [[unlikely]] {
    store_grow(n);
    memcpy(out_cur, p, n);
    out_cur += n;
    return;
  }
  if (holding != nullptr) {
    holding->append(p, n);
    return;
  }
  b_writer_write_now(p, n);
}

void out_drain() {
  if (store != nullptr) [[unlikely]] {
    store_grow(kOutCapacity / 16);
    return;
  }
  if (holding != nullptr) {
    holding->append(out_buf, size_t(out_cur - out_buf));
  } else {
    out_buf = b_writer_hand_off(out_buf, size_t(out_cur - out_buf));
    out_limit = out_buf + kOutCapacity;
  }
  out_cur = out_buf;
  ++out_drains;
}

[[gnu::noinline]] void out_put_slow(const char* p, size_t n) {
  if (n >= kOutCapacity) {
    out_drain();
    out_write(p, n);
    return;
  }
  while (n > 0) {
    if (out_cur == out_limit) out_drain();
    size_t k = size_t(out_limit - out_cur);
    if (k > n) k = n;
    memcpy(out_cur, p, k);
    out_cur += k;
    p += k;
    n -= k;
  }
}

[[gnu::noinline]] char* out_room_slow(size_t need) {
  if (store != nullptr) [[unlikely]] {
    store_grow(need);
    return out_cur;
  }
  out_drain();
  if (need <= kOutCapacity) return out_buf;
  long_line = static_cast<char*>(malloc(need));
  if (long_line == nullptr) fatal("out of memory for an output line");
  return long_line;
}

[[gnu::noinline]] void out_finish_long_line(const char* end) {
  out_write(long_line, size_t(end - long_line));
  free(long_line);
  long_line = nullptr;
}

[[gnu::noinline]] void replay_bytes(const KeptText& kept) {
  const size_t len = kept.len - kKeptBytes;
  if (b_obj_capturing) [[unlikely]] {
    b_obj_capture_bytes(kept.text, len);
    return;
  }
  uint8_t* p = b_obj_room(kKeptBlock);
  if (len <= kKeptBlock) [[likely]] {
    memcpy(p, kept.text, kKeptBlock);
  } else {
    p = b_obj_room(len);
    memcpy(p, kept.text, len);
  }
  b_obj_commit(p + len);
}

[[noreturn]] void b_out_of_memory_for_a_line() { fatal("out of memory for an output line"); }

namespace {
// The lines before the first instruction line, the .loc, the rest.
void put_lines_with_loc(const char* text, size_t len) {
  size_t at = 0;
  while (at < len && !b_code_line_at(text + at)) {
    const void* nl = memchr(text + at, '\n', len - at);
    at = nl == nullptr ? len : size_t(static_cast<const char*>(nl) - text) + 1;
  }
  out_put(text, at);
  if (at == len) return;
  b_debug::text_loc();
  out_put(text + at, len - at);
}
}  // namespace

void put_text_with_loc(const char* text, size_t len) {
  put_lines_with_loc(text, len);
  free(const_cast<char*>(text));
}

void replay_with_loc(const KeptText& kept) {
  if (kept.len >= kKeptBytes) {
    if (kept.len > kKeptBytes) b_debug::object_loc();
    replay_bytes(kept);
    return;
  }
  put_lines_with_loc(kept.text, kept.len);
}

void keep_copy(KeptText* slot, const char* end, size_t len) {
  const size_t room = len > kKeptBlock ? len : kKeptBlock;
  char* copy = static_cast<char*>(calloc(room, 1));
  if (copy == nullptr) return;  // the text is written anew next time
  memcpy(copy, end - len, len);
  slot->text = copy;
  slot->len = len;
}

// The rest of a comment written in pieces up to a tag that has no name:
// my_print_typetag stops the run there through bug, so this never returns
// (and the compiler knows that no null name reaches a "%s" after it).
[[noreturn]] void unnamed_tag(TYPETAG tag) {
  my_print_typetag(tag);
  bug("illegal tag in \"my_print_typetag\"");
}

// The name of the tag that a comment line prints after `head`.  A tag
// without a name stops the run in my_print_typetag after the head, as a
// comment written in pieces would.
const TagName& comment_tag_name(const char* head, TYPETAG tag) {
  const TagName& name = typetag_name(tag);
  if (name.empty()) [[unlikely]] {
    emitn("%s", head);
    unnamed_tag(tag);
  }
  return name;
}

// The printed form of an operator code (its zero-padded text is also a C
// string).
const OpText& arith_op_text(B_ARITH_REL_OP op) {
  static constexpr OpText kTexts[] = {OpText(" + "),  OpText(" - "),  OpText(" * "), OpText(" / "),
                                      OpText(" % "),  OpText(" < "),  OpText(" <= "), OpText(" > "),
                                      OpText(" >= "), OpText(" == "), OpText(" != ")};
  static constexpr OpText kNoSuchOp("NO SUCH OP");
  if (op < B_ADD || op > B_NE) return kNoSuchOp;
  return kTexts[op];
}

}  // namespace b_emit

using namespace b_emit;

namespace {
// Formats into the free space with vsnprintf; drains and retries when the
// text does not fit.
[[gnu::format(printf, 1, 0)]] void out_vformat(const char* fmt, va_list ap, bool newline) {
  for (int attempt = 0;; ++attempt) {
    va_list aq;
    va_copy(aq, ap);
    size_t room = size_t(out_limit - out_cur);
    int n = vsnprintf(out_cur, room, fmt, aq);
    va_end(aq);
    if (n < 0) return;
    size_t need = size_t(n) + (newline ? 1 : 0);
    if (need < room) {
      out_cur += n;
      if (newline) *out_cur++ = '\n';
      return;
    }
    if (attempt == 0 && out_cur != out_buf) {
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

// Run-time formats are text only (comments, and tests' own lines).
void emit(const char* fmt, ...) {
  if (object_output) return;
  va_list ap;
  va_start(ap, fmt);
  out_vformat(fmt, ap, true);
  va_end(ap);
}

void emitn(const char* fmt, ...) {
  if (object_output) return;
  va_list ap;
  va_start(ap, fmt);
  out_vformat(fmt, ap, false);
  va_end(ap);
}

void b_emit::out_hold_begin(std::string* into) {
  out_drain();
  holding = into;
}

void b_emit::out_hold_end() {
  out_drain();
  holding = nullptr;
}

std::string* b_emit::out_hold_pause() {
  if (holding == nullptr) return nullptr;
  out_drain();
  std::string* into = holding;
  holding = nullptr;
  return into;
}

void b_emit::out_hold_resume(std::string* into) {
  if (into == nullptr) return;
  out_hold_begin(into);
}

void b_set_object_output(bool on) {
  object_output = on;
  if (!on) return;
  ObjOutput output;
  output.put = [](const void* bytes, size_t len) { out_put(static_cast<const char*>(bytes), len); };
  // The object writer writes fields in place (pwrite) after a flush, so a
  // flush waits until the bytes before them are out.
  output.flush = [] {
    out_drain();
    b_writer_sync();
  };
  output.failed = [](int err) { b_writer_failed(err); };
  output.fd = fileno(stdout);
  b_obj_start(output);
}

void b_finish_object() {
  if (!object_output) return;
  b_obj_finish();
  object_finished = true;
}

// For an object that is not finished (a failed compilation) or not all
// written (a failed write) whatever was written of it is taken back.
// The writer's thread is joined before the process ends, on every way
// out (msg_exit calls this).
int b_flush_output() {
  if (store != nullptr) out_store_end();
  if (object_output && !object_finished) {
    out_cur = out_buf;
    b_writer_sync();  // what is pending is written before it is cut off
    b_obj_abandon();
  }
  out_drain();
  b_writer_finish();
  if (b_writer_error() == 0 && fflush(stdout) != 0) b_writer_failed(errno != 0 ? errno : EIO);
  if (object_output && object_finished && b_writer_error() != 0) b_obj_abandon();
  return b_writer_error();
}

// The scanner asks for the markers of a file's lines in order, so the last
// marker is kept and the next one is made from it by counting its number up
// in place: trailing '9's become '0' and the carry goes to the digit before
// them, or turns the blank before them into '1'.  That is " #%5d" of the
// next number as long as it has at most five digits; other numbers, and
// numbers out of order, are formatted from the template.
namespace {
int marker_line = -1;  // the number in `marker`, -1 before the first
char marker[16];       // " #%5d" and a newline, 8 bytes
constexpr int kMarkerMax = 99999;
}  // namespace

namespace {
// A marker out of order or out of range, or the first: from the template.
// In an object the markers mean nothing (no marker is ever kept, so every
// call comes here).
// Under -g every marker comes here (none is kept), after the source line
// is noted.
[[gnu::noinline]] void lineno_comment_anew(int line) {
  if (b_debug::enabled) b_debug::new_line(line);
  if (object_output) return;
  if (line < 0 || line > kMarkerMax) {
    marker_line = -1;
    EMIT(" #%5d", line);
    return;
  }
  b_format_line<" #%5d", true>(marker, b_line_values<" #%5d">(line));
  marker_line = line;
  char* dst = out_cur;
  if (dst > out_limit - 8) [[unlikely]]
    dst = out_room_slow(8);
  memcpy(dst, marker, 8);
  out_cur = dst + 8;
  if (b_debug::enabled) marker_line = -1;
}

[[gnu::noinline]] void lineno_comment_room() {
  if (out_cur > out_limit - 8) out_cur = out_room_slow(8);
}
}  // namespace

void b_lineno_comment(int line) {
  B_OPT(lineno_comment(line));
  if (line != marker_line + 1 || marker_line < 0 || line > kMarkerMax) [[unlikely]] {
    lineno_comment_anew(line);
    return;
  }
  char* p = marker + 6;
  if (*p != '9') [[likely]] {
    ++*p;
  } else {
    while (*p == '9') *p-- = '0';
    *p = *p == ' ' ? '1' : char(*p + 1);
  }
  marker_line = line;
  if (out_cur > out_limit - 8) [[unlikely]]
    lineno_comment_room();
  memcpy(out_cur, marker, 8);
  out_cur += 8;
}

