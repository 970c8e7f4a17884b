// The semantic value of one parser stack entry, shared by the scanner (the
// value of a token), the parser and the actions that read the value stack.
#pragma once

#include <cstdint>

struct hash_rec;
struct type_rec;
struct plist;
struct bucket;
struct declarator;
struct decl_list;
struct expr;
struct actual_arg;
struct member_decl;

// The semantic value of one parser stack entry: a pointer, a 32-bit int, a
// 64-bit int or a double.  The pointer members are views of the one
// pointer, typed for the kinds of value the grammar's symbols carry.
union YYSTYPE {
  void* ptr;
  char* text;  // IDENTIFIER, STRING_LITERAL text; label names
  hash_rec* id;
  type_rec* type;  // TYPEDEF_NAME: the type it names
  plist* params;
  bucket* bk;
  declarator* decl;
  decl_list* dlist;
  expr* ex;
  actual_arg* args;
  member_decl* members;  // the declarators of a member declaration
  int32_t ival;
  int64_t llval;  // an INT_CONSTANT of a long long type
  double dval;
};
