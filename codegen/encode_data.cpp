// Global data and initializers.
//
// A global object is laid down as its header (alignment = that of its
// innermost element type: a scalar's size, a structure's or union's largest
// member alignment; size = element size times the product of the
// dimensions) followed either by a zero fill or by its initializer's data.
// The initializer (decl/initializer.cpp) hands over each item with the byte
// offset where it lands; the data is written in order of offset, the bytes
// between items (padding, members and elements left out) as zero fills,
// each value checked against its type tag, and the bits of bit-fields
// gathered into their bytes before they are written.
#include "codegen/encode.h"

#include <cstdint>
#include <string>
#include <vector>

#include "backend/backend-x86.h"
#include "driver/message.h"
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
// written (an array whose size is its item count).
struct datum {
  bool is_skip;
  TYPETAG tag;
  gdata_value value;
  uint32_t bytes;
};
bool deferring = false;
std::vector<datum> deferred;

// The object whose initializer is being written: the bytes written so far
// from its start, and the bytes that bit-fields are filling, from
// `bits_start`, not yet written.
uint32_t init_written = 0;
uint32_t bits_start = 0;
std::vector<uint8_t> bits;


void put_gdata(TYPETAG tag, gdata_value value) {
  if (deferring) {
    deferred.push_back({false, tag, value, 0});
    return;
  }
  b_alloc_gdata(tag, value);
}

void flush_bits() {
  for (uint8_t byte : bits) put_gdata(TYUNSIGNEDCHAR, {.ival = byte});
  if (!bits.empty()) init_written = bits_start + static_cast<uint32_t>(bits.size());
  bits.clear();
}

}  // namespace

void encode_global_decl(const char* name, type_rec* type, int32_t init, uint32_t align) {
  global_layout l;
  if (!layout_of_global(name, type, &l, align)) return;
  b_global_decl(name, l.align, l.bytes);
  if (!init) b_skip(l.bytes);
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

void encode_init_skip(uint32_t bytes) {
  if (deferring) {
    deferred.push_back({true, TYERROR, {.ival = 0}, bytes});
    return;
  }
  b_skip(bytes);
}

void encode_defer_init_data() { deferring = true; }

void encode_init_begin() {
  init_written = 0;
  bits.clear();
}

void encode_init_fill_to(uint32_t offset) {
  flush_bits();
  if (offset <= init_written) return;
  encode_init_skip(offset - init_written);
  init_written = offset;
}

void encode_init_int(uint32_t offset, TYPETAG tag, int64_t value) {
  encode_init_fill_to(offset);
  if (encode_simple_init_int(tag, value)) init_written = offset + get_size_basic(tag);
}

void encode_init_double(uint32_t offset, TYPETAG tag, double value) {
  encode_init_fill_to(offset);
  if (encode_simple_init_double(tag, value)) init_written = offset + get_size_basic(tag);
}

// The bits go into the bytes they cover, which a bit-field before may have
// begun: int a : 3, b : 5; = {1, 2} makes the one byte 1 | 2 << 3 = 17.
void encode_init_bits(uint32_t offset, int32_t shift, int32_t width, uint32_t value) {
  const uint64_t first = uint64_t{offset} * 8 + static_cast<uint32_t>(shift);
  const auto first_byte = static_cast<uint32_t>(first / 8);
  const auto last_byte = static_cast<uint32_t>((first + static_cast<uint32_t>(width) - 1) / 8);
  if (bits.empty() || first_byte >= bits_start + bits.size()) {
    encode_init_fill_to(first_byte);
    bits_start = first_byte;
  }
  if (last_byte >= bits_start + bits.size()) bits.resize(last_byte - bits_start + 1, 0);
  const uint64_t field = (uint64_t{value} & ((uint64_t{1} << width) - 1)) << (first % 8);
  for (uint32_t i = first_byte; i <= last_byte; ++i)
    bits[i - bits_start] |= static_cast<uint8_t>(field >> (8 * (i - first_byte)));
}

void encode_write_deferred_data() {
  deferring = false;
  for (const datum& d : deferred) {
    if (d.is_skip) {
      b_skip(d.bytes);
    } else {
      b_alloc_gdata(d.tag, d.value);
    }
  }
  deferred.clear();
}

void encode_drop_deferred_data() {
  deferring = false;
  deferred.clear();
}

bool encode_simple_init_int(TYPETAG tag, int64_t value) {
  if (tag == TYERROR) return false;
  switch (ty_class(tag)) {
    case TC_FLOAT:
    case TC_DOUBLE:
    case TC_LONG_DOUBLE:
      warning("converting integer to floating point in initializer");
      put_gdata(tag, {.dval = static_cast<double>(value)});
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

bool encode_simple_init_double(TYPETAG tag, double value) {
  if (tag == TYERROR) return false;
  switch (ty_class(tag)) {
    case TC_FLOAT:
    case TC_DOUBLE:
    case TC_LONG_DOUBLE:
      put_gdata(tag, {.dval = value});
      return true;
    case TC_WORD:
    case TC_SHORT:
    case TC_CHAR:
    case TC_POINTER:
      error("type mismatch in initializer");
      return false;
    TC_NOT_SCALAR_CASES:
      break;
  }
  error("initializing illegal type");
  return false;
}

int32_t alloc_local_vars(int32_t size) { return encode_reserve_block_storage(size); }

int32_t frame_lowest_offset() { return b_loc_var_offset(); }

// The back end's own fill, so a program's function named memset is never
// called in its place.
void encode_local_zero_fill(int32_t offset, uint32_t bytes) { b_zero_fill(offset, bytes); }
