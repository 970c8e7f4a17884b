// What the files of the back end's operations share: the slot size, a slot
// more or less, the internal labels and the signedness of the words.  Only
// the back end includes it.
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

// A signed int or long.
inline bool is_signed_int(TYPETAG tag) { return ty_is_int_word(tag) && !ty_is_unsigned(tag); }

// A slot more or less, inlined where the operations use them.  Most
// operations write these lines inside their own templates, as the text
// "\tsubl\t$8, %%esp" or "\taddl\t$8, %%esp" (kSlot is 8).
inline void push_slot() { EMIT("\tsubl\t$%d, %%esp", kSlot); }
inline void pop_slot() { EMIT("\taddl\t$%d, %%esp", kSlot); }

// The floating size suffix: "s" for float, "l" for double.
inline const char* fsuffix(TYPETAG tag) { return tag == TYFLOAT ? "s" : "l"; }

// The condition under which a comparison fails; nullptr for the arithmetic
// operators.
inline const char* negated_condition(B_ARITH_REL_OP op, bool is_signed) {
  switch (op) {
    case B_LT: return is_signed ? "ge" : "ae";
    case B_LE: return is_signed ? "g" : "a";
    case B_GT: return is_signed ? "le" : "be";
    case B_GE: return is_signed ? "l" : "b";
    case B_EQ: return "ne";
    case B_NE: return "e";
    case B_ADD:
    case B_SUB:
    case B_MULT:
    case B_DIV:
    case B_MOD: return nullptr;
  }
  return nullptr;
}

// Whether the emitter believes it is in the text section.
bool in_text_section();
