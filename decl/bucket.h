// The declaration-specifier bucket: the specifiers of one declaration,
// collected one at a time (rightmost first) and checked against those
// already held, then turned into the declaration's base type.
#pragma once

#include <cstdint>

#include "types/types.h"

struct declarator;
struct gnu_attr;

// The specifier codes; code c owns the bit 1 << (c + 1) of a bucket's mask.
// Code 3 is not a specifier.
enum SPECIFIER : int32_t {
  VOLATILE_SPEC = 0,
  CONST_SPEC = 1,
  RESTRICT_SPEC = 2,
  SIGNED_SPEC = 4,
  UNSIGNED_SPEC = 5,
  SHORT_SPEC = 6,
  LONG_SPEC = 7,
  INT_SPEC = 8,
  FLOAT_SPEC = 9,
  DOUBLE_SPEC = 10,
  CHAR_SPEC = 11,
  VOID_SPEC = 12,
  STRUCT_SPEC = 13,
  UNION_SPEC = 14,
  ENUM_SPEC = 15,
  TYPENAME_SPEC = 16,
  STATIC_SPEC = 17,
  EXTERN_SPEC = 18,
  AUTO_SPEC = 19,
  TYPEDEF_SPEC = 20,
  REGISTER_SPEC = 21,
  INLINE_SPEC = 22,   // the function specifier
  VA_LIST_SPEC = 23,  // __builtin_va_list: char *, as gcc has it on the i386
  NORETURN_SPEC = 24,  // _Noreturn: marks the bucket, takes no bit
  BOOL_SPEC = 25,      // _Bool
};

// The specifiers of one declaration.  Zero-filled when made; released with
// free_bucket once its declaration's names have their types.
struct bucket {
  uint32_t spec_mask;  // the bits of the specifiers accepted so far
  type_rec* type;      // the type given with a struct/union/enum/type-name specifier
  int32_t err;         // set once any specifier was rejected
  gnu_attr* attrs;     // the attributes among the specifiers, or null
  bucket* next_free;   // the free list's link while released
  int32_t plain_char;  // char without a sign: build_base wrote signed back
  uint32_t align;      // the alignment _Alignas asks for, 0 for none
  int32_t noreturn;    // _Noreturn was written
};

// Adds the attribute list `attrs` to `b`, a new bucket when `b` is null.
bucket* bucket_add_attributes(bucket* b, gnu_attr* attrs);
// The attributes among a declaration's specifiers, or null.
gnu_attr* bucket_attributes(const bucket* b);
// Computes the specifier masks; the driver calls it once at start.
void init_bucket_module();
// Adds specifier `code` (with its type, or null) to `b`, a new bucket when
// `b` is null.  An illegal combination is reported, sets `err` and leaves the
// mask unchanged.  Returns the bucket.
bucket* update_bucket(bucket* b, SPECIFIER code, type_rec* t);
// Gives `b` (null does nothing) back for a later declaration: buckets are
// handed out again most recently released first.
void free_bucket(bucket* b);
// The declaration's base type; a missing type means int, and plain int and
// char are signed (both written back into the bucket).  `d` is not used.
type_rec* build_base(bucket* b, declarator* d);
// build_base's type as a declaration gives it to its names: plain char is
// a type of its own (equal to signed char but for _Generic).
type_rec* build_declared_base(bucket* b);
// A bucket without specifiers yet, for a declaration whose specifiers
// begin with one that is not a SPECIFIER code (_Alignas, _Noreturn).
bucket* empty_bucket();
// True when a specifier of the declaration was rejected.  `d` is not used.
bool is_error_decl(bucket* b, declarator* d);
// A specifier as the grammar reads it: its code and, for a structure, union,
// enumeration or type name, its type.  A specifier-qualifier list as
// written (in a type name, a member declaration, or after a '*') is a chain
// of them, first specifier first, kept unchecked until its bucket is asked
// for, so the qualifiers after a '*' are accepted without any check.
struct spec_qual {
  SPECIFIER code;
  type_rec* type;
  spec_qual* next;
};
// Puts `code` (with `type`, or null) in front of `rest`.
spec_qual* sq_push(SPECIFIER code, type_rec* type, spec_qual* rest);
// Adds one specifier node to `b` (a new bucket when null) and releases the
// node.  A specifier whose type is TYERROR (reported where it was read)
// puts the declaration in error.
bucket* update_bucket_specifier(bucket* b, spec_qual* node);
// The bucket of a list, the specifiers applied right to left as in a
// declaration (so the messages name combinations in the same order); the
// list's nodes are released.
bucket* sq_bucket(spec_qual* list);
// Releases a list's nodes.
void sq_free(spec_qual* list);
// The qualifiers const and volatile written among the specifiers (restrict
// qualifies nothing that the translation reads).
TYPE_QUALIFIER bucket_qualifier(const bucket* b);
// Whether restrict is among the specifiers.
bool bucket_has_restrict(const bucket* b);
// The qualifiers const and volatile of a specifier-qualifier list (the list
// after a '*'); the other specifiers in it are ignored.
TYPE_QUALIFIER sq_qualifier(const spec_qual* list);
// Whether the specifiers hold a structure, union or enumeration specifier
// (a declaration without declarators may then declare its tag).
bool bucket_has_tag_type(const bucket* b);
// The storage class written among the specifiers (static, extern, auto,
// typedef, register), or NO_SC when there is none.
STORAGE_CLASS bucket_storage_class(const bucket* b);
// Whether the function specifier inline is among the specifiers.
bool bucket_is_inline(const bucket* b);
