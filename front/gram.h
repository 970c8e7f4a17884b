// The parser: the grammar's LALR(1) automaton and its translation actions.
#pragma once

#include <cstdint>

// The semantic values (YYSTYPE) and the token codes (YYTOKEN, written from
// gram.y's token lines at build time).
#include "front/gram_tokens.h"
#include "front/gram_value.h"

// Parses standard input: 0 accepted, 1 syntax error, 2 stack exhausted.
int yyparse();

// Reports a parser message through error: "%s (column %d)" with the
// scanner's column.
void yyerror(const char* text);

// The token code of the lookahead, for an action reduced with one in hand
// (the last token read).
int yy_lookahead();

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
