// Expression trees: the constructors and conversions.
//
// Expression trees are built bottom-up by the grammar actions.  Each
// constructor checks its operands, inserts the loads (OP_DEREF) and
// conversions (OP_CONVERT) the operator needs, so that the encoder makes no
// type decisions, and folds operations whose operands are all constants.
// A fault is reported once, where it is found; the node becomes EX_ERROR and
// every constructor passes an EX_ERROR operand on silently.  Arithmetic
// follows C's usual conversions: _Bool, char and short promote to int, long
// has the size of int, long long is 64 bits, long double the x87's 80, and a
// constant carries its type (unsigned after sizeof or a cast), so that
// folding computes what the code would.  A
// compound assignment l op= r is the assignment l = l op r whose right side
// reads l through an OP_TARGET node: a copy of the address already computed.  Parts of a tree
// that a constructor drops are returned to the free lists at once, and a
// whole tree is returned by free_expr_tree once it has been encoded, so the
// memory in use follows the largest statement, not the length of the input.
#include "decl/expr.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include "decl/expr_internal.h"
#include "decl/fdecl.h"
#include "driver/message.h"
#include "symtab/literal.h"
#include "symtab/symtab.h"
#include "symtab/utils.h"
#include "types/aggregates.h"

using namespace tree_detail;

namespace {

// The type of an identifier's node until lookup_var completes it.
type_rec* provisional_type = nullptr;

// Where the value of an assignment conversion goes, for the wording of the
// warning about a pointer that loses qualifiers (set by the constructors
// of initializers).
CONVERSION_CONTEXT assign_context = CC_ASSIGNMENT;

// The qualifier recorded by a pointer type, which qualifies what it points to.
TYPE_QUALIFIER target_qualifier(type_rec* ptr) {
  TYPE_QUALIFIER q = NO_QUAL;
  ty_query_pointer(ptr, &q);
  return q;
}

// Whether two pointer types point to the same type, whatever its qualifiers:
// const char * and char * do, char ** and const char ** do not.
bool same_target(type_rec* a, type_rec* b) {
  return ty_compatible(ty_query_pointer(a, nullptr), ty_query_pointer(b, nullptr));
}

bool points_to_void(type_rec* ptr) { return ty_query(ty_query_pointer(ptr, nullptr)) == TYVOID; }

// The signed type of an integer type's size and rank (plain char is
// signed char), TYERROR for any other type.
TYPETAG signed_of(TYPETAG t) {
  switch (t) {
    case TYSIGNEDCHAR:
    case TYUNSIGNEDCHAR:
      return TYSIGNEDCHAR;
    case TYSIGNEDSHORTINT:
    case TYUNSIGNEDSHORTINT:
      return TYSIGNEDSHORTINT;
    case TYSIGNEDINT:
    case TYUNSIGNEDINT:
      return TYSIGNEDINT;
    case TYSIGNEDLONGINT:
    case TYUNSIGNEDLONGINT:
      return TYSIGNEDLONGINT;
    case TYSIGNEDLONGLONGINT:
    case TYUNSIGNEDLONGLONGINT:
      return TYSIGNEDLONGLONGINT;
    default:
      return TYERROR;
  }
}

// Whether two pointer types point to integers that differ in signedness
// alone (int * and unsigned int *; not int * and unsigned long *).
bool targets_differ_in_sign(type_rec* a, type_rec* b) {
  const TYPETAG x = ty_query(ty_query_pointer(a, nullptr)), y = ty_query(ty_query_pointer(b, nullptr));
  return x != y && signed_of(x) != TYERROR && signed_of(x) == signed_of(y);
}

// Whether two types are one type but for qualifiers and the signedness of
// integers, at any depth of pointer or array: int *const ** and
// unsigned int *** are; int ** and char **, int * and long * are not.
bool alike_in_shape(type_rec* a, type_rec* b) {
  if (ty_compatible(a, b)) return true;
  const TYPETAG tag = ty_query(a);
  if (signed_of(tag) != TYERROR) return signed_of(tag) == signed_of(ty_query(b));
  if (tag != ty_query(b)) return false;
  if (tag == TYPTR) return alike_in_shape(ty_query_pointer(a, nullptr), ty_query_pointer(b, nullptr));
  if (tag != TYARRAY) return false;
  DIMFLAG fa = NO_DIMENSION, fb = NO_DIMENSION;
  int32_t da = 0, db = 0;
  type_rec* ea = ty_query_array(a, &fa, &da);
  type_rec* eb = ty_query_array(b, &fb, &db);
  return !(fa == DIMENSION_PRESENT && fb == DIMENSION_PRESENT && da != db) && alike_in_shape(ea, eb);
}

// Two pointers that == or < may compare with gcc's warning, as C asks for
// a diagnostic: their targets differ only in qualifiers below the first
// level or in the signedness of integers (int *const ** against int ***,
// unsigned short * against short *).  The addresses compare all the same.
bool compare_with_warning(type_rec* a, type_rec* b) {
  if (!alike_in_shape(ty_query_pointer(a, nullptr), ty_query_pointer(b, nullptr))) return false;
  warning("comparison of distinct pointer types lacks a cast");
  return true;
}

// Whether a value of pointer type `from` converts to pointer type `to`
// without a cast: to the same type, with qualifiers added or not, and
// between void * and any other pointer (a pointer to a function too, as gcc
// allows without -pedantic).  `*dropped` gets the qualifiers that the
// conversion loses.
bool pointer_converts(type_rec* from, type_rec* to, int32_t* dropped) {
  *dropped = target_qualifier(from) & ~target_qualifier(to);
  return same_target(from, to) || points_to_void(from) || points_to_void(to);
}

// A null pointer constant: an integer constant 0, or one cast to void *.
bool is_null_pointer_constant(const expr* e) {
  if (e->tag == EX_INTCONST) return const_int_value(e) == 0;
  return e->tag == EX_UNOP && e->op == OP_CONVERT && tag_of(e) == TYPTR && points_to_void(e->type) &&
         e->operand->tag == EX_INTCONST && const_int_value(e->operand) == 0;
}

const char* qualifier_words(int32_t q) {
  if (q == CONST_VOLATILE_QUAL) return "const volatile";
  return q == CONST_QUAL ? "const" : "volatile";
}

// The name a call's diagnostics give its callee: the function's, or the
// pointer variable's it is called through; null for any other expression.
const char* callee_name(const expr* f) {
  while (f->tag == EX_UNOP && (f->op == OP_DEREF || f->op == OP_INDIR || f->op == OP_CONVERT)) f = f->operand;
  return f->tag == EX_VAR ? st_get_id_str(f->ident) : nullptr;
}

void warn_dropped(int32_t dropped, const char* what) {
  warning("%s discards '%s' qualifier from pointer target type", what, qualifier_words(dropped));
}

// e as a value of type t, which differs from e's own type in the
// qualifiers of what they point to alone: the same code, so the node
// itself takes the type (a new node only above an object's address).
expr* with_pointer_type(expr* e, type_rec* t) {
  if (e->tag == EX_VAR || (e->tag == EX_UNOP && (e->op == OP_INDIR || e->op == OP_TARGET))) return make_convert_expr(e, t);
  e->type = t;
  return e;
}
// The type of a bit-field's value: int, which holds every value of a
// narrower field, or unsigned int for an unsigned field of 32 bits; a long
// long field wider than 32 bits keeps its type, as gcc has it.
type_rec* bitfield_value_type(const type_rec* field) {
  type_rec* base = field->base;
  if (ty_query(base) == TYENUM) base = base->compat;
  if (ty_is_long_long(ty_query(base)) && field->width > 32) return base;
  if (field->width == 32 && ty_is_unsigned(ty_query(base))) return basic(TYUNSIGNEDINT);
  return basic(TYSIGNEDINT);
}

// The type of the value an assignment to `target` leaves: the target's, but
// for a bit-field the type of its value.
type_rec* assignment_type(type_rec* target) {
  return ty_query(target) == TYBITFIELD ? bitfield_value_type(target) : target;
}

// An array that is a value, not an object: an array member of a structure
// value, or an element of such an array that is an array itself.
bool is_array_value(const expr* e) {
  if (e->tag == EX_ERROR || ty_query(e->type) != TYARRAY) return false;
  return (e->tag == EX_UNOP && e->op == OP_VALUE_MEMBER) || (e->tag == EX_BINOP && e->op == OP_VALUE_ELEMENT);
}

// Whether a structure or union has a size, reported (naming it) when not.
bool aggregate_complete(type_rec* t) { return ty_is_complete(t) || ty_sizeof(t) != 0; }

// make_unary_conversion(rvalue(e)), the value of an operand, with its
// common cases done here: a variable or an indirection of such a type gets
// its load, a value of such a type stays as it is.  Anything else (an error,
// a comma expression, an array, a char, ...) goes the long way.  Forced
// inline: every binary operator asks for two operands.
[[gnu::always_inline]] inline expr* operand_value(expr* e) {
  if (is_address_node(e)) {
    if (is_unconverted_value_tag(tag_of(e))) return add_deref(e);
  } else if (e->tag != EX_ERROR && !(e->tag == EX_BINOP && e->op == OP_COMMA)) {
    if (is_unconverted_value_tag(tag_of(e))) return e;
  }
  return make_unary_conversion(rvalue(e));
}

// A value of type `t` for the test of a condition: loaded and unary
// converted (a float becomes a double, a short an int, an array its address).
expr* test_value(expr* e) { return operand_value(e); }

// a[i] of an array value: its element, taken out of the value by the index
// (which must be an integer).
expr* make_value_element(expr* a, expr* index) {
  index = operand_value(index);
  if (index->tag == EX_ERROR) {
    free_expr_tree(a);
    return index;
  }
  expr* n = new_node();
  if (!ty_is_int_word(tag_of(index))) {
    error("noninteger added to pointer");
    return fail_node(n, a, index);
  }
  n->tag = EX_BINOP;
  n->op = OP_VALUE_ELEMENT;
  n->type = ty_query_array(a->type, nullptr, nullptr);
  n->left = a;
  n->right = index;
  n->is_float = 0;
  return n;
}


// make_assign_conversion(rvalue(e), t), the value stored by an assignment,
// with its common case done here: an operand already of the target's type
// record (the targets that make_assign_conversion passes unchanged then)
// needs at most its load.
expr* assigned_value(expr* e, type_rec* t) {
  if (e->type == t && e->tag != EX_ERROR && !(e->tag == EX_BINOP && e->op == OP_COMMA)) {
    const TYPETAG tag = tag_of(e);
    if ((ty_is_arith(tag) && tag != TYENUM) || tag == TYPTR) return is_address_node(e) ? add_deref(e) : e;
  }
  return make_assign_conversion(rvalue(e), t);
}

expr* check_inc_dec(expr* e) {
  if (tag_of(e) == TYBITFIELD) return e;  // a member of an object: an l-value
  if (!is_scalar(e->type)) {
    error("cannot increment or decrement nonscalar type");
    return nullptr;
  }
  if (!is_lvalue(e)) {
    error("operator requires function designator or l-value");
    return nullptr;
  }
  TYPETAG t = tag_of(e);
  if (t == TYPTR && ty_query(ty_query_pointer(e->type, nullptr)) == TYFUNC) {
    error("arithmetic on function pointers not allowed");
    return nullptr;
  }
  if (t == TYPTR && !pointee_has_size(e)) return nullptr;
  return e;
}

expr* check_addr(expr* e) {
  TYPETAG t = tag_of(e);
  if (t == TYBITFIELD) {
    error("cannot take the address of a bit-field");
    return nullptr;
  }
  if (t == TYARRAY) {
    warning("`&' before array ignored");
    return e;
  }
  if (t == TYFUNC) return e;
  if (!is_lvalue(e)) {
    error("address operator requires function designator or l-value");
    return nullptr;
  }
  return e;
}

// The checks of make_bin_expr for one operator, on operands that have been
// loaded and converted; the result type, or null after reporting an error.
// Pointer addition may exchange the operands, so that the pointer is left.
type_rec* check_binary(expr*& l, expr*& r, EXPR_OP op) {
  switch (op) {
    case OP_ADD:
    case OP_SUBSCRIPT:
      if (is_pointer(r)) std::swap(l, r);
      if (!is_pointer(l)) return l->type;
      if (!ty_is_promoted_integer(tag_of(r))) {
        error("noninteger added to pointer");
        return nullptr;
      }
      if (ty_query(ty_query_pointer(l->type, nullptr)) == TYFUNC) {
        error("arithmetic on function pointers not allowed");
        return nullptr;
      }
      if (!pointee_has_size(l)) return nullptr;
      return l->type;
    case OP_SUB:
      if (!is_pointer(l) && !is_pointer(r)) return l->type;
      if (!is_pointer(l)) {
        error("pointer subtracted from nonpointer");
        return nullptr;
      }
      if (ty_query(ty_query_pointer(l->type, nullptr)) == TYFUNC) {
        error("arithmetic on function pointers not allowed");
        return nullptr;
      }
      if (!ty_is_promoted_integer(tag_of(r)) && !(is_pointer(r) && same_target(r->type, l->type))) {
        error("type mismatch in pointer subtraction");
        return nullptr;
      }
      if (!pointee_has_size(l)) return nullptr;
      return is_pointer(r) ? basic(TYSIGNEDINT) : l->type;
    case OP_MUL:
    case OP_DIV:
    case OP_MOD:
      if (is_pointer(l) || is_pointer(r)) {
        error("illegal pointer operation");
        return nullptr;
      }
      if (op == OP_MOD && !ty_is_promoted_integer(tag_of(l))) {
        error("mod operator requires integer operand");
        return nullptr;
      }
      return l->type;
    case OP_LT:
    case OP_GT:
    case OP_LE:
    case OP_GE:
      if ((is_pointer(l) || is_pointer(r)) &&
          !(is_pointer(l) && is_pointer(r) &&
            (same_target(l->type, r->type) || compare_with_warning(l->type, r->type)))) {
        error("type mismatch in pointer operation");
        return nullptr;
      }
      return basic(TYSIGNEDINT);
    case OP_EQ:
    case OP_NE:
      // The conversions have been made by the caller.
      return basic(TYSIGNEDINT);
    case OP_SHL:
    case OP_SHR:
    case OP_BITAND:
    case OP_BITXOR:
    case OP_BITOR:
      if (!ty_is_promoted_integer(tag_of(l)) || !ty_is_promoted_integer(tag_of(r))) {
        error("operator %s requires integer operands", op_text(op));
        return nullptr;
      }
      return l->type;
    case OP_LOGAND:
    case OP_LOGOR:
      return basic(TYSIGNEDINT);
    case OP_ASSIGN:
      return assignment_type(l->type);
    case OP_CONVERT:
    case OP_DEREF:
    case OP_POSTINC:
    case OP_POSTDEC:
    case OP_PREINC:
    case OP_PREDEC:
    case OP_INDIR:
    case OP_ADDR:
    case OP_UPLUS:
    case OP_NEG:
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
    case OP_COPY:
    case OP_VALUE_ELEMENT:
    case OP_ZERO_FILL:
      break;
  }
  bug("make_bin_expr: illegal binary operator");
}

// The operand `e` of == or != whose other operand is of pointer type t: a
// pointer to the same type whatever the qualifiers, or to void, as it is
// (one whose target differs deeper down in qualifiers alone with a
// warning); the constant 0 converted to t.
expr* compared_with_pointer(expr* e, type_rec* t) {
  if (e->tag == EX_ERROR) return e;
  if (is_pointer(e)) {
    int32_t dropped = 0;
    if (pointer_converts(e->type, t, &dropped) || pointer_converts(t, e->type, &dropped)) return e;
    if (compare_with_warning(e->type, t)) return e;
  } else if (e->tag == EX_INTCONST && const_int_value(e) == 0) {
    return make_convert_expr(e, t);
  }
  error("type mismatch in pointer conversion");
  return become_error(e);
}

// The first erroneous operand, after releasing the others (any may be null).
expr* first_error(expr* a, expr* b, expr* c) {
  expr* err = nullptr;
  for (expr* e : {a, b, c}) {
    if (e == nullptr) continue;
    if (err == nullptr && e->tag == EX_ERROR)
      err = e;
    else
      free_expr_tree(e);
  }
  return err;
}

// The common type of the second and third operands of ?:, converting them;
// null after reporting a mismatch.
type_rec* cond_type(expr*& a, expr*& b) {
  if (tag_of(a) == TYVOID && tag_of(b) == TYVOID) return a->type;
  if (is_aggregate_tag(tag_of(a)) && a->type == b->type) return a->type;
  if (is_pointer(a) || is_pointer(b)) {
    if (is_pointer(a) && is_pointer(b)) {
      if (ty_test_equality(a->type, b->type)) return a->type;
      // A null pointer constant takes the other's type; otherwise both
      // point to one type, or one to void, and the result points to it with
      // the qualifiers of both.
      if (is_null_pointer_constant(b)) return a->type;
      if (is_null_pointer_constant(a)) return b->type;
      const int32_t q = target_qualifier(a->type) | target_qualifier(b->type);
      if (same_target(a->type, b->type)) return ty_build_ptr(ty_query_pointer(a->type, nullptr), TYPE_QUALIFIER(q));
      if (points_to_void(a->type) || points_to_void(b->type)) return ty_build_ptr(basic(TYVOID), TYPE_QUALIFIER(q));
    }
    if (is_pointer(a) && b->tag == EX_INTCONST && const_int_value(b) == 0) {
      b = make_convert_expr(b, a->type);
      return a->type;
    }
    if (is_pointer(b) && a->tag == EX_INTCONST && const_int_value(a) == 0) {
      a = make_convert_expr(a, b->type);
      return b->type;
    }
  } else if (tag_of(a) != TYVOID && tag_of(b) != TYVOID) {
    a = make_binary_conversion(a, tag_of(b));
    b = make_binary_conversion(b, tag_of(a));
    return a->type;
  }
  error("type mismatch in conditional expression");
  return nullptr;
}

// The bytes of an object of type t, or -1 for a function, void, an array of
// unknown size, a bit-field or one larger than 2^32 - 1 bytes, after
// reporting "illegal sizeof operand" (or, for an incomplete structure, union
// or enumeration, that it has no size).
int64_t sizeof_size(type_rec* t) {
  if (const uint32_t size = ty_object_size(t); size != 0) return size;
  // A complete object of no bytes: a zero-length array, a struct of nothing
  // but zero-length arrays.
  if (ty_is_complete(t)) {
    type_rec* core = t;
    for (; ty_query(core) == TYARRAY; core = ty_query_array(core, nullptr, nullptr)) {
      int32_t dim = 0;
      ty_query_array(core, nullptr, &dim);
      if (dim == 0) return 0;
    }
    if ((ty_query(core) == TYSTRUCT || ty_query(core) == TYUNION) && core->size == 0) return 0;
  }
  type_rec* core = t;
  while (ty_query(core) == TYARRAY) core = ty_query_array(core, nullptr, nullptr);
  const TYPETAG tag = ty_query(core);
  if (tag == TYSTRUCT || tag == TYUNION || tag == TYENUM) {
    if (!ty_is_complete(core)) {
      ty_sizeof(core);  // reports it
      return -1;
    }
  }
  error("illegal sizeof operand");
  return -1;
}

// The bytes of a string literal's array: its elements with the escapes
// decoded (\n, \0, \123 and \x41 are one each), and the final zero; four
// bytes each for a wide literal.
uint32_t string_size(const expr* e) {
  const bool wide = is_wide_string(e);
  return (lit_length(e->str, wide) + 1) * (wide ? get_size_basic(TYSIGNEDLONGINT) : 1);
}

expr* make_size_const(uint32_t size) {
  expr* n = make_int_const_expr(static_cast<int32_t>(size));
  n->type = basic(TYUNSIGNEDINT);
  return n;
}

// One argument of a call of a prototype with parameters, for parameter p.
// A reference parameter given an l-value of its own type receives its
// address (the argument arrives loaded, and perhaps widened: the load is
// taken off again).  An arithmetic argument is converted to the parameter's
// type as it is passed (char and short widened to int, a _Bool's 0 or 1
// widened to int; a float parameter takes 4 bytes, as the i386 convention
// passes it); between the 32-bit integer words nothing changes, so nothing
// is written.  Pointers are passed as they are, or as the 0 or 1 of a _Bool
// parameter, with gcc's warning when one drops a qualifier of what it
// points to (`number` is the argument's, from 1).
expr* convert_argument(expr* v, const plist* p, int32_t number, const char* callee) {
  if (p->is_ref) {
    expr* load = v;
    if (load->tag == EX_UNOP && load->op == OP_CONVERT) load = load->operand;
    if (load->tag != EX_UNOP || load->op != OP_DEREF || !is_lvalue(load->operand) ||
        !ty_test_equality(load->operand->type, p->type))
      return v;
    expr* object = load->operand;
    if (load != v) e_free(v);
    e_free(load);
    return new_unop(OP_ADDR, ty_build_ptr(object->type, NO_QUAL), object);
  }
  const TYPETAG param = ty_query(p->type), arg = tag_of(v);
  if (is_aggregate_tag(param) || is_aggregate_tag(arg)) {
    if (v->type == p->type) return v;
    error("type mismatch in argument");
    return become_error(v);
  }
  if (param == TYBOOL && (ty_is_arith(arg) || arg == TYPTR)) {
    v = is_constant(v) ? fold_cast(v, TYBOOL) : make_convert_expr(v, basic(TYBOOL));
    return make_unary_conversion(v);
  }
  if (param == TYPTR && arg == TYPTR) {
    int32_t dropped = 0;
    if (pointer_converts(v->type, p->type, &dropped) && dropped != 0) {
      char what[160];
      if (callee != nullptr)
        snprintf(what, sizeof what, "passing argument %d of '%.100s'", number, callee);
      else
        snprintf(what, sizeof what, "passing argument %d", number);
      warn_dropped(dropped, what);
    }
    return v;
  }
  if (!ty_is_arith(param) || !ty_is_arith(arg)) return v;
  if (param == TYFLOAT) {
    // The value arrives as a double (the unary conversions): narrowed as it
    // is passed, a constant too.
    if (is_constant(v)) v = fold_cast(v, TYFLOAT);
    return make_convert_expr(v, basic(TYFLOAT));
  }
  const TYPETAG target = ty_promoted(param);
  if (target == arg || (ty_is_int_word(target) && ty_is_int_word(arg))) return v;
  if (is_constant(v)) return fold_cast(v, target);
  return make_convert_expr(v, basic(target));
}

// Arithmetic on a pointer to a variably sized array: the step is read at
// run time, so the pointer is moved as a pointer to bytes, p + i being
// (T *)((char *)p + i * sizeof *p), and a difference of two such pointers
// is the difference of their bytes divided by the size.  `l` is the pointer
// (the operands have been checked); a subscript's result is the element.
expr* variably_scaled(expr* l, expr* r, EXPR_OP op) {
  type_rec* target = ty_query_pointer(l->type, nullptr);
  type_rec* pointer = l->type;
  expr* size = make_type_size_expr(target);
  if (size->tag == EX_ERROR) {
    free_expr_tree(l);
    free_expr_tree(r);
    return size;
  }
  type_rec* bytes = ty_build_ptr(basic(TYSIGNEDCHAR), NO_QUAL);
  if (is_pointer(r)) {
    expr* diff = make_bin_expr(make_convert_expr(l, bytes), make_convert_expr(r, bytes), OP_SUB);
    return make_bin_expr(diff, make_cast_expr(basic(TYSIGNEDINT), size), OP_DIV);
  }
  expr* offset = make_bin_expr(r, size, OP_MUL);
  expr* moved = make_bin_expr(make_convert_expr(l, bytes), offset, op == OP_SUB ? OP_SUB : OP_ADD);
  expr* result = make_convert_expr(moved, pointer);
  if (op == OP_SUBSCRIPT && result->tag != EX_ERROR) return new_unop(OP_INDIR, target, result);
  return result;
}

bool points_to_variably_sized(const expr* e) {
  return is_pointer(e) && ty_is_variably_sized(ty_query_pointer(e->type, nullptr));
}

// Reports a call that gives a prototype fewer arguments than it has
// parameters, or more than it has without an ellipsis.
void count_arguments(const expr* f, int32_t given, int32_t wanted, bool ellipsis) {
  const bool few = given < wanted, many = given > wanted && !ellipsis;
  if (!few && !many) return;
  const char* which = few ? "few" : "many";
  if (const char* name = callee_name(f); name != nullptr) {
    error("too %s arguments to function `%s'", which, name);
  } else {
    error("too %s arguments to function", which);
  }
}

// A member of a structure or union value: the value, then the member's
// bytes taken out of it; a member of a member's value is one step.  An
// array member is a value too (its elements are taken out of it by index),
// not an address: the value lies on the stack only for the moment.
expr* value_member(expr* e, type_rec* type, uint32_t offset) {
  e = rvalue(e);
  if (e->tag == EX_ERROR) return e;
  expr* n = e;
  if (e->tag == EX_UNOP && e->op == OP_VALUE_MEMBER) {
    n->offset += static_cast<int32_t>(offset);
  } else {
    n = new_unop(OP_VALUE_MEMBER, type, e);
    n->offset = static_cast<int32_t>(offset);
  }
  n->type = type;
  n->field = nullptr;
  if (ty_query(type) == TYBITFIELD) {
    n->field = type;
    n->type = bitfield_value_type(type);
  }
  return n;
}

// Takes the erroneous arguments (reported already) out of a call's list,
// which may become empty; their number.
int32_t leave_out_erroneous(actual_arg*& args) {
  if (args == nullptr) return 0;
  int32_t count = 0;
  actual_arg* kept = nullptr;  // the list so far, held by its last node
  actual_arg* const first = args->next;
  actual_arg* a = first;
  do {
    actual_arg* next = a->next;
    if (a->arg->tag == EX_ERROR) {
      free_expr_tree(a->arg);
      a_free(a);
      ++count;
    } else if (kept == nullptr) {
      a->next = a;
      kept = a;
    } else {
      a->next = kept->next;
      kept->next = a;
      kept = a;
    }
    a = next;
  } while (a != first);
  args = kept;
  return count;
}

// Converts the arguments that meet a prototype's parameters (the rest, past
// its ellipsis or not given one, pass with the default argument promotions
// they already have); false after reporting a wrong number of arguments to
// a prototype, counting the `left_out' erroneous ones as given, or an
// argument that cannot be passed (a structure of another type).
bool convert_arguments(const expr* f, actual_arg* args, type_rec* func, int32_t left_out) {
  PARAMSTYLE style = PROTOTYPE;
  plist* params = nullptr;
  ty_query_func(func, &style, &params);
  if (style == OLDSTYLE) return true;
  int32_t given = left_out, wanted = 0;
  for (const plist* p = params; p != nullptr; p = p->next) ++wanted;
  bool passed = true;  // no argument is a structure of another type
  if (args != nullptr) {
    actual_arg* first = args->next;
    actual_arg* a = first;
    const plist* p = params;
    const char* callee = callee_name(f);
    do {
      if (p != nullptr) {
        a->arg = convert_argument(a->arg, p, given - left_out + 1, callee);
        passed = passed && a->arg->tag != EX_ERROR;
        p = p->next;
      }
      ++given;
      a = a->next;
    } while (a != first);
  }
  count_arguments(f, given, wanted, style == ELLIPSIS_PROTO);
  return passed && (given == wanted || (given > wanted && style == ELLIPSIS_PROTO));
}
}  // namespace

expr* make_int_const_expr(int32_t value) {
  expr* e = new_node();
  e->tag = EX_INTCONST;
  e->type = basic(TYSIGNEDINT);
  e->ival = value;
  return e;
}

expr* make_float_const_expr(double value) {
  expr* e = new_node();
  e->tag = EX_FLOATCONST;
  e->type = basic(TYDOUBLE);
  e->fval = value;
  e->is_float = 0;
  return e;
}

expr* make_typed_int_const_expr(int64_t value, TYPETAG type) {
  expr* e = new_node();
  set_int_const(e, type, value);
  return e;
}

expr* make_typed_float_const_expr(double value, TYPETAG type) {
  expr* e = make_float_const_expr(value);
  e->is_float = type == TYFLOAT;
  return e;
}

expr* make_long_double_const_expr(long double value) {
  expr* e = new_node();
  set_const_long_double(e, value);
  return e;
}

expr* make_string_const_expr(char* text) {
  expr* e = new_node();
  e->tag = EX_STRCONST;
  e->type = ty_build_array(basic(TYSIGNEDCHAR), NO_DIMENSION, 0);
  e->str = text;
  return e;
}

expr* make_wide_string_const_expr(char* text) {
  expr* e = make_string_const_expr(text);
  e->type = ty_build_array(basic(TYSIGNEDLONGINT), NO_DIMENSION, 0);
  return e;
}

expr* make_var_expr(hash_rec* id) {
  expr* e = new_node();
  // The provisional type stays only on a node that lookup_var finds in
  // error; it is built at the first identifier, not searched for at every
  // one.
  if (provisional_type == nullptr) provisional_type = ty_build_func(basic(TYSIGNEDINT), OLDSTYLE, nullptr);
  e->tag = EX_VAR;
  e->type = provisional_type;
  e->ident = id;
  e->sc = NO_SC;
  e->offset = 0;
  e->is_ref = 0;
  e->right = nullptr;
  return e;
}

void lookup_var(expr* e) {
  if (e->tag != EX_VAR) bug("lookup_var: expression is not a variable");
  stdr* r = st_lookup(e->ident, nullptr);
  if (r == nullptr) {
    error("`%s' is undefined", st_get_id_str(e->ident));
    e->tag = EX_ERROR;
    return;
  }
  e->type = r->type;
  e->sc = r->sc;
  e->offset = r->offset;
  e->is_ref = r->is_ref;
  if (ty_query(r->type) == TYFUNC) fdecl_note_use(e->ident);
}

namespace {

// __func__ (and gcc's __FUNCTION__ and __PRETTY_FUNCTION__, the same in C)
// where no declaration hides it: the name of the enclosing function as a
// string literal, in node `e`; "" outside a function, with gcc's warning.
// Null for another name.
expr* function_name(hash_rec* id, expr* e) {
  const char* text = st_get_id_str(id);
  if (strcmp(text, "__func__") != 0 && strcmp(text, "__FUNCTION__") != 0 && strcmp(text, "__PRETTY_FUNCTION__") != 0)
    return nullptr;
  const char* name = fdecl_current_name();
  if (name == nullptr) {
    warning("`%s' is not defined outside of function scope", text);
    name = "";
  }
  e_free(e);
  return make_string_const_expr(st_save_string(name));
}

// The node of a name that stands for no object: the provisional type and
// cleared fields, in error.
expr* unbound_identifier(expr* e) {
  e->type = provisional_type;
  e->sc = NO_SC;
  e->offset = 0;
  e->is_ref = 0;
  e->tag = EX_ERROR;
  return e;
}

}  // namespace

// make_var_expr and lookup_var in one: the node is written once, with the
// binding's fields, and the provisional type and cleared fields only on the
// node of an undefined name (whose fields are then those the two would
// leave).  The provisional type is still built at the first identifier.
expr* make_identifier_expr(hash_rec* id) {
  expr* e = new_node();
  if (provisional_type == nullptr) provisional_type = ty_build_func(basic(TYSIGNEDINT), OLDSTYLE, nullptr);
  e->ident = id;
  e->right = nullptr;
  const stdr* r = st_lookup(id, nullptr);
  if (r == nullptr) {
    if (expr* name = function_name(id, e); name != nullptr) return name;
    error("`%s' is undefined", st_get_id_str(id));
    return unbound_identifier(e);
  }
  if (r->tag == ECONST) {
    e->tag = EX_INTCONST;
    e->type = basic(TYSIGNEDINT);
    e->ival = r->value;
    return e;
  }
  if (r->tag == TYPENAME) {
    error("type name `%s' used as a value", st_get_id_str(id));
    return unbound_identifier(e);
  }
  e->tag = EX_VAR;
  e->type = r->type;
  e->sc = r->sc;
  e->offset = r->offset;
  e->is_ref = r->is_ref;
  if (ty_query(r->type) == TYFUNC) fdecl_note_use(id);
  return e;
}

expr* make_fcall_expr(expr* f, actual_arg* args) {
  if (f->tag == EX_ERROR) {
    free_arg_list(args);
    return f;
  }
  expr* n = new_node();
  f = rvalue(f);
  type_rec* t = f->type;
  if (ty_query(t) == TYPTR) t = ty_query_pointer(t, nullptr);
  if (ty_query(t) != TYFUNC) {
    error("expression not of function type");
    free_arg_list(args);
    return fail_node(n, f, nullptr);
  }
  type_rec* result = ty_query_func(t, nullptr, nullptr);
  if (is_aggregate_tag(ty_query(result)) && !aggregate_complete(result)) {
    free_arg_list(args);
    return fail_node(n, f, nullptr);
  }
  const int32_t left_out = leave_out_erroneous(args);
  if (!convert_arguments(f, args, t, left_out)) {
    free_arg_list(args);
    return fail_node(n, f, nullptr);
  }
  n->tag = EX_FCALL;
  n->type = result;
  n->callee = f;
  n->args = args;
  n->right = nullptr;
  n->is_float = 0;
  return n;
}

// An erroneous argument stays in the list until make_fcall_expr, which
// counts it as written and then leaves it out.
actual_arg* insert_actual_arg(expr* e, actual_arg* list) {
  if (e->tag != EX_ERROR) {
    // A structure or union is passed whole, as its value.
    e = is_aggregate_tag(tag_of(e)) ? rvalue(e) : operand_value(e);
    if (e->tag != EX_ERROR && is_aggregate_tag(tag_of(e)) && !aggregate_complete(e->type)) e = become_error(e);
  }
  return insert_builtin_arg(e, list);
}

actual_arg* insert_builtin_arg(expr* e, actual_arg* list) {
  actual_arg* a = a_alloc();
  a->arg = e;
  if (list == nullptr) {
    a->next = a;
  } else {
    a->next = list->next;
    list->next = a;
  }
  return a;
}

namespace {

// The arguments of a built-in (at most `n`, in order, into `out`), their
// list released; the number given.
int32_t take_builtin_args(actual_arg* list, expr** out, int32_t n) {
  if (list == nullptr) return 0;
  int32_t count = 0;
  actual_arg* const first = list->next;  // the list is held by its last node
  actual_arg* a = first;
  do {
    actual_arg* next = a->next;
    if (count < n) {
      out[count] = a->arg;
    } else {
      free_expr_tree(a->arg);
    }
    ++count;
    a_free(a);
    a = next;
  } while (a != first);
  return count;
}

// Whether a built-in was given `n` arguments, reported when not; the
// arguments, when given, are in `out`, and none of them is in error.
bool builtin_args(actual_arg* list, expr** out, int32_t n, const char* name) {
  const int32_t count = take_builtin_args(list, out, n);
  if (count != n) {
    for (int32_t i = 0; i < count && i < n; ++i) free_expr_tree(out[i]);
    error("too %s arguments to function `%s'", count < n ? "few" : "many", name);
    return false;
  }
  bool ok = true;
  for (int32_t i = 0; i < n; ++i) ok = ok && out[i]->tag != EX_ERROR;
  if (!ok)
    for (int32_t i = 0; i < n; ++i) free_expr_tree(out[i]);
  return ok;
}

type_rec* va_list_type() { return ty_build_ptr(basic(TYSIGNEDCHAR), NO_QUAL); }

// Whether `ap` is a va_list the built-in `name` can change; reported when not.
bool is_va_list_object(const expr* ap, const char* name) {
  if (!ty_compatible(ap->type, va_list_type())) {
    error("first argument to `%s' not of type `va_list'", name);
    return false;
  }
  if (!is_lvalue(ap)) {
    error("first argument to `%s' is not an l-value", name);
    return false;
  }
  return true;
}

expr* error_expr() {
  expr* n = new_node();
  return fail_node(n, nullptr, nullptr);
}

// The name gcc gives a type that the default argument promotions change.
const char* promotable_type_name(TYPETAG t) {
  switch (t) {
    case TYSIGNEDCHAR: return "char";
    case TYUNSIGNEDCHAR: return "unsigned char";
    case TYSIGNEDSHORTINT: return "short int";
    case TYUNSIGNEDSHORTINT: return "short unsigned int";
    case TYFLOAT: return "float";
    case TYBOOL: return "_Bool";
    default: bug("promotable_type_name: type not changed by the promotions");
  }
}

}  // namespace

expr* make_va_start_expr(actual_arg* args) {
  expr* a[2];
  if (!builtin_args(args, a, 2, "va_start")) return error_expr();
  expr* ap = a[0];
  expr* last = a[1];
  const fdecl_varargs& f = fdecl_current_varargs();
  bool ok = true;
  if (!f.variadic) {
    error("`va_start' used in function with fixed arguments");
    ok = false;
  } else if (!is_va_list_object(ap, "va_start")) {
    ok = false;
  } else if (last->tag != EX_VAR || last->ident != f.last_param || last->sc != AUTO_SC ||
             last->offset != f.last_offset) {
    warning("second parameter of `va_start' not last named argument");
  }
  free_expr_tree(last);
  if (!ok) {
    free_expr_tree(ap);
    return error_expr();
  }
  expr* n = new_unop(OP_VA_START, basic(TYVOID), ap);
  n->offset = f.va_offset;
  return n;
}

expr* make_va_end_expr(actual_arg* args) {
  expr* ap = nullptr;
  if (!builtin_args(args, &ap, 1, "va_end")) return error_expr();
  const bool ok = is_va_list_object(ap, "va_end");
  free_expr_tree(ap);
  if (!ok) return error_expr();
  return new_unop(OP_VA_END, basic(TYVOID), nullptr);
}

expr* make_va_copy_expr(actual_arg* args) {
  expr* a[2];
  if (!builtin_args(args, a, 2, "va_copy")) return error_expr();
  if (!is_va_list_object(a[0], "va_copy")) {
    free_expr_tree(a[0]);
    free_expr_tree(a[1]);
    return error_expr();
  }
  return make_cast_expr(basic(TYVOID), make_bin_expr(a[0], a[1], OP_ASSIGN));
}

expr* make_va_arg_expr(expr* ap, type_rec* t) {
  if (ap->tag == EX_ERROR) return ap;
  const TYPETAG tag = ty_query(t);
  if (tag == TYERROR || !is_va_list_object(ap, "va_arg")) return become_error(ap);
  switch (ty_class(tag)) {
    case TC_WORD:
    case TC_LONG_LONG:
    case TC_POINTER:
    case TC_DOUBLE:
    case TC_LONG_DOUBLE:
      return new_unop(OP_VA_ARG, t, ap);
    case TC_CHAR:
    case TC_SHORT:
    case TC_BOOL:
    case TC_FLOAT: {
      // Passed through the `...' as the promoted type: read as that, then
      // converted.
      const TYPETAG promoted = ty_default_promoted(tag);
      warning("`%s' is promoted to `%s' when passed through `...'", promotable_type_name(tag),
              promoted == TYDOUBLE ? "double" : "int");
      return make_convert_expr(new_unop(OP_VA_ARG, basic(promoted), ap), t);
    }
    case TC_VOID:
      error("second argument to `va_arg' is of incomplete type `void'");
      return become_error(ap);
    case TC_ARRAY:
      error("second argument to `va_arg' is an array type");
      return become_error(ap);
    case TC_FUNCTION:
      error("second argument to `va_arg' is a function type");
      return become_error(ap);
    case TC_AGGREGATE:
      // A structure or union lies in the arguments' words as it was passed.
      if (!aggregate_complete(t)) return become_error(ap);
      return new_unop(OP_VA_ARG, t, ap);
    case TC_BITFIELD:
    case TC_NEVER_BUILT:
    case TC_ERROR:
      break;
  }
  error("va_arg of this type is not implemented");
  return become_error(ap);
}

expr* rvalue(expr* e) {
  if (e->tag == EX_ERROR) return e;
  if (e->tag == EX_BINOP && e->op == OP_COMMA) {
    // The value of a comma expression is that of its right operand; a
    // chain (a, (b, c)) is walked, not recursed into.
    expr* last = e;
    while (last->right->tag == EX_BINOP && last->right->op == OP_COMMA) last = last->right;
    last->right = rvalue(last->right);
    for (expr* c = e; c != last->right; c = c->right) c->type = last->right->type;
    return e;
  }
  TYPETAG t = tag_of(e);
  if (t == TYFUNC || t == TYARRAY) return e;
  if (is_address_node(e)) return add_deref(e);
  return e;
}

// The load's type is that of the value: an enumeration object's value is of
// its compatible type, a bit-field's int; the operand keeps the object's.
expr* add_deref(expr* e) {
  type_rec* t = e->type;
  if (ty_query(t) == TYENUM) t = t->compat;
  if (ty_query(t) == TYBITFIELD) t = bitfield_value_type(t);
  return new_unop(OP_DEREF, t, e);
}

int is_scalar(type_rec* t) { return ty_is_scalar(ty_query(t)) ? 1 : 0; }

expr* make_convert_expr(expr* e, type_rec* t) {
  if (e->tag == EX_ERROR) return e;
  return new_unop(OP_CONVERT, t, e);
}

expr* make_unary_conversion(expr* e) {
  if (e->tag == EX_ERROR) return e;
  switch (ty_class(tag_of(e))) {
    case TC_FLOAT: {
      // Computed with as a double, still a float for sizeof.
      expr* d = make_convert_expr(e, basic(TYDOUBLE));
      d->is_float = 1;
      return d;
    }
    case TC_CHAR:
    case TC_SHORT:
    case TC_BOOL:
      // A constant of such a type (from a cast) holds its value widened.
      if (e->tag == EX_INTCONST) {
        e->type = basic(TYSIGNEDINT);
        return e;
      }
      return make_convert_expr(e, basic(TYSIGNEDINT));
    case TC_WORD:
      // An enumeration value (a call's, an assignment's) is a value of its
      // compatible type: the same word.
      if (tag_of(e) == TYENUM) e->type = e->type->compat;
      return e;
    case TC_DOUBLE:
    case TC_LONG_DOUBLE:
    case TC_LONG_LONG:
    case TC_POINTER:
      return e;
    case TC_ARRAY:
      if (is_array_value(e)) {
        error("an array in a structure or union value has no address");
        return become_error(e);
      }
      return make_convert_expr(e, ty_build_ptr(ty_query_array(e->type, nullptr, nullptr), NO_QUAL));
    case TC_FUNCTION:
      return make_convert_expr(e, ty_build_ptr(e->type, NO_QUAL));
    case TC_AGGREGATE:
      error("`%s' value used where a scalar is required", ty_tag_text(e->type));
      return become_error(e);
    case TC_VOID:
    case TC_NEVER_BUILT:
    case TC_BITFIELD:
    case TC_ERROR:
      break;
  }
  error("illegal type of operand of unary conversion");
  return become_error(e);
}

expr* make_assign_conversion(expr* e, type_rec* t) { return make_assign_conversion_as(e, t, assign_context); }

expr* make_assign_conversion_as(expr* e, type_rec* t, CONVERSION_CONTEXT where) {
  if (e->tag == EX_ERROR) return e;
  TYPETAG target = ty_query(t);
  switch (ty_class(target)) {
    case TC_BITFIELD:
      return make_assign_conversion(e, t->base);  // the field keeps the value's low bits
    case TC_AGGREGATE:
      if (e->type != t) break;
      return aggregate_complete(t) ? e : become_error(e);
    case TC_FLOAT:
    case TC_DOUBLE:
    case TC_LONG_DOUBLE:
    case TC_WORD:
    case TC_LONG_LONG:
    case TC_SHORT:
    case TC_CHAR:
    case TC_BOOL: {
      if (e->type == t) return e;  // the same record: scalar, not a pointer, equal
      // An enumeration object takes a value of its compatible type.
      if (target == TYENUM) return make_assign_conversion(e, t->compat);
      // A pointer converts to _Bool (null is 0, any other 1), to no other
      // arithmetic type; so does an array or a function, as its address.
      if (target == TYBOOL && (tag_of(e) == TYARRAY || tag_of(e) == TYFUNC)) e = make_unary_conversion(e);
      if (!is_scalar(e->type) || (is_pointer(e) && target != TYBOOL)) {
        error("type mismatch in assignment");
        return become_error(e);
      }
      if (ty_test_equality(e->type, t)) return e;
      return make_convert_expr(e, t);
    }
    case TC_POINTER: {
      if (e->type == t) return e;  // the same record: equal
      TYPETAG source = tag_of(e);
      if (source == TYARRAY || source == TYFUNC) e = make_unary_conversion(e);
      if (ty_compatible(e->type, t)) return e;
      if (e->tag == EX_INTCONST && const_int_value(e) == 0) return make_convert_expr(e, t);
      // Another pointer that converts keeps its code and its type.
      int32_t dropped = 0;
      if (is_pointer(e) && pointer_converts(e->type, t, &dropped)) {
        if (dropped != 0) {
          static constexpr const char* kWhat[] = {"assignment", "initialization", "return"};
          warn_dropped(dropped, kWhat[where]);
        }
        return e;
      }
      // Pointers to integers that differ in signedness alone convert with
      // gcc's warning (C asks for a diagnostic; the address is the same).
      if (is_pointer(e) && targets_differ_in_sign(e->type, t)) {
        static constexpr const char* kWhat[] = {"assignment", "initialization", "return"};
        warning("pointer targets in %s differ in signedness", kWhat[where]);
        dropped = target_qualifier(e->type) & ~target_qualifier(t);
        if (dropped != 0) warn_dropped(dropped, kWhat[where]);
        return e;
      }
      error("type mismatch in pointer conversion");
      return become_error(e);
    }
    case TC_VOID:
    case TC_ARRAY:
    case TC_FUNCTION:
    case TC_NEVER_BUILT:
    case TC_ERROR:
      break;
  }
  error("type mismatch in assignment");
  return become_error(e);
}

namespace {
// The types of the operands of the binary conversion: those the unary
// conversions leave, but pointers, and float.
bool is_binary_operand_tag(TYPETAG t) {
  return ty_is_floating(t) || ty_is_promoted_integer(t);
}
}  // namespace

expr* make_binary_conversion(expr* e, TYPETAG other) {
  if (e->tag == EX_ERROR) return e;
  const TYPETAG own = tag_of(e);
  if (own == other && own != TYFLOAT && is_binary_operand_tag(own)) return e;  // already the common type
  if (!is_binary_operand_tag(own) || !is_binary_operand_tag(other))
    bug("make_binary_conversion: illegal operand for binary convert");
  const TYPETAG target = common_tag(own, other);
  if (target == own) return e;
  // An integer constant converts in place between the integer types: only
  // its type changes between the words, a long long takes its value.
  if (e->tag == EX_INTCONST && !ty_is_floating(target)) return fold_cast(e, target);
  return make_convert_expr(e, basic(target));
}

expr* make_un_expr(expr* e, EXPR_OP op) {
  if (is_constant(e)) return constant_fold(e, nullptr, op, TYVOID);
  if (e->tag == EX_ERROR) return e;
  expr* n = new_node();
  switch (op) {
    case OP_POSTINC:
    case OP_POSTDEC:
    case OP_PREINC:
    case OP_PREDEC:
      if (check_inc_dec(e) == nullptr) return fail_node(n, e, nullptr);
      if (points_to_variably_sized(e)) {
        // p++ is (p += 1) - 1, with the step read at run time.
        e_free(n);
        const bool up = op == OP_POSTINC || op == OP_PREINC;
        expr* moved = make_compound_assign_expr(e, make_int_const_expr(1), up ? OP_ADD : OP_SUB);
        if (op == OP_PREINC || op == OP_PREDEC) return moved;
        return make_bin_expr(moved, make_int_const_expr(1), up ? OP_SUB : OP_ADD);
      }
      break;
    case OP_INDIR:
    case OP_UPLUS:
    case OP_NEG:
      e = operand_value(e);
      if (e->tag == EX_ERROR) {
        e_free(n);
        return e;
      }
      if (op == OP_NEG && is_pointer(e)) {
        error("illegal pointer operation");
        return fail_node(n, e, nullptr);
      }
      break;
    case OP_BITNOT:
    case OP_LOGNOT:
      e = operand_value(e);
      if (e->tag == EX_ERROR) {
        e_free(n);
        return e;
      }
      if (op == OP_BITNOT && !ty_is_integer(tag_of(e))) {
        error("operator %s requires integer operands", op_text(op));
        return fail_node(n, e, nullptr);
      }
      break;
    case OP_ADDR:
      if (check_addr(e) == nullptr) return fail_node(n, e, nullptr);
      break;
    case OP_CONVERT:
    case OP_DEREF:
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
    case OP_VA_START:
    case OP_VA_ARG:
    case OP_VA_END:
    case OP_MEMBER:
    case OP_VALUE_MEMBER:
    case OP_COPY:
    case OP_VALUE_ELEMENT:
    case OP_ZERO_FILL:
      bug("make_un_expr: illegal unary operator");
  }
  n->tag = EX_UNOP;
  n->op = op;
  n->operand = e;
  n->is_float = (op == OP_UPLUS || op == OP_NEG) && float_valued(e);
  if (op == OP_ADDR) {
    n->type = ty_build_ptr(e->type, NO_QUAL);
  } else if (op == OP_INDIR) {
    if (!is_pointer(e)) {
      error("indirection on nonpointer type");
      return fail_node(n, e, nullptr);
    }
    n->type = ty_query_pointer(e->type, nullptr);
  } else if (op == OP_LOGNOT) {
    n->type = basic(TYSIGNEDINT);
  } else {
    n->type = assignment_type(e->type);  // ++ of a bit-field is a value of its type
  }
  return n;
}

expr* make_bin_expr(expr* l, expr* r, EXPR_OP op) {
  if (l->tag == EX_ERROR) {
    free_expr_tree(r);
    return l;
  }
  if (r->tag == EX_ERROR) {
    free_expr_tree(l);
    return r;
  }
  if (op == OP_SUBSCRIPT && (is_array_value(l) || is_array_value(r))) {
    if (is_array_value(r)) std::swap(l, r);  // i[a]
    return make_value_element(l, r);
  }
  if (op != OP_ASSIGN) {
    if (is_constant(l) && is_constant(r)) return constant_fold(l, r, op, TYVOID);
  } else if (is_constant(r)) {
    r = constant_fold(r, nullptr, OP_CONVERT, tag_of(l));
  }
  expr* n = new_node();
  if (op == OP_ASSIGN) {
    if (!is_lvalue(l)) {
      error("left side of assignment is not an l-value");
      return fail_node(n, l, r);
    }
    r = assigned_value(r, l->type);
  } else {
    // The same as rvalue of both, then the unary conversion of both: only
    // the conversions report, and they still run left first.
    l = operand_value(l);
    r = operand_value(r);
  }
  if (l->tag == EX_ERROR || r->tag == EX_ERROR) {
    e_free(n);
    if (l->tag == EX_ERROR) {
      free_expr_tree(r);
      return l;
    }
    free_expr_tree(l);
    return r;
  }
  // The most common case: an arithmetic operator or a comparison on two int
  // values, or on two doubles (but for %).  The conversions and checks below
  // leave such operands as they are, and the result has their type, or int
  // for a comparison.
  // A float operation (on floats, or a float and an integer) is done in
  // double; the result is still a float for sizeof.  Two doubles meet in
  // float when both hold floats.
  if (op >= OP_MUL && op <= OP_NE) {
    const TYPETAG lt = tag_of(l);
    if (lt == tag_of(r) && (lt == TYSIGNEDINT || (lt == TYDOUBLE && op != OP_MOD))) {
      n->tag = EX_BINOP;
      n->type = op >= OP_LT ? basic(TYSIGNEDINT) : l->type;
      n->op = op;
      n->left = l;
      n->right = r;
      n->is_float = lt == TYDOUBLE && float_valued(l) && float_valued(r);
      return n;
    }
  }
  const bool single = float_result(l, r);
  // The operands of a shift are promoted each on its own, and those of &&
  // and || are tested each on its own.
  const bool separate = op == OP_SHL || op == OP_SHR || op == OP_LOGAND || op == OP_LOGOR;
  if (op != OP_ASSIGN && !separate && !is_pointer(l) && !is_pointer(r)) {
    // Two operands of one type that the unary conversions keep (int with
    // int, double with double) are already of their common type.
    const TYPETAG lt = tag_of(l);
    if (lt != tag_of(r) || !is_unconverted_value_tag(lt)) {
      l = make_binary_conversion(l, tag_of(r));
      r = make_binary_conversion(r, tag_of(l));
    }
  }
  if (op == OP_EQ || op == OP_NE) {
    if (is_pointer(l))
      r = compared_with_pointer(r, l->type);
    else if (is_pointer(r))
      l = compared_with_pointer(l, r->type);
    if (l->tag == EX_ERROR || r->tag == EX_ERROR) {
      e_free(n);
      if (l->tag == EX_ERROR) {
        free_expr_tree(r);
        return l;
      }
      free_expr_tree(l);
      return r;
    }
  }
  type_rec* type = check_binary(l, r, op);
  if (type == nullptr) return fail_node(n, l, r);
  if ((op == OP_ADD || op == OP_SUB || op == OP_SUBSCRIPT) && points_to_variably_sized(l)) {
    e_free(n);
    return variably_scaled(l, r, op);
  }
  n->tag = EX_BINOP;
  n->type = type;
  n->op = op == OP_SUBSCRIPT ? OP_ADD : op;
  n->left = l;
  n->right = r;
  n->is_float = single && op != OP_ASSIGN;
  if (op != OP_SUBSCRIPT) return n;
  // a[i] is *(a + i); the sum of a pointer and an int is a pointer, which
  // make_un_expr would take as it is (the common case, built here).
  if (is_pointer(n)) return new_unop(OP_INDIR, ty_query_pointer(n->type, nullptr), n);
  return make_un_expr(n, OP_INDIR);
}

expr* make_init_assign_expr(expr* target, expr* value) {
  assign_context = CC_INITIALIZATION;
  expr* n = make_bin_expr(target, value, OP_ASSIGN);
  assign_context = CC_ASSIGNMENT;
  return n;
}

expr* make_comma_expr(expr* l, expr* r) {
  if (l == nullptr || l->tag == EX_ERROR || r->tag == EX_ERROR) {
    free_expr_tree(l);
    return r;
  }
  l = discarded_value(l);
  expr* n = new_node();
  n->tag = EX_BINOP;
  n->type = r->type;
  n->op = OP_COMMA;
  n->left = l;
  n->right = r;
  n->is_float = float_valued(r);
  return n;
}

expr* make_cond_expr(expr* c, expr* a, expr* b) {
  if (c->tag == EX_ERROR || a->tag == EX_ERROR || b->tag == EX_ERROR) return first_error(c, a, b);
  c = test_value(c);
  a = rvalue(a);
  b = rvalue(b);
  // Two structures or unions of one type give that type's value.
  const bool whole = is_aggregate_tag(tag_of(a)) && a->type == b->type;
  if (!whole && (tag_of(a) != TYVOID || tag_of(b) != TYVOID)) {
    a = make_unary_conversion(a);
    b = make_unary_conversion(b);
  }
  if (c->tag == EX_ERROR || a->tag == EX_ERROR || b->tag == EX_ERROR) return first_error(c, a, b);
  const bool single = float_result(a, b);
  if (is_constant(c) && is_constant(a) && is_constant(b) && !is_pointer(a) && !is_pointer(b)) {
    const TYPETAG common = single ? TYFLOAT : common_tag(tag_of(a), tag_of(b));
    expr* chosen = const_true(c) ? a : b;
    e_free(c);
    e_free(chosen == a ? b : a);
    return fold_cast(chosen, common);
  }
  type_rec* type = cond_type(a, b);
  if (type == nullptr) {
    free_expr_tree(c);
    return fail_node(new_node(), a, b);
  }
  expr* colon = new_node();
  colon->tag = EX_BINOP;
  colon->type = type;
  colon->op = OP_COLON;
  colon->left = a;
  colon->right = b;
  colon->is_float = single;
  expr* n = new_node();
  n->tag = EX_BINOP;
  n->type = type;
  n->op = OP_COND;
  n->left = c;
  n->right = colon;
  n->is_float = single;
  return n;
}

expr* make_compound_assign_expr(expr* l, expr* r, EXPR_OP op) {
  if (l->tag == EX_ERROR || r->tag == EX_ERROR) return first_error(l, r, nullptr);
  if (!is_lvalue(l)) {
    error("left side of assignment is not an l-value");
    return fail_node(new_node(), l, r);
  }
  // From here the target node belongs to the OP_TARGET node: an error below
  // releases it with the rest of the right side.
  expr* value = make_bin_expr(add_deref(new_unop(OP_TARGET, l->type, l)), r, op);
  if (value->tag == EX_ERROR) return value;
  value = make_assign_conversion(value, l->type);
  if (value->tag == EX_ERROR) return value;
  expr* n = new_node();
  n->tag = EX_BINOP;
  n->type = assignment_type(l->type);
  n->op = OP_ASSIGN;
  n->left = l;
  n->right = value;
  n->is_float = 0;
  return n;
}

expr* make_cast_expr(type_rec* t, expr* e) {
  if (e->tag == EX_ERROR) return e;
  if (ty_query(t) == TYENUM) t = t->compat;  // a value of the enumeration is one of this type
  const TYPETAG to = ty_query(t);
  if (to == TYERROR) return become_error(e);
  if (to == TYVOID) e = discarded_value(e);
  e = rvalue(e);
  TYPETAG from = tag_of(e);
  if (from == TYARRAY || from == TYFUNC) {
    e = make_unary_conversion(e);
    from = TYPTR;
  }
  if (to == TYVOID) return make_convert_expr(e, t);
  const bool from_arith = ty_is_arith(from);
  if (ty_is_arith(to) && (from_arith || (from == TYPTR && ty_is_integer(to)))) {
    if (is_constant(e)) {
      // The constant takes the type named (plain char as written).
      expr* folded = fold_cast(e, to);
      if (folded->tag != EX_ERROR && ty_query(folded->type) == to) folded->type = t;
      return folded;
    }
    if (ty_test_equality(e->type, t)) {
      if (e->tag != EX_VAR) e->is_float = 0;  // (double)(f + f) is a double
      return e;
    }
    return make_convert_expr(e, t);
  }
  if (to == TYPTR && (from == TYPTR || ty_is_integer(from))) {
    if (ty_test_equality(e->type, t)) return e;
    if (from == TYPTR && same_target(e->type, t)) return with_pointer_type(e, t);
    // The back end turns only a whole integer word into an address.
    if (from != TYPTR) e = make_unary_conversion(e);
    return make_convert_expr(e, t);
  }
  error("illegal cast");
  return become_error(e);
}

expr* make_sizeof_expr(expr* e) {
  if (e->tag == EX_ERROR) return e;
  if (e->tag != EX_STRCONST && !float_valued(e) && ty_is_variably_sized(e->type)) {
    // Read at run time; an operand other than a variable is evaluated.
    expr* size = make_type_size_expr(e->type);
    if (e->tag == EX_VAR || size->tag == EX_ERROR) {
      free_expr_tree(e);
      return size;
    }
    return make_comma_expr(e, size);
  }
  const int64_t size = e->tag == EX_STRCONST ? string_size(e)
                       : float_valued(e)        ? get_size_basic(TYFLOAT)
                                                : sizeof_size(e->type);
  free_expr_tree(e);
  if (size < 0) return fail_node(new_node(), nullptr, nullptr);
  return make_size_const(static_cast<uint32_t>(size));
}

expr* make_sizeof_type_expr(type_rec* t) {
  if (ty_query(t) == TYERROR) return fail_node(new_node(), nullptr, nullptr);
  if (ty_is_variably_sized(t)) return make_type_size_expr(t);
  const int64_t size = sizeof_size(t);
  if (size < 0) return fail_node(new_node(), nullptr, nullptr);
  return make_size_const(static_cast<uint32_t>(size));
}

uint32_t ty_alignof(type_rec* t) {
  while (ty_query(t) == TYARRAY) t = ty_query_array(t, nullptr, nullptr);
  const TYPETAG tag = ty_query(t);
  if (tag == TYFUNC || tag == TYERROR) return 0;
  return ty_field_align(t);
}

expr* make_alignof_type_expr(type_rec* t) {
  if (ty_query(t) == TYERROR) return fail_node(new_node(), nullptr, nullptr);
  const uint32_t align = ty_alignof(t);
  if (align == 0) {
    error("`_Alignof' applied to a function type");
    return fail_node(new_node(), nullptr, nullptr);
  }
  return make_size_const(align);
}

namespace {
// An EX_VAR node that no name lookup made: a frame slot, a static object.
expr* object_node(hash_rec* name, STORAGE_CLASS sc, int32_t offset, type_rec* t) {
  expr* e = new_node();
  e->tag = EX_VAR;
  e->type = t;
  e->ident = name;
  e->sc = sc;
  e->offset = offset;
  e->is_ref = 0;
  e->right = nullptr;
  return e;
}
}  // namespace

expr* make_frame_var(int32_t offset, type_rec* t) { return object_node(nullptr, AUTO_SC, offset, t); }

namespace {
type_rec* byte_array(uint32_t bytes) {
  return ty_build_array(basic(TYSIGNEDCHAR), DIMENSION_PRESENT, static_cast<int32_t>(bytes));
}
}  // namespace

expr* make_error_expr() { return fail_node(new_node(), nullptr, nullptr); }

expr* make_frame_fill_expr(int32_t offset, uint32_t bytes) {
  return new_unop(OP_ZERO_FILL, basic(TYVOID), make_frame_var(offset, byte_array(bytes)));
}

expr* make_frame_copy_expr(int32_t offset, uint32_t bytes, expr* str) {
  expr* n = new_node();
  n->tag = EX_BINOP;
  n->type = basic(TYVOID);
  n->op = OP_COPY;
  n->left = make_frame_var(offset, byte_array(bytes));
  n->right = str;
  n->offset = 0;
  n->is_float = 0;
  return n;
}

expr* make_initialized_object_expr(expr* run, expr* object) {
  if (run == nullptr) return object;
  type_rec* t = object->type;
  expr* address = new_unop(OP_ADDR, ty_build_ptr(t, NO_QUAL), object);
  return new_unop(OP_INDIR, t, make_comma_expr(run, address));
}

expr* make_static_object_expr(hash_rec* name, int32_t number, type_rec* t) {
  return object_node(name, STATIC_SC, number, t);
}

expr* make_type_size_expr(type_rec* t) {
  if (ty_query(t) != TYARRAY || !ty_is_variably_sized(t)) return make_size_const(ty_object_size(t));
  DIMFLAG flag = NO_DIMENSION;
  int32_t dim = 0;
  type_rec* element = ty_query_array(t, &flag, &dim);
  if (flag != DIMENSION_VARIABLE) return make_bin_expr(make_size_const(uint32_t(dim)), make_type_size_expr(element), OP_MUL);
  if (dim == 0) {
    error("the size of a variable-length array declared with `[*]' is not known here");
    return fail_node(new_node(), nullptr, nullptr);
  }
  return add_deref(make_frame_var(dim, basic(TYUNSIGNEDINT)));
}

// ---- _Generic ----

namespace {

// One selection being read: the controlling expression's type (null after
// an error in it), the association chosen so far, the default's expression,
// and the association types seen.
struct generic_selection {
  type_rec* selector;
  expr* chosen;
  expr* fallback;
  bool has_default;
  std::vector<type_rec*> types;
};
std::vector<generic_selection> generics;

// The type of the controlling expression after lvalue conversion: an array
// or a function becomes a pointer; a value held as a double but of C type
// float is a float; nothing is promoted.
type_rec* selector_type(expr* e) {
  // A string literal is an array of (plain) char.
  if (e->tag == EX_STRCONST) return ty_build_ptr(ty_build_plain_char(), NO_QUAL);
  type_rec* t = e->type;
  switch (ty_query(t)) {
    case TYARRAY:
      return ty_build_ptr(ty_query_array(t, nullptr, nullptr), NO_QUAL);
    case TYFUNC:
      return ty_build_ptr(t, NO_QUAL);
    case TYDOUBLE:
      return float_valued(e) ? basic(TYFLOAT) : t;
    default:
      return t;
  }
}

}  // namespace

void generic_begin(expr* controlling) {
  generic_selection g{nullptr, nullptr, nullptr, false, {}};
  if (controlling->tag != EX_ERROR) g.selector = selector_type(controlling);
  free_expr_tree(controlling);  // never evaluated
  generics.push_back(std::move(g));
}

void generic_association(type_rec* t, expr* e) {
  if (generics.empty()) bug("generic_association: no selection open");
  generic_selection& g = generics.back();
  if (t == nullptr) {
    if (g.has_default) {
      error("duplicate `default' case in `_Generic'");
      free_expr_tree(e);
      return;
    }
    g.has_default = true;
    g.fallback = e;
    return;
  }
  if (ty_query(t) == TYERROR) {
    free_expr_tree(e);
    return;
  }
  // Only a complete object type can be a selector's type.
  const char* unfit = nullptr;
  DIMFLAG dimflag = DIMENSION_PRESENT;
  if (ty_query(t) == TYARRAY) ty_query_array(t, &dimflag, nullptr);
  if (ty_query(t) == TYFUNC) {
    unfit = "`_Generic' association has function type";
  } else if (ty_query(t) == TYVOID || dimflag == NO_DIMENSION) {
    unfit = "`_Generic' association has incomplete type";
  } else if (ty_is_variably_modified(t)) {
    unfit = "`_Generic' association of variably modified type";
  }
  if (unfit != nullptr) {
    error("%s", unfit);
    free_expr_tree(e);
    return;
  }
  for (type_rec* seen : g.types) {
    if (ty_generic_compatible(seen, t)) {
      error("`_Generic' specifies two compatible types");
      free_expr_tree(e);
      return;
    }
  }
  g.types.push_back(t);
  if (g.selector != nullptr && g.chosen == nullptr && ty_generic_compatible(g.selector, t)) {
    g.chosen = e;
    return;
  }
  free_expr_tree(e);
}

expr* generic_end() {
  if (generics.empty()) bug("generic_end: no selection open");
  generic_selection g = std::move(generics.back());
  generics.pop_back();
  if (g.chosen != nullptr) {
    free_expr_tree(g.fallback);
    return g.chosen;
  }
  if (g.selector != nullptr && g.fallback != nullptr) return g.fallback;
  free_expr_tree(g.fallback);
  if (g.selector != nullptr) error("`_Generic' selector is not compatible with any association");
  return fail_node(new_node(), nullptr, nullptr);
}


expr* make_member_of(expr* object, type_rec* type, uint32_t offset) {
  // A member of a member of an object is one step from the object.
  if (object->tag == EX_UNOP && object->op == OP_MEMBER) {
    object->offset += static_cast<int32_t>(offset);
    object->type = type;
    return object;
  }
  expr* n = new_unop(OP_MEMBER, type, object);
  n->offset = static_cast<int32_t>(offset);
  return n;
}

// s.m on an object stands for the member's address (an l-value, unless the
// member is an array); on a value (f().m) it is the member's value.  p->m
// is (*p).m.
expr* make_member_expr(expr* e, hash_rec* member, bool arrow) {
  if (e->tag == EX_ERROR) return e;
  const char* name = st_get_id_str(member);
  if (arrow) {
    // A structure is not converted first: s->m is the member request's
    // fault, not a scalar's.
    if (!is_aggregate_tag(tag_of(e))) e = operand_value(e);
    if (e->tag == EX_ERROR) return e;
    if (!is_pointer(e) || !is_aggregate_tag(ty_query(ty_query_pointer(e->type, nullptr)))) {
      error("request for member `%s' in something not a pointer to a structure or union", name);
      return become_error(e);
    }
    e = new_unop(OP_INDIR, ty_query_pointer(e->type, nullptr), e);
  } else if (!is_aggregate_tag(tag_of(e))) {
    error("request for member `%s' in something not a structure or union", name);
    return become_error(e);
  }
  type_rec* agg = e->type;
  if (!ty_is_complete(agg)) {
    error("use of incomplete type `%s'", ty_tag_text(agg));
    return become_error(e);
  }
  uint32_t offset = 0;
  const memlist* m = ty_find_member(agg, member, &offset);
  if (m == nullptr) {
    error("`%s' has no member named `%s'", ty_tag_text(agg), name);
    return become_error(e);
  }
  if (is_address_node(e)) return make_member_of(e, m->type, offset);
  return value_member(e, m->type, offset);
}

expr* discarded_value(expr* e) {
  if (e == nullptr || e->tag != EX_BINOP || e->op != OP_ASSIGN || !is_aggregate_tag(tag_of(e))) return e;
  expr* load = e->right;
  if (load->tag != EX_UNOP || load->op != OP_DEREF || !is_address_node(load->operand)) return e;
  e->op = OP_COPY;
  e->right = load->operand;
  e_free(load);
  e->type = basic(TYVOID);
  return e;
}

expr* make_unimplemented_expr(const char* what, expr* a, expr* b, expr* c) {
  bool quiet = (a != nullptr && a->tag == EX_ERROR) || (b != nullptr && b->tag == EX_ERROR) ||
               (c != nullptr && c->tag == EX_ERROR);
  if (!quiet) error("%s is not implemented", what);
  free_expr_tree(a);
  free_expr_tree(b);
  free_expr_tree(c);
  expr* n = new_node();
  n->tag = EX_ERROR;
  n->type = basic(TYERROR);
  return n;
}
