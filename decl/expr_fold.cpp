// Constant folding: an operation on constant operands computes its value in
// the operands' C types (unsigned operands in unsigned arithmetic, 64 bits
// for long long, a float in single precision, a long double at the x87's
// precision), in place of the first operand's node.
#include "decl/expr.h"

#include <cfloat>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "decl/expr_internal.h"
#include "driver/message.h"

// The compiler's long double is the target's: the x87 80-bit format with a
// 64-bit significand, so folding computes what the generated code does.
static_assert(LDBL_MANT_DIG == 64, "long double constants need the x87 80-bit format");

namespace tree_detail {

namespace {

// A floating value truncated toward zero into a 32-bit int; a value outside
// the int range, or a NaN, gives -2147483648 (as the i386 conversion does).
int32_t float_to_int(long double x) {
  if (!(x > -2147483649.0L && x < 2147483648.0L)) return INT32_MIN;
  return static_cast<int32_t>(x);
}

// The same into 64 bits: out of range, -2^63 (the x87's integer indefinite).
int64_t float_to_long_long(long double x) {
  if (!(x > -9223372036854775809.0L && x < 9223372036854775808.0L)) return INT64_MIN;
  return static_cast<int64_t>(x);
}

// A floating value truncated into an unsigned word, as the i386 does it
// through a 64-bit integer: 3e9 gives 3000000000; out of range gives 0.
int32_t float_to_unsigned(long double x) {
  if (!(x > -9223372036854775809.0L && x < 9223372036854775808.0L)) return 0;
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(x))));
}

// The same into an unsigned long long, as libgcc's __fixunsdfdi: values
// from 0 to 2^64 - 1 truncated, anything else 0.
int64_t float_to_unsigned_long_long(long double x) {
  if (!(x > -1.0L && x < 18446744073709551616.0L)) return 0;
  return static_cast<int64_t>(static_cast<uint64_t>(x));
}

// The low 8 bits of v, sign-extended: 300 gives 44, 200 gives -56.
int32_t to_signed_char(int32_t v) {
  return static_cast<int8_t>(static_cast<uint8_t>(static_cast<uint32_t>(v) & 0xffu));
}

// The value of integer v held by an object of type t, widened back to 64
// bits: (unsigned char)300 is 44, (signed char)200 is -56, (short)70000 is
// 4464, (unsigned)-1 is 4294967295, (int)4294967297LL is 1, (_Bool)2 is 1.
int64_t value_for_tag(int64_t v, TYPETAG t) {
  const uint32_t bits = static_cast<uint32_t>(static_cast<uint64_t>(v));
  switch (ty_class(t)) {
    case TC_BOOL:
      return v != 0 ? 1 : 0;
    case TC_CHAR:
      return ty_is_unsigned(t) ? int64_t(bits & 0xffu) : to_signed_char(static_cast<int32_t>(bits));
    case TC_SHORT:
      return ty_is_unsigned(t) ? int64_t(bits & 0xffffu) : int64_t(static_cast<int16_t>(bits & 0xffffu));
    case TC_WORD:
    case TC_POINTER:
      return ty_is_unsigned(t) || t == TYPTR ? int64_t(bits) : int64_t(static_cast<int32_t>(bits));
    case TC_LONG_LONG:
    case TC_FLOAT:
    case TC_DOUBLE:
    case TC_LONG_DOUBLE:
    TC_NOT_SCALAR_CASES:
      break;
  }
  return v;
}

// The double value of a constant (an integer one as its type reads it,
// rounded once).
double const_double(const expr* e) {
  if (e->tag == EX_FLOATCONST) return tag_of(e) == TYLONGDOUBLE ? static_cast<double>(const_float_value(e)) : e->fval;
  if (tag_of(e) == TYUNSIGNEDLONGLONGINT) return static_cast<double>(static_cast<uint64_t>(e->llval));
  return static_cast<double>(const_int_value(e));
}

}  // namespace

void set_int_const(expr* e, TYPETAG t, int64_t v) {
  e->tag = EX_INTCONST;
  e->type = basic(t);
  v = value_for_tag(v, t);
  if (ty_is_long_long(t)) {
    e->llval = v;
  } else {
    e->ival = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
  }
}

// The source text of an operator, for "operator %s requires integer operands".
const char* op_text(EXPR_OP op) {
  switch (op) {
    case OP_BITNOT: return "~";
    case OP_SHL: return "<<";
    case OP_SHR: return ">>";
    case OP_BITAND: return "&";
    case OP_BITXOR: return "^";
    case OP_BITOR: return "|";
    case OP_MOD: return "%";
    default: return "?";
  }
}

// Whether a constant counts as true in a condition (a NaN does).
bool const_true(const expr* e) {
  if (e->tag == EX_FLOATCONST) return const_float_value(e) != 0.0L;
  return const_int_value(e) != 0;
}

namespace {

// The promoted type of an integer constant, after a unary operator.
void promote_const(expr* a) {
  if (a->tag == EX_INTCONST) set_int_const(a, ty_promoted(tag_of(a)), const_int_value(a));
}

bool is_long_double_const(const expr* e) { return e->tag == EX_FLOATCONST && tag_of(e) == TYLONGDOUBLE; }

// The conversion of a constant assigned to an object of type `target`: to
// int, signed char and double as the folder has always made them (a float
// constant assigned to a double becomes one); to the C99 types, and from a
// long double, as a cast makes it.  Any other constant stays as it is, and
// the assignment converts it.
expr* fold_assigned(expr* a, TYPETAG target) {
  if (is_long_double_const(a) || ty_is_long_long(target) || target == TYLONGDOUBLE || target == TYBOOL) {
    if (ty_is_arith(target) && ty_is_arith(tag_of(a))) return fold_cast(a, target);
    return a;
  }
  if (target == TYDOUBLE && a->tag == EX_INTCONST) return fold_cast(a, TYDOUBLE);
  if (target == TYDOUBLE) {
    a->is_float = 0;  // a float constant stored as a double is one
  } else if (target == TYSIGNEDINT && a->tag == EX_FLOATCONST) {
    return fold_cast(a, TYSIGNEDINT);
  } else if (target == TYSIGNEDCHAR) {
    return fold_cast(a, TYSIGNEDCHAR);
  }
  return a;
}

expr* fold_unary(expr* a, EXPR_OP op, TYPETAG target) {
  switch (op) {
    case OP_UPLUS:
      promote_const(a);
      return a;
    case OP_NEG:
      if (is_long_double_const(a)) {
        set_const_long_double(a, -const_float_value(a));
      } else if (a->tag == EX_FLOATCONST) {
        a->fval = -a->fval;
      } else if (ty_is_long_long(tag_of(a))) {
        a->llval = static_cast<int64_t>(0u - static_cast<uint64_t>(a->llval));
      } else {
        a->ival = static_cast<int32_t>(0u - static_cast<uint32_t>(a->ival));
      }
      promote_const(a);
      return a;
    case OP_BITNOT:
      if (a->tag != EX_INTCONST) {
        error("operator %s requires integer operands", op_text(op));
        a->tag = EX_ERROR;
        return a;
      }
      promote_const(a);
      if (ty_is_long_long(tag_of(a))) {
        a->llval = ~a->llval;
      } else {
        a->ival = ~a->ival;
      }
      return a;
    case OP_LOGNOT:
      set_int_const(a, TYSIGNEDINT, const_true(a) ? 0 : 1);
      return a;
    case OP_CONVERT:
      return fold_assigned(a, target);
    default:
      error("illegal unary operation on constant operand");
      a->tag = EX_ERROR;
      return a;
  }
}

// The relations and logical operators of two values of one type, which
// give an int; false for any other operator.
template <typename T>
bool fold_relation(expr* a, T x, T y, EXPR_OP op) {
  int32_t r;
  switch (op) {
    case OP_LT: r = x < y; break;
    case OP_GT: r = x > y; break;
    case OP_LE: r = x <= y; break;
    case OP_GE: r = x >= y; break;
    case OP_EQ: r = x == y; break;
    case OP_NE: r = x != y; break;
    case OP_LOGAND: r = x != T(0) && y != T(0); break;
    case OP_LOGOR: r = x != T(0) || y != T(0); break;
    default: return false;
  }
  set_int_const(a, TYSIGNEDINT, r);
  return true;
}

// The four arithmetic operators of two floating values of one type, with
// the folder's errors for the others; stores the result through `store`.
// Returns false after reporting an error.  Any relation with a NaN is false
// but !=.
template <typename T, typename Store>
bool fold_floating(expr* a, T x, T y, EXPR_OP op, Store store) {
  switch (op) {
    case OP_ADD: store(x + y); return true;
    case OP_SUB: store(x - y); return true;
    case OP_MUL: store(x * y); return true;
    case OP_DIV:
      if (y == T(0)) {
        error("division by zero in floating point constant folding");
        return false;
      }
      store(x / y);
      return true;
    case OP_MOD:
      error("mod operation illegal on floating point constant operands");
      return false;
    case OP_SHL:
    case OP_SHR:
    case OP_BITAND:
    case OP_BITXOR:
    case OP_BITOR:
      error("operator %s requires integer operands", op_text(op));
      return false;
    default:
      if (fold_relation(a, x, y, op)) return true;
      error("illegal binary operation on constant operands");
      return false;
  }
}

// Two ints or two long longs, of the common type `type` (signed or
// unsigned), in the width of U with wrapping: 2147483647 + 1 gives
// -2147483648, and the minimum divided by -1 gives the minimum with
// remainder 0.  For a shift `type` is the promoted left operand's type, and
// the count counts modulo the width, as the i386 code has it (the low 5 bits
// of %cl for a word, 6 for a long long).  The comparisons and logical
// operators give an int.
template <typename U>
bool fold_integer(expr* a, expr* b, EXPR_OP op, TYPETAG type) {
  using S = std::make_signed_t<U>;
  constexpr U kBits = sizeof(U) * 8;
  const U ux = static_cast<U>(const_int_value(a)), uy = static_cast<U>(const_int_value(b));
  const S x = static_cast<S>(ux), y = static_cast<S>(uy);
  const bool uns = ty_is_unsigned(type);
  a->type = basic(type);  // an error leaves the node with the common type
  auto store = [a, type](U v) { set_int_const(a, type, static_cast<int64_t>(static_cast<S>(v))); };
  switch (op) {
    case OP_ADD: store(ux + uy); return true;
    case OP_SUB: store(ux - uy); return true;
    case OP_MUL: store(static_cast<U>(ux * uy)); return true;
    case OP_DIV:
    case OP_MOD:
      if (uy == 0) {
        error("division by zero in integer constant folding");
        return false;
      }
      if (uns) {
        store(op == OP_DIV ? ux / uy : ux % uy);
      } else if (x == std::numeric_limits<S>::min() && y == -1) {
        store(op == OP_DIV ? ux : 0);
      } else {
        store(static_cast<U>(op == OP_DIV ? x / y : x % y));
      }
      return true;
    case OP_SHL: store(static_cast<U>(ux << (static_cast<U>(const_int_value(b)) & (kBits - 1)))); return true;
    case OP_SHR: {
      const U count = static_cast<U>(const_int_value(b)) & (kBits - 1);
      store(uns ? ux >> count : static_cast<U>(x >> count));
      return true;
    }
    case OP_BITAND: store(ux & uy); return true;
    case OP_BITXOR: store(ux ^ uy); return true;
    case OP_BITOR: store(ux | uy); return true;
    default:
      if (uns ? fold_relation(a, ux, uy, op) : fold_relation(a, x, y, op)) return true;
      error("illegal binary operation on constant operands");
      return false;
  }
}

// Two float operands (or a float and an integer one) are folded as float
// arithmetic is: the operands as floats, the result rounded to single
// precision (1.1f * 1.1f is 1.21000003815, not the double product of the
// two).  Doing the operation in double and rounding once more gives the
// float result exactly: a double has more than twice a float's precision.
// A long double operand makes the operation one of long doubles.
expr* fold_binary(expr* a, expr* b, EXPR_OP op) {
  bool ok;
  if (is_long_double_const(a) || is_long_double_const(b)) {
    const long double x = const_float_value(a), y = const_float_value(b);
    ok = fold_floating(a, x, y, op, [a](long double v) { set_const_long_double(a, v); });
  } else if (a->tag == EX_FLOATCONST || b->tag == EX_FLOATCONST) {
    const bool single = float_result(a, b);
    double x = const_double(a);
    double y = const_double(b);
    if (single) {
      x = static_cast<float>(x);
      y = static_cast<float>(y);
    }
    // An error leaves the node with the type of the result it would have had.
    const bool arith = op == OP_ADD || op == OP_SUB || op == OP_MUL || op == OP_DIV;
    a->type = basic(arith ? TYDOUBLE : TYSIGNEDINT);
    ok = fold_floating(a, x, y, op, [a, single](double v) {
      a->tag = EX_FLOATCONST;
      a->type = basic(TYDOUBLE);
      a->fval = single ? static_cast<float>(v) : v;
      a->is_float = single;
    });
  } else {
    const bool shift = op == OP_SHL || op == OP_SHR;
    const TYPETAG type = shift ? ty_promoted(tag_of(a)) : common_tag(tag_of(a), tag_of(b));
    ok = ty_is_long_long(type) ? fold_integer<uint64_t>(a, b, op, type) : fold_integer<uint32_t>(a, b, op, type);
  }
  e_free(b);
  if (!ok) a->tag = EX_ERROR;
  return a;
}

}  // namespace

// A constant cast to the arithmetic type t, in place: (double)1 is 1.0,
// (int)2.9 is 2, (unsigned char)-1 is 255, (float)0.1 is 0.1 rounded to
// single precision (a double constant whose C type is float), (long
// long)1e10 is 10000000000, (_Bool)0.5 is 1.  A value converts once, from
// its own type to t.
expr* fold_cast(expr* a, TYPETAG t) {
  if (t == TYLONGDOUBLE) {
    set_const_long_double(a, const_float_value(a));
    return a;
  }
  if (t == TYFLOAT || t == TYDOUBLE) {
    const long double v = const_float_value(a);  // exact: a long double holds every constant
    double x;
    if (t == TYFLOAT) {
      x = static_cast<float>(a->tag == EX_FLOATCONST && !is_long_double_const(a) ? a->fval : v);
    } else {
      x = static_cast<double>(v);
    }
    a->tag = EX_FLOATCONST;
    a->type = basic(TYDOUBLE);
    a->fval = x;
    a->is_float = t == TYFLOAT;
    return a;
  }
  int64_t v;
  if (a->tag == EX_INTCONST) {
    v = const_int_value(a);
  } else {
    const long double x = const_float_value(a);
    if (t == TYBOOL) {
      v = x != 0.0L;
    } else if (t == TYUNSIGNEDLONGLONGINT) {
      v = float_to_unsigned_long_long(x);
    } else if (ty_is_long_long(t)) {
      v = float_to_long_long(x);
    } else if (is_unsigned_word(t)) {
      v = static_cast<uint32_t>(float_to_unsigned(x));
    } else {
      v = float_to_int(x);
    }
  }
  set_int_const(a, t, v);
  return a;
}

}  // namespace tree_detail

using namespace tree_detail;

int64_t const_int_value(const expr* e) {
  const TYPETAG t = tag_of(e);
  if (ty_is_long_long(t)) return e->llval;
  if (ty_is_unsigned(t) || t == TYPTR) return static_cast<uint32_t>(e->ival);
  return e->ival;
}

long double const_float_value(const expr* e) {
  const TYPETAG t = tag_of(e);
  if (e->tag == EX_FLOATCONST && t == TYLONGDOUBLE) {
    long double v = 0;
    unsigned char bytes[sizeof v] = {};
    memcpy(bytes, &e->ld_significand, 8);
    memcpy(bytes + 8, &e->ld_sign_exponent, 2);
    memcpy(&v, bytes, sizeof v);
    return v;
  }
  if (e->tag == EX_FLOATCONST) return e->fval;
  if (t == TYUNSIGNEDLONGLONGINT) return static_cast<uint64_t>(e->llval);
  return const_int_value(e);
}

void set_const_long_double(expr* e, long double v) {
  unsigned char bytes[sizeof v] = {};
  memcpy(bytes, &v, 10);  // the 80 bits; what follows them is padding
  e->tag = EX_FLOATCONST;
  e->type = basic(TYLONGDOUBLE);
  memcpy(&e->ld_significand, bytes, 8);
  memcpy(&e->ld_sign_exponent, bytes + 8, 2);
  e->is_float = 0;
}

expr* constant_fold(expr* a, expr* b, EXPR_OP op, TYPETAG target) {
  if (!is_constant(a) || (b != nullptr && !is_constant(b)))
    bug("constant_fold: nonconstant tag for expression");
  if (b == nullptr) return fold_unary(a, op, target);
  return fold_binary(a, b, op);
}
