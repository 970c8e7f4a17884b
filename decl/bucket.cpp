// The declaration-specifier bucket.  Specifiers arrive from the last one of
// the declaration to the first (the grammar's specifier list is right
// recursive), and each is checked against the bits the bucket already holds,
// that is against the specifiers written after it: "long double" and
// "double long" both pass, "void short" fails at short while "short void"
// passes (the size check does not look at void).  A second long makes a
// long long, marked by a bit of its own.  Once the declarators come,
// build_base reads the accepted bits as one of the basic types.
#include "decl/bucket.h"

#include <new>

#include "decl/attributes.h"
#include "driver/message.h"

namespace {

// One bit per specifier code, and the groups and basic-type combinations
// built from them; all set by init_bucket_module.
uint32_t VOLATILE_MASK, CONST_MASK, RESTRICT_MASK, INLINE_MASK, SIGNED_MASK, UNSIGNED_MASK, SHORT_MASK, LONG_MASK, INT_MASK,
    FLOAT_MASK, DOUBLE_MASK, CHAR_MASK, VOID_MASK, STRUCT_MASK, UNION_MASK, ENUM_MASK,
    TYPENAME_MASK, STATIC_MASK, EXTERN_MASK, AUTO_MASK, TYPEDEF_MASK, REGISTER_MASK, VA_LIST_MASK, BOOL_MASK;
uint32_t QUAL_MASK, SIGN_MASK, SIZE_MASK, BASE_MASK, CLASS_MASK;
uint32_t LONGDOUBLE_MASK, SIGNEDLONGINT_MASK, SIGNEDSHORTINT_MASK, SIGNEDINT_MASK,
    UNSIGNEDLONGINT_MASK, UNSIGNEDSHORTINT_MASK, UNSIGNEDINT_MASK, UNSIGNEDCHAR_MASK,
    SIGNEDCHAR_MASK, SIGNEDLONGLONGINT_MASK, UNSIGNEDLONGLONGINT_MASK;

// The second long of a long long: no specifier code of its own, the bit
// above all of theirs.
constexpr uint32_t LONG_LONG_MASK = uint32_t{1} << 31;

constexpr uint32_t spec_bit(int32_t code) { return uint32_t{1} << (code + 1); }

// The bits of codes first to last, inclusive.
constexpr uint32_t spec_range(int32_t first, int32_t last) {
  uint32_t m = 0;
  for (int32_t c = first; c <= last; ++c) m |= spec_bit(c);
  return m;
}

// Released buckets, most recent first.
bucket* bucket_free_list = nullptr;

// The basic-type combinations in the order build_base tries them: the first
// one wholly present decides (long double before double, signed long long
// int before signed long int before signed int, ...).  Filled by
// init_bucket_module.
struct base_row {
  uint32_t mask;
  TYPETAG tag;
};
base_row base_table[15];

// The last mask build_base read as a basic type, and its type: a file
// declares most of its names with the same few specifiers.
uint32_t last_base_mask = 0;
type_rec* last_base_type = nullptr;

bool has_any(uint32_t m, uint32_t bits) { return (m & bits) != 0; }
bool has_all(uint32_t m, uint32_t bits) { return (m & bits) == bits; }

// Reports a rejected specifier; the bucket keeps its mask.
bucket* reject(bucket* b, const char* text) {
  b->err = 1;
  error("%s", text);
  return b;
}

// The checks of one group: true when `code` may join mask `m`.
bool type_spec_ok(uint32_t m, SPECIFIER code) {
  if (has_any(m, LONG_MASK) && code == DOUBLE_SPEC && !has_any(m, SIGN_MASK | LONG_LONG_MASK)) return true;
  if (has_any(m, BASE_MASK)) return false;
  if (has_any(m, SIZE_MASK) && code != INT_SPEC) return false;
  if (has_any(m, SIGN_MASK) && code != INT_SPEC && code != CHAR_SPEC) return false;
  return true;
}

bool sign_spec_ok(uint32_t m) { return !has_any(m, SIGN_MASK | FLOAT_MASK | DOUBLE_MASK | BOOL_MASK); }

// A long joins one long already there (and nothing else of a size or of
// double) as the first word of a long long.
bool is_second_long(uint32_t m, SPECIFIER code) {
  return code == LONG_SPEC && has_all(m, LONG_MASK) && !has_any(m, SHORT_MASK | LONG_LONG_MASK | DOUBLE_MASK);
}

bool size_spec_ok(uint32_t m, SPECIFIER code) {
  if (has_any(m, CHAR_MASK | FLOAT_MASK | BOOL_MASK)) return false;
  if (has_any(m, SIZE_MASK)) return is_second_long(m, code);
  return !(has_any(m, DOUBLE_MASK) && code != LONG_SPEC);
}

}  // namespace

void init_bucket_module() {
  VOLATILE_MASK = spec_bit(VOLATILE_SPEC);
  CONST_MASK = spec_bit(CONST_SPEC);
  RESTRICT_MASK = spec_bit(RESTRICT_SPEC);
  INLINE_MASK = spec_bit(INLINE_SPEC);
  SIGNED_MASK = spec_bit(SIGNED_SPEC);
  UNSIGNED_MASK = spec_bit(UNSIGNED_SPEC);
  SHORT_MASK = spec_bit(SHORT_SPEC);
  LONG_MASK = spec_bit(LONG_SPEC);
  INT_MASK = spec_bit(INT_SPEC);
  FLOAT_MASK = spec_bit(FLOAT_SPEC);
  DOUBLE_MASK = spec_bit(DOUBLE_SPEC);
  CHAR_MASK = spec_bit(CHAR_SPEC);
  VOID_MASK = spec_bit(VOID_SPEC);
  STRUCT_MASK = spec_bit(STRUCT_SPEC);
  UNION_MASK = spec_bit(UNION_SPEC);
  ENUM_MASK = spec_bit(ENUM_SPEC);
  TYPENAME_MASK = spec_bit(TYPENAME_SPEC);
  STATIC_MASK = spec_bit(STATIC_SPEC);
  EXTERN_MASK = spec_bit(EXTERN_SPEC);
  AUTO_MASK = spec_bit(AUTO_SPEC);
  TYPEDEF_MASK = spec_bit(TYPEDEF_SPEC);
  REGISTER_MASK = spec_bit(REGISTER_SPEC);
  VA_LIST_MASK = spec_bit(VA_LIST_SPEC);
  BOOL_MASK = spec_bit(BOOL_SPEC);

  QUAL_MASK = spec_range(VOLATILE_SPEC, RESTRICT_SPEC);
  SIGN_MASK = spec_range(SIGNED_SPEC, UNSIGNED_SPEC);
  SIZE_MASK = spec_range(SHORT_SPEC, LONG_SPEC);
  BASE_MASK = spec_range(INT_SPEC, TYPENAME_SPEC) | VA_LIST_MASK | BOOL_MASK;
  CLASS_MASK = spec_range(STATIC_SPEC, REGISTER_SPEC);

  LONGDOUBLE_MASK = LONG_MASK | DOUBLE_MASK;
  SIGNEDLONGINT_MASK = SIGNED_MASK | LONG_MASK | INT_MASK;
  SIGNEDSHORTINT_MASK = SIGNED_MASK | SHORT_MASK | INT_MASK;
  SIGNEDINT_MASK = SIGNED_MASK | INT_MASK;
  UNSIGNEDLONGINT_MASK = UNSIGNED_MASK | LONG_MASK | INT_MASK;
  UNSIGNEDSHORTINT_MASK = UNSIGNED_MASK | SHORT_MASK | INT_MASK;
  UNSIGNEDINT_MASK = UNSIGNED_MASK | INT_MASK;
  UNSIGNEDCHAR_MASK = UNSIGNED_MASK | CHAR_MASK;
  SIGNEDCHAR_MASK = SIGNED_MASK | CHAR_MASK;
  SIGNEDLONGLONGINT_MASK = SIGNEDLONGINT_MASK | LONG_LONG_MASK;
  UNSIGNEDLONGLONGINT_MASK = UNSIGNEDLONGINT_MASK | LONG_LONG_MASK;

  const base_row rows[] = {
      {FLOAT_MASK, TYFLOAT},
      {VOID_MASK, TYVOID},
      {BOOL_MASK, TYBOOL},
      {LONGDOUBLE_MASK, TYLONGDOUBLE},
      {UNSIGNEDLONGLONGINT_MASK, TYUNSIGNEDLONGLONGINT},
      {SIGNEDLONGLONGINT_MASK, TYSIGNEDLONGLONGINT},
      {UNSIGNEDLONGINT_MASK, TYUNSIGNEDLONGINT},
      {SIGNEDLONGINT_MASK, TYSIGNEDLONGINT},
      {SIGNEDSHORTINT_MASK, TYSIGNEDSHORTINT},
      {UNSIGNEDSHORTINT_MASK, TYUNSIGNEDSHORTINT},
      {DOUBLE_MASK, TYDOUBLE},
      {SIGNEDCHAR_MASK, TYSIGNEDCHAR},
      {UNSIGNEDCHAR_MASK, TYUNSIGNEDCHAR},
      {UNSIGNEDINT_MASK, TYUNSIGNEDINT},
      {SIGNEDINT_MASK, TYSIGNEDINT},
  };
  static_assert(sizeof rows == sizeof base_table);
  for (size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i) base_table[i] = rows[i];
  last_base_mask = 0;
  last_base_type = nullptr;
}

// A zero-filled bucket, the most recently released one first.
static bucket* new_bucket() {
  bucket* b = bucket_free_list;
  if (b != nullptr) {
    bucket_free_list = b->next_free;
    *b = bucket{};
    return b;
  }
  b = new (std::nothrow) bucket{};
  if (b == nullptr) bug("Ran out of mem in update_bucket");
  return b;
}

bucket* bucket_add_attributes(bucket* b, gnu_attr* attrs) {
  if (b == nullptr) b = new_bucket();
  b->attrs = attr_join(attrs, b->attrs);
  return b;
}

gnu_attr* bucket_attributes(const bucket* b) { return b == nullptr ? nullptr : b->attrs; }

bucket* update_bucket(bucket* b, SPECIFIER code, type_rec* t) {
  if (b == nullptr) b = new_bucket();
  if (b->type == nullptr) b->type = t;

  const uint32_t m = b->spec_mask;
  switch (code) {
    case INT_SPEC:
    case FLOAT_SPEC:
    case DOUBLE_SPEC:
    case CHAR_SPEC:
    case VOID_SPEC:
    case STRUCT_SPEC:
    case UNION_SPEC:
    case ENUM_SPEC:
    case TYPENAME_SPEC:
    case VA_LIST_SPEC:
    case BOOL_SPEC:
      if (!type_spec_ok(m, code)) {
        return reject(b, code == TYPENAME_SPEC ? "illegal type specifier in declaration"
                                               : "illegal type specifier");
      }
      break;
    case SIGNED_SPEC:
    case UNSIGNED_SPEC:
      if (!sign_spec_ok(m)) return reject(b, "illegal sign specifier");
      break;
    case SHORT_SPEC:
    case LONG_SPEC:
      if (!size_spec_ok(m, code)) return reject(b, "illegal size specifier");
      if (is_second_long(m, code)) {
        b->spec_mask = m | LONG_LONG_MASK;
        return b;
      }
      break;
    case VOLATILE_SPEC:
    case CONST_SPEC:
    case RESTRICT_SPEC:
    case INLINE_SPEC:
      // A qualifier or inline may be written more than once, and goes with
      // every other specifier.
      break;
    case STATIC_SPEC:
    case EXTERN_SPEC:
    case AUTO_SPEC:
    case TYPEDEF_SPEC:
    case REGISTER_SPEC:
      if (has_any(m, CLASS_MASK)) return reject(b, "illegal storage class specifier");
      break;
    case NORETURN_SPEC:
      b->noreturn = 1;  // may be repeated
      return b;
    default:  // code 3 and anything outside the table
      bug("illegal specifier in update_bucket");
  }
  b->spec_mask = m | spec_bit(code);
  return b;
}

void free_bucket(bucket* b) {
  if (b == nullptr) return;
  b->next_free = bucket_free_list;
  bucket_free_list = b;
}

type_rec* build_base(bucket* b, declarator*) {
  // Plain char is signed char, written back with a note that it was plain.
  if (has_any(b->spec_mask, CHAR_MASK) && !has_any(b->spec_mask, SIGN_MASK)) b->plain_char = 1;
  if (!has_any(b->spec_mask, BASE_MASK)) b->spec_mask |= INT_MASK;
  if (!has_any(b->spec_mask, SIGN_MASK) && has_any(b->spec_mask, INT_MASK | CHAR_MASK)) {
    b->spec_mask |= SIGNED_MASK;
  }

  if (b->spec_mask == last_base_mask && last_base_type != nullptr) return last_base_type;
  if (has_any(b->spec_mask, VA_LIST_MASK)) return ty_build_ptr(ty_build_basic(TYSIGNEDCHAR), NO_QUAL);
  for (const base_row& row : base_table) {
    if (has_all(b->spec_mask, row.mask)) {
      last_base_mask = b->spec_mask;
      last_base_type = ty_build_basic(row.tag);
      return last_base_type;
    }
  }
  if (has_any(b->spec_mask, STRUCT_MASK | UNION_MASK | ENUM_MASK | TYPENAME_MASK)) return b->type;
  bug("Illegal Declaration in build_base_type");
}

type_rec* build_declared_base(bucket* b) {
  type_rec* t = build_base(b, nullptr);
  return b->plain_char != 0 && t == ty_build_basic(TYSIGNEDCHAR) ? ty_build_plain_char() : t;
}

bucket* empty_bucket() {
  bucket* b = bucket_free_list;
  if (b != nullptr) {
    bucket_free_list = b->next_free;
    *b = bucket{};
    return b;
  }
  b = new (std::nothrow) bucket{};
  if (b == nullptr) bug("Ran out of mem in update_bucket");
  return b;
}

bool is_error_decl(bucket* b, declarator*) {
  if (b == nullptr) bug("Null bucket in is_error_decl");
  return b->err != 0;
}

TYPE_QUALIFIER bucket_qualifier(const bucket* b) {
  if (b == nullptr) return NO_QUAL;
  int32_t q = NO_QUAL;
  if (has_any(b->spec_mask, CONST_MASK)) q |= CONST_QUAL;
  if (has_any(b->spec_mask, VOLATILE_MASK)) q |= VOLATILE_QUAL;
  return static_cast<TYPE_QUALIFIER>(q);
}

bool bucket_has_restrict(const bucket* b) { return b != nullptr && has_any(b->spec_mask, RESTRICT_MASK); }

TYPE_QUALIFIER sq_qualifier(const spec_qual* list) {
  int32_t q = NO_QUAL;
  for (; list != nullptr; list = list->next) {
    if (list->code == CONST_SPEC) q |= CONST_QUAL;
    if (list->code == VOLATILE_SPEC) q |= VOLATILE_QUAL;
  }
  return static_cast<TYPE_QUALIFIER>(q);
}
bool bucket_has_tag_type(const bucket* b) { return has_any(b->spec_mask, STRUCT_MASK | UNION_MASK | ENUM_MASK); }

STORAGE_CLASS bucket_storage_class(const bucket* b) {
  if (b == nullptr) return NO_SC;
  const uint32_t m = b->spec_mask;
  if (has_any(m, STATIC_MASK)) return STATIC_SC;
  if (has_any(m, EXTERN_MASK)) return EXTERN_SC;
  if (has_any(m, AUTO_MASK)) return AUTO_SC;
  if (has_any(m, TYPEDEF_MASK)) return TYPEDEF_SC;
  if (has_any(m, REGISTER_MASK)) return REGISTER_SC;
  return NO_SC;
}

bool bucket_is_inline(const bucket* b) { return b != nullptr && has_any(b->spec_mask, INLINE_MASK); }

// ---------------------------------------------------------------------------
// Specifier-qualifier lists

namespace {
spec_qual* sq_free_list = nullptr;  // released nodes, most recent first
}  // namespace

spec_qual* sq_push(SPECIFIER code, type_rec* type, spec_qual* rest) {
  spec_qual* n = sq_free_list;
  if (n != nullptr) {
    sq_free_list = n->next;
  } else {
    n = new (std::nothrow) spec_qual{};
    if (n == nullptr) fatal("Ran out of mem in \"sq_push\"");
  }
  n->code = code;
  n->type = type;
  n->next = rest;
  return n;
}

bucket* update_bucket_specifier(bucket* b, spec_qual* node) {
  b = update_bucket(b, node->code, node->type);
  if (node->type != nullptr && ty_query(node->type) == TYERROR) b->err = 1;
  node->next = nullptr;
  sq_free(node);
  return b;
}

void sq_free(spec_qual* list) {
  while (list != nullptr) {
    spec_qual* next = list->next;
    list->next = sq_free_list;
    sq_free_list = list;
    list = next;
  }
}

bucket* sq_bucket(spec_qual* list) {
  // Reverse the list in place, so the last specifier comes first, then apply.
  spec_qual* reversed = nullptr;
  while (list != nullptr) {
    spec_qual* next = list->next;
    list->next = reversed;
    reversed = list;
    list = next;
  }
  bucket* b = nullptr;
  while (reversed != nullptr) {
    spec_qual* next = reversed->next;
    b = update_bucket_specifier(b, reversed);
    reversed = next;
  }
  return b;
}
