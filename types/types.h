// Type records: shared, immutable, compared by identity.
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
