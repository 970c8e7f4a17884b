// The parser: the grammar's LALR(1) automaton and its translation actions.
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

// The semantic value of one parser stack entry: a pointer, a 32-bit int or a
// double.  The pointer members are views of the one pointer, typed for the
// kinds of value the grammar's symbols carry.
union YYSTYPE {
  void* ptr;
  char* text;  // IDENTIFIER, STRING_LITERAL text; label names
  hash_rec* id;
  type_rec* type;
  plist* params;
  bucket* bk;
  declarator* decl;
  decl_list* dlist;
  expr* ex;
  actual_arg* args;
  int32_t ival;
  double dval;
};

// The token codes (YYTOKEN), written from gram.y's token lines at build time.
#include "front/gram_tokens.h"

// Parses standard input: 0 accepted, 1 syntax error, 2 stack exhausted.
int yyparse();

// Reports a parser message through error: "%s (column %d)" with the
// scanner's column.
void yyerror(const char* text);

// The translation actions (gram.cpp): v[1] is $1; `result` comes in as the
// value a production without an action passes on (v[1], or zero for an
// empty production) and goes out as the production's value.  By value both
// ways, so that it travels in registers.
YYSTYPE gram_action(int prod, YYSTYPE* v, YYSTYPE result);

// Test hook: called before each reduction with the production number and
// the values as gram_action sees them (v[1] is $1); when it returns false the
// production's action is skipped (its value is then v[1], or zero for an
// empty production).  It sees every reduction, also of the productions
// without an action that the engine otherwise passes in one step.  nullptr
// restores the default.
using yy_reduce_hook = bool (*)(int prod, const YYSTYPE* v);
void yy_set_reduce_hook(yy_reduce_hook hook);
