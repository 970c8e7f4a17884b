// Shared by the files of the expression half of the decl/tree module
// (constructors, folding, node pool); no other module includes it.
#pragma once

#include <cstdint>

#include "decl/expr.h"
#include "symtab/utils.h"
#include "types/types.h"

namespace tree_detail {

// The records of the basic tags 0 to 11, asked for once: ty_build_basic
// hands out the same static record of a tag for the whole run.
struct basic_table {
  type_rec* rec[TYSIGNEDCHAR + 1];
  basic_table() {
    for (int32_t t = TYVOID; t <= TYSIGNEDCHAR; ++t) rec[t] = ty_build_basic(static_cast<TYPETAG>(t));
  }
};
inline const basic_table basic_types;

inline type_rec* basic(TYPETAG tag) {
  if (tag >= TYVOID && tag <= TYSIGNEDCHAR) return basic_types.rec[tag];
  return ty_build_basic(tag);
}

inline TYPETAG tag_of(const expr* e) { return ty_query(e->type); }

inline bool is_constant(const expr* e) { return e->tag == EX_INTCONST || e->tag == EX_FLOATCONST; }

inline bool is_pointer(const expr* e) { return tag_of(e) == TYPTR; }

// A wide string literal: its elements are wchar_t, a long int.
inline bool is_wide_string(const expr* e) {
  return e->tag == EX_STRCONST && ty_query(ty_query_array(e->type, nullptr, nullptr)) == TYSIGNEDLONGINT;
}

// Whether a value of C type float is held as a double (is_float, tree.h).
inline bool float_valued(const expr* e) {
  return e->tag != EX_VAR && e->tag != EX_ERROR && tag_of(e) == TYDOUBLE && e->is_float != 0;
}

// An EX_VAR node, an indirection or a member of an object: a node that
// stands for an address.
inline bool is_address_node(const expr* e) {
  return e->tag == EX_VAR || (e->tag == EX_UNOP && (e->op == OP_INDIR || e->op == OP_MEMBER));
}

// An address node whose type is neither a function nor an array: a node
// that stands for the address of an object.
inline bool is_lvalue(const expr* e) {
  if (!is_address_node(e)) return false;
  TYPETAG t = tag_of(e);
  return t != TYFUNC && t != TYARRAY;
}

// A structure or union.
inline bool is_aggregate_tag(TYPETAG t) { return ty_class(t) == TC_AGGREGATE; }

// The type whose values the back end neither converts nor stores: a long
// double is declared, never computed with.
inline bool is_untranslated_value_type(TYPETAG t) { return t == TYLONGDOUBLE; }

// Whether two operands, after the unary conversions, meet in float: one is
// a float, the other a float or an integer (f + 1 is a float, f + 1.0 a
// double).
inline bool float_result(const expr* a, const expr* b) {
  const bool fa = float_valued(a), fb = float_valued(b);
  return (fa || fb) && (fa || ty_is_integer(tag_of(a))) && (fb || ty_is_integer(tag_of(b)));
}

inline bool is_unsigned_word(TYPETAG t) { return ty_is_int_word(t) && ty_is_unsigned(t); }

// The types that the unary conversions leave as they are: double, pointers
// and the integer words (not an enumeration, which computes as its
// compatible type), as one bit test (every tag is below 32).
constexpr uint32_t kUnconvertedTags = [] {
  uint32_t mask = 0;
  for (int32_t t = 0; t <= TYERROR; ++t)
    if ((ty_is_word_value(TYPETAG(t)) || ty_class(TYPETAG(t)) == TC_DOUBLE) && t != TYENUM) mask |= 1u << t;
  return mask;
}();
inline bool is_unconverted_value_tag(TYPETAG t) { return ((kUnconvertedTags >> (static_cast<uint32_t>(t) & 31)) & 1) != 0; }

// The common type of the usual arithmetic conversions.  long has the size
// of int, so it cannot hold every unsigned int: long and unsigned int meet
// in unsigned long.  int + unsigned is unsigned, int + long is long.
inline TYPETAG common_tag(TYPETAG a, TYPETAG b) {
  if (a == TYDOUBLE || b == TYDOUBLE || a == TYFLOAT || b == TYFLOAT) return TYDOUBLE;
  a = ty_promoted(a);
  b = ty_promoted(b);
  if (a == b) return a;
  const bool ua = is_unsigned_word(a), ub = is_unsigned_word(b);
  const int ra = a == TYSIGNEDINT || a == TYUNSIGNEDINT ? 1 : 2;
  const int rb = b == TYSIGNEDINT || b == TYUNSIGNEDINT ? 1 : 2;
  if (ua == ub) return ra >= rb ? a : b;
  const TYPETAG u = ua ? a : b;
  const int ru = ua ? ra : rb, rs = ua ? rb : ra;
  return ru >= rs ? u : TYUNSIGNEDLONGINT;
}

// Whether the object a pointer-typed node points to has a size, so that
// its arithmetic has a step; an array without a dimension has none, and
// ty_sizeof reports it ("no defined size for incomplete array type").
inline bool pointee_has_size(const expr* e) {
  type_rec* target = ty_query_pointer(e->type, nullptr);
  const TYPETAG t = ty_query(target);
  if (t != TYARRAY && t != TYSTRUCT && t != TYUNION && t != TYENUM) return true;
  if (t == TYARRAY && ty_is_variably_sized(target)) return true;
  return ty_sizeof(target) != 0;
}

// The name of a scalar type in diagnostics, as the back end names it.
inline const char* scalar_type_name(TYPETAG t) {
  static constexpr const char* names[] = {
      "void",         "float",           "double",           "long double",
      "signed long int", "signed short int", "signed int",    "unsigned long int",
      "unsigned short int", "unsigned int", "unsigned char", "signed char",
  };
  if (t >= TYVOID && t <= TYSIGNEDCHAR) return names[t];
  if (t == TYPTR) return "pointer";
  if (t == TYENUM) return "enumeration";
  return "this type";
}

// The node pool (expr_pool.cpp).
// Makes `e` an error node, releasing what lay below it.
expr* become_error(expr* e);
// Makes the fresh node `n` an error node; the operands it would have held
// (either may be null) are released.
expr* fail_node(expr* n, expr* a, expr* b);
// Releases the argument nodes of a list and their trees.
void free_arg_list(actual_arg* list);

// The pool's free list and the allocation of a fresh node: every
// constructor takes its nodes through new_node, in line.
extern expr* e_free_list;
expr* e_alloc_fresh();
inline expr* new_node() {
  expr* e = e_free_list;
  if (e == nullptr) [[unlikely]]
    return e_alloc_fresh();
  e_free_list = e->next_free;
  return e;
}

// A new EX_UNOP node.
inline expr* new_unop(EXPR_OP op, type_rec* type, expr* operand) {
  expr* n = new_node();
  n->tag = EX_UNOP;
  n->type = type;
  n->op = op;
  n->operand = operand;
  n->is_float = 0;
  return n;
}

// Constant folding (expr_fold.cpp).
// The double value of a 32-bit int truncated toward zero; a value outside
// the int range, or a NaN, gives -2147483648 (as the i386 conversion does).
int32_t double_to_int(double x);
// The source text of an operator, for "operator %s requires integer operands".
const char* op_text(EXPR_OP op);
// Whether a constant counts as true in a condition (a NaN does).
bool const_true(const expr* e);
// A constant cast to the arithmetic type t, in place.
expr* fold_cast(expr* a, TYPETAG t);

}  // namespace tree_detail
