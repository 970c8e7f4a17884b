// The back end's emitter: the output buffer, the line writer behind EMIT
// and EMITN with its two sinks, the kept texts, and the names that comment
// lines print.  Only the back end's own files include it; the operations are
// in backend-x86.cpp and x86_arith.cpp.
//
// Output goes through one large buffer that is written to standard output
// with write(2) when it fills up and once more at exit.  EMIT and EMITN take
// printf formats apart at compile time (backend/asm_template.h): a line is
// stored straight into the buffer's free space as constant text and
// hand-converted numbers and names, giving exactly printf's text, and the
// compiler checks every template against its arguments as it checks printf.
// With -c the same lines go to the object writer instead: EMIT hands each
// template to b_obj_line (backend/x86_encode.h), which stores the machine
// code, data and symbols the lines mean in the object sink
// (backend/obj_sink), and both sinks are compiled for every template.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "backend/asm_template.h"
#include "backend/backend-x86.h"
#include "backend/debug_info.h"
#include "backend/obj_sink.h"
#include "backend/x86_encode.h"
#include "backend/x86_regforms.h"

namespace b_emit {

// ---------------------------------------------------------------------------
// The output buffer

// The buffer being filled: one of the output writer's (backend/out_writer),
// which writes the full ones out while the next is filled.
constexpr size_t kOutCapacity = size_t{1} << 20;
extern char out_first[kOutCapacity];  // the first buffer
extern char* out_buf;
extern char* out_limit;      // out_buf + kOutCapacity
extern char* out_cur;        // the end of what the buffer holds
extern unsigned out_drains;  // how often a buffer has been handed over
// A line longer than the whole buffer is formatted on the heap.
extern char* long_line;

// Writes n bytes to standard output after everything before them; after a
// failure nothing more is written.  (While a store is the buffer, below,
// they are added to the store.)
void out_write(const char* p, size_t n);
// Hands what the buffer holds to the writer and takes an empty buffer (or,
// while a store is the buffer, makes the store larger).
void out_drain();
// Under -O, while a function is held (backend/opt.h), its lines are written
// into a store of the optimiser's instead of the output buffer:
// out_store_begin makes `store` the buffer (from its start), a full store
// grows and keeps its bytes, and out_store_end gives the output buffer back
// as it was.  The bytes are the store's first ones, at offsets that stay
// put while it grows.  If the run ends while a store is the buffer (an
// error in the function), what the store holds is not written: only the
// output before the function is.
void out_store_begin(std::vector<char>* store);
void out_store_end();
// From out_hold_begin to out_hold_end the text written goes to `into`
// instead of standard output (what the buffer held before is written out
// first).
void out_hold_begin(std::string* into);
void out_hold_end();
// A line that has to come before the held text wherever that is put (a
// .file, which every later .loc may name) is written between
// out_hold_pause, which gives back the hold's string (null when nothing is
// held) with what the buffer held put into it, and out_hold_resume.
std::string* out_hold_pause();
void out_hold_resume(std::string* into);
// Appends n bytes, draining the buffer as often as it fills; a block
// larger than the buffer goes out directly after what the buffer holds.
void out_put_slow(const char* p, size_t n);
inline void out_put(const char* p, size_t n) {
  if (n > size_t(out_limit - out_cur)) {
    out_put_slow(p, n);
    return;
  }
  memcpy(out_cur, p, n);
  out_cur += n;
}

// Room for a line of up to `need` bytes when the free space is too small:
// the buffer after draining it, or for a line longer than the whole buffer
// a heap block, which out_finish_long_line then writes out.
char* out_room_slow(size_t need);
void out_finish_long_line(const char* end);
[[noreturn]] void b_out_of_memory_for_a_line();

// Where a template's code begins: a line that is an instruction (a tab and
// a mnemonic) carries the source line that is pending under -g.  0: the
// template begins with one; 1: a later line of it is one (after an
// operation's comment); -1: it has none.
inline constexpr bool b_code_line_at(const char* p) { return p[0] == '\t' && p[1] >= 'a' && p[1] <= 'z'; }
template <BTemplate T>
constexpr int code_at() {
  if (b_code_line_at(T.text)) return 0;
  for (size_t i = 0; T.text[i] != 0; ++i) {
    if (T.text[i] == '\n' && b_code_line_at(T.text + i + 1)) return 1;
  }
  return -1;
}
template <BTemplate T>
constexpr bool is_code() {
  return code_at<T>() >= 0;
}

// Writes `len` bytes of a template's text with the pending line's .loc
// before its first instruction line.
void put_text_with_loc(const char* text, size_t len);

// Writes one line of a compile-time template (with a newline when asked).
// The bound is known from the template, plus the lengths of its strings; a
// template without strings never needs more than a drained buffer.
// Always inlined, so that constant arguments (the 8 of a push) fold into
// the constant text.
template <BTemplate T, bool Newline, typename... A>
[[gnu::always_inline]] inline void put_line(const A&... args) {
  const auto values = b_line_values<T>(args...);
  using Values = decltype(values);
  if constexpr (code_at<T>() == 0) {
    if (b_debug::loc_pending) [[unlikely]]
      b_debug::text_loc();
  } else if constexpr (code_at<T>() > 0) {
    if (b_debug::loc_pending) [[unlikely]] {
      // Formatted apart, so that the .loc goes in after the comment.
      size_t need;
      if constexpr (b_line_unbounded<T, Values>()) {
        need = b_line_bound<T, Newline>(values);
      } else {
        need = b_line_fixed_bound<T, Values>();
      }
      char* text = static_cast<char*>(malloc(need));
      if (text == nullptr) b_out_of_memory_for_a_line();
      put_text_with_loc(text, size_t(b_format_line<T, Newline>(text, values) - text));
      return;
    }
  }
  char* dst = out_cur;
  if constexpr (b_line_unbounded<T, Values>()) {
    const size_t need = b_line_bound<T, Newline>(values);
    if (need > size_t(out_limit - dst)) [[unlikely]]
      dst = out_room_slow(need);
    char* end = b_format_line<T, Newline>(dst, values);
    if (long_line != nullptr) [[unlikely]] {
      out_finish_long_line(end);
      return;
    }
    out_cur = end;
  } else {
    // The bound is a constant here (a few dozen bytes), so the test is one
    // comparison with the buffer's end less a constant.
    constexpr size_t need = b_line_fixed_bound<T, Values>();
    static_assert(need <= kOutCapacity);
    if (dst > out_limit - need) [[unlikely]]
      dst = out_room_slow(need);
    out_cur = b_format_line<T, Newline>(dst, values);
  }
}

// The sink the lines go to: the assembly text (the default), or the object
// writer, which takes the same lines in their compile-time encodings
// (backend/x86_encode.h).
extern bool object_output;

// The object writer's side of a template line; code first notes the
// source line that is pending under -g.
template <BTemplate T, typename... A>
[[gnu::always_inline]] inline void obj_line(const A&... args) {
  if constexpr (is_code<T>()) {
    if (b_debug::loc_pending) [[unlikely]]
      b_debug::object_loc();
  }
  b_obj_line<T>(args...);
}

}  // namespace b_emit

// EMIT writes one line of a template, EMITN the same without the newline.
// The template is a string literal; the unevaluated check lets the compiler
// match it against the arguments as a printf format.  Both sinks are
// compiled for every template, so a template without an encoding does not
// compile.  EMITN writes a piece of a comment line, which means nothing in
// an object.
#define EMIT(fmt, ...)                                                                     \
  (B_TEMPLATE_CHECK(fmt __VA_OPT__(, ) __VA_ARGS__),                                      \
   b_emit::object_output ? b_emit::obj_line<fmt>(__VA_ARGS__) : b_emit::put_line<fmt, true>(__VA_ARGS__))
// EMIT_R writes a template with register holes ("%%%s", backend/x86_regforms.h):
// the text names the registers given, the object takes each combination's
// own encoding.
#define EMIT_R(fmt, ...)                                                                  \
  (B_TEMPLATE_CHECK(fmt, __VA_ARGS__),                                                   \
   b_emit::object_output ? b_obj_line_regs<fmt>(__VA_ARGS__) : b_emit::put_line<fmt, true>(__VA_ARGS__))
#define EMITN(fmt, ...) \
  (B_TEMPLATE_CHECK(fmt __VA_OPT__(, ) __VA_ARGS__), b_emit::object_output ? void() : b_emit::put_line<fmt, false>(__VA_ARGS__))

namespace b_emit {

// ---------------------------------------------------------------------------
// Kept texts
//
// The lines of some operations (b_deref, b_assign, b_convert, b_negate,
// b_arith_rel_op, and b_ptr_arith_op, b_push_loc_addr and b_push_const_int
// for small numbers) depend on nothing but their arguments, small
// enumerations and numbers: no name, label or module state goes into them.
// Such an operation writes the lines of an argument combination through its
// templates the first time, keeps a copy of the bytes, and from then on
// copies those: the same text as writing them again.  A combination that the operation refuses
// ends the run in bug, so nothing is kept for it.  The copies live for the
// whole run; there are a few thousand combinations at most, and only those
// the input uses are kept.

struct KeptText {
  char* text = nullptr;  // nullptr: not written yet
  size_t len = 0;
};

constexpr size_t kNoCombination = SIZE_MAX;  // an argument out of range
constexpr size_t kKeepRoom = 1024;  // more than any of these operations writes

// The index of a pair of arguments in a table of count_a * count_b kept
// texts, or kNoCombination.
constexpr size_t combination(uint32_t a, size_t count_a, uint32_t b, size_t count_b) {
  return a < count_a && b < count_b ? a * count_b + b : kNoCombination;
}

// Kept copies hold at least this many bytes (zeros after the text), so
// that a text this long is copied as one fixed block, in line: for these
// hundred-odd bytes cheaper than a call of memcpy.  The bytes after the
// text are overwritten by the next line.
constexpr size_t kKeptBlock = 128;

// For the object writer the kept "text" is the machine code the lines
// meant; its length has kKeptBytes added, so that the text's own test of
// the length sends it the other way.
constexpr size_t kKeptBytes = size_t{1} << 63;

// Copies a kept text of machine code into the object.
void replay_bytes(const KeptText& kept);
// Keeps a copy of `len` bytes that end at `end`.
void keep_copy(KeptText* slot, const char* end, size_t len);

// Writes the kept text of combination i, if there is one.
// Under -g, with a source line pending: the kept text with the line's .loc
// (or row) before its first instruction.
void replay_with_loc(const KeptText& kept);

template <size_t N>
inline bool replayed(const KeptText (&kept)[N], size_t i) {
  if (i >= N || kept[i].text == nullptr) return false;
  if (b_debug::loc_pending) [[unlikely]] {
    replay_with_loc(kept[i]);
    return true;
  }
  const size_t len = kept[i].len;
  if (len <= kKeptBlock && out_cur <= out_limit - kKeptBlock) [[likely]] {
    memcpy(out_cur, kept[i].text, kKeptBlock);
    out_cur += len;
  } else if (len >= kKeptBytes) {
    replay_bytes(kept[i]);
  } else {
    out_put(kept[i].text, len);
  }
  return true;
}

// Keeps what an operation writes from the keeper's start to the end of the
// operation (the keeper's end), unless the buffer was written out meanwhile
// (then the text is not all in the buffer, and a later call keeps it).  The
// buffer is written out first when it has little room left, so that the
// lines stay together.  For the object writer it keeps the bytes the
// operation stored, provided they were only bytes (no label, reference,
// jump or section switch).
template <size_t N>
struct TextKeeper {
  KeptText* slot;
  const char* start = nullptr;
  unsigned drains = 0;
  uint64_t obj_start = 0, obj_events = 0;
  TextKeeper(KeptText (&kept)[N], size_t i) : slot(i < N ? &kept[i] : nullptr) {
    // A pending source line puts its .loc among the lines: kept next time.
    if (b_debug::loc_pending) slot = nullptr;
    if (object_output) {
      if (slot != nullptr) {
        obj_start = b_obj_offset();
        obj_events = b_obj_events;
      }
      return;
    }
    if (slot != nullptr && size_t(out_limit - out_cur) < kKeepRoom) out_drain();
    start = out_cur;
    drains = out_drains;
  }
  ~TextKeeper() {
    if (slot == nullptr) return;
    if (object_output) {
      if (b_obj_events == obj_events) {
        keep_copy(slot, reinterpret_cast<const char*>(b_obj_out.cur), size_t(b_obj_offset() - obj_start));
        if (slot->text != nullptr) slot->len += kKeptBytes;
      }
      return;
    }
    if (drains != out_drains) return;
    keep_copy(slot, out_cur, size_t(out_cur - start));
  }
  TextKeeper(const TextKeeper&) = delete;
  TextKeeper& operator=(const TextKeeper&) = delete;
};

// Writes combination i through Write and keeps the text.  Out of line, so
// that the operations' copies of kept texts cost no more than a call.
template <auto Write, size_t N, typename... A>
[[gnu::noinline]] void write_kept(KeptText (&kept)[N], size_t i, A... args) {
  TextKeeper keeper(kept, i);
  Write(args...);
}

// ---------------------------------------------------------------------------
// Names in comment lines

// The printed name of a type tag, empty for a tag that has none.
constexpr std::string_view typetag_text(TYPETAG tag) {
  switch (tag) {
    case TYVOID: return "void";
    case TYFLOAT: return "float";
    case TYDOUBLE: return "double";
    case TYLONGDOUBLE: return "long double";
    case TYSIGNEDLONGINT: return "signed long int";
    case TYSIGNEDSHORTINT: return "signed short int";
    case TYSIGNEDINT: return "signed int";
    case TYUNSIGNEDLONGINT: return "unsigned long int";
    case TYUNSIGNEDSHORTINT: return "unsigned short int";
    case TYUNSIGNEDINT: return "unsigned int";
    case TYUNSIGNEDCHAR: return "unsigned char";
    case TYSIGNEDCHAR: return "signed char";
    case TYSTRUCT: return "structure";
    case TYUNION: return "union";
    case TYENUM: return "enumeration";
    case TYARRAY: return "array";
    case TYFUNC: return "function";
    case TYPTR: return "pointer";
    case TYBITFIELD: return "bitfield";
    case TYERROR: return "error";
    case TYSIGNEDLONGLONGINT: return "signed long long int";
    case TYUNSIGNEDLONGLONGINT: return "unsigned long long int";
    case TYBOOL: return "_Bool";
    case TYSET:
    case TYSUBRANGE: return {};
  }
  return {};
}

// A name that comments print with "%.*s" from its length and text, held in
// a zero-padded block of K bytes: the line writer sees the block's size and
// copies the whole block with a few fixed moves, keeping `len` bytes of it.
inline void text_longer_than_its_block() {}  // not constexpr: a compile error where used

template <size_t K>
struct NameBlock {
  char text[K] = {};
  int len = 0;  // 0: no name
  constexpr NameBlock() = default;
  explicit constexpr NameBlock(std::string_view s) : len(int(s.size())) {
    if (s.size() >= K) text_longer_than_its_block();
    for (size_t i = 0; i < s.size(); ++i) text[i] = s[i];
  }
  bool empty() const { return len == 0; }
};
using TagName = NameBlock<32>;
using OpText = NameBlock<16>;

// The names as a table indexed by the tag, so that a name costs one lookup.
constexpr size_t kTagCount = kTypeTagCount;
struct TagNames {
  TagName name[kTagCount];
  TagName none;
};
inline constexpr TagNames kTagNames = [] {
  TagNames t;
  for (size_t i = 0; i < kTagCount; ++i) t.name[i] = TagName(typetag_text(static_cast<TYPETAG>(i)));
  return t;
}();

inline const TagName& typetag_name(TYPETAG tag) {
  if (static_cast<uint32_t>(tag) >= kTagCount) return kTagNames.none;
  return kTagNames.name[tag];
}

// The comment line "\t\t\t\t# OP (TAG)" of an operation named by a literal.
#define TAG_COMMENT(op, tag)                                            \
  do {                                                                  \
    const TagName& name_ = comment_tag_name("\t\t\t\t# " op " (", tag); \
    EMIT("\t\t\t\t# " op " (%.*s)", name_.len, name_.text);             \
  } while (false)

// A name that a line prints twice, with its length taken once ("%.*s" of
// it is what "%s" prints; a null name prints as printf's "(null)").
struct Name {
  int len;
  const char* text;
};
inline Name name_of(const char* s) {
  if (s == nullptr) s = "(null)";
  return Name{int(strlen(s)), s};
}

// The rest of a comment written in pieces up to a tag that has no name:
// my_print_typetag stops the run there through bug, so this never returns
// (and the compiler knows that no null name reaches a "%s" after it).
[[noreturn]] void unnamed_tag(TYPETAG tag);
// The name of the tag that a comment line prints after `head`.  A tag
// without a name stops the run in my_print_typetag after the head, as a
// comment written in pieces would.
const TagName& comment_tag_name(const char* head, TYPETAG tag);
// The printed form of an operator code (its zero-padded text is also a C
// string).
const OpText& arith_op_text(B_ARITH_REL_OP op);

}  // namespace b_emit
