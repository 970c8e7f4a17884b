// What the files of the back end's operations share: the slot size, a slot
// more or less, the internal labels, the section test and the signedness of
// the words.  Only the back end includes it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "backend/backend-x86.h"
#include "backend/emit.h"
#include "types/types.h"

constexpr int32_t kSlot = 8;  // bytes per evaluation-stack slot

// A fresh ".LC%d" label, drawn from the one counter behind new_symbol, in a
// small buffer.
struct Label {
  char text[20];
  size_t len;
};
Label next_label();

// Whether the emitter believes it is in the text section.
bool in_text_section();

// A signed int or long.
inline bool is_signed_int(TYPETAG tag) { return ty_is_int_word(tag) && !ty_is_unsigned(tag); }

// The bytes a value of type `tag` takes on the evaluation stack: one slot,
// or two for a long double.
inline int32_t value_bytes(TYPETAG tag) { return ty_class(tag) == TC_LONG_DOUBLE ? 2 * kSlot : kSlot; }

// Calls a routine of gcc's runtime (libgcc) on `arg_bytes` bytes of
// arguments taken from the evaluation stack: the words at `from[0]`,
// `from[1]`, ... bytes above %esp, in argument order.  The stack pointer is
// saved and aligned to 16 for the call, as for any call, and is back where
// it was afterwards; the result is in %eax and %edx.
void call_runtime(const char* routine, const int32_t* from, int32_t words);

// A slot more or less, inlined where the operations use them.  Most
// operations write these lines inside their own templates, as the text
// "\tsubl\t$8, %%esp" or "\taddl\t$8, %%esp" (kSlot is 8).
inline void push_slot() { EMIT("\tsubl\t$%d, %%esp", kSlot); }
inline void pop_slot() { EMIT("\taddl\t$%d, %%esp", kSlot); }

// The conditions of the comparisons, numbered as the i386 numbers them
// (the number with its low bit flipped is the opposite condition).
enum Cond : int32_t {
  CC_B = 2,
  CC_AE = 3,
  CC_E = 4,
  CC_NE = 5,
  CC_BE = 6,
  CC_A = 7,
  CC_L = 12,
  CC_GE = 13,
  CC_LE = 14,
  CC_G = 15,
};

inline Cond opposite(Cond c) { return static_cast<Cond>(c ^ 1); }

// The condition under which a comparison holds; false for the arithmetic
// operators.
inline bool comparison_condition(B_ARITH_REL_OP op, bool is_signed, Cond& cond) {
  switch (op) {
    case B_LT: cond = is_signed ? CC_L : CC_B; return true;
    case B_LE: cond = is_signed ? CC_LE : CC_BE; return true;
    case B_GT: cond = is_signed ? CC_G : CC_A; return true;
    case B_GE: cond = is_signed ? CC_GE : CC_AE; return true;
    case B_EQ: cond = CC_E; return true;
    case B_NE: cond = CC_NE; return true;
    case B_ADD:
    case B_SUB:
    case B_MULT:
    case B_DIV:
    case B_MOD: return false;
  }
  return false;
}

// "\tj%s\t%s" with the condition's letters and the label.
void jump_if(Cond c, const char* label);

// The x87 load and store of the top slot, "s" for a float and "l" for a
// double (each size its own template, as each is its own instruction).
void fld_top(TYPETAG tag);
void fstp_top(TYPETAG tag);
