// Declarators, declaration installation, expression trees, conversions and
// constant folding.
#pragma once

#include "types/types.h"

// ==== declarators and installation ====

// ==== end of declarators and installation ====

// ==== expression trees, operators, conversions, folding ====

// ==== end of expression trees ====
