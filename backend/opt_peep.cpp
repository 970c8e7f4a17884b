// The optimiser's rewrites over a function's instructions.
#include "backend/opt_insn.h"

namespace b_opt {

void rewrite(std::vector<Insn>&, const Held&) {}

}  // namespace b_opt
