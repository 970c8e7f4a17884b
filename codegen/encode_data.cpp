// Global data and initializers.
//
// A global object is laid down as its header (alignment = that of its
// innermost element type: a scalar's as a variable, which is its size but
// for a long double's 16; a structure's or union's largest member
// alignment; size = element size times the product of the dimensions)
// followed either by a zero fill or by its initializer's data.
// The initializer (decl/initializer.cpp) hands over each item with the byte
// offset where it lands; the data is written in order of offset, the bytes
// between items (padding, members and elements left out) as zero fills,
// each value checked against its type tag, and the bits of bit-fields
// gathered into their bytes before they are written.
#include "codegen/encode.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "backend/backend-x86.h"
#include "driver/message.h"
#include "decl/expr.h"
#include "symtab/literal.h"
#include "symtab/symtab.h"
#include "symtab/utils.h"
#include "types/aggregates.h"

namespace {

// The bytes and alignment of a global object: int a[3][4] takes 48 bytes
// aligned to 4.  Null for a function, which takes no storage.
struct global_layout {
  uint32_t bytes;
  int32_t align;
};

bool layout_of_global(const char* name, type_rec* type, global_layout* out, uint32_t align) {
  if (ty_query(type) == TYFUNC) return false;
  uint64_t count = 1;
  while (ty_query(type) == TYARRAY) {
    DIMFLAG flag;
    int32_t dim;
    type = ty_query_array(type, &flag, &dim);
    count *= static_cast<uint32_t>(dim);
    if (count > UINT32_MAX) fatal("global object %s is larger than %u bytes", name, UINT32_MAX);
  }
  const TYPETAG tag = ty_query(type);
  if (tag == TYFUNC) bug("encode_global_decl: cannot allocate array of functions");
  if (tag == TYVOID) bug("encode_global_decl: void data type");
  // An object of a type without a size (reported where it was declared)
  // takes no storage.
  if (!ty_is_complete(type)) return false;
  const uint32_t size = ty_object_size(type);
  if (count * size > UINT32_MAX) fatal("global object %s is larger than %u bytes", name, UINT32_MAX);
  const uint32_t natural = ty_object_align(type);
  *out = {static_cast<uint32_t>(count * size), static_cast<int32_t>(align > natural ? align : natural)};
  return true;
}

// The data of an initializer held back until its object's header can be
// written (an array whose size is its item count): a value, a zero fill,
// an address written as text, or a literal's characters.
enum DATUM_KIND : int32_t { DK_VALUE, DK_SKIP, DK_ADDRESS, DK_CHARS };
struct datum {
  DATUM_KIND kind;
  TYPETAG tag;
  gdata_value value;
  uint32_t bytes;    // DK_SKIP; DK_CHARS: 1 with the zero byte
  std::string text;  // DK_ADDRESS, DK_CHARS
};
bool deferring = false;
std::vector<datum> deferred;

// The object whose initializer is being written: the bytes written so far
// from its start, and the bytes that bit-fields are filling, from
// `bits_start`, not yet written.
uint32_t init_written = 0;
uint32_t bits_start = 0;
std::vector<uint8_t> bits;

// A name and a byte offset: an address constant ("x", 8), or a bare number
// (no name) for an integer cast to a pointer.  A string literal's address
// names the literal, whose data (and label) is written when the address is.
struct address {
  std::string name;
  int64_t offset;
  const char* literal = nullptr;  // the literal's text (kept by `literal_text`)
  bool wide = false;
};

// ---- the recording of an initializer's data ----
//
// An initializer's data is recorded as it is read, each datum with the
// byte offset where it lands, and written when the initializer ends: in
// the order recorded, or, once a designator has been met, in the order of
// offset, where a later datum replaces the earlier ones it overlaps (a
// bit-field replaces only its own bits), and the bytes nothing covers
// become zero fills.  A compound literal at file scope records its own
// data meanwhile, held until its object can be written.
// RK_CLEAR: the zero bytes of a subobject that a brace list or a literal
// initializes as a whole, replacing what was given for it before.
enum RECORD_KIND : int32_t { RK_VALUE, RK_SKIP, RK_ADDRESS, RK_CHARS, RK_BITS, RK_CLEAR };
struct data_record {
  RECORD_KIND kind;
  uint32_t at;     // the byte offset; RK_BITS: of the field's first bit's byte
  uint32_t bytes;  // the bytes it covers (RK_SKIP: the fill)
  TYPETAG tag;
  gdata_value value;
  address addr;        // RK_ADDRESS
  std::string text;    // RK_CHARS: the literal's text
  bool with_zero;      // RK_CHARS
  uint64_t bit;        // RK_BITS: the first bit, counted from the object's start
  int32_t width;       // RK_BITS
  uint64_t field;      // RK_BITS: the value
  uint32_t seq;        // the order recorded
};
struct recording {
  std::vector<data_record> records;
  uint32_t cursor = 0;      // where the next datum lands
  uint32_t fill_end = 0;    // the furthest end a fill reached
  bool designated = false;  // ordered by offset, later data replacing earlier
  // The writer's state of the initializer this one interrupts.
  uint32_t saved_written = 0;
  uint32_t saved_bits_start = 0;
  std::vector<uint8_t> saved_bits;
};
std::vector<recording> recordings;       // open, innermost last
std::vector<std::vector<data_record>> held;  // finished, waiting for their objects
size_t held_unwritten = 0;
// The texts of literals whose addresses are recorded (stable storage).
std::deque<std::string> literal_texts;

bool is_recording() { return !recordings.empty(); }

void record(data_record r, uint32_t bytes) {
  recording& rec = recordings.back();
  r.at = rec.cursor;
  r.bytes = bytes;
  r.seq = static_cast<uint32_t>(rec.records.size());
  rec.cursor += bytes;
  rec.records.push_back(std::move(r));
}

data_record new_record(RECORD_KIND kind) {
  data_record r{};
  r.kind = kind;
  return r;
}

std::string address_text(const address& a);

void put_gdata(TYPETAG tag, const gdata_value& value) {
  if (is_recording()) {
    data_record r = new_record(RK_VALUE);
    r.tag = tag;
    r.value = value;
    record(std::move(r), get_size_basic(tag));
    return;
  }
  if (deferring) {
    deferred.push_back({DK_VALUE, tag, value, 0, {}});
    return;
  }
  b_alloc_gdata(tag, value);
}

void put_address(const address& a) {
  if (is_recording()) {
    data_record r = new_record(RK_ADDRESS);
    r.addr = a;
    record(std::move(r), 4);
    return;
  }
  const std::string text = address_text(a);
  if (deferring) {
    deferred.push_back({DK_ADDRESS, TYPTR, {.ival = 0}, 0, text});
    return;
  }
  b_alloc_ptr(text.c_str());
}

void put_chars(const char* text, bool with_zero) {
  if (is_recording()) {
    data_record r = new_record(RK_CHARS);
    r.text = text;
    r.with_zero = with_zero;
    record(std::move(r), lit_length(text, false) + (with_zero ? 1 : 0));
    return;
  }
  if (deferring) {
    deferred.push_back({DK_CHARS, TYSIGNEDCHAR, {.ival = 0}, with_zero ? 1u : 0u, text});
    return;
  }
  b_alloc_string(text, with_zero);
}

void put_skip(uint32_t bytes) {
  if (is_recording()) {
    record(new_record(RK_SKIP), bytes);
    return;
  }
  if (deferring) {
    deferred.push_back({DK_SKIP, TYERROR, {.ival = 0}, bytes, {}});
    return;
  }
  b_skip(bytes);
}

void flush_bits() {
  if (!bits.empty() && is_recording()) recordings.back().cursor = bits_start;
  for (uint8_t byte : bits) put_gdata(TYUNSIGNEDCHAR, {.ival = byte});
  if (!bits.empty()) init_written = bits_start + static_cast<uint32_t>(bits.size());
  bits.clear();
}

// Once a designator is met, a datum lands at its own offset, wherever the
// one before ended.
void place_at(uint32_t offset) {
  if (!is_recording() || !recordings.back().designated) return;
  flush_bits();
  recordings.back().cursor = offset;
  init_written = offset;
}

}  // namespace

void encode_global_decl(const char* name, type_rec* type, int32_t init, uint32_t align) {
  global_layout l;
  if (!layout_of_global(name, type, &l, align)) return;
  b_global_decl(name, l.align, l.bytes);
  if (!init) b_skip(l.bytes);
}

void encode_check_global(const char* name, type_rec* type) {
  global_layout l;
  layout_of_global(name, type, &l, 0);
}

void encode_static_decl(const char* name, type_rec* type, int32_t init, uint32_t align) {
  global_layout l;
  if (!layout_of_global(name, type, &l, align)) return;
  b_static_decl(name, l.align, l.bytes);
  if (!init) b_skip(l.bytes);
}

const char* encode_static_local_label(const char* name, int32_t number) {
  static std::string label;
  label.assign(name);
  label += '.';
  label += std::to_string(number);
  return label.c_str();
}

void encode_static_local_decl(const char* label, type_rec* type, int32_t init, uint32_t align) {
  global_layout l;
  if (!layout_of_global(label, type, &l, align)) return;
  b_static_decl(label, l.align, l.bytes);
  if (init) return;
  b_skip(l.bytes);
  b_resume_text();
}

void encode_end_static_local_data() { b_resume_text(); }

void encode_init_skip(uint32_t bytes) { put_skip(bytes); }

void encode_defer_init_data() { deferring = true; }

void encode_init_begin(bool nested) {
  // An initializer abandoned before its end (after a syntax error) leaves
  // nothing behind.
  if (!nested) recordings.clear();
  recording r;
  r.saved_written = init_written;
  r.saved_bits_start = bits_start;
  r.saved_bits = std::move(bits);
  recordings.push_back(std::move(r));
  init_written = 0;
  bits.clear();
}

void encode_init_designated() {
  if (!is_recording()) return;
  flush_bits();  // the bit-fields given so far, as bytes at their offsets
  recordings.back().designated = true;
}

void encode_init_fill_to(uint32_t offset) {
  if (is_recording() && recordings.back().designated) {
    flush_bits();
    recording& r = recordings.back();
    r.fill_end = std::max(r.fill_end, offset);
    return;
  }
  flush_bits();
  if (offset <= init_written) return;
  encode_init_skip(offset - init_written);
  init_written = offset;
}

void encode_init_int(uint32_t offset, TYPETAG tag, int64_t value, bool value_unsigned) {
  place_at(offset);
  encode_init_fill_to(offset);
  if (encode_simple_init_int(tag, value, value_unsigned)) init_written = offset + get_size_basic(tag);
}

void encode_init_double(uint32_t offset, TYPETAG tag, long double value) {
  place_at(offset);
  encode_init_fill_to(offset);
  if (encode_simple_init_double(tag, value)) init_written = offset + get_size_basic(tag);
}

// The bits go into the bytes they cover, which a bit-field before may have
// begun: int a : 3, b : 5; = {1, 2} makes the one byte 1 | 2 << 3 = 17.
void encode_init_bits(uint32_t offset, int32_t shift, int32_t width, uint64_t value) {
  const uint64_t first = uint64_t{offset} * 8 + static_cast<uint32_t>(shift);
  if (is_recording() && recordings.back().designated) {
    // Gathered when the records are written, in the order of their bits.
    data_record r = new_record(RK_BITS);
    r.bit = first;
    r.width = width;
    r.field = value;
    recording& rec = recordings.back();
    rec.cursor = static_cast<uint32_t>(first / 8);
    record(std::move(r), static_cast<uint32_t>((first % 8 + static_cast<uint32_t>(width) + 7) / 8));
    return;
  }
  const auto first_byte = static_cast<uint32_t>(first / 8);
  const auto last_byte = static_cast<uint32_t>((first + static_cast<uint32_t>(width) - 1) / 8);
  if (bits.empty() || first_byte >= bits_start + bits.size()) {
    encode_init_fill_to(first_byte);
    bits_start = first_byte;
  }
  if (last_byte >= bits_start + bits.size()) bits.resize(last_byte - bits_start + 1, 0);
  // A long long field's 64 bits and its shift within the first byte span up
  // to nine bytes: each byte takes the value's bits from its own position.
  // The field's own bits replace what a field given before put there.
  const uint64_t mask = width < 64 ? (uint64_t{1} << width) - 1 : ~uint64_t{0};
  value &= mask;
  const auto in_byte = static_cast<int32_t>(first % 8);
  for (uint32_t i = first_byte; i <= last_byte; ++i) {
    const int32_t from = 8 * static_cast<int32_t>(i - first_byte) - in_byte;  // the value's bit at the byte's bit 0
    const uint64_t part = from >= 0 ? value >> from : value << -from;
    const uint64_t covered = from >= 0 ? mask >> from : mask << -from;
    uint8_t& byte = bits[i - bits_start];
    byte = static_cast<uint8_t>((byte & ~covered) | (part & covered));
  }
}

void encode_write_deferred_data() {
  deferring = false;
  for (const datum& d : deferred) {
    switch (d.kind) {
      case DK_VALUE: b_alloc_gdata(d.tag, d.value); continue;
      case DK_SKIP: b_skip(d.bytes); continue;
      case DK_ADDRESS: b_alloc_ptr(d.text.c_str()); continue;
      case DK_CHARS: b_alloc_string(d.text.c_str(), d.bytes != 0); continue;
    }
    bug("encode_write_deferred_data: bad datum");
  }
  deferred.clear();
}

void encode_drop_deferred_data() {
  deferring = false;
  deferred.clear();
}

bool encode_simple_init_int(TYPETAG tag, int64_t value, bool value_unsigned) {
  if (tag == TYERROR) return false;
  switch (ty_class(tag)) {
    case TC_FLOAT:
    case TC_DOUBLE:
    case TC_LONG_DOUBLE: {
      warning("converting integer to floating point in initializer");
      // Exact in a long double; the directive rounds it once to the type.
      const long double v = value_unsigned ? static_cast<long double>(static_cast<uint64_t>(value))
                                           : static_cast<long double>(value);
      put_gdata(tag, {.ldval = v});
      return true;
    }
    case TC_LONG_LONG:
      put_gdata(tag, {.lval = value});
      return true;
    case TC_BOOL:
      put_gdata(tag, {.ival = value != 0});
      return true;
    case TC_WORD:
    case TC_SHORT:
    case TC_CHAR:
      if (tag == TYSIGNEDLONGINT || tag == TYUNSIGNEDLONGINT) {
        put_gdata(tag, {.lval = static_cast<int32_t>(value)});  // the word's pattern, with its sign
        return true;
      }
      // Not reduced to the type's range: unsigned char u = 300; writes 300.
      put_gdata(tag, {.ival = static_cast<int32_t>(value)});
      return true;
    case TC_POINTER:
      if (value == 0) {
        put_gdata(TYPTR, {.text = "0"});
        return true;
      }
      error("type mismatch or nonzero pointer initializer");
      return false;
    TC_NOT_SCALAR_CASES:
      break;
  }
  error("initializing illegal type");
  return false;
}

bool encode_simple_init_double(TYPETAG tag, long double value) {
  if (tag == TYERROR) return false;
  switch (ty_class(tag)) {
    case TC_FLOAT:
    case TC_DOUBLE:
    case TC_LONG_DOUBLE:
      put_gdata(tag, {.ldval = value});
      return true;
    case TC_WORD:
    case TC_LONG_LONG:
    case TC_SHORT:
    case TC_CHAR:
    case TC_BOOL:
    case TC_POINTER:
      error("type mismatch in initializer");
      return false;
    TC_NOT_SCALAR_CASES:
      break;
  }
  error("initializing illegal type");
  return false;
}

// ---- initializers from string literals and addresses ----

namespace {

// The C name of an array's element type in the messages about literals.
const char* element_name(TYPETAG t) {
  switch (t) {
    case TYSIGNEDCHAR: return "char";
    case TYUNSIGNEDCHAR: return "unsigned char";
    case TYSIGNEDLONGINT: return "long int";
    default: return "this type";
  }
}

bool is_wide_literal(const expr* str) { return ty_query(ty_query_array(str->type, nullptr, nullptr)) == TYSIGNEDLONGINT; }

bool address_value(const expr* e, address* out);

// The address of an object or function that `e` designates, when it has
// static storage: a global's or static local's name, a literal's label, or
// the address an indirection reads through.
bool object_address(const expr* e, address* out) {
  switch (e->tag) {
    case EX_VAR:
      if (e->is_ref) return false;
      if (e->sc == NO_SC) {
        *out = {st_symbol_name(e->ident), 0};
        return true;
      }
      if (e->sc == STATIC_SC) {
        *out = {encode_static_local_label(st_get_id_str(e->ident), e->offset), 0};
        return true;
      }
      return false;
    case EX_STRCONST:
      // Written with the address that names it.
      *out = {"", 0};
      literal_texts.emplace_back(e->str);
      out->literal = literal_texts.back().c_str();
      out->wide = is_wide_literal(e);
      return true;
    case EX_UNOP:
      if (e->op == OP_MEMBER) {
        // A member of an object with static storage: its offset in it.
        if (!object_address(e->operand, out)) return false;
        out->offset += e->offset;
        return true;
      }
      return e->op == OP_INDIR && address_value(e->operand, out);
    case EX_FCALL:
    case EX_INTCONST:
    case EX_FLOATCONST:
    case EX_BINOP:
    case EX_ERROR:
      return false;
  }
  return false;
}

// An integer constant as a part of an address: its value, a long long's
// taken to its low 32 bits (read as signed), as a 32-bit address wraps.
int64_t address_int(const expr* e) {
  const int64_t v = const_int_value(e);
  return ty_is_long_long(ty_query(e->type)) ? int64_t(int32_t(uint32_t(uint64_t(v)))) : v;
}

// The value of a pointer-typed constant expression: the address of an
// object or function (&x, an array or a function by its name, a literal),
// plus or minus an integer constant times the size pointed to, or an
// integer constant cast to a pointer.
bool address_value(const expr* e, address* out) {
  switch (e->tag) {
    case EX_INTCONST:
      *out = {"", address_int(e)};
      return true;
    case EX_UNOP:
      if (e->op == OP_ADDR) return object_address(e->operand, out);
      if (e->op != OP_CONVERT) return false;
      switch (ty_query(e->operand->type)) {
        case TYARRAY:
        case TYFUNC: return object_address(e->operand, out);
        case TYPTR: return address_value(e->operand, out);
        default: return ty_is_integer(ty_query(e->operand->type)) && e->operand->tag == EX_INTCONST &&
                        address_value(e->operand, out);
      }
    case EX_BINOP: {
      if ((e->op != OP_ADD && e->op != OP_SUB) || ty_query(e->left->type) != TYPTR || e->right->tag != EX_INTCONST)
        return false;
      if (!address_value(e->left, out)) return false;
      const int64_t step = ty_sizeof(ty_query_pointer(e->left->type, nullptr));
      const int64_t n = address_int(e->right);
      out->offset += e->op == OP_ADD ? n * step : -n * step;
      return true;
    }
    case EX_VAR:
    case EX_FCALL:
    case EX_FLOATCONST:
    case EX_STRCONST:
    case EX_ERROR:
      return false;
  }
  return false;
}

// GNU as's text of an address: x, x+8, x-4, or the number alone (the
// offset reduced to a 32-bit word).  A literal's data is written first,
// for its label.
std::string address_text(const address& a) {
  const int32_t offset = static_cast<int32_t>(static_cast<uint32_t>(a.offset));
  if (a.literal != nullptr) {
    char* label;
    if (a.wide) {
      const std::vector<int32_t> elements = lit_elements(a.literal, true);
      label = b_data_wide_string(a.literal, elements.data(), elements.size());
    } else {
      label = b_data_string(a.literal);
    }
    address named{label, a.offset};
    free(label);
    return address_text(named);
  }
  if (a.name.empty()) return std::to_string(offset);
  if (offset == 0) return a.name;
  return a.name + (offset > 0 ? "+" : "-") + std::to_string(offset > 0 ? int64_t(offset) : -int64_t(offset));
}

}  // namespace

int32_t encode_check_string_init(type_rec* array, const expr* str) {
  DIMFLAG flag = NO_DIMENSION;
  int32_t dim = 0;
  const TYPETAG element = ty_query(ty_query_array(array, &flag, &dim));
  const bool wide = is_wide_literal(str);
  const bool wide_array = element == TYSIGNEDLONGINT;
  if (ty_class(element) != TC_CHAR && !wide_array) {
    error("array of inappropriate type initialized from string constant");
    return -1;
  }
  if (wide != wide_array) {
    error("cannot initialize array of '%s' from a string literal with type array of '%s'", element_name(element),
          wide ? "long int" : "char");
    return -1;
  }
  const uint32_t length = lit_length(str->str, wide);
  if (flag == DIMENSION_PRESENT && length > uint32_t(dim)) {
    error("initializer-string for array of '%s' is too long", element_name(element));
    return -1;
  }
  return int32_t(length + 1);
}

int32_t encode_string_init(type_rec* array, const expr* str) {
  const int32_t count = encode_check_string_init(array, str);
  if (count < 0) return count;
  DIMFLAG flag = NO_DIMENSION;
  int32_t dim = 0;
  const TYPETAG element = ty_query(ty_query_array(array, &flag, &dim));
  const uint32_t length = uint32_t(count) - 1;
  // As long as the array, or shorter with its zero and a fill.
  const bool with_zero = flag != DIMENSION_PRESENT || length < uint32_t(dim);
  if (is_wide_literal(str)) {
    for (int32_t v : lit_elements(str->str, true)) put_gdata(TYSIGNEDLONGINT, {.lval = v});
    if (with_zero) put_gdata(TYSIGNEDLONGINT, {.lval = 0});
  } else {
    put_chars(str->str, with_zero);
  }
  const uint32_t used = with_zero ? length + 1 : length;
  if (flag == DIMENSION_PRESENT && used < uint32_t(dim)) encode_init_skip((uint32_t(dim) - used) * get_size_basic(element));
  return count;
}

bool encode_address_init(const expr* value) {
  address a;
  if (!address_value(value, &a)) return false;
  put_address(a);
  return true;
}

int32_t encode_init_string(uint32_t offset, type_rec* array, const expr* str) {
  place_at(offset);
  encode_init_fill_to(offset);
  const int32_t count = encode_string_init(array, str);
  if (count < 0) return count;
  DIMFLAG flag = NO_DIMENSION;
  int32_t dim = 0;
  const uint32_t element = get_size_basic(ty_query(ty_query_array(array, &flag, &dim)));
  init_written = offset + (flag == DIMENSION_PRESENT ? uint32_t(dim) : uint32_t(count)) * element;
  return count;
}

bool encode_init_address(uint32_t offset, const expr* value) {
  place_at(offset);
  encode_init_fill_to(offset);
  if (!encode_address_init(value)) return false;
  init_written = offset + 4;
  return true;
}

void encode_init_clear(uint32_t offset, uint32_t bytes) {
  if (!is_recording() || !recordings.back().designated || bytes == 0) return;
  place_at(offset);
  record(new_record(RK_CLEAR), bytes);
}

namespace {

// The records that stand once later ones have replaced what they overlap,
// in the order of their offsets (of their bits for bit-fields; the order
// recorded among equals).
std::vector<data_record> resolve(std::vector<data_record> records) {
  // The bytes that whole data cover, without overlaps, by first byte; and
  // the bit-fields, by first byte too (a field covers at most nine).
  std::map<uint32_t, data_record> whole;
  std::multimap<uint32_t, data_record> fields;
  auto explode = [](const data_record& chars, std::vector<data_record>* out) {
    std::vector<int32_t> bytes = lit_elements(chars.text.c_str(), false);
    if (chars.with_zero) bytes.push_back(0);
    for (size_t i = 0; i < bytes.size(); ++i) {
      data_record b = new_record(RK_VALUE);
      b.tag = TYSIGNEDCHAR;
      b.value = {.ival = bytes[i]};
      b.at = chars.at + static_cast<uint32_t>(i);
      b.bytes = 1;
      b.seq = chars.seq;
      out->push_back(std::move(b));
    }
  };
  // Takes out the whole data overlapping [from, to); a literal's
  // characters outside it stay, one by one.
  auto cut_whole = [&](uint32_t from, uint32_t to) {
    auto it = whole.lower_bound(from);
    if (it != whole.begin()) {
      auto before = std::prev(it);
      if (before->second.at + before->second.bytes > from) it = before;
    }
    std::vector<data_record> kept;
    while (it != whole.end() && it->second.at < to) {
      const data_record& r = it->second;
      if (r.kind == RK_CHARS && (r.at < from || r.at + r.bytes > to)) {
        std::vector<data_record> chars;
        explode(r, &chars);
        for (data_record& c : chars)
          if (c.at < from || c.at >= to) kept.push_back(std::move(c));
      }
      it = whole.erase(it);
    }
    for (data_record& k : kept) whole.emplace(k.at, std::move(k));
  };
  auto cut_fields = [&](uint32_t from, uint32_t to) {
    auto it = fields.lower_bound(from >= 8 ? from - 8 : 0);
    while (it != fields.end() && it->first < to) {
      const data_record& f = it->second;
      if (f.at + f.bytes > from) {
        it = fields.erase(it);
      } else {
        ++it;
      }
    }
  };
  for (data_record& r : records) {
    switch (r.kind) {
      case RK_SKIP:
        continue;
      case RK_BITS: {
        // A byte of a character type that lies under the field keeps its
        // other bits: it becomes a field of eight bits given first.
        const uint32_t from = r.at, to = r.at + r.bytes;
        auto it = whole.lower_bound(from);
        if (it != whole.begin()) {
          auto before = std::prev(it);
          if (before->second.at + before->second.bytes > from) it = before;
        }
        std::vector<data_record> as_fields;
        while (it != whole.end() && it->second.at < to) {
          data_record& w = it->second;
          if (w.kind == RK_CHARS) {
            std::vector<data_record> chars;
            explode(w, &chars);
            it = whole.erase(it);
            for (data_record& c : chars) whole.emplace(c.at, std::move(c));
            it = whole.lower_bound(from);
            continue;
          }
          if (w.kind == RK_VALUE && w.bytes == 1) {
            data_record f = new_record(RK_BITS);
            f.at = w.at;
            f.bytes = 1;
            f.bit = uint64_t{w.at} * 8;
            f.width = 8;
            f.field = static_cast<uint32_t>(w.value.ival) & 0xff;
            f.seq = w.seq;
            as_fields.push_back(std::move(f));
          }
          it = whole.erase(it);
        }
        for (data_record& f : as_fields) fields.emplace(f.at, std::move(f));
        fields.emplace(r.at, std::move(r));
        continue;
      }
      case RK_CLEAR:
        cut_whole(r.at, r.at + r.bytes);
        cut_fields(r.at, r.at + r.bytes);
        continue;
      case RK_VALUE:
      case RK_ADDRESS:
      case RK_CHARS:
        if (r.bytes == 0) continue;
        cut_whole(r.at, r.at + r.bytes);
        cut_fields(r.at, r.at + r.bytes);
        whole.emplace(r.at, std::move(r));
        continue;
    }
  }
  std::vector<data_record> out;
  out.reserve(whole.size() + fields.size());
  for (auto& [at, r] : whole) out.push_back(std::move(r));
  for (auto& [at, f] : fields) out.push_back(std::move(f));
  auto first_bit = [](const data_record& r) { return r.kind == RK_BITS ? r.bit : uint64_t{r.at} * 8; };
  std::stable_sort(out.begin(), out.end(), [&first_bit](const data_record& a, const data_record& b) {
    const uint64_t x = first_bit(a), y = first_bit(b);
    return x != y ? x < y : a.seq < b.seq;
  });
  return out;
}

// Writes records as recorded (none is recording now).
void write_in_order(const std::vector<data_record>& records) {
  for (const data_record& r : records) {
    switch (r.kind) {
      case RK_VALUE: put_gdata(r.tag, r.value); continue;
      case RK_SKIP: put_skip(r.bytes); continue;
      case RK_ADDRESS: put_address(r.addr); continue;
      case RK_CHARS: put_chars(r.text.c_str(), r.with_zero); continue;
      case RK_BITS:
      case RK_CLEAR: break;
    }
    bug("write_in_order: a designated record");
  }
}

// Writes resolved records at their offsets, the gaps zero-filled up to
// `end` at least.
void write_placed(const std::vector<data_record>& records, uint32_t end) {
  init_written = 0;
  bits.clear();
  for (const data_record& r : records) {
    if (r.kind == RK_BITS) {
      encode_init_bits(static_cast<uint32_t>(r.bit / 8), static_cast<int32_t>(r.bit % 8), r.width, r.field);
      continue;
    }
    encode_init_fill_to(r.at);
    switch (r.kind) {
      case RK_VALUE: put_gdata(r.tag, r.value); break;
      case RK_ADDRESS: put_address(r.addr); break;
      case RK_CHARS: put_chars(r.text.c_str(), r.with_zero); break;
      case RK_SKIP:
      case RK_BITS:
      case RK_CLEAR: bug("write_placed: a record that writes nothing");
    }
    init_written = r.at + r.bytes;
  }
  encode_init_fill_to(end);
  flush_bits();
}

void write_records(std::vector<data_record> records, bool designated, uint32_t end) {
  if (designated) {
    write_placed(resolve(std::move(records)), end);
  } else {
    write_in_order(records);
  }
  if (recordings.empty() && held_unwritten == 0) literal_texts.clear();
}

// The recording closed: the state of the one it interrupted back.
recording close_recording() {
  if (recordings.empty()) bug("encode_init_end: no initializer is recorded");
  flush_bits();
  recording r = std::move(recordings.back());
  recordings.pop_back();
  init_written = r.saved_written;
  bits_start = r.saved_bits_start;
  bits = std::move(r.saved_bits);
  return r;
}

uint32_t designated_end(const recording& r) {
  uint32_t end = r.fill_end;
  for (const data_record& d : r.records)
    if (d.kind != RK_SKIP && d.kind != RK_CLEAR) end = std::max(end, d.at + d.bytes);
  return end;
}

// The held data of compound literals, each with its flag and end.
struct held_data {
  bool designated;
  uint32_t end;
};
std::vector<held_data> held_marks;

}  // namespace

void encode_init_end() {
  recording r = close_recording();
  const uint32_t end = r.designated ? designated_end(r) : 0;
  write_records(std::move(r.records), r.designated, end);
}

int32_t encode_init_hold() {
  recording r = close_recording();
  held_marks.push_back({r.designated, r.designated ? designated_end(r) : 0});
  held.push_back(std::move(r.records));
  ++held_unwritten;
  return static_cast<int32_t>(held.size()) - 1;
}

void encode_init_write_held(int32_t id) {
  if (id < 0 || static_cast<size_t>(id) >= held.size()) bug("encode_init_write_held: no such data");
  init_written = 0;
  bits.clear();
  std::vector<data_record> records = std::move(held[size_t(id)]);
  const held_data mark = held_marks[size_t(id)];
  if (--held_unwritten == 0) {
    held.clear();
    held_marks.clear();
  }
  write_records(std::move(records), mark.designated, mark.end);
  flush_bits();
}

int32_t alloc_local_vars(int32_t size) { return encode_reserve_block_storage(size); }

int32_t frame_lowest_offset() { return b_loc_var_offset(); }

void encode_local_string_copy(const expr* str, int32_t offset, uint32_t copy, uint32_t element) {
  if (is_wide_literal(str)) {
    const std::vector<int32_t> elements = lit_elements(str->str, true);
    b_push_const_wide_string(str->str, elements.data(), elements.size());
  } else {
    b_push_const_string(str->str);
  }
  b_copy_to_local(offset, copy);
  if (copy < element) b_zero_fill(offset + int32_t(copy), element - copy);
}

// The back end's own fill, so a program's function named memset is never
// called in its place.
void encode_local_zero_fill(int32_t offset, uint32_t bytes) { b_zero_fill(offset, bytes); }
