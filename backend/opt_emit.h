// What the instruction writer of the optimiser takes (opt_emit*.cpp): the
// memory forms each instruction has a template for, so that the generator
// makes only instructions that can be written.  Only the opt_* files
// include it.
#pragma once

#include "backend/opt_insn.h"

namespace b_opt {

enum MemForm : uint8_t {
  MF_BASE,        // disp(base)
  MF_INDEX,       // disp(base, index, scale)
  MF_SYM,         // sym
  MF_SYM_INDEX,   // sym(, index, scale)
};

inline MemForm mem_form(const Opd& m) {
  if (m.sym != nullptr) return m.index == NO_REG ? MF_SYM : MF_SYM_INDEX;
  return m.index == NO_REG ? MF_BASE : MF_INDEX;
}

// Whether instruction `mn` (with x87 size `size`) has a template for the
// memory operand m, as a source (load) or as a destination (store).
bool has_mem_form(Mn mn, const Opd& m, uint8_t size = 0);

// The templates of the indexed forms (opt_emit_index.cpp): false when
// there is none for this instruction and scale.
bool write_indexed_load(Mn mn, const Opd& m, Reg dst);
bool write_indexed_store(Mn mn, Reg src, const Opd& m);
bool write_indexed_imm_store(Mn mn, int32_t value, const Opd& m);
bool write_indexed_x87(Mn mn, uint8_t size, const Opd& m);

}  // namespace b_opt
