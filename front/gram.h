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

// Token codes: a single-character token is its character's code, END (0) is
// the end of the input, the others are these (gram.y declares the same codes;
// the generated tables check that they agree).
enum YYTOKEN : int32_t {
  END = 0,
  IDENTIFIER = 258,
  STRING_LITERAL = 259,
  INT_CONSTANT = 260,
  FLOAT_CONSTANT = 261,
  SIZEOF = 262,
  ARROW = 263,
  INC = 264,
  DEC = 265,
  SHL = 266,
  SHR = 267,
  LE = 268,
  GE = 269,
  EQ = 270,
  NE = 271,
  AND_AND = 272,
  OR_OR = 273,
  MUL_ASSIGN = 274,
  DIV_ASSIGN = 275,
  MOD_ASSIGN = 276,
  ADD_ASSIGN = 277,
  SUB_ASSIGN = 278,
  SHL_ASSIGN = 279,
  SHR_ASSIGN = 280,
  AND_ASSIGN = 281,
  XOR_ASSIGN = 282,
  OR_ASSIGN = 283,
  TYPEDEF_NAME = 284,
  TYPEDEF = 285,
  EXTERN = 286,
  STATIC = 287,
  AUTO = 288,
  REGISTER = 289,
  CHAR = 290,
  SHORT = 291,
  INT = 292,
  LONG = 293,
  SIGNED = 294,
  UNSIGNED = 295,
  FLOAT = 296,
  DOUBLE = 297,
  CONST = 298,
  VOLATILE = 299,
  VOID = 300,
  STRUCT = 301,
  UNION = 302,
  ENUM = 303,
  ELLIPSIS = 304,
  CASE = 305,
  DEFAULT = 306,
  IF = 307,
  ELSE = 308,
  SWITCH = 309,
  WHILE = 310,
  DO = 311,
  FOR = 312,
  GOTO = 313,
  CONTINUE = 314,
  BREAK = 315,
  RETURN = 316,
  BAD_CHAR = 317,
};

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
