// Function bodies and statements.
//
// Function entry and exit, parameters, and the statements: each entry point
// forwards to the back end, reading the control stack for the targets of
// break, continue and return.
#include "codegen/encode.h"

#include "backend/backend-x86.h"
#include "codegen/control_stack.h"
#include "decl/expr.h"
#include "driver/message.h"
#include "types/aggregates.h"

namespace {
// The function being compiled, from its entry to its exit; "" before the
// first function and for a body whose declaration was in error.
const char* global_static_fname = "";
}  // namespace

void encode_fcn_entry(const char* name, bool exported) {
  global_static_fname = name;
  if (exported) {
    b_func_prologue(name);
  } else {
    b_static_func_prologue(name);
  }
}

void encode_set_fcn_name(const char* name) { global_static_fname = name; }

int32_t store_formal_param(type_rec* type, int32_t is_ref) {
  if (!is_ref && ty_class(ty_query(type)) == TC_AGGREGATE) return b_store_formal_struct_param(ty_object_size(type));
  return b_store_formal_param(is_ref ? TYPTR : ty_query(type));
}

int32_t store_result_pointer() { return b_result_pointer_param(); }

int32_t store_promoted_float_param() { return b_store_promoted_float_param(); }

int32_t next_param_offset() { return b_next_param_offset(); }

void encode_fcn_exit() { b_func_epilogue(global_static_fname); }

void encode_hold_begin() { b_hold_begin(); }

int32_t encode_hold_end() { return b_hold_end(); }

void encode_hold_release(int32_t held) { b_hold_release(held); }

void encode_hold_drop(int32_t held) { b_hold_drop(held); }

void encode_expr_statement(expr* e) {
  if (e == nullptr || e->tag == EX_ERROR) return;
  e = discarded_value(e);
  encode_expr(e);
  const TYPETAG t = ty_query(e->type);
  if (ty_class(t) == TC_AGGREGATE) {
    b_pop_struct(ty_object_size(e->type));
  } else if (t != TYVOID) {
    b_pop_value(t);
  }
}

void encode_label(const char* label) { b_label(label); }

void encode_jump(const char* label) { b_jump(label); }

void encode_cond_jump(expr* e, int32_t nonzero, const char* label) {
  if (e->tag == EX_ERROR) return;
  b_cond_jump(ty_query(e->type), nonzero != 0, label);
}

// The conditional jump tests int-sized, long long, _Bool, char, pointer,
// double and long double values.  A float is widened and an array or
// function becomes its address; a value of any other type is reported by the
// unary conversions and becomes an error.
expr* condition_value(expr* e) {
  expr* v = rvalue(e);
  if (v->tag == EX_ERROR) return v;
  switch (ty_class(ty_query(v->type))) {
    case TC_WORD:
    case TC_LONG_LONG:
    case TC_POINTER:
    case TC_CHAR:
    case TC_BOOL:
    case TC_DOUBLE:
    case TC_LONG_DOUBLE:
      return v;
    case TC_SHORT:
    case TC_FLOAT:
    TC_NOT_SCALAR_CASES:
      break;
  }
  return make_unary_conversion(v);
}

void encode_break() {
  control_rec* top = control_top();
  if (top == nullptr) bug("encode_break: empty global control stack");
  switch (top->tag) {
    case CT_LOOP:
    case CT_SWITCH:
      encode_vla_unwind(top->vla_live);
      encode_jump(top->break_label);
      return;
    case CT_FUNCTION:
      error("break not inside switch or loop");
      return;
  }
  bug("encode_break: unknown control tag");
}

void encode_continue() {
  for (control_rec* r = control_top(); r != nullptr && r->tag != CT_FUNCTION; r = r->next) {
    if (r->tag == CT_LOOP) {
      encode_vla_unwind(r->vla_live);
      encode_jump(r->continue_label);
      return;
    }
  }
  error("continue not inside loop");
}

void encode_return(expr* e) {
  control_rec* fn = control_find(CT_FUNCTION);
  if (fn == nullptr) bug("encode_return: cannot find function control record");
  if (e == nullptr) {
    b_encode_return(TYVOID);
    return;
  }
  if (ty_query(fn->return_type) != TYVOID) {
    e = make_assign_conversion_as(rvalue(e), fn->return_type, CC_RETURN);
  } else {
    warning("value returned in function returning void");
  }
  if (e->tag != EX_ERROR) {
    encode_expr(e);
    if (ty_class(ty_query(e->type)) == TC_AGGREGATE) {
      b_return_struct(ty_object_size(e->type));
    } else {
      b_encode_return(ty_query(e->type));
    }
  }
  free_expr_tree(e);
}

void encode_switch_dispatch(case_rec* cases, const char* default_label, TYPETAG tag) {
  for (case_rec* k = cases; k != nullptr; k = k->next)
    b_dispatch(B_EQ, tag, k->value, k->label, true);
  b_internal_pop(true);
  if (default_label != nullptr) b_jump(default_label);
}
