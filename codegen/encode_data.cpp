// Global data and initializers.
//
// A global object is laid down as its header (alignment = the size of its
// innermost element type, size = element size times the product of the
// dimensions) followed either by a zero fill or, value by value, by the
// directives of its initializer items, each checked against the object's or
// element's type tag.
#include "codegen/encode.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "backend/backend-x86.h"
#include "driver/message.h"
#include "decl/expr.h"
#include "symtab/literal.h"
#include "symtab/symtab.h"
#include "symtab/utils.h"

namespace {

// The bytes and alignment of a global object: int a[3][4] takes 48 bytes
// aligned to 4.  Null for a function, which takes no storage.
struct global_layout {
  uint32_t bytes;
  int32_t align;
};

bool layout_of_global(const char* name, type_rec* type, global_layout* out) {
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
  const uint32_t size = get_size_basic(tag);
  if (count * size > UINT32_MAX) fatal("global object %s is larger than %u bytes", name, UINT32_MAX);
  *out = {static_cast<uint32_t>(count * size), static_cast<int32_t>(size)};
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

void put_gdata(TYPETAG tag, gdata_value value) {
  if (deferring) {
    deferred.push_back({DK_VALUE, tag, value, 0, {}});
    return;
  }
  b_alloc_gdata(tag, value);
}

void put_address(const std::string& text) {
  if (deferring) {
    deferred.push_back({DK_ADDRESS, TYPTR, {.ival = 0}, 0, text});
    return;
  }
  b_alloc_ptr(text.c_str());
}

void put_chars(const char* text, bool with_zero) {
  if (deferring) {
    deferred.push_back({DK_CHARS, TYSIGNEDCHAR, {.ival = 0}, with_zero ? 1u : 0u, text});
    return;
  }
  b_alloc_string(text, with_zero);
}

}  // namespace

void encode_global_decl(const char* name, type_rec* type, int32_t init) {
  global_layout l;
  if (!layout_of_global(name, type, &l)) return;
  b_global_decl(name, l.align, l.bytes);
  if (!init) b_skip(l.bytes);
}

void encode_check_global(const char* name, type_rec* type) {
  global_layout l;
  layout_of_global(name, type, &l);
}

void encode_static_decl(const char* name, type_rec* type, int32_t init) {
  global_layout l;
  if (!layout_of_global(name, type, &l)) return;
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

void encode_static_local_decl(const char* label, type_rec* type, int32_t init) {
  global_layout l;
  if (!layout_of_global(label, type, &l)) return;
  b_static_decl(label, l.align, l.bytes);
  if (init) return;
  b_skip(l.bytes);
  b_resume_text();
}

void encode_end_static_local_data() { b_resume_text(); }

void encode_init_skip(uint32_t bytes) {
  if (deferring) {
    deferred.push_back({DK_SKIP, TYERROR, {.ival = 0}, bytes, {}});
    return;
  }
  b_skip(bytes);
}

void encode_defer_init_data() { deferring = true; }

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

void encode_simple_init_int(TYPETAG tag, int64_t value) {
  if (tag == TYERROR) return;
  switch (ty_class(tag)) {
    case TC_FLOAT:
    case TC_DOUBLE:
    case TC_LONG_DOUBLE:
      warning("converting integer to floating point in initializer");
      put_gdata(tag, {.dval = static_cast<double>(value)});
      return;
    case TC_WORD:
    case TC_SHORT:
    case TC_CHAR:
      if (tag == TYSIGNEDLONGINT || tag == TYUNSIGNEDLONGINT) {
        put_gdata(tag, {.lval = static_cast<int32_t>(value)});  // the word's pattern, with its sign
        return;
      }
      // Not reduced to the type's range: unsigned char u = 300; writes 300.
      put_gdata(tag, {.ival = static_cast<int32_t>(value)});
      return;
    case TC_POINTER:
      if (value == 0) {
        put_gdata(TYPTR, {.text = "0"});
      } else {
        error("type mismatch or nonzero pointer initializer");
      }
      return;
    TC_NOT_SCALAR_CASES:
      break;
  }
  error("initializing illegal type");
}

void encode_simple_init_double(TYPETAG tag, double value) {
  if (tag == TYERROR) return;
  switch (ty_class(tag)) {
    case TC_FLOAT:
    case TC_DOUBLE:
    case TC_LONG_DOUBLE:
      put_gdata(tag, {.dval = value});
      return;
    case TC_WORD:
    case TC_SHORT:
    case TC_CHAR:
    case TC_POINTER:
      error("type mismatch in initializer");
      return;
    TC_NOT_SCALAR_CASES:
      break;
  }
  error("initializing illegal type");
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

// A name and a byte offset: an address constant ("x", 8), or a bare number
// (no name) for an integer cast to a pointer.
struct address {
  std::string name;
  int64_t offset;
};

bool address_value(const expr* e, address* out);

// The address of an object or function that `e` designates, when it has
// static storage: a global's or static local's name, a literal's label, or
// the address an indirection reads through.
bool object_address(const expr* e, address* out) {
  switch (e->tag) {
    case EX_VAR:
      if (e->is_ref) return false;
      if (e->sc == NO_SC) {
        *out = {st_get_id_str(e->ident), 0};
        return true;
      }
      if (e->sc == STATIC_SC) {
        *out = {encode_static_local_label(st_get_id_str(e->ident), e->offset), 0};
        return true;
      }
      return false;
    case EX_STRCONST: {
      char* label;
      if (is_wide_literal(e)) {
        const std::vector<int32_t> elements = lit_elements(e->str, true);
        label = b_data_wide_string(e->str, elements.data(), elements.size());
      } else {
        label = b_data_string(e->str);
      }
      *out = {label, 0};
      free(label);
      return true;
    }
    case EX_UNOP:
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

// The value of a pointer-typed constant expression: the address of an
// object or function (&x, an array or a function by its name, a literal),
// plus or minus an integer constant times the size pointed to, or an
// integer constant cast to a pointer.
bool address_value(const expr* e, address* out) {
  switch (e->tag) {
    case EX_INTCONST:
      *out = {"", ty_is_unsigned(ty_query(e->type)) ? int64_t(uint32_t(e->ival)) : int64_t(e->ival)};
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
      const int64_t n = ty_is_unsigned(ty_query(e->right->type)) ? int64_t(uint32_t(e->right->ival)) : e->right->ival;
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
// offset reduced to a 32-bit word).
std::string address_text(const address& a) {
  const int32_t offset = static_cast<int32_t>(static_cast<uint32_t>(a.offset));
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
  put_address(address_text(a));
  return true;
}

int32_t alloc_local_vars(int32_t size) { return b_alloc_local_vars(size); }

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
