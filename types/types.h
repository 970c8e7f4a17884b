// Type records: shared, immutable, compared by identity.  Other modules read
// them only through the queries below.
#pragma once

#include <cstdint>

// The kind of a type.  The values are fixed: 0 to 11 and 22 to 24 are the
// basic data types (the C99 ones came last), and several tables are indexed
// by the tags, all kTypeTagCount of them.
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
  TYSIGNEDLONGLONGINT = 22,
  TYUNSIGNEDLONGLONGINT = 23,
  TYBOOL = 24,
};
inline constexpr int32_t kTypeTagCount = TYBOOL + 1;

// The class of a type: how its values are held and computed with.  A module
// that only needs to know that switches over the class; the tags within a
// class differ in signedness alone (`ty_is_unsigned`).
enum TYPE_CLASS : int32_t {
  TC_VOID = 0,
  TC_WORD = 1,         // a 32-bit integer word: int and long, signed or unsigned
  TC_SHORT = 2,        // a 16-bit short, signed or unsigned
  TC_CHAR = 3,         // an 8-bit char, signed or unsigned
  TC_FLOAT = 4,
  TC_DOUBLE = 5,
  TC_LONG_DOUBLE = 6,  // the x87 80-bit format, 12 bytes in memory
  TC_POINTER = 7,
  TC_ARRAY = 8,
  TC_FUNCTION = 9,
  TC_AGGREGATE = 10,   // structures and unions: copied whole, never computed with
  TC_NEVER_BUILT = 11, // sets and subranges
  TC_ERROR = 12,
  TC_BITFIELD = 13,    // a bit-field member: a few bits of a unit of its declared type
  TC_LONG_LONG = 14,   // a 64-bit integer: long long, signed or unsigned
  TC_BOOL = 15,        // _Bool: one byte holding 0 or 1
};

// One row per tag, in tag order: the class, the signedness, the size in
// bytes of an object of a basic type (0 for a tag whose size is not its own:
// an array's is counted from its element, a structure's from its members, a
// function has none), and the alignment gcc -m32 gives a variable of the type
// and a member of a structure of it (the i386 ABI aligns the 8-byte and
// larger scalars to 4 inside structures).  void counts as one byte, as in
// pointer steps.  A long double is the x87 80-bit format in 12 bytes,
// aligned to 16 as a variable.  An enumeration is held as a word; it
// computes as its compatible type (int, or unsigned int when no enumerator
// is negative), which the expressions give its values, so the row's
// signedness is never read.
struct type_class_row {
  TYPE_CLASS cls;
  bool is_unsigned;
  uint8_t size;
  uint8_t align;
  uint8_t member_align;
};
inline constexpr type_class_row kTypeClasses[kTypeTagCount] = {
    {TC_VOID, false, 1, 1, 1},          // TYVOID
    {TC_FLOAT, false, 4, 4, 4},         // TYFLOAT
    {TC_DOUBLE, false, 8, 8, 4},        // TYDOUBLE
    {TC_LONG_DOUBLE, false, 12, 16, 4}, // TYLONGDOUBLE
    {TC_WORD, false, 4, 4, 4},          // TYSIGNEDLONGINT
    {TC_SHORT, false, 2, 2, 2},         // TYSIGNEDSHORTINT
    {TC_WORD, false, 4, 4, 4},          // TYSIGNEDINT
    {TC_WORD, true, 4, 4, 4},           // TYUNSIGNEDLONGINT
    {TC_SHORT, true, 2, 2, 2},          // TYUNSIGNEDSHORTINT
    {TC_WORD, true, 4, 4, 4},           // TYUNSIGNEDINT
    {TC_CHAR, true, 1, 1, 1},           // TYUNSIGNEDCHAR
    {TC_CHAR, false, 1, 1, 1},          // TYSIGNEDCHAR
    {TC_AGGREGATE, false, 0, 0, 0},     // TYSTRUCT
    {TC_AGGREGATE, false, 0, 0, 0},     // TYUNION
    {TC_WORD, false, 4, 4, 4},         // TYENUM
    {TC_ARRAY, false, 0, 0, 0},         // TYARRAY
    {TC_NEVER_BUILT, false, 0, 0, 0},   // TYSET
    {TC_FUNCTION, false, 0, 0, 0},      // TYFUNC
    {TC_POINTER, false, 4, 4, 4},       // TYPTR
    {TC_BITFIELD, false, 0, 0, 0},     // TYBITFIELD
    {TC_NEVER_BUILT, false, 0, 0, 0},   // TYSUBRANGE
    {TC_ERROR, false, 0, 0, 0},         // TYERROR
    {TC_LONG_LONG, false, 8, 8, 4},     // TYSIGNEDLONGLONGINT
    {TC_LONG_LONG, true, 8, 8, 4},      // TYUNSIGNEDLONGLONGINT
    {TC_BOOL, true, 1, 1, 1},           // TYBOOL
};

// The case labels of the classes that no value of a scalar type belongs to,
// for a switch over the class that handles scalars only:
//   switch (ty_class(tag)) { ... TC_NOT_SCALAR_CASES: break; }
#define TC_NOT_SCALAR_CASES \
  case TC_VOID:             \
  case TC_ARRAY:            \
  case TC_FUNCTION:         \
  case TC_AGGREGATE:        \
  case TC_NEVER_BUILT:      \
  case TC_BITFIELD:         \
  case TC_ERROR

// Whether a value is one of the tags.
constexpr bool ty_is_tag(TYPETAG t) { return static_cast<uint32_t>(t) < uint32_t(kTypeTagCount); }
// The class of a tag; a value outside the enumeration is never built.
constexpr TYPE_CLASS ty_class(TYPETAG t) { return ty_is_tag(t) ? kTypeClasses[t].cls : TC_NEVER_BUILT; }
// _Bool, char, short, int, long and long long of either signedness.
constexpr bool ty_is_integer(TYPETAG t) {
  const TYPE_CLASS c = ty_class(t);
  return c == TC_WORD || c == TC_SHORT || c == TC_CHAR || c == TC_LONG_LONG || c == TC_BOOL;
}
// The floating types: float, double and long double.
constexpr bool ty_is_floating(TYPETAG t) {
  const TYPE_CLASS c = ty_class(t);
  return c == TC_FLOAT || c == TC_DOUBLE || c == TC_LONG_DOUBLE;
}
// The types expressions compute with: the integers and the floating types.
constexpr bool ty_is_arith(TYPETAG t) { return ty_is_integer(t) || ty_is_floating(t); }
// The four types held as a whole 32-bit integer word (int, long, unsigned).
constexpr bool ty_is_int_word(TYPETAG t) { return ty_class(t) == TC_WORD; }
// long long and unsigned long long: 64-bit integers, one whole slot.
constexpr bool ty_is_long_long(TYPETAG t) { return ty_class(t) == TC_LONG_LONG; }
// The integer types that arithmetic computes in after the promotions: the
// integer words and long long.
constexpr bool ty_is_promoted_integer(TYPETAG t) { return ty_is_int_word(t) || ty_is_long_long(t); }
// The values that fill one 32-bit word of a slot: the integer words and pointers.
constexpr bool ty_is_word_value(TYPETAG t) { return ty_class(t) == TC_WORD || ty_class(t) == TC_POINTER; }
// An unsigned integer type (_Bool among them).
constexpr bool ty_is_unsigned(TYPETAG t) { return ty_is_tag(t) && kTypeClasses[t].is_unsigned; }
// The scalar types: the arithmetic ones and pointers.
constexpr bool ty_is_scalar(TYPETAG t) { return ty_is_arith(t) || ty_class(t) == TC_POINTER; }
// The size of an object of a basic type, 0 for the other tags.
constexpr uint32_t ty_basic_size(TYPETAG t) { return ty_is_tag(t) ? kTypeClasses[t].size : 0; }
// The alignment of a variable of a basic type (as gcc -m32 lays out its
// objects: a long double to 16, a double and a long long to 8), and of a
// member of a structure (a long double, a double and a long long to 4);
// 0 for the other tags.
constexpr uint32_t ty_basic_align(TYPETAG t) { return ty_is_tag(t) ? kTypeClasses[t].align : 0; }
constexpr uint32_t ty_member_align(TYPETAG t) { return ty_is_tag(t) ? kTypeClasses[t].member_align : 0; }
// The integer promotion: _Bool, char and short of either signedness compute
// as int.
constexpr TYPETAG ty_promoted(TYPETAG t) {
  const TYPE_CLASS c = ty_class(t);
  return c == TC_CHAR || c == TC_SHORT || c == TC_BOOL ? TYSIGNEDINT : t;
}
// The default argument promotions, what an argument becomes where no
// prototype gives its type (and after the `...' of one): the integer
// promotion, and float to double.
constexpr TYPETAG ty_default_promoted(TYPETAG t) { return ty_class(t) == TC_FLOAT ? TYDOUBLE : ty_promoted(t); }

// An array's dimension: none (a[]), a constant count, or one known only at
// run time (a variable-length array), whose size in bytes lies in the frame
// slot at offset `dim` (0 when no slot holds it: a[*], or a parameter's).
enum DIMFLAG : int32_t { NO_DIMENSION = 0, DIMENSION_PRESENT = 1, DIMENSION_VARIABLE = 2 };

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
struct vla_dim;

// One node of a function's parameter list.
struct plist {
  hash_rec* id;      // the parameter's identifier
  type_rec* type;    // its declared type
  STORAGE_CLASS sc;  // NO_SC in every node built
  int32_t is_ref;    // a reference parameter (declared with '&')
  plist* next;       // the next parameter, or null
  plist* last;       // in the first node: the list's last node
  // The sizes of the variable-length arrays in its type, which a
  // definition computes on entry (int a[n][m]: the arrays of m), or null.
  vla_dim* vla_sizes;
  // In the first node of a prototype's list: the list ends in ", ...".
  // The parser sets it; the function declarator made from the list turns it
  // into the ELLIPSIS_PROTO style.
  int32_t ellipsis;
};

struct member_index;

// One member of a structure or union, in declaration order.
struct memlist {
  hash_rec* id;     // null: an unnamed bit-field, or an anonymous structure or union member
  type_rec* type;   // a bit-field's is its TYBITFIELD record
  memlist* next;
  uint32_t offset;  // bytes from the aggregate's start; a bit-field's, its unit's
};

// A type: its tag and the fields of its kind.  Records are shared: a derived
// type asked for twice with the same components is the same record.
struct type_rec {
  TYPETAG tag;
  // TYARRAY
  DIMFLAG dimflag;
  int32_t dim;  // number of elements with DIMENSION_PRESENT, the size's slot with DIMENSION_VARIABLE
  type_rec* element;
  // TYFUNC
  PARAMSTYLE paramstyle;
  plist* params;  // first parameter, or null
  type_rec* result;
  // TYPTR
  TYPE_QUALIFIER qualifier;
  type_rec* target;
  // TYSTRUCT, TYUNION, TYENUM: one record per definition (types/aggregates.h)
  hash_rec* tag_id;     // null when untagged
  memlist* members;     // TYSTRUCT, TYUNION
  member_index* index;  // a large aggregate's members by name
  uint32_t size;        // bytes, once complete
  uint32_t align;       // as an object and as a member, once complete
  bool complete;
  bool flexible;        // the last member is a flexible array
  type_rec* compat;     // TYENUM: int, or unsigned int when no enumerator is negative
  // TYBITFIELD: `width` bits from bit `shift` of a unit of type `base` at
  // the member's offset
  type_rec* base;
  int32_t width;
  int32_t shift;
};

// Sets up the basic records and empties the storage lists; first of all.
void ty_types_init();
// The shared record of a basic tag (0 to 11, 22 to 24) or of TYERROR.
type_rec* ty_build_basic(TYPETAG tag);
type_rec* ty_build_ptr(type_rec* target, TYPE_QUALIFIER qual);
type_rec* ty_build_array(type_rec* element, DIMFLAG dimflag, int32_t dim);
type_rec* ty_build_func(type_rec* result, PARAMSTYLE style, plist* params);
// A variable-length array of `element`: a record of its own (not shared), as
// each declaration's size lies in a slot of its own, which the declaration
// sets with ty_set_vla_slot before the type is used.  An array of constant
// dimension whose element is variably sized is a record of its own too.
type_rec* ty_build_vla(type_rec* element);
void ty_set_vla_slot(type_rec* vla, int32_t offset);
// An array whose size is known only at run time: a variable-length array,
// or an array of them.
bool ty_is_variably_sized(type_rec* t);
// A variably sized array, or a pointer to one (a variably modified type).
bool ty_is_variably_modified(type_rec* t);
// The type plain `char` names: a record of its own with the tag of signed
// char, equal to it everywhere but where C tells the two apart (_Generic).
type_rec* ty_build_plain_char();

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
// Whether two types are compatible as _Generic compares them: equal, with
// plain char apart from signed char at every level.
bool ty_generic_compatible(type_rec* a, type_rec* b);
// Whether two types are compatible as C has it: equal, except that a
// function type without a prototype (OLDSTYLE) is compatible with a
// prototype of the same result whose parameters have no `...' and are each
// of a type the default argument promotions leave as it is (int f() and
// int f(int, double), not int f(char)), and that compatibility goes
// through pointers, arrays and function results and parameters.
bool ty_compatible(type_rec* a, type_rec* b);
// Whether a type is that of a parameter the default argument promotions
// leave as it is, so that a prototype with it matches a function without
// one.
bool ty_is_unpromoted(type_rec* t);

// The type's text on the diagnostic stream, no final newline.
void ty_print_type(type_rec* t);
// The same; `member_flag` asks for the members of structures and unions.
void print_type_c(type_rec* t, int32_t member_flag);
void ty_print_qualifier(TYPE_QUALIFIER q);
void ty_print_class(STORAGE_CLASS sc);
void ty_print_paramlist(plist* p);
