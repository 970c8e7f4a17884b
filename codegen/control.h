// The control stack: one record per enclosing function, loop and switch of
// the statement being compiled, innermost on top; the switch statement with
// its case list and dispatch; the for loop.
#pragma once

#include <cstdint>

struct expr;
struct hash_rec;
struct type_rec;
union YYSTYPE;

// The kind of a control record.
enum CONTROL_TAG : int32_t { CT_FUNCTION = 0, CT_LOOP = 1, CT_SWITCH = 2 };

// One case of a switch.
struct case_rec {
  char* label;     // the label placed at the case
  int32_t value;   // the case's constant
  case_rec* next;  // the case added before this one
};

// One enclosing function, loop or switch.  Which fields mean something
// depends on the tag; the others stay unset.
struct control_rec {
  CONTROL_TAG tag;
  control_rec* next;        // the record beneath
  char* exit_label;         // CT_FUNCTION: placed before the exit code
  type_rec* return_type;    // CT_FUNCTION: the function's result type
  char* continue_label;     // CT_LOOP: target of continue
  case_rec* cases;          // CT_SWITCH: newest first
  char* default_label;      // CT_SWITCH: null until a default is seen
  char* break_label;        // CT_LOOP, CT_SWITCH: placed after the statement
  int32_t stack_offset;     // CT_SWITCH: the frame's lowest offset at the switch;
                            // CT_FUNCTION: the same after the parameter copies
  uint32_t switch_number;   // CT_SWITCH: tells its case values from other switches'
  int32_t value_tag;        // CT_SWITCH: the TYPETAG of the value the dispatch compares
};

// Pushes a record of `tag` with fresh labels (the loop's continue label
// before its break label).
void push_control(CONTROL_TAG tag);
// Removes the top record.
void pop_control();
// Ends the run unless the top record is of kind `tag`; `where` names the caller.
void check_control(CONTROL_TAG tag, const char* where);
// The top record, or null outside any function.
control_rec* control_top();
// The innermost record of kind `tag`, or null.
control_rec* control_find(CONTROL_TAG tag);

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

// The record allocators; fields of a record handed out are unset.
control_rec* c_alloc();
void c_free(control_rec* r);
case_rec* l_alloc();
