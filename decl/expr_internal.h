// Shared by the files of the expression half of the decl/tree module
// (constructors, folding, node pool); no other module includes it.
#pragma once

#include <cstdint>

#include "decl/expr.h"
#include "symtab/utils.h"
#include "types/types.h"

namespace tree_detail {

// The records of the basic tags, asked for once: ty_build_basic hands out
// the same static record of a tag for the whole run.  The tags without a
// basic record (the derived kinds, enumerations and the error type) hold
// null.
struct basic_table {
  type_rec* rec[kTypeTagCount] = {};
  basic_table() {
    for (int32_t t = 0; t < kTypeTagCount; ++t) {
      const TYPE_CLASS c = ty_class(static_cast<TYPETAG>(t));
      if (c != TC_AGGREGATE && c != TC_NEVER_BUILT && c != TC_ARRAY && c != TC_FUNCTION && c != TC_POINTER &&
          c != TC_BITFIELD && c != TC_ERROR && t != TYENUM)
        rec[t] = ty_build_basic(static_cast<TYPETAG>(t));
    }
  }
};
inline const basic_table basic_types;

inline type_rec* basic(TYPETAG tag) {
  if (ty_is_tag(tag) && basic_types.rec[tag] != nullptr) return basic_types.rec[tag];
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

// Whether two operands, after the unary conversions, meet in float: one is
// a float, the other a float or an integer (f + 1 is a float, f + 1.0 a
// double).
inline bool float_result(const expr* a, const expr* b) {
  const bool fa = float_valued(a), fb = float_valued(b);
  return (fa || fb) && (fa || ty_is_integer(tag_of(a))) && (fb || ty_is_integer(tag_of(b)));
}

inline bool is_unsigned_word(TYPETAG t) { return ty_is_int_word(t) && ty_is_unsigned(t); }

// The types that the unary conversions leave as they are: double, long
// double, pointers, the integer words and long long (not an enumeration,
// which computes as its compatible type), as one bit test (every tag is
// below 32).
constexpr uint32_t kUnconvertedTags = [] {
  uint32_t mask = 0;
  for (int32_t t = 0; t < kTypeTagCount; ++t) {
    const TYPETAG tag = TYPETAG(t);
    if ((ty_is_word_value(tag) || ty_is_long_long(tag) || ty_class(tag) == TC_DOUBLE ||
         ty_class(tag) == TC_LONG_DOUBLE) &&
        tag != TYENUM)
      mask |= 1u << t;
  }
  return mask;
}();
static_assert(kTypeTagCount <= 32);
inline bool is_unconverted_value_tag(TYPETAG t) { return ((kUnconvertedTags >> (static_cast<uint32_t>(t) & 31)) & 1) != 0; }

// The rank of a promoted integer type: int, long (of the size of int) and
// long long, each of either signedness.
inline int integer_rank(TYPETAG t) {
  if (ty_is_long_long(t)) return 3;
  return t == TYSIGNEDINT || t == TYUNSIGNEDINT ? 1 : 2;
}

// The common type of the usual arithmetic conversions.  Floating types win,
// the widest first; between integers the higher rank wins, and between a
// signed and an unsigned type the unsigned one unless the signed type holds
// all its values.  long has the size of int, so it cannot hold every
// unsigned int: long and unsigned int meet in unsigned long, while long long
// holds them all.  int + unsigned is unsigned, int + long is long,
// unsigned long + long long is long long, long long + unsigned long long is
// unsigned long long.
inline TYPETAG common_tag(TYPETAG a, TYPETAG b) {
  if (a == TYLONGDOUBLE || b == TYLONGDOUBLE) return TYLONGDOUBLE;
  if (a == TYDOUBLE || b == TYDOUBLE || a == TYFLOAT || b == TYFLOAT) return TYDOUBLE;
  a = ty_promoted(a);
  b = ty_promoted(b);
  if (a == b) return a;
  const bool ua = ty_is_unsigned(a), ub = ty_is_unsigned(b);
  const int ra = integer_rank(a), rb = integer_rank(b);
  if (ua == ub) return ra >= rb ? a : b;
  const TYPETAG u = ua ? a : b, sgn = ua ? b : a;
  const int ru = ua ? ra : rb, rs = ua ? rb : ra;
  if (ru >= rs) return u;
  if (ty_is_long_long(sgn)) return sgn;  // 64 bits hold every 32-bit unsigned value
  return TYUNSIGNEDLONGINT;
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
// A constant's type and 64-bit value, stored where its type says (ival or
// llval), the value reduced to the type first: (unsigned char)300 is 44,
// (_Bool)5 is 1.
void set_int_const(expr* e, TYPETAG t, int64_t v);
// The source text of an operator, for "operator %s requires integer operands".
const char* op_text(EXPR_OP op);
// Whether a constant counts as true in a condition (a NaN does).
bool const_true(const expr* e);
// A constant cast to the arithmetic type t, in place.
expr* fold_cast(expr* a, TYPETAG t);

}  // namespace tree_detail
