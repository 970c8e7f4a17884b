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

// The value of the token just returned by yylex.
extern YYSTYPE yylval;

// Parses standard input: 0 accepted, 1 syntax error, 2 stack exhausted.
int yyparse();

// Reports a parser message through error: "%s (column %d)".
void yyerror(const char* text);
