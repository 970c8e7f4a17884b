// The optimiser (-O): a second code generator behind the stack machine's
// operations.  Only the back end's own files include it.
//
// With -O on, a function's operations are held from its prologue to its
// epilogue instead of being written at once: each operation the optimiser
// knows is kept as a node of the function's list (backend/opt_ir.h), and
// when the epilogue comes the whole list is translated into code that keeps
// values in registers (backend/opt_gen.cpp) and written out.  Each operation
// of backend-x86.cpp and x86_arith.cpp that the optimiser knows begins with
// B_OPT, which hands the call to the routine of the same name here while a
// function is held.
//
// An operation the optimiser does not know still works: it runs as it is
// called and writes its stack-machine code, which is held back in its place
// (the text in the output buffer, an object's lines in the capture of
// backend/obj_capture.h) and becomes a node of its own.  The stack
// machine's routine of every known operation runs as well, its lines kept
// beside the node, so that a function with an unknown operation is written
// exactly as the stack machine writes it.  Operations whose only business is data
// (a static local's) pass through the same way without that.
#pragma once

#include <cstdint>

#include "backend/backend-x86.h"

namespace b_opt {

// -O is on; a function is held now, from its prologue to its epilogue; and
// the operations' calls come here (not while the optimiser runs one of the
// stack machine's operations itself).
inline bool enabled = false;
inline bool active = false;
inline bool holding = false;
// The qualifier volatile appeared in the translation unit (b_volatile_seen).
inline bool volatile_seen = false;

// The operations, as backend-x86.h declares them.
void func_prologue(const char* name, bool is_static);
void func_epilogue(const char* name);
void lineno_comment(int line);
void label(const char* label);
void internal_pop(bool write_comment);
void push_ext_addr(const char* name);
void push_loc_addr(int32_t offset);
void deref(TYPETAG tag);
void push_const_int(int32_t value);
void push_const_double(double value);
void push_const_string(const char* text);
void assign(TYPETAG tag);
void convert(TYPETAG from, TYPETAG to);
void negate(TYPETAG tag);
void inc_dec(TYPETAG tag, IDOP kind, uint32_t step);
void arith_rel_op(B_ARITH_REL_OP op, TYPETAG tag);
void ptr_arith_op(B_ARITH_REL_OP op, TYPETAG tag, uint32_t size);
void bit_op(B_BIT_OP op, TYPETAG tag);
void bit_not(TYPETAG tag);
void log_not(TYPETAG tag);
void duplicate();
void jump(const char* label);
void cond_jump(TYPETAG tag, bool jump_on_nonzero, const char* label);
void dispatch(B_ARITH_REL_OP op, TYPETAG tag, int64_t value, const char* label, bool pop_on_jump);
int32_t store_formal_param(TYPETAG tag);
int32_t store_promoted_float_param();
int32_t alloc_local_vars(int32_t size);
void restore_stack(int32_t offset);
void zero_fill(int32_t offset, uint32_t size);
void encode_return(TYPETAG tag);
void alloc_arglist(int32_t size);
void load_arg(TYPETAG tag);
void funcall_by_name(const char* name, TYPETAG tag);
void funcall_by_ptr(TYPETAG tag);

// An operation that only lays down data (a static local's header and
// values, and the switch back to the code) runs as it is called; its lines
// are held in their place.
void pass_begin();
void pass_end();
template <auto Op, typename... A>
void pass(A... args) {
  pass_begin();
  Op(args...);
  pass_end();
}

}  // namespace b_opt

// The first line of an operation the optimiser knows: while a function is
// held, the call goes to the optimiser's routine instead.
#define B_OPT(call)                         \
  do {                                      \
    if (b_opt::holding) [[unlikely]]        \
      return b_opt::call;                   \
  } while (false)
