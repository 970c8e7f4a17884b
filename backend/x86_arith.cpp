// The back end's arithmetic, comparisons and conversions: the operations
// that pop their operands from the evaluation stack, compute with %eax,
// %ecx, %edx or the x87 unit and push their result.
#include "backend/backend-x86.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "backend/asm_template.h"
#include "backend/emit.h"
#include "backend/opt.h"
#include "backend/x86_ops.h"
#include "driver/message.h"

using namespace b_emit;

// The x87 load and store of the top slot, "s" for a float and "l" for a
// double (each size its own template, as each is its own instruction).
void fld_top(TYPETAG tag) {
  if (tag == TYFLOAT) {
    EMIT("\tflds\t(%%esp)");
  } else {
    EMIT("\tfldl\t(%%esp)");
  }
}

void fstp_top(TYPETAG tag) {
  if (tag == TYFLOAT) {
    EMIT("\tfstps\t(%%esp)");
  } else {
    EMIT("\tfstpl\t(%%esp)");
  }
}

// "\tj%s\t%s" with the condition's letters and the label.
void jump_if(Cond c, const char* label) {
  switch (c) {
    case CC_B: EMIT("\tjb\t%s", label); return;
    case CC_AE: EMIT("\tjae\t%s", label); return;
    case CC_E: EMIT("\tje\t%s", label); return;
    case CC_NE: EMIT("\tjne\t%s", label); return;
    case CC_BE: EMIT("\tjbe\t%s", label); return;
    case CC_A: EMIT("\tja\t%s", label); return;
    case CC_L: EMIT("\tjl\t%s", label); return;
    case CC_GE: EMIT("\tjge\t%s", label); return;
    case CC_LE: EMIT("\tjle\t%s", label); return;
    case CC_G: EMIT("\tjg\t%s", label); return;
  }
  bug("jump_if: no such condition");
}

// ---------------------------------------------------------------------------
// Arithmetic, comparisons and conversions

namespace {
// Stores the x87 top as a truncated integer over the value's slot: 32 bits
// for the signed word destinations, 64 for the unsigned words (so that
// values from 2^31 to 2^32 - 1 keep their low word) and for long long.
void truncating_store(bool wide) {
  set_fpu_control();
  if (wide) {
    EMIT("\tfistpll\t8(%%esp)");
  } else {
    EMIT("\tfistpl\t8(%%esp)");
  }
  restore_fpu_control();
}

void double_compare(B_ARITH_REL_OP op);  // below, with the comparisons

// The x87 top compared with zero, the int 1 (different, or a NaN) or 0
// replacing the slot's word: a floating value converted to _Bool.
void float_is_nonzero() {
  EMIT("\tfldz");
  double_compare(B_NE);
}

// The x87 top, a floating value, stored in the top slot as type `to`.  A
// long double takes the slot below as well.
void store_converted_float(TYPETAG to) {
  switch (ty_class(to)) {
    case TC_FLOAT:
    case TC_DOUBLE: fstp_top(to); return;
    case TC_LONG_DOUBLE:
      EMIT("\tsubl\t$8, %%esp\n"
           "\tfstpt\t(%%esp)");
      return;
    case TC_WORD: truncating_store(ty_is_unsigned(to)); return;
    case TC_LONG_LONG: truncating_store(true); return;
    case TC_CHAR:
    case TC_SHORT: truncating_store(false); return;
    case TC_BOOL: float_is_nonzero(); return;
    case TC_POINTER:
    TC_NOT_SCALAR_CASES: break;
  }
  bug("unsupported destination type in b_convert");
}

// A floating value converted to unsigned long long by libgcc, which takes
// it in its own format (4, 8 or 12 bytes): __fixunssfdi, __fixunsdfdi,
// __fixunsxfdi.  The result replaces the value, in one slot.
void float_to_unsigned_long_long(TYPETAG from) {
  static constexpr int32_t kWords[] = {0, 4, 8};
  if (from == TYFLOAT) {
    call_runtime("__fixunssfdi", kWords, 1);
  } else if (from == TYDOUBLE) {
    call_runtime("__fixunsdfdi", kWords, 2);
  } else {
    call_runtime("__fixunsxfdi", kWords, 3);
    EMIT("\taddl\t$8, %%esp");
  }
  EMIT("\tmovl\t%%eax, (%%esp)\n"
       "\tmovl\t%%edx, 4(%%esp)");
}

void convert_from_float(TYPETAG from, TYPETAG to) {
  if (to == TYUNSIGNEDLONGLONGINT) {
    float_to_unsigned_long_long(from);
    return;
  }
  if (from == TYLONGDOUBLE) {
    EMIT("\tfldt\t(%%esp)\n"
         "\taddl\t$8, %%esp");  // the value's slot is the one above
  } else {
    fld_top(from);
  }
  store_converted_float(to);
}

// A 32-bit integer word, signed or not (or a pointer's bits, unsigned).
void convert_from_int(bool is_signed, TYPETAG to) {
  switch (ty_class(to)) {
    case TC_FLOAT:
    case TC_DOUBLE:
    case TC_LONG_DOUBLE:
      if (is_signed) {
        EMIT("\tfildl\t(%%esp)");
      } else {
        EMIT("\tmovl\t$0, 4(%%esp)");
        EMIT("\tfildll\t(%%esp)");
      }
      store_converted_float(to);
      return;
    case TC_LONG_LONG:
      // The high word: the sign of the low one, or zero.
      if (is_signed) {
        EMIT("\tmovl\t(%%esp), %%eax\n"
             "\tcltd\n"
             "\tmovl\t%%edx, 4(%%esp)");
      } else {
        EMIT("\tmovl\t$0, 4(%%esp)");
      }
      return;
    case TC_BOOL:
      EMIT("\tcmpl\t$0, (%%esp)\n"
           "\tsetne\t%%al\n"
           "\tmovzbl\t%%al, %%eax\n"
           "\tmovl\t%%eax, (%%esp)");
      return;
    case TC_WORD:
    case TC_SHORT:
    case TC_CHAR:
    case TC_POINTER: return;  // the bits stay; a narrower type uses the low bytes
    TC_NOT_SCALAR_CASES: break;
  }
  bug("unsupported destination type in b_convert");
}

// A long long: the low word serves the narrower integers and pointers; the
// x87 loads it whole, and an unsigned one with its top bit set then gets
// 2^64 added (the float 0x5f800000, stored over the loaded slot), exact in
// the x87's 64-bit significand and rounded once by the store.  So the
// conversion of an unsigned long long to a floating type has a label.
void convert_from_long_long(bool is_signed, TYPETAG to) {
  switch (ty_class(to)) {
    case TC_FLOAT:
    case TC_DOUBLE:
    case TC_LONG_DOUBLE:
      EMIT("\tfildll\t(%%esp)");
      if (!is_signed) {
        Label done = next_label();
        EMIT("\tcmpl\t$0, 4(%%esp)");
        EMIT("\tjge\t%s", done.text);
        EMIT("\tmovl\t$1602224128, (%%esp)\n"
             "\tfadds\t(%%esp)");
        b_label(done.text);
      }
      store_converted_float(to);
      return;
    case TC_BOOL:
      EMIT("\tmovl\t(%%esp), %%eax\n"
           "\torl\t4(%%esp), %%eax\n"
           "\tsetne\t%%al\n"
           "\tmovzbl\t%%al, %%eax\n"
           "\tmovl\t%%eax, (%%esp)");
      return;
    case TC_WORD:
    case TC_LONG_LONG:
    case TC_SHORT:
    case TC_CHAR:
    case TC_POINTER: return;  // the low word, or all the bits
    TC_NOT_SCALAR_CASES: break;
  }
  bug("unsupported destination type in b_convert");
}
}  // namespace

namespace {
// A char, short or _Bool: widened from its low byte or two bytes to a
// whole word, then converted as an int.
void convert_from_narrow(TYPETAG from, TYPETAG to) {
  const bool is_byte = ty_class(from) != TC_SHORT;
  if (is_byte) {
    EMIT("\tmovzbl\t(%%esp), %%eax");
  } else {
    EMIT("\tmovzwl\t(%%esp), %%eax");
  }
  if (ty_is_unsigned(from)) {
    if (is_byte) {
      EMIT("\tmovzbl\t%%al, %%eax");
    } else {
      EMIT("\tmovzwl\t%%ax, %%eax");
    }
  } else if (is_byte) {
    EMIT("\tmovsbl\t%%al, %%eax");
  } else {
    EMIT("\tmovswl\t%%ax, %%eax");
  }
  EMIT("\tmovl\t%%eax, (%%esp)");
  if (to == TYPTR) bug("unsupported conversion type in b_convert");
  convert_from_int(true, to);
}

void convert_lines(TYPETAG from, TYPETAG to) {
  const TagName& from_name = typetag_name(from);
  const TagName& to_name = typetag_name(to);
  if (from_name.empty() || to_name.empty()) [[unlikely]] {  // in pieces, up to the tag without a name
    EMITN("\t\t\t\t# b_convert (");
    my_print_typetag(from);
    EMITN(" -> ");
    unnamed_tag(to);
  }
  EMIT("\t\t\t\t# b_convert (%.*s -> %.*s)", from_name.len, from_name.text, to_name.len,
       to_name.text);
  if (from == to) return;
  switch (ty_class(from)) {
    case TC_FLOAT:
    case TC_DOUBLE:
    case TC_LONG_DOUBLE: convert_from_float(from, to); return;
    case TC_CHAR:
    case TC_SHORT:
    case TC_BOOL: convert_from_narrow(from, to); return;
    case TC_WORD: convert_from_int(!ty_is_unsigned(from), to); return;
    case TC_LONG_LONG: convert_from_long_long(!ty_is_unsigned(from), to); return;
    case TC_POINTER:
      // A cast of an address to an integer keeps its bits; to a long long
      // it widens with its sign, as gcc's does.
      if (ty_is_floating(to)) bug("unsupported destination type in b_convert");
      convert_from_int(ty_is_long_long(to), to);
      return;
    TC_NOT_SCALAR_CASES: break;
  }
  bug("unsupported source type in b_convert");
}
}  // namespace

// The lines of most conversions are kept texts; those of an unsigned long
// long to a floating type hold a label of their own and are written anew.
void b_convert(TYPETAG from, TYPETAG to) {
  B_OPT(convert(from, to));
  static KeptText kept[kTagCount * kTagCount];
  if (from == TYUNSIGNEDLONGLONGINT && ty_is_floating(to)) {
    convert_lines(from, to);
    return;
  }
  const size_t i = combination(from, kTagCount, to, kTagCount);
  if (!replayed(kept, i)) write_kept<convert_lines>(kept, i, from, to);
}

namespace {
void negate_lines(TYPETAG tag) {
  TAG_COMMENT("b_negate", tag);
  if (tag == TYDOUBLE) {
    EMIT("\tfldl\t(%%esp)");
    EMIT("\tfchs");
    EMIT("\tfstpl\t(%%esp)");
    return;
  }
  if (tag == TYSIGNEDINT || tag == TYSIGNEDLONGINT || tag == TYUNSIGNEDINT || tag == TYUNSIGNEDLONGINT) {
    EMIT("\tmovl\t(%%esp), %%eax");
    EMIT("\tnegl\t%%eax");
    EMIT("\tmovl\t%%eax, (%%esp)");
    return;
  }
  // 0 - x in two words: the low one negated sets the carry unless it was
  // zero, which the high one then borrows.
  if (ty_is_long_long(tag)) {
    EMIT("\tmovl\t(%%esp), %%eax\n"
         "\tmovl\t4(%%esp), %%edx\n"
         "\tnegl\t%%eax\n"
         "\tadcl\t$0, %%edx\n"
         "\tnegl\t%%edx\n"
         "\tmovl\t%%eax, (%%esp)\n"
         "\tmovl\t%%edx, 4(%%esp)");
    return;
  }
  if (tag == TYLONGDOUBLE) {
    EMIT("\tfldt\t(%%esp)\n"
         "\tfchs\n"
         "\tfstpt\t(%%esp)");
    return;
  }
  bug("unsupported type in b_negate");
}
}  // namespace

void b_negate(TYPETAG tag) {
  B_OPT(negate(tag));
  static KeptText kept[kTagCount];
  if (!replayed(kept, tag)) write_kept<negate_lines>(kept, tag, tag);
}

namespace {
// The x87 half of an increment: the variable is at (%edx), the result slot
// at (%esp).  A decrement subtracts with fsubrp, which computes st(1) -
// st(0) in GNU as's reading of the AT&T form.
void inc_dec_float(TYPETAG tag, bool increment, bool prefix) {
  const bool is_double = tag == TYDOUBLE;
  auto store_result = [is_double] {
    if (is_double) {
      EMIT("\tfstl\t(%%esp)");
    } else {
      EMIT("\tfsts\t(%%esp)");
    }
  };
  if (is_double) {
    EMIT("\tfldl\t(%%edx)");
  } else {
    EMIT("\tflds\t(%%edx)");
  }
  if (!prefix) store_result();
  EMIT("\tfld1");
  if (increment) {
    EMIT("\tfaddp\t%%st, %%st(1)");
  } else {
    EMIT("\tfsubrp\t%%st, %%st(1)");
  }
  if (prefix) store_result();
  if (is_double) {
    EMIT("\tfstpl\t(%%edx)");
  } else {
    EMIT("\tfstps\t(%%edx)");
  }
}

// A long double variable at (%edx): the result takes two slots, so one is
// pushed first; the x87 has no 80-bit store that keeps the value, so the
// value that becomes the result is duplicated.
void inc_dec_long_double(bool increment, bool prefix) {
  EMIT("\tsubl\t$8, %%esp\n"
       "\tfldt\t(%%edx)");
  if (!prefix) {
    EMIT("\tfld\t%%st(0)\n"
         "\tfstpt\t(%%esp)");
  }
  EMIT("\tfld1");
  if (increment) {
    EMIT("\tfaddp\t%%st, %%st(1)");
  } else {
    EMIT("\tfsubrp\t%%st, %%st(1)");
  }
  if (prefix) {
    EMIT("\tfld\t%%st(0)\n"
         "\tfstpt\t(%%esp)");
  }
  EMIT("\tfstpt\t(%%edx)");
}

// A long long variable at (%edx), in %ecx:%eax: one is added or subtracted
// with the carry into the high word.
void inc_dec_long_long(bool increment, bool prefix) {
  auto step = [increment] {
    if (increment) {
      EMIT("\taddl\t$1, %%eax\n"
           "\tadcl\t$0, %%ecx");
    } else {
      EMIT("\tsubl\t$1, %%eax\n"
           "\tsbbl\t$0, %%ecx");
    }
  };
  auto store_result = [] {
    EMIT("\tmovl\t%%eax, (%%esp)\n"
         "\tmovl\t%%ecx, 4(%%esp)");
  };
  EMIT("\tmovl\t(%%edx), %%eax\n"
       "\tmovl\t4(%%edx), %%ecx");
  if (prefix) {
    step();
    store_result();
  } else {
    store_result();
    step();
  }
  EMIT("\tmovl\t%%eax, (%%edx)\n"
       "\tmovl\t%%ecx, 4(%%edx)");
}

// The width of an integer variable in memory.
enum IntWidth : int32_t { WIDTH_32 = 0, WIDTH_16 = 1, WIDTH_8 = 2 };

// %eax, %ax or %al stored at (%esp) or, with `to_variable`, at (%edx).
void store_low_eax(IntWidth width, bool to_variable) {
  switch (width) {
    case WIDTH_32:
      if (to_variable) {
        EMIT("\tmovl\t%%eax, (%%edx)");
      } else {
        EMIT("\tmovl\t%%eax, (%%esp)");
      }
      return;
    case WIDTH_16:
      if (to_variable) {
        EMIT("\tmovw\t%%ax, (%%edx)");
      } else {
        EMIT("\tmovw\t%%ax, (%%esp)");
      }
      return;
    case WIDTH_8:
      if (to_variable) {
        EMIT("\tmovb\t%%al, (%%edx)");
      } else {
        EMIT("\tmovb\t%%al, (%%esp)");
      }
      return;
  }
  bug("store_low_eax: no such width");
}

void add_or_sub_eax(bool increment, uint32_t amount) {
  if (increment) {
    EMIT("\taddl\t$%u, %%eax", amount);
  } else {
    EMIT("\tsubl\t$%u, %%eax", amount);
  }
}

// The new value of a _Bool: an increment makes it 1, a decrement turns 1
// into 0 and 0 into 1 (0 - 1 converts to 1).
void step_bool(bool increment) {
  if (increment) {
    EMIT("\tmovl\t$1, %%eax");
  } else {
    EMIT("\txorl\t$1, %%eax");
  }
}
}  // namespace

// The variable's address is on top; it is replaced by the old value
// (postfix) or the new one (prefix), and the new value is stored back.
void b_inc_dec(TYPETAG tag, IDOP kind, uint32_t step) {
  B_OPT(inc_dec(tag, kind, step));
  static const char* const kind_names[] = {"PRE-INC", "POS-INC", "PRE-DEC", "POST-DEC"};
  if (static_cast<uint32_t>(kind) > POST_DEC) bug("unrecognized idop in b_inc_dec");
  const TagName& name = comment_tag_name("\t\t\t\t# b_inc_dec (", tag);
  EMIT("\t\t\t\t# b_inc_dec (%.*s, %s)", name.len, name.text, kind_names[kind]);
  if (!in_text_section()) bug("non-text assembler section in b_inc_dec");
  bool is_float = tag == TYFLOAT || tag == TYDOUBLE;
  bool increment = kind == PRE_INC || kind == POST_INC;
  bool prefix = kind == PRE_INC || kind == PRE_DEC;
  EMIT("\tmovl\t(%%esp), %%edx");
  if (is_float) {
    inc_dec_float(tag, increment, prefix);
    return;
  }
  IntWidth width = WIDTH_32;
  bool is_bool = false;
  switch (ty_class(tag)) {
    case TC_LONG_DOUBLE:
      inc_dec_long_double(increment, prefix);
      return;
    case TC_LONG_LONG:
      inc_dec_long_long(increment, prefix);
      return;
    case TC_BOOL:
      width = WIDTH_8;
      is_bool = true;
      EMIT("\tmovzbl\t(%%edx), %%eax");
      break;
    case TC_WORD:
    case TC_POINTER:
      width = WIDTH_32;
      EMIT("\tmovl\t(%%edx), %%eax");
      break;
    case TC_CHAR:
      width = WIDTH_8;
      if (ty_is_unsigned(tag)) {
        EMIT("\tmovzbl\t(%%edx), %%eax");
      } else {
        EMIT("\tmovsbl\t(%%edx), %%eax");
      }
      break;
    case TC_SHORT:
      width = WIDTH_16;
      if (ty_is_unsigned(tag)) {
        EMIT("\tmovzwl\t(%%edx), %%eax");
      } else {
        EMIT("\tmovswl\t(%%edx), %%eax");
      }
      break;
    case TC_FLOAT:
    case TC_DOUBLE:
    TC_NOT_SCALAR_CASES: bug("unsupported type in b_inc_dec");
  }
  uint32_t amount = tag == TYPTR ? step : 1;
  auto change = [=] {
    if (is_bool) {
      step_bool(increment);
    } else {
      add_or_sub_eax(increment, amount);
    }
  };
  if (prefix) {
    change();
    store_low_eax(width, false);
  } else {
    store_low_eax(width, false);
    change();
  }
  store_low_eax(width, true);
}

namespace {
[[noreturn]] void arith_op_refused() { bug("unsupported op or op incompatible with type in b_arith_rel_op"); }

// "\tset%s\t%%al" with the condition's letters.
void set_al(Cond c) {
  switch (c) {
    case CC_B: EMIT("\tsetb\t%%al"); return;
    case CC_AE: EMIT("\tsetae\t%%al"); return;
    case CC_E: EMIT("\tsete\t%%al"); return;
    case CC_NE: EMIT("\tsetne\t%%al"); return;
    case CC_BE: EMIT("\tsetbe\t%%al"); return;
    case CC_A: EMIT("\tseta\t%%al"); return;
    case CC_L: EMIT("\tsetl\t%%al"); return;
    case CC_GE: EMIT("\tsetge\t%%al"); return;
    case CC_LE: EMIT("\tsetle\t%%al"); return;
    case CC_G: EMIT("\tsetg\t%%al"); return;
  }
  bug("set_al: no such condition");
}

// The right operand goes to %ecx, its slot is popped, the left one goes to
// %eax; the result replaces the left operand.
void int_arith_rel_op(B_ARITH_REL_OP op, TYPETAG tag) {
  bool is_signed = is_signed_int(tag);
  if (tag == TYPTR && op >= B_ADD && op <= B_MOD) arith_op_refused();
  EMIT("\tmovl\t(%%esp), %%ecx\n"
       "\taddl\t$8, %%esp\n"
       "\tmovl\t(%%esp), %%eax");
  switch (op) {
    case B_ADD:
      EMIT("\taddl\t%%ecx, %%eax\n"
           "\tmovl\t%%eax, (%%esp)");
      return;
    case B_SUB:
      EMIT("\tsubl\t%%ecx, %%eax\n"
           "\tmovl\t%%eax, (%%esp)");
      return;
    case B_MULT:
      EMIT("\timull\t%%ecx, %%eax\n"
           "\tmovl\t%%eax, (%%esp)");
      return;
    case B_DIV:
    case B_MOD:
      // The dividend widened into %edx:%eax; the quotient is left in %eax,
      // the remainder in %edx.
      if (is_signed) {
        EMIT("\tmovl\t%%eax, %%edx\n"
             "\tsarl\t$31, %%edx\n"
             "\tidivl\t%%ecx");
      } else {
        EMIT("\tmovl\t$0, %%edx\n"
             "\tdivl\t%%ecx");
      }
      if (op == B_DIV) {
        EMIT("\tmovl\t%%eax, (%%esp)");
      } else {
        EMIT("\tmovl\t%%edx, (%%esp)");
      }
      return;
    case B_LT:
    case B_LE:
    case B_GT:
    case B_GE:
    case B_EQ:
    case B_NE: {
      Cond cond = CC_E;
      comparison_condition(op, is_signed, cond);
      EMIT("\tcmpl\t%%ecx, %%eax");
      set_al(cond);
      EMIT("\tmovzbl\t%%al, %%eax\n"
           "\tmovl\t%%eax, (%%esp)");
      return;
    }
  }
  arith_op_refused();
}

// st(0) is the right operand, st(1) the left one.  fucompp sets C0 when
// st(0) < st(1), C3 when equal, and C0, C2 and C3 when unordered; sahf puts
// C0 in CF, C2 in PF and C3 in ZF.  Every test below is false for a NaN
// except !=.
// B_GT and B_GE first bring the left operand to st(0).  The int 0 or 1
// ends in the left operand's slot ("\tmovzbl\t%%al, %%eax" and
// "\tmovl\t%%eax, (%%esp)", the last two lines of each case).
void double_compare(B_ARITH_REL_OP op) {
  switch (op) {
    case B_LT:  // C0, C2 and C3 all clear
      EMIT("\tfucompp\n"
           "\tfnstsw\t%%ax\n"
           "\ttestb\t$69, %%ah\n"
           "\tsete\t%%al\n"
           "\tmovzbl\t%%al, %%eax\n"
           "\tmovl\t%%eax, (%%esp)");
      return;
    case B_LE:  // C0 and C2 clear
      EMIT("\tfucompp\n"
           "\tfnstsw\t%%ax\n"
           "\ttestb\t$5, %%ah\n"
           "\tsete\t%%al\n"
           "\tmovzbl\t%%al, %%eax\n"
           "\tmovl\t%%eax, (%%esp)");
      return;
    case B_GT:
      EMIT("\tfxch\t%%st(1)\n"
           "\tfucompp\n"
           "\tfnstsw\t%%ax\n"
           "\tsahf\n"
           "\tseta\t%%al\n"
           "\tmovzbl\t%%al, %%eax\n"
           "\tmovl\t%%eax, (%%esp)");
      return;
    case B_GE:
      EMIT("\tfxch\t%%st(1)\n"
           "\tfucompp\n"
           "\tfnstsw\t%%ax\n"
           "\tsahf\n"
           "\tsetae\t%%al\n"
           "\tmovzbl\t%%al, %%eax\n"
           "\tmovl\t%%eax, (%%esp)");
      return;
    case B_EQ:  // equal and ordered
      EMIT("\tfucompp\n"
           "\tfnstsw\t%%ax\n"
           "\tsahf\n"
           "\tsete\t%%al\n"
           "\tsetnp\t%%dl\n"
           "\tandl\t%%edx, %%eax\n"
           "\tmovzbl\t%%al, %%eax\n"
           "\tmovl\t%%eax, (%%esp)");
      return;
    case B_NE:  // different or unordered
      EMIT("\tfucompp\n"
           "\tfnstsw\t%%ax\n"
           "\tsahf\n"
           "\tsetne\t%%al\n"
           "\tsetp\t%%dl\n"
           "\torl\t%%edx, %%eax\n"
           "\tmovzbl\t%%al, %%eax\n"
           "\tmovl\t%%eax, (%%esp)");
      return;
    case B_ADD:
    case B_SUB:
    case B_MULT:
    case B_DIV:
    case B_MOD: break;
  }
  bug("double_compare: not a comparison");
}

// Left at 8(%esp) and right at (%esp) are loaded, the right slot popped;
// the result replaces the left operand.
void double_arith_rel_op(B_ARITH_REL_OP op) {
  EMIT("\tfldl\t8(%%esp)\n"
       "\tfldl\t(%%esp)\n"
       "\taddl\t$8, %%esp");
  switch (op) {
    case B_ADD:
      EMIT("\tfaddp\t%%st, %%st(1)\n"
           "\tfstpl\t(%%esp)");
      return;
    case B_SUB:
      EMIT("\tfsubrp\t%%st, %%st(1)\n"
           "\tfstpl\t(%%esp)");
      return;
    case B_MULT:
      EMIT("\tfmulp\t%%st, %%st(1)\n"
           "\tfstpl\t(%%esp)");
      return;
    case B_DIV:
      EMIT("\tfdivrp\t%%st, %%st(1)\n"
           "\tfstpl\t(%%esp)");
      return;
    case B_LT:
    case B_LE:
    case B_GT:
    case B_GE:
    case B_EQ:
    case B_NE: double_compare(op); return;
    case B_MOD: break;
  }
  arith_op_refused();
}

// The same for two long doubles of two slots each: left at 16(%esp), right
// at (%esp).  The arithmetic leaves a long double in the left operand's two
// slots; a comparison leaves its int in one slot, so the three others go.
void long_double_arith_rel_op(B_ARITH_REL_OP op) {
  if (op == B_MOD || static_cast<uint32_t>(op) > B_NE) arith_op_refused();
  EMIT("\tfldt\t16(%%esp)\n"
       "\tfldt\t(%%esp)");
  switch (op) {
    case B_ADD:
      EMIT("\taddl\t$16, %%esp\n"
           "\tfaddp\t%%st, %%st(1)\n"
           "\tfstpt\t(%%esp)");
      return;
    case B_SUB:
      EMIT("\taddl\t$16, %%esp\n"
           "\tfsubrp\t%%st, %%st(1)\n"
           "\tfstpt\t(%%esp)");
      return;
    case B_MULT:
      EMIT("\taddl\t$16, %%esp\n"
           "\tfmulp\t%%st, %%st(1)\n"
           "\tfstpt\t(%%esp)");
      return;
    case B_DIV:
      EMIT("\taddl\t$16, %%esp\n"
           "\tfdivrp\t%%st, %%st(1)\n"
           "\tfstpt\t(%%esp)");
      return;
    case B_LT:
    case B_LE:
    case B_GT:
    case B_GE:
    case B_EQ:
    case B_NE:
      EMIT("\taddl\t$24, %%esp");
      double_compare(op);
      return;
    case B_MOD: break;
  }
  arith_op_refused();
}

// Two long longs: the right operand at (%esp), the left one at 8(%esp), each
// low word first.  Addition and subtraction carry from the low word into the
// high one; the product's low 64 bits are the full product of the low words
// plus the two cross products in the high word; division and remainder are
// libgcc's (__divdi3, __udivdi3, __moddi3, __umoddi3, which take the left
// operand, then the right one).  A comparison subtracts (cmpl and sbbl, the
// flags of the 64-bit difference but for ZF): < and >= of left - right, >
// and <= of right - left; == and != test that the words' differences are
// both zero.
void long_long_arith_rel_op(B_ARITH_REL_OP op, TYPETAG tag) {
  const bool is_signed = !ty_is_unsigned(tag);
  switch (op) {
    case B_ADD:
      EMIT("\tmovl\t(%%esp), %%eax\n"
           "\tmovl\t4(%%esp), %%edx\n"
           "\taddl\t$8, %%esp\n"
           "\taddl\t%%eax, (%%esp)\n"
           "\tadcl\t%%edx, 4(%%esp)");
      return;
    case B_SUB:
      EMIT("\tmovl\t(%%esp), %%eax\n"
           "\tmovl\t4(%%esp), %%edx\n"
           "\taddl\t$8, %%esp\n"
           "\tsubl\t%%eax, (%%esp)\n"
           "\tsbbl\t%%edx, 4(%%esp)");
      return;
    case B_MULT:
      EMIT("\tmovl\t4(%%esp), %%ecx\n"
           "\timull\t8(%%esp), %%ecx\n"
           "\tmovl\t12(%%esp), %%eax\n"
           "\timull\t(%%esp), %%eax\n"
           "\taddl\t%%eax, %%ecx\n"
           "\tmovl\t8(%%esp), %%eax\n"
           "\tmull\t(%%esp)\n"
           "\taddl\t%%ecx, %%edx\n"
           "\taddl\t$8, %%esp\n"
           "\tmovl\t%%eax, (%%esp)\n"
           "\tmovl\t%%edx, 4(%%esp)");
      return;
    case B_DIV:
    case B_MOD: {
      static constexpr int32_t kLeftThenRight[] = {8, 12, 0, 4};
      const char* routine = op == B_DIV ? (is_signed ? "__divdi3" : "__udivdi3")
                                        : (is_signed ? "__moddi3" : "__umoddi3");
      call_runtime(routine, kLeftThenRight, 4);
      EMIT("\taddl\t$8, %%esp\n"
           "\tmovl\t%%eax, (%%esp)\n"
           "\tmovl\t%%edx, 4(%%esp)");
      return;
    }
    case B_LT:
    case B_GE:
    case B_GT:
    case B_LE: {
      Cond cond = CC_E;
      // left < right is right > left: > and <= test the reversed difference.
      const bool reversed = op == B_GT || op == B_LE;
      comparison_condition(reversed ? (op == B_GT ? B_LT : B_GE) : op, is_signed, cond);
      if (reversed) {
        EMIT("\tmovl\t(%%esp), %%ecx\n"
             "\tmovl\t4(%%esp), %%edx\n"
             "\taddl\t$8, %%esp\n"
             "\tcmpl\t(%%esp), %%ecx\n"
             "\tsbbl\t4(%%esp), %%edx");
      } else {
        EMIT("\tmovl\t(%%esp), %%ecx\n"
             "\tmovl\t4(%%esp), %%edx\n"
             "\taddl\t$8, %%esp\n"
             "\tmovl\t(%%esp), %%eax\n"
             "\tcmpl\t%%ecx, %%eax\n"
             "\tmovl\t4(%%esp), %%eax\n"
             "\tsbbl\t%%edx, %%eax");
      }
      set_al(cond);
      EMIT("\tmovzbl\t%%al, %%eax\n"
           "\tmovl\t%%eax, (%%esp)");
      return;
    }
    case B_EQ:
    case B_NE:
      EMIT("\tmovl\t(%%esp), %%ecx\n"
           "\tmovl\t4(%%esp), %%edx\n"
           "\taddl\t$8, %%esp\n"
           "\txorl\t(%%esp), %%ecx\n"
           "\txorl\t4(%%esp), %%edx\n"
           "\torl\t%%edx, %%ecx");
      set_al(op == B_EQ ? CC_E : CC_NE);
      EMIT("\tmovzbl\t%%al, %%eax\n"
           "\tmovl\t%%eax, (%%esp)");
      return;
  }
  arith_op_refused();
}

void arith_rel_op_lines(B_ARITH_REL_OP op, TYPETAG tag) {
  const OpText& op_text = arith_op_text(op);
  const TagName& name = typetag_name(tag);
  if (name.empty()) [[unlikely]] {
    EMITN("\t\t\t\t# b_arith_rel_op (%.*s, ", op_text.len, op_text.text);
    unnamed_tag(tag);
  }
  EMIT("\t\t\t\t# b_arith_rel_op (%.*s, %.*s)", op_text.len, op_text.text, name.len, name.text);
  if (ty_is_word_value(tag)) {
    int_arith_rel_op(op, tag);
    return;
  }
  if (tag == TYDOUBLE) {
    double_arith_rel_op(op);
    return;
  }
  if (tag == TYLONGDOUBLE) {
    long_double_arith_rel_op(op);
    return;
  }
  if (ty_is_long_long(tag)) {
    long_long_arith_rel_op(op, tag);
    return;
  }
  bug("unsupported type in b_arith_rel_op");
}
}  // namespace

void b_arith_rel_op(B_ARITH_REL_OP op, TYPETAG tag) {
  B_OPT(arith_rel_op(op, tag));
  static KeptText kept[(B_NE + 1) * kTagCount];
  const size_t i = combination(op, B_NE + 1, tag, kTagCount);
  if (!replayed(kept, i)) write_kept<arith_rel_op_lines>(kept, i, op, tag);
}

namespace {
// The operands of a pointer operation: the second to %edx, the pointer to
// %eax, one slot less.
void ptr_arith_operands() {
  EMIT("\tmovl\t(%%esp), %%edx\n"
       "\taddl\t$8, %%esp\n"
       "\tmovl\t(%%esp), %%eax");
}
}  // namespace

// Pointer plus or minus an integer scales the integer by the element size;
// the difference of two pointers divides the byte distance by it.
namespace {
void ptr_arith_lines(B_ARITH_REL_OP op, TYPETAG tag, uint32_t size) {
  const OpText& op_text = arith_op_text(op);
  const TagName& name = typetag_name(tag);
  if (name.empty()) [[unlikely]] {
    EMITN("\t\t\t\t# b_ptr_arith_op (%.*s, ", op_text.len, op_text.text);
    unnamed_tag(tag);
  }
  EMIT("\t\t\t\t# b_ptr_arith_op (%.*s, %.*s, size = %u)", op_text.len, op_text.text, name.len, name.text,
       size);
  if (size == 0) bug("size == 0 in b_ptr_arith_op");
  // The second operand to %edx, its slot popped, the pointer to %eax; the
  // result replaces the pointer ("\tmovl\t%%eax, (%%esp)").
  if (ty_is_promoted_integer(tag)) {  // a long long counts with its low word
    if (op == B_ADD) {
      EMIT("\tmovl\t(%%esp), %%edx\n"
           "\taddl\t$8, %%esp\n"
           "\tmovl\t(%%esp), %%eax\n"
           "\timull\t$%u, %%edx, %%edx\n"
           "\taddl\t%%edx, %%eax\n"
           "\tmovl\t%%eax, (%%esp)",
           size);
    } else if (op == B_SUB) {
      EMIT("\tmovl\t(%%esp), %%edx\n"
           "\taddl\t$8, %%esp\n"
           "\tmovl\t(%%esp), %%eax\n"
           "\timull\t$%u, %%edx, %%edx\n"
           "\tnegl\t%%edx\n"
           "\taddl\t%%edx, %%eax\n"
           "\tmovl\t%%eax, (%%esp)",
           size);
    } else {
      ptr_arith_operands();
      bug("unsupported pointer/integer operation in b_ptr_arith_op");
    }
    return;
  }
  ptr_arith_operands();
  if (tag == TYPTR) {
    if (op != B_SUB) bug("unsupported pointer/pointer operation in b_ptr_arith_op");
    EMIT("\tsubl\t%%edx, %%eax");
    divide_by_size(size);
    EMIT("\tmovl\t%%eax, (%%esp)");
    return;
  }
  bug("illegal type of second operand in b_ptr_arith_op");
}

// Sizes below this are the kept ones (scalars and small records); the
// lines of a larger size are written each time.
constexpr uint32_t kKeptSizes = 33;
}  // namespace

// The lines depend only on the operator, the tag and the size, so those of
// an addition or subtraction with a small size are kept texts.
void b_ptr_arith_op(B_ARITH_REL_OP op, TYPETAG tag, uint32_t size) {
  B_OPT(ptr_arith_op(op, tag, size));
  static KeptText kept[(B_SUB + 1) * kTagCount * kKeptSizes];
  size_t i = combination(op, B_SUB + 1, tag, kTagCount);
  i = i != kNoCombination && size < kKeptSizes ? i * kKeptSizes + size : kNoCombination;
  if (!replayed(kept, i)) write_kept<ptr_arith_lines>(kept, i, op, tag, size);
}

namespace {
const OpText& bit_op_text(B_BIT_OP op) {
  static constexpr OpText kShl(" << "), kShr(" >> "), kAnd(" & "), kXor(" ^ "), kOr(" | "), kNoSuchOp("NO SUCH OP");
  switch (op) {
    case B_SHL: return kShl;
    case B_SHR: return kShr;
    case B_AND: return kAnd;
    case B_XOR: return kXor;
    case B_OR: return kOr;
  }
  return kNoSuchOp;
}
}  // namespace

const char* b_bit_op_string(B_BIT_OP op) { return bit_op_text(op).text; }

namespace {
// A long long left operand (in %edx:%eax) shifted by %cl, counted modulo
// 64: the double shift and the shift of one word take the count modulo 32,
// and a count of 32 or more then moves the one word into the other.  The
// right shift of a signed value fills with its sign.
void long_long_shift(B_BIT_OP op, bool is_signed) {
  Label done = next_label();
  EMIT("\tmovl\t(%%esp), %%ecx\n"
       "\taddl\t$8, %%esp\n"
       "\tmovl\t(%%esp), %%eax\n"
       "\tmovl\t4(%%esp), %%edx");
  if (op == B_SHL) {
    EMIT("\tshldl\t%%cl, %%eax, %%edx\n"
         "\tsall\t%%cl, %%eax\n"
         "\ttestb\t$32, %%cl");
    EMIT("\tje\t%s", done.text);
    EMIT("\tmovl\t%%eax, %%edx\n"
         "\txorl\t%%eax, %%eax");
  } else if (is_signed) {
    EMIT("\tshrdl\t%%cl, %%edx, %%eax\n"
         "\tsarl\t%%cl, %%edx\n"
         "\ttestb\t$32, %%cl");
    EMIT("\tje\t%s", done.text);
    EMIT("\tmovl\t%%edx, %%eax\n"
         "\tsarl\t$31, %%edx");
  } else {
    EMIT("\tshrdl\t%%cl, %%edx, %%eax\n"
         "\tshrl\t%%cl, %%edx\n"
         "\ttestb\t$32, %%cl");
    EMIT("\tje\t%s", done.text);
    EMIT("\tmovl\t%%edx, %%eax\n"
         "\txorl\t%%edx, %%edx");
  }
  b_label(done.text);
  EMIT("\tmovl\t%%eax, (%%esp)\n"
       "\tmovl\t%%edx, 4(%%esp)");
}

// & ^ | of two long longs, word by word into the left operand.
void long_long_bit_op(B_BIT_OP op) {
  EMIT("\tmovl\t(%%esp), %%eax\n"
       "\tmovl\t4(%%esp), %%edx\n"
       "\taddl\t$8, %%esp");
  switch (op) {
    case B_AND:
      EMIT("\tandl\t%%eax, (%%esp)\n"
           "\tandl\t%%edx, 4(%%esp)");
      return;
    case B_XOR:
      EMIT("\txorl\t%%eax, (%%esp)\n"
           "\txorl\t%%edx, 4(%%esp)");
      return;
    case B_OR:
      EMIT("\torl\t%%eax, (%%esp)\n"
           "\torl\t%%edx, 4(%%esp)");
      return;
    case B_SHL:
    case B_SHR: break;
  }
  bug("unsupported op in b_bit_op");
}
}  // namespace

// The right operand is on top, the left one beneath; the count of a shift
// is taken from %cl, so only its low 5 bits count (as on the i386), 6 for a
// long long.  The count may be a long long: its low word is the count.
void b_bit_op(B_BIT_OP op, TYPETAG tag) {
  B_OPT(bit_op(op, tag));
  const OpText& op_text = bit_op_text(op);
  const TagName& name = typetag_name(tag);
  if (name.empty()) [[unlikely]] {
    EMITN("\t\t\t\t# b_bit_op (%.*s, ", op_text.len, op_text.text);
    unnamed_tag(tag);
  }
  EMIT("\t\t\t\t# b_bit_op (%.*s, %.*s)", op_text.len, op_text.text, name.len, name.text);
  if (ty_is_long_long(tag)) {
    if (op == B_SHL || op == B_SHR) {
      long_long_shift(op, !ty_is_unsigned(tag));
    } else {
      long_long_bit_op(op);
    }
    return;
  }
  if (!ty_is_word_value(tag) || tag == TYPTR) bug("unsupported type in b_bit_op");
  EMIT("\tmovl\t(%%esp), %%ecx");
  pop_slot();
  EMIT("\tmovl\t(%%esp), %%eax");
  switch (op) {
    case B_SHL: EMIT("\tsall\t%%cl, %%eax"); break;
    case B_SHR:
      if (is_signed_int(tag)) {
        EMIT("\tsarl\t%%cl, %%eax");
      } else {
        EMIT("\tshrl\t%%cl, %%eax");
      }
      break;
    case B_AND: EMIT("\tandl\t%%ecx, %%eax"); break;
    case B_XOR: EMIT("\txorl\t%%ecx, %%eax"); break;
    case B_OR: EMIT("\torl\t%%ecx, %%eax"); break;
    default: bug("unsupported op in b_bit_op");
  }
  EMIT("\tmovl\t%%eax, (%%esp)");
}

void b_bit_not(TYPETAG tag) {
  B_OPT(bit_not(tag));
  TAG_COMMENT("b_bit_not", tag);
  if (ty_is_long_long(tag)) {
    EMIT("\tnotl\t(%%esp)\n"
         "\tnotl\t4(%%esp)");
    return;
  }
  if (!ty_is_word_value(tag) || tag == TYPTR) bug("unsupported type in b_bit_not");
  EMIT("\tmovl\t(%%esp), %%eax");
  EMIT("\tnotl\t%%eax");
  EMIT("\tmovl\t%%eax, (%%esp)");
}

// For a double the flags of the comparison with zero give ZF for equal or
// unordered and PF for unordered: the value is "equal to zero" when ZF is
// set and PF is clear.
void b_log_not(TYPETAG tag) {
  B_OPT(log_not(tag));
  TAG_COMMENT("b_log_not", tag);
  if (ty_is_word_value(tag)) {
    EMIT("\tmovl\t(%%esp), %%eax");
    EMIT("\ttestl\t%%eax, %%eax");
  } else if (ty_is_long_long(tag)) {
    EMIT("\tmovl\t(%%esp), %%eax\n"
         "\torl\t4(%%esp), %%eax");
  } else if (tag == TYDOUBLE || tag == TYLONGDOUBLE) {
    if (tag == TYLONGDOUBLE) {
      EMIT("\tfldt\t(%%esp)\n"
           "\taddl\t$8, %%esp");
    } else {
      EMIT("\tfldl\t(%%esp)");
    }
    EMIT("\tfldz");
    EMIT("\tfucompp");
    EMIT("\tfnstsw\t%%ax");
    EMIT("\tsahf");
    EMIT("\tsete\t%%al");
    EMIT("\tsetnp\t%%dl");
    EMIT("\tandl\t%%edx, %%eax");
    EMIT("\tmovzbl\t%%al, %%eax");
    EMIT("\tmovl\t%%eax, (%%esp)");
    return;
  } else {
    bug("unsupported type in b_log_not");
  }
  EMIT("\tsete\t%%al");
  EMIT("\tmovzbl\t%%al, %%eax");
  EMIT("\tmovl\t%%eax, (%%esp)");
}

void b_duplicate() {
  B_OPT(duplicate());
  EMIT("\t\t\t\t# b_duplicate ()");
  EMIT("\tmovl\t(%%esp), %%eax");
  push_slot();
  EMIT("\tmovl\t%%eax, (%%esp)");
}

// An exact division needs no divide instruction: with size = 2^k * m and m
// odd, shift right by k, then multiply by the inverse of m modulo 2^32.
// The inverse is m^(2^j - 1) for the first j with m^(2^j) = 1 (at most 30
// squarings).  For 12 = 4 * 3: "sarl $2" and the inverse of 3, 0xAAAAAAAB,
// written as -1431655765.
void divide_by_size(uint32_t size) {
  if (size == 0) bug("b_ptr_arith_op: size must be positive");
  int k = __builtin_ctz(size);
  uint32_t m = size >> k;
  if (k > 0) EMIT("\tsarl\t$%d, %%eax", k);
  if (m == 1) return;
  uint32_t x = m;
  uint32_t inv = 1;
  for (int round = 0; round < 32 && x != 1; ++round) {
    x = x * x;
    inv = inv * m * inv;
  }
  if (x != 1 || inv * m != 1) bug("divide_by_size: modular arithmetic error!");
  EMIT("\timull\t$%d, %%eax, %%eax", static_cast<int32_t>(inv));
}

