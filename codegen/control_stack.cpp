// The control stack.  Statements are compiled while they are parsed, so a
// statement whose labels are needed in several places (a function's exit, a
// loop's continue and break targets, a switch's dispatch and exit) keeps them
// in a record from the moment its head is read until its end.  Records and
// case records come from free lists of their own; a popped record's label
// texts are released with it.
#include "codegen/control_stack.h"

#include <cstdint>
#include <cstdlib>

#include "backend/backend-x86.h"
#include "codegen/encode.h"
#include "driver/message.h"

namespace {

control_rec* global_control_stack = nullptr;
control_rec* c_free_list = nullptr;
case_rec* l_free_list = nullptr;

// Numbers the switches, so that their case values can be told apart.
uint32_t switch_count = 0;

}  // namespace

control_rec* c_alloc() {
  control_rec* r = c_free_list;
  if (r == nullptr) {
    r = static_cast<control_rec*>(malloc(sizeof(control_rec)));
    if (r == nullptr) fatal("out of memory for a control record");
    return r;
  }
  c_free_list = r->next;
  return r;
}

void c_free(control_rec* r) {
  r->next = c_free_list;
  c_free_list = r;
}

// A switch's case records come back to the free list when the switch ends.
case_rec* l_alloc() {
  case_rec* r = l_free_list;
  if (r == nullptr) {
    r = static_cast<case_rec*>(malloc(sizeof(case_rec)));
    if (r == nullptr) fatal("out of memory for a case record");
    return r;
  }
  l_free_list = r->next;
  return r;
}

// The labels of a new record, by its kind.
static void make_labels(control_rec* r) {
  r->vla_live = vla_live_count();
  r->vla_allocated = vla_allocated_count();
  switch (r->tag) {
    case CT_FUNCTION:
      r->exit_label = new_symbol();
      r->stack_offset = b_loc_var_offset();
      return;
    case CT_LOOP:
      r->continue_label = new_symbol();
      r->break_label = new_symbol();
      return;
    case CT_SWITCH:
      r->cases = nullptr;
      r->default_label = nullptr;
      r->break_label = new_symbol();
      r->switch_number = switch_count++;
      return;
  }
  bug("push_control: unknown control tag");
}

void push_control(CONTROL_TAG tag) {
  control_rec* r = c_alloc();
  r->tag = tag;
  make_labels(r);
  r->next = global_control_stack;
  global_control_stack = r;
}

// When a record is popped its labels have all been placed and every jump to
// them written (a switch's dispatch included), and nothing reads their texts
// again, so the texts and a switch's case records are released with it.
static void release_labels(control_rec* r) {
  switch (r->tag) {
    case CT_FUNCTION:
      free(r->exit_label);
      return;
    case CT_LOOP:
      free(r->continue_label);
      free(r->break_label);
      return;
    case CT_SWITCH:
      free(r->break_label);
      free(r->default_label);
      while (r->cases != nullptr) {
        case_rec* k = r->cases;
        r->cases = k->next;
        free(k->label);
        k->next = l_free_list;
        l_free_list = k;
      }
      return;
  }
  bug("pop_control: unknown control tag");
}

void pop_control() {
  control_rec* r = global_control_stack;
  if (r == nullptr) bug("pop_control: empty stack");
  global_control_stack = r->next;
  release_labels(r);
  c_free(r);
}

void check_control(CONTROL_TAG tag, const char* where) {
  if (global_control_stack == nullptr || global_control_stack->tag != tag)
    bug("%s: check_control: global control stack is incorrect", where);
}

control_rec* control_top() { return global_control_stack; }

control_rec* control_find(CONTROL_TAG tag) {
  for (control_rec* r = global_control_stack; r != nullptr; r = r->next)
    if (r->tag == tag) return r;
  return nullptr;
}
