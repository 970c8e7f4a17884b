// Initializers: one object's initializer, read item by item as the grammar
// reduces it, walks the object's type with a current position, so that each
// item lands on the element or member it initializes, at a byte offset and
// with that subobject's type.  Part of the decl/tree module.
#pragma once

#include <cstdint>

#include "types/types.h"

struct expr;
struct hash_rec;

// Where an initializer's items go: data written at their offsets (file
// scope and static locals), or assignments run when a block's storage
// exists (automatic locals).
enum INIT_SINK : int32_t { INIT_DATA = 0, INIT_ASSIGN = 1 };

// Begins the initializer of an object of type `type` (TYERROR for a
// declaration in error: its items are only checked); for INIT_ASSIGN, `name`
// is the local whose elements and members are assigned.
void init_begin(type_rec* type, hash_rec* name, INIT_SINK sink);
// One expression item.  It initializes the next scalar element or member,
// descending into aggregates whose braces are left out (brace elision), or
// a whole structure or union of its own type.
void init_expression(expr* e);
// A '{' opens the next subobject (the object itself at first), a '}' closes
// it: its elements or members not listed are zero; items beyond its last
// element or member are reported there ("too many items in initializer").
void init_open_brace();
void init_close_brace();
// Ends the initializer: the number of top-level elements it gave (for an
// array declared without a size), or -1 for a single expression.
int32_t init_end();
// Whether an automatic object's initializer leaves some of it out, so that
// the object is zeroed before the assignments run.
bool init_leaves_gaps();

// A designation in a brace list, one designator at a time: `[e]` (an
// integer constant within the array's bounds) and `.m` (a member of the
// structure or union, also one of an anonymous member), then its '='.  The
// item after it initializes the subobject designated, replacing what was
// given for it before; the items after that go on from there.
void init_designator_index(expr* e);
void init_designator_member(hash_rec* id);
void init_designation_end();

// A compound literal (type){ items }: begun after its '{' (the items go to
// it, in the middle of any other initializer), ended after its '}', which
// gives its object as an l-value.  In a block the object is block storage
// of its own, initialized each time the expression runs; at file scope it
// is static data, labelled __compound_literal.N as gcc labels them, written
// by init_write_pending_literals once the declaration that holds it is.
void compound_literal_begin(type_rec* type);
expr* compound_literal_end();
void init_write_pending_literals();
