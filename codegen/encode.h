// Code generation: expression trees, statements and global data become
// back-end operations.
#pragma once

#include "types/types.h"

// ==== expression encoding ====

// ==== end of expression encoding ====

// ==== function bodies and statements ====

// ==== end of function bodies and statements ====

// ==== global data and initializers ====

// ==== end of global data and initializers ====
