// The i386 back end.  The generated program is a stack machine: every value
// lives in an 8-byte slot of the machine stack, and each operation here pops
// its operands, computes with %eax, %ecx, %edx or the x87 unit, and pushes its
// result.  Every operation the code generator calls first writes a comment
// line naming itself and its arguments, then its instructions.
//
// Output goes through one large buffer that is written to standard output
// with write(2) when it fills up and once more at exit.  The operations write
// their lines with EMIT and EMITN, whose templates are printf formats taken
// apart at compile time (backend/asm_template.h): a line is stored straight
// into the buffer's free space as constant text and hand-converted numbers
// and names, giving exactly printf's text, and the compiler checks every
// template against its arguments as it checks printf.  A template may hold
// several lines ("\n" inside it), so that an operation writes its fixed
// instructions with one check for room.  emit and emitn, for callers with
// formats of their own, format at run time through vsnprintf.
//
// With -c the same lines go to the object writer instead: EMIT hands each
// template to b_obj_line (backend/x86_encode.h), which stores the machine
// code, data and symbols the lines mean in the object sink
// (backend/obj_sink), and both sinks are compiled for every template.
//
// Three shortcuts give the same bytes as writing each line anew: operations
// whose lines depend only on their arguments (enumerations, small sizes,
// constants and frame offsets) keep the text of each argument combination
// and copy it (see "Kept texts"); the "%.16e" of
// double constants comes from a small cache of snprintf's texts; and the
// scanner's line markers are counted up from the previous one.
#include "backend/backend-x86.h"

#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "backend/asm_template.h"
#include "backend/obj_sink.h"
#include "backend/x86_encode.h"
#include "driver/message.h"

// ---------------------------------------------------------------------------
// The output buffer

namespace {
constexpr size_t kOutCapacity = size_t{1} << 20;
char out_buf[kOutCapacity];
char* const out_limit = out_buf + kOutCapacity;
char* out_cur = out_buf;  // the end of what the buffer holds
int out_error = 0;  // errno of the first failed write, 0 while all is well

// Writes n bytes to standard output, as many write calls as it takes; after
// a failure nothing more is written.
void out_write(const char* p, size_t n) {
  if (out_error != 0) return;
  const int fd = fileno(stdout);
  while (n > 0) {
    ssize_t k = write(fd, p, n);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) {
      out_error = k < 0 && errno != 0 ? errno : EIO;
      return;
    }
    p += k;
    n -= size_t(k);
  }
}

unsigned out_drains = 0;  // how often the buffer has been written out

void out_drain() {
  out_write(out_buf, size_t(out_cur - out_buf));
  out_cur = out_buf;
  ++out_drains;
}

// Appends n bytes, draining the buffer as often as it fills; a block
// larger than the buffer goes out directly after what the buffer holds.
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

inline void out_put(const char* p, size_t n) {
  if (n > size_t(out_limit - out_cur)) {
    out_put_slow(p, n);
    return;
  }
  memcpy(out_cur, p, n);
  out_cur += n;
}

// A line longer than the whole buffer is formatted on the heap.
char* long_line = nullptr;

// Room for a line of up to `need` bytes when the free space is too small:
// the buffer after draining it, or for a line longer than the whole buffer
// a heap block, which out_finish_long_line then writes out.
[[gnu::noinline]] char* out_room_slow(size_t need) {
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

// Writes one line of a compile-time template (with a newline when asked).
// The bound is known from the template, plus the lengths of its strings; a
// template without strings never needs more than a drained buffer.
// Always inlined, so that constant arguments (the 8 of a push) fold into
// the constant text.
template <BTemplate T, bool Newline, typename... A>
[[gnu::always_inline]] inline void put_line(const A&... args) {
  const auto values = b_line_values<T>(args...);
  using Values = decltype(values);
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
    // comparison with a fixed address.
    constexpr size_t need = b_line_fixed_bound<T, Values>();
    static_assert(need <= kOutCapacity);
    if (dst > out_limit - need) [[unlikely]]
      dst = out_room_slow(need);
    out_cur = b_format_line<T, Newline>(dst, values);
  }
}
}  // namespace

// The sink the lines go to: the assembly text (the default), or the object
// writer, which takes the same lines in their compile-time encodings
// (backend/x86_encode.h).
namespace {
bool object_output = false;
bool object_finished = false;  // the object is written
}  // namespace

// EMIT writes one line of a template, EMITN the same without the newline.
// The template is a string literal; the unevaluated check lets the compiler
// match it against the arguments as a printf format.  Both sinks are
// compiled for every template, so a template without an encoding does not
// compile.  EMITN writes a piece of a comment line, which means nothing in
// an object.
#define EMIT(fmt, ...)                                                                     \
  (B_TEMPLATE_CHECK(fmt __VA_OPT__(, ) __VA_ARGS__),                                      \
   object_output ? b_obj_line<fmt>(__VA_ARGS__) : put_line<fmt, true>(__VA_ARGS__))
#define EMITN(fmt, ...) \
  (B_TEMPLATE_CHECK(fmt __VA_OPT__(, ) __VA_ARGS__), object_output ? void() : put_line<fmt, false>(__VA_ARGS__))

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

namespace {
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

[[gnu::noinline]] void replay_bytes(const KeptText& kept) {
  const size_t len = kept.len - kKeptBytes;
  uint8_t* p = b_obj_room(kKeptBlock);
  if (len <= kKeptBlock) [[likely]] {
    memcpy(p, kept.text, kKeptBlock);
  } else {
    p = b_obj_room(len);
    memcpy(p, kept.text, len);
  }
  b_obj_commit(p + len);
}

// Writes the kept text of combination i, if there is one.
template <size_t N>
inline bool replayed(const KeptText (&kept)[N], size_t i) {
  if (i >= N || kept[i].text == nullptr) return false;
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

// Keeps a copy of `len` bytes that end at `end`.
void keep_copy(KeptText* slot, const char* end, size_t len) {
  const size_t room = len > kKeptBlock ? len : kKeptBlock;
  char* copy = static_cast<char*>(calloc(room, 1));
  if (copy == nullptr) return;  // the text is written anew next time
  memcpy(copy, end - len, len);
  slot->text = copy;
  slot->len = len;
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
}  // namespace

// ---------------------------------------------------------------------------
// The run-time formatter behind emit and emitn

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

void b_set_object_output(bool on) {
  object_output = on;
  if (!on) return;
  ObjOutput output;
  output.put = [](const void* bytes, size_t len) { out_put(static_cast<const char*>(bytes), len); };
  output.flush = [] { out_drain(); };
  output.failed = [](int err) {
    if (out_error == 0) out_error = err;
  };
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
int b_flush_output() {
  if (object_output && !object_finished) {
    out_cur = out_buf;
    b_obj_abandon();
  }
  out_drain();
  if (out_error == 0 && fflush(stdout) != 0) out_error = errno != 0 ? errno : EIO;
  if (object_output && object_finished && out_error != 0) b_obj_abandon();
  return out_error;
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
// call comes here): this is where -g will note the line in the object.
[[gnu::noinline]] void lineno_comment_anew(int line) {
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
}

[[gnu::noinline]] void lineno_comment_room() {
  if (out_cur > out_limit - 8) out_cur = out_room_slow(8);
}
}  // namespace

void b_lineno_comment(int line) {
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

// ---------------------------------------------------------------------------
// Module state

namespace {
ASM_SECTION asm_section = SECTION_NONE;
int32_t label_counter = 0;  // behind new_symbol and the internal labels

// The frame of the function being compiled (reset by each prologue).
bool in_main = false;
int32_t caller_offset = 8;        // next incoming argument word
int32_t double_base_offset = 0;   // lowest floating-parameter copy
int32_t loc_var_offset = 0;       // lowest storage taken so far

// One pending call whose arguments are being evaluated: the 4-byte words
// stored into its area so far, and the area's size in bytes.  Calls nest
// when an argument contains a call; the stack grows as deep as they do.
struct ArgArea {
  int32_t word_count;
  int32_t space;
};
std::vector<ArgArea> arg_areas;

float global_float_val;  // the single-precision value b_alloc_float writes

constexpr int32_t kSlot = 8;  // bytes per evaluation-stack slot

// Subtraction that wraps like the target's 32-bit arithmetic instead of
// overflowing (only absurd frame sizes get near the limit).
int32_t wrap_sub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// A fresh ".LC%d" label, drawn from the one counter, in a small buffer
// (formatted by the same code as the lines).
struct Label {
  char text[20];
  size_t len;
};
Label next_label() {
  Label l{};  // all bytes set: new_symbol copies a fixed 16
  char* end = b_format_line<".LC%d", false>(l.text, b_line_values<".LC%d">(label_counter));
  *end = '\0';
  l.len = size_t(end - l.text);
  label_counter = static_cast<int32_t>(static_cast<uint32_t>(label_counter) + 1);
  return l;
}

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
constexpr size_t kTagCount = TYERROR + 1;
struct TagNames {
  TagName name[kTagCount];
  TagName none;
};
constexpr TagNames kTagNames = [] {
  TagNames t;
  for (size_t i = 0; i < kTagCount; ++i) t.name[i] = TagName(typetag_text(static_cast<TYPETAG>(i)));
  return t;
}();

inline const TagName& typetag_name(TYPETAG tag) {
  if (static_cast<uint32_t>(tag) >= kTagCount) return kTagNames.none;
  return kTagNames.name[tag];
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

// The comment line "\t\t\t\t# OP (TAG)" of an operation named by a literal.
#define TAG_COMMENT(op, tag)                                            \
  do {                                                                  \
    const TagName& name_ = comment_tag_name("\t\t\t\t# " op " (", tag); \
    EMIT("\t\t\t\t# " op " (%.*s)", name_.len, name_.text);             \
  } while (false)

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

// A signed int or long.
bool is_signed_int(TYPETAG tag) { return ty_is_int_word(tag) && !ty_is_unsigned(tag); }

// A slot more or less, inlined where the operations use them.  Most
// operations write these lines inside their own templates, as the text
// "\tsubl\t$8, %%esp" or "\taddl\t$8, %%esp" (kSlot is 8).
inline void push_slot() { EMIT("\tsubl\t$%d, %%esp", kSlot); }
inline void pop_slot() { EMIT("\taddl\t$%d, %%esp", kSlot); }
}  // namespace

// ---------------------------------------------------------------------------
// Labels, slots, names


void b_label(const char* label) { EMIT("%s:", label); }

// The names run .LC0, .LC1, ... over the whole run, shared with the
// back end's own labels; each is a heap copy the caller keeps.
// Every name, its NUL included, fits in 16 bytes (".LC" and at most eleven
// characters of a number), so the copy is always 16 bytes: a fixed copy
// in line instead of a call, and the same allocator chunk as len + 1 bytes.
char* new_symbol() {
  constexpr size_t kCopy = 16;
  static_assert(sizeof ".LC-2147483648" <= kCopy && kCopy <= sizeof(Label::text));
  Label l = next_label();
  char* copy = static_cast<char*>(malloc(kCopy));
  if (copy == nullptr) bug("new_symbol: out of memory");
  memcpy(copy, l.text, kCopy);
  return copy;
}

void b_push() { push_slot(); }

void b_internal_pop(bool write_comment) {
  if (write_comment) {
    EMIT("\t\t\t\t# b_pop ()\n"
         "\taddl\t$8, %%esp");
    return;
  }
  pop_slot();
}

void my_print_typetag(TYPETAG tag) {
  const TagName& name = typetag_name(tag);
  if (name.empty()) bug("illegal tag in \"my_print_typetag\"");
  EMITN("%.*s", name.len, name.text);
}

const char* b_arith_rel_op_string(B_ARITH_REL_OP op) { return arith_op_text(op).text; }

// Rounds n up to a multiple of m: 5 and 8 give 8, 16 and 16 give 16, 0 gives 0.
int32_t next_multiple(int32_t n, int32_t m) {
  if (m <= 0) bug("next_multiple: the modulus must be positive");
  int64_t up = int64_t{n} + m - 1;
  return static_cast<int32_t>(static_cast<uint32_t>(up - up % m));
}

// Truncation toward zero for the integer store of a conversion.  The scratch
// slot keeps the old control word in bytes 6-7 and the truncating one in 4-5.
void set_fpu_control() {
  push_slot();
  EMIT("\tfnstcw\t6(%%esp)");
  EMIT("\tmovzwl\t6(%%esp), %%eax");
  EMIT("\tmovb\t$12, %%ah");
  EMIT("\tmovw\t%%ax, 4(%%esp)");
  EMIT("\tfldcw\t4(%%esp)");
}

void restore_fpu_control() {
  EMIT("\tfldcw\t6(%%esp)");
  pop_slot();
}

// ---------------------------------------------------------------------------
// Loads, stores and constants

void b_push_ext_addr(const char* name) {
  const Name n = name_of(name);
  EMIT("\t\t\t\t# b_push_ext_addr (%.*s)\n"
       "\tsubl\t$8, %%esp\n"
       "\tmovl\t$%.*s, (%%esp)",
       n.len, n.text, n.len, n.text);
}

namespace {
void loc_addr_lines(int32_t offset) {
  EMIT("\t\t\t\t# b_push_loc_addr (offset = %d)\n"
       "\tleal\t%d(%%ebp), %%eax\n"
       "\tsubl\t$8, %%esp\n"
       "\tmovl\t%%eax, (%%esp)",
       offset, offset);
}

// The kept small numbers of b_push_loc_addr and b_push_const_int: frame
// offsets near %ebp, and the constants programs use most.
constexpr int32_t kKeptOffsetLow = -512, kKeptOffsetHigh = 64;
constexpr int32_t kKeptConstLow = -256, kKeptConstHigh = 1024;

// The index of v in a table of the numbers from low to below high, or
// kNoCombination.
constexpr size_t small_number(int32_t v, int32_t low, int32_t high) {
  return v >= low && v < high ? size_t(v - low) : kNoCombination;
}
}  // namespace

// The lines depend only on the offset: those of the common offsets are kept
// texts.
void b_push_loc_addr(int32_t offset) {
  static KeptText kept[kKeptOffsetHigh - kKeptOffsetLow];
  const size_t i = small_number(offset, kKeptOffsetLow, kKeptOffsetHigh);
  if (i == kNoCombination) {
    loc_addr_lines(offset);  // written in line, without a keeper
  } else if (!replayed(kept, i)) {
    write_kept<loc_addr_lines>(kept, i, offset);
  }
}

// The address is loaded into %eax ("\tmovl\t(%%esp), %%eax", the first line
// of every case), then the value through it.
namespace {
void deref_lines(TYPETAG tag) {
  TAG_COMMENT("b_deref", tag);
  switch (ty_class(tag)) {
    case TC_WORD:
    case TC_POINTER:
    case TC_FLOAT:
      EMIT("\tmovl\t(%%esp), %%eax\n"
           "\tmovl\t(%%eax), %%edx\n"
           "\tmovl\t%%edx, (%%esp)");
      return;
    case TC_DOUBLE:
      EMIT("\tmovl\t(%%esp), %%eax\n"
           "\tfldl\t(%%eax)\n"
           "\tfstpl\t(%%esp)");
      return;
    case TC_SHORT:
      if (ty_is_unsigned(tag)) {
        EMIT("\tmovl\t(%%esp), %%eax\n"
             "\tmovzwl\t(%%eax), %%edx\n"
             "\tmovw\t%%dx, (%%esp)");
      } else {
        EMIT("\tmovl\t(%%esp), %%eax\n"
             "\tmovswl\t(%%eax), %%edx\n"
             "\tmovw\t%%dx, (%%esp)");
      }
      return;
    case TC_CHAR:
      if (ty_is_unsigned(tag)) {
        EMIT("\tmovl\t(%%esp), %%eax\n"
             "\tmovzbl\t(%%eax), %%edx\n"
             "\tmovb\t%%dl, (%%esp)");
      } else {
        EMIT("\tmovl\t(%%esp), %%eax\n"
             "\tmovsbl\t(%%eax), %%edx\n"
             "\tmovb\t%%dl, (%%esp)");
      }
      return;
    case TC_LONG_DOUBLE:
    TC_NOT_SCALAR_CASES: break;
  }
  EMIT("\tmovl\t(%%esp), %%eax");
  bug("unsupported type in b_deref");
}
}  // namespace

void b_deref(TYPETAG tag) {
  static KeptText kept[kTagCount];
  if (!replayed(kept, tag)) write_kept<deref_lines>(kept, tag, tag);
}

namespace {
void const_int_lines(int32_t value) {
  EMIT("\t\t\t\t# b_push_const_int (%d)\n"
       "\tmovl\t$%d, %%eax\n"
       "\tsubl\t$8, %%esp\n"
       "\tmovl\t%%eax, (%%esp)",
       value, value);
}
}  // namespace

// The lines depend only on the value: those of small constants are kept
// texts.
void b_push_const_int(int32_t value) {
  static KeptText kept[kKeptConstHigh - kKeptConstLow];
  const size_t i = small_number(value, kKeptConstLow, kKeptConstHigh);
  if (i == kNoCombination) {
    const_int_lines(value);  // written in line, without a keeper
  } else if (!replayed(kept, i)) {
    write_kept<const_int_lines>(kept, i, value);
  }
}

// The constant goes to read-only data under its own label, then is loaded
// from there; the section is switched back without changing asm_section.
void b_push_const_double(double value) {
  if (asm_section != SECTION_TEXT) bug("non-text assembler section in b_push_const_double");
  EMIT("\t\t\t\t# b_push_const_double (%.16e)", value);
  EMIT("\t.section\t.rodata");
  EMIT("\t.align\t%d", 8);
  Label l = next_label();
  b_label(l.text);
  b_alloc_double(value);
  EMIT("\t.text");
  EMIT("\tfldl\t%s", l.text);
  push_slot();
  EMIT("\tfstpl\t(%%esp)");
}

void b_push_const_string(const char* text) {
  EMIT("\t\t\t\t# b_push_const_string (\"%s\")", text);
  if (asm_section != SECTION_TEXT) bug("non-text assembler section in b_push_const_string");
  EMIT("\t.section\t.rodata");
  Label l = next_label();
  b_label(l.text);
  EMIT(".string\t\"%s\"", text);
  EMIT("\t.text");
  b_push_ext_addr(l.text);
}

// The value is on top, the target's address beneath it.  The value is
// stored through the address and again into the address's slot, which
// becomes the result.
namespace {
void assign_lines(TYPETAG tag) {
  TAG_COMMENT("b_assign", tag);
  switch (ty_class(tag)) {
    case TC_WORD:
    case TC_POINTER:
    case TC_FLOAT:
      EMIT("\tmovl\t(%%esp), %%edx\n"
           "\taddl\t$8, %%esp\n"
           "\tmovl\t(%%esp), %%eax\n"
           "\tmovl\t%%edx, (%%eax)\n"
           "\tmovl\t%%edx, (%%esp)");
      return;
    case TC_DOUBLE:
      EMIT("\tfldl\t(%%esp)\n"
           "\taddl\t$8, %%esp\n"
           "\tmovl\t(%%esp), %%eax\n"
           "\tfstl\t(%%eax)\n"
           "\tfstpl\t(%%esp)");
      return;
    case TC_SHORT:
      EMIT("\tmovzwl\t(%%esp), %%edx\n"
           "\taddl\t$8, %%esp\n"
           "\tmovl\t(%%esp), %%eax\n"
           "\tmovw\t%%dx, (%%eax)\n"
           "\tmovw\t%%dx, (%%esp)");
      return;
    case TC_CHAR:
      EMIT("\tmovzbl\t(%%esp), %%edx\n"
           "\taddl\t$8, %%esp\n"
           "\tmovl\t(%%esp), %%eax\n"
           "\tmovb\t%%dl, (%%eax)\n"
           "\tmovb\t%%dl, (%%esp)");
      return;
    case TC_LONG_DOUBLE:
    TC_NOT_SCALAR_CASES: break;
  }
  bug("unsupported type in b_assign");
}
}  // namespace

void b_assign(TYPETAG tag) {
  static KeptText kept[kTagCount];
  if (!replayed(kept, tag)) write_kept<assign_lines>(kept, tag, tag);
}

// ---------------------------------------------------------------------------
// Arithmetic, comparisons and conversions

namespace {
// The x87 load and store of the top slot, "s" for a float and "l" for a
// double (each size its own template, as each is its own instruction).
void fld_top(TYPETAG tag) {
  if (tag == TYFLOAT) {
    EMIT("\tflds\t(%%esp)");
  } else {
    EMIT("\tfldl\t(%%esp)");
  }
}

void fstp_top(TYPETAG tag) {
  if (tag == TYFLOAT) {
    EMIT("\tfstps\t(%%esp)");
  } else {
    EMIT("\tfstpl\t(%%esp)");
  }
}

// Stores the x87 top as a truncated integer over the value's slot: 32 bits
// for the signed destinations, 64 for the unsigned ones (so that values from
// 2^31 to 2^32 - 1 keep their low word).
void truncating_store(bool wide) {
  set_fpu_control();
  if (wide) {
    EMIT("\tfistpll\t8(%%esp)");
  } else {
    EMIT("\tfistpl\t8(%%esp)");
  }
  restore_fpu_control();
}

void convert_from_float(TYPETAG from, TYPETAG to) {
  fld_top(from);
  switch (ty_class(to)) {
    case TC_FLOAT:
    case TC_DOUBLE: fstp_top(to); return;
    case TC_WORD: truncating_store(ty_is_unsigned(to)); return;
    case TC_CHAR:
    case TC_SHORT: truncating_store(false); return;
    case TC_POINTER:
    case TC_LONG_DOUBLE:
    TC_NOT_SCALAR_CASES: break;
  }
  bug("unsupported destination type in b_convert");
}

// From a 32-bit integer word, signed or not.
void convert_from_int(bool is_signed, TYPETAG to) {
  switch (ty_class(to)) {
    case TC_FLOAT:
    case TC_DOUBLE:
      if (is_signed) {
        EMIT("\tfildl\t(%%esp)");
      } else {
        EMIT("\tmovl\t$0, 4(%%esp)");
        EMIT("\tfildll\t(%%esp)");
      }
      fstp_top(to);
      return;
    case TC_WORD:
    case TC_SHORT:
    case TC_CHAR:
    case TC_POINTER: return;  // the bits stay; a narrower type uses the low bytes
    case TC_LONG_DOUBLE:
    TC_NOT_SCALAR_CASES: break;
  }
  bug("unsupported destination type in b_convert");
}
}  // namespace

namespace {
void convert_lines(TYPETAG from, TYPETAG to) {
  const TagName& from_name = typetag_name(from);
  const TagName& to_name = typetag_name(to);
  if (from_name.empty() || to_name.empty()) [[unlikely]] {  // in pieces, up to the tag without a name
    EMITN("\t\t\t\t# b_convert (");
    my_print_typetag(from);
    EMITN(" -> ");
    unnamed_tag(to);
  }
  EMIT("\t\t\t\t# b_convert (%.*s -> %.*s)", from_name.len, from_name.text, to_name.len,
       to_name.text);
  if (from == to) return;
  switch (ty_class(from)) {
    case TC_FLOAT:
    case TC_DOUBLE: convert_from_float(from, to); return;
    case TC_CHAR:
      EMIT("\tmovzbl\t(%%esp), %%eax");
      if (!ty_is_unsigned(from)) {
        EMIT("\tmovsbl\t%%al, %%eax");
      } else {
        EMIT("\tmovzbl\t%%al, %%eax");
      }
      EMIT("\tmovl\t%%eax, (%%esp)");
      if (to == TYPTR) bug("unsupported conversion type in b_convert");
      convert_from_int(true, to);
      return;
    case TC_WORD: convert_from_int(!ty_is_unsigned(from), to); return;
    case TC_SHORT:
      // Widened from its low 2 bytes, then as an int.
      EMIT("\tmovzwl\t(%%esp), %%eax");
      if (!ty_is_unsigned(from)) {
        EMIT("\tmovswl\t%%ax, %%eax");
      } else {
        EMIT("\tmovzwl\t%%ax, %%eax");
      }
      EMIT("\tmovl\t%%eax, (%%esp)");
      if (to == TYPTR) bug("unsupported conversion type in b_convert");
      convert_from_int(true, to);
      return;
    case TC_POINTER:
      // A cast of an address to an integer keeps its bits.
      if (to == TYFLOAT || to == TYDOUBLE) bug("unsupported destination type in b_convert");
      convert_from_int(false, to);
      return;
    case TC_LONG_DOUBLE:
    TC_NOT_SCALAR_CASES: break;
  }
  bug("unsupported source type in b_convert");
}
}  // namespace

void b_convert(TYPETAG from, TYPETAG to) {
  static KeptText kept[kTagCount * kTagCount];
  const size_t i = combination(from, kTagCount, to, kTagCount);
  if (!replayed(kept, i)) write_kept<convert_lines>(kept, i, from, to);
}

namespace {
void negate_lines(TYPETAG tag) {
  TAG_COMMENT("b_negate", tag);
  if (tag == TYDOUBLE) {
    EMIT("\tfldl\t(%%esp)");
    EMIT("\tfchs");
    EMIT("\tfstpl\t(%%esp)");
    return;
  }
  if (tag == TYSIGNEDINT || tag == TYSIGNEDLONGINT || tag == TYUNSIGNEDINT || tag == TYUNSIGNEDLONGINT) {
    EMIT("\tmovl\t(%%esp), %%eax");
    EMIT("\tnegl\t%%eax");
    EMIT("\tmovl\t%%eax, (%%esp)");
    return;
  }
  bug("unsupported type in b_negate");
}
}  // namespace

void b_negate(TYPETAG tag) {
  static KeptText kept[kTagCount];
  if (!replayed(kept, tag)) write_kept<negate_lines>(kept, tag, tag);
}

namespace {
// The x87 half of an increment: the variable is at (%edx), the result slot
// at (%esp).  A decrement subtracts with fsubrp, which computes st(1) -
// st(0) in GNU as's reading of the AT&T form.
void inc_dec_float(TYPETAG tag, bool increment, bool prefix) {
  const bool is_double = tag == TYDOUBLE;
  auto store_result = [is_double] {
    if (is_double) {
      EMIT("\tfstl\t(%%esp)");
    } else {
      EMIT("\tfsts\t(%%esp)");
    }
  };
  if (is_double) {
    EMIT("\tfldl\t(%%edx)");
  } else {
    EMIT("\tflds\t(%%edx)");
  }
  if (!prefix) store_result();
  EMIT("\tfld1");
  if (increment) {
    EMIT("\tfaddp\t%%st, %%st(1)");
  } else {
    EMIT("\tfsubrp\t%%st, %%st(1)");
  }
  if (prefix) store_result();
  if (is_double) {
    EMIT("\tfstpl\t(%%edx)");
  } else {
    EMIT("\tfstps\t(%%edx)");
  }
}

// The width of an integer variable in memory.
enum IntWidth : int32_t { WIDTH_32 = 0, WIDTH_16 = 1, WIDTH_8 = 2 };

// %eax, %ax or %al stored at (%esp) or, with `to_variable`, at (%edx).
void store_low_eax(IntWidth width, bool to_variable) {
  switch (width) {
    case WIDTH_32:
      if (to_variable) {
        EMIT("\tmovl\t%%eax, (%%edx)");
      } else {
        EMIT("\tmovl\t%%eax, (%%esp)");
      }
      return;
    case WIDTH_16:
      if (to_variable) {
        EMIT("\tmovw\t%%ax, (%%edx)");
      } else {
        EMIT("\tmovw\t%%ax, (%%esp)");
      }
      return;
    case WIDTH_8:
      if (to_variable) {
        EMIT("\tmovb\t%%al, (%%edx)");
      } else {
        EMIT("\tmovb\t%%al, (%%esp)");
      }
      return;
  }
  bug("store_low_eax: no such width");
}

void add_or_sub_eax(bool increment, uint32_t amount) {
  if (increment) {
    EMIT("\taddl\t$%u, %%eax", amount);
  } else {
    EMIT("\tsubl\t$%u, %%eax", amount);
  }
}
}  // namespace

// The variable's address is on top; it is replaced by the old value
// (postfix) or the new one (prefix), and the new value is stored back.
void b_inc_dec(TYPETAG tag, IDOP kind, uint32_t step) {
  static const char* const kind_names[] = {"PRE-INC", "POS-INC", "PRE-DEC", "POST-DEC"};
  if (static_cast<uint32_t>(kind) > POST_DEC) bug("unrecognized idop in b_inc_dec");
  const TagName& name = comment_tag_name("\t\t\t\t# b_inc_dec (", tag);
  EMIT("\t\t\t\t# b_inc_dec (%.*s, %s)", name.len, name.text, kind_names[kind]);
  if (asm_section != SECTION_TEXT) bug("non-text assembler section in b_inc_dec");
  bool is_float = tag == TYFLOAT || tag == TYDOUBLE;
  bool increment = kind == PRE_INC || kind == POST_INC;
  bool prefix = kind == PRE_INC || kind == PRE_DEC;
  EMIT("\tmovl\t(%%esp), %%edx");
  if (is_float) {
    inc_dec_float(tag, increment, prefix);
    return;
  }
  IntWidth width = WIDTH_32;
  switch (ty_class(tag)) {
    case TC_WORD:
    case TC_POINTER:
      width = WIDTH_32;
      EMIT("\tmovl\t(%%edx), %%eax");
      break;
    case TC_CHAR:
      width = WIDTH_8;
      if (ty_is_unsigned(tag)) {
        EMIT("\tmovzbl\t(%%edx), %%eax");
      } else {
        EMIT("\tmovsbl\t(%%edx), %%eax");
      }
      break;
    case TC_SHORT:
      width = WIDTH_16;
      if (ty_is_unsigned(tag)) {
        EMIT("\tmovzwl\t(%%edx), %%eax");
      } else {
        EMIT("\tmovswl\t(%%edx), %%eax");
      }
      break;
    case TC_FLOAT:
    case TC_DOUBLE:
    case TC_LONG_DOUBLE:
    TC_NOT_SCALAR_CASES: bug("unsupported type in b_inc_dec");
  }
  uint32_t amount = tag == TYPTR ? step : 1;
  if (prefix) {
    add_or_sub_eax(increment, amount);
    store_low_eax(width, false);
  } else {
    store_low_eax(width, false);
    add_or_sub_eax(increment, amount);
  }
  store_low_eax(width, true);
}

namespace {
[[noreturn]] void arith_op_refused() { bug("unsupported op or op incompatible with type in b_arith_rel_op"); }

// The conditions of the comparisons, numbered as the i386 numbers them
// (the number with its low bit flipped is the opposite condition).
enum Cond : int32_t {
  CC_B = 2,
  CC_AE = 3,
  CC_E = 4,
  CC_NE = 5,
  CC_BE = 6,
  CC_A = 7,
  CC_L = 12,
  CC_GE = 13,
  CC_LE = 14,
  CC_G = 15,
};

Cond opposite(Cond c) { return static_cast<Cond>(c ^ 1); }

// The condition under which a comparison holds; false for the arithmetic
// operators.
bool comparison_condition(B_ARITH_REL_OP op, bool is_signed, Cond& cond) {
  switch (op) {
    case B_LT: cond = is_signed ? CC_L : CC_B; return true;
    case B_LE: cond = is_signed ? CC_LE : CC_BE; return true;
    case B_GT: cond = is_signed ? CC_G : CC_A; return true;
    case B_GE: cond = is_signed ? CC_GE : CC_AE; return true;
    case B_EQ: cond = CC_E; return true;
    case B_NE: cond = CC_NE; return true;
    case B_ADD:
    case B_SUB:
    case B_MULT:
    case B_DIV:
    case B_MOD: return false;
  }
  return false;
}

// "\tset%s\t%%al" with the condition's letters.
void set_al(Cond c) {
  switch (c) {
    case CC_B: EMIT("\tsetb\t%%al"); return;
    case CC_AE: EMIT("\tsetae\t%%al"); return;
    case CC_E: EMIT("\tsete\t%%al"); return;
    case CC_NE: EMIT("\tsetne\t%%al"); return;
    case CC_BE: EMIT("\tsetbe\t%%al"); return;
    case CC_A: EMIT("\tseta\t%%al"); return;
    case CC_L: EMIT("\tsetl\t%%al"); return;
    case CC_GE: EMIT("\tsetge\t%%al"); return;
    case CC_LE: EMIT("\tsetle\t%%al"); return;
    case CC_G: EMIT("\tsetg\t%%al"); return;
  }
  bug("set_al: no such condition");
}

// "\tj%s\t%s" with the condition's letters and the label.
void jump_if(Cond c, const char* label) {
  switch (c) {
    case CC_B: EMIT("\tjb\t%s", label); return;
    case CC_AE: EMIT("\tjae\t%s", label); return;
    case CC_E: EMIT("\tje\t%s", label); return;
    case CC_NE: EMIT("\tjne\t%s", label); return;
    case CC_BE: EMIT("\tjbe\t%s", label); return;
    case CC_A: EMIT("\tja\t%s", label); return;
    case CC_L: EMIT("\tjl\t%s", label); return;
    case CC_GE: EMIT("\tjge\t%s", label); return;
    case CC_LE: EMIT("\tjle\t%s", label); return;
    case CC_G: EMIT("\tjg\t%s", label); return;
  }
  bug("jump_if: no such condition");
}

// The right operand goes to %ecx, its slot is popped, the left one goes to
// %eax; the result replaces the left operand.
void int_arith_rel_op(B_ARITH_REL_OP op, TYPETAG tag) {
  bool is_signed = is_signed_int(tag);
  if (tag == TYPTR && op >= B_ADD && op <= B_MOD) arith_op_refused();
  EMIT("\tmovl\t(%%esp), %%ecx\n"
       "\taddl\t$8, %%esp\n"
       "\tmovl\t(%%esp), %%eax");
  switch (op) {
    case B_ADD:
      EMIT("\taddl\t%%ecx, %%eax\n"
           "\tmovl\t%%eax, (%%esp)");
      return;
    case B_SUB:
      EMIT("\tsubl\t%%ecx, %%eax\n"
           "\tmovl\t%%eax, (%%esp)");
      return;
    case B_MULT:
      EMIT("\timull\t%%ecx, %%eax\n"
           "\tmovl\t%%eax, (%%esp)");
      return;
    case B_DIV:
    case B_MOD:
      // The dividend widened into %edx:%eax; the quotient is left in %eax,
      // the remainder in %edx.
      if (is_signed) {
        EMIT("\tmovl\t%%eax, %%edx\n"
             "\tsarl\t$31, %%edx\n"
             "\tidivl\t%%ecx");
      } else {
        EMIT("\tmovl\t$0, %%edx\n"
             "\tdivl\t%%ecx");
      }
      if (op == B_DIV) {
        EMIT("\tmovl\t%%eax, (%%esp)");
      } else {
        EMIT("\tmovl\t%%edx, (%%esp)");
      }
      return;
    case B_LT:
    case B_LE:
    case B_GT:
    case B_GE:
    case B_EQ:
    case B_NE: {
      Cond cond = CC_E;
      comparison_condition(op, is_signed, cond);
      EMIT("\tcmpl\t%%ecx, %%eax");
      set_al(cond);
      EMIT("\tmovzbl\t%%al, %%eax\n"
           "\tmovl\t%%eax, (%%esp)");
      return;
    }
  }
  arith_op_refused();
}

// st(0) is the right operand, st(1) the left one.  fucompp sets C0 when
// st(0) < st(1), C3 when equal, and C0, C2 and C3 when unordered; sahf puts
// C0 in CF, C2 in PF and C3 in ZF.  Every test below is false for a NaN
// except !=.
// B_GT and B_GE first bring the left operand to st(0).  The int 0 or 1
// ends in the left operand's slot ("\tmovzbl\t%%al, %%eax" and
// "\tmovl\t%%eax, (%%esp)", the last two lines of each case).
void double_compare(B_ARITH_REL_OP op) {
  switch (op) {
    case B_LT:  // C0, C2 and C3 all clear
      EMIT("\tfucompp\n"
           "\tfnstsw\t%%ax\n"
           "\ttestb\t$69, %%ah\n"
           "\tsete\t%%al\n"
           "\tmovzbl\t%%al, %%eax\n"
           "\tmovl\t%%eax, (%%esp)");
      return;
    case B_LE:  // C0 and C2 clear
      EMIT("\tfucompp\n"
           "\tfnstsw\t%%ax\n"
           "\ttestb\t$5, %%ah\n"
           "\tsete\t%%al\n"
           "\tmovzbl\t%%al, %%eax\n"
           "\tmovl\t%%eax, (%%esp)");
      return;
    case B_GT:
      EMIT("\tfxch\t%%st(1)\n"
           "\tfucompp\n"
           "\tfnstsw\t%%ax\n"
           "\tsahf\n"
           "\tseta\t%%al\n"
           "\tmovzbl\t%%al, %%eax\n"
           "\tmovl\t%%eax, (%%esp)");
      return;
    case B_GE:
      EMIT("\tfxch\t%%st(1)\n"
           "\tfucompp\n"
           "\tfnstsw\t%%ax\n"
           "\tsahf\n"
           "\tsetae\t%%al\n"
           "\tmovzbl\t%%al, %%eax\n"
           "\tmovl\t%%eax, (%%esp)");
      return;
    case B_EQ:  // equal and ordered
      EMIT("\tfucompp\n"
           "\tfnstsw\t%%ax\n"
           "\tsahf\n"
           "\tsete\t%%al\n"
           "\tsetnp\t%%dl\n"
           "\tandl\t%%edx, %%eax\n"
           "\tmovzbl\t%%al, %%eax\n"
           "\tmovl\t%%eax, (%%esp)");
      return;
    case B_NE:  // different or unordered
      EMIT("\tfucompp\n"
           "\tfnstsw\t%%ax\n"
           "\tsahf\n"
           "\tsetne\t%%al\n"
           "\tsetp\t%%dl\n"
           "\torl\t%%edx, %%eax\n"
           "\tmovzbl\t%%al, %%eax\n"
           "\tmovl\t%%eax, (%%esp)");
      return;
    case B_ADD:
    case B_SUB:
    case B_MULT:
    case B_DIV:
    case B_MOD: break;
  }
  bug("double_compare: not a comparison");
}

// Left at 8(%esp) and right at (%esp) are loaded, the right slot popped;
// the result replaces the left operand.
void double_arith_rel_op(B_ARITH_REL_OP op) {
  EMIT("\tfldl\t8(%%esp)\n"
       "\tfldl\t(%%esp)\n"
       "\taddl\t$8, %%esp");
  switch (op) {
    case B_ADD:
      EMIT("\tfaddp\t%%st, %%st(1)\n"
           "\tfstpl\t(%%esp)");
      return;
    case B_SUB:
      EMIT("\tfsubrp\t%%st, %%st(1)\n"
           "\tfstpl\t(%%esp)");
      return;
    case B_MULT:
      EMIT("\tfmulp\t%%st, %%st(1)\n"
           "\tfstpl\t(%%esp)");
      return;
    case B_DIV:
      EMIT("\tfdivrp\t%%st, %%st(1)\n"
           "\tfstpl\t(%%esp)");
      return;
    case B_LT:
    case B_LE:
    case B_GT:
    case B_GE:
    case B_EQ:
    case B_NE: double_compare(op); return;
    case B_MOD: break;
  }
  arith_op_refused();
}

void arith_rel_op_lines(B_ARITH_REL_OP op, TYPETAG tag) {
  const OpText& op_text = arith_op_text(op);
  const TagName& name = typetag_name(tag);
  if (name.empty()) [[unlikely]] {
    EMITN("\t\t\t\t# b_arith_rel_op (%.*s, ", op_text.len, op_text.text);
    unnamed_tag(tag);
  }
  EMIT("\t\t\t\t# b_arith_rel_op (%.*s, %.*s)", op_text.len, op_text.text, name.len, name.text);
  if (ty_is_word_value(tag)) {
    int_arith_rel_op(op, tag);
    return;
  }
  if (tag == TYDOUBLE) {
    double_arith_rel_op(op);
    return;
  }
  bug("unsupported type in b_arith_rel_op");
}
}  // namespace

void b_arith_rel_op(B_ARITH_REL_OP op, TYPETAG tag) {
  static KeptText kept[(B_NE + 1) * kTagCount];
  const size_t i = combination(op, B_NE + 1, tag, kTagCount);
  if (!replayed(kept, i)) write_kept<arith_rel_op_lines>(kept, i, op, tag);
}

namespace {
// The operands of a pointer operation: the second to %edx, the pointer to
// %eax, one slot less.
void ptr_arith_operands() {
  EMIT("\tmovl\t(%%esp), %%edx\n"
       "\taddl\t$8, %%esp\n"
       "\tmovl\t(%%esp), %%eax");
}
}  // namespace

// Pointer plus or minus an integer scales the integer by the element size;
// the difference of two pointers divides the byte distance by it.
namespace {
void ptr_arith_lines(B_ARITH_REL_OP op, TYPETAG tag, uint32_t size) {
  const OpText& op_text = arith_op_text(op);
  const TagName& name = typetag_name(tag);
  if (name.empty()) [[unlikely]] {
    EMITN("\t\t\t\t# b_ptr_arith_op (%.*s, ", op_text.len, op_text.text);
    unnamed_tag(tag);
  }
  EMIT("\t\t\t\t# b_ptr_arith_op (%.*s, %.*s, size = %u)", op_text.len, op_text.text, name.len, name.text,
       size);
  if (size == 0) bug("size == 0 in b_ptr_arith_op");
  // The second operand to %edx, its slot popped, the pointer to %eax; the
  // result replaces the pointer ("\tmovl\t%%eax, (%%esp)").
  if (tag == TYSIGNEDINT || tag == TYSIGNEDLONGINT || tag == TYUNSIGNEDINT || tag == TYUNSIGNEDLONGINT) {
    if (op == B_ADD) {
      EMIT("\tmovl\t(%%esp), %%edx\n"
           "\taddl\t$8, %%esp\n"
           "\tmovl\t(%%esp), %%eax\n"
           "\timull\t$%u, %%edx, %%edx\n"
           "\taddl\t%%edx, %%eax\n"
           "\tmovl\t%%eax, (%%esp)",
           size);
    } else if (op == B_SUB) {
      EMIT("\tmovl\t(%%esp), %%edx\n"
           "\taddl\t$8, %%esp\n"
           "\tmovl\t(%%esp), %%eax\n"
           "\timull\t$%u, %%edx, %%edx\n"
           "\tnegl\t%%edx\n"
           "\taddl\t%%edx, %%eax\n"
           "\tmovl\t%%eax, (%%esp)",
           size);
    } else {
      ptr_arith_operands();
      bug("unsupported pointer/integer operation in b_ptr_arith_op");
    }
    return;
  }
  ptr_arith_operands();
  if (tag == TYPTR) {
    if (op != B_SUB) bug("unsupported pointer/pointer operation in b_ptr_arith_op");
    EMIT("\tsubl\t%%edx, %%eax");
    divide_by_size(size);
    EMIT("\tmovl\t%%eax, (%%esp)");
    return;
  }
  bug("illegal type of second operand in b_ptr_arith_op");
}

// Sizes below this are the kept ones (scalars and small records); the
// lines of a larger size are written each time.
constexpr uint32_t kKeptSizes = 33;
}  // namespace

// The lines depend only on the operator, the tag and the size, so those of
// an addition or subtraction with a small size are kept texts.
void b_ptr_arith_op(B_ARITH_REL_OP op, TYPETAG tag, uint32_t size) {
  static KeptText kept[(B_SUB + 1) * kTagCount * kKeptSizes];
  size_t i = combination(op, B_SUB + 1, tag, kTagCount);
  i = i != kNoCombination && size < kKeptSizes ? i * kKeptSizes + size : kNoCombination;
  if (!replayed(kept, i)) write_kept<ptr_arith_lines>(kept, i, op, tag, size);
}

namespace {
const OpText& bit_op_text(B_BIT_OP op) {
  static constexpr OpText kShl(" << "), kShr(" >> "), kAnd(" & "), kXor(" ^ "), kOr(" | "), kNoSuchOp("NO SUCH OP");
  switch (op) {
    case B_SHL: return kShl;
    case B_SHR: return kShr;
    case B_AND: return kAnd;
    case B_XOR: return kXor;
    case B_OR: return kOr;
  }
  return kNoSuchOp;
}
}  // namespace

const char* b_bit_op_string(B_BIT_OP op) { return bit_op_text(op).text; }

// The right operand is on top, the left one beneath; the count of a shift
// is taken from %cl, so only its low 5 bits count (as on the i386).
void b_bit_op(B_BIT_OP op, TYPETAG tag) {
  const OpText& op_text = bit_op_text(op);
  const TagName& name = typetag_name(tag);
  if (name.empty()) [[unlikely]] {
    EMITN("\t\t\t\t# b_bit_op (%.*s, ", op_text.len, op_text.text);
    unnamed_tag(tag);
  }
  EMIT("\t\t\t\t# b_bit_op (%.*s, %.*s)", op_text.len, op_text.text, name.len, name.text);
  if (!ty_is_word_value(tag) || tag == TYPTR) bug("unsupported type in b_bit_op");
  EMIT("\tmovl\t(%%esp), %%ecx");
  pop_slot();
  EMIT("\tmovl\t(%%esp), %%eax");
  switch (op) {
    case B_SHL: EMIT("\tsall\t%%cl, %%eax"); break;
    case B_SHR:
      if (is_signed_int(tag)) {
        EMIT("\tsarl\t%%cl, %%eax");
      } else {
        EMIT("\tshrl\t%%cl, %%eax");
      }
      break;
    case B_AND: EMIT("\tandl\t%%ecx, %%eax"); break;
    case B_XOR: EMIT("\txorl\t%%ecx, %%eax"); break;
    case B_OR: EMIT("\torl\t%%ecx, %%eax"); break;
    default: bug("unsupported op in b_bit_op");
  }
  EMIT("\tmovl\t%%eax, (%%esp)");
}

void b_bit_not(TYPETAG tag) {
  TAG_COMMENT("b_bit_not", tag);
  if (!ty_is_word_value(tag) || tag == TYPTR) bug("unsupported type in b_bit_not");
  EMIT("\tmovl\t(%%esp), %%eax");
  EMIT("\tnotl\t%%eax");
  EMIT("\tmovl\t%%eax, (%%esp)");
}

// For a double the flags of the comparison with zero give ZF for equal or
// unordered and PF for unordered: the value is "equal to zero" when ZF is
// set and PF is clear.
void b_log_not(TYPETAG tag) {
  TAG_COMMENT("b_log_not", tag);
  if (ty_is_word_value(tag)) {
    EMIT("\tmovl\t(%%esp), %%eax");
    EMIT("\ttestl\t%%eax, %%eax");
  } else if (tag == TYDOUBLE) {
    EMIT("\tfldl\t(%%esp)");
    EMIT("\tfldz");
    EMIT("\tfucompp");
    EMIT("\tfnstsw\t%%ax");
    EMIT("\tsahf");
    EMIT("\tsete\t%%al");
    EMIT("\tsetnp\t%%dl");
    EMIT("\tandl\t%%edx, %%eax");
    EMIT("\tmovzbl\t%%al, %%eax");
    EMIT("\tmovl\t%%eax, (%%esp)");
    return;
  } else {
    bug("unsupported type in b_log_not");
  }
  EMIT("\tsete\t%%al");
  EMIT("\tmovzbl\t%%al, %%eax");
  EMIT("\tmovl\t%%eax, (%%esp)");
}

void b_duplicate() {
  EMIT("\t\t\t\t# b_duplicate ()");
  EMIT("\tmovl\t(%%esp), %%eax");
  push_slot();
  EMIT("\tmovl\t%%eax, (%%esp)");
}

// An exact division needs no divide instruction: with size = 2^k * m and m
// odd, shift right by k, then multiply by the inverse of m modulo 2^32.
// The inverse is m^(2^j - 1) for the first j with m^(2^j) = 1 (at most 30
// squarings).  For 12 = 4 * 3: "sarl $2" and the inverse of 3, 0xAAAAAAAB,
// written as -1431655765.
void divide_by_size(uint32_t size) {
  if (size == 0) bug("b_ptr_arith_op: size must be positive");
  int k = __builtin_ctz(size);
  uint32_t m = size >> k;
  if (k > 0) EMIT("\tsarl\t$%d, %%eax", k);
  if (m == 1) return;
  uint32_t x = m;
  uint32_t inv = 1;
  for (int round = 0; round < 32 && x != 1; ++round) {
    x = x * x;
    inv = inv * m * inv;
  }
  if (x != 1 || inv * m != 1) bug("divide_by_size: modular arithmetic error!");
  EMIT("\timull\t$%d, %%eax, %%eax", static_cast<int32_t>(inv));
}

// ---------------------------------------------------------------------------
// Jumps and switch dispatch

void b_jump(const char* label) {
  const Name n = name_of(label);
  EMIT("\t\t\t\t# b_jump ( destination = %.*s )\n"
       "\tjmp\t%.*s",
       n.len, n.text, n.len, n.text);
}

// Pops the value and jumps when it is non-zero (or zero).  For a double the
// test is NaN-correct: a NaN counts as non-zero.
void b_cond_jump(TYPETAG tag, bool jump_on_nonzero, const char* label) {
  const TagName& name = comment_tag_name("\t\t\t\t# b_cond_jump (", tag);
  if (jump_on_nonzero) {
    EMIT("\t\t\t\t# b_cond_jump (%.*s, %s,", name.len, name.text, "NON-ZERO");
  } else {
    EMIT("\t\t\t\t# b_cond_jump (%.*s, %s,", name.len, name.text, "ZERO");
  }
  EMIT("\t\t\t\t#              %s)", label);
  switch (ty_class(tag)) {
    case TC_WORD:
    case TC_POINTER:
    case TC_CHAR:
      if (tag == TYUNSIGNEDCHAR) {
        EMIT("\tmovzbl\t(%%esp), %%eax");
      } else if (tag == TYSIGNEDCHAR) {
        EMIT("\tmovsbl\t(%%esp), %%eax");
      } else {
        EMIT("\tmovl\t(%%esp), %%eax");
      }
      pop_slot();
      EMIT("\ttestl\t%%eax, %%eax");
      jump_if(jump_on_nonzero ? CC_NE : CC_E, label);
      return;
    case TC_DOUBLE:
      EMIT("\tfldl\t(%%esp)");
      pop_slot();
      EMIT("\tfldz");
      if (!jump_on_nonzero) EMIT("\tfxch\t%%st(1)");
      EMIT("\tfucompp");
      EMIT("\tfnstsw\t%%ax");
      EMIT("\tsahf");
      if (jump_on_nonzero) {
        EMIT("\tsetne\t%%al");
        EMIT("\tsetp\t%%dl");
        EMIT("\torl\t%%edx, %%eax");
        EMIT("\txorl\t$1, %%eax");
        EMIT("\ttestb\t%%al, %%al");
        EMIT("\tje\t%s", label);
      } else {
        Label skip = next_label();
        EMIT("\tjp\t%s", skip.text);
        EMIT("\tje\t%s", label);
        b_label(skip.text);
      }
      return;
    case TC_SHORT:
    case TC_FLOAT:
    case TC_LONG_DOUBLE:
    TC_NOT_SCALAR_CASES: break;
  }
  bug("b_cond_jump: illegal typetag");
}

// Compares the top value with the constant and jumps to the label when the
// comparison holds (popping the value first when asked); otherwise control
// falls through past a fresh label with the value still on the stack.
void b_dispatch(B_ARITH_REL_OP op, TYPETAG tag, int32_t value, const char* label, bool pop_on_jump) {
  Label skip = next_label();
  const OpText& op_text = arith_op_text(op);
  const TagName& name = typetag_name(tag);
  if (name.empty()) [[unlikely]] {
    EMITN("\t\t\t\t# b_dispatch ( %.*s,", op_text.len, op_text.text);
    unnamed_tag(tag);
  }
  EMIT("\t\t\t\t# b_dispatch ( %.*s,%.*s, %d, %s, %s )", op_text.len, op_text.text, name.len,
       name.text, value, label, pop_on_jump ? "pop on jump" : "no pop on jump");
  bool is_signed;
  if (tag == TYSIGNEDINT || tag == TYSIGNEDLONGINT) {
    is_signed = true;
  } else if (tag == TYUNSIGNEDINT || tag == TYUNSIGNEDLONGINT) {
    is_signed = false;
  } else {
    bug("unsupported type in b_dispatch");
  }
  Cond cond = CC_E;
  if (!comparison_condition(op, is_signed, cond)) bug("b_dispatch: illegal comparison operator: %s", op_text.text);
  EMIT("\tmovl\t(%%esp), %%edx");
  EMIT("\tmovl\t$%d, %%eax", value);
  EMIT("\tcmpl\t%%eax, %%edx");
  jump_if(opposite(cond), skip.text);  // skip when the comparison fails
  if (pop_on_jump) pop_slot();
  b_jump(label);
  b_label(skip.text);
}

// ---------------------------------------------------------------------------
// Function frames and calls
//
// Frame, from %ebp: the incoming argument words at 8, 12, ...; the return
// address at 4; the caller's %ebp at 0; one 8-byte copy per floating
// parameter at -8, -16, ...; below them the block storage, one area per
// block that declares variables, each a multiple of 8 bytes, taken downward
// in the order the blocks are compiled; below that the evaluation slots and
// the pending argument areas.  Variables are addressed from %ebp, and
// entering a block sets %esp just below its storage, so control that passes
// a block by (an if not taken, a loop body entered again) never leaves %esp
// above live variables or lowers it without end.

namespace {
// The frame state's reset and the text section, before the symbol lines.
void prologue_start(const char* name) {
  in_main = strcmp(name, "main") == 0;
  double_base_offset = 0;
  loc_var_offset = 0;
  caller_offset = 8;
  if (asm_section != SECTION_TEXT) {
    EMIT("\t.text");
    asm_section = SECTION_TEXT;
  }
}

// The lines after the export: the symbol's type, its label and the frame.
void prologue_rest(const char* name) {
  EMIT("\t.type\t%s, @function", name);
  b_label(name);
  EMIT("\tpushl\t%%ebp");
  EMIT("\tmovl\t%%esp, %%ebp");
  if (in_main) EMIT("\tandl\t$-16, %%esp");
}
}  // namespace

void b_func_prologue(const char* name) {
  EMIT("\t\t\t\t# b_func_prologue (%s)", name);
  prologue_start(name);
  EMIT(".global %s", name);
  prologue_rest(name);
}

void b_static_func_prologue(const char* name) {
  EMIT("\t\t\t\t# b_static_func_prologue (%s)", name);
  prologue_start(name);
  prologue_rest(name);
}

// Integer-sized parameters stay in the caller's words; a floating one is
// copied into a slot below %ebp (a float is narrowed in its copy).
int32_t b_store_formal_param(TYPETAG tag) {
  TAG_COMMENT("b_store_formal_param", tag);
  switch (ty_class(tag)) {
    case TC_WORD:
    case TC_SHORT:
    case TC_CHAR:
    case TC_POINTER: {
      int32_t offset = caller_offset;
      caller_offset += 4;
      return offset;
    }
    case TC_FLOAT:
    case TC_DOUBLE:
      EMIT("\tmovl\t%d(%%ebp), %%eax", caller_offset);
      caller_offset += 4;
      EMIT("\tmovl\t%d(%%ebp), %%edx", caller_offset);
      caller_offset += 4;
      push_slot();
      EMIT("\tmovl\t%%eax, (%%esp)");
      EMIT("\tmovl\t%%edx, 4(%%esp)");
      if (tag == TYFLOAT) b_convert(TYDOUBLE, TYFLOAT);
      double_base_offset -= 8;
      loc_var_offset = double_base_offset;
      return double_base_offset;
    case TC_LONG_DOUBLE:
    TC_NOT_SCALAR_CASES: break;
  }
  bug("unknown type in b_store_formal_param");
}

// Takes `size` bytes, rounded up to 8 (5 takes 8), below what the frame
// holds so far; returns the offset where the block's storage starts.
int32_t b_alloc_local_vars(int32_t size) {
  EMIT("\t\t\t\t# b_alloc_local_vars ( size = %d )", size);
  if (size < 0) bug("negative size given to b_alloc_local_vars");
  int32_t rounded = next_multiple(size, 8);
  if (rounded > 0) {
    loc_var_offset = wrap_sub(loc_var_offset, rounded);
    EMIT("\tleal\t%d(%%ebp), %%esp", loc_var_offset);
  }
  return loc_var_offset;
}

void b_restore_stack(int32_t offset) {
  EMIT("\t\t\t\t# b_restore_stack (offset = %d)", offset);
  EMIT("\tleal\t%d(%%ebp), %%esp", offset);
}

// Zeroes `size` bytes of the frame from offset `offset` up with one string
// store.  Its destination register %edi belongs to the caller, so it waits
// in the scratch register %edx meanwhile; the evaluation stack is untouched
// and the direction flag is clear, as the calling convention keeps it.
void b_zero_fill(int32_t offset, uint32_t size) {
  EMIT("\t\t\t\t# b_zero_fill (offset = %d, size = %u)", offset, size);
  EMIT("\tmovl\t%%edi, %%edx");
  EMIT("\tleal\t%d(%%ebp), %%edi", offset);
  EMIT("\tmovl\t$%u, %%ecx", size);
  EMIT("\txorl\t%%eax, %%eax");
  EMIT("\trep stosb");
  EMIT("\tmovl\t%%edx, %%edi");
}

int32_t b_loc_var_offset() { return loc_var_offset; }

// The value is in the top slot; "leave" discards it with the frame.
void b_encode_return(TYPETAG tag) {
  TAG_COMMENT("b_encode_return", tag);
  if (tag == TYVOID) {
    b_void_return();
    return;
  }
  switch (ty_class(tag)) {
    case TC_FLOAT:
    case TC_DOUBLE: fld_top(tag); break;
    case TC_WORD:
    case TC_POINTER: EMIT("\tmovl\t(%%esp), %%eax"); break;
    case TC_CHAR:
      if (ty_is_unsigned(tag)) {
        EMIT("\tmovzbl\t(%%esp), %%eax");
      } else {
        EMIT("\tmovsbl\t(%%esp), %%eax");
      }
      break;
    case TC_SHORT:
      if (ty_is_unsigned(tag)) {
        EMIT("\tmovzwl\t(%%esp), %%eax");
      } else {
        EMIT("\tmovswl\t(%%esp), %%eax");
      }
      break;
    case TC_LONG_DOUBLE:
    TC_NOT_SCALAR_CASES: bug("b_encode_return: illegal return type");
  }
  b_void_return();
}

void b_void_return() {
  EMIT("\tleave");
  EMIT("\tret");
}

// main that reaches its closing brace returns 0 (C99 5.1.2.2.3); any other
// function returns what %eax or st(0) happen to hold.
void b_func_epilogue(const char* name) {
  EMIT("\t\t\t\t# b_func_epilogue (%s)", name);
  if (in_main) EMIT("\tmovl\t$0, %%eax");
  EMIT("\tleave");
  EMIT("\tret");
  EMIT("\t.size\t%s, .-%s", name, name);
  in_main = false;
}

// Saves %esp in a word aligned down to 16 and opens the argument area below
// it, so the area starts 16-byte aligned at the call: 12 bytes take 16,
// 20 take 32.
void b_alloc_arglist(int32_t size) {
  if (size < 0) bug("negative size for actual argument list in b_alloc_arglist");
  int32_t space = next_multiple(size, 16);
  EMIT("\t\t\t\t# b_alloc_arglist (%d bytes)", size);
  arg_areas.push_back(ArgArea{0, space});
  EMIT("\tmovl\t%%esp, %%eax");
  EMIT("\tsubl\t$4, %%esp");
  EMIT("\tandl\t$-16, %%esp");
  EMIT("\tmovl\t%%eax, (%%esp)");
  EMIT("\tsubl\t$%d, %%esp", space);
}

// Pops the argument's slot into the next words of the innermost area.
void b_load_arg(TYPETAG tag) {
  TAG_COMMENT("b_load_arg", tag);
  if (arg_areas.empty()) bug("b_load_arg: no argument list allocated");
  int32_t& words = arg_areas.back().word_count;
  if (tag == TYDOUBLE) {
    EMIT("\tmovl\t(%%esp), %%eax");
    EMIT("\tmovl\t4(%%esp), %%edx");
    pop_slot();
    EMIT("\tmovl\t%%eax, %d(%%esp)", 4 * words);
    EMIT("\tmovl\t%%edx, %d(%%esp)", 4 * words + 4);
    words += 2;
    return;
  }
  if (ty_is_word_value(tag)) {
    EMIT("\tmovl\t(%%esp), %%eax");
    pop_slot();
    EMIT("\tmovl\t%%eax, %d(%%esp)", 4 * words);
    words += 1;
    return;
  }
  bug("unpromoted function argument in b_load_arg");
}

void b_funcall_by_name(const char* name, TYPETAG tag) {
  const TagName& tag_name = typetag_name(tag);
  if (tag_name.empty()) [[unlikely]] {
    EMITN("\t\t\t\t# b_funcall_by_name (%s, ", name);
    unnamed_tag(tag);
  }
  EMIT("\t\t\t\t# b_funcall_by_name (%s, %.*s)", name, tag_name.len, tag_name.text);
  EMIT("\tcall\t%s", name);
  post_call_clean_up(tag, true);
}

void b_funcall_by_ptr(TYPETAG tag) {
  TAG_COMMENT("b_funcall_by_ptr", tag);
  EMIT("\tmovl\t(%%esp), %%eax");
  pop_slot();
  EMIT("\tcall\t*%%eax");
  post_call_clean_up(tag, false);
}

// Closes the innermost argument area, restoring %esp from the saved word,
// and pushes the result unless the function returns nothing.
void post_call_clean_up(TYPETAG tag, bool by_name) {
  if (arg_areas.empty()) bug("post_call_clean_up: no argument list allocated");
  ArgArea area = arg_areas.back();
  arg_areas.pop_back();
  EMIT("\taddl\t$%d, %%esp", area.space);
  EMIT("\tmovl\t(%%esp), %%ecx");
  EMIT("\tmovl\t%%ecx, %%esp");
  if (tag == TYVOID) return;
  push_slot();
  switch (ty_class(tag)) {
    case TC_FLOAT: EMIT("\tfstps\t(%%esp)"); return;
    case TC_DOUBLE: EMIT("\tfstpl\t(%%esp)"); return;
    case TC_WORD:
    case TC_POINTER: EMIT("\tmovl\t%%eax, (%%esp)"); return;
    case TC_CHAR:
      if (ty_is_unsigned(tag)) {
        EMIT("\tmovzbl\t%%al, %%eax\n"
             "\tmovl\t%%eax, (%%esp)");
      } else {
        EMIT("\tmovsbl\t%%al, %%eax\n"
             "\tmovl\t%%eax, (%%esp)");
      }
      return;
    case TC_SHORT:
      if (ty_is_unsigned(tag)) {
        EMIT("\tmovzwl\t%%ax, %%eax\n"
             "\tmovl\t%%eax, (%%esp)");
      } else {
        EMIT("\tmovswl\t%%ax, %%eax\n"
             "\tmovl\t%%eax, (%%esp)");
      }
      return;
    case TC_LONG_DOUBLE:
    TC_NOT_SCALAR_CASES: break;
  }
  bug("unsupported type in b_funcall_by_%s", by_name ? "name" : "ptr");
}

// ---------------------------------------------------------------------------
// Global data directives

namespace {
// The part of an object header after its export line: the data section
// (entered unless the emitter is in it already), alignment, type, size and
// label.
void object_header_rest(const char* name, int32_t alignment, uint32_t size) {
  if (asm_section != SECTION_DATA) {
    EMIT("\t.data");
    asm_section = SECTION_DATA;
  }
  EMIT("\t.align\t%d", alignment);
  EMIT("\t.type\t%s, @object", name);
  EMIT("\t.size\t%s, %u", name, size);
  b_label(name);
}
}  // namespace

void b_global_decl(const char* name, int32_t alignment, uint32_t size) {
  EMIT("\t\t\t\t# b_global_decl (%s, alignment = %d, size = %u)", name, alignment, size);
  EMIT(".globl %s", name);
  object_header_rest(name, alignment, size);
}

// A file-scope static object: the same header without the export, so the
// name stays local to the assembled file.
void b_static_decl(const char* name, int32_t alignment, uint32_t size) {
  EMIT("\t\t\t\t# b_static_decl (%s, alignment = %d, size = %u)", name, alignment, size);
  object_header_rest(name, alignment, size);
}

void b_resume_text() {
  EMIT("\t\t\t\t# b_resume_text ()");
  EMIT("\t.text");
  asm_section = SECTION_TEXT;
}

void b_alloc_char(int32_t value) { EMIT("\t.byte\t%d", value); }

void b_alloc_short(int32_t value) { EMIT("\t.value\t%d", value); }

void b_alloc_int(int32_t value) { EMIT("\t.long\t%d", value); }

void b_alloc_long(int64_t value) { EMIT("\t.long\t%ld", static_cast<long>(value)); }

void b_alloc_ptr(const char* text) { EMIT("\t.long\t%s", text); }

// The nearest single (ties to even) as its 32-bit pattern: 0.1 gives
// 1036831949.
void b_alloc_float(double value) {
  global_float_val = static_cast<float>(value);
  int32_t bits;
  memcpy(&bits, &global_float_val, sizeof bits);
  EMIT("\t.long\t%d", bits);
}

// The 64-bit pattern, low word first: 1.0 gives 0 and 1072693248.
void b_alloc_double(double value) {
  uint64_t bits;
  memcpy(&bits, &value, sizeof bits);
  EMIT("\t.long\t%d", static_cast<int32_t>(static_cast<uint32_t>(bits)));
  EMIT("\t.long\t%d", static_cast<int32_t>(static_cast<uint32_t>(bits >> 32)));
}

void b_skip(uint32_t bytes) { EMIT("\t.zero\t%u", bytes); }
