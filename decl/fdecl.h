// Function definitions: the steps around a function's body.
#pragma once

#include <cstdint>

#include "types/types.h"

struct decl_list;
struct declarator;
struct hash_rec;
struct plist;
struct type_rec;

// The function declarator of a definition's chain: the one that gives the
// name its type (f(int a) in int *f(int a)), or null when there is none or
// the chain is in error.
declarator* fdecl_function_declarator(declarator* chain);
// The parameter list a definition's function declarator `fn` (or null)
// gives its body.  For an old-style definition, int f(a, b) int a; char
// *b; { ... }, `decls` holds the declarations between the declarator and
// the body: each names a parameter of the identifier list and gives it its
// type (adjusted as a prototype's parameter is), and a parameter declared
// by none is an int, with a warning.  Declarations of other names, repeated
// ones, storage classes other than register and declarations after a
// prototype are reported.  `decls` is released.
plist* fdecl_params(declarator* fn, decl_list* decls);
// Opens a function definition once its '{' is seen: checks `d` against an
// earlier declaration of the name, installs the function in block 0, opens
// its block, writes the entry code, installs `params` (the definition's own
// list) and pushes the function's control record.  An old-style definition
// (of a type without a prototype) that follows a prototype is held to it,
// as C's compatibility rules have it, and the function keeps the
// prototype's type.  With `d` null (the declaration was in error) or not of
// function type, opens an anonymous body instead: a block and a control
// record, nothing installed or written.
void open_fcn(decl_list* d, plist* params);
// The name of the function whose body is being compiled, as written (not
// an asm label's symbol): "" for a body whose declaration was in error,
// null outside every body.  What __func__ stands for.
const char* fdecl_current_name();
// Places each parameter in the frame and installs it, in source order.  The
// caller passed each as `ftype` says: a prototype's parameters as their
// types, a function's without one with the default argument promotions (a
// float as a double).
void install_store_params(plist* list, type_rec* ftype);
// Ends the definition after its '}': each label used but never placed is
// reported, then the exit label, the exit code, and the function's block
// closed.
void close_fcn();

// inline.  A file-scope declaration of the function `id`, before it is
// installed: whether it says inline, and its storage class.
void fdecl_note_declaration(hash_rec* id, bool is_inline, STORAGE_CLASS sc);
// A use of the function `id` in an expression: a static inline function is
// written once it is used (by code that is written).
void fdecl_note_use(hash_rec* id);
// The end of the file: the code held back that is needed is written (an
// inline definition that a declaration made external, a static inline
// function used by an initializer), the rest dropped.
void fdecl_finish_unit();

// What va_start needs of the function being compiled: whether it ends in a
// `...' (not outside a function, nor for an anonymous body or a definition
// without a prototype), the frame offset of the first argument after its
// named parameters, and its last named parameter: identifier and frame
// offset (null and 0 for none).
struct fdecl_varargs {
  bool variadic;
  int32_t va_offset;
  hash_rec* last_param;
  int32_t last_offset;
};
const fdecl_varargs& fdecl_current_varargs();
