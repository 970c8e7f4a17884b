// The control stack: one record per enclosing function, loop and switch of
// the statement being compiled, innermost on top, with their labels.  Part
// of the control module (codegen/control.h); the statements' encoder reads it.
#pragma once

#include <cstdint>

struct type_rec;

// The kind of a control record.
enum CONTROL_TAG : int32_t { CT_FUNCTION = 0, CT_LOOP = 1, CT_SWITCH = 2 };

// One case of a switch.
struct case_rec {
  char* label;     // the label placed at the case
  int64_t value;   // the case's constant in the switch value's type (a word's as int32_t)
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
  int32_t vla_live;         // the variable-length arrays living at the statement's head
  int32_t vla_allocated;    // and allocated in the function so far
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

// The record allocators; fields of a record handed out are unset.
control_rec* c_alloc();
void c_free(control_rec* r);
case_rec* l_alloc();
