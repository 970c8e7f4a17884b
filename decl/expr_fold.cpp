// Constant folding: an operation on constant operands computes its value in
// the operands' C types (unsigned operands in unsigned arithmetic, a float
// in single precision), in place of the first operand's node.
#include "decl/expr.h"

#include <cstdint>

#include "decl/expr_internal.h"
#include "driver/message.h"

namespace tree_detail {

// The double value of a 32-bit int truncated toward zero; a value outside
// the int range, or a NaN, gives -2147483648 (as the i386 conversion does).
int32_t double_to_int(double x) {
  if (!(x > -2147483649.0 && x < 2147483648.0)) return INT32_MIN;
  return static_cast<int32_t>(x);
}

// The low 8 bits of v, sign-extended: 300 gives 44, 200 gives -56.
int32_t to_signed_char(int32_t v) {
  return static_cast<int8_t>(static_cast<uint8_t>(static_cast<uint32_t>(v) & 0xffu));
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

// The value of a constant as a double; an unsigned word reads as unsigned.
double const_double(const expr* e) {
  if (e->tag == EX_FLOATCONST) return e->fval;
  if (is_unsigned_word(tag_of(e))) return static_cast<uint32_t>(e->ival);
  return e->ival;
}

// Whether a constant counts as true in a condition (a NaN does).
bool const_true(const expr* e) {
  if (e->tag == EX_FLOATCONST) return e->fval != 0.0;
  return e->ival != 0;
}

// The promoted type of an integer constant, after a unary operator.
void promote_const(expr* a) {
  if (a->tag == EX_INTCONST) a->type = basic(ty_promoted(tag_of(a)));
}

expr* fold_unary(expr* a, EXPR_OP op, TYPETAG target) {
  switch (op) {
    case OP_UPLUS:
      promote_const(a);
      return a;
    case OP_NEG:
      if (a->tag == EX_INTCONST)
        a->ival = static_cast<int32_t>(0u - static_cast<uint32_t>(a->ival));
      else
        a->fval = -a->fval;
      promote_const(a);
      return a;
    case OP_BITNOT:
      if (a->tag != EX_INTCONST) {
        error("operator %s requires integer operands", op_text(op));
        a->tag = EX_ERROR;
        return a;
      }
      a->ival = ~a->ival;
      promote_const(a);
      return a;
    case OP_LOGNOT: {
      const int32_t v = const_true(a) ? 0 : 1;
      a->tag = EX_INTCONST;
      a->type = basic(TYSIGNEDINT);
      a->ival = v;
      return a;
    }
    case OP_CONVERT:
      if (target == TYDOUBLE && a->tag == EX_INTCONST) {
        double x = const_double(a);  // an unsigned constant reads as unsigned
        a->tag = EX_FLOATCONST;
        a->type = basic(TYDOUBLE);
        a->fval = x;
        a->is_float = 0;
      } else if (target == TYDOUBLE) {
        a->is_float = 0;  // a float constant stored as a double is one
      } else if (target == TYSIGNEDINT && a->tag == EX_FLOATCONST) {
        int32_t v = double_to_int(a->fval);
        a->tag = EX_INTCONST;
        a->type = basic(TYSIGNEDINT);
        a->ival = v;
      } else if (target == TYSIGNEDCHAR) {
        int32_t v = a->tag == EX_INTCONST ? a->ival : double_to_int(a->fval);
        a->tag = EX_INTCONST;
        a->type = basic(TYSIGNEDCHAR);
        a->ival = to_signed_char(v);
      }
      return a;
    default:
      error("illegal unary operation on constant operand");
      a->tag = EX_ERROR;
      return a;
  }
}

// Stores the result of a floating operation on x and y into a; returns
// false after reporting an error.
bool fold_double(expr* a, double x, double y, EXPR_OP op) {
  switch (op) {
    case OP_ADD:
      a->fval = x + y;
      return true;
    case OP_SUB:
      a->fval = x - y;
      return true;
    case OP_MUL:
      a->fval = x * y;
      return true;
    case OP_DIV:
      if (y == 0.0) {
        error("division by zero in floating point constant folding");
        return false;
      }
      a->fval = x / y;
      return true;
    case OP_MOD:
      error("mod operation illegal on floating point constant operands");
      return false;
    case OP_LT:
      a->ival = x < y;
      return true;
    case OP_GT:
      a->ival = x > y;
      return true;
    case OP_LE:
      a->ival = x <= y;
      return true;
    case OP_GE:
      a->ival = x >= y;
      return true;
    case OP_EQ:
      a->ival = x == y;
      return true;
    case OP_NE:
      a->ival = x != y;
      return true;
    case OP_LOGAND:
      a->ival = x != 0.0 && y != 0.0;
      return true;
    case OP_LOGOR:
      a->ival = x != 0.0 || y != 0.0;
      return true;
    case OP_SHL:
    case OP_SHR:
    case OP_BITAND:
    case OP_BITXOR:
    case OP_BITOR:
      error("operator %s requires integer operands", op_text(op));
      return false;
    default:
      error("illegal binary operation on constant operands");
      return false;
  }
}

// The same for two ints, with 32-bit wrapping: 2147483647 + 1 gives
// -2147483648, and -2147483648 / -1 gives -2147483648 with remainder 0.
// The operation is unsigned when the operands' common type is (for a shift,
// the promoted left operand's type); the result has that type, and the
// comparisons and logical operators give an int.  A shift count counts
// modulo 32, as on the i386.
bool fold_int(expr* a, expr* b, EXPR_OP op) {
  const int32_t x = a->ival, y = b->ival;
  const uint32_t ux = static_cast<uint32_t>(x), uy = static_cast<uint32_t>(y);
  const bool shift = op == OP_SHL || op == OP_SHR;
  const TYPETAG type = shift ? ty_promoted(tag_of(a)) : common_tag(tag_of(a), tag_of(b));
  const bool uns = is_unsigned_word(type);
  a->type = basic(type);
  if (uns) {
    switch (op) {
      case OP_DIV:
      case OP_MOD:
        if (uy == 0) {
          error("division by zero in integer constant folding");
          return false;
        }
        a->ival = static_cast<int32_t>(op == OP_DIV ? ux / uy : ux % uy);
        return true;
      case OP_LT:
      case OP_GT:
      case OP_LE:
      case OP_GE:
        a->type = basic(TYSIGNEDINT);
        a->ival = op == OP_LT ? ux < uy : op == OP_GT ? ux > uy : op == OP_LE ? ux <= uy : ux >= uy;
        return true;
      case OP_SHR:
        a->ival = static_cast<int32_t>(ux >> (uy & 31u));
        return true;
      default:
        break;
    }
  }
  switch (op) {
    case OP_SHL:
      a->ival = static_cast<int32_t>(ux << (uy & 31u));
      return true;
    case OP_SHR:
      a->ival = x >> (uy & 31u);
      return true;
    case OP_BITAND:
      a->ival = x & y;
      return true;
    case OP_BITXOR:
      a->ival = x ^ y;
      return true;
    case OP_BITOR:
      a->ival = x | y;
      return true;
    case OP_LOGAND:
      a->type = basic(TYSIGNEDINT);
      a->ival = x != 0 && y != 0;
      return true;
    case OP_LOGOR:
      a->type = basic(TYSIGNEDINT);
      a->ival = x != 0 || y != 0;
      return true;
    case OP_LT:
    case OP_GT:
    case OP_LE:
    case OP_GE:
    case OP_EQ:
    case OP_NE:
      a->type = basic(TYSIGNEDINT);
      break;
    default:
      break;
  }
  switch (op) {
    case OP_ADD:
      a->ival = static_cast<int32_t>(ux + uy);
      return true;
    case OP_SUB:
      a->ival = static_cast<int32_t>(ux - uy);
      return true;
    case OP_MUL:
      a->ival = static_cast<int32_t>(ux * uy);
      return true;
    case OP_DIV:
    case OP_MOD:
      if (y == 0) {
        error("division by zero in integer constant folding");
        return false;
      }
      if (x == INT32_MIN && y == -1)
        a->ival = op == OP_DIV ? INT32_MIN : 0;
      else
        a->ival = op == OP_DIV ? x / y : x % y;
      return true;
    case OP_LT:
      a->ival = x < y;
      return true;
    case OP_GT:
      a->ival = x > y;
      return true;
    case OP_LE:
      a->ival = x <= y;
      return true;
    case OP_GE:
      a->ival = x >= y;
      return true;
    case OP_EQ:
      a->ival = x == y;
      return true;
    case OP_NE:
      a->ival = x != y;
      return true;
    default:
      error("illegal binary operation on constant operands");
      return false;
  }
}

// Two float operands (or a float and an integer one) are folded as float
// arithmetic is: the operands as floats, the result rounded to single
// precision (1.1f * 1.1f is 1.21000003815, not the double product of the
// two).  Doing the operation in double and rounding once more gives the
// float result exactly: a double has more than twice a float's precision.
expr* fold_binary(expr* a, expr* b, EXPR_OP op) {
  bool ok;
  if (a->tag == EX_FLOATCONST || b->tag == EX_FLOATCONST) {
    const bool single = float_result(a, b);
    double x = const_double(a);
    double y = const_double(b);
    if (single) {
      x = static_cast<float>(x);
      y = static_cast<float>(y);
    }
    bool arith = op == OP_ADD || op == OP_SUB || op == OP_MUL || op == OP_DIV;
    a->tag = arith ? EX_FLOATCONST : EX_INTCONST;
    a->type = basic(arith ? TYDOUBLE : TYSIGNEDINT);
    ok = fold_double(a, x, y, op);
    if (arith) {
      a->is_float = single;
      if (single) a->fval = static_cast<float>(a->fval);
    }
  } else {
    ok = fold_int(a, b, op);
  }
  e_free(b);
  if (!ok) a->tag = EX_ERROR;
  return a;
}

// The pieces of make_un_expr: each checks the operand for its operator and
// returns it (converted where the operator needs a value), or null after
// making `n` an error node.

// The value of integer v held by an object of type t, widened back to 32
// bits: (unsigned char)300 is 44, (signed char)200 is -56, (short)70000 is 4464.
int32_t value_for_tag(int32_t v, TYPETAG t) {
  const uint32_t bits = static_cast<uint32_t>(v);
  if (ty_class(t) == TC_CHAR)
    return ty_is_unsigned(t) ? static_cast<int32_t>(bits & 0xffu) : to_signed_char(v);
  if (ty_class(t) == TC_SHORT)
    return ty_is_unsigned(t) ? static_cast<int32_t>(bits & 0xffffu)
                             : static_cast<int16_t>(static_cast<uint16_t>(bits & 0xffffu));
  return v;
}

// A double truncated toward zero into an unsigned word, as the i386 does it
// through a 64-bit integer: 3e9 gives 3000000000; out of range gives 0.
int32_t double_to_unsigned(double x) {
  if (!(x > -9223372036854775808.0 && x < 9223372036854775808.0)) return 0;
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(x))));
}

// A constant cast to the arithmetic type t, in place: (double)1 is 1.0,
// (int)2.9 is 2, (unsigned char)-1 is 255, (float)0.1 is 0.1 rounded to
// single precision (a double constant whose C type is float).
expr* fold_cast(expr* a, TYPETAG t) {
  if (t == TYFLOAT || t == TYDOUBLE) {
    double x = const_double(a);
    if (t == TYFLOAT) x = static_cast<float>(x);
    a->tag = EX_FLOATCONST;
    a->type = basic(TYDOUBLE);
    a->fval = x;
    a->is_float = t == TYFLOAT;
    return a;
  }
  int32_t v;
  if (a->tag == EX_INTCONST)
    v = a->ival;
  else
    v = is_unsigned_word(t) ? double_to_unsigned(a->fval) : double_to_int(a->fval);
  a->tag = EX_INTCONST;
  a->type = basic(t);
  a->ival = value_for_tag(v, t);
  return a;
}


}  // namespace tree_detail

using namespace tree_detail;

expr* constant_fold(expr* a, expr* b, EXPR_OP op, TYPETAG target) {
  if (!is_constant(a) || (b != nullptr && !is_constant(b)))
    bug("constant_fold: nonconstant tag for expression");
  if (b == nullptr) return fold_unary(a, op, target);
  return fold_binary(a, b, op);
}
