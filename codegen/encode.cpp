// Code generation.
#include "codegen/encode.h"

// ==== expression encoding ====

// ==== end of expression encoding ====

// ==== function bodies and statements ====

// ==== end of function bodies and statements ====

// ==== global data and initializers ====

// ==== end of global data and initializers ====
