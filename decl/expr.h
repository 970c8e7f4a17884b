// Expression trees: the typed tree of one expression, the constructors that
// apply the operators' rules and insert every conversion, constant folding
// and the node pool.  Part of the decl/tree module (decl/tree.h).
#pragma once

#include <cstdint>

#include "types/types.h"

struct actual_arg;
struct hash_rec;

// The kind of an expression node.
enum EXPR_TAG : int32_t {
  EX_VAR = 0,         // a variable or function named by an identifier: its address
  EX_FCALL = 1,       // a function call
  EX_INTCONST = 2,    // an integer (or character) constant
  EX_FLOATCONST = 3,  // a floating constant
  EX_STRCONST = 4,    // a string literal
  EX_BINOP = 5,       // a binary operation
  EX_UNOP = 6,        // a unary operation, a load (OP_DEREF) or a conversion (OP_CONVERT)
  EX_ERROR = 7,       // an erroneous expression; its type is meaningless
};

// The operator codes stored in EX_UNOP and EX_BINOP nodes.  The values are
// fixed; the relational codes run <, >, <=, >= (not the back end's order).
enum EXPR_OP : int32_t {
  OP_CONVERT = 0,
  OP_DEREF = 1,
  OP_ASSIGN = 2,
  OP_POSTINC = 3,
  OP_POSTDEC = 4,
  OP_PREINC = 5,
  OP_PREDEC = 6,
  OP_INDIR = 7,
  OP_ADDR = 8,
  OP_SUBSCRIPT = 9,  // never stored: a[i] becomes *(a + i)
  OP_UPLUS = 10,
  OP_NEG = 11,
  OP_MUL = 12,
  OP_DIV = 13,
  OP_MOD = 14,
  OP_ADD = 15,
  OP_SUB = 16,
  OP_LT = 17,
  OP_GT = 18,
  OP_LE = 19,
  OP_GE = 20,
  OP_EQ = 21,
  OP_NE = 22,
  OP_LOGAND = 23,  // a && b: the right operand evaluated only when the left is non-zero
  OP_LOGOR = 24,   // a || b: the right operand evaluated only when the left is zero
  OP_COMMA = 25,   // left evaluated for its effect, then right (make_comma_expr)
  OP_BITNOT = 26,  // ~a
  OP_LOGNOT = 27,  // !a: the int 1 when a is zero, else 0
  OP_SHL = 28,     // a << b
  OP_SHR = 29,     // a >> b
  OP_BITAND = 30,  // a & b
  OP_BITXOR = 31,  // a ^ b
  OP_BITOR = 32,   // a | b
  OP_COND = 33,    // c ? a : b: left is c, right the OP_COLON node of a and b
  OP_COLON = 34,   // the two alternatives of an OP_COND node (left a, right b)
  // In the right side of a compound assignment (an OP_ASSIGN node): the
  // target's address, which is already on the stack below.  The operand is
  // the assignment's left node itself, shared and not evaluated again.
  OP_TARGET = 35,
  // va_start(ap, last): the operand is the va_list's address, `offset` the
  // frame offset of the first argument of the function's `...'; void.
  OP_VA_START = 36,
  // va_arg(ap, T): the operand is the va_list's address; the value is the
  // next argument, of the node's type (T after the default argument
  // promotions: an OP_CONVERT above it gives T itself).
  OP_VA_ARG = 37,
  // va_end(ap): void, and no operand; there is nothing to do.
  OP_VA_END = 38,
  // A member of a structure or union object: the address `offset` bytes
  // into the object whose address the operand stands for; an l-value, like
  // OP_INDIR (s.m, p->m, and the elements an initializer assigns).
  OP_MEMBER = 39,
  // A member of a structure or union value (a call's result, an
  // assignment's, ...): the operand's value, `offset` bytes into it, is the
  // member's value; a bit-field member's is read as `field` says.
  OP_VALUE_MEMBER = 40,
  // An assignment of a whole structure or union whose value is not used,
  // from an object: left the target's address, right the source's; void.
  OP_COPY = 41,
  // An element of an array that is a value (an array member of a
  // structure value, f().a[i]): left the array's value, right the index.
  OP_VALUE_ELEMENT = 42,
};

// One node of an expression tree.  Which fields are meaningful depends on
// the tag; the fourth word (args / left / operand) also links the free list.
struct expr {
  EXPR_TAG tag;
  STORAGE_CLASS sc;  // EX_VAR: AUTO_SC (frame offset) or NO_SC (by name)
  type_rec* type;
  union {
    hash_rec* ident;  // EX_VAR
    expr* callee;     // EX_FCALL
    int32_t ival;     // EX_INTCONST of a 32-bit type (an unsigned value as its bit pattern)
    int64_t llval;    // EX_INTCONST of a long long type
    double fval;      // EX_FLOATCONST of type double (a float's too: see is_float)
    // EX_FLOATCONST of type long double: the significand of its 80-bit
    // value; the sign and exponent are `ld_sign_exponent` below.  Read and
    // written through const_float_value and set_const_long_double.
    uint64_t ld_significand;
    char* str;        // EX_STRCONST: the text between the quotes (of adjacent literals, joined)
    EXPR_OP op;       // EX_BINOP, EX_UNOP
  };
  union {
    actual_arg* args;  // EX_FCALL: the last argument of a circular list, or null
    expr* left;        // EX_BINOP
    expr* operand;     // EX_UNOP
    expr* next_free;   // on the free list
  };
  union {
    expr* right;      // EX_BINOP
    type_rec* field;  // OP_VALUE_MEMBER of a bit-field: the bit-field (the node's type is its value's)
  };
  union {
    // EX_VAR: the frame offset with AUTO_SC, the label's number with
    // STATIC_SC; OP_MEMBER, OP_VALUE_MEMBER: the member's offset in bytes;
    // OP_VA_START: the frame offset of the variable arguments.
    int32_t offset;
    uint16_t ld_sign_exponent;  // EX_FLOATCONST of type long double (see ld_significand)
  };
  union {
    int32_t is_ref;  // EX_VAR: a reference parameter (its word holds an address)
    // Any other node of type double: its C type is float.  Float arithmetic
    // is done in double (operands widened, as gcc's excess precision on
    // the x87 does too), so such a value is held as a double; only what
    // asks for the C type (sizeof) sees the float.  A constant with it set
    // holds a value rounded to single precision.
    int32_t is_float;
  };
};

// One argument of a call.  A call's list is circular and held by its last
// node, whose `next` is the first argument.
struct actual_arg {
  expr* arg;  // the argument's value after the unary conversions
  actual_arg* next;
};

// Records with unset fields, most recently returned first; e_free(null) does
// nothing.
expr* e_alloc();
void e_free(expr* e);
actual_arg* a_alloc();
void a_free(actual_arg* a);
// Returns every node of a tree (and the argument nodes of its calls) to the
// free lists, without recursion; a node reached twice is returned once.
// Null does nothing.  Call it once the tree has been encoded (the encoder
// has by then returned all but the root, which it leaves without operands).
void free_expr_tree(expr* e);
// The encoder holds the free list while it walks a tree, putting each node
// it has written on its front: it takes the list (which is then empty) and
// puts it back.
expr* e_take_free_list();
void e_put_free_list(expr* list);

expr* make_int_const_expr(int32_t value);
expr* make_float_const_expr(double value);
// A constant as the scanner typed it: an integer one of type int, unsigned
// int, long or unsigned long (an unsigned value held as its 32-bit pattern:
// `value` is taken modulo 2^32), long long or unsigned long long; a floating
// one of type float (its value already rounded to single precision, held as
// a double) or double.
expr* make_typed_int_const_expr(int64_t value, TYPETAG type);
expr* make_typed_float_const_expr(double value, TYPETAG type);
expr* make_long_double_const_expr(long double value);

// The value of an integer constant in 64 bits: a long long's own, that of a
// 32-bit type widened by its signedness (0x80000000u reads as 2147483648,
// an int -1 as -1); an unsigned long long above 2^63 - 1 reads as negative.
int64_t const_int_value(const expr* e);
// The value of a constant (an integer one converted exactly, as its type
// reads) as a long double, which holds every value of every constant.
long double const_float_value(const expr* e);
// Makes `e` a long double constant of value `v`.
void set_const_long_double(expr* e, long double v);

// A string literal: an array of char (unknown size), or, wide, of wchar_t
// (long int).  `text` is the literal's text as the scanner keeps it.
expr* make_string_const_expr(char* text);
expr* make_wide_string_const_expr(char* text);
// An EX_VAR node with a provisional type; lookup_var completes it from the
// symbol table or reports "`%s' is undefined" and makes it EX_ERROR.
expr* make_var_expr(hash_rec* id);
void lookup_var(expr* e);
// make_var_expr then lookup_var, in one step (the parser's identifiers).
expr* make_identifier_expr(hash_rec* id);
expr* make_fcall_expr(expr* f, actual_arg* args);
// Appends the argument's converted value; an erroneous argument is left out.
actual_arg* insert_actual_arg(expr* e, actual_arg* list);
// Appends an argument of a built-in as it is written (not loaded, not
// converted, kept when erroneous).
actual_arg* insert_builtin_arg(expr* e, actual_arg* list);

// The variable-argument built-ins, each given its arguments as written
// (insert_builtin_arg).  A va_list is a char *, as gcc's __builtin_va_list
// is on the i386; the one given to each must be an l-value.
// va_start(ap, last), in a function that ends in `...': void.
expr* make_va_start_expr(actual_arg* args);
// va_end(ap): void, writes nothing.
expr* make_va_end_expr(actual_arg* args);
// va_copy(dest, src): the assignment dest = src, made void.
expr* make_va_copy_expr(actual_arg* args);
// va_arg(ap, t): the next variable argument as a value of type t, which
// is read as the type the default argument promotions make of t (a char
// as the int it was passed as, with a warning as gcc gives).
expr* make_va_arg_expr(expr* ap, type_rec* t);

expr* rvalue(expr* e);     // the value of an l-value (an OP_DEREF node above it)
expr* add_deref(expr* e);  // a new OP_DEREF node above e
int is_scalar(type_rec* t);
expr* make_convert_expr(expr* e, type_rec* t);

expr* make_un_expr(expr* e, EXPR_OP op);
expr* make_bin_expr(expr* l, expr* r, EXPR_OP op);
// c ? a : b, with the usual conversions of a and b (or pointers of one
// type, or a pointer and the constant 0); three constants fold.
expr* make_cond_expr(expr* c, expr* a, expr* b);
// l op= r (op one of * / % + - << >> & ^ |): an assignment whose right side
// reads the target through its address, computed once.
expr* make_compound_assign_expr(expr* l, expr* r, EXPR_OP op);
// (t) e: a conversion node, a folded constant, or "illegal cast".
expr* make_cast_expr(type_rec* t, expr* e);
// sizeof e (e is not evaluated) and sizeof (t): unsigned int constants, or
// "illegal sizeof operand" for a function or an array of unknown size.
expr* make_sizeof_expr(expr* e);
expr* make_sizeof_type_expr(type_rec* t);
// _Alignof (t): an unsigned int constant, the alignment C gives the type
// (that of an array's element; at most 4 for a scalar, as gcc -m32 has it).
expr* make_alignof_type_expr(type_rec* t);
uint32_t ty_alignof(type_rec* t);
// The frame slot at `offset` as an object of type `t` (its address), for
// the hidden words of variable-length arrays.
expr* make_frame_var(int32_t offset, type_rec* t);
// The size in bytes of an object of type `t` as an unsigned int value: a
// constant, or for a variably sized array the code that reads it from the
// slots its declaration filled.
expr* make_type_size_expr(type_rec* t);
// _Generic (c, type: e, ..., default: e): the controlling expression once
// read, each association once read (a null type for default), and the
// selected expression at the end.  Selections nest.
void generic_begin(expr* controlling);
void generic_association(type_rec* t, expr* e);
expr* generic_end();
// The comma operator: an OP_COMMA node of the right operand's type; an
// erroneous or absent left operand gives the right one.
expr* make_comma_expr(expr* l, expr* r);
// Member access: e.m (`arrow` false) on a structure or union, an object or
// a value; e->m on a pointer to one.  Reports a member that the type does
// not have, naming both, or an operand that is no such aggregate.
expr* make_member_expr(expr* e, hash_rec* member, bool arrow);
// The member of type `type` at `offset` bytes into the structure or union
// object `object` (an l-value): an OP_MEMBER node (the member access and
// the initializers' assignments build them).
expr* make_member_of(expr* object, type_rec* type, uint32_t offset);
// The tree of an expression whose value is not used (an expression
// statement, a for loop's first and third expressions): an assignment of a
// whole structure or union from an object becomes an OP_COPY.
expr* discarded_value(expr* e);
// A construct that has no translation: reports "<what> is not implemented"
// unless an operand is already EX_ERROR, releases the operands (any may be
// null) and returns an EX_ERROR node.
expr* make_unimplemented_expr(const char* what, expr* a, expr* b, expr* c);

expr* make_unary_conversion(expr* e);
// Where a value is converted as by assignment: the warning about a pointer
// that loses the qualifiers of what it points to names it ("initialization
// discards 'const' qualifier from pointer target type").
enum CONVERSION_CONTEXT : int32_t { CC_ASSIGNMENT = 0, CC_INITIALIZATION = 1, CC_RETURN = 2 };
// The conversion of a value to the type of the object it is stored in: an
// arithmetic value to another arithmetic type; to a pointer, the constant
// 0 (a null pointer), a pointer to the same type with qualifiers added (or,
// with a warning, lost), or between void * and any other pointer, all of
// which keep their code and their own type.
expr* make_assign_conversion(expr* e, type_rec* t);
expr* make_assign_conversion_as(expr* e, type_rec* t, CONVERSION_CONTEXT where);
// target = value for the initializer of a local: an assignment whose
// conversion warns as an initialization does.
expr* make_init_assign_expr(expr* target, expr* value);
expr* make_binary_conversion(expr* e, TYPETAG other);

// Folds constant operands into the first one (b may be null); `target` is
// read only for OP_CONVERT.
expr* constant_fold(expr* a, expr* b, EXPR_OP op, TYPETAG target);

// The tree on the diagnostic stream, one node per line, indented by depth
// (for debugging and tests).
void print_expr_tree(expr* e);
