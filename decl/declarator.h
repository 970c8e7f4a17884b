// Declarators and the installation of declarations: declarator chains, the
// names they declare with their types, file-scope and block-scope storage,
// parameters and type names.  Part of the decl/tree module (decl/tree.h).
#pragma once

#include <cstdint>

#include "symtab/utils.h"
#include "types/types.h"

struct bucket;
struct gnu_attr;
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

// What the brackets of an array declarator may hold besides its size, in a
// parameter's declarator only: `static` and qualifiers (int a[static 5],
// int a[const 5]), or a `*` for a variable length left unspecified (a[*]).
// AM_ZERO: the size was written and is 0, GNU C's zero-length array.
enum ARRAY_MARK : uint8_t { AM_STATIC = 1, AM_QUALIFIED = 2, AM_STAR = 4, AM_ZERO = 8 };

// One node of a declarator chain, from the outermost node to the DK_ID one.
struct declarator {
  DECL_KIND kind;
  union {
    int32_t is_ref;   // DK_POINTER
    int32_t dim;      // DK_ARRAY: the element count, > 0; 0 without a size (or AM_ZERO); -1 variable
    plist* params;    // DK_FUNCTION: the parameter list, or null for ( )
    hash_rec* ident;  // DK_ID
  };
  // DK_POINTER with is_ref 0: the qualifiers written after the '*', which
  // qualify the pointer itself (char *const p), so the object that an
  // enclosing pointer points to.
  TYPE_QUALIFIER qual;
  declarator* inner;  // towards the identifier; none for DK_ID
  // DK_ARRAY: the size's value when it is not a constant (dim -1), until
  // insert_decl takes it; and the ARRAY_MARK bits of the brackets.
  expr* size;
  uint8_t marks;
  // DK_FUNCTION: PROTOTYPE for a parameter type list (also (void)),
  // ELLIPSIS_PROTO for one ending in ", ...", OLDSTYLE for ( ) and for an
  // identifier list, whose nodes (in `params`) have names and no types yet.
  PARAMSTYLE style;
  // The attributes written after the declarator this node is the outermost
  // node of (e.g. the DK_ID node of x in int x __attribute__ ((mode (HI)))),
  // or null.
  gnu_attr* attrs;
};

// The value of the grammar's `pointer`: 1 for a reference '&'; for a '*' its
// qualifiers (TYPE_QUALIFIER) in the bits above bit 0, so that a plain '*'
// is 0.  build_decl takes it as the reference flag of a DK_POINTER node.
constexpr int32_t pointer_value(TYPE_QUALIFIER qual) { return int32_t(qual) << 1; }
constexpr int32_t kReferenceValue = 1;
// The run-time size of one variable-length array of a declared type, in
// the order its size expression was written: the array's record and the
// expression (null for a[*]).
struct vla_dim {
  type_rec* type;
  expr* size;
  vla_dim* next;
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
  // What the declaration asks beyond its type: the alignment _Alignas gives
  // (0 for none), the variable-length arrays whose sizes the declaration
  // computes (the object itself is one with `vla_object`, held through a
  // pointer in its frame slot), and the array marks a parameter may have
  // (ARRAY_MARK bits: AM_STATIC or AM_QUALIFIED on the array nearest the
  // name, AM_STAR anywhere).
  uint32_t align;
  vla_dim* vla_dims;
  bool vla_object;
  uint8_t marks;
  int32_t is_inline;  // the function specifier inline was written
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
// not use are null or 0.  `ref` is, for a DK_POINTER node, the value
// pointer_value gives it, and the PARAMSTYLE of a DK_FUNCTION node
// (PROTOTYPE, which a list ending in an ellipsis makes ELLIPSIS_PROTO, or
// OLDSTYLE for ( ) and an identifier list).  An erroneous inner declarator
// is passed on (the size expression and parameter list are released); a
// component found in error is reported and becomes a DK_ERROR node.
declarator* build_decl(DECL_KIND kind, expr* size, int32_t ref, declarator* inner, plist* params,
                       hash_rec* ident);
// Reports and removes every later repetition of a parameter name: 1 if any
// was removed, else 0.
int duplicate_param(plist* list);
// Applies the chain to the bucket's base type: a new node with the name, the
// type and the reference flag, or null when the bucket or chain is in error.
decl_list* insert_decl(bucket* b, declarator* chain);
// Whether a member's declaration may stand in a structure or union: no
// marks that only parameters may have, no variably modified type (else
// reported).
bool fits_a_member(const decl_list* node);
// `list` with `item` (a node, a list or null) attached after its last node,
// in constant time: both are lists that only dl_append has joined.
decl_list* dl_append(decl_list* list, decl_list* item);
// Binds a new data record to `id`: non-zero when bound, 0 after reporting.
int install_decl(hash_rec* id, type_rec* type, STDR_TAG tag, STORAGE_CLASS sc, int32_t offset,
                 int32_t ref, INSTALL_MODE mode);
// Writes a file-scope declaration's storage, then installs it as a GDECL;
// `init` is 1 when an initializer follows; `align` is what _Alignas asks
// for beyond the type's own alignment (0 for nothing).
void make_global_declaration(hash_rec* id, type_rec* type, int32_t init, uint32_t align = 0);
// A file-scope declarator with its storage class once it is read, before
// its initializer when `init` is 1 (whose items then go to
// decl/initializer.h).  As in C a name may be declared again with the same
// type: extern declares without storage, a declaration without an
// initializer defines tentatively (see write_tentative_definitions), one
// with an initializer defines at once; static writes no export; typedef
// declares a type name.  An array declared without a size is completed
// by end_global_declaration when its initializer list ends, or is an array
// of one.
void begin_global_declaration(decl_list* node, STORAGE_CLASS sc, int32_t init);
// At the end of the translation unit: the storage of each tentative
// definition (a file-scope object declared without extern and without an
// initializer) that no definition has replaced, zero-filled, in the order
// of the first declarations.
void write_tentative_definitions();
// Whether `id` names a function declared static at file scope: its
// definition is local to the file, whatever its own specifiers say.
bool declared_static(hash_rec* id);
// After the initializer of `node` (null when in error): `items` is the
// top-level element count of a brace list, -1 for a single expression.
void end_global_declaration(decl_list* node, int32_t items);
// Binds a block's declarator at once, so that its scope begins right after
// it (a typedef's type name too); install_alloc_local_decls gives it its
// place.
void bind_local_declaration(decl_list* node, STORAGE_CLASS sc, int32_t init);
// The initializer of a block's declarator `node` (null when in error):
// begin after the '=' (the items then go to decl/initializer.h, whose
// assignments come back through add_local_assignment), end after it with
// the top-level element count as for end_global_declaration.  The
// assignments run when the block's storage is allocated, after the object
// is zeroed if the initializer leaves some of it out.
void begin_local_initializer(decl_list* node);
bool local_initializer_active();
void add_local_assignment(expr* assign);
// A char (or wchar_t) array at byte `at` of the local being initialized,
// from the string literal `str`: `copy` bytes of it copied, the rest of the
// array's `bytes` zeroed, when the block's storage exists.
void add_local_string_copy(expr* str, uint32_t at, uint32_t copy, uint32_t bytes);
void end_local_initializer(int32_t items);
// Lays out one block's locals in its frame area, installs them, then runs
// their initializers in order; the list's nodes are released.  Also for a
// declaration that follows statements, and for the one of a for loop.
void install_alloc_local_decls(decl_list* list);
// While the declaration of a for loop is read (`open`), only objects of
// automatic storage may be declared: the others are reported as they are
// bound.
void set_for_declaration(bool open);
// Marks the array declarator `d` (null or an error passes) with the
// ARRAY_MARK bits of its brackets.
declarator* mark_array_decl(declarator* d, uint8_t marks);
// _Static_assert (e, "text"): reports the text when e, an integer constant,
// is zero.
void check_static_assert(expr* e, const char* text);
// The alignment `_Alignas (e)` asks for: a power of two, or 0 (none, also
// after an error is reported).
uint32_t alignas_value(expr* e);
// Prototype scope: a parameter's name is visible in the array sizes of the
// parameters after it (int f(int n, int a[n])).  Each parameter declaration
// is noted as it is read (the node may be null or a marker); a list begins
// once its first parameter is noted, and ends after its ')'.
void begin_prototype_scope();
void note_prototype_param(const plist* p);
void end_prototype_scope();
// The expression of a name declared by an earlier parameter of an open
// parameter list, or null (the name is looked up as usual).
expr* prototype_name_expr(hash_rec* id);
// The size computations of a variably modified type that make_type_name
// built (assignments to its slots, to run before the type is used), or
// null; taken once.
expr* take_type_name_sizes(type_rec* t);
// Releases every node of a parameter list.
void plist_free_all(plist* list);
// On entry of a function definition whose parameters are placed: the
// sizes of the variable-length arrays their types point to are computed
// into slots of the frame (void f(int n, int a[][n])).
void compute_param_sizes(plist* list);
// `list` (null for none) with the parameter `id` of an identifier list
// added at its end: a node with a name and no type yet.
plist* make_identifier_param(hash_rec* id, plist* list);
// The declaration of an old-style definition's parameter, with the storage
// class written (the chain is released); null when in error.
decl_list* make_old_style_param_decl(bucket* b, declarator* chain);
// Warns of each identifier list in `chain` other than `definition`'s (the
// definition's own function declarator, or null): only a function's
// definition names its parameters so.
void check_identifier_lists(const declarator* chain, const declarator* definition);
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
// The declarator `chain` with the attributes and asm labels written after
// it: an asm label gives the declared name its symbol (st_set_symbol_name),
// the other attributes stay with the chain's outermost node for
// insert_decl.  An asm operand that is not a plain string is reported.
declarator* add_declarator_attributes(declarator* chain, gnu_attr* attrs);
// The type named by a type name: the specifier (a SPECIFIER code) and an
// abstract declarator chain (null for none), whose innermost node is a
// DK_ID node without an identifier.  TYERROR after a reported error.
type_rec* make_type_name(bucket* b, declarator* abstract);
// The DK_ARRAY node of an abstract declarator without a size, a[] (its
// dimension is 0, "unknown"), around `inner`.
declarator* make_unsized_array_decl(declarator* inner);
