// The __builtin_ functions of GNU C (builtins.cpp).  Part of the decl module.
#pragma once

#include "decl/expr.h"

// The call of the built-in `name` (its whole name, "__builtin_clz") with
// the arguments as written (a list made by insert_builtin_arg, or null).
// An unknown built-in, a wrong number of arguments or an argument of the
// wrong kind is reported and gives an erroneous expression.
expr* make_builtin_call(const char* name, actual_arg* args);
