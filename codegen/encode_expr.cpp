// Expression encoding.
//
// The expression encoder walks a finished tree depth first, operands before
// their operator and the left operand before the right one, and maps each
// node to one back-end operation; the front end has already inserted every
// load, conversion and scaling decision.  The walk keeps its own stack of
// pending steps instead of recursing, so that a statement with a million
// operands needs no deep C++ stack.  Most operands are simple (a variable, a
// constant, the load of a variable) and are written at once rather than
// scheduled, and a node goes straight on to its first operand, so that the
// step stack holds only what must wait.  &&, || and ?: are written as an if
// statement would be, with labels from new_symbol: the steps between their
// operands carry the label to jump to.  The walk consumes the tree: a node
// whose code is written (of which nothing but its type is read again) goes
// on the expression free list, which the walk holds meanwhile, so that a
// statement's tree is not walked a second time to be released.
// The root stays, without operands, for the caller, who still reads its tag
// and type and then releases it.

#include "codegen/encode.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "backend/backend-x86.h"
#include "decl/expr.h"
#include "driver/message.h"
#include "symtab/literal.h"
#include "symtab/symtab.h"
#include "symtab/utils.h"
#include "types/aggregates.h"

namespace {

// One pending step of the walk.
enum ENCODE_STEP : int32_t {
  STEP_NODE,      // write the code of the node `e` (its operands first)
  STEP_UNARY,     // the operand of `e` is on the stack: apply its operator
  STEP_BINARY,    // both operands of `e` are on the stack: combine them
  STEP_SIMPLE_RIGHT,  // the left operand of `e` is on the stack: write its
                      // simple right operand at once, then combine them
  STEP_DISCARD,   // drop the value of `e`, evaluated for its effect only
  STEP_ARGUMENT,  // evaluate the argument `a` into the argument area, then the rest
  STEP_STORE_ARG, // the value of the argument `e` is on the stack: store it
  STEP_CALL,      // arguments (and a callee address) are in place: call `e`
  STEP_LOGIC_LEFT,   // the left operand of && or || `e` is on the stack: test it
  STEP_LOGIC_RIGHT,  // the right operand is on the stack: test it, push 0 or 1
  STEP_COND_TEST,    // the condition of ?: `e` is on the stack: test it
  STEP_COND_ELSE,    // the second operand is done: jump over the third one
  STEP_LABEL,        // place `label`
  STEP_HELD_LABEL,   // `label`, taken by the step pushed above it: the false
                     // (or true) exit of && and ||, the else of ?:
};

// A step names one thing: a node, an argument or a label.
struct encode_step {
  ENCODE_STEP step;
  union {
    expr* e;
    actual_arg* a;
    const char* label;
  };
};

// The pending steps: a stack that doubles when full and is never shrunk, so
// its size follows the deepest tree encoded so far.
encode_step* steps = nullptr;
size_t steps_used = 0;
size_t steps_cap = 0;

[[gnu::noinline]] void grow_steps() {
  const size_t cap = steps_cap == 0 ? 256 : 2 * steps_cap;
  auto* bigger = new encode_step[cap];
  std::copy(steps, steps + steps_used, bigger);
  delete[] steps;
  steps = bigger;
  steps_cap = cap;
}

inline encode_step& new_step(ENCODE_STEP step) {
  if (steps_used == steps_cap) grow_steps();
  encode_step& s = steps[steps_used++];
  s.step = step;
  return s;
}

inline void push_step(ENCODE_STEP step, expr* e) { new_step(step).e = e; }
void push_argument(actual_arg* a) { new_step(STEP_ARGUMENT).a = a; }
void push_label(ENCODE_STEP step, const char* label) { new_step(step).label = label; }

// The label of the STEP_HELD_LABEL beneath the step just taken.
const char* take_held_label() {
  const encode_step& s = steps[--steps_used];
  if (s.step != STEP_HELD_LABEL) bug("encode_expr: a held label is missing");
  return s.label;
}

// The expression free list, taken over for the walk: each node whose code
// is written goes on its front.
expr* free_nodes = nullptr;

// `e` is written: only its type is read from here on (by the operator
// above it), and the link overwrites its fourth word, not its type.
inline void done(expr* e) {
  e->next_free = free_nodes;
  free_nodes = e;
}

TYPETAG tag_of(const expr* e) { return ty_query(e->type); }

// The size of what a pointer-typed node points to (the step of its arithmetic).
uint32_t pointee_size(const expr* e) { return ty_sizeof(ty_query_pointer(e->type, nullptr)); }

// A structure or union: its values take several slots.
bool is_aggregate(TYPETAG t) { return ty_class(t) == TC_AGGREGATE; }
uint32_t size_of(const expr* e) { return ty_object_size(e->type); }

// The type of a bit-field's unit, as the back end reads it: an
// enumeration's is its compatible type.
TYPETAG unit_of(const type_rec* field) {
  const type_rec* base = ty_query(field->base) == TYENUM ? field->base->compat : field->base;
  return ty_query(const_cast<type_rec*>(base));
}

// Drops a value evaluated for its effect only (a call of a void function
// leaves none).
void discard_value(const expr* e) {
  const TYPETAG t = tag_of(e);
  if (is_aggregate(t)) {
    b_pop_struct(size_of(e));
  } else if (t != TYVOID) {
    b_pop_value(t);
  }
}

// Forced inline, as the other per-node writers below (see encode_bin_op).
[[gnu::always_inline]] inline void encode_var_expr(expr* e) {
  switch (e->sc) {
    case AUTO_SC:
      b_push_loc_addr(e->offset);
      break;
    case NO_SC:
      b_push_ext_addr(st_get_id_str(e->ident));
      break;
    case STATIC_SC:  // a static local: its label holds its number
      b_push_ext_addr(encode_static_local_label(st_get_id_str(e->ident), e->offset));
      break;
    case EXTERN_SC:
    case TYPEDEF_SC:
    case REGISTER_SC:
      bug("encode_var_expr: illegal storage class for variable");
  }
  // A reference parameter's word holds the address of the referred object.
  if (e->is_ref) b_deref(TYPTR);
}

// A string literal's address: a narrow one's text goes to the assembler as
// it is, a wide one's as its elements.
void encode_string_const(const expr* e) {
  if (ty_query(ty_query_array(e->type, nullptr, nullptr)) != TYSIGNEDLONGINT) {
    b_push_const_string(e->str);
    return;
  }
  const std::vector<int32_t> elements = lit_elements(e->str, true);
  b_push_const_wide_string(e->str, elements.data(), elements.size());
}

// Detaches the circular argument list (held by its last node) into a linear
// one, which the call node then holds by its first node; sizes the argument
// area and opens it.  The arguments, the callee and the call itself follow as
// steps of the walk.
void encode_fcall_expr(expr* e) {
  actual_arg* first = nullptr;
  if (e->args != nullptr) {
    first = e->args->next;
    e->args->next = nullptr;
    e->args = first;
  }
  int32_t total = 0;
  for (actual_arg* a = first; a != nullptr; a = a->next) {
    // Words, doubles and long longs, long doubles (12 bytes, as gcc passes
    // them); structures and unions in whole words.
    if (is_aggregate(tag_of(a->arg))) {
      total += static_cast<int32_t>((size_of(a->arg) + 3) / 4 * 4);  // whole words
      continue;
    }
    uint32_t size = get_size_basic(tag_of(a->arg));
    if (size != 4 && size != 8 && size != 12) bug("encode_fcall_expr: unpromoted argument type");
    total += static_cast<int32_t>(size);
  }
  // A structure or union result is written by the callee into slots pushed
  // here, whose address it receives first.
  const bool in_memory = is_aggregate(tag_of(e));
  if (in_memory) {
    b_alloc_struct_result(size_of(e));
    total += 4;
  }
  b_alloc_arglist(total);
  if (in_memory) b_load_result_arg();
  push_step(STEP_CALL, e);
  if (e->callee->tag != EX_VAR) push_step(STEP_NODE, e->callee);
  if (first != nullptr) push_argument(first);
}

// One argument of push_args: its value, stored into the argument area, and
// then the arguments after it.  A float is a prototype's float parameter
// (any other float was widened to a double).
// The argument node itself is released here.
void push_args(actual_arg* a) {
  if (a->next != nullptr) push_argument(a->next);
  push_step(STEP_STORE_ARG, a->arg);
  push_step(STEP_NODE, a->arg);
  a_free(a);
}

void finish_fcall(expr* e) {
  expr* callee = e->callee;
  if (callee->tag == EX_VAR) {
    b_funcall_by_name(st_get_id_str(callee->ident), tag_of(e));
    done(callee);
  } else {
    b_funcall_by_ptr(tag_of(e));
  }
  done(e);
}

// encode_bin_op, encode_un_op, write_leaf, write_simple and encode_var_expr
// run once per node and are forced inline into the walk (the compiler would
// otherwise call them), which saves a call for nearly every operation written.
[[gnu::always_inline]] inline void encode_bin_op(expr* e) {
  // Only pointer arithmetic reads the right operand's type.
  TYPETAG l = tag_of(e->left);
  switch (e->op) {
    case OP_SHL:
      b_bit_op(B_SHL, l);
      return;
    case OP_SHR:
      b_bit_op(B_SHR, l);
      return;
    case OP_BITAND:
      b_bit_op(B_AND, l);
      return;
    case OP_BITXOR:
      b_bit_op(B_XOR, l);
      return;
    case OP_BITOR:
      b_bit_op(B_OR, l);
      return;
    case OP_ASSIGN:
      if (is_aggregate(l)) {
        b_assign_struct(size_of(e->left));
      } else if (l == TYBITFIELD) {
        const type_rec* f = e->left->type;
        b_assign_bitfield(unit_of(f), f->shift, f->width);
      } else {
        b_assign(l);
      }
      return;
    case OP_COPY:
      b_copy_struct(size_of(e->left));
      return;
    case OP_VALUE_ELEMENT:
      b_value_element(size_of(e->left), size_of(e), tag_of(e));
      return;
    case OP_MUL:
      b_arith_rel_op(B_MULT, l);
      return;
    case OP_DIV:
      b_arith_rel_op(B_DIV, l);
      return;
    case OP_MOD:
      b_arith_rel_op(B_MOD, l);
      return;
    case OP_ADD:
    case OP_SUB: {
      B_ARITH_REL_OP op = e->op == OP_ADD ? B_ADD : B_SUB;
      if (l == TYPTR)
        b_ptr_arith_op(op, tag_of(e->right), pointee_size(e->left));
      else
        b_arith_rel_op(op, l);
      return;
    }
    case OP_LT:
      b_arith_rel_op(B_LT, l);
      return;
    case OP_GT:
      b_arith_rel_op(B_GT, l);
      return;
    case OP_LE:
      b_arith_rel_op(B_LE, l);
      return;
    case OP_GE:
      b_arith_rel_op(B_GE, l);
      return;
    case OP_EQ:
      b_arith_rel_op(B_EQ, l);
      return;
    case OP_NE:
      b_arith_rel_op(B_NE, l);
      return;
    case OP_CONVERT:
    case OP_DEREF:
    case OP_POSTINC:
    case OP_POSTDEC:
    case OP_PREINC:
    case OP_PREDEC:
    case OP_INDIR:
    case OP_ADDR:
    case OP_SUBSCRIPT:
    case OP_UPLUS:
    case OP_NEG:
    case OP_LOGAND:
    case OP_LOGOR:
    case OP_COMMA:
    case OP_BITNOT:
    case OP_LOGNOT:
    case OP_COND:
    case OP_COLON:
    case OP_TARGET:
    case OP_VA_START:
    case OP_VA_ARG:
    case OP_VA_END:
    case OP_MEMBER:
    case OP_VALUE_MEMBER:
      break;
  }
  bug("encode_bin_expr: illegal binary operator");
}

void encode_inc_dec(expr* e, IDOP kind) {
  TYPETAG t = tag_of(e->operand);
  if (t == TYBITFIELD) {
    const type_rec* f = e->operand->type;
    b_inc_dec_bitfield(unit_of(f), kind, f->shift, f->width);
    return;
  }
  b_inc_dec(t, kind, t == TYPTR ? pointee_size(e->operand) : 0);
}

// A member of a structure or union value: the value's slots become the
// member's.
void encode_value_member(expr* e) {
  const uint32_t size = size_of(e->operand);
  if (e->field != nullptr) {
    b_value_bitfield(size, e->offset, unit_of(e->field), e->field->shift, e->field->width);
  } else if (is_aggregate(tag_of(e)) || tag_of(e) == TYARRAY) {
    b_value_member_struct(size, e->offset, size_of(e));
  } else {
    b_value_member(size, e->offset, tag_of(e));
  }
}

[[gnu::always_inline]] inline void encode_un_op(expr* e) {
  TYPETAG t = tag_of(e->operand);
  switch (e->op) {
    case OP_CONVERT:
      // A cast to void drops the value; an array or a function is already
      // on the stack as its address.
      if (tag_of(e) == TYVOID) {
        discard_value(e->operand);
        return;
      }
      if (t != TYARRAY && t != TYFUNC) b_convert(t, tag_of(e));
      return;
    case OP_DEREF:
      if (is_aggregate(t)) {
        b_load_struct(size_of(e->operand));
      } else if (t == TYBITFIELD) {
        const type_rec* f = e->operand->type;
        b_deref_bitfield(unit_of(f), f->shift, f->width);
      } else {
        b_deref(t);
      }
      return;
    case OP_MEMBER:
      // A member at offset 0 has the object's address.
      if (e->offset != 0) b_member_offset(e->offset);
      return;
    case OP_VALUE_MEMBER:
      encode_value_member(e);
      return;
    case OP_POSTINC:
      encode_inc_dec(e, POST_INC);
      return;
    case OP_POSTDEC:
      encode_inc_dec(e, POST_DEC);
      return;
    case OP_PREINC:
      encode_inc_dec(e, PRE_INC);
      return;
    case OP_PREDEC:
      encode_inc_dec(e, PRE_DEC);
      return;
    case OP_INDIR:
    case OP_ADDR:
    case OP_UPLUS:
      return;
    case OP_NEG:
      b_negate(t);
      return;
    case OP_BITNOT:
      b_bit_not(t);
      return;
    case OP_LOGNOT:
      b_log_not(t);
      return;
    case OP_VA_START:
      b_va_start(e->offset);
      return;
    case OP_VA_ARG:
      if (is_aggregate(tag_of(e))) {
        b_va_arg_struct(size_of(e));
      } else {
        b_va_arg(tag_of(e));
      }
      return;
    case OP_ASSIGN:
    case OP_SUBSCRIPT:
    case OP_MUL:
    case OP_DIV:
    case OP_MOD:
    case OP_ADD:
    case OP_SUB:
    case OP_LT:
    case OP_GT:
    case OP_LE:
    case OP_GE:
    case OP_EQ:
    case OP_NE:
    case OP_LOGAND:
    case OP_LOGOR:
    case OP_COMMA:
    case OP_SHL:
    case OP_SHR:
    case OP_BITAND:
    case OP_BITXOR:
    case OP_BITOR:
    case OP_COND:
    case OP_COLON:
    case OP_TARGET:
    case OP_COPY:
    case OP_VALUE_ELEMENT:
    case OP_VA_END:
      break;
  }
  bug("encode_un_expr: illegal unary operator");
}

// A node with no operands to write: a variable, a constant, the target of
// a compound assignment (a copy of the address on top), or va_end (which
// writes nothing).
constexpr uint32_t kLeafTags = 1u << EX_VAR | 1u << EX_INTCONST | 1u << EX_FLOATCONST | 1u << EX_STRCONST;

inline bool is_leaf(const expr* e) {
  return ((kLeafTags >> (static_cast<uint32_t>(e->tag) & 31)) & 1) != 0 ||
         (e->tag == EX_UNOP && (e->op == OP_TARGET || e->op == OP_VA_END));
}

[[gnu::always_inline]] inline void write_leaf(expr* e) {
  switch (e->tag) {
    case EX_VAR:
      encode_var_expr(e);
      done(e);
      return;
    case EX_INTCONST:
      if (ty_is_long_long(tag_of(e))) {
        b_push_const_long_long(e->llval);
      } else {
        b_push_const_int(e->ival);
      }
      done(e);
      return;
    case EX_FLOATCONST:
      if (tag_of(e) == TYLONGDOUBLE) {
        b_push_const_long_double(const_float_value(e));
      } else {
        b_push_const_double(e->fval);
      }
      done(e);
      return;
    case EX_STRCONST:
      encode_string_const(e);
      done(e);
      return;
    case EX_UNOP:
      // OP_TARGET: the target's address is the slot on top; its operand is
      // not evaluated again (and is released as the assignment's target).
      // OP_VA_END: nothing.
      if (e->op == OP_TARGET) b_duplicate();
      done(e);
      return;
    case EX_FCALL:
    case EX_BINOP:
    case EX_ERROR:
      break;
  }
  bug("encode_expr: unknown expression tag");
}

// A leaf, or a unary operation on a leaf (the load of a variable, the
// negation of a constant): most operands are simple, and the walk writes
// them at once rather than scheduling each piece as a step of its own.  The
// code written is the same either way.
inline bool is_simple(const expr* e) { return is_leaf(e) || (e->tag == EX_UNOP && is_leaf(e->operand)); }

[[gnu::always_inline]] inline void write_simple(expr* e) {
  if (is_leaf(e)) {
    write_leaf(e);
    return;
  }
  write_leaf(e->operand);
  encode_un_op(e);
  done(e);
}

// Writes a simple node, or schedules a node's operator (and its later
// operands) and returns the operand to write first, so that the walk goes
// down a chain of first operands without a round trip through the step
// stack.  Steps run in the reverse order of their pushing.  Null when
// nothing is to be written before the next pending step.
expr* encode_node(expr* e) {
  switch (e->tag) {
    case EX_VAR:
    case EX_INTCONST:
    case EX_FLOATCONST:
    case EX_STRCONST:
      write_leaf(e);
      return nullptr;
    case EX_FCALL:
      encode_fcall_expr(e);
      return nullptr;
    case EX_BINOP:
      // The comma, &&, || and ?: (which are not one operation) come after
      // OP_NE in the operator codes, so the arithmetic and comparison
      // operators skip their tests.
      if (e->op > OP_NE) {
        if (e->op == OP_COMMA) {
          // The left operand as an expression statement, then the right one.
          expr* left = e->left;
          push_step(STEP_NODE, e->right);
          push_step(STEP_DISCARD, left);
          done(e);
          return left;
        }
        if (e->op == OP_LOGAND || e->op == OP_LOGOR) {
          push_step(STEP_LOGIC_LEFT, e);
          return e->left;
        }
        if (e->op == OP_COND) {
          push_step(STEP_COND_TEST, e);
          return e->left;
        }
      }
      if (!is_simple(e->right)) {
        push_step(STEP_BINARY, e);
        if (is_simple(e->left)) {
          write_simple(e->left);
          return e->right;
        }
        push_step(STEP_NODE, e->right);
        return e->left;
      }
      if (!is_simple(e->left)) {
        push_step(STEP_SIMPLE_RIGHT, e);
        return e->left;
      }
      write_simple(e->left);
      write_simple(e->right);
      encode_bin_op(e);
      done(e);
      return nullptr;
    case EX_UNOP:
      if (e->op == OP_TARGET || e->op == OP_VA_END) {
        write_leaf(e);
        return nullptr;
      }
      if (is_leaf(e->operand)) {
        write_leaf(e->operand);
        encode_un_op(e);
        done(e);
        return nullptr;
      }
      if (e->op == OP_INDIR || e->op == OP_ADDR || e->op == OP_UPLUS) {
        // These write nothing of their own: the operand's code leaves the
        // address or value the node stands for.
        expr* operand = e->operand;
        done(e);
        return operand;
      }
      push_step(STEP_UNARY, e);
      return e->operand;
    case EX_ERROR:
      break;
  }
  bug("encode_expr: unknown expression tag");
}

// a && b: [a], jump-if-zero F, [b], jump-if-zero F, push 1, jump E, F: push 0, E:
// a || b: the same with jump-if-non-zero T and the constants exchanged.  Both
// jumps leave the stack as it was before a, and each path pushes one int.
void encode_logic_left(expr* e) {
  char* exit = new_symbol();
  b_cond_jump(tag_of(e->left), e->op == OP_LOGOR, exit);
  push_label(STEP_HELD_LABEL, exit);
  push_step(STEP_LOGIC_RIGHT, e);
  push_step(STEP_NODE, e->right);
}

void encode_logic_right(expr* e, const char* exit) {
  const bool is_or = e->op == OP_LOGOR;
  b_cond_jump(tag_of(e->right), is_or, exit);
  char* end = new_symbol();
  b_push_const_int(is_or ? 0 : 1);
  b_jump(end);
  b_label(exit);
  b_push_const_int(is_or ? 1 : 0);
  b_label(end);
  done(e);
}

// c ? a : b: [c], jump-if-zero F, [a], jump E, F: [b], E: -- laid out as an
// if-else statement, with its labels drawn in the same order.
void encode_cond_test(expr* e) {
  char* other = new_symbol();
  b_cond_jump(tag_of(e->left), false, other);
  push_label(STEP_HELD_LABEL, other);
  push_step(STEP_COND_ELSE, e);
  push_step(STEP_NODE, e->right->left);
}

// The ?: node and its OP_COLON node are done once the third operand is
// scheduled.
void encode_cond_else(expr* e, const char* other) {
  char* end = new_symbol();
  b_jump(end);
  b_label(other);
  expr* colon = e->right;
  push_label(STEP_LABEL, end);
  push_step(STEP_NODE, colon->right);
  done(colon);
  done(e);
}

// The root went on the free list with the others, nearly always last: it is
// taken off again for the caller.
void keep_root(expr* root) {
  if (free_nodes == root) {
    free_nodes = root->next_free;
    return;
  }
  for (expr* p = free_nodes; p != nullptr; p = p->next_free) {
    if (p->next_free == root) {
      p->next_free = root->next_free;
      return;
    }
  }
}

// The root's operands have been released with the rest of the tree.
void detach_operands(expr* root) {
  switch (root->tag) {
    case EX_FCALL:
      root->callee = nullptr;
      root->args = nullptr;
      return;
    case EX_BINOP:
      root->left = nullptr;
      root->right = nullptr;
      return;
    case EX_UNOP:
      root->operand = nullptr;
      return;
    case EX_VAR:
    case EX_INTCONST:
    case EX_FLOATCONST:
    case EX_STRCONST:
    case EX_ERROR:
      return;
  }
}

}  // namespace

void encode_expr(expr* root) {
  const size_t base = steps_used;
  free_nodes = e_take_free_list();
  expr* next = root;  // the node to write next, or null: take a step
  for (;;) {
    while (next != nullptr) next = encode_node(next);
    if (steps_used == base) break;
    const encode_step s = steps[--steps_used];
    switch (s.step) {
      case STEP_NODE:
        next = s.e;
        break;
      case STEP_UNARY:
        encode_un_op(s.e);
        done(s.e);
        break;
      case STEP_BINARY:
        encode_bin_op(s.e);
        done(s.e);
        break;
      case STEP_SIMPLE_RIGHT:
        write_simple(s.e->right);
        encode_bin_op(s.e);
        done(s.e);
        break;
      case STEP_DISCARD:
        discard_value(s.e);
        break;
      case STEP_ARGUMENT:
        push_args(s.a);
        break;
      case STEP_STORE_ARG:
        if (is_aggregate(tag_of(s.e))) {
          b_load_arg_struct(size_of(s.e));
        } else {
          b_load_arg(tag_of(s.e));
        }
        break;
      case STEP_CALL:
        finish_fcall(s.e);
        break;
      case STEP_LOGIC_LEFT:
        encode_logic_left(s.e);
        break;
      case STEP_LOGIC_RIGHT:
        encode_logic_right(s.e, take_held_label());
        break;
      case STEP_COND_TEST:
        encode_cond_test(s.e);
        break;
      case STEP_COND_ELSE:
        encode_cond_else(s.e, take_held_label());
        break;
      case STEP_LABEL:
        b_label(s.label);
        break;
      case STEP_HELD_LABEL:
        bug("encode_expr: a held label out of place");
    }
  }
  keep_root(root);
  e_put_free_list(free_nodes);
  detach_operands(root);
}
