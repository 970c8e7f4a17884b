// The i386 back end's operations.  The generated program is a stack
// machine: every value lives in an 8-byte slot of the machine stack, and each
// operation pops its operands, computes with %eax, %ecx, %edx or the x87
// unit, and pushes its result.  Every operation the code generator calls
// first writes a comment line naming itself and its arguments, then its
// instructions, each through a template (EMIT, backend/emit.h), which goes to
// the assembly text or, with -c, to the object writer.  This file holds the
// labels and slots, loads, stores and constants, jumps, frames and calls,
// and the data directives; x86_arith.cpp the arithmetic, comparisons and
// conversions.
//
// Operations whose lines depend only on their arguments (enumerations,
// small sizes, constants and frame offsets) keep the text of each argument
// combination and copy it (kept texts, backend/emit.h), and the "%.16e" of
// double constants comes from a small cache of snprintf's texts: the same
// bytes as writing each line anew.
#include "backend/backend-x86.h"

#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "backend/asm_template.h"
#include "backend/debug_info.h"
#include "backend/emit.h"
#include "backend/opt.h"
#include "backend/x86_ops.h"
#include "driver/message.h"

using namespace b_emit;

// ---------------------------------------------------------------------------
// Module state

namespace {
ASM_SECTION asm_section = SECTION_NONE;
int32_t label_counter = 0;  // behind new_symbol and the internal labels

// The frame of the function being compiled (reset by each prologue).
bool in_main = false;
int32_t caller_offset = 8;        // next incoming argument word
int32_t double_base_offset = 0;   // lowest floating-parameter copy
int32_t loc_var_offset = 0;       // lowest storage taken so far
// The name under which a function that allocates variable-length arrays
// finds its frame's lowest offset (set at its end), or none yet.
int32_t vla_base_count = 0;
bool vla_base_used = false;
char vla_base_name[24];
bool returns_struct = false;      // a hidden result pointer lies at 8(%ebp)

// One pending call whose arguments are being evaluated: the 4-byte words
// stored into its area so far, and the area's size in bytes.  Calls nest
// when an argument contains a call; the stack grows as deep as they do.
struct ArgArea {
  int32_t word_count;
  int32_t space;
};
std::vector<ArgArea> arg_areas;

float global_float_val;  // the single-precision value b_alloc_float writes
// Subtraction that wraps like the target's 32-bit arithmetic instead of
// overflowing (only absurd frame sizes get near the limit).
int32_t wrap_sub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
}  // namespace

bool in_text_section() { return asm_section == SECTION_TEXT; }

// A fresh ".LC%d" label, drawn from the one counter, in a small buffer
// (formatted by the same code as the lines).
Label next_label() {
  Label l{};  // all bytes set: new_symbol copies a fixed 16
  char* end = b_format_line<".LC%d", false>(l.text, b_line_values<".LC%d">(label_counter));
  *end = '\0';
  l.len = size_t(end - l.text);
  label_counter = static_cast<int32_t>(static_cast<uint32_t>(label_counter) + 1);
  return l;
}

// ---------------------------------------------------------------------------
// Labels, slots, names

void b_label(const char* label) {
  B_OPT(label(label));
  EMIT("%s:", label);
}

// The names run .LC0, .LC1, ... over the whole run, shared with the
// back end's own labels; each is a heap copy the caller keeps.
// Every name, its NUL included, fits in 16 bytes (".LC" and at most eleven
// characters of a number), so the copy is always 16 bytes: a fixed copy
// in line instead of a call, and the same allocator chunk as len + 1 bytes.
char* new_symbol() {
  constexpr size_t kCopy = 16;
  static_assert(sizeof ".LC-2147483648" <= kCopy && kCopy <= sizeof(Label::text));
  Label l = next_label();
  char* copy = static_cast<char*>(malloc(kCopy));
  if (copy == nullptr) bug("new_symbol: out of memory");
  memcpy(copy, l.text, kCopy);
  return copy;
}

void b_push() { push_slot(); }

void b_internal_pop(bool write_comment) {
  B_OPT(internal_pop(write_comment));
  if (write_comment) {
    EMIT("\t\t\t\t# b_pop ()\n"
         "\taddl\t$8, %%esp");
    return;
  }
  pop_slot();
}

void b_pop_value(TYPETAG tag) {
  if (ty_class(tag) != TC_LONG_DOUBLE) {
    b_internal_pop(true);
    return;
  }
  EMIT("\t\t\t\t# b_pop (long double)\n"
       "\taddl\t$16, %%esp");
}

void my_print_typetag(TYPETAG tag) {
  const TagName& name = typetag_name(tag);
  if (name.empty()) bug("illegal tag in \"my_print_typetag\"");
  EMITN("%.*s", name.len, name.text);
}

const char* b_arith_rel_op_string(B_ARITH_REL_OP op) { return arith_op_text(op).text; }

// Rounds n up to a multiple of m: 5 and 8 give 8, 16 and 16 give 16, 0 gives 0.
int32_t next_multiple(int32_t n, int32_t m) {
  if (m <= 0) bug("next_multiple: the modulus must be positive");
  int64_t up = int64_t{n} + m - 1;
  return static_cast<int32_t>(static_cast<uint32_t>(up - up % m));
}

// Truncation toward zero for the integer store of a conversion.  The scratch
// slot keeps the old control word in bytes 6-7 and the truncating one in 4-5.
void set_fpu_control() {
  push_slot();
  EMIT("\tfnstcw\t6(%%esp)");
  EMIT("\tmovzwl\t6(%%esp), %%eax");
  EMIT("\tmovb\t$12, %%ah");
  EMIT("\tmovw\t%%ax, 4(%%esp)");
  EMIT("\tfldcw\t4(%%esp)");
}

void restore_fpu_control() {
  EMIT("\tfldcw\t6(%%esp)");
  pop_slot();
}

// ---------------------------------------------------------------------------
// Loads, stores and constants

void b_push_ext_addr(const char* name) {
  B_OPT(push_ext_addr(name));
  const Name n = name_of(name);
  EMIT("\t\t\t\t# b_push_ext_addr (%.*s)\n"
       "\tsubl\t$8, %%esp\n"
       "\tmovl\t$%.*s, (%%esp)",
       n.len, n.text, n.len, n.text);
}

namespace {
void loc_addr_lines(int32_t offset) {
  EMIT("\t\t\t\t# b_push_loc_addr (offset = %d)\n"
       "\tleal\t%d(%%ebp), %%eax\n"
       "\tsubl\t$8, %%esp\n"
       "\tmovl\t%%eax, (%%esp)",
       offset, offset);
}

// The kept small numbers of b_push_loc_addr and b_push_const_int: frame
// offsets near %ebp, and the constants programs use most.
constexpr int32_t kKeptOffsetLow = -512, kKeptOffsetHigh = 64;
constexpr int32_t kKeptConstLow = -256, kKeptConstHigh = 1024;

// The index of v in a table of the numbers from low to below high, or
// kNoCombination.
constexpr size_t small_number(int32_t v, int32_t low, int32_t high) {
  return v >= low && v < high ? size_t(v - low) : kNoCombination;
}
}  // namespace

// The lines depend only on the offset: those of the common offsets are kept
// texts.
void b_push_loc_addr(int32_t offset) {
  B_OPT(push_loc_addr(offset));
  static KeptText kept[kKeptOffsetHigh - kKeptOffsetLow];
  const size_t i = small_number(offset, kKeptOffsetLow, kKeptOffsetHigh);
  if (i == kNoCombination) {
    loc_addr_lines(offset);  // written in line, without a keeper
  } else if (!replayed(kept, i)) {
    write_kept<loc_addr_lines>(kept, i, offset);
  }
}

// The address is loaded into %eax ("\tmovl\t(%%esp), %%eax", the first line
// of every case), then the value through it.  A long double's value takes
// a second slot.
namespace {
void deref_lines(TYPETAG tag) {
  TAG_COMMENT("b_deref", tag);
  switch (ty_class(tag)) {
    case TC_LONG_LONG:
      EMIT("\tmovl\t(%%esp), %%eax\n"
           "\tmovl\t(%%eax), %%edx\n"
           "\tmovl\t4(%%eax), %%ecx\n"
           "\tmovl\t%%edx, (%%esp)\n"
           "\tmovl\t%%ecx, 4(%%esp)");
      return;
    case TC_LONG_DOUBLE:
      EMIT("\tmovl\t(%%esp), %%eax\n"
           "\tfldt\t(%%eax)\n"
           "\tsubl\t$8, %%esp\n"
           "\tfstpt\t(%%esp)");
      return;
    case TC_BOOL:
      EMIT("\tmovl\t(%%esp), %%eax\n"
           "\tmovzbl\t(%%eax), %%edx\n"
           "\tmovb\t%%dl, (%%esp)");
      return;
    case TC_WORD:
    case TC_POINTER:
    case TC_FLOAT:
      EMIT("\tmovl\t(%%esp), %%eax\n"
           "\tmovl\t(%%eax), %%edx\n"
           "\tmovl\t%%edx, (%%esp)");
      return;
    case TC_DOUBLE:
      EMIT("\tmovl\t(%%esp), %%eax\n"
           "\tfldl\t(%%eax)\n"
           "\tfstpl\t(%%esp)");
      return;
    case TC_SHORT:
      if (ty_is_unsigned(tag)) {
        EMIT("\tmovl\t(%%esp), %%eax\n"
             "\tmovzwl\t(%%eax), %%edx\n"
             "\tmovw\t%%dx, (%%esp)");
      } else {
        EMIT("\tmovl\t(%%esp), %%eax\n"
             "\tmovswl\t(%%eax), %%edx\n"
             "\tmovw\t%%dx, (%%esp)");
      }
      return;
    case TC_CHAR:
      if (ty_is_unsigned(tag)) {
        EMIT("\tmovl\t(%%esp), %%eax\n"
             "\tmovzbl\t(%%eax), %%edx\n"
             "\tmovb\t%%dl, (%%esp)");
      } else {
        EMIT("\tmovl\t(%%esp), %%eax\n"
             "\tmovsbl\t(%%eax), %%edx\n"
             "\tmovb\t%%dl, (%%esp)");
      }
      return;
    TC_NOT_SCALAR_CASES: break;
  }
  EMIT("\tmovl\t(%%esp), %%eax");
  bug("unsupported type in b_deref");
}
}  // namespace

void b_deref(TYPETAG tag) {
  B_OPT(deref(tag));
  static KeptText kept[kTagCount];
  if (!replayed(kept, tag)) write_kept<deref_lines>(kept, tag, tag);
}

namespace {
void const_int_lines(int32_t value) {
  EMIT("\t\t\t\t# b_push_const_int (%d)\n"
       "\tmovl\t$%d, %%eax\n"
       "\tsubl\t$8, %%esp\n"
       "\tmovl\t%%eax, (%%esp)",
       value, value);
}
}  // namespace

// The lines depend only on the value: those of small constants are kept
// texts.
void b_push_const_int(int32_t value) {
  B_OPT(push_const_int(value));
  static KeptText kept[kKeptConstHigh - kKeptConstLow];
  const size_t i = small_number(value, kKeptConstLow, kKeptConstHigh);
  if (i == kNoCombination) {
    const_int_lines(value);  // written in line, without a keeper
  } else if (!replayed(kept, i)) {
    write_kept<const_int_lines>(kept, i, value);
  }
}

// Both words stored into the new slot, the low one first.
void b_push_const_long_long(int64_t value) {
  const auto bits = static_cast<uint64_t>(value);
  EMIT("\t\t\t\t# b_push_const_long_long (%ld)\n"
       "\tsubl\t$8, %%esp\n"
       "\tmovl\t$%d, (%%esp)\n"
       "\tmovl\t$%d, 4(%%esp)",
       static_cast<long>(value), static_cast<int32_t>(static_cast<uint32_t>(bits)),
       static_cast<int32_t>(static_cast<uint32_t>(bits >> 32)));
}

// The constant goes to read-only data under its own label, then is loaded
// from there; the section is switched back without changing asm_section.
void b_push_const_double(double value) {
  B_OPT(push_const_double(value));
  if (asm_section != SECTION_TEXT) bug("non-text assembler section in b_push_const_double");
  EMIT("\t\t\t\t# b_push_const_double (%.16e)", value);
  EMIT("\t.section\t.rodata");
  EMIT("\t.align\t%d", 8);
  Label l = next_label();
  b_label(l.text);
  b_alloc_double(value);
  EMIT("\t.text");
  EMIT("\tfldl\t%s", l.text);
  push_slot();
  EMIT("\tfstpl\t(%%esp)");
}

// As a double constant: its three words in read-only data, aligned to 16
// as gcc places them, loaded with fldt into two slots.  The comment shows
// the value to the 21 significant digits that tell every long double apart.
void b_push_const_long_double(long double value) {
  if (asm_section != SECTION_TEXT) bug("non-text assembler section in b_push_const_long_double");
  char text[48];
  snprintf(text, sizeof text, "%.20Le", value);
  EMIT("\t\t\t\t# b_push_const_long_double (%s)", text);
  EMIT("\t.section\t.rodata");
  EMIT("\t.align\t%d", 16);
  Label l = next_label();
  b_label(l.text);
  b_alloc_long_double(value);
  EMIT("\t.text");
  EMIT("\tfldt\t%s", l.text);
  EMIT("\tsubl\t$16, %%esp\n"
       "\tfstpt\t(%%esp)");
}

void b_push_const_string(const char* text) {
  B_OPT(push_const_string(text));
  EMIT("\t\t\t\t# b_push_const_string (\"%s\")", text);
  if (asm_section != SECTION_TEXT) bug("non-text assembler section in b_push_const_string");
  EMIT("\t.section\t.rodata");
  Label l = next_label();
  b_label(l.text);
  EMIT(".string\t\"%s\"", text);
  EMIT("\t.text");
  b_push_ext_addr(l.text);
}

// A wide literal's elements are words, its zero too.
void b_push_const_wide_string(const char* text, const int32_t* elements, size_t count) {
  EMIT("\t\t\t\t# b_push_const_wide_string (L\"%s\")", text);
  if (asm_section != SECTION_TEXT) bug("non-text assembler section in b_push_const_wide_string");
  EMIT("\t.section\t.rodata");
  EMIT("\t.align\t%d", 4);
  Label l = next_label();
  b_label(l.text);
  for (size_t i = 0; i < count; ++i) b_alloc_int(elements[i]);
  b_alloc_int(0);
  EMIT("\t.text");
  b_push_ext_addr(l.text);
}

// The value is on top, the target's address beneath it.  The value is
// stored through the address and again into the address's slot, which
// becomes the result (for a long double, whose value takes two slots, the
// address's slot and the one above it: the x87 has no 80-bit store that
// keeps the value, so it is duplicated first).
namespace {
void assign_lines(TYPETAG tag) {
  TAG_COMMENT("b_assign", tag);
  switch (ty_class(tag)) {
    case TC_LONG_LONG:
      EMIT("\tmovl\t(%%esp), %%edx\n"
           "\tmovl\t4(%%esp), %%ecx\n"
           "\taddl\t$8, %%esp\n"
           "\tmovl\t(%%esp), %%eax\n"
           "\tmovl\t%%edx, (%%eax)\n"
           "\tmovl\t%%ecx, 4(%%eax)\n"
           "\tmovl\t%%edx, (%%esp)\n"
           "\tmovl\t%%ecx, 4(%%esp)");
      return;
    case TC_LONG_DOUBLE:
      EMIT("\tfldt\t(%%esp)\n"
           "\tmovl\t16(%%esp), %%eax\n"
           "\tfld\t%%st(0)\n"
           "\tfstpt\t(%%eax)\n"
           "\taddl\t$8, %%esp\n"
           "\tfstpt\t(%%esp)");
      return;
    case TC_WORD:
    case TC_POINTER:
    case TC_FLOAT:
      EMIT("\tmovl\t(%%esp), %%edx\n"
           "\taddl\t$8, %%esp\n"
           "\tmovl\t(%%esp), %%eax\n"
           "\tmovl\t%%edx, (%%eax)\n"
           "\tmovl\t%%edx, (%%esp)");
      return;
    case TC_DOUBLE:
      EMIT("\tfldl\t(%%esp)\n"
           "\taddl\t$8, %%esp\n"
           "\tmovl\t(%%esp), %%eax\n"
           "\tfstl\t(%%eax)\n"
           "\tfstpl\t(%%esp)");
      return;
    case TC_SHORT:
      EMIT("\tmovzwl\t(%%esp), %%edx\n"
           "\taddl\t$8, %%esp\n"
           "\tmovl\t(%%esp), %%eax\n"
           "\tmovw\t%%dx, (%%eax)\n"
           "\tmovw\t%%dx, (%%esp)");
      return;
    case TC_CHAR:
    case TC_BOOL:
      EMIT("\tmovzbl\t(%%esp), %%edx\n"
           "\taddl\t$8, %%esp\n"
           "\tmovl\t(%%esp), %%eax\n"
           "\tmovb\t%%dl, (%%eax)\n"
           "\tmovb\t%%dl, (%%esp)");
      return;
    TC_NOT_SCALAR_CASES: break;
  }
  bug("unsupported type in b_assign");
}
}  // namespace

void b_assign(TYPETAG tag) {
  B_OPT(assign(tag));
  static KeptText kept[kTagCount];
  if (!replayed(kept, tag)) write_kept<assign_lines>(kept, tag, tag);
}

// ---------------------------------------------------------------------------
// Jumps and switch dispatch

void b_jump(const char* label) {
  B_OPT(jump(label));
  const Name n = name_of(label);
  EMIT("\t\t\t\t# b_jump ( destination = %.*s )\n"
       "\tjmp\t%.*s",
       n.len, n.text, n.len, n.text);
}

// Pops the value and jumps when it is non-zero (or zero).  For a double the
// test is NaN-correct: a NaN counts as non-zero.
void b_cond_jump(TYPETAG tag, bool jump_on_nonzero, const char* label) {
  B_OPT(cond_jump(tag, jump_on_nonzero, label));
  const TagName& name = comment_tag_name("\t\t\t\t# b_cond_jump (", tag);
  if (jump_on_nonzero) {
    EMIT("\t\t\t\t# b_cond_jump (%.*s, %s,", name.len, name.text, "NON-ZERO");
  } else {
    EMIT("\t\t\t\t# b_cond_jump (%.*s, %s,", name.len, name.text, "ZERO");
  }
  EMIT("\t\t\t\t#              %s)", label);
  switch (ty_class(tag)) {
    case TC_LONG_LONG:
      EMIT("\tmovl\t(%%esp), %%eax\n"
           "\torl\t4(%%esp), %%eax");
      pop_slot();
      EMIT("\ttestl\t%%eax, %%eax");
      jump_if(jump_on_nonzero ? CC_NE : CC_E, label);
      return;
    case TC_WORD:
    case TC_POINTER:
    case TC_CHAR:
    case TC_BOOL:
      if (tag == TYUNSIGNEDCHAR || tag == TYBOOL) {
        EMIT("\tmovzbl\t(%%esp), %%eax");
      } else if (tag == TYSIGNEDCHAR) {
        EMIT("\tmovsbl\t(%%esp), %%eax");
      } else {
        EMIT("\tmovl\t(%%esp), %%eax");
      }
      pop_slot();
      EMIT("\ttestl\t%%eax, %%eax");
      jump_if(jump_on_nonzero ? CC_NE : CC_E, label);
      return;
    case TC_DOUBLE:
    case TC_LONG_DOUBLE:
      if (tag == TYLONGDOUBLE) {
        EMIT("\tfldt\t(%%esp)\n"
             "\taddl\t$16, %%esp");
      } else {
        EMIT("\tfldl\t(%%esp)");
        pop_slot();
      }
      EMIT("\tfldz");
      if (!jump_on_nonzero) EMIT("\tfxch\t%%st(1)");
      EMIT("\tfucompp");
      EMIT("\tfnstsw\t%%ax");
      EMIT("\tsahf");
      if (jump_on_nonzero) {
        EMIT("\tsetne\t%%al");
        EMIT("\tsetp\t%%dl");
        EMIT("\torl\t%%edx, %%eax");
        EMIT("\txorl\t$1, %%eax");
        EMIT("\ttestb\t%%al, %%al");
        EMIT("\tje\t%s", label);
      } else {
        Label skip = next_label();
        EMIT("\tjp\t%s", skip.text);
        EMIT("\tje\t%s", label);
        b_label(skip.text);
      }
      return;
    case TC_SHORT:
    case TC_FLOAT:
    TC_NOT_SCALAR_CASES: break;
  }
  bug("b_cond_jump: illegal typetag");
}

// Compares the top value with the constant and jumps to the label when the
// comparison holds (popping the value first when asked); otherwise control
// falls through past a fresh label with the value still on the stack.  A
// long long is equal when both its words are.
void b_dispatch(B_ARITH_REL_OP op, TYPETAG tag, int64_t value, const char* label, bool pop_on_jump) {
  B_OPT(dispatch(op, tag, value, label, pop_on_jump));
  Label skip = next_label();
  const OpText& op_text = arith_op_text(op);
  const TagName& name = typetag_name(tag);
  if (name.empty()) [[unlikely]] {
    EMITN("\t\t\t\t# b_dispatch ( %.*s,", op_text.len, op_text.text);
    unnamed_tag(tag);
  }
  EMIT("\t\t\t\t# b_dispatch ( %.*s,%.*s, %ld, %s, %s )", op_text.len, op_text.text, name.len,
       name.text, static_cast<long>(value), label, pop_on_jump ? "pop on jump" : "no pop on jump");
  if (ty_is_long_long(tag)) {
    if (op != B_EQ) bug("b_dispatch: illegal comparison operator: %s", op_text.text);
    const auto bits = static_cast<uint64_t>(value);
    EMIT("\tmovl\t(%%esp), %%edx\n"
         "\tmovl\t$%d, %%eax\n"
         "\tcmpl\t%%eax, %%edx\n"
         "\tjne\t%s\n"
         "\tmovl\t4(%%esp), %%edx\n"
         "\tmovl\t$%d, %%eax\n"
         "\tcmpl\t%%eax, %%edx\n"
         "\tjne\t%s",
         static_cast<int32_t>(static_cast<uint32_t>(bits)), skip.text,
         static_cast<int32_t>(static_cast<uint32_t>(bits >> 32)), skip.text);
    if (pop_on_jump) pop_slot();
    b_jump(label);
    b_label(skip.text);
    return;
  }
  bool is_signed;
  if (tag == TYSIGNEDINT || tag == TYSIGNEDLONGINT) {
    is_signed = true;
  } else if (tag == TYUNSIGNEDINT || tag == TYUNSIGNEDLONGINT) {
    is_signed = false;
  } else {
    bug("unsupported type in b_dispatch");
  }
  Cond cond = CC_E;
  if (!comparison_condition(op, is_signed, cond)) bug("b_dispatch: illegal comparison operator: %s", op_text.text);
  EMIT("\tmovl\t(%%esp), %%edx");
  EMIT("\tmovl\t$%d, %%eax", static_cast<int32_t>(value));
  EMIT("\tcmpl\t%%eax, %%edx");
  jump_if(opposite(cond), skip.text);  // skip when the comparison fails
  if (pop_on_jump) pop_slot();
  b_jump(label);
  b_label(skip.text);
}

// ---------------------------------------------------------------------------
// Function frames and calls
//
// Frame, from %ebp: the incoming argument words at 8, 12, ...; the return
// address at 4; the caller's %ebp at 0; one 8-byte copy per floating
// parameter at -8, -16, ...; below them the block storage, one area per
// block that declares variables, each a multiple of 8 bytes, taken downward
// in the order the blocks are compiled; below that the evaluation slots and
// the pending argument areas.  Variables are addressed from %ebp, and
// entering a block sets %esp just below its storage, so control that passes
// a block by (an if not taken, a loop body entered again) never leaves %esp
// above live variables or lowers it without end.

namespace {
// The frame state's reset and the text section, before the symbol lines.
void prologue_start(const char* name) {
  in_main = strcmp(name, "main") == 0;
  returns_struct = false;
  double_base_offset = 0;
  loc_var_offset = 0;
  vla_base_used = false;
  caller_offset = 8;
  if (asm_section != SECTION_TEXT) {
    EMIT("\t.text");
    asm_section = SECTION_TEXT;
  }
}

// The lines after the export: the symbol's type, its label and the frame.
void prologue_rest(const char* name) {
  EMIT("\t.type\t%s, @function", name);
  b_label(name);
  b_debug::cfi(b_debug::CFI_START);
  EMIT("\tpushl\t%%ebp");
  b_debug::cfi(b_debug::CFI_PUSHED_EBP);
  EMIT("\tmovl\t%%esp, %%ebp");
  b_debug::cfi(b_debug::CFI_FRAME_EBP);
  if (in_main) EMIT("\tandl\t$-16, %%esp");
}
}  // namespace

void b_func_prologue(const char* name) {
  if (b_opt::enabled && !b_opt::active) return b_opt::func_prologue(name, false);
  EMIT("\t\t\t\t# b_func_prologue (%s)", name);
  prologue_start(name);
  EMIT(".global %s", name);
  prologue_rest(name);
}

void b_static_func_prologue(const char* name) {
  if (b_opt::enabled && !b_opt::active) return b_opt::func_prologue(name, true);
  EMIT("\t\t\t\t# b_static_func_prologue (%s)", name);
  prologue_start(name);
  prologue_rest(name);
}

namespace {
// Copies the double in the next two argument words into an 8-byte slot
// below the copies made so far; returns the slot's frame offset.  The copy
// lands there because nothing but earlier copies lies between %ebp and
// %esp while the parameters are placed.
int32_t copy_double_param() {
  EMIT("\tmovl\t%d(%%ebp), %%eax", caller_offset);
  caller_offset += 4;
  EMIT("\tmovl\t%d(%%ebp), %%edx", caller_offset);
  caller_offset += 4;
  push_slot();
  EMIT("\tmovl\t%%eax, (%%esp)");
  EMIT("\tmovl\t%%edx, 4(%%esp)");
  double_base_offset -= 8;
  loc_var_offset = double_base_offset;
  return double_base_offset;
}
}  // namespace

// Integer-sized parameters and floats stay in the caller's words, a long
// long in its two and a long double in its three; a double is copied into
// a slot below %ebp.
int32_t b_store_formal_param(TYPETAG tag) {
  B_OPT(store_formal_param(tag));
  TAG_COMMENT("b_store_formal_param", tag);
  switch (ty_class(tag)) {
    case TC_WORD:
    case TC_SHORT:
    case TC_CHAR:
    case TC_BOOL:
    case TC_FLOAT:
    case TC_POINTER:
    case TC_LONG_LONG:
    case TC_LONG_DOUBLE: {
      int32_t offset = caller_offset;
      caller_offset += next_multiple(static_cast<int32_t>(ty_basic_size(tag)), 4);
      return offset;
    }
    case TC_DOUBLE:
      return copy_double_param();
    TC_NOT_SCALAR_CASES: break;
  }
  bug("unknown type in b_store_formal_param");
}

// A float parameter of a function defined without a prototype arrives as a
// double (the default argument promotions): copied as a double is, then
// narrowed in its copy, whose low 4 bytes then hold the float.
int32_t b_store_promoted_float_param() {
  B_OPT(store_promoted_float_param());
  EMIT("\t\t\t\t# b_store_promoted_float_param ()");
  const int32_t offset = copy_double_param();
  b_convert(TYDOUBLE, TYFLOAT);
  return offset;
}

// Takes `size` bytes, rounded up to 8 (5 takes 8), below what the frame
// holds so far; returns the offset where the block's storage starts.
int32_t b_alloc_local_vars(int32_t size) {
  B_OPT(alloc_local_vars(size));
  EMIT("\t\t\t\t# b_alloc_local_vars ( size = %d )", size);
  if (size < 0) bug("negative size given to b_alloc_local_vars");
  int32_t rounded = next_multiple(size, 8);
  if (rounded > 0) {
    loc_var_offset = wrap_sub(loc_var_offset, rounded);
    EMIT("\tleal\t%d(%%ebp), %%esp", loc_var_offset);
  }
  return loc_var_offset;
}

int32_t b_reserve_local_vars(int32_t size) {
  EMIT("\t\t\t\t# b_reserve_local_vars ( size = %d )", size);
  if (size < 0) bug("negative size given to b_reserve_local_vars");
  loc_var_offset = wrap_sub(loc_var_offset, next_multiple(size, 8));
  return loc_var_offset;
}

// Variable-length arrays lie below all the frame's block storage, whose
// lowest offset is known at the function's end: the symbol .Lvla<n> that
// b_func_epilogue sets.
void b_vla_base() {
  if (!vla_base_used) {
    vla_base_used = true;
    snprintf(vla_base_name, sizeof vla_base_name, ".Lvla%d", ++vla_base_count);
  }
  EMIT("\t\t\t\t# b_vla_base ()\n"
       "\tleal\t%s(%%ebp), %%esp",
       vla_base_name);
}

// The size in bytes is in the top slot; the storage below %esp, aligned
// down to 16, and its address stored in the frame slot at `offset`.
void b_vla_alloc(int32_t offset) {
  EMIT("\t\t\t\t# b_vla_alloc (offset = %d)\n"
       "\tmovl\t(%%esp), %%eax\n"
       "\taddl\t$8, %%esp\n"
       "\tsubl\t%%eax, %%esp\n"
       "\tandl\t$-16, %%esp\n"
       "\tmovl\t%%esp, %d(%%ebp)",
       offset, offset);
}

void b_vla_restore(int32_t offset) {
  EMIT("\t\t\t\t# b_vla_restore (offset = %d)\n"
       "\tmovl\t%d(%%ebp), %%esp",
       offset, offset);
}

void b_restore_stack(int32_t offset) {
  B_OPT(restore_stack(offset));
  EMIT("\t\t\t\t# b_restore_stack (offset = %d)", offset);
  EMIT("\tleal\t%d(%%ebp), %%esp", offset);
}

// Zeroes `size` bytes of the frame from offset `offset` up with one string
// store.  Its destination register %edi belongs to the caller, so it waits
// in the scratch register %edx meanwhile; the evaluation stack is untouched
// and the direction flag is clear, as the calling convention keeps it.
void b_zero_fill(int32_t offset, uint32_t size) {
  B_OPT(zero_fill(offset, size));
  EMIT("\t\t\t\t# b_zero_fill (offset = %d, size = %u)", offset, size);
  EMIT("\tmovl\t%%edi, %%edx");
  EMIT("\tleal\t%d(%%ebp), %%edi", offset);
  EMIT("\tmovl\t$%u, %%ecx", size);
  EMIT("\txorl\t%%eax, %%eax");
  EMIT("\trep stosb");
  EMIT("\tmovl\t%%edx, %%edi");
}

// The string instructions copy from %esi to %edi, which the caller keeps:
// both are saved in scratch registers around the copy, as b_zero_fill
// keeps %edi.
void b_copy_to_local(int32_t offset, uint32_t size) {
  EMIT("\t\t\t\t# b_copy_to_local (offset = %d, size = %u)", offset, size);
  EMIT("\tmovl\t%%esi, %%eax");
  EMIT("\tmovl\t%%edi, %%edx");
  EMIT("\tmovl\t(%%esp), %%esi");
  EMIT("\taddl\t$8, %%esp");
  EMIT("\tleal\t%d(%%ebp), %%edi", offset);
  EMIT("\tmovl\t$%u, %%ecx", size);
  EMIT("\trep movsb");
  EMIT("\tmovl\t%%eax, %%esi");
  EMIT("\tmovl\t%%edx, %%edi");
}

int32_t b_loc_var_offset() { return loc_var_offset; }

int32_t b_next_param_offset() { return caller_offset; }

// The value is in the top slot; "leave" discards it with the frame.
void b_encode_return(TYPETAG tag) {
  B_OPT(encode_return(tag));
  TAG_COMMENT("b_encode_return", tag);
  if (tag == TYVOID) {
    b_void_return();
    return;
  }
  switch (ty_class(tag)) {
    case TC_FLOAT:
    case TC_DOUBLE: fld_top(tag); break;
    case TC_LONG_DOUBLE: EMIT("\tfldt\t(%%esp)"); break;
    case TC_WORD:
    case TC_POINTER: EMIT("\tmovl\t(%%esp), %%eax"); break;
    case TC_LONG_LONG:
      EMIT("\tmovl\t(%%esp), %%eax\n"
           "\tmovl\t4(%%esp), %%edx");
      break;
    case TC_BOOL: EMIT("\tmovzbl\t(%%esp), %%eax"); break;
    case TC_CHAR:
      if (ty_is_unsigned(tag)) {
        EMIT("\tmovzbl\t(%%esp), %%eax");
      } else {
        EMIT("\tmovsbl\t(%%esp), %%eax");
      }
      break;
    case TC_SHORT:
      if (ty_is_unsigned(tag)) {
        EMIT("\tmovzwl\t(%%esp), %%eax");
      } else {
        EMIT("\tmovswl\t(%%esp), %%eax");
      }
      break;
    TC_NOT_SCALAR_CASES: bug("b_encode_return: illegal return type");
  }
  b_void_return();
}

namespace {

// The frame's last words: a function that returns a structure hands back
// the result area's address and pops its hidden parameter.  Under -g the
// frame's unwinding rules follow the return: after the leave %ebp is the
// caller's again and the frame is the return address, and the code after
// an inner ret is still in the frame.
void leave_and_return(b_debug::CfiStep left, b_debug::CfiStep returned) {
  if (returns_struct) EMIT("\tmovl\t8(%%ebp), %%eax");
  EMIT("\tleave");
  b_debug::cfi(left);
  if (returns_struct) {
    EMIT("\tret\t$4");
  } else {
    EMIT("\tret");
  }
  b_debug::cfi(returned);
}

}  // namespace

void b_void_return() { leave_and_return(b_debug::CFI_INNER_LEFT, b_debug::CFI_INNER_RETURNED); }

// main that reaches its closing brace returns 0 (C99 5.1.2.2.3); any other
// function returns what %eax or st(0) happen to hold.
void b_func_epilogue(const char* name) {
  B_OPT(func_epilogue(name));
  EMIT("\t\t\t\t# b_func_epilogue (%s)", name);
  if (in_main) EMIT("\tmovl\t$0, %%eax");
  leave_and_return(b_debug::CFI_LAST_LEFT, b_debug::CFI_END);
  if (vla_base_used) EMIT("\t.set\t%s, %d", vla_base_name, loc_var_offset);
  EMIT("\t.size\t%s, .-%s", name, name);
  in_main = false;
  returns_struct = false;
}

// The hidden parameter is the first word the caller passed.
int32_t b_result_pointer_param() {
  EMIT("\t\t\t\t# b_result_pointer_param ()");
  returns_struct = true;
  const int32_t offset = caller_offset;
  caller_offset += 4;
  return offset;
}

// 3 bytes take one word, 12 three.
int32_t b_store_formal_struct_param(uint32_t size) {
  EMIT("\t\t\t\t# b_store_formal_struct_param (size = %u)", size);
  const int32_t offset = caller_offset;
  caller_offset += static_cast<int32_t>((size + 3) / 4 * 4);
  return offset;
}

// The value on top is copied to the caller's result area, whose address is
// returned; "ret $4" pops the hidden parameter, as the caller expects.
void b_return_struct(uint32_t size) {
  EMIT("\t\t\t\t# b_return_struct (size = %u)", size);
  EMIT("\tmovl\t%%esi, %%eax");
  EMIT("\tmovl\t%%edi, %%edx");
  EMIT("\tmovl\t%%esp, %%esi");
  EMIT("\tmovl\t8(%%ebp), %%edi");
  EMIT("\tmovl\t$%u, %%ecx", size);
  EMIT("\trep movsb");
  EMIT("\tmovl\t%%eax, %%esi");
  EMIT("\tmovl\t%%edx, %%edi");
  b_void_return();
}

// ---------------------------------------------------------------------------
// Variable arguments
//
// A va_list is a pointer into the caller's argument area (char *, as gcc
// has it on the i386): va_start points it at the word after the named
// parameters, and each va_arg reads the argument there and steps past it,
// by the argument's size in whole words.

// The va_list's address is in the top slot, which is popped; the va_list
// is pointed at frame offset `offset`.
void b_va_start(int32_t offset) {
  EMIT("\t\t\t\t# b_va_start (offset = %d)", offset);
  EMIT("\tmovl\t(%%esp), %%eax");
  EMIT("\tleal\t%d(%%ebp), %%edx", offset);
  EMIT("\tmovl\t%%edx, (%%eax)");
  pop_slot();
}

// The va_list's address in the top slot is replaced by the value of the
// argument the va_list points at, of type `tag` (an integer word, a long
// long, a pointer, a double or a long double: the types an argument has
// after the default argument promotions), and the va_list steps past it: a
// long double takes 12 bytes of the argument area, as it does in a call,
// and its value a second slot.
void b_va_arg(TYPETAG tag) {
  TAG_COMMENT("b_va_arg", tag);
  switch (ty_class(tag)) {
    case TC_WORD:
    case TC_POINTER:
      EMIT("\tmovl\t(%%esp), %%ecx\n"
           "\tmovl\t(%%ecx), %%eax\n"
           "\tleal\t4(%%eax), %%edx\n"
           "\tmovl\t%%edx, (%%ecx)\n"
           "\tmovl\t(%%eax), %%edx\n"
           "\tmovl\t%%edx, (%%esp)");
      return;
    case TC_LONG_LONG:
      EMIT("\tmovl\t(%%esp), %%ecx\n"
           "\tmovl\t(%%ecx), %%eax\n"
           "\tleal\t8(%%eax), %%edx\n"
           "\tmovl\t%%edx, (%%ecx)\n"
           "\tmovl\t(%%eax), %%edx\n"
           "\tmovl\t4(%%eax), %%ecx\n"
           "\tmovl\t%%edx, (%%esp)\n"
           "\tmovl\t%%ecx, 4(%%esp)");
      return;
    case TC_DOUBLE:
      EMIT("\tmovl\t(%%esp), %%ecx\n"
           "\tmovl\t(%%ecx), %%eax\n"
           "\tleal\t8(%%eax), %%edx\n"
           "\tmovl\t%%edx, (%%ecx)\n"
           "\tfldl\t(%%eax)\n"
           "\tfstpl\t(%%esp)");
      return;
    case TC_LONG_DOUBLE:
      EMIT("\tmovl\t(%%esp), %%ecx\n"
           "\tmovl\t(%%ecx), %%eax\n"
           "\tleal\t12(%%eax), %%edx\n"
           "\tmovl\t%%edx, (%%ecx)\n"
           "\tfldt\t(%%eax)\n"
           "\tsubl\t$8, %%esp\n"
           "\tfstpt\t(%%esp)");
      return;
    case TC_SHORT:
    case TC_CHAR:
    case TC_BOOL:
    case TC_FLOAT:
    TC_NOT_SCALAR_CASES: break;
  }
  bug("unpromoted type in b_va_arg");
}

// Saves %esp in a word aligned down to 16 and opens the argument area below
// it, so the area starts 16-byte aligned at the call: 12 bytes take 16,
// 20 take 32.
void b_alloc_arglist(int32_t size) {
  B_OPT(alloc_arglist(size));
  if (size < 0) bug("negative size for actual argument list in b_alloc_arglist");
  int32_t space = next_multiple(size, 16);
  EMIT("\t\t\t\t# b_alloc_arglist (%d bytes)", size);
  arg_areas.push_back(ArgArea{0, space});
  EMIT("\tmovl\t%%esp, %%eax");
  EMIT("\tsubl\t$4, %%esp");
  EMIT("\tandl\t$-16, %%esp");
  EMIT("\tmovl\t%%eax, (%%esp)");
  EMIT("\tsubl\t$%d, %%esp", space);
}

// Pops the argument's slot into the next words of the innermost area: a
// long double's 12 bytes (its 10 and two of padding) from its two slots.
void b_load_arg(TYPETAG tag) {
  B_OPT(load_arg(tag));
  TAG_COMMENT("b_load_arg", tag);
  if (arg_areas.empty()) bug("b_load_arg: no argument list allocated");
  int32_t& words = arg_areas.back().word_count;
  if (tag == TYLONGDOUBLE) {
    EMIT("\tmovl\t(%%esp), %%eax\n"
         "\tmovl\t4(%%esp), %%edx\n"
         "\tmovl\t8(%%esp), %%ecx\n"
         "\taddl\t$16, %%esp");
    EMIT("\tmovl\t%%eax, %d(%%esp)", 4 * words);
    EMIT("\tmovl\t%%edx, %d(%%esp)", 4 * words + 4);
    EMIT("\tmovl\t%%ecx, %d(%%esp)", 4 * words + 8);
    words += 3;
    return;
  }
  if (tag == TYDOUBLE || ty_is_long_long(tag)) {
    EMIT("\tmovl\t(%%esp), %%eax");
    EMIT("\tmovl\t4(%%esp), %%edx");
    pop_slot();
    EMIT("\tmovl\t%%eax, %d(%%esp)", 4 * words);
    EMIT("\tmovl\t%%edx, %d(%%esp)", 4 * words + 4);
    words += 2;
    return;
  }
  // A float is a prototype's float parameter, passed in 4 bytes.
  if (ty_is_word_value(tag) || tag == TYFLOAT) {
    EMIT("\tmovl\t(%%esp), %%eax");
    pop_slot();
    EMIT("\tmovl\t%%eax, %d(%%esp)", 4 * words);
    words += 1;
    return;
  }
  bug("unpromoted function argument in b_load_arg");
}

void b_alloc_struct_result(uint32_t size) {
  EMIT("\t\t\t\t# b_alloc_struct_result (size = %u)", size);
  EMIT("\tsubl\t$%u, %%esp", (size + kSlot - 1) / kSlot * kSlot);
}

// The word saved above the area is the stack pointer before the area:
// where the result's slots begin.
void b_load_result_arg() {
  EMIT("\t\t\t\t# b_load_result_arg ()");
  if (arg_areas.empty() || arg_areas.back().word_count != 0) bug("b_load_result_arg: not the first argument");
  EMIT("\tmovl\t%d(%%esp), %%eax", arg_areas.back().space);
  EMIT("\tmovl\t%%eax, (%%esp)");
  arg_areas.back().word_count = 1;
}

// The value's slots lie above the area's base once they are gone.
void b_load_arg_struct(uint32_t size) {
  EMIT("\t\t\t\t# b_load_arg_struct (size = %u)", size);
  if (arg_areas.empty()) bug("b_load_arg_struct: no argument list allocated");
  int32_t& words = arg_areas.back().word_count;
  const auto value_bytes = static_cast<int32_t>((size + kSlot - 1) / kSlot * kSlot);
  EMIT("\tmovl\t%%esi, %%eax");
  EMIT("\tmovl\t%%edi, %%edx");
  EMIT("\tmovl\t%%esp, %%esi");
  EMIT("\tleal\t%d(%%esp), %%edi", value_bytes + 4 * words);
  EMIT("\tmovl\t$%u, %%ecx", size);
  EMIT("\trep movsb");
  EMIT("\tmovl\t%%eax, %%esi");
  EMIT("\tmovl\t%%edx, %%edi");
  EMIT("\taddl\t$%d, %%esp", value_bytes);
  words += static_cast<int32_t>((size + 3) / 4);
}

void b_funcall_by_name(const char* name, TYPETAG tag) {
  B_OPT(funcall_by_name(name, tag));
  const TagName& tag_name = typetag_name(tag);
  if (tag_name.empty()) [[unlikely]] {
    EMITN("\t\t\t\t# b_funcall_by_name (%s, ", name);
    unnamed_tag(tag);
  }
  EMIT("\t\t\t\t# b_funcall_by_name (%s, %.*s)", name, tag_name.len, tag_name.text);
  EMIT("\tcall\t%s", name);
  post_call_clean_up(tag, true);
}

void b_funcall_by_ptr(TYPETAG tag) {
  B_OPT(funcall_by_ptr(tag));
  TAG_COMMENT("b_funcall_by_ptr", tag);
  EMIT("\tmovl\t(%%esp), %%eax");
  pop_slot();
  EMIT("\tcall\t*%%eax");
  post_call_clean_up(tag, false);
}

// Closes the innermost argument area, restoring %esp from the saved word,
// and pushes the result unless the function returns nothing.
void post_call_clean_up(TYPETAG tag, bool by_name) {
  if (arg_areas.empty()) bug("post_call_clean_up: no argument list allocated");
  ArgArea area = arg_areas.back();
  arg_areas.pop_back();
  // A function returning a structure or union popped its hidden argument:
  // its result is in the slots pushed before the area.
  const bool in_memory = ty_class(tag) == TC_AGGREGATE;
  EMIT("\taddl\t$%d, %%esp", in_memory ? area.space - 4 : area.space);
  EMIT("\tmovl\t(%%esp), %%ecx");
  EMIT("\tmovl\t%%ecx, %%esp");
  if (tag == TYVOID || in_memory) return;
  if (tag == TYLONGDOUBLE) {
    EMIT("\tsubl\t$16, %%esp\n"
         "\tfstpt\t(%%esp)");
    return;
  }
  push_slot();
  switch (ty_class(tag)) {
    case TC_FLOAT: EMIT("\tfstps\t(%%esp)"); return;
    case TC_DOUBLE: EMIT("\tfstpl\t(%%esp)"); return;
    case TC_WORD:
    case TC_POINTER: EMIT("\tmovl\t%%eax, (%%esp)"); return;
    case TC_LONG_LONG:
      EMIT("\tmovl\t%%eax, (%%esp)\n"
           "\tmovl\t%%edx, 4(%%esp)");
      return;
    case TC_BOOL:
      EMIT("\tmovzbl\t%%al, %%eax\n"
           "\tmovl\t%%eax, (%%esp)");
      return;
    case TC_CHAR:
      if (ty_is_unsigned(tag)) {
        EMIT("\tmovzbl\t%%al, %%eax\n"
             "\tmovl\t%%eax, (%%esp)");
      } else {
        EMIT("\tmovsbl\t%%al, %%eax\n"
             "\tmovl\t%%eax, (%%esp)");
      }
      return;
    case TC_SHORT:
      if (ty_is_unsigned(tag)) {
        EMIT("\tmovzwl\t%%ax, %%eax\n"
             "\tmovl\t%%eax, (%%esp)");
      } else {
        EMIT("\tmovswl\t%%ax, %%eax\n"
             "\tmovl\t%%eax, (%%esp)");
      }
      return;
    case TC_LONG_DOUBLE:  // stored above, in two slots
    TC_NOT_SCALAR_CASES: break;
  }
  bug("unsupported type in b_funcall_by_%s", by_name ? "name" : "ptr");
}

void call_runtime(const char* routine, const int32_t* from, int32_t words) {
  const int32_t space = next_multiple(4 * words, 16);
  EMIT("\tmovl\t%%esp, %%eax\n"
       "\tsubl\t$4, %%esp\n"
       "\tandl\t$-16, %%esp\n"
       "\tmovl\t%%eax, (%%esp)");
  EMIT("\tsubl\t$%d, %%esp", space);
  for (int32_t i = 0; i < words; ++i) {
    EMIT("\tmovl\t%d(%%eax), %%ecx", from[i]);
    EMIT("\tmovl\t%%ecx, %d(%%esp)", 4 * i);
  }
  EMIT("\tcall\t%s", routine);
  EMIT("\taddl\t$%d, %%esp", space);
  EMIT("\tmovl\t(%%esp), %%ecx\n"
       "\tmovl\t%%ecx, %%esp");
}

// ---------------------------------------------------------------------------
// Held output
//
// The lines of a function can be held back and written later, or never: an
// inline definition is written only if a later declaration asks for its
// external symbol, a static inline function only once it is used.  Held
// text starts in no section, so that it names its own, and the emitter
// afterwards believes it is in the section the held lines ended in.

namespace {
struct HeldOutput {
  std::string text;          // the assembly
  ObjHeld* object = nullptr;  // or, with the object writer, what it means
  ASM_SECTION end_section = SECTION_NONE;
};
std::vector<HeldOutput*> held_outputs;  // by handle; null once written or dropped
HeldOutput* holding = nullptr;
ASM_SECTION section_before_hold = SECTION_NONE;

HeldOutput* take_held(int32_t handle) {
  if (handle < 0 || size_t(handle) >= held_outputs.size() || held_outputs[size_t(handle)] == nullptr)
    bug("no held output %d", handle);
  HeldOutput* h = held_outputs[size_t(handle)];
  held_outputs[size_t(handle)] = nullptr;
  return h;
}
}  // namespace

void b_hold_begin() {
  if (holding != nullptr) bug("b_hold_begin: output held already");
  holding = new HeldOutput;
  section_before_hold = asm_section;
  asm_section = SECTION_NONE;
  // With -g the code on each side of a hold names its line again: what
  // comes before it in the output may be of another line.
  b_debug::loc_pending = b_debug::enabled;
  if (object_output) {
    holding->object = b_obj_hold_begin();
  } else {
    out_hold_begin(&holding->text);
  }
}

int32_t b_hold_end() {
  if (holding == nullptr) bug("b_hold_end: no output held");
  if (object_output) {
    b_obj_hold_end();
  } else {
    out_hold_end();
  }
  holding->end_section = asm_section;
  asm_section = section_before_hold;
  b_debug::loc_pending = b_debug::enabled;
  held_outputs.push_back(holding);
  holding = nullptr;
  return int32_t(held_outputs.size() - 1);
}

void b_hold_release(int32_t handle) {
  HeldOutput* h = take_held(handle);
  if (h->object != nullptr) {
    b_obj_release(h->object);
  } else {
    out_put(h->text.data(), h->text.size());
  }
  asm_section = h->end_section;
  b_debug::loc_pending = b_debug::enabled;
  delete h;
}

void b_hold_drop(int32_t handle) {
  HeldOutput* h = take_held(handle);
  if (h->object != nullptr) b_obj_discard(h->object);
  delete h;
}

// ---------------------------------------------------------------------------
// Global data directives

namespace {
// The part of an object header after its export line: the data section
// (entered unless the emitter is in it already), alignment, type, size and
// label.
void object_header_rest(const char* name, int32_t alignment, uint32_t size) {
  if (asm_section != SECTION_DATA) {
    EMIT("\t.data");
    asm_section = SECTION_DATA;
  }
  EMIT("\t.align\t%d", alignment);
  EMIT("\t.type\t%s, @object", name);
  EMIT("\t.size\t%s, %u", name, size);
  b_label(name);
}
}  // namespace

void b_global_decl(const char* name, int32_t alignment, uint32_t size) {
  B_OPT(pass<b_global_decl>(name, alignment, size));
  EMIT("\t\t\t\t# b_global_decl (%s, alignment = %d, size = %u)", name, alignment, size);
  EMIT(".globl %s", name);
  object_header_rest(name, alignment, size);
}

// A file-scope static object: the same header without the export, so the
// name stays local to the assembled file.
void b_static_decl(const char* name, int32_t alignment, uint32_t size) {
  B_OPT(pass<b_static_decl>(name, alignment, size));
  EMIT("\t\t\t\t# b_static_decl (%s, alignment = %d, size = %u)", name, alignment, size);
  object_header_rest(name, alignment, size);
}

void b_resume_text() {
  B_OPT(pass<b_resume_text>());
  EMIT("\t\t\t\t# b_resume_text ()");
  EMIT("\t.text");
  asm_section = SECTION_TEXT;
}

void b_alloc_char(int32_t value) {
  B_OPT(pass<b_alloc_char>(value));
  EMIT("\t.byte\t%d", value);
}

void b_alloc_short(int32_t value) {
  B_OPT(pass<b_alloc_short>(value));
  EMIT("\t.value\t%d", value);
}

void b_alloc_int(int32_t value) {
  B_OPT(pass<b_alloc_int>(value));
  EMIT("\t.long\t%d", value);
}

void b_alloc_long(int64_t value) {
  B_OPT(pass<b_alloc_long>(value));
  EMIT("\t.long\t%ld", static_cast<long>(value));
}

void b_alloc_long_long(int64_t value) {
  B_OPT(pass<b_alloc_long_long>(value));
  const auto bits = static_cast<uint64_t>(value);
  EMIT("\t.long\t%d", static_cast<int32_t>(static_cast<uint32_t>(bits)));
  EMIT("\t.long\t%d", static_cast<int32_t>(static_cast<uint32_t>(bits >> 32)));
}

void b_alloc_ptr(const char* text) {
  B_OPT(pass<b_alloc_ptr>(text));
  EMIT("\t.long\t%s", text);
}

// The nearest single (ties to even) as its 32-bit pattern: 0.1 gives
// 1036831949.
void b_alloc_float(double value) {
  B_OPT(pass<b_alloc_float>(value));
  global_float_val = static_cast<float>(value);
  int32_t bits;
  memcpy(&bits, &global_float_val, sizeof bits);
  EMIT("\t.long\t%d", bits);
}

// The 64-bit pattern, low word first: 1.0 gives 0 and 1072693248.
void b_alloc_double(double value) {
  B_OPT(pass<b_alloc_double>(value));
  uint64_t bits;
  memcpy(&bits, &value, sizeof bits);
  EMIT("\t.long\t%d", static_cast<int32_t>(static_cast<uint32_t>(bits)));
  EMIT("\t.long\t%d", static_cast<int32_t>(static_cast<uint32_t>(bits >> 32)));
}

// The 64-bit significand as two words, low first, then the sign and
// exponent as a third word with its upper half zero, as gcc writes them:
// 1.5L gives 0, -1073741824 and 16383.
void b_alloc_long_double(long double value) {
  B_OPT(pass<b_alloc_long_double>(value));
  unsigned char bytes[sizeof value] = {};
  memcpy(bytes, &value, 10);
  uint32_t low, high;
  uint16_t sign_exponent;
  memcpy(&low, bytes, 4);
  memcpy(&high, bytes + 4, 4);
  memcpy(&sign_exponent, bytes + 8, 2);
  EMIT("\t.long\t%d", static_cast<int32_t>(low));
  EMIT("\t.long\t%d", static_cast<int32_t>(high));
  EMIT("\t.long\t%d", static_cast<int32_t>(sign_exponent));
}

void b_skip(uint32_t bytes) {
  B_OPT(pass<b_skip>(bytes));
  EMIT("\t.zero\t%u", bytes);
}

void b_alloc_string(const char* text, bool with_zero) {
  if (with_zero) {
    EMIT("\t.string\t\"%s\"", text);
  } else {
    EMIT("\t.ascii\t\"%s\"", text);
  }
}

namespace {
// Back to the section the data was being written in, after the read-only
// data of a literal: the emitter's belief has not changed.
void back_from_rodata() {
  if (asm_section == SECTION_DATA) {
    EMIT("\t.data");
  } else if (asm_section == SECTION_TEXT) {
    EMIT("\t.text");
  }
}
}  // namespace

char* b_data_string(const char* text) {
  EMIT("\t\t\t\t# b_data_string (\"%s\")", text);
  EMIT("\t.section\t.rodata");
  char* label = new_symbol();
  b_label(label);
  EMIT(".string\t\"%s\"", text);
  back_from_rodata();
  return label;
}

char* b_data_wide_string(const char* text, const int32_t* elements, size_t count) {
  EMIT("\t\t\t\t# b_data_wide_string (L\"%s\")", text);
  EMIT("\t.section\t.rodata");
  EMIT("\t.align\t%d", 4);
  char* label = new_symbol();
  b_label(label);
  for (size_t i = 0; i < count; ++i) b_alloc_int(elements[i]);
  b_alloc_int(0);
  back_from_rodata();
  return label;
}
