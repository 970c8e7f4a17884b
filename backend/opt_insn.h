// The optimiser's instructions: the code of one function as a list, made by
// the generator (opt_gen.cpp), rewritten by the small passes of
// opt_peep.cpp and written out through templates (opt_emit*.cpp), each
// template with its compile-time encoding for the object writer.  Only the
// back end's opt_* files include it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "backend/opt_ir.h"

namespace b_opt {

enum Reg : uint8_t { EAX = 0, ECX = 1, EDX = 2, EBX = 3, ESP = 4, EBP = 5, ESI = 6, EDI = 7, NO_REG = 8 };

const char* reg_name(Reg r);    // "eax"
const char* reg_name8(Reg r);   // "al" (eax to ebx)
const char* reg_name16(Reg r);  // "ax"

// The conditions of jumps and set<cc>, numbered as the i386 numbers them
// (the number with its low bit flipped is the opposite condition).
enum CondCode : uint8_t {
  CC_O = 0, CC_NO = 1, CC_B = 2, CC_AE = 3, CC_E = 4, CC_NE = 5, CC_BE = 6, CC_A = 7,
  CC_S = 8, CC_NS = 9, CC_P = 10, CC_NP = 11, CC_L = 12, CC_GE = 13, CC_LE = 14, CC_G = 15,
};
inline CondCode negated(CondCode c) { return static_cast<CondCode>(c ^ 1); }

enum OpdKind : uint8_t {
  OPD_NONE,
  OPD_REG,   // reg
  OPD_IMM,   // $value
  OPD_MEM,   // value(reg, index, scale), or sym(, index, scale) with sym set (then value is 0)
  OPD_SYM,   // $sym: a symbol's address
};

struct Opd {
  OpdKind kind = OPD_NONE;
  Reg reg = NO_REG;  // OPD_REG, or a memory operand's base
  Reg index = NO_REG;
  uint8_t scale = 1;
  int32_t value = 0;
  const char* sym = nullptr;
};

inline Opd opd_reg(Reg r) {
  Opd o;
  o.kind = OPD_REG;
  o.reg = r;
  return o;
}
inline Opd opd_imm(int32_t v) {
  Opd o;
  o.kind = OPD_IMM;
  o.value = v;
  return o;
}
inline Opd opd_mem(Reg base, int32_t disp, Reg index = NO_REG, uint8_t scale = 1) {
  Opd o;
  o.kind = OPD_MEM;
  o.reg = base;
  o.value = disp;
  o.index = index;
  o.scale = scale;
  return o;
}
inline Opd opd_sym_mem(const char* sym, Reg index = NO_REG, uint8_t scale = 1) {
  Opd o;
  o.kind = OPD_MEM;
  o.sym = sym;
  o.index = index;
  o.scale = scale;
  return o;
}
inline Opd opd_sym(const char* sym) {
  Opd o;
  o.kind = OPD_SYM;
  o.sym = sym;
  return o;
}
inline bool same_opd(const Opd& a, const Opd& b) {
  return a.kind == b.kind && a.reg == b.reg && a.index == b.index && a.scale == b.scale && a.value == b.value &&
         a.sym == b.sym;
}
inline bool uses_reg(const Opd& o, Reg r) {
  return (o.kind == OPD_REG && o.reg == r) || (o.kind == OPD_MEM && (o.reg == r || o.index == r));
}

enum Mn : uint8_t {
  // Two operands, src then dst as AT&T writes them.
  I_MOV, I_MOVB, I_MOVW, I_MOVZB, I_MOVSB, I_MOVZW, I_MOVSW, I_LEA,
  I_ADD, I_SUB, I_AND, I_OR, I_XOR, I_CMP, I_TEST, I_IMUL,
  I_IMUL3,  // $src.value, reg2, dst
  I_SAL, I_SAR, I_SHR,  // count $n or %cl
  // One operand (dst).
  I_NEG, I_NOT, I_INC, I_DEC, I_IDIV, I_DIV, I_PUSH, I_POP, I_SET,  // I_SET: cc, a byte register
  I_CLTD,
  // Control.
  I_JMP, I_JCC, I_CALL, I_CALL_IND, I_LABEL,
  // x87: memory operands (wide: the double or 64-bit integer form).
  I_FLD, I_FILD, I_FST, I_FSTP, I_FISTP, I_FADD, I_FSUB, I_FSUBR, I_FMUL, I_FDIV, I_FDIVR, I_FNSTCW, I_FLDCW,
  // x87: registers of the stack (n: st(n)).
  I_FLDZ, I_FLD1, I_FLD_ST, I_FSTP_ST, I_FXCH, I_FCHS, I_FADDP, I_FSUBP, I_FSUBRP, I_FMULP, I_FDIVP, I_FDIVRP,
  I_FUCOMIP,  // %st(n), %st
  // Lines that are not instructions.
  I_COMMENT,  // the operations of nodes [n, n2) of the function
  I_LINE,     // a line marker: n
  I_CHUNK,    // held-back lines: chunk
  I_DOUBLE,   // a double constant in .rodata under label sym: d
  I_STRING,   // a string literal in .rodata under label sym: text
  I_FRAME,    // the function's frame below the frame pointer: subl $frame, %esp
  I_FRAME_RESET,  // leal -frame(%ebp), %esp (andl $-16, %esp in main)
  I_SAVE_REGS,     // the callee-saved registers the function uses, into their frame words
  I_RESTORE_REGS,  // and back
  I_SLOT_PUSH,     // one stack-machine slot more, the flags kept: leal -8(%esp), %esp
  I_SLOT_POP,      // one slot less: leal 8(%esp), %esp
  I_ARGS_DYN,      // an argument area of n bytes aligned at run time, %esp saved above it
  I_ARGS_DYN_END,  // the area of n bytes given back
  I_ARGS_OWN,      // subl $n, %esp: the area of a call inside another call's arguments
  I_ARGS_OWN_END,  // addl $n, %esp
  I_ZERO,          // rep stosb over n bytes from frame offset value (%eax, %ecx, %edx are free)
  I_DEAD,     // an instruction a rewrite took out
};

struct Insn {
  Mn mn;
  uint8_t cc = 0;     // condition; x87 register number; wide (1) for the memory forms
  uint8_t size = 0;   // I_SET and the loads: unused; x87 memory: 4, 8 (and 2 for the control word)
  Reg reg2 = NO_REG;  // I_IMUL3's source register
  Opd src, dst;
  uint32_t n = 0, n2 = 0;
  union {
    Chunk chunk;
    double d;
    const char* text;
  };
  Insn() : mn(I_DEAD), d(0) {}
};

// Whether an instruction can change control flow or has an effect a
// rewrite cannot see through (labels, calls, held lines).
inline bool is_barrier(Mn m) {
  return m == I_JMP || m == I_JCC || m == I_CALL || m == I_CALL_IND || m == I_LABEL || m == I_CHUNK ||
         m == I_FRAME || m == I_FRAME_RESET || m == I_SAVE_REGS || m == I_RESTORE_REGS || m == I_SLOT_PUSH ||
         m == I_SLOT_POP || m == I_ARGS_DYN || m == I_ARGS_DYN_END || m == I_ARGS_OWN || m == I_ARGS_OWN_END ||
         m == I_ZERO || m == I_DOUBLE || m == I_STRING;
}
inline bool is_pseudo(Mn m) { return m == I_COMMENT || m == I_LINE || m == I_DEAD; }

// The function's frame, known once its code is made: bytes below %ebp.
struct Frame {
  int32_t size = 0;
  bool main = false;
  uint8_t saved = 0;  // the callee-saved registers used (bit per register code)
  int32_t save_at[8] = {};
};

// opt_emit*.cpp: one instruction's line.
void write_insn(const Insn& in, const Held& h, const Frame& f);
// opt_peep.cpp: the rewrites over a function's instructions.
void rewrite(std::vector<Insn>& code, const Held& h);

}  // namespace b_opt
