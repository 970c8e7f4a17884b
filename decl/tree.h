// Declarators, declaration installation, expression trees, conversions and
// constant folding.
#pragma once

#include "types/types.h"

// ==== declarators and installation ====
#include "symtab/utils.h"

struct bucket;
struct expr;
struct hash_rec;

// The kind of a declarator node; 0 is not a kind.
enum DECL_KIND : uint32_t {
  DK_POINTER = 1,   // a leading * (is_ref 0) or & (is_ref 1)
  DK_FUNCTION = 2,  // a trailing ( parameters ) or ( )
  DK_ARRAY = 3,     // a trailing [ size ]
  DK_ID = 4,        // the declared identifier
  DK_ERROR = 5,     // a declarator found to be in error
};

// One node of a declarator chain, from the outermost node to the DK_ID one.
struct declarator {
  DECL_KIND kind;
  union {
    int32_t is_ref;   // DK_POINTER
    int32_t dim;      // DK_ARRAY: the element count, > 0
    plist* params;    // DK_FUNCTION: the parameter list, or null for ( )
    hash_rec* ident;  // DK_ID
  };
  declarator* inner;  // towards the identifier; none for DK_ID
};

// One declared name with its final type.
struct decl_list {
  hash_rec* ident;
  type_rec* type;
  int32_t is_ref;   // the declarator held a reference (&)
  int32_t offset;   // a local's offset within its block's area
  decl_list* next;
  // A block's declarator: the record bound to the name as soon as the
  // declarator was read (null when the name was already bound in the block),
  // and the storage class written.
  stdr* rec;
  STORAGE_CLASS sc;
  // Meaningful in a list's first node only: its last node, so that
  // dl_append attaches in constant time.  A single node is its own last.
  decl_list* last;
};

// How install_decl binds a name.
enum INSTALL_MODE : int32_t {
  IM_INSTALL = 0,  // a new binding in the current block
  IM_REPLACE = 1,  // a new data record for the innermost visible binding
};

// Records with unset fields (a decl_list node is a list of one), the most
// recently released first.
declarator* d_alloc();
decl_list* dl_alloc();
// Release every node of a declarator chain (not the parameter lists it
// holds, which belong to the types built from them) and of a decl_list,
// once nothing reads them again; null does nothing.
void d_free_chain(declarator* chain);
void dl_free(decl_list* list);

// One declarator component, built innermost first; the arguments a kind does
// not use are null or 0.  An erroneous inner declarator is passed on (the
// size expression and parameter list are released); a component found in
// error is reported and becomes a DK_ERROR node.
declarator* build_decl(DECL_KIND kind, expr* size, int32_t ref, declarator* inner, plist* params,
                       hash_rec* ident);
// Reports and removes every later repetition of a parameter name: 1 if any
// was removed, else 0.
int duplicate_param(plist* list);
// Applies the chain to the bucket's base type: a new node with the name, the
// type and the reference flag, or null when the bucket or chain is in error.
decl_list* insert_decl(bucket* b, declarator* chain);
// `list` with `item` (a node, a list or null) attached after its last node,
// in constant time: both are lists that only dl_append has joined.
decl_list* dl_append(decl_list* list, decl_list* item);
// Binds a new data record to `id`: non-zero when bound, 0 after reporting.
int install_decl(hash_rec* id, type_rec* type, STDR_TAG tag, STORAGE_CLASS sc, int32_t offset,
                 int32_t ref, INSTALL_MODE mode);
// Writes a file-scope declaration's storage, then installs it as a GDECL;
// `init` is 1 when an initializer follows.
void make_global_declaration(hash_rec* id, type_rec* type, int32_t init);
// A file-scope declarator with its storage class (extern declares without
// storage, static writes no export) once it is read, before its
// initializer when `init` is 1.  An array declared without a size is
// completed by end_global_declaration when its initializer list ends, or is
// an array of one.
void begin_global_declaration(decl_list* node, STORAGE_CLASS sc, int32_t init);
// Whether `id` names a function declared static at file scope: its
// definition is local to the file, whatever its own specifiers say.
bool declared_static(hash_rec* id);
// After the initializer of `node` (null when in error): `items` is the item
// count of a brace list, -1 for a single expression.
void end_global_declaration(decl_list* node, int32_t items);
// Binds a block's declarator at once, so that its scope begins right after
// it; install_alloc_local_decls gives it its place.
void bind_local_declaration(decl_list* node, STORAGE_CLASS sc, int32_t init);
// The initializer of a block's declarator `node` (null when in error):
// begin after the '=', one item per expression (`type` the object's or
// element's type), open and close per brace pair, end after it with the
// item count as for end_global_declaration.  The assignments they build run
// when the block's storage is allocated.
void begin_local_initializer(decl_list* node);
bool local_initializer_active();
void local_init_item(type_rec* type, expr* e);
int32_t local_init_open_brace(type_rec* type);
void local_init_close_brace(int32_t n, int32_t k, type_rec* element);
void end_local_initializer(int32_t items);
// Lays out one block's locals in its frame area, installs them, then runs
// their initializers in order; the list's nodes are released.
void install_alloc_local_decls(decl_list* list);
// Releases every node of a parameter list.
void plist_free_all(plist* list);
// The parameter node of a parameter declaration; the name may be null (a
// prototype's unnamed parameter).  A parameter declared as an array or a
// function is a pointer to its element or to the function.
plist* make_param(decl_list* node);
// The list (void): a marker that a function declarator turns into an empty
// parameter list, and that may not be joined with other parameters.
plist* void_params();
// The marker of a parameter list with a parameter in error: a function
// declarator around it becomes a DK_ERROR node without a further message.
plist* error_params();
// The parameter of a named parameter declaration (null when in error); a
// parameter of type void is reported and gives error_params().  The node is
// released.
plist* make_named_param(decl_list* node);
// ==== end of declarators and installation ====

// ==== expression trees, operators, conversions, folding ====

struct hash_rec;
struct actual_arg;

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
    int32_t ival;     // EX_INTCONST
    double fval;      // EX_FLOATCONST
    char* str;        // EX_STRCONST: the text between the quotes
    EXPR_OP op;       // EX_BINOP, EX_UNOP
  };
  union {
    actual_arg* args;  // EX_FCALL: the last argument of a circular list, or null
    expr* left;        // EX_BINOP
    expr* operand;     // EX_UNOP
    expr* next_free;   // on the free list
  };
  expr* right;     // EX_BINOP
  int32_t offset;  // EX_VAR: the frame offset with AUTO_SC, the label's number with STATIC_SC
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
// int, long or unsigned long (an unsigned value held as its bit pattern);
// a floating one of type float (its value already rounded to single
// precision, held as a double) or double.
expr* make_typed_int_const_expr(int32_t value, TYPETAG type);
expr* make_typed_float_const_expr(double value, TYPETAG type);
expr* make_string_const_expr(char* text);
// An EX_VAR node with a provisional type; lookup_var completes it from the
// symbol table or reports "`%s' is undefined" and makes it EX_ERROR.
expr* make_var_expr(hash_rec* id);
void lookup_var(expr* e);
// make_var_expr then lookup_var, in one step (the parser's identifiers).
expr* make_identifier_expr(hash_rec* id);
expr* make_fcall_expr(expr* f, actual_arg* args);
// Appends the argument's converted value; an erroneous argument is left out.
actual_arg* insert_actual_arg(expr* e, actual_arg* list);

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
// The type named by a type name: the specifier (a SPECIFIER code) and an
// abstract declarator chain (null for none), whose innermost node is a
// DK_ID node without an identifier.  TYERROR after a reported error.
type_rec* make_type_name(bucket* b, declarator* abstract);
// The DK_ARRAY node of an abstract declarator without a size, a[] (its
// dimension is 0, "unknown"), around `inner`.
declarator* make_unsized_array_decl(declarator* inner);
// The comma operator: an OP_COMMA node of the right operand's type; an
// erroneous or absent left operand gives the right one.
expr* make_comma_expr(expr* l, expr* r);
// A construct that has no translation: reports "<what> is not implemented"
// unless an operand is already EX_ERROR, releases the operands (any may be
// null) and returns an EX_ERROR node.
expr* make_unimplemented_expr(const char* what, expr* a, expr* b, expr* c);

expr* make_unary_conversion(expr* e);
expr* make_assign_conversion(expr* e, type_rec* t);
expr* make_binary_conversion(expr* e, TYPETAG other);

// Folds constant operands into the first one (b may be null); `target` is
// read only for OP_CONVERT.
expr* constant_fold(expr* a, expr* b, EXPR_OP op, TYPETAG target);

// The tree on the diagnostic stream, one node per line, indented by depth
// (for debugging and tests).
void print_expr_tree(expr* e);

// ==== end of expression trees ====
