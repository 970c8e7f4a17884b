// The __builtin_ functions of GNU C (builtins.cpp).  Part of the decl module.
#pragma once

#include "decl/expr.h"

// The call of the built-in `name` (its whole name, "__builtin_clz") with
// the arguments as written (a list made by insert_builtin_arg, or null).
// An unknown built-in, a wrong number of arguments or an argument of the
// wrong kind is reported and gives an erroneous expression.
expr* make_builtin_call(const char* name, actual_arg* args);

// __builtin_offsetof (type, designator): the walk along the designator,
// begun at its first member, then one step per ".member" or "[index]"
// (an integer constant), then the offset as an unsigned int constant.  A
// step that names no member, a bit-field, a subscript of something not an
// array or an index that is not a constant is reported, and the end gives
// an erroneous expression.
struct offsetof_walk;
offsetof_walk* offsetof_begin(type_rec* type, hash_rec* member);
offsetof_walk* offsetof_member(offsetof_walk* w, hash_rec* member);
offsetof_walk* offsetof_index(offsetof_walk* w, expr* index);
expr* offsetof_end(offsetof_walk* w);
