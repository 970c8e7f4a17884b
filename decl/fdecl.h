// Function definitions: the steps around a function's body.
#pragma once

#include <cstdint>

struct decl_list;
struct declarator;
struct plist;

// The parameter list written in a definition's declarator chain: that of the
// function declarator that gives the name its type (f in int *f(int a)), or
// null when there is none or the chain is in error.
plist* fdecl_params(declarator* chain);
// Opens a function definition once its '{' is seen: checks `d` against an
// earlier declaration of the name, installs the function in block 0, opens
// its block, writes the entry code, installs `params` (the definition's own
// list) and pushes the function's control record.  With `d` null (the
// declaration was in error) or not of function type, opens an anonymous body
// instead: a block and a control record, nothing installed or written.
void open_fcn(decl_list* d, plist* params);
// Places each parameter in the frame and installs it, in source order.
void install_store_params(plist* list);
// Ends the definition after its '}': each label used but never placed is
// reported, then the exit label, the exit code, and the function's block
// closed.
void close_fcn();
