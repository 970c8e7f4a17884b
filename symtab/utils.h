// Helpers shared by several subsystems: the symbol data records, parameter
// nodes and the sizes of data types.
#pragma once

#include <cstdint>

#include "types/types.h"

// The kind of entity a symbol data record describes.
enum STDR_TAG : int32_t {
  ECONST = 0,    // enumeration constant
  GDECL = 1,     // global variable, or a function declared without a body
  LDECL = 2,     // local variable
  PDECL = 3,     // parameter of a function definition
  FDECL = 4,     // function definition
  TAG = 5,       // structure, union or enumeration tag (bound in the tag name space)
  TYPENAME = 6,  // type name, declared with typedef
};

// The data record bound to a name.
struct stdr {
  STDR_TAG tag;
  type_rec* type;  // the declared type; for functions the function type
  union {
    STORAGE_CLASS sc;  // GDECL, LDECL, PDECL, FDECL
    int32_t value;     // ECONST
  };
  int32_t offset;  // LDECL, PDECL: offset in the frame; 0 otherwise
  int32_t is_ref;  // PDECL: a reference parameter
  int32_t err;     // error flag (never set)
};

// A new record, all fields zero; the installer sets every field.  The most
// recently released record is handed out first.
stdr* stdr_alloc();
// Takes back the record of a local variable, parameter, type name, tag or
// enumeration constant whose block has closed (nothing reads it again: uses
// copy what they need); other records are left alone.
void stdr_release_local(stdr* r);
// Writes the record's dump lines; the symbol table's dump hook.
void stdr_dump(stdr* r);
// Writes "TRUE" or "FALSE", no newline.
void print_boolean(int32_t b);

// A new parameter node; its maker sets every field.
plist* plist_alloc();
void plist_free(plist* p);

// Size in bytes of a basic tag, TYENUM or TYPTR (its alignment is
// ty_basic_align's).
uint32_t get_size_basic(TYPETAG tag);
// Size in bytes of an object of type `t`; 0 after reporting an incomplete
// array, structure, union or enumeration.
uint32_t ty_sizeof(type_rec* t);

// ==== global data dispatch ====

// One initial value of a global object; the type tag says which member holds it.
union gdata_value {
  long double ldval;  // TYFLOAT, TYDOUBLE, TYLONGDOUBLE: rounded once to the type
  int64_t lval;       // TYSIGNEDLONGINT, TYUNSIGNEDLONGINT (widened with its sign), the long longs
  int32_t ival;       // the short, int, char and _Bool tags
  const char* text;  // TYPTR: the initial address as text
};

// Writes one value directive for an object or element of type `tag`.
void b_alloc_gdata(TYPETAG tag, const gdata_value& value);

// ==== end of global data dispatch ====
