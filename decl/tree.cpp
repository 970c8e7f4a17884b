// Declarators and expression trees.
#include "decl/tree.h"

// ==== declarators and installation ====

// ==== end of declarators and installation ====

// ==== expression trees, operators, conversions, folding ====

// ==== end of expression trees ====
