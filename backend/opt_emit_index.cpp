// The optimiser's indexed memory operands, disp(base, index, scale) and
// sym(, index, scale), for the instructions that have them: the loads and
// stores of words, bytes and 16-bit values (each at the scale of its size;
// words and addresses at every scale) and the x87 loads and stores.  They
// are the templates with the most register combinations, so they have a
// file of their own.
#include "backend/emit.h"
#include "backend/opt_emit.h"

namespace b_opt {

namespace {
// Writes instructions whose memory operand has an index register. Each function switches on the
// mnemonic, then on the scale where several are possible, and expands a macro that writes the line
// and returns true. False means that nothing was written, and the callers in opt_emit.cpp then
// report a missing template. The scales accepted here must match the answers of has_mem_form.
const char* R(Reg r) { return reg_name(r); }
}  // namespace

// The scale is turned into text by #S and so belongs to the template, which is why it must be a
// literal and not m.scale. Without a base, the symbol form prints neither m.reg nor m.value.
#define IDX_LOAD(MN, S)                                                                                  \
  if (m.sym == nullptr)                                                                                  \
    EMIT_R("\t" MN "\t%d(%%%s,%%%s," #S "), %%%s", m.value, R(m.reg), R(m.index), R(dst));               \
  else                                                                                                   \
    EMIT_R("\t" MN "\t%s(,%%%s," #S "), %%%s", m.sym, R(m.index), R(dst));                               \
  return true

// The cases need no break because each IDX_LOAD returns on both branches. A scale other than 1, 2,
// 4 or 8, which x86 cannot encode, comes out as false.
#define IDX_LOAD_SCALES(MN)          \
  switch (m.scale) {                 \
    case 1: IDX_LOAD(MN, 1);         \
    case 2: IDX_LOAD(MN, 2);         \
    case 4: IDX_LOAD(MN, 4);         \
    case 8: IDX_LOAD(MN, 8);         \
  }                                  \
  return false

// With base 100, index 3, scale 4 and displacement 8 the address is 100 + 3 * 4 + 8 = 120: I_LEA
// puts 120 in dst, I_MOV the word stored there.
bool write_indexed_load(Mn mn, const Opd& m, Reg dst) {
  switch (mn) {
    case I_MOV: IDX_LOAD_SCALES("movl");
    case I_LEA: IDX_LOAD_SCALES("leal");
    case I_MOVZB:
      // The template below has its scale fixed at 1, so another scale must be turned away here or
      // the line would address the wrong element.
      if (m.scale != 1) return false;
      IDX_LOAD("movzbl", 1);
    case I_MOVSB:
      if (m.scale != 1) return false;
      IDX_LOAD("movsbl", 1);
    case I_MOVZW:
      if (m.scale != 2) return false;
      IDX_LOAD("movzwl", 2);
    case I_MOVSW:
      if (m.scale != 2) return false;
      IDX_LOAD("movswl", 2);
    default: return false;
  }
}

// NAME gives the stored register at the width of the store, while base and index keep their 32-bit
// names.
#define IDX_STORE(MN, S, NAME)                                                                           \
  if (m.sym == nullptr)                                                                                  \
    EMIT_R("\t" MN "\t%%%s, %d(%%%s,%%%s," #S ")", NAME(src), m.value, R(m.reg), R(m.index));            \
  else                                                                                                   \
    EMIT_R("\t" MN "\t%%%s, %s(,%%%s," #S ")", NAME(src), m.sym, R(m.index));                            \
  return true

// src is a third register beside base and index, and for I_MOVB it must be one with a low-byte
// name.
bool write_indexed_store(Mn mn, Reg src, const Opd& m) {
  switch (mn) {
    case I_MOV:
      switch (m.scale) {
        case 1: IDX_STORE("movl", 1, reg_name);
        case 2: IDX_STORE("movl", 2, reg_name);
        case 4: IDX_STORE("movl", 4, reg_name);
        case 8: IDX_STORE("movl", 8, reg_name);
      }
      return false;
    case I_MOVB:
      if (m.scale != 1) return false;
      IDX_STORE("movb", 1, reg_name8);
    case I_MOVW:
      if (m.scale != 2) return false;
      IDX_STORE("movw", 2, reg_name16);
    default: return false;
  }
}

// The immediate is printed first and the displacement second; both are plain numbers, so
// exchanging them would still assemble.
#define IDX_IMM(MN, S)                                                                                   \
  if (m.sym == nullptr)                                                                                  \
    EMIT_R("\t" MN "\t$%d, %d(%%%s,%%%s," #S ")", value, m.value, R(m.reg), R(m.index));                 \
  else                                                                                                   \
    EMIT_R("\t" MN "\t$%d, %s(,%%%s," #S ")", value, m.sym, R(m.index));                                 \
  return true

// Takes the same mnemonics and scales as write_indexed_store, so a constant can replace the stored
// register without a change of address form.
bool write_indexed_imm_store(Mn mn, int32_t value, const Opd& m) {
  switch (mn) {
    case I_MOV:
      switch (m.scale) {
        case 1: IDX_IMM("movl", 1);
        case 2: IDX_IMM("movl", 2);
        case 4: IDX_IMM("movl", 4);
        case 8: IDX_IMM("movl", 8);
      }
      return false;
    case I_MOVB:
      if (m.scale != 1) return false;
      IDX_IMM("movb", 1);
    case I_MOVW:
      if (m.scale != 2) return false;
      IDX_IMM("movw", 2);
    default: return false;
  }
}

#define IDX_X87(MN, S)                                                                                   \
  if (m.sym == nullptr)                                                                                  \
    EMIT_R("\t" MN "\t%d(%%%s,%%%s," #S ")", m.value, R(m.reg), R(m.index));                             \
  else                                                                                                   \
    EMIT_R("\t" MN "\t%s(,%%%s," #S ")", m.sym, R(m.index));                                             \
  return true

// The scale has to equal the operand size. The templates carry the literal scales 8 and 4, so size
// must be one of these two for the test to agree with what is written.
bool write_indexed_x87(Mn mn, uint8_t size, const Opd& m) {
  if (m.scale != size) return false;
  switch (mn) {
    case I_FLD:
      if (size == 8) {
        IDX_X87("fldl", 8);
      }
      IDX_X87("flds", 4);
    // The popping store has an indexed form, but I_FST does not and gives false; a value that must
    // stay on the x87 stack needs another address form.
    case I_FSTP:
      if (size == 8) {
        IDX_X87("fstpl", 8);
      }
      IDX_X87("fstps", 4);
    default: return false;
  }
}

}  // namespace b_opt
