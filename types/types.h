// Type records: shared, immutable, compared by identity.  Other modules read
// them only through the queries below.
#pragma once

#include <cstdint>

// The kind of a type.  The values are fixed: 0 to 11 are the basic data
// types, and several tables are indexed by them.
enum TYPETAG : int32_t {
  TYVOID = 0,
  TYFLOAT = 1,
  TYDOUBLE = 2,
  TYLONGDOUBLE = 3,
  TYSIGNEDLONGINT = 4,
  TYSIGNEDSHORTINT = 5,
  TYSIGNEDINT = 6,
  TYUNSIGNEDLONGINT = 7,
  TYUNSIGNEDSHORTINT = 8,
  TYUNSIGNEDINT = 9,
  TYUNSIGNEDCHAR = 10,
  TYSIGNEDCHAR = 11,
  TYSTRUCT = 12,
  TYUNION = 13,
  TYENUM = 14,
  TYARRAY = 15,
  TYSET = 16,
  TYFUNC = 17,
  TYPTR = 18,
  TYBITFIELD = 19,
  TYSUBRANGE = 20,
  TYERROR = 21,
};

enum DIMFLAG : int32_t { NO_DIMENSION = 0, DIMENSION_PRESENT = 1 };

enum PARAMSTYLE : int32_t { PROTOTYPE = 0, OLDSTYLE = 1, ELLIPSIS_PROTO = 2 };

enum TYPE_QUALIFIER : int32_t {
  NO_QUAL = 0,
  CONST_QUAL = 1,
  VOLATILE_QUAL = 2,
  CONST_VOLATILE_QUAL = 3,
};

enum STORAGE_CLASS : int32_t {
  STATIC_SC = 0,
  EXTERN_SC = 1,
  AUTO_SC = 2,
  TYPEDEF_SC = 3,
  REGISTER_SC = 4,
  NO_SC = 5,
};

struct hash_rec;
struct type_rec;

// One node of a function's parameter list.
struct plist {
  hash_rec* id;      // the parameter's identifier
  type_rec* type;    // its declared type
  STORAGE_CLASS sc;  // NO_SC in every node built
  int32_t is_ref;    // a reference parameter (declared with '&')
  plist* next;       // the next parameter, or null
  plist* last;       // in the first node: the list's last node
};

// One member of a structure or union (no such type is built).
struct memlist {
  hash_rec* id;
  type_rec* type;
  memlist* next;
};

// A type: its tag and the fields of its kind.  Records are shared: a derived
// type asked for twice with the same components is the same record.
struct type_rec {
  TYPETAG tag;
  // TYARRAY
  DIMFLAG dimflag;
  int32_t dim;  // number of elements, meaningful with DIMENSION_PRESENT
  type_rec* element;
  // TYFUNC
  PARAMSTYLE paramstyle;
  plist* params;  // first parameter, or null
  type_rec* result;
  // TYPTR
  TYPE_QUALIFIER qualifier;
  type_rec* target;
  // TYSTRUCT, TYUNION, TYENUM (never built)
  hash_rec* tag_id;
  memlist* members;
  // TYBITFIELD (never built)
  type_rec* base;
  int32_t width;
};

// Sets up the basic records and empties the storage lists; first of all.
void ty_types_init();
// The shared record of a basic tag (0 to 11) or of TYERROR.
type_rec* ty_build_basic(TYPETAG tag);
type_rec* ty_build_ptr(type_rec* target, TYPE_QUALIFIER qual);
type_rec* ty_build_array(type_rec* element, DIMFLAG dimflag, int32_t dim);
type_rec* ty_build_func(type_rec* result, PARAMSTYLE style, plist* params);

// The checked path of ty_query: a null type ends the run.
[[noreturn]] void ty_query_null_type();
// The tag of a type (a null type is an internal error).  Inline, because
// nearly every node of every expression asks for it, often several times.
inline TYPETAG ty_query(type_rec* t) {
  if (t == nullptr) ty_query_null_type();
  return t->tag;
}
// The components of an array, function or pointer type; each fills its
// out-parameters (a null out-parameter is skipped) and returns the remaining
// component.  Applied to another kind they end the run as internal errors.
type_rec* ty_query_func(type_rec* t, PARAMSTYLE* style, plist** params);
// The checked path of ty_query_array: a type that is not an array ends the
// run.
[[noreturn]] void ty_query_array_not_array();
// Inline: every use of an array's name asks for its element type.
inline type_rec* ty_query_array(type_rec* t, DIMFLAG* dimflag, int32_t* dim) {
  if (ty_query(t) != TYARRAY) ty_query_array_not_array();
  if (dimflag != nullptr) *dimflag = t->dimflag;
  if (dim != nullptr) *dim = t->dim;
  return t->element;
}
// The checked path of ty_query_pointer: a type that is not a pointer ends
// the run.
[[noreturn]] void ty_query_pointer_not_pointer();
// Inline: pointer arithmetic asks at every operation.
inline type_rec* ty_query_pointer(type_rec* t, TYPE_QUALIFIER* qual) {
  if (ty_query(t) != TYPTR) ty_query_pointer_not_pointer();
  if (qual != nullptr) *qual = t->qualifier;
  return t->target;
}
// 1 when the types are equal, 0 otherwise.
int ty_test_equality(type_rec* a, type_rec* b);

// The type's text on the diagnostic stream, no final newline.
void ty_print_type(type_rec* t);
// The same; `member_flag` asks for the members of structures and unions.
void print_type_c(type_rec* t, int32_t member_flag);
void ty_print_qualifier(TYPE_QUALIFIER q);
void ty_print_class(STORAGE_CLASS sc);
void ty_print_paramlist(plist* p);
