// The optimiser's instructions written out: one template per instruction
// and operand shape, its registers as register holes (backend/
// x86_regforms.h), so that the text names them and the object takes each
// combination's compile-time encoding.  Comment lines name the operations a
// group of instructions implements, in the stack machine's own words.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "backend/emit.h"
#include "backend/opt_emit.h"
#include "driver/message.h"

namespace b_opt {

// Turns the optimiser's instruction records into assembler lines. write_insn is the way in: it
// switches on the mnemonic, writes the fixed sequences for frame, argument area and constants
// itself, and hands the rest to write_one, write_two, write_x87_mem or write_x87_reg. These pick a
// template by operand shape, source before destination, and send indexed memory to the
// write_indexed functions. A shape that matches nothing ends in no_template, so has_mem_form must
// be kept in step with the templates. write_comment builds its text in one shared buffer.
const char* reg_name(Reg r) { return x86_regs::kNames32[r & 7]; }
// In 32-bit code only EAX, ECX, EDX and EBX have a low-byte name, so a byte store, a byte
// extension from a register or a setcc needs its register among those four.
const char* reg_name8(Reg r) { return x86_regs::kNames8[r & 7]; }
const char* reg_name16(Reg r) { return x86_regs::kNames16[r & 7]; }

namespace {

const char* R(Reg r) { return reg_name(r); }

// Callers rely on this not returning: several call it in the middle of a function and would
// otherwise go on to write a template for the wrong operand.
[[noreturn]] void no_template(const Insn& in) { bug("-O: no template for instruction %d", int(in.mn)); }

}  // namespace

// For an indexed operand the answer depends on the scale: I_MOVSW is accepted at scale 2 and
// refused at scale 4, and I_FLD of size 8 needs scale 8. A new template here or in the
// write_indexed functions needs its line in this switch too, or the generator will not be told of
// it.
bool has_mem_form(Mn mn, const Opd& m, uint8_t size) {
  const MemForm f = mem_form(m);
  if (f == MF_BASE || f == MF_SYM) {
    switch (mn) {
      case I_FILD:
      case I_FISTP:
      case I_FNSTCW:
      // These four have a disp(base) template and no symbol one; write_x87_mem refuses a symbol
      // for them.
      case I_FLDCW: return f == MF_BASE;
      default: return true;
    }
  }
  switch (mn) {
    case I_MOV:
    case I_LEA: return true;
    case I_MOVZB:
    case I_MOVSB:
    case I_MOVB: return m.scale == 1;
    case I_MOVZW:
    case I_MOVSW:
    case I_MOVW: return m.scale == 2;
    case I_FLD:
    case I_FSTP: return m.scale == size;
    default: return false;
  }
}

// ---------------------------------------------------------------------------
// Two-operand instructions

#define FORM_RR(MN) EMIT_R("\t" MN "\t%%%s, %%%s", R(in.src.reg), R(in.dst.reg))
// The immediate is printed as a signed number, so 0xFFFFFFFF appears as $-1, which is the same 32
// bits.
#define FORM_IR(MN) EMIT_R("\t" MN "\t$%d, %%%s", in.src.value, R(in.dst.reg))
// The symbol form has no base register and does not print in.src.value, so an offset from the
// symbol counts only if it is part of the sym text. The macro is a bare if/else without a return;
// its users add the return themselves.
#define FORM_MR(MN)                                                            \
  if (in.src.sym == nullptr)                                                   \
    EMIT_R("\t" MN "\t%d(%%%s), %%%s", in.src.value, R(in.src.reg), R(in.dst.reg)); \
  else                                                                         \
    EMIT_R("\t" MN "\t%s, %%%s", in.src.sym, R(in.dst.reg))
// NAME chooses the width of the stored register's name (32, 16 or 8 bits). The base register keeps
// its 32-bit name whatever the width of the store.
#define FORM_RM(MN, NAME)                                                       \
  if (in.dst.sym == nullptr)                                                    \
    EMIT_R("\t" MN "\t%%%s, %d(%%%s)", NAME(in.src.reg), in.dst.value, R(in.dst.reg)); \
  else                                                                          \
    EMIT_R("\t" MN "\t%%%s, %s", NAME(in.src.reg), in.dst.sym)
// With a symbol destination no register is left in the text, hence the plain EMIT in that branch.
#define FORM_IM(MN)                                                             \
  if (in.dst.sym == nullptr)                                                    \
    EMIT_R("\t" MN "\t$%d, %d(%%%s)", in.src.value, in.dst.value, R(in.dst.reg)); \
  else                                                                          \
    EMIT("\t" MN "\t$%d, %s", in.src.value, in.dst.sym)

namespace {

// add, sub, and, or, xor, cmp: every shape, memory as base or symbol.
#define ALU_CASE(MN_ENUM, MN)                                                          \
  case MN_ENUM:                                                                        \
    if (s == OPD_REG && d == OPD_REG) { FORM_RR(MN); return; }                          \
    if (s == OPD_IMM && d == OPD_REG) { FORM_IR(MN); return; }                          \
    if (s == OPD_MEM && d == OPD_REG && !indexed(in.src)) { FORM_MR(MN); return; }      \
    if (s == OPD_REG && d == OPD_MEM && !indexed(in.dst)) { FORM_RM(MN, reg_name); return; } \
    if (s == OPD_IMM && d == OPD_MEM && !indexed(in.dst)) { FORM_IM(MN); return; }      \
    break;

// The templates in this file have no place for an index register. Testing this first keeps an
// index from being dropped silently, which would address the wrong memory.
bool indexed(const Opd& m) { return m.index != NO_REG; }

// A shape with a template returns at once; a break means there is none and leads to no_template at
// the end. For I_CMP the flags come from destination minus source: after cmpl $5, %eax a jl is
// taken when eax is below 5.
void write_two(const Insn& in) {
  const OpdKind s = in.src.kind, d = in.dst.kind;
  switch (in.mn) {
    ALU_CASE(I_ADD, "addl")
    ALU_CASE(I_SUB, "subl")
    ALU_CASE(I_AND, "andl")
    ALU_CASE(I_OR, "orl")
    ALU_CASE(I_XOR, "xorl")
    ALU_CASE(I_CMP, "cmpl")
    case I_MOV:
      if (s == OPD_REG && d == OPD_REG) {
        FORM_RR("movl");
        return;
      }
      if (s == OPD_IMM && d == OPD_REG) {
        FORM_IR("movl");
        return;
      }
      // OPD_SYM is the address of the symbol as an immediate, written with a dollar sign. Reading
      // what is stored at the symbol is the OPD_MEM shape with sym set.
      if (s == OPD_SYM && d == OPD_REG) {
        EMIT_R("\tmovl\t$%s, %%%s", in.src.sym, R(in.dst.reg));
        return;
      }
      if (s == OPD_SYM && d == OPD_MEM && in.dst.sym == nullptr && !indexed(in.dst)) {
        EMIT_R("\tmovl\t$%s, %d(%%%s)", in.src.sym, in.dst.value, R(in.dst.reg));
        return;
      }
      if (s == OPD_MEM && d == OPD_REG) {
        if (indexed(in.src)) {
          // A false result means no template for this scale, so control leaves the switch for
          // no_template instead of trying the unindexed form.
          if (write_indexed_load(in.mn, in.src, in.dst.reg)) return;
          break;
        }
        FORM_MR("movl");
        return;
      }
      if (s == OPD_REG && d == OPD_MEM) {
        if (indexed(in.dst)) {
          if (write_indexed_store(in.mn, in.src.reg, in.dst)) return;
          break;
        }
        FORM_RM("movl", reg_name);
        return;
      }
      if (s == OPD_IMM && d == OPD_MEM) {
        if (indexed(in.dst)) {
          if (write_indexed_imm_store(in.mn, in.src.value, in.dst)) return;
          break;
        }
        FORM_IM("movl");
        return;
      }
      break;
    // These two are stores: a register or an immediate into memory. Narrow loads go through the
    // extending moves below, which define the whole 32-bit register.
    case I_MOVB:
    case I_MOVW: {
      const bool byte = in.mn == I_MOVB;
      if (s == OPD_REG && d == OPD_MEM) {
        if (indexed(in.dst)) {
          if (write_indexed_store(in.mn, in.src.reg, in.dst)) return;
          break;
        }
        if (byte) {
          FORM_RM("movb", reg_name8);
        } else {
          FORM_RM("movw", reg_name16);
        }
        return;
      }
      if (s == OPD_IMM && d == OPD_MEM) {
        if (indexed(in.dst)) {
          if (write_indexed_imm_store(in.mn, in.src.value, in.dst)) return;
          break;
        }
        if (byte) {
          FORM_IM("movb");
        } else {
          FORM_IM("movw");
        }
        return;
      }
      break;
    }
    // testl ands its operands for the flags and leaves both registers unchanged.
    case I_TEST:
      if (s == OPD_REG && d == OPD_REG) {
        FORM_RR("testl");
        return;
      }
      if (s == OPD_IMM && d == OPD_REG) {
        FORM_IR("testl");
        return;
      }
      break;
    // The low 32 bits of a product are the same for signed and unsigned operands, so one
    // instruction serves both. A constant factor has no shape here and needs I_IMUL3.
    case I_IMUL:
      if (s == OPD_REG && d == OPD_REG) {
        FORM_RR("imull");
        return;
      }
      if (s == OPD_MEM && d == OPD_REG && !indexed(in.src)) {
        FORM_MR("imull");
        return;
      }
      break;
    // The register factor is in reg2 and the result goes to dst, so the factor survives when the
    // two differ: value 12 gives dst = reg2 * 12. The operand kinds are not checked, so the
    // instruction must be built with exactly these fields.
    case I_IMUL3:
      EMIT_R("\timull\t$%d, %%%s, %%%s", in.src.value, R(in.reg2), R(in.dst.reg));
      return;
    // leal computes the address without reading memory and leaves the flags alone, so it can stand
    // between a compare and its jump.
    case I_LEA:
      if (s == OPD_MEM && d == OPD_REG) {
        if (indexed(in.src)) {
          if (write_indexed_load(in.mn, in.src, in.dst.reg)) return;
          break;
        }
        if (in.src.sym != nullptr) break;
        EMIT_R("\tleal\t%d(%%%s), %%%s", in.src.value, R(in.src.reg), R(in.dst.reg));
        return;
      }
      break;
    case I_MOVZB:
    case I_MOVSB:
    case I_MOVZW:
    case I_MOVSW:
      // The source is named at its narrow width and the destination at 32 bits. A low byte of 0x80
      // becomes 128 with movzbl and -128 with movsbl.
      if (s == OPD_REG && d == OPD_REG) {
        switch (in.mn) {
          case I_MOVZB: EMIT_R("\tmovzbl\t%%%s, %%%s", reg_name8(in.src.reg), R(in.dst.reg)); return;
          case I_MOVSB: EMIT_R("\tmovsbl\t%%%s, %%%s", reg_name8(in.src.reg), R(in.dst.reg)); return;
          case I_MOVZW: EMIT_R("\tmovzwl\t%%%s, %%%s", reg_name16(in.src.reg), R(in.dst.reg)); return;
          // The default stands for I_MOVSW, the one mnemonic of the enclosing case group not named
          // before it.
          default: EMIT_R("\tmovswl\t%%%s, %%%s", reg_name16(in.src.reg), R(in.dst.reg)); return;
        }
      }
      if (s == OPD_MEM && d == OPD_REG) {
        if (indexed(in.src)) {
          if (write_indexed_load(in.mn, in.src, in.dst.reg)) return;
          break;
        }
        switch (in.mn) {
          case I_MOVZB: FORM_MR("movzbl"); return;
          case I_MOVSB: FORM_MR("movsbl"); return;
          case I_MOVZW: FORM_MR("movzwl"); return;
          default: FORM_MR("movswl"); return;
        }
      }
      break;
    case I_SAL:
    case I_SAR:
    case I_SHR:
      // Shifts are written for a register destination; a value in memory has to be loaded first.
      if (d != OPD_REG) break;
      if (s == OPD_IMM) {
        // sarl copies the sign bit in and shrl brings in zeros: shifting -8 right by one gives -4
        // with the first and 0x7FFFFFFC with the second.
        switch (in.mn) {
          case I_SAL: FORM_IR("sall"); return;
          case I_SAR: FORM_IR("sarl"); return;
          default: FORM_IR("shrl"); return;
        }
      }
      // The processor takes a variable shift count from CL and nowhere else, so a count in another
      // register has no template. It uses the low five bits, so a count of 33 shifts by one.
      if (s == OPD_REG && in.src.reg == ECX) {
        switch (in.mn) {
          case I_SAL: EMIT_R("\tsall\t%%cl, %%%s", R(in.dst.reg)); return;
          case I_SAR: EMIT_R("\tsarl\t%%cl, %%%s", R(in.dst.reg)); return;
          default: EMIT_R("\tshrl\t%%cl, %%%s", R(in.dst.reg)); return;
        }
      }
      break;
    default: break;
  }
  no_template(in);
}

// ---------------------------------------------------------------------------
// One-operand instructions

#define FORM_R(MN) EMIT_R("\t" MN "\t%%%s", R(in.dst.reg))
// The operand of a one-operand instruction is in dst, even where the instruction merely reads it,
// as pushl and the divisions do.
#define FORM_M(MN)                                                  \
  if (in.dst.sym == nullptr)                                        \
    EMIT_R("\t" MN "\t%d(%%%s)", in.dst.value, R(in.dst.reg));      \
  else                                                              \
    EMIT("\t" MN "\t%s", in.dst.sym)

#define ONE_CASE(MN_ENUM, MN)                                        \
  case MN_ENUM:                                                      \
    if (in.dst.kind == OPD_REG) { FORM_R(MN); return; }              \
    if (in.dst.kind == OPD_MEM && !indexed(in.dst)) { FORM_M(MN); return; } \
    break;

// setcc writes one byte and leaves the upper 24 bits of the register as they were, so an int
// result also needs clearing or zero extension. B, AE, BE and A test an unsigned compare, L, GE,
// LE and G a signed one. fucomip sets the carry, zero and parity flags, so its results are read
// with the unsigned conditions, and P shows an unordered compare.
void write_set(const Insn& in) {
  const char* r = reg_name8(in.dst.reg);
  switch (in.cc) {
    case CC_O: EMIT_R("\tseto\t%%%s", r); return;
    case CC_NO: EMIT_R("\tsetno\t%%%s", r); return;
    case CC_B: EMIT_R("\tsetb\t%%%s", r); return;
    case CC_AE: EMIT_R("\tsetae\t%%%s", r); return;
    case CC_E: EMIT_R("\tsete\t%%%s", r); return;
    case CC_NE: EMIT_R("\tsetne\t%%%s", r); return;
    case CC_BE: EMIT_R("\tsetbe\t%%%s", r); return;
    case CC_A: EMIT_R("\tseta\t%%%s", r); return;
    case CC_S: EMIT_R("\tsets\t%%%s", r); return;
    case CC_NS: EMIT_R("\tsetns\t%%%s", r); return;
    case CC_P: EMIT_R("\tsetp\t%%%s", r); return;
    case CC_NP: EMIT_R("\tsetnp\t%%%s", r); return;
    case CC_L: EMIT_R("\tsetl\t%%%s", r); return;
    case CC_GE: EMIT_R("\tsetge\t%%%s", r); return;
    case CC_LE: EMIT_R("\tsetle\t%%%s", r); return;
    case CC_G: EMIT_R("\tsetg\t%%%s", r); return;
  }
  no_template(in);
}

// The target label is in in.text. The flags must still be those of the compare, so nothing that
// changes them may be placed between the two.
void write_jcc(const Insn& in) {
  const char* l = in.text;
  switch (in.cc) {
    case CC_O: EMIT("\tjo\t%s", l); return;
    case CC_NO: EMIT("\tjno\t%s", l); return;
    case CC_B: EMIT("\tjb\t%s", l); return;
    case CC_AE: EMIT("\tjae\t%s", l); return;
    case CC_E: EMIT("\tje\t%s", l); return;
    case CC_NE: EMIT("\tjne\t%s", l); return;
    case CC_BE: EMIT("\tjbe\t%s", l); return;
    case CC_A: EMIT("\tja\t%s", l); return;
    case CC_S: EMIT("\tjs\t%s", l); return;
    case CC_NS: EMIT("\tjns\t%s", l); return;
    case CC_P: EMIT("\tjp\t%s", l); return;
    case CC_NP: EMIT("\tjnp\t%s", l); return;
    case CC_L: EMIT("\tjl\t%s", l); return;
    case CC_GE: EMIT("\tjge\t%s", l); return;
    case CC_LE: EMIT("\tjle\t%s", l); return;
    case CC_G: EMIT("\tjg\t%s", l); return;
  }
  no_template(in);
}

// For I_IDIV and I_DIV the operand is the divisor. The dividend is EDX:EAX, so EDX must be set
// first, by cltd for signed division or to zero for unsigned. Dividing -7 by 2 with idivl leaves
// -3 in EAX and -1 in EDX.
void write_one(const Insn& in) {
  switch (in.mn) {
    ONE_CASE(I_NEG, "negl")
    ONE_CASE(I_NOT, "notl")
    ONE_CASE(I_INC, "incl")
    ONE_CASE(I_DEC, "decl")
    ONE_CASE(I_IDIV, "idivl")
    ONE_CASE(I_DIV, "divl")
    ONE_CASE(I_PUSH, "pushl")
    case I_POP:
      if (in.dst.kind == OPD_REG) {
        FORM_R("popl");
        return;
      }
      break;
    // The star marks an indirect call: with a register the target is its value, with memory it is
    // the word stored there.
    case I_CALL_IND:
      if (in.dst.kind == OPD_REG) {
        EMIT_R("\tcall\t*%%%s", R(in.dst.reg));
        return;
      }
      if (in.dst.kind == OPD_MEM && !indexed(in.dst)) {
        if (in.dst.sym == nullptr) {
          EMIT_R("\tcall\t*%d(%%%s)", in.dst.value, R(in.dst.reg));
        } else {
          EMIT("\tcall\t*%s", in.dst.sym);
        }
        return;
      }
      break;
    case I_SET:
      if (in.dst.kind == OPD_REG) {
        write_set(in);
        return;
      }
      break;
    default: break;
  }
  no_template(in);
}

// ---------------------------------------------------------------------------
// x87

#define X87_M(MN)                                                   \
  if (m.sym == nullptr)                                             \
    EMIT_R("\t" MN "\t%d(%%%s)", m.value, R(m.reg));                \
  else                                                              \
    EMIT("\t" MN "\t%s", m.sym);                                    \
  return

// The memory operand is in dst for loads and arithmetic as well as for stores. Each X87_M ends in
// a return, so the cases do not run into each other although they have no break.
void write_x87_mem(const Insn& in) {
  const Opd& m = in.dst;
  // Size 8 selects the double form (suffix l) or the 64-bit integer form; other sizes take the
  // 4-byte one.
  const bool wide = in.size == 8;
  if (indexed(m)) {
    if (write_indexed_x87(in.mn, in.size, m)) return;
    no_template(in);
  }
  switch (in.mn) {
    case I_FLD:
      if (wide) {
        X87_M("fldl");
      }
      X87_M("flds");
    case I_FST:
      if (wide) {
        X87_M("fstl");
      }
      X87_M("fsts");
    case I_FSTP:
      if (wide) {
        X87_M("fstpl");
      }
      X87_M("fstps");
    case I_FADD:
      if (wide) {
        X87_M("faddl");
      }
      X87_M("fadds");
    case I_FSUB:
      if (wide) {
        X87_M("fsubl");
      }
      X87_M("fsubs");
    // The reversed form takes the register from memory. With 3 in st and 10 in memory, fsub leaves
    // -7 and fsubr leaves 7; fdiv and fdivr differ in the same way.
    case I_FSUBR:
      if (wide) {
        X87_M("fsubrl");
      }
      X87_M("fsubrs");
    case I_FMUL:
      if (wide) {
        X87_M("fmull");
      }
      X87_M("fmuls");
    case I_FDIV:
      if (wide) {
        X87_M("fdivl");
      }
      X87_M("fdivs");
    case I_FDIVR:
      if (wide) {
        X87_M("fdivrl");
      }
      X87_M("fdivrs");
    default: break;
  }
  // The instructions left have a base form alone, and their templates would print a base register
  // that a symbol operand does not have.
  if (m.sym != nullptr) no_template(in);
  switch (in.mn) {
    // The integer is read as signed. The word 0xFFFFFFFF loads as -1 with fildl, but as 4294967295
    // with fildll when the word above it is zero.
    case I_FILD:
      if (wide) {
        EMIT_R("\tfildll\t%d(%%%s)", m.value, R(m.reg));
      } else {
        EMIT_R("\tfildl\t%d(%%%s)", m.value, R(m.reg));
      }
      return;
    // The value is rounded by the mode in the x87 control word. Under the default, round to
    // nearest, 2.7 is stored as 3; to get C's truncation to 2 the mode must be changed first,
    // which is what fnstcw and fldcw allow.
    case I_FISTP:
      if (wide) {
        EMIT_R("\tfistpll\t%d(%%%s)", m.value, R(m.reg));
      } else {
        EMIT_R("\tfistpl\t%d(%%%s)", m.value, R(m.reg));
      }
      return;
    case I_FNSTCW: EMIT_R("\tfnstcw\t%d(%%%s)", m.value, R(m.reg)); return;
    case I_FLDCW: EMIT_R("\tfldcw\t%d(%%%s)", m.value, R(m.reg)); return;
    default: break;
  }
  no_template(in);
}

// The stack position becomes part of the template's text through #N, so each position has a
// template of its own.
#define ST_CASE(N, MN) \
  case N: EMIT("\t" MN "\t%%st(" #N ")"); return;
// in.cc holds the stack position here, not a condition. The closing break leaves the caller's
// switch, so a position outside 0 to 7 reaches no_template.
#define ST_ALL(MN) \
  switch (in.cc) { ST_CASE(0, MN) ST_CASE(1, MN) ST_CASE(2, MN) ST_CASE(3, MN) ST_CASE(4, MN) ST_CASE(5, MN) ST_CASE(6, MN) ST_CASE(7, MN) } \
  break

// The GNU assembler's AT&T names for the popping subtractions and divisions to st(1) are the
// reverse of Intel's. With 3 in st and 10 in st(1), fsubp leaves 3 - 10 = -7 and fsubrp leaves 10
// - 3 = 7. Check the operand order against this before exchanging a pair.
void write_x87_reg(const Insn& in) {
  switch (in.mn) {
    case I_FLDZ: EMIT("\tfldz"); return;
    case I_FLD1: EMIT("\tfld1"); return;
    case I_FCHS: EMIT("\tfchs"); return;
    case I_FADDP: EMIT("\tfaddp\t%%st, %%st(1)"); return;
    case I_FSUBP: EMIT("\tfsubp\t%%st, %%st(1)"); return;
    case I_FSUBRP: EMIT("\tfsubrp\t%%st, %%st(1)"); return;
    case I_FMULP: EMIT("\tfmulp\t%%st, %%st(1)"); return;
    case I_FDIVP: EMIT("\tfdivp\t%%st, %%st(1)"); return;
    case I_FDIVRP: EMIT("\tfdivrp\t%%st, %%st(1)"); return;
    case I_FLD_ST: ST_ALL("fld");
    case I_FSTP_ST: ST_ALL("fstp");
    case I_FXCH: ST_ALL("fxch");
    // st is compared with the stack position in in.cc, the result goes straight to the processor
    // flags, and st is popped. An unordered compare sets zero, parity and carry together.
    // Positions 1 and 2 have templates.
    case I_FUCOMIP:
      switch (in.cc) {
        case 1: EMIT("\tfucomip\t%%st(1), %%st"); return;
        case 2: EMIT("\tfucomip\t%%st(2), %%st"); return;
        default: break;
      }
      break;
    default: break;
  }
  no_template(in);
}

// ---------------------------------------------------------------------------
// The comment of a group: the operations of its nodes, as the stack machine
// names them in its own comments.  The line is put together in one buffer
// kept for the run, with the names copied and the numbers converted by hand.

struct CommentLine {
  // buf.size() is the space available; len says how much of it is text.
  std::vector<char> buf;
  size_t len = 0;
  // Gives space for n bytes after the text so far. Growing may move the buffer, so a pointer from
  // an earlier call must not be used afterwards. On an empty buffer a request for 6 bytes makes it
  // 4102 long, and later ones mostly find room.
  char* room(size_t n) {
    if (buf.size() - len < n) buf.resize(std::max(buf.size() * 2, len + n + 4096));
    return buf.data() + len;
  }
  // Takes the end of what was written into the space from the last room call; until then that text
  // does not count.
  void done(char* end) { len = size_t(end - buf.data()); }
};

// N includes the closing NUL, which is not copied: "; " has N = 3 and adds two bytes. Like the
// helpers below it returns the new end and checks no bounds, so the caller must have reserved the
// space.
template <size_t N>
char* lit(char* p, const char (&s)[N]) {
  memcpy(p, s, N - 1);
  return p + N - 1;
}
char* str(char* p, const char* s, size_t n) {
  memcpy(p, s, n);
  return p + n;
}
char* tag_text(char* p, uint8_t t) {
  const std::string_view s = b_emit::typetag_text(static_cast<TYPETAG>(t));
  if (s.empty()) return lit(p, "?");
  return str(p, s.data(), s.size());
}
char* op_text(char* p, uint8_t o) {
  const b_emit::OpText& s = b_emit::arith_op_text(static_cast<B_ARITH_REL_OP>(o));
  return str(p, s.text, size_t(s.len));
}
char* num(char* p, int32_t v) { return b_template_detail::put_int<0>(p, v); }
char* unum(char* p, uint32_t v) { return b_template_detail::put_unsigned<0>(p, v); }

// The longest text of a node apart from the names it carries.
constexpr size_t kNodeRoom = 192;

// The helper calls are nested, so the text is written from the innermost call outwards: an
// N_PUSH_LOC with n.i = -8 gives "b_push_loc_addr (offset = -8)". A kind that prints n.s must be
// listed in this first switch, or its name length stays 0 and the name is left out.
void node_text(CommentLine& out, const Node& n) {
  size_t name = 0;
  switch (n.kind) {
    case N_PUSH_EXT:
    case N_JUMP:
    case N_COND_JUMP:
    case N_DISPATCH:
    case N_CALL:
    case N_LABEL: name = strlen(n.s); break;
    default: break;
  }
  // Space is reserved once for the whole node, so the text around the name has to fit in
  // kNodeRoom.
  char* p = out.room(kNodeRoom + name);
  switch (n.kind) {
    case N_POP: p = lit(p, "b_pop ()"); break;
    case N_PUSH_EXT: p = lit(str(lit(p, "b_push_ext_addr ("), n.s, name), ")"); break;
    case N_PUSH_LOC: p = lit(num(lit(p, "b_push_loc_addr (offset = "), n.i), ")"); break;
    case N_DEREF: p = lit(tag_text(lit(p, "b_deref ("), n.t), ")"); break;
    case N_PUSH_INT: p = lit(num(lit(p, "b_push_const_int ("), n.i), ")"); break;
    case N_PUSH_DOUBLE:
      p = lit(b_template_detail::put_double_e16(lit(p, "b_push_const_double ("), n.d), ")");
      break;
    case N_PUSH_STRING: p = lit(p, "b_push_const_string"); break;
    case N_ASSIGN: p = lit(tag_text(lit(p, "b_assign ("), n.t), ")"); break;
    case N_CONVERT: p = lit(tag_text(lit(tag_text(lit(p, "b_convert ("), n.t), " -> "), n.t2), ")"); break;
    case N_NEGATE: p = lit(tag_text(lit(p, "b_negate ("), n.t), ")"); break;
    case N_INC_DEC: {
      static const char* const kinds[] = {"PRE-INC", "POS-INC", "PRE-DEC", "POST-DEC"};
      // The table is in the order of the values of n.a; a value past its end prints a question
      // mark instead of reading beyond it.
      const char* k = n.a <= 3 ? kinds[n.a] : "?";
      p = lit(str(lit(tag_text(lit(p, "b_inc_dec ("), n.t), ", "), k, strlen(k)), ")");
      break;
    }
    case N_ARITH: p = lit(tag_text(lit(op_text(lit(p, "b_arith_rel_op ("), n.a), ", "), n.t), ")"); break;
    case N_PTR_ARITH:
      p = lit(unum(lit(tag_text(lit(op_text(lit(p, "b_ptr_arith_op ("), n.a), ", "), n.t), ", size = "), n.u), ")");
      break;
    case N_BIT: {
      const char* o = b_bit_op_string(static_cast<B_BIT_OP>(n.a));
      p = lit(tag_text(lit(str(lit(p, "b_bit_op ("), o, strlen(o)), ", "), n.t), ")");
      break;
    }
    case N_BIT_NOT: p = lit(tag_text(lit(p, "b_bit_not ("), n.t), ")"); break;
    case N_LOG_NOT: p = lit(tag_text(lit(p, "b_log_not ("), n.t), ")"); break;
    case N_DUP: p = lit(p, "b_duplicate ()"); break;
    case N_JUMP: p = lit(str(lit(p, "b_jump ( destination = "), n.s, name), " )"); break;
    case N_COND_JUMP:
      p = tag_text(lit(p, "b_cond_jump ("), n.t);
      p = n.a ? lit(p, ", NON-ZERO, ") : lit(p, ", ZERO, ");
      p = lit(str(p, n.s, name), ")");
      break;
    case N_DISPATCH:
      p = lit(tag_text(lit(op_text(lit(p, "b_dispatch ("), n.a), ","), n.t), ", ");
      p = str(lit(num(p, n.i), ", "), n.s, name);
      p = n.u ? lit(p, ", pop on jump )") : lit(p, ", no pop on jump )");
      break;
    case N_PARAM: p = lit(tag_text(lit(p, "b_store_formal_param ("), n.t), ")"); break;
    case N_LOCALS: p = lit(unum(lit(p, "b_alloc_local_vars ( size = "), n.u), " )"); break;
    case N_RESTORE: p = lit(num(lit(p, "b_restore_stack (offset = "), n.i), ")"); break;
    case N_ZERO_FILL: p = lit(unum(lit(num(lit(p, "b_zero_fill (offset = "), n.i), ", size = "), n.u), ")"); break;
    case N_RETURN: p = lit(tag_text(lit(p, "b_encode_return ("), n.t), ")"); break;
    case N_ARGLIST: p = lit(num(lit(p, "b_alloc_arglist ("), n.i), " bytes)"); break;
    case N_LOAD_ARG: p = lit(tag_text(lit(p, "b_load_arg ("), n.t), ")"); break;
    case N_CALL: p = lit(tag_text(lit(str(lit(p, "b_funcall_by_name ("), n.s, name), ", "), n.t), ")"); break;
    case N_CALL_PTR: p = lit(tag_text(lit(p, "b_funcall_by_ptr ("), n.t), ")"); break;
    case N_LABEL: p = lit(str(lit(p, "b_label ("), n.s, name), ")"); break;
    // These kinds have no text: p stays where it was and done adds nothing.
    case N_CODE:
    case N_UNKNOWN:
    case N_PROLOGUE:
    case N_EPILOGUE:
    case N_LINE: break;
  }
  out.done(p);
}

// Reused by each call of write_comment, which resets len and keeps the storage, so two lines
// cannot be built at the same time.
CommentLine comment;

// The line covers the nodes from in.n up to but not including in.n2, so 4 and 7 mean nodes 4, 5
// and 6. The end is cut to the size of the node list.
void write_comment(const Insn& in, const Held& h) {
  // Comments exist in assembler text alone, so with object output the work is skipped.
  if (b_emit::object_output) return;
  static constexpr char kHead[] = "\t\t\t\t# ";
  constexpr size_t kHeadLen = sizeof kHead - 1;
  comment.len = 0;
  comment.done(lit(comment.room(kHeadLen), kHead));
  for (uint32_t k = in.n, end = uint32_t(std::min<size_t>(in.n2, h.nodes.size())); k < end; ++k) {
    const Node& n = h.nodes[k];
    if (n.kind == N_LINE || n.kind == N_CODE || n.kind == N_UNKNOWN) continue;
    // Text longer than the head means an operation has already been written, and the next needs a
    // separator.
    if (comment.len != kHeadLen) comment.done(lit(comment.room(2), "; "));
    node_text(comment, n);
  }
  // Nothing was added after the head, for example because the group held just line markers, so no
  // empty comment is written.
  if (comment.len == kHeadLen) return;
  comment.done(lit(comment.room(1), "\n"));
  b_emit::out_put(comment.buf.data(), comment.len);
}

}  // namespace

// Some fields change meaning with the mnemonic: in.n is a node index for I_COMMENT, a source line
// for I_LINE and a byte count for the argument areas and I_ZERO.
void write_insn(const Insn& in, const Held& h, const Frame& f) {
  switch (in.mn) {
    case I_DEAD: return;
    case I_COMMENT: write_comment(in, h); return;
    case I_LINE: b_lineno_comment(int(in.n)); return;
    case I_CHUNK: write_chunk(in.chunk); return;
    case I_LABEL: b_label(in.text); return;
    case I_JMP: EMIT("\tjmp\t%s", in.text); return;
    case I_JCC: write_jcc(in); return;
    case I_CALL: EMIT("\tcall\t%s", in.text); return;
    case I_CLTD: EMIT("\tcltd"); return;
    case I_FRAME:
      if (f.size != 0) EMIT("\tsubl\t$%d, %%esp", f.size);
      return;
    case I_FRAME_RESET:
      // ESP is computed afresh from EBP, so whatever was left on the stack is dropped. For f.main
      // it is then rounded down to a multiple of 16: an address ending in E8 becomes one ending in
      // E0.
      EMIT("\tleal\t%d(%%ebp), %%esp", -f.size);
      if (f.main) EMIT("\tandl\t$-16, %%esp");
      return;
    case I_SAVE_REGS:
    case I_RESTORE_REGS:
      // EBX, ESI and EDI belong to the caller under the i386 convention. Those whose bit is set in
      // f.saved are moved to or from their places relative to EBP, so ESP does not matter here,
      // but EBP must still be the frame's.
      for (Reg r : {EBX, ESI, EDI}) {
        if ((f.saved & (1u << r)) == 0) continue;
        if (in.mn == I_SAVE_REGS) {
          EMIT_R("\tmovl\t%%%s, %d(%%%s)", R(r), f.save_at[r], R(EBP));
        } else {
          EMIT_R("\tmovl\t%d(%%%s), %%%s", f.save_at[r], R(EBP), R(r));
        }
      }
      return;
    // A slot is 8 bytes. leal moves ESP without touching the flags, which subl and addl would
    // change.
    case I_SLOT_PUSH: EMIT("\tleal\t-8(%%esp), %%esp"); return;
    case I_SLOT_POP: EMIT("\tleal\t8(%%esp), %%esp"); return;
    // Aligns the stack when its depth is not known and keeps the old ESP just above the arguments.
    // With ESP 0x1008 and n = 16, 0x1008 is stored at 0x1000 and ESP ends at 0xFF0. EAX is
    // overwritten.
    case I_ARGS_DYN:
      EMIT("\tmovl\t%%esp, %%eax");
      // Makes room for the saved ESP before rounding. With ESP already at 0x1000 the rounding
      // alone would change nothing, and the store would overwrite the value on top of the stack.
      EMIT("\tsubl\t$4, %%esp");
      EMIT("\tandl\t$-16, %%esp");
      EMIT("\tmovl\t%%eax, (%%esp)");
      EMIT("\tsubl\t$%d, %%esp", int32_t(in.n));
      return;
    // Needs the same n as the matching I_ARGS_DYN, so that the addl lands on the saved ESP. It
    // goes through ECX because EAX, and EDX for a 64-bit result, may hold what the call returned.
    case I_ARGS_DYN_END:
      EMIT("\taddl\t$%d, %%esp", int32_t(in.n));
      EMIT("\tmovl\t(%%esp), %%ecx");
      EMIT("\tmovl\t%%ecx, %%esp");
      return;
    case I_ARGS_OWN: EMIT("\tsubl\t$%d, %%esp", int32_t(in.n)); return;
    case I_ARGS_OWN_END: EMIT("\taddl\t$%d, %%esp", int32_t(in.n)); return;
    // rep stosb stores AL at EDI, ECX times. EDI may hold a value that must survive, so it is kept
    // in EDX meanwhile; EAX, ECX and EDX are lost. Offset -20 with n = 12 clears the bytes from
    // EBP-20 to EBP-9.
    case I_ZERO:
      EMIT("\tmovl\t%%edi, %%edx");
      EMIT("\tleal\t%d(%%ebp), %%edi", in.src.value);
      EMIT("\tmovl\t$%u, %%ecx", in.n);
      EMIT("\txorl\t%%eax, %%eax");
      EMIT("\trep stosb");
      EMIT("\tmovl\t%%edx, %%edi");
      return;
    case I_DOUBLE: {
      uint64_t bits;
      // Copying the bytes gives the exact bit pattern. The low half is written first, as x86
      // memory order requires: 1.0 becomes .long 0 and then .long 1072693248 (0x3FF00000).
      memcpy(&bits, &in.d, sizeof bits);
      EMIT("\t.section\t.rodata");
      EMIT("\t.align\t%d", 8);
      b_label(in.src.sym);
      EMIT("\t.long\t%d", static_cast<int32_t>(static_cast<uint32_t>(bits)));
      EMIT("\t.long\t%d", static_cast<int32_t>(static_cast<uint32_t>(bits >> 32)));
      // Returns to the code section, or the instructions that follow would be placed among the
      // constants.
      EMIT("\t.text");
      return;
    }
    case I_STRING:
      EMIT("\t.section\t.rodata");
      b_label(in.src.sym);
      // in.text goes between the quotes as it stands, so it must already be escaped for the
      // assembler. .string adds the closing NUL itself.
      EMIT(".string\t\"%s\"", in.text);
      EMIT("\t.text");
      return;
    case I_NEG:
    case I_NOT:
    case I_INC:
    case I_DEC:
    case I_IDIV:
    case I_DIV:
    case I_PUSH:
    case I_POP:
    case I_SET:
    case I_CALL_IND: write_one(in); return;
    case I_FLD:
    case I_FILD:
    case I_FST:
    case I_FSTP:
    case I_FISTP:
    case I_FADD:
    case I_FSUB:
    case I_FSUBR:
    case I_FMUL:
    case I_FDIV:
    case I_FDIVR:
    case I_FNSTCW:
    case I_FLDCW: write_x87_mem(in); return;
    case I_FLDZ:
    case I_FLD1:
    case I_FLD_ST:
    case I_FSTP_ST:
    case I_FXCH:
    case I_FCHS:
    case I_FADDP:
    case I_FSUBP:
    case I_FSUBRP:
    case I_FMULP:
    case I_FDIVP:
    case I_FDIVRP:
    case I_FUCOMIP: write_x87_reg(in); return;
    // A mnemonic not listed above lands here too; if write_two does not know it, no_template
    // reports it.
    default: write_two(in); return;
  }
}

}  // namespace b_opt

namespace x86_regs {
// The test keeps a null name from reaching %s.
void register_not_allowed(const char* name) { bug("-O: register %s has no template here", name ? name : "(null)"); }
}  // namespace x86_regs
