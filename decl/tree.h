// The decl/tree module: declarators and declaration installation
// (decl/declarator.h), and expression trees with their operators,
// conversions and constant folding (decl/expr.h).
#pragma once

#include "decl/declarator.h"
#include "decl/expr.h"
