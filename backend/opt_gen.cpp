// The optimiser's code generator: one walk over a held function's nodes
// with a stack of values that are not yet in any slot, in the manner of
// TinyCC's value stack.
//
// A pushed value stays what it is as long as it can: a constant, the
// address of a frame slot or a symbol (with an index register and a scale,
// or a constant displacement, once pointer arithmetic is done on it), a
// value in memory not yet loaded, a register, an x87 register, or the
// flags of a comparison.  An operation takes its operands in whatever form
// its instruction accepts (a constant, a register, a memory operand: "addl
// 8(%ebp), %eax", "cmpl $10, %ebx") and leaves its result in a register or
// as flags; a comparison followed by a conditional jump becomes a compare
// and a jump.  The scalars the analysis gave registers (opt_analyse.cpp)
// are loaded and stored as those registers.  Values pile up in %eax, %ecx
// and %edx; when they run out, or a call needs them, the deepest go to
// frame temporaries, one per stack position.  Doubles live in the x87
// stack, in the order of the value stack.
//
// Where paths meet (labels), each value on the stack is where the label's
// plan says: a value the paths share stays as it is when it is a constant
// or an address without registers, and is in its position's temporary
// otherwise; a value the paths bring differently is in %eax or st(0) when
// it is the top, else in its temporary.  A label with a single path into it
// takes that path's values as they are.  In a function whose plans do not
// settle, every join has the values in the stack machine's slots instead.
// A function with operations the optimiser does not know is written as the
// stack machine wrote it (write_plain).
//
// The frame: the stack machine's slots (parameter copies and block storage)
// from %ebp down to the lowest offset it handed out; below them the saved
// callee-saved registers, a scratch area, the temporaries, and at the
// bottom the argument area of the calls made outside other calls' arguments
// (%esp stays put; a call inside another's arguments takes its own area).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "backend/emit.h"
#include "backend/opt.h"
#include "backend/opt_analyse.h"
#include "backend/opt_emit.h"
#include "backend/opt_insn.h"
#include "backend/x86_ops.h"
#include "driver/message.h"

namespace b_opt {

// ---------------------------------------------------------------------------
// What the generator translates

namespace {

bool word(TYPETAG t) { return ty_is_word_value(t); }
bool narrow(TYPETAG t) { return ty_class(t) == TC_CHAR || ty_class(t) == TC_SHORT; }
bool integer_like(TYPETAG t) { return word(t) || narrow(t); }
bool floating(TYPETAG t) { return t == TYFLOAT || t == TYDOUBLE; }
bool scalar(TYPETAG t) { return integer_like(t) || floating(t); }

}  // namespace

bool knows(const Node& n) {
  const TYPETAG t = n.tag(), t2 = n.tag2();
  switch (n.kind) {
    case N_CODE:
    case N_UNKNOWN:
    case N_PROLOGUE:
    case N_EPILOGUE:
    case N_LINE:
    case N_LABEL:
    case N_POP:
    case N_PUSH_EXT:
    case N_PUSH_LOC:
    case N_PUSH_INT:
    case N_PUSH_DOUBLE:
    case N_PUSH_STRING:
    case N_DUP:
    case N_JUMP:
    case N_LOCALS:
    case N_RESTORE:
    case N_ZERO_FILL:
    case N_ARGLIST: return true;
    case N_DEREF:
    case N_ASSIGN: return scalar(t);
    case N_CONVERT:
      if (t == t2) return scalar(t);
      if (integer_like(t) && integer_like(t2)) return !(narrow(t) && t2 == TYPTR);
      if (integer_like(t) && floating(t2)) return t != TYPTR;
      if (floating(t) && floating(t2)) return true;
      if (floating(t) && integer_like(t2)) return t2 != TYPTR;
      return false;
    case N_NEGATE: return (word(t) && t != TYPTR) || t == TYDOUBLE;
    case N_INC_DEC: return n.a <= POST_DEC && (integer_like(t) || floating(t));
    case N_ARITH:
      if (n.a > B_NE) return false;
      if (word(t)) return t != TYPTR || n.a >= B_LT;
      return t == TYDOUBLE && n.a != B_MOD;
    case N_PTR_ARITH:
      if (n.u == 0) return false;
      if (word(t) && t != TYPTR) return n.a == B_ADD || n.a == B_SUB;
      return t == TYPTR && n.a == B_SUB;
    case N_BIT: return n.a <= B_OR && word(t) && t != TYPTR;
    case N_BIT_NOT: return word(t) && t != TYPTR;
    case N_LOG_NOT: return word(t) || t == TYDOUBLE;
    case N_COND_JUMP: return (integer_like(t) && ty_class(t) != TC_SHORT) || t == TYDOUBLE;
    case N_DISPATCH:
      return n.a >= B_LT && n.a <= B_NE && (t == TYSIGNEDINT || t == TYSIGNEDLONGINT || t == TYUNSIGNEDINT ||
                                             t == TYUNSIGNEDLONGINT);
    case N_PARAM: return integer_like(t) || floating(t);
    case N_RETURN: return t == TYVOID || scalar(t);
    case N_LOAD_ARG: return word(t) || floating(t);
    case N_CALL:
    case N_CALL_PTR: return t == TYVOID || scalar(t);
  }
  return false;
}


namespace {

// ---------------------------------------------------------------------------
// Values

enum VKind : uint8_t {
  V_IMM,    // a constant word: disp
  V_ADDR,   // an address: base + index * scale + disp, or sym + index * scale + disp
  V_MEM,    // the value at such an address, not loaded yet (mtag: its type in memory)
  V_REG,    // a word in a register (a scratch one, or a register variable's own)
  V_VAR,    // the address of a register variable
  V_FREG,   // a floating value on the x87 stack
  V_FIMM,   // a floating constant: d
  V_FLAGS,  // the result of a comparison, in the flags
};

// How the flags hold a comparison: a condition, or for doubles "equal and
// ordered" and "different or unordered".
enum FlagsKind : uint8_t { FK_CC, FK_EQ_ORDERED, FK_NE_UNORDERED };

// Which extension of a narrow value a register holds.
enum Ext : uint8_t { EXT_NONE, EXT_S8, EXT_U8, EXT_S16, EXT_U16 };

struct Val {
  VKind kind = V_IMM;
  TYPETAG tag = TYSIGNEDINT;   // the value's type
  TYPETAG mtag = TYSIGNEDINT;  // V_MEM: the type in memory
  Reg base = NO_REG, index = NO_REG;
  uint8_t scale = 1;
  int32_t disp = 0;
  const char* sym = nullptr;
  Reg reg = NO_REG;
  Ext ext = EXT_NONE;
  uint8_t var = 0;
  double d = 0;
  CondCode cc = CC_E;
  FlagsKind fk = FK_CC;
};

Ext ext_of(TYPETAG t) {
  switch (t) {
    case TYSIGNEDCHAR: return EXT_S8;
    case TYUNSIGNEDCHAR: return EXT_U8;
    case TYSIGNEDSHORTINT: return EXT_S16;
    case TYUNSIGNEDSHORTINT: return EXT_U16;
    default: return EXT_NONE;
  }
}

// A constant seen as type t (a narrow type keeps its low bytes).
int32_t narrowed(int32_t v, TYPETAG t) {
  switch (t) {
    case TYSIGNEDCHAR: return int8_t(v);
    case TYUNSIGNEDCHAR: return uint8_t(v);
    case TYSIGNEDSHORTINT: return int16_t(v);
    case TYUNSIGNEDSHORTINT: return uint16_t(v);
    default: return v;
  }
}

uint32_t round16(uint32_t n) { return (n + 15) & ~15u; }

int32_t wrap_add(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
int32_t wrap_mul(int32_t a, int32_t b) { return int32_t(uint32_t(a) * uint32_t(b)); }

CondCode swapped(CondCode c) {
  switch (c) {
    case CC_L: return CC_G;
    case CC_G: return CC_L;
    case CC_LE: return CC_GE;
    case CC_GE: return CC_LE;
    case CC_B: return CC_A;
    case CC_A: return CC_B;
    case CC_BE: return CC_AE;
    case CC_AE: return CC_BE;
    default: return c;
  }
}

CondCode condition(B_ARITH_REL_OP op, bool is_signed) {
  switch (op) {
    case B_LT: return is_signed ? CC_L : CC_B;
    case B_LE: return is_signed ? CC_LE : CC_BE;
    case B_GT: return is_signed ? CC_G : CC_A;
    case B_GE: return is_signed ? CC_GE : CC_AE;
    case B_EQ: return CC_E;
    case B_NE: return CC_NE;
    case B_ADD:
    case B_SUB:
    case B_MULT:
    case B_DIV:
    case B_MOD: break;
  }
  return CC_E;
}

bool holds(CondCode c, int32_t l, int32_t r) {
  switch (c) {
    case CC_L: return l < r;
    case CC_LE: return l <= r;
    case CC_G: return l > r;
    case CC_GE: return l >= r;
    case CC_B: return uint32_t(l) < uint32_t(r);
    case CC_BE: return uint32_t(l) <= uint32_t(r);
    case CC_A: return uint32_t(l) > uint32_t(r);
    case CC_AE: return uint32_t(l) >= uint32_t(r);
    case CC_E: return l == r;
    case CC_NE: return l != r;
    default: return false;
  }
}

int log2_of(uint32_t v) { return v != 0 && (v & (v - 1)) == 0 ? __builtin_ctz(v) : -1; }

constexpr Reg kScratch[] = {EAX, EDX, ECX};
constexpr unsigned kScratchBits = (1u << EAX) | (1u << EDX) | (1u << ECX);

class Gen {
 public:
  Gen(Held& h, const Analysis& a) : h_(h), a_(a) { code_.reserve(h.nodes.size() * 2 + 16); }

  void run() {
    // Below the stack machine's slots: a word for each callee-saved
    // register used, the scratch area when a conversion or a division may
    // need it, then the temporaries.
    int32_t at = h_.lowest_offset;
    frame_.main = h_.is_main;
    for (const RegVar& v : a_.vars) {
      var_reg_[v.reg] = true;
      frame_.saved |= uint8_t(1u << v.reg);
      at -= 4;
      frame_.save_at[v.reg] = at;
    }
    at = int32_t(-round_to_8(uint32_t(-int64_t(at))));
    if (needs_scratch()) at -= 16;
    scratch_at_ = at;
    temps_base_ = at;
    saved_.resize(a_.labels.size());
    has_saved_.assign(a_.labels.size(), 0);
    const size_t count = h_.nodes.size();
    for (node_ = 0; node_ < count; ++node_) {
      held_ = 0;
      gen_node(h_.nodes[node_]);
    }
    finish_frame();
    rewrite(code_, h_);
    for (const Insn& in : code_) write_insn(in, h_, frame_);
  }

 private:
  Held& h_;
  const Analysis& a_;
  std::vector<Insn> code_;
  std::vector<Val> vs_;    // the value stack
  size_t flags_low_ = 0;   // no entry below it holds flags (only push makes flags entries)
  int uses_[8] = {};       // stack entries using each scratch register
  unsigned held_ = 0;      // scratch registers of the values the node at hand took off the stack
  bool reachable_ = true;
  bool dropped_ = false;   // the last operation left no result: the pop after it has nothing to do
  size_t node_ = 0;
  size_t described_ = 0;   // the first node no comment names yet
  Frame frame_;
  int32_t temps_base_ = 0;
  int32_t scratch_at_ = 0;  // 8 bytes of scratch, then two control words
  uint32_t temps_used_ = 0;
  uint32_t outgoing_ = 0;   // the argument area at the frame's bottom
  bool var_reg_[8] = {};
  std::vector<std::vector<Val>> saved_;
  std::vector<uint8_t> has_saved_;

  struct Call {
    uint32_t area = 0;   // its own area's bytes (a nested call, or one aligned at run time)
    uint32_t words = 0;  // argument words stored
  };
  std::vector<Call> calls_;

  bool static_mode() const { return a_.static_mode; }

  // ---- instructions

  void describe() {
    if (described_ > node_) return;
    Insn c;
    c.mn = I_COMMENT;
    c.n = uint32_t(described_);
    c.n2 = uint32_t(node_ + 1);
    code_.push_back(c);
    described_ = node_ + 1;
  }

  Insn& put(Mn mn) {
    describe();
    code_.emplace_back();
    code_.back().mn = mn;
    return code_.back();
  }

  void put2(Mn mn, const Opd& src, const Opd& dst) {
    Insn& in = put(mn);
    in.src = src;
    in.dst = dst;
  }

  void put1(Mn mn, const Opd& dst) { put(mn).dst = dst; }

  void put_x87(Mn mn, const Opd& m, uint8_t size) {
    Insn& in = put(mn);
    in.dst = m;
    in.size = size;
  }

  void put_st(Mn mn, uint8_t n) { put(mn).cc = n; }

  void put_jump(Mn mn, CondCode cc, const char* l) {
    Insn& in = put(mn);
    in.cc = cc;
    in.text = l;
  }

  void put_n(Mn mn, uint32_t n, int32_t value = 0) {
    Insn& in = put(mn);
    in.n = n;
    in.src.value = value;
  }

  const char* fresh_label() {
    Label l = next_label();
    return keep_string(l.text);
  }

  // ---- registers

  static bool is_scratch(Reg r) { return r == EAX || r == ECX || r == EDX; }
  static unsigned bit(Reg r) { return (1u << r) & 0xFFu; }  // NO_REG (8): none

  static unsigned regs_of(const Val& v) {
    switch (v.kind) {
      case V_REG: return bit(v.reg);
      case V_ADDR:
      case V_MEM: return bit(v.base) | bit(v.index);
      default: return 0;
    }
  }

  static bool refers(const Val& v, Reg r) { return (regs_of(v) & bit(r)) != 0; }

  void count(const Val& v, int by) { count_regs(regs_of(v), by); }
  void count_regs(unsigned m, int by) {
    if ((m & kScratchBits) == 0) return;
    for (Reg r : kScratch) {
      if (m & bit(r)) uses_[r] += by;
    }
  }

  void push(const Val& v) {
    if (v.kind == V_FLAGS && vs_.size() < flags_low_) flags_low_ = vs_.size();
    vs_.push_back(v);
    count(v, 1);
  }

  // The top value off the stack; its registers stay the node's.
  Val pop_raw() {
    Val v = vs_.back();
    vs_.pop_back();
    const unsigned m = regs_of(v);
    count_regs(m, -1);
    held_ |= m & 0x7u;
    return v;
  }

  void clear_stack() {
    vs_.clear();
    std::fill(std::begin(uses_), std::end(uses_), 0);
  }

  // Whether alloc(avoid) finds a register without moving an entry.
  bool has_free(unsigned avoid) const {
    avoid |= held_;
    for (Reg r : kScratch) {
      if (uses_[r] == 0 && !(avoid & bit(r))) return true;
    }
    return false;
  }

  // A scratch register no stack entry and no value of the node uses; the
  // deepest entry using one goes to its temporary when all are taken.
  Reg alloc(unsigned avoid = 0) {
    avoid |= held_;
    for (Reg r : kScratch) {
      if (uses_[r] == 0 && !(avoid & bit(r))) {
        held_ |= bit(r);
        return r;
      }
    }
    for (size_t p = 0; p < vs_.size(); ++p) {
      for (Reg r : kScratch) {
        if (!(avoid & bit(r)) && refers(vs_[p], r)) {
          spill(p);
          if (uses_[r] == 0) {
            held_ |= bit(r);
            return r;
          }
        }
      }
    }
    bug("-O: no register free");
  }

  // The stack entries using register r move to their temporaries.
  void evict(Reg r) {
    for (size_t p = 0; p < vs_.size(); ++p) {
      if (refers(vs_[p], r)) spill(p);
    }
  }

  // ---- the frame

  int32_t temp_at(size_t p) {
    if (p + 1 > temps_used_) temps_used_ = uint32_t(p + 1);
    return temps_base_ - 8 * int32_t(p + 1);
  }

  Opd temp(size_t p) { return opd_mem(EBP, temp_at(p)); }
  Opd scratch(int32_t k = 0) const { return opd_mem(EBP, scratch_at_ + k); }

  static Val mem_at(int32_t off, TYPETAG t, TYPETAG mt) {
    Val v;
    v.kind = V_MEM;
    v.base = EBP;
    v.disp = off;
    v.tag = t;
    v.mtag = mt;
    return v;
  }

  static Val reg_val(Reg r, TYPETAG t, Ext ext = EXT_NONE) {
    Val v;
    v.kind = V_REG;
    v.reg = r;
    v.tag = t;
    v.ext = ext;
    return v;
  }

  static Val imm_val(int32_t x, TYPETAG t = TYSIGNEDINT) {
    Val v;
    v.kind = V_IMM;
    v.disp = x;
    v.tag = t;
    return v;
  }

  static Val freg_val(TYPETAG t) {
    Val v;
    v.kind = V_FREG;
    v.tag = t;
    return v;
  }

  static Val addr_val(Reg base, int32_t disp = 0) {
    Val v;
    v.kind = V_ADDR;
    v.tag = TYPTR;
    v.base = base;
    v.disp = disp;
    return v;
  }

  Reg var_reg(uint8_t var) const { return a_.vars[var].reg; }

  // ---- addresses and operands

  static Opd mem_opd(const Val& v) {
    if (v.sym != nullptr) return opd_sym_mem(v.sym, v.index, v.scale);
    return opd_mem(v.base, v.disp, v.index, v.scale);
  }

  // A memory operand can be written for it: a base (and maybe an index and
  // a displacement), or a symbol with at most an index.
  static bool addressable(const Val& v) {
    if (v.sym != nullptr) return v.disp == 0 && v.base == NO_REG;
    return v.base != NO_REG;
  }

  // Gives an address a base register when its operand cannot be written.
  void fix_address(Val& v) {
    if (addressable(v)) return;
    Reg r = alloc(regs_of(v));
    if (v.sym != nullptr) {
      put2(I_MOV, opd_sym(v.sym), opd_reg(r));
      if (v.base != NO_REG) put2(I_LEA, opd_mem(r, 0, v.base, 1), opd_reg(r));
      v.sym = nullptr;
    } else {
      put2(I_MOV, opd_imm(v.disp), opd_reg(r));
      v.disp = 0;
    }
    v.base = r;
  }

  // The address v's value in register r (flags kept).
  void materialize_addr(Val v, Reg r) {
    if (v.sym == nullptr && v.base == NO_REG && v.index == NO_REG) {
      put2(I_MOV, opd_imm(v.disp), opd_reg(r));
      return;
    }
    if (v.sym != nullptr && v.base == NO_REG && v.index == NO_REG) {
      put2(I_MOV, opd_sym(v.sym), opd_reg(r));
      if (v.disp != 0) put2(I_LEA, opd_mem(r, v.disp), opd_reg(r));
      return;
    }
    if (v.sym == nullptr && v.index == NO_REG && v.disp == 0) {
      if (v.base != r) put2(I_MOV, opd_reg(v.base), opd_reg(r));
      return;
    }
    if (v.sym != nullptr && v.base == NO_REG && v.index == r && !has_free(regs_of(v) | bit(r))) {
      // Every scratch register is taken: the sum in r itself.
      put2(I_LEA, opd_sym_mem(v.sym, r, v.scale), opd_reg(r));
      if (v.disp != 0) put2(I_LEA, opd_mem(r, v.disp), opd_reg(r));
      return;
    }
    if (v.sym != nullptr && v.base != NO_REG && (v.base == r || v.index == r) && !has_free(regs_of(v) | bit(r))) {
      // Every scratch register is taken: one the address does not use is
      // saved on the machine stack around the sum (the flags are kept).
      Reg x = NO_REG;
      for (Reg c : kScratch) {
        if (c != r && c != v.base && c != v.index) x = c;
      }
      if (x != NO_REG) {
        put1(I_PUSH, opd_reg(x));
        put2(I_MOV, opd_sym(v.sym), opd_reg(x));
        put2(I_LEA, opd_mem(x, 0, v.base, 1), opd_reg(x));
        v.sym = nullptr;
        v.base = x;
        put2(I_LEA, mem_opd(v), opd_reg(r));
        put1(I_POP, opd_reg(x));
        return;
      }
    }
    if (v.sym != nullptr && (v.disp != 0 || v.base != NO_REG)) {
      Reg s = (v.base == r || v.index == r) ? alloc(regs_of(v) | bit(r)) : r;
      put2(I_MOV, opd_sym(v.sym), opd_reg(s));
      if (v.base != NO_REG) put2(I_LEA, opd_mem(s, 0, v.base, 1), opd_reg(s));
      v.sym = nullptr;
      v.base = s;
    }
    put2(I_LEA, mem_opd(v), opd_reg(r));
  }

  // A register for a value made from v: one of v's own when no entry uses it.
  Reg pick_own(const Val& v, unsigned avoid = 0) {
    for (Reg r : {v.base, v.index, v.reg}) {
      if (r != NO_REG && is_scratch(r) && uses_[r] == 0 && !(avoid & bit(r))) {
        held_ |= bit(r);
        return r;
      }
    }
    return alloc(avoid | regs_of(v));
  }

  static Mn load_mn(TYPETAG t) {
    switch (t) {
      case TYSIGNEDCHAR: return I_MOVSB;
      case TYUNSIGNEDCHAR: return I_MOVZB;
      case TYSIGNEDSHORTINT: return I_MOVSW;
      case TYUNSIGNEDSHORTINT: return I_MOVZW;
      default: return I_MOV;
    }
  }

  // Loads v's memory (a word, or a narrow value extended) into r.
  void load_into(Val v, Reg r) {
    fix_address(v);
    Opd m = mem_opd(v);
    const Mn mn = load_mn(v.mtag);
    if (!has_mem_form(mn, m)) {
      put2(I_LEA, m, opd_reg(r));
      m = opd_mem(r, 0);
    }
    put2(mn, m, opd_reg(r));
  }

  // A narrow value in register r gets the extension its type says.
  void extend(Val& v) {
    if (v.kind != V_REG || !narrow(v.tag) || v.ext == ext_of(v.tag)) return;
    if (v.reg > EBX) bug("-O: a byte of %%%s", reg_name(v.reg));
    put2(load_mn(v.tag), opd_reg(v.reg), opd_reg(v.reg));
    v.ext = ext_of(v.tag);
  }

  // The word value v (off the stack) in a scratch register the caller may
  // change: a narrow value extended as its type says.
  Reg own(Val& v, unsigned avoid = 0) {
    settle_val(v);
    Reg r = NO_REG;
    switch (v.kind) {
      case V_REG:
        if (is_scratch(v.reg) && uses_[v.reg] == 0 && !(avoid & bit(v.reg))) {
          r = v.reg;
          held_ |= bit(r);
          break;
        }
        r = alloc(avoid | bit(v.reg));
        put2(I_MOV, opd_reg(v.reg), opd_reg(r));
        break;
      case V_IMM:
        r = alloc(avoid);
        put2(I_MOV, opd_imm(v.disp), opd_reg(r));
        break;
      case V_ADDR:
        r = pick_own(v, avoid);
        materialize_addr(v, r);
        break;
      case V_MEM:
        r = pick_own(v, avoid);
        load_into(v, r);
        v = reg_val(r, v.tag, narrow(v.mtag) && v.mtag == v.tag ? ext_of(v.tag) : EXT_NONE);
        break;
      case V_VAR: bug("-O: the address of a register variable as a value");
      case V_FREG:
      case V_FIMM:
      case V_FLAGS: bug("-O: a floating value where a word is wanted");
    }
    const Ext e = v.kind == V_REG ? v.ext : EXT_NONE;
    const TYPETAG t = v.tag;
    v = reg_val(r, t, e);
    extend(v);
    return r;
  }

  // An operand for v: a constant, a register, or (with mem_ok) a word in
  // memory at a base and displacement or a symbol.
  Opd operand(Val& v, bool mem_ok, unsigned avoid = 0) {
    settle_val(v);
    switch (v.kind) {
      case V_IMM: return opd_imm(narrow(v.tag) ? narrowed(v.disp, v.tag) : v.disp);
      case V_REG:
        if (!narrow(v.tag) || v.ext == ext_of(v.tag)) return opd_reg(v.reg);
        break;
      case V_MEM:
        if (mem_ok && v.mtag == v.tag && word(v.tag) && v.index == NO_REG && addressable(v)) return mem_opd(v);
        break;
      default: break;
    }
    return opd_reg(own(v, avoid));
  }

  // The address a target or pointer value stands for, with a memory operand.
  Val address_of(Val v) {
    settle_val(v);
    switch (v.kind) {
      case V_ADDR: fix_address(v); return v;
      case V_REG: return addr_val(v.reg);
      case V_IMM: {
        Reg r = alloc();
        put2(I_MOV, opd_imm(v.disp), opd_reg(r));
        return addr_val(r);
      }
      case V_MEM: return addr_val(own(v));
      case V_VAR: bug("-O: a register variable's address");
      default: break;
    }
    bug("-O: a floating value as an address");
  }

  // ---- flags

  void settle_val(Val& v) {
    if (v.kind != V_FLAGS) return;
    Reg r = alloc();
    flags_to_reg(v, r);
    v = reg_val(r, TYSIGNEDINT);
  }

  void flags_to_reg(const Val& v, Reg r) {
    auto set = [&](CondCode c, Reg d) {
      Insn& s = put(I_SET);
      s.cc = c;
      s.dst = opd_reg(d);
    };
    if (v.fk == FK_CC) {
      set(v.cc, r);
      put2(I_MOVZB, opd_reg(r), opd_reg(r));
      return;
    }
    Reg t = alloc(bit(r));
    const bool eq = v.fk == FK_EQ_ORDERED;
    set(eq ? CC_E : CC_NE, r);
    set(eq ? CC_NP : CC_P, t);
    put2(I_MOVZB, opd_reg(r), opd_reg(r));
    put2(I_MOVZB, opd_reg(t), opd_reg(t));
    put2(eq ? I_AND : I_OR, opd_reg(t), opd_reg(r));
  }

  // Flags on the stack become registers before anything can change them;
  // `keep_top` leaves the top's for the operation that tests them.
  void settle_flags(bool keep_top = false) {
    for (size_t p = std::min(flags_low_, vs_.size()); p < vs_.size(); ++p) {
      if (vs_[p].kind != V_FLAGS || (keep_top && p + 1 == vs_.size())) continue;
      const unsigned saved = held_;
      Val v = vs_[p];
      settle_val(v);
      vs_[p] = v;
      count(v, 1);
      held_ = saved;
    }
    flags_low_ = vs_.size();
    if (keep_top && !vs_.empty() && vs_.back().kind == V_FLAGS) flags_low_ = vs_.size() - 1;
  }

  // ---- x87

  int fdepth() const {
    int n = 0;
    for (const Val& v : vs_) n += v.kind == V_FREG ? 1 : 0;
    return n;
  }

  // A floating constant's memory: .rodata under a fresh label.
  Val fconst_mem(double d, TYPETAG t) {
    const char* l = fresh_label();
    Insn& in = put(I_DOUBLE);
    in.d = d;
    in.src = opd_sym(l);
    Val v;
    v.kind = V_MEM;
    v.sym = l;
    v.tag = t;
    v.mtag = TYDOUBLE;
    return v;
  }

  static uint8_t fsize(TYPETAG mt) { return mt == TYFLOAT ? 4 : 8; }

  // Loads the floating value v (off the stack) onto the x87 stack.
  void fload(Val& v) {
    if (v.kind == V_FREG) return;
    if (fdepth() >= 6) spill_floats();
    switch (v.kind) {
      case V_FIMM: {
        uint64_t bits;
        memcpy(&bits, &v.d, sizeof bits);
        if (bits == 0) {
          put(I_FLDZ);
        } else if (v.d == 1.0) {
          put(I_FLD1);
        } else {
          Val m = fconst_mem(v.d, v.tag);
          put_x87(I_FLD, mem_opd(m), 8);
        }
        break;
      }
      case V_MEM: {
        fix_address(v);
        Opd m = mem_opd(v);
        const uint8_t size = fsize(v.mtag);
        if (!has_mem_form(I_FLD, m, size)) {
          Reg r = pick_own(v);
          put2(I_LEA, m, opd_reg(r));
          m = opd_mem(r, 0);
        }
        put_x87(I_FLD, m, size);
        break;
      }
      default: bug("-O: a word where a floating value is wanted");
    }
    v = freg_val(v.tag);
  }

  // Every x87 value on the stack goes to its temporary, the top first.
  void spill_floats() {
    for (size_t p = vs_.size(); p-- > 0;) {
      if (vs_[p].kind != V_FREG) continue;
      const TYPETAG t = vs_[p].tag;
      put_x87(I_FSTP, temp(p), fsize(t));
      vs_[p] = mem_at(temp_at(p), t, t == TYFLOAT ? TYFLOAT : TYDOUBLE);
    }
  }

  // A floating value of memory or a constant, copied into the temporary of
  // stack position p (through the x87 stack, which it leaves as it was).
  void float_to_temp(Val v, size_t p) {
    fload(v);
    put_x87(I_FSTP, temp(p), fsize(v.tag));
  }

  // ---- temporaries

  // Stack entry p keeps its value without scratch registers or x87 ones:
  // in its temporary.
  void spill(size_t p) {
    const unsigned saved = held_;
    Val& v = vs_[p];
    switch (v.kind) {
      case V_IMM:
      case V_VAR:
      case V_FIMM: break;
      case V_FREG: spill_floats(); break;
      case V_FLAGS: {
        Val f = v;
        Reg r = alloc();
        flags_to_reg(f, r);
        v = reg_val(r, TYSIGNEDINT);
        put2(I_MOV, opd_reg(r), temp(p));
        v = mem_at(temp_at(p), TYSIGNEDINT, TYSIGNEDINT);
        break;
      }
      case V_REG:
        if (!is_scratch(v.reg)) break;
        count(v, -1);
        put2(I_MOV, opd_reg(v.reg), temp(p));
        v = mem_at(temp_at(p), v.tag, v.tag);
        break;
      case V_ADDR: {
        if ((regs_of(v) & 0x7u) == 0) break;
        Val a = v;
        count(v, -1);
        Reg r = pick_own(a);
        materialize_addr(a, r);
        put2(I_MOV, opd_reg(r), temp(p));
        v = mem_at(temp_at(p), TYPTR, TYPTR);
        break;
      }
      case V_MEM: {
        if ((regs_of(v) & 0x7u) == 0) break;
        Val m = v;
        count(v, -1);
        if (floating(m.tag)) {
          float_to_temp(m, p);
          vs_[p] = mem_at(temp_at(p), m.tag, m.tag == TYFLOAT ? TYFLOAT : TYDOUBLE);
          break;
        }
        Reg r = pick_own(m);
        load_into(m, r);
        put2(I_MOV, opd_reg(r), temp(p));
        vs_[p] = mem_at(temp_at(p), m.tag, narrow(m.mtag) && m.mtag == m.tag ? m.tag : word_of(m.tag));
        break;
      }
    }
    held_ = saved;
  }

  static TYPETAG word_of(TYPETAG t) { return narrow(t) ? TYSIGNEDINT : t; }

  // Memory a store or a call cannot change: frame slots whose address is
  // never taken, and temporaries.
  bool private_memory(const Val& v) const {
    if (v.kind != V_MEM || v.sym != nullptr || v.base != EBP || v.index != NO_REG) return false;
    if (v.disp <= temps_base_) return true;
    return a_.escaped.count(v.disp) == 0 && !is_volatile_offset(v.disp);
  }

  // Before a store to memory (the frame slot `slot` when `slot_only`) or a
  // call: values not loaded yet that it may change are loaded.
  void load_shared(bool slot_only, int32_t slot) {
    for (size_t p = 0; p < vs_.size(); ++p) {
      Val& v = vs_[p];
      if (v.kind != V_MEM) continue;
      if (private_memory(v)) {
        if (v.disp <= temps_base_ || !slot_only || v.disp + 8 <= slot || v.disp >= slot + 8) continue;
      } else if (slot_only) {
        continue;  // a slot whose address is never taken is no other memory
      }
      load_entry(p);
    }
  }

  // Stack entry p loaded: a word into a register, a floating value into its
  // temporary.
  void load_entry(size_t p) {
    const unsigned saved = held_;
    Val m = vs_[p];
    count(m, -1);
    if (floating(m.tag)) {
      float_to_temp(m, p);
      vs_[p] = mem_at(temp_at(p), m.tag, m.tag == TYFLOAT ? TYFLOAT : TYDOUBLE);
      held_ = saved;
      return;
    }
    Reg r = pick_own(m);
    load_into(m, r);
    vs_[p] = reg_val(r, m.tag, narrow(m.mtag) && m.mtag == m.tag ? ext_of(m.tag) : EXT_NONE);
    count(vs_[p], 1);
    held_ = saved;
  }

  // Before register variable r changes: the values that read it take a copy.
  void settle_var(Reg r) {
    for (size_t p = 0; p < vs_.size(); ++p) {
      if (!refers(vs_[p], r)) continue;
      const unsigned saved = held_;
      Val old = vs_[p];
      count(old, -1);
      Reg s = alloc(regs_of(old));
      Val now;
      switch (old.kind) {
        case V_REG:
          put2(I_MOV, opd_reg(r), opd_reg(s));
          now = reg_val(s, old.tag, old.ext);
          break;
        case V_ADDR:
          materialize_addr(old, s);
          now = addr_val(s);
          now.tag = old.tag;
          break;
        default:  // V_MEM
          if (floating(old.tag)) {
            Val a = old;
            a.kind = V_ADDR;
            materialize_addr(a, s);
            now = old;
            now.base = s;
            now.index = NO_REG;
            now.sym = nullptr;
            now.disp = 0;
          } else {
            load_into(old, s);
            now = reg_val(s, old.tag, narrow(old.mtag) && old.mtag == old.tag ? ext_of(old.tag) : EXT_NONE);
          }
          break;
      }
      vs_[p] = now;
      count(now, 1);
      held_ = saved;
    }
  }

  // Before a call: scratch registers and the x87 stack are the callee's,
  // and memory may change.
  void prepare_call() {
    settle_flags();
    load_shared(false, 0);
    for (size_t p = 0; p < vs_.size(); ++p) {
      if (regs_of(vs_[p]) & 0x7u) spill(p);
    }
    spill_floats();
  }

  // ---- the stack machine's slots (functions with operations the
  // optimiser does not know)

  // The top slot of the machine stack, as a value of type t.
  Val take_slot(TYPETAG t) {
    if (floating(t)) {
      if (fdepth() >= 6) spill_floats();
      put_x87(I_FLD, opd_mem(ESP, 0), fsize(t));
      put(I_SLOT_POP);
      return freg_val(t);
    }
    Reg r = alloc();
    put2(I_MOV, opd_mem(ESP, 0), opd_reg(r));
    put(I_SLOT_POP);
    return reg_val(r, t);
  }

  // Every value goes into the machine stack's slots, in stack order.
  void to_slots() {
    settle_flags();
    spill_floats();
    for (size_t p = 0; p < vs_.size(); ++p) {
      const unsigned saved = held_;
      Val v = vs_[p];
      put(I_SLOT_PUSH);
      if (floating(v.tag)) {
        fload(v);
        put_x87(I_FSTP, opd_mem(ESP, 0), fsize(v.tag));
      } else {
        count(vs_[p], -1);
        vs_[p] = imm_val(0);
        Opd s = operand(v, false);
        put2(I_MOV, s, opd_mem(ESP, 0));
      }
      held_ = saved;
    }
    clear_stack();
  }

  // The value on top, from the machine stack when the value stack is empty
  // (after the stack machine's own code), as type t.
  Val take(TYPETAG t) {
    if (!vs_.empty()) return pop_raw();
    if (!static_mode() && reachable_) return take_slot(t);
    return imm_val(0, t);  // code no path reaches
  }

  // ---- joins

  static bool pure(const Val& v) {
    switch (v.kind) {
      case V_IMM:
      case V_VAR:
      case V_FIMM: return true;
      case V_ADDR: return v.index == NO_REG && (v.base == NO_REG || v.base == EBP);
      default: return false;
    }
  }

  // Stack entry k into its temporary.
  void to_temp(size_t k) {
    Val v = vs_[k];
    if (v.kind == V_MEM && v.base == EBP && v.sym == nullptr && v.index == NO_REG && v.disp == temp_at(k)) return;
    if (v.kind == V_VAR) bug("-O: a register variable's address at a join");
    const unsigned saved = held_;
    count(vs_[k], -1);
    if (floating(v.tag)) {
      float_to_temp(v, k);
      vs_[k] = mem_at(temp_at(k), v.tag, v.tag == TYFLOAT ? TYFLOAT : TYDOUBLE);
    } else {
      vs_[k] = imm_val(0);
      const TYPETAG t = v.tag;
      Opd s = operand(v, false);
      put2(I_MOV, s, temp(k));
      vs_[k] = mem_at(temp_at(k), t, t);
    }
    held_ = saved;
  }

  // Puts the stack into the form label l's plan gives it (before a jump to
  // it, or at it).  The flags are kept: only moves are written.
  void to_plan(uint32_t l) {
    if (!static_mode()) {
      to_slots();
      return;
    }
    const LabelPlan& p = a_.labels[l];
    if (p.edges <= 1) return;
    settle_flags();
    const size_t depth = vs_.size();
    auto merged = [&](size_t k) { return k < p.merge.size() && p.merge[k] != 0; };
    const bool top_merge = depth > 0 && merged(depth - 1);
    const bool keep_float_top = top_merge && vs_[depth - 1].kind == V_FREG && fdepth() == 1;
    if (!keep_float_top) spill_floats();
    for (size_t k = 0; k + (top_merge ? 1 : 0) < depth; ++k) {
      if (!merged(k) && pure(vs_[k])) continue;
      to_temp(k);
    }
    if (!top_merge) return;
    Val t = vs_[depth - 1];
    if (floating(t.tag)) {
      if (t.kind != V_FREG) {
        count(vs_[depth - 1], -1);
        fload(t);
        vs_[depth - 1] = t;
      }
      return;
    }
    if (t.kind == V_REG && t.reg == EAX && (!narrow(t.tag) || t.ext == ext_of(t.tag))) return;
    if (held_ & bit(EAX)) bug("-O: %%eax is taken at a join");
    vs_.pop_back();
    count(t, -1);
    evict(EAX);
    Opd s = operand(t, true, 0);
    if (!(s.kind == OPD_REG && s.reg == EAX)) put2(I_MOV, s, opd_reg(EAX));
    push(reg_val(EAX, t.tag, ext_of(t.tag)));
  }

  // A path into label l leaves the stack here.
  void edge(uint32_t l) {
    to_plan(l);
    if (static_mode() && !has_saved_[l]) {
      saved_[l] = vs_;
      has_saved_[l] = 1;
    }
  }

  void restore(uint32_t l) {
    clear_stack();
    if (static_mode() && has_saved_[l]) {
      for (const Val& v : saved_[l]) push(v);
    }
  }

  bool next_is_pop() const {
    for (size_t k = node_ + 1; k < h_.nodes.size(); ++k) {
      if (h_.nodes[k].kind == N_LINE) continue;
      return h_.nodes[k].kind == N_POP;
    }
    return false;
  }

  bool unread_slot(int32_t off) const { return static_mode() && a_.unread.count(off) != 0; }

  // ---- the operations

  void gen_node(const Node& n) {
    if (n.kind != N_LINE && n.kind != N_POP) dropped_ = false;
    if (n.kind != N_LINE && n.kind != N_CODE) {
      const bool tests_top = n.kind == N_COND_JUMP || n.kind == N_LOG_NOT || n.kind == N_POP;
      if (flags_low_ < vs_.size()) settle_flags(tests_top);
    }
    switch (n.kind) {
      case N_LINE: {
        code_.emplace_back();
        code_.back().mn = I_LINE;
        code_.back().n = uint32_t(n.i);
        return;
      }
      case N_CODE: {
        code_.emplace_back();
        code_.back().mn = I_CHUNK;
        code_.back().chunk = n.chunk;
        return;
      }
      case N_UNKNOWN: gen_unknown(n); return;
      case N_PROLOGUE:
        put(I_CHUNK).chunk = n.chunk;
        put(I_FRAME);
        put(I_SAVE_REGS);
        return;
      case N_EPILOGUE:
        if (reachable_) {
          clear_stack();
          put(I_RESTORE_REGS);
        }
        put(I_CHUNK).chunk = n.chunk;
        return;
      case N_PARAM: gen_param(n); return;
      case N_LOCALS:
      case N_RESTORE:
        if (!static_mode() && reachable_) put(I_FRAME_RESET);
        return;
      case N_ZERO_FILL: gen_zero_fill(n); return;
      case N_LABEL: gen_label(n); return;
      case N_POP: gen_pop(); return;
      case N_PUSH_EXT: {
        Val v;
        v.kind = V_ADDR;
        v.tag = TYPTR;
        v.sym = n.s;
        push(v);
        return;
      }
      case N_PUSH_LOC: {
        auto it = a_.var_at.find(n.i);
        if (it != a_.var_at.end()) {
          Val v;
          v.kind = V_VAR;
          v.tag = TYPTR;
          v.var = it->second;
          push(v);
        } else {
          push(addr_val(EBP, n.i));
        }
        return;
      }
      case N_PUSH_INT: push(imm_val(n.i)); return;
      case N_PUSH_DOUBLE: {
        Val v;
        v.kind = V_FIMM;
        v.tag = TYDOUBLE;
        v.d = n.d;
        push(v);
        return;
      }
      case N_PUSH_STRING: {
        const char* l = fresh_label();
        Insn& in = put(I_STRING);
        in.src = opd_sym(l);
        in.text = n.s;
        Val v;
        v.kind = V_ADDR;
        v.tag = TYPTR;
        v.sym = l;
        push(v);
        return;
      }
      case N_DEREF: gen_deref(n); return;
      case N_ASSIGN: gen_assign(n); return;
      case N_CONVERT: gen_convert(n); return;
      case N_NEGATE: gen_negate(n); return;
      case N_INC_DEC: gen_inc_dec(n); return;
      case N_ARITH: gen_arith(n); return;
      case N_PTR_ARITH: gen_ptr_arith(n); return;
      case N_BIT: gen_bit(n); return;
      case N_BIT_NOT: gen_bit_not(n); return;
      case N_LOG_NOT: gen_log_not(n); return;
      case N_DUP: gen_dup(); return;
      case N_JUMP: {
        const uint32_t l = a_.label_of[node_];
        if (reachable_) {
          edge(l);
          put_jump(I_JMP, CC_E, n.s);
        }
        clear_stack();
        reachable_ = false;
        return;
      }
      case N_COND_JUMP: gen_cond_jump(n); return;
      case N_DISPATCH: gen_dispatch(n); return;
      case N_RETURN: gen_return(n); return;
      case N_ARGLIST: gen_arglist(n); return;
      case N_LOAD_ARG: gen_load_arg(n); return;
      case N_CALL:
      case N_CALL_PTR: gen_call(n); return;
    }
  }

  void gen_param(const Node& n) {
    const TYPETAG t = n.tag();
    auto it = a_.var_at.find(n.i);
    if (it != a_.var_at.end()) {
      put2(I_MOV, opd_mem(EBP, n.i), opd_reg(var_reg(it->second)));
      return;
    }
    // A double is copied below the frame pointer, as the stack machine
    // copies it; a float stays in the caller's word, unless the caller
    // passed it as a double (a = 1): then its copy is narrowed.
    if (n.a == 1) {
      put_x87(I_FLD, opd_mem(EBP, int32_t(n.u)), 8);
      put_x87(I_FSTP, opd_mem(EBP, n.i), 4);
    } else if (t == TYDOUBLE) {
      put_x87(I_FLD, opd_mem(EBP, int32_t(n.u)), 8);
      put_x87(I_FSTP, opd_mem(EBP, n.i), 8);
    }
  }

  void gen_zero_fill(const Node& n) {
    if (!reachable_) return;
    if (n.u <= 32 && n.u % 4 == 0) {
      for (uint32_t k = 0; k < n.u; k += 4) put2(I_MOV, opd_imm(0), opd_mem(EBP, n.i + int32_t(k)));
      return;
    }
    evict(EAX);
    evict(ECX);
    evict(EDX);
    put_n(I_ZERO, n.u, n.i);
  }

  void gen_unknown(const Node& n) {
    if (reachable_) {
      to_slots();
      for (const RegVar& v : a_.vars) put2(I_MOV, opd_reg(v.reg), opd_mem(EBP, v.offset));
    }
    put(I_CHUNK).chunk = n.chunk;
    if (reachable_) {
      for (const RegVar& v : a_.vars) put2(I_MOV, opd_mem(EBP, v.offset), opd_reg(v.reg));
    }
  }

  void gen_label(const Node& n) {
    const uint32_t l = a_.label_of[node_];
    if (reachable_) {
      edge(l);
    } else {
      restore(l);
    }
    put(I_LABEL).text = n.s;
    reachable_ = true;
  }

  void gen_pop() {
    if (dropped_) {
      dropped_ = false;
      return;
    }
    if (vs_.empty()) {
      if (!static_mode() && reachable_) put(I_SLOT_POP);
      return;
    }
    discard(pop_raw());
  }

  // A value taken off the stack and not used: an x87 register is popped,
  // and a read of memory that others may see happens (the object may be
  // volatile).
  void discard(Val v) {
    if (v.kind == V_FREG) {
      put_st(I_FSTP_ST, 0);
      return;
    }
    if (v.kind != V_MEM || private_memory(v)) return;
    if (floating(v.tag)) {
      fload(v);
      put_st(I_FSTP_ST, 0);
      return;
    }
    Reg r = pick_own(v);
    load_into(v, r);
  }

  void gen_dup() {
    if (vs_.empty()) {
      if (static_mode() || !reachable_) return;
      push(take_slot(TYPTR));
    }
    Val v = vs_.back();
    if (v.kind == V_FREG) {
      put_st(I_FLD_ST, 0);
    }
    push(v);
  }

  void gen_deref(const Node& n) {
    const TYPETAG t = n.tag();
    Val a = take(TYPTR);
    if (a.kind == V_VAR) {
      push(reg_val(var_reg(a.var), t));
      return;
    }
    Val m = address_of(a);
    m.kind = V_MEM;
    m.tag = t;
    m.mtag = t;
    push(m);
  }

  void gen_assign(const Node& n) {
    const TYPETAG t = n.tag();
    Val v = take(t);
    Val target = take(TYPTR);
    const bool keep = !next_is_pop();
    if (target.kind == V_VAR) {
      const RegVar& var = a_.vars[target.var];
      settle_var(var.reg);
      dropped_ = !keep;
      if (unread_slot(var.offset)) {
        // A dead store: the value is still the assignment's.
        if (keep) push_value(v, t);
        else discard(v);
        return;
      }
      if (!(v.kind == V_REG && v.reg == var.reg)) {
        Opd s = operand(v, true);
        if (!(s.kind == OPD_REG && s.reg == var.reg)) put2(I_MOV, s, opd_reg(var.reg));
      }
      if (keep) push(reg_val(var.reg, t));
      return;
    }
    dropped_ = !keep;
    Val addr = address_of(target);
    const bool frame_slot = addr.base == EBP && addr.sym == nullptr && addr.index == NO_REG;
    if (frame_slot && unread_slot(addr.disp)) {
      // A dead store: the value is still the assignment's.
      if (keep) push_value(v, t);
      else discard(v);
      return;
    }
    load_shared(frame_slot && private_memory(mem_at(addr.disp, t, t)), addr.disp);
    store(addr, v, t, keep);
  }

  // The value v as the result of an operation (its type t).
  void push_value(Val v, TYPETAG t) {
    v.tag = t;
    push(v);
  }

  // Stores v (of type t) at address a; with `keep` the stored value is the
  // result.
  void store(Val a, Val v, TYPETAG t, bool keep) {
    Opd m = mem_opd(a);
    if (floating(t)) {
      fload(v);
      const uint8_t size = fsize(t);
      if (keep && has_mem_form(I_FST, m, size) && mem_form(m) != MF_INDEX && mem_form(m) != MF_SYM_INDEX) {
        put_x87(I_FST, m, size);
        push(freg_val(t));
        return;
      }
      if (!has_mem_form(I_FSTP, m, size) || (keep && (mem_form(m) == MF_INDEX || mem_form(m) == MF_SYM_INDEX))) {
        Reg r = pick_own(a);
        put2(I_LEA, m, opd_reg(r));
        m = opd_mem(r, 0);
      }
      if (keep) {
        put_x87(I_FST, m, size);
        push(freg_val(t));
      } else {
        put_x87(I_FSTP, m, size);
      }
      return;
    }
    const Mn mn = ty_class(t) == TC_CHAR ? I_MOVB : ty_class(t) == TC_SHORT ? I_MOVW : I_MOV;
    if (!has_mem_form(mn, m)) {
      Reg r = pick_own(a);
      put2(I_LEA, m, opd_reg(r));
      m = opd_mem(r, 0);
    }
    settle_val(v);
    if (v.kind == V_IMM) {
      put2(mn, opd_imm(mn == I_MOV ? v.disp : narrowed(v.disp, t)), m);
      if (keep) push(imm_val(narrowed(v.disp, t), t));
      return;
    }
    if (v.kind == V_ADDR && mn == I_MOV && v.sym != nullptr && v.base == NO_REG && v.index == NO_REG && v.disp == 0 &&
        mem_form(m) == MF_BASE) {
      put2(I_MOV, opd_sym(v.sym), m);
      if (keep) push(v);
      return;
    }
    Reg r;
    if (v.kind == V_REG && (mn != I_MOVB || v.reg <= EBX)) {
      r = v.reg;
    } else if (v.kind == V_REG) {
      r = alloc(regs_of(a));
      put2(I_MOV, opd_reg(v.reg), opd_reg(r));
      v = reg_val(r, v.tag, v.ext);
    } else {
      Val c = v;
      c.tag = mn == I_MOV ? c.tag : word_of(c.tag);
      r = own(c, regs_of(a));
      v = reg_val(r, t, EXT_NONE);
    }
    put2(mn, opd_reg(r), m);
    if (keep) push(reg_val(r, t, mn == I_MOV ? EXT_NONE : (v.ext == ext_of(t) ? v.ext : EXT_NONE)));
  }

  void gen_convert(const Node& n) {
    const TYPETAG from = n.tag(), to = n.tag2();
    Val v = take(from);
    if (from == to) {
      push(v);
      return;
    }
    if (integer_like(from) && integer_like(to)) {
      if (narrow(to) || !narrow(from)) {
        // The bits stay; a narrower type uses the low bytes.
        if (v.kind == V_IMM && !narrow(to)) v.disp = narrowed(v.disp, from);
        v.tag = to;
        if (v.kind == V_MEM && narrow(to) && v.mtag != to) {
          // Loaded as the wider type, read as the narrow one.
        }
        push(v);
        return;
      }
      // Widening a char or short.
      if (v.kind == V_IMM) {
        push(imm_val(narrowed(v.disp, from), to));
        return;
      }
      if (v.kind == V_MEM && v.mtag == from) {
        v.tag = to;
        push(v);
        return;
      }
      if (v.kind == V_REG && v.ext == ext_of(from)) {
        v.tag = to;
        push(v);
        return;
      }
      v.tag = from;
      Reg r = own(v);
      push(reg_val(r, to));
      return;
    }
    if (integer_like(from) && floating(to)) {
      int_to_float(v, from, to);
      return;
    }
    if (floating(from) && floating(to)) {
      if (v.kind == V_FIMM) {
        v.d = to == TYFLOAT ? double(float(v.d)) : v.d;
        v.tag = to;
        push(v);
        return;
      }
      if (to == TYDOUBLE) {
        v.tag = TYDOUBLE;
        push(v);
        return;
      }
      // To a float: rounded in memory.
      fload(v);
      const size_t p = vs_.size();
      put_x87(I_FSTP, temp(p), 4);
      push(mem_at(temp_at(p), TYFLOAT, TYFLOAT));
      return;
    }
    float_to_int(v, to);
  }

  void int_to_float(Val v, TYPETAG from, TYPETAG to) {
    const bool is_unsigned = ty_is_unsigned(from) && !narrow(from);
    if (v.kind == V_IMM) {
      Val f;
      f.kind = V_FIMM;
      f.tag = to;
      const int32_t x = narrowed(v.disp, from);
      f.d = is_unsigned ? double(uint32_t(x)) : double(x);
      if (to == TYFLOAT) f.d = double(float(f.d));
      push(f);
      return;
    }
    if (fdepth() >= 6) spill_floats();
    if (!is_unsigned && v.kind == V_MEM && v.mtag == TYSIGNEDINT && v.index == NO_REG && v.sym == nullptr &&
        v.base != NO_REG) {
      put_x87(I_FILD, mem_opd(v), 4);
    } else {
      v.tag = from;
      Opd s = operand(v, false);
      put2(I_MOV, s, scratch());
      if (is_unsigned) {
        put2(I_MOV, opd_imm(0), scratch(4));
        put_x87(I_FILD, scratch(), 8);
      } else {
        put_x87(I_FILD, scratch(), 4);
      }
    }
    if (to == TYFLOAT) {
      const size_t p = vs_.size();
      put_x87(I_FSTP, temp(p), 4);
      push(mem_at(temp_at(p), TYFLOAT, TYFLOAT));
      return;
    }
    push(freg_val(to));
  }

  // Truncation toward zero: the x87 control word's rounding set to
  // truncation around the integer store (the rest of the word kept).
  void float_to_int(Val v, TYPETAG to) {
    const bool wide = ty_is_word_value(to) && ty_is_unsigned(to);
    if (v.kind == V_FIMM) {
      const double d = std::trunc(v.d);
      const bool fits = wide ? (d >= 0 && d < 4294967296.0) : (d >= -2147483648.0 && d < 2147483648.0);
      if (fits) {
        push(imm_val(wide ? int32_t(uint32_t(d)) : int32_t(d), to));
        return;
      }
    }
    fload(v);
    Reg r = alloc();
    put_x87(I_FNSTCW, scratch(8), 2);
    put2(I_MOVZW, scratch(8), opd_reg(r));
    put2(I_OR, opd_imm(0xC00), opd_reg(r));
    put2(I_MOVW, opd_reg(r), scratch(10));
    put_x87(I_FLDCW, scratch(10), 2);
    put_x87(I_FISTP, scratch(), wide ? 8 : 4);
    put_x87(I_FLDCW, scratch(8), 2);
    put2(I_MOV, scratch(), opd_reg(r));
    push(reg_val(r, to));
  }

  void gen_negate(const Node& n) {
    const TYPETAG t = n.tag();
    Val v = take(t);
    if (t == TYDOUBLE) {
      if (v.kind == V_FIMM) {
        v.d = -v.d;
        push(v);
        return;
      }
      fload(v);
      put(I_FCHS);
      push(freg_val(t));
      return;
    }
    if (v.kind == V_IMM) {
      push(imm_val(int32_t(0u - uint32_t(v.disp)), t));
      return;
    }
    Reg r = own(v);
    put1(I_NEG, opd_reg(r));
    push(reg_val(r, t));
  }

  void gen_bit_not(const Node& n) {
    const TYPETAG t = n.tag();
    Val v = take(t);
    if (v.kind == V_IMM) {
      push(imm_val(~v.disp, t));
      return;
    }
    Reg r = own(v);
    put1(I_NOT, opd_reg(r));
    push(reg_val(r, t));
  }

  void gen_log_not(const Node& n) {
    const TYPETAG t = n.tag();
    Val v = take(t);
    if (v.kind == V_FLAGS) {
      if (v.fk == FK_CC) v.cc = negated(v.cc);
      else v.fk = v.fk == FK_EQ_ORDERED ? FK_NE_UNORDERED : FK_EQ_ORDERED;
      push(v);
      return;
    }
    if (t == TYDOUBLE) {
      if (v.kind == V_FIMM) {
        push(imm_val(v.d == 0 ? 1 : 0));
        return;
      }
      fload(v);
      put(I_FLDZ);
      put_st(I_FUCOMIP, 1);
      put_st(I_FSTP_ST, 0);
      Val f;
      f.kind = V_FLAGS;
      f.fk = FK_EQ_ORDERED;
      push(f);
      return;
    }
    if (v.kind == V_IMM) {
      push(imm_val(v.disp == 0 ? 1 : 0));
      return;
    }
    test_zero(v);
    Val f;
    f.kind = V_FLAGS;
    f.cc = CC_E;
    push(f);
  }

  // Sets the flags from comparing the word v with zero.
  void test_zero(Val& v) {
    Opd o = operand(v, true);
    if (o.kind == OPD_REG) {
      put2(I_TEST, o, o);
    } else if (o.kind == OPD_MEM) {
      put2(I_CMP, opd_imm(0), o);
    } else {
      Reg r = own(v);
      put2(I_TEST, opd_reg(r), opd_reg(r));
    }
  }

  void gen_arith(const Node& n) {
    const TYPETAG t = n.tag();
    const B_ARITH_REL_OP op = static_cast<B_ARITH_REL_OP>(n.a);
    Val r = take(t);
    Val l = take(t);
    if (op >= B_LT) {
      if (t == TYDOUBLE) {
        double_compare(op, l, r);
      } else {
        int_compare(op, t, l, r);
      }
      return;
    }
    if (t == TYDOUBLE) {
      double_arith(op, l, r);
      return;
    }
    int_arith(op, t, l, r);
  }

  static bool commutes(B_ARITH_REL_OP op) { return op == B_ADD || op == B_MULT; }

  void int_arith(B_ARITH_REL_OP op, TYPETAG t, Val l, Val r) {
    const bool is_signed = !ty_is_unsigned(t);
    if (l.kind == V_IMM && r.kind == V_IMM) {
      const int32_t a = l.disp, b = r.disp;
      switch (op) {
        case B_ADD: push(imm_val(wrap_add(a, b), t)); return;
        case B_SUB: push(imm_val(int32_t(uint32_t(a) - uint32_t(b)), t)); return;
        case B_MULT: push(imm_val(wrap_mul(a, b), t)); return;
        case B_DIV:
        case B_MOD:
          if (b == 0 || (is_signed && a == INT32_MIN && b == -1)) break;
          if (is_signed) push(imm_val(op == B_DIV ? a / b : a % b, t));
          else push(imm_val(int32_t(op == B_DIV ? uint32_t(a) / uint32_t(b) : uint32_t(a) % uint32_t(b)), t));
          return;
        default: break;
      }
    }
    if (op == B_DIV || op == B_MOD) {
      divide(op, t, l, r);
      return;
    }
    if (commutes(op) && l.kind == V_IMM) std::swap(l, r);
    if (op == B_MULT && r.kind == V_IMM) {
      const int k = log2_of(uint32_t(r.disp));
      if (k == 0) {
        push_value(l, t);
        return;
      }
      if (k > 0) {
        Reg d = own(l);
        put2(I_SAL, opd_imm(k), opd_reg(d));
        push(reg_val(d, t));
        return;
      }
      Opd s = operand(l, false);
      Reg d = (s.kind == OPD_REG && is_scratch(s.reg) && uses_[s.reg] == 0) ? s.reg : alloc(bit(s.reg));
      Insn& in = put(I_IMUL3);
      in.src = opd_imm(r.disp);
      in.reg2 = s.reg;
      in.dst = opd_reg(d);
      push(reg_val(d, t));
      return;
    }
    if ((op == B_ADD || op == B_SUB) && r.kind == V_IMM && l.kind == V_REG && !is_scratch(l.reg)) {
      // A register variable plus a constant, in one leal.
      Reg d = alloc();
      const int32_t k = op == B_ADD ? r.disp : int32_t(0u - uint32_t(r.disp));
      put2(I_LEA, opd_mem(l.reg, k), opd_reg(d));
      push(reg_val(d, t));
      return;
    }
    if (commutes(op) && !owned(l) && owned(r)) std::swap(l, r);
    Reg d = own(l);
    Opd s = operand(r, true, bit(d));
    if (op == B_ADD && s.kind == OPD_IMM && s.value == 1) {
      put1(I_INC, opd_reg(d));
    } else if (op == B_SUB && s.kind == OPD_IMM && s.value == 1) {
      put1(I_DEC, opd_reg(d));
    } else {
      put2(op == B_ADD ? I_ADD : op == B_SUB ? I_SUB : I_IMUL, s, opd_reg(d));
    }
    push(reg_val(d, t));
  }

  // Whether v is a scratch register only this operation holds.
  bool owned(const Val& v) const { return v.kind == V_REG && is_scratch(v.reg) && uses_[v.reg] == 0; }

  // l / r and l % r: the dividend in %edx:%eax, the quotient in %eax and the
  // remainder in %edx.
  void divide(B_ARITH_REL_OP op, TYPETAG t, Val l, Val r) {
    const bool is_signed = !ty_is_unsigned(t);
    if (!is_signed && r.kind == V_IMM) {
      const int k = log2_of(uint32_t(r.disp));
      if (k >= 0) {
        Reg d = own(l);
        if (op == B_DIV) {
          if (k > 0) put2(I_SHR, opd_imm(k), opd_reg(d));
        } else {
          put2(I_AND, opd_imm(int32_t(uint32_t(r.disp) - 1)), opd_reg(d));
        }
        push(reg_val(d, t));
        return;
      }
    }
    // The divisor: a register other than %eax and %edx, or memory; else
    // its value in the scratch word, put there first, while any register
    // may load it.
    Opd d;
    settle_val(r);
    if (r.kind == V_REG && r.reg != EAX && r.reg != EDX && (!narrow(r.tag) || r.ext == ext_of(r.tag))) {
      d = opd_reg(r.reg);
    } else if (r.kind == V_MEM && r.mtag == r.tag && word(r.tag) && r.index == NO_REG && addressable(r) &&
               !refers(r, EAX) && !refers(r, EDX)) {
      d = mem_opd(r);
    } else {
      Opd s = operand(r, false);
      put2(I_MOV, s, scratch());
      d = scratch();
    }
    evict(EAX);
    evict(EDX);
    Opd s = operand(l, true);
    if (!(s.kind == OPD_REG && s.reg == EAX)) put2(I_MOV, s, opd_reg(EAX));
    held_ |= bit(EAX) | bit(EDX);
    if (is_signed) {
      put(I_CLTD);
    } else {
      put2(I_MOV, opd_imm(0), opd_reg(EDX));
    }
    put1(is_signed ? I_IDIV : I_DIV, d);
    push(reg_val(op == B_DIV ? EAX : EDX, t));
  }

  void int_compare(B_ARITH_REL_OP op, TYPETAG t, Val l, Val r) {
    CondCode cc = condition(op, !ty_is_unsigned(t) && t != TYPTR);
    if (l.kind == V_IMM && r.kind == V_IMM) {
      push(imm_val(holds(cc, l.disp, r.disp) ? 1 : 0));
      return;
    }
    if (l.kind == V_IMM) {
      std::swap(l, r);
      cc = swapped(cc);
    }
    Opd a = operand(l, true);
    Opd b = operand(r, a.kind != OPD_MEM, a.kind == OPD_REG ? bit(a.reg) : 0);
    if (a.kind == OPD_IMM || a.kind == OPD_SYM) {
      Reg x = own(l, b.kind == OPD_REG ? bit(b.reg) : 0);
      a = opd_reg(x);
    }
    if (b.kind == OPD_IMM && b.value == 0 && a.kind == OPD_REG) {
      put2(I_TEST, a, a);
    } else {
      put2(I_CMP, b, a);
    }
    Val f;
    f.kind = V_FLAGS;
    f.cc = cc;
    push(f);
  }

  // Both operands onto the x87 stack: returns whether st(0) is the right
  // one.
  bool fload_pair(Val& l, Val& r) {
    if (l.kind == V_FREG && r.kind == V_FREG) return true;
    if (l.kind == V_FREG) {
      fload(r);
      return true;
    }
    if (r.kind == V_FREG) {
      fload(l);
      return false;
    }
    fload(l);
    fload(r);
    return true;
  }

  void double_compare(B_ARITH_REL_OP op, Val l, Val r) {
    if (fdepth() >= 6) spill_floats();
    const bool right_on_top = fload_pair(l, r);
    // fucomip compares st(0) with st(1): "above" and "above or equal" are
    // false for an unordered pair, so st(0) is the greater side.
    const bool want_right = op == B_LT || op == B_LE;
    if ((op == B_LT || op == B_LE || op == B_GT || op == B_GE) && want_right != right_on_top) put_st(I_FXCH, 1);
    put_st(I_FUCOMIP, 1);
    put_st(I_FSTP_ST, 0);
    Val f;
    f.kind = V_FLAGS;
    switch (op) {
      case B_LT:
      case B_GT: f.cc = CC_A; break;
      case B_LE:
      case B_GE: f.cc = CC_AE; break;
      case B_EQ: f.fk = FK_EQ_ORDERED; break;
      default: f.fk = FK_NE_UNORDERED; break;
    }
    push(f);
  }

  // A floating memory operand for v (a base and displacement or a
  // symbol), or false.
  bool fmem_operand(Val& v, Opd& m, uint8_t& size) {
    if (v.kind == V_FIMM) {
      uint64_t bits;
      memcpy(&bits, &v.d, sizeof bits);
      if (bits == 0 || v.d == 1.0) return false;
      v = fconst_mem(v.d, v.tag);
    }
    if (v.kind != V_MEM) return false;
    fix_address(v);
    if (v.index != NO_REG) return false;
    m = mem_opd(v);
    size = fsize(v.mtag);
    return true;
  }

  void double_arith(B_ARITH_REL_OP op, Val l, Val r) {
    if (l.kind == V_FIMM && r.kind == V_FIMM) {
      double x = l.d, y = r.d, z = 0;
      bool folded = true;
      switch (op) {
        case B_ADD: z = x + y; break;
        case B_SUB: z = x - y; break;
        case B_MULT: z = x * y; break;
        default: folded = false; break;
      }
      if (folded) {
        Val f = l;
        f.d = z;
        push(f);
        return;
      }
    }
    Opd m;
    uint8_t size = 8;
    if (l.kind == V_FREG && r.kind != V_FREG && fmem_operand(r, m, size)) {
      static constexpr Mn kMem[] = {I_FADD, I_FSUB, I_FMUL, I_FDIV};
      put_x87(kMem[op], m, size);
      push(freg_val(TYDOUBLE));
      return;
    }
    if (r.kind == V_FREG && l.kind != V_FREG && fmem_operand(l, m, size)) {
      static constexpr Mn kReversed[] = {I_FADD, I_FSUBR, I_FMUL, I_FDIVR};
      put_x87(kReversed[op], m, size);
      push(freg_val(TYDOUBLE));
      return;
    }
    if (l.kind != V_FREG && r.kind != V_FREG) {
      fload(l);
      if (fmem_operand(r, m, size)) {
        static constexpr Mn kMem[] = {I_FADD, I_FSUB, I_FMUL, I_FDIV};
        put_x87(kMem[op], m, size);
        push(freg_val(TYDOUBLE));
        return;
      }
    }
    const bool right_on_top = fload_pair(l, r);
    // st(1) op st(0) when the right operand is on top, else the other way.
    static constexpr Mn kPop[] = {I_FADDP, I_FSUBRP, I_FMULP, I_FDIVRP};
    static constexpr Mn kPopSwapped[] = {I_FADDP, I_FSUBP, I_FMULP, I_FDIVP};
    put(right_on_top ? kPop[op] : kPopSwapped[op]);
    push(freg_val(TYDOUBLE));
  }

  void gen_ptr_arith(const Node& n) {
    const TYPETAG t2 = n.tag();
    const uint32_t size = n.u;
    Val r = take(t2);
    Val l = take(TYPTR);
    if (t2 == TYPTR) {
      // The distance of two pointers, divided exactly by the size.
      Reg d = own(l);
      Opd s = operand(r, true, bit(d));
      put2(I_SUB, s, opd_reg(d));
      const int k = __builtin_ctz(size);
      const uint32_t m = size >> k;
      if (k > 0) put2(I_SAR, opd_imm(k), opd_reg(d));
      if (m != 1) {
        uint32_t x = m, inv = 1;
        for (int round = 0; round < 32 && x != 1; ++round) {
          x = x * x;
          inv = inv * m * inv;
        }
        Insn& in = put(I_IMUL3);
        in.src = opd_imm(int32_t(inv));
        in.reg2 = d;
        in.dst = opd_reg(d);
      }
      push(reg_val(d, TYSIGNEDINT));
      return;
    }
    Val a = pointer(l);
    if (r.kind == V_IMM) {
      int32_t delta = wrap_mul(r.disp, int32_t(size));
      if (n.a == B_SUB) delta = int32_t(0u - uint32_t(delta));
      if (a.kind == V_IMM) {
        push(imm_val(wrap_add(a.disp, delta), TYPTR));
        return;
      }
      a.disp = wrap_add(a.disp, delta);
      push(a);
      return;
    }
    // An index register, scaled by the size (a multiple of 1, 2, 4 or 8 by
    // the addressing mode itself).
    if (a.kind == V_IMM) a = addr_val(NO_REG, a.disp);
    if (a.index != NO_REG || (a.sym != nullptr && a.base != NO_REG)) {
      Reg b = pick_own(a);
      materialize_addr(a, b);
      a = addr_val(b);
    }
    Reg x;
    uint8_t scale = 1;
    const int k = log2_of(size);
    const bool need_own = n.a == B_SUB || k < 0 || k > 3;
    if (need_own) {
      x = own(r, regs_of(a));
      if (n.a == B_SUB) put1(I_NEG, opd_reg(x));
      if (k < 0 || k > 3) {
        Insn& in = put(I_IMUL3);
        in.src = opd_imm(int32_t(size));
        in.reg2 = x;
        in.dst = opd_reg(x);
      } else {
        scale = uint8_t(size);
      }
    } else {
      Opd o = operand(r, false, regs_of(a));
      x = o.reg;
      scale = uint8_t(size);
    }
    a.index = x;
    a.scale = scale;
    a.tag = TYPTR;
    push(a);
  }

  // A pointer value as an address to compute with (no memory operand needed).
  Val pointer(Val v) {
    settle_val(v);
    switch (v.kind) {
      case V_ADDR:
      case V_IMM: return v;
      case V_REG: return addr_val(v.reg);
      case V_MEM: return addr_val(own(v));
      default: break;
    }
    bug("-O: pointer arithmetic on a value that is not a word");
  }

  void gen_bit(const Node& n) {
    const TYPETAG t = n.tag();
    const B_BIT_OP op = static_cast<B_BIT_OP>(n.a);
    Val r = take(t);
    Val l = take(t);
    const bool is_signed = !ty_is_unsigned(t);
    if (l.kind == V_IMM && r.kind == V_IMM) {
      const uint32_t a = uint32_t(l.disp), b = uint32_t(r.disp);
      uint32_t z = 0;
      switch (op) {
        case B_SHL: z = a << (b & 31); break;
        case B_SHR: z = is_signed ? uint32_t(l.disp >> (b & 31)) : a >> (b & 31); break;
        case B_AND: z = a & b; break;
        case B_XOR: z = a ^ b; break;
        case B_OR: z = a | b; break;
      }
      push(imm_val(int32_t(z), t));
      return;
    }
    if (op == B_SHL || op == B_SHR) {
      const Mn mn = op == B_SHL ? I_SAL : is_signed ? I_SAR : I_SHR;
      if (r.kind == V_IMM) {
        Reg d = own(l);
        put2(mn, opd_imm(r.disp & 31), opd_reg(d));
        push(reg_val(d, t));
        return;
      }
      Reg d = own(l, bit(ECX) | regs_of(r));
      if (!(r.kind == V_REG && r.reg == ECX)) {
        evict(ECX);
        Opd s = operand(r, true, bit(d) | bit(ECX));
        if (!(s.kind == OPD_REG && s.reg == ECX)) put2(I_MOV, s, opd_reg(ECX));
      }
      held_ |= bit(ECX);
      put2(mn, opd_reg(ECX), opd_reg(d));
      push(reg_val(d, t));
      return;
    }
    if (l.kind == V_IMM) std::swap(l, r);
    if (!owned(l) && owned(r)) std::swap(l, r);
    Reg d = own(l);
    Opd s = operand(r, true, bit(d));
    put2(op == B_AND ? I_AND : op == B_XOR ? I_XOR : I_OR, s, opd_reg(d));
    push(reg_val(d, t));
  }

  void gen_inc_dec(const Node& n) {
    const TYPETAG t = n.tag();
    const IDOP kind = static_cast<IDOP>(n.a);
    const bool inc = kind == PRE_INC || kind == POST_INC;
    const bool pre = kind == PRE_INC || kind == PRE_DEC;
    const int32_t amount = t == TYPTR ? int32_t(n.u) : 1;
    const bool keep = !next_is_pop();
    Val target = take(TYPTR);
    dropped_ = !keep;
    auto step = [&](const Opd& dst) {
      if (amount == 1) {
        put1(inc ? I_INC : I_DEC, dst);
      } else {
        put2(inc ? I_ADD : I_SUB, opd_imm(amount), dst);
      }
    };
    if (target.kind == V_VAR) {
      const Reg r = var_reg(target.var);
      settle_var(r);
      if (keep && !pre) {
        Reg s = alloc();
        put2(I_MOV, opd_reg(r), opd_reg(s));
        step(opd_reg(r));
        push(reg_val(s, t));
        return;
      }
      step(opd_reg(r));
      if (keep) push(reg_val(r, t));
      return;
    }
    Val a = address_of(target);
    const bool frame_slot = a.base == EBP && a.sym == nullptr && a.index == NO_REG;
    load_shared(frame_slot && private_memory(mem_at(a.disp, t, t)), a.disp);
    Opd m = mem_opd(a);
    if (floating(t)) {
      if (fdepth() >= 5) spill_floats();
      const uint8_t size = fsize(t);
      if (mem_form(m) != MF_BASE && mem_form(m) != MF_SYM) {
        Reg b = pick_own(a);
        put2(I_LEA, m, opd_reg(b));
        m = opd_mem(b, 0);
      }
      put_x87(I_FLD, m, size);
      if (keep && !pre) put_st(I_FLD_ST, 0);
      put(I_FLD1);
      put(inc ? I_FADDP : I_FSUBRP);
      if (keep && pre) {
        put_x87(I_FST, m, size);
      } else {
        put_x87(I_FSTP, m, size);
      }
      if (keep) push(freg_val(t));
      return;
    }
    if (word(t)) {
      if (!has_mem_form(I_INC, m)) {
        Reg b = pick_own(a);
        put2(I_LEA, m, opd_reg(b));
        m = opd_mem(b, 0);
      }
      if (!keep) {
        step(m);
        return;
      }
      Reg s = alloc(regs_of(a) | (m.reg != NO_REG ? bit(m.reg) : 0));
      if (pre) {
        step(m);
        put2(I_MOV, m, opd_reg(s));
      } else {
        put2(I_MOV, m, opd_reg(s));
        step(m);
      }
      push(reg_val(s, t));
      return;
    }
    // A char or a short: loaded, changed in a register, stored back.
    const Mn store_mn = ty_class(t) == TC_CHAR ? I_MOVB : I_MOVW;
    if (!has_mem_form(load_mn(t), m) || !has_mem_form(store_mn, m)) {
      Reg b = pick_own(a);
      put2(I_LEA, m, opd_reg(b));
      m = opd_mem(b, 0);
    }
    const unsigned addr_regs = m.kind == OPD_MEM ? bit(m.reg) | bit(m.index) : 0;
    Reg s = alloc(addr_regs);
    put2(load_mn(t), m, opd_reg(s));
    Reg old = NO_REG;
    if (keep && !pre) {
      old = alloc(addr_regs | bit(s));
      put2(I_MOV, opd_reg(s), opd_reg(old));
    }
    step(opd_reg(s));
    put2(store_mn, opd_reg(s), m);
    if (keep) push(pre ? reg_val(s, t) : reg_val(old, t, ext_of(t)));
  }

  void gen_cond_jump(const Node& n) {
    const TYPETAG t = n.tag();
    const bool nz = n.a != 0;
    const uint32_t l = a_.label_of[node_];
    if (!reachable_) {
      if (!vs_.empty()) pop_raw();
      return;
    }
    Val v = take(t);
    if (v.kind == V_IMM || (v.kind == V_FIMM)) {
      const bool nonzero = v.kind == V_IMM ? narrowed(v.disp, t) != 0 : v.d != 0;
      edge(l);
      if (nonzero == nz) {
        put_jump(I_JMP, CC_E, n.s);
        clear_stack();
        reachable_ = false;
      }
      return;
    }
    if (v.kind != V_FLAGS) {
      if (t == TYDOUBLE) {
        if (fdepth() >= 6) spill_floats();
        fload(v);
        put(I_FLDZ);
        put_st(I_FUCOMIP, 1);
        put_st(I_FSTP_ST, 0);
        v = Val();
        v.kind = V_FLAGS;
        v.fk = FK_NE_UNORDERED;
      } else {
        v.tag = t;
        test_zero(v);
        v = Val();
        v.kind = V_FLAGS;
        v.cc = CC_NE;
      }
    }
    if (!nz) {
      if (v.fk == FK_CC) v.cc = negated(v.cc);
      else v.fk = v.fk == FK_EQ_ORDERED ? FK_NE_UNORDERED : FK_EQ_ORDERED;
    }
    edge(l);
    switch (v.fk) {
      case FK_CC: put_jump(I_JCC, v.cc, n.s); return;
      case FK_NE_UNORDERED:
        put_jump(I_JCC, CC_NE, n.s);
        put_jump(I_JCC, CC_P, n.s);
        return;
      case FK_EQ_ORDERED: {
        const char* skip = fresh_label();
        put_jump(I_JCC, CC_P, skip);
        put_jump(I_JCC, CC_E, n.s);
        put(I_LABEL).text = skip;
        return;
      }
    }
  }

  void gen_dispatch(const Node& n) {
    const TYPETAG t = n.tag();
    const uint32_t l = a_.label_of[node_];
    if (!reachable_) return;
    if (vs_.empty()) push(take(t));
    const CondCode cc = condition(static_cast<B_ARITH_REL_OP>(n.a), !ty_is_unsigned(t));
    Val& top = vs_.back();
    if (top.kind == V_IMM) {
      const bool taken = holds(cc, top.disp, n.i);
      Val v = top;
      if (n.u != 0) pop_raw();
      edge(l);
      if (n.u != 0) push(v);
      if (taken) {
        put_jump(I_JMP, CC_E, n.s);
        clear_stack();
        reachable_ = false;
      }
      return;
    }
    if (!(top.kind == V_REG && (!narrow(top.tag) || top.ext == ext_of(top.tag))) &&
        !(top.kind == V_MEM && word(top.tag) && top.mtag == top.tag && top.index == NO_REG && addressable(top))) {
      load_entry(vs_.size() - 1);
    }
    Val v = vs_.back();
    put2(I_CMP, opd_imm(n.i), v.kind == V_REG ? opd_reg(v.reg) : mem_opd(v));
    if (n.u != 0) {
      pop_raw();
      edge(l);
      push(v);
    } else {
      edge(l);
    }
    put_jump(I_JCC, cc, n.s);
  }

  void gen_return(const Node& n) {
    const TYPETAG t = n.tag();
    if (reachable_ && t != TYVOID) {
      Val v = take(t);
      if (floating(t)) {
        if (v.kind != V_FREG) spill_floats();
        fload(v);
      } else {
        Opd s = operand(v, true);
        if (!(s.kind == OPD_REG && s.reg == EAX)) put2(I_MOV, s, opd_reg(EAX));
      }
    }
    if (reachable_) put(I_RESTORE_REGS);
    put(I_CHUNK).chunk = n.chunk;
    clear_stack();
    reachable_ = false;
  }

  void gen_arglist(const Node& n) {
    Call c;
    const uint32_t area = round16(uint32_t(n.i));
    if (!static_mode()) {
      if (reachable_) {
        // The values below the area are in their slots above it, where
        // the stack machine's operations in the arguments expect them.
        if (a_.args_with_unknown[node_]) to_slots();
        evict(EAX);
        put_n(I_ARGS_DYN, area);
      }
      c.area = area;
    } else if (calls_.empty()) {
      outgoing_ = std::max(outgoing_, area);
    } else {
      c.area = area;
      if (reachable_ && area > 0) put_n(I_ARGS_OWN, area);
    }
    calls_.push_back(c);
  }

  void gen_load_arg(const Node& n) {
    const TYPETAG t = n.tag();
    if (calls_.empty()) bug("-O: an argument without an argument list");
    Call& c = calls_.back();
    const int32_t at = int32_t(4 * c.words);
    c.words += t == TYDOUBLE ? 2 : 1;
    if (!reachable_) return;
    Val v = take(t);
    const Opd dst = opd_mem(ESP, at);
    if (t == TYDOUBLE) {
      if (v.kind == V_FIMM) {
        uint64_t bits;
        memcpy(&bits, &v.d, sizeof bits);
        put2(I_MOV, opd_imm(int32_t(uint32_t(bits))), dst);
        put2(I_MOV, opd_imm(int32_t(uint32_t(bits >> 32))), opd_mem(ESP, at + 4));
        return;
      }
      fload(v);
      put_x87(I_FSTP, dst, 8);
      return;
    }
    if (t == TYFLOAT) {  // a prototype's float parameter: 4 bytes
      fload(v);
      put_x87(I_FSTP, dst, 4);
      return;
    }
    settle_val(v);
    if (v.kind == V_IMM) {
      put2(I_MOV, opd_imm(v.disp), dst);
      return;
    }
    if (v.kind == V_ADDR && v.sym != nullptr && v.base == NO_REG && v.index == NO_REG && v.disp == 0) {
      put2(I_MOV, opd_sym(v.sym), dst);
      return;
    }
    Opd s = operand(v, false);
    put2(I_MOV, s, dst);
  }

  void gen_call(const Node& n) {
    const TYPETAG t = n.tag();
    if (calls_.empty()) bug("-O: a call without an argument list");
    const Call c = calls_.back();
    calls_.pop_back();
    if (!reachable_) return;
    Opd callee;
    const char* name = n.s;
    if (n.kind == N_CALL_PTR) {
      Val f = take(TYPTR);
      settle_val(f);
      if (f.kind == V_ADDR && f.sym != nullptr && f.base == NO_REG && f.index == NO_REG && f.disp == 0) {
        name = f.sym;
      } else if (f.kind == V_MEM && word(f.tag) && f.index == NO_REG && addressable(f) && private_memory(f)) {
        callee = mem_opd(f);
        name = nullptr;
      } else {
        Opd o = operand(f, true);
        callee = o;
        name = nullptr;
        if (o.kind == OPD_IMM) {
          Reg r = own(f);
          callee = opd_reg(r);
        }
      }
    }
    prepare_call();
    if (name != nullptr) {
      put(I_CALL).text = name;
    } else {
      put1(I_CALL_IND, callee);
    }
    if (!static_mode()) {
      put_n(I_ARGS_DYN_END, c.area);
    } else if (c.area > 0) {
      put_n(I_ARGS_OWN_END, c.area);
    }
    held_ = 0;
    if (t == TYVOID) return;
    if (t == TYDOUBLE) {
      push(freg_val(t));
      return;
    }
    if (t == TYFLOAT) {
      const size_t p = vs_.size();
      put_x87(I_FSTP, temp(p), 4);
      push(mem_at(temp_at(p), TYFLOAT, TYFLOAT));
      return;
    }
    held_ |= bit(EAX);
    push(reg_val(EAX, t));
  }

  static uint32_t round_to_8(uint32_t n) { return (n + 7) & ~7u; }

  // Whether an operation of the function may use the scratch area: the
  // conversions and the divisions.
  bool needs_scratch() const {
    for (const Node& n : h_.nodes) {
      if (n.kind == N_CONVERT || n.kind == N_INC_DEC) return true;
      if (n.kind == N_ARITH && (n.a == B_DIV || n.a == B_MOD)) return true;
    }
    return false;
  }

  void finish_frame() {
    const uint32_t raw = uint32_t(-temps_base_) + 8 * temps_used_ + outgoing_;
    frame_.size = frame_.main ? int32_t(round16(raw)) : int32_t(round16(raw - 8) + 8);
  }
};

}  // namespace

// A function with operations the optimiser does not know is written as the
// stack machine writes it: their code expects the stack machine's frame and
// slots around it.
void write_plain(const Held& h) {
  for (const Node& n : h.nodes) {
    switch (n.kind) {
      case N_LINE: b_lineno_comment(n.i); break;
      case N_CODE:
      case N_UNKNOWN:
      case N_PROLOGUE:
      case N_EPILOGUE: write_chunk(n.chunk); break;
      default: write_chunk(n.plain); break;
    }
  }
}

void generate(Held& h) {
  if (h.has_unknown) {
    write_plain(h);
    return;
  }
  Analysis a;
  analyse(h, a);
  Gen g(h, a);
  g.run();
}

}  // namespace b_opt
