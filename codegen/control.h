// The control module: the control stack (codegen/control_stack.h), the
// switch statement with its case list and dispatch, the for loop, and the
// function's user labels with goto.
#pragma once

#include <cstdint>

#include "codegen/control_stack.h"

struct expr;
struct hash_rec;
struct type_rec;
union YYSTYPE;

// switch (e) S: start_switch once the ')' is read (the value is computed and
// the dispatch deferred); the result goes to end_switch after S.
char* start_switch(expr* e);
void end_switch(char* dispatch_label);
void add_case_to_switch(expr* c, char* label);
void add_default_to_switch(char* label);
// After a case or default label: gives back to %esp the block storage that
// the switch body took before the label, which the dispatch jumped past.
void restore_stack_at_case();

// for (e1; e2; e3) S: start_for_loop once the ')' is read, S, end_for_loop.
char* start_for_loop(expr* e1, expr* e2);
void end_for_loop(expr* e3, char* test_label);

// Labels and goto.  A user label is function-scoped: its ".LC" name is drawn
// at the first goto or label naming it, and the function's table is emptied
// by close_user_labels.
//
// The grammar reduces `identifier ':' statement` only after the statement's
// code, so a label is placed by the first action of the statement it labels.
// Every value that the grammar leaves directly below a statement is a
// statement mark, except the '{' of a block (whose own left neighbour is a
// mark) and the ':' of a label (whose left neighbour is the label's
// identifier); `before` is that entry, and each label found below it is
// placed, outermost first, before the statement's code.
void* statement_mark(void* value);     // registers `value` (a fresh label text, released by statement_unmark)
void* statement_mark();                // the mark of the markers that carry nothing
void statement_unmark(void* value);    // once the marked statement is complete
void place_statement_labels(const YYSTYPE* before);
// After `identifier ':' statement`: checks that `id` was placed at the start.
void end_labeled_statement(hash_rec* id);
// goto `id`: a jump to its label.
void encode_goto(hash_rec* id);
// At the function's '}': reports each label used but never placed, then
// forgets the function's labels.
void close_user_labels();
