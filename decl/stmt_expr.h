// GNU C's statement expressions, ({ statements }): the statements run where
// they are read, before the code of the expression around them, and the
// value of the last one, when it is an expression statement, waits in a
// hidden frame slot of the enclosing block, which the expression reads
// (stmt_expr.cpp).  Part of the decl module.
#pragma once

#include <cstdint>

#include "decl/expr.h"

// After the "({": checks the place (inside a function body, not in the
// initializer of a local) and opens the hidden slot.
void stmt_expr_open();
// An expression statement: when it stands directly in the innermost open
// statement expression, its value goes to the slot (the assignment to
// encode is returned, and `*stored` is set); `e` otherwise.
expr* stmt_expr_statement(expr* e, bool* stored);
// Each statement or declaration of a statement list: `stored` when it was
// an expression statement whose value went to the slot.
void stmt_expr_count(bool stored);
// A block has been entered; its first statement (or the end of its leading
// declarations) has been read.  A statement expression may stand in the
// initializer of a declaration after statements, which is run where it
// stands, not in one of a block's leading declarations, which are laid out
// and run together after the last of them.
void stmt_expr_block_entered();
void stmt_expr_statements_begun();
// After the "})": the value of the statement expression (void when its last
// statement gave none).
expr* stmt_expr_close();
// Whether a statement expression has been completed since the last
// statement_done: the statement or condition being read holds one.
bool stmt_expr_pending();
// A statement's expressions have been written: nothing is pending.
void stmt_expr_settle();
// Whether evaluating `e` changes nothing (no call, assignment, increment or
// decrement), so that a statement expression after it in a comma
// expression may run first.
bool stmt_expr_free_of_effects(const expr* e);
// Whether the tree holds the value of a statement expression.  Asked only
// when one is pending, so that only statements that hold one are walked.
bool stmt_expr_within(const expr* e);
