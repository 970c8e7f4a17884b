// The back end's operations on structures, unions and bit-fields.
//
// A structure or union value lies on the evaluation stack as a run of
// slots, as many as its bytes need (a 12-byte structure takes two, 16
// bytes, its bytes from (%esp) up), so that the stack keeps whole slots and
// an operation still replaces its operands by its result in place.  Bytes
// are copied with one string move: %esi and %edi belong to the caller, so
// they wait in the scratch registers %eax and %edx meanwhile, and the
// direction flag is clear, as the calling convention keeps it.
//
// A bit-field is read from the unit of its declared type that holds it (one
// load of the unit's size), shifted into place and sign- or zero-extended;
// it is written by reading the unit, clearing the field's bits, or-ing the
// new ones in and writing the unit back, so the neighbouring bits keep their
// values.
#include "backend/backend-x86.h"

#include <cstdint>

#include "backend/emit.h"
#include "backend/x86_ops.h"
#include "driver/message.h"

using namespace b_emit;

namespace {

// The slots a value of `size` bytes takes: 12 bytes take 2.
int32_t slots_of(uint32_t size) { return static_cast<int32_t>((size + kSlot - 1) / kSlot); }
int32_t slot_bytes(uint32_t size) { return kSlot * slots_of(size); }

void save_string_registers() {
  EMIT("\tmovl\t%%esi, %%eax");
  EMIT("\tmovl\t%%edi, %%edx");
}

// Copies `size` bytes from (%esi) to (%edi), then gives the caller's %esi
// and %edi back.
void copy_and_restore(uint32_t size) {
  EMIT("\tmovl\t$%u, %%ecx", size);
  EMIT("\trep movsb");
  EMIT("\tmovl\t%%eax, %%esi");
  EMIT("\tmovl\t%%edx, %%edi");
}

// The bits of a field of `width` bits at bit `shift` of its unit.
uint32_t field_mask(int32_t shift, int32_t width) {
  const uint64_t bits = (uint64_t{1} << width) - 1;
  return static_cast<uint32_t>(bits << shift);
}

// The unit's bits in %eax become the field's value in %eax: shifted to the
// top and back, arithmetically for a signed field; shifted down and masked
// for an unsigned one.  A signed int b : 4 at bit 8 is shll $20, sarl $28.
void extract_field(TYPETAG unit, int32_t shift, int32_t width) {
  if (!ty_is_unsigned(unit)) {
    if (32 - shift - width != 0) EMIT("\tshll\t$%d, %%eax", 32 - shift - width);
    if (width != 32) EMIT("\tsarl\t$%d, %%eax", 32 - width);
    return;
  }
  if (shift != 0) EMIT("\tshrl\t$%d, %%eax", shift);
  if (width != 32) EMIT("\tandl\t$%d, %%eax", static_cast<int32_t>(field_mask(0, width)));
}

// Loads the unit at the address in %eax into %eax, or the one at the
// address in %ecx into %edx, zero-extended; stores %edx's low bytes back.
void load_unit_eax_from_eax(TYPETAG unit) {
  switch (ty_class(unit)) {
    case TC_BOOL:
    case TC_CHAR: EMIT("\tmovzbl\t(%%eax), %%eax"); return;
    case TC_SHORT: EMIT("\tmovzwl\t(%%eax), %%eax"); return;
    case TC_WORD: EMIT("\tmovl\t(%%eax), %%eax"); return;
    case TC_FLOAT:
    case TC_DOUBLE:
    case TC_POINTER:
    case TC_LONG_DOUBLE:
    case TC_LONG_LONG:
    TC_NOT_SCALAR_CASES: break;
  }
  bug("unsupported unit type of a bit-field");
}

void load_unit_edx_from_ecx(TYPETAG unit) {
  switch (ty_class(unit)) {
    case TC_BOOL:
    case TC_CHAR: EMIT("\tmovzbl\t(%%ecx), %%edx"); return;
    case TC_SHORT: EMIT("\tmovzwl\t(%%ecx), %%edx"); return;
    case TC_WORD: EMIT("\tmovl\t(%%ecx), %%edx"); return;
    case TC_FLOAT:
    case TC_DOUBLE:
    case TC_POINTER:
    case TC_LONG_DOUBLE:
    case TC_LONG_LONG:
    TC_NOT_SCALAR_CASES: break;
  }
  bug("unsupported unit type of a bit-field");
}

void store_unit_edx_at_ecx(TYPETAG unit) {
  switch (ty_class(unit)) {
    case TC_BOOL:
    case TC_CHAR: EMIT("\tmovb\t%%dl, (%%ecx)"); return;
    case TC_SHORT: EMIT("\tmovw\t%%dx, (%%ecx)"); return;
    case TC_WORD: EMIT("\tmovl\t%%edx, (%%ecx)"); return;
    case TC_FLOAT:
    case TC_DOUBLE:
    case TC_POINTER:
    case TC_LONG_DOUBLE:
    case TC_LONG_LONG:
    TC_NOT_SCALAR_CASES: break;
  }
  bug("unsupported unit type of a bit-field");
}

// The value in %eax goes into the field of the unit in %edx, the other bits
// staying as they are.
void insert_field(int32_t shift, int32_t width) {
  const uint32_t mask = field_mask(shift, width);
  if (width != 32) EMIT("\tandl\t$%d, %%eax", static_cast<int32_t>(field_mask(0, width)));
  if (shift != 0) EMIT("\tshll\t$%d, %%eax", shift);
  EMIT("\tandl\t$%d, %%edx", static_cast<int32_t>(~mask));
  EMIT("\torl\t%%eax, %%edx");
}

// A long long field lies in the 8 bytes from a multiple of 4 (its shift
// below 32, shift + width at most 64).  One that ends within the first word
// is read and written as an int field, so that no byte past the word is
// touched; the others go through both words.
bool wide_field(TYPETAG unit, int32_t shift, int32_t width) { return ty_is_long_long(unit) && shift + width > 32; }
TYPETAG word_unit(TYPETAG unit) {
  if (!ty_is_long_long(unit)) return unit;
  return ty_is_unsigned(unit) ? TYUNSIGNEDINT : TYSIGNEDINT;
}

// The unit's 64 bits in %edx:%eax become the field's value there: shifted
// to the top, then down again, arithmetically for a signed field.
void extract_wide_field(TYPETAG unit, int32_t shift, int32_t width) {
  const int32_t up = 64 - shift - width;  // below 32: the field ends past bit 32
  const int32_t down = 64 - width;
  if (up != 0) {
    EMIT("\tshldl\t$%d, %%eax, %%edx", up);
    EMIT("\tshll\t$%d, %%eax", up);
  }
  const bool is_unsigned = ty_is_unsigned(unit);
  if (down >= 32) {
    EMIT("\tmovl\t%%edx, %%eax");
    if (down != 32 && is_unsigned) {
      EMIT("\tshrl\t$%d, %%eax", down - 32);
    } else if (down != 32) {
      EMIT("\tsarl\t$%d, %%eax", down - 32);
    }
    if (is_unsigned) {
      EMIT("\txorl\t%%edx, %%edx");
    } else {
      EMIT("\tcltd");
    }
  } else if (down != 0) {
    EMIT("\tshrdl\t$%d, %%edx, %%eax", down);
    if (is_unsigned) {
      EMIT("\tshrl\t$%d, %%edx", down);
    } else {
      EMIT("\tsarl\t$%d, %%edx", down);
    }
  }
}

// The value in %edx:%eax goes into the field of the 8-byte unit at the
// address in %ecx, the other bits staying as they are.
void insert_wide_field(int32_t shift, int32_t width) {
  const uint64_t bits = width == 64 ? ~uint64_t{0} : (uint64_t{1} << width) - 1;
  const uint64_t mask = bits << shift;
  if (width < 64) {
    EMIT("\tandl\t$%d, %%eax", static_cast<int32_t>(static_cast<uint32_t>(bits)));
    EMIT("\tandl\t$%d, %%edx", static_cast<int32_t>(static_cast<uint32_t>(bits >> 32)));
  }
  if (shift != 0) {
    EMIT("\tshldl\t$%d, %%eax, %%edx", shift);
    EMIT("\tshll\t$%d, %%eax", shift);
  }
  const auto low = static_cast<uint32_t>(mask), high = static_cast<uint32_t>(mask >> 32);
  // A word that the field fills is written whole.
  if (low == 0xffffffffu) {
    EMIT("\tmovl\t%%eax, (%%ecx)");
  } else {
    EMIT("\tandl\t$%d, (%%ecx)", static_cast<int32_t>(~low));
    EMIT("\torl\t%%eax, (%%ecx)");
  }
  if (high == 0xffffffffu) {
    EMIT("\tmovl\t%%edx, 4(%%ecx)");
  } else {
    EMIT("\tandl\t$%d, 4(%%ecx)", static_cast<int32_t>(~high));
    EMIT("\torl\t%%edx, 4(%%ecx)");
  }
}

void load_wide_unit_from_ecx() {
  EMIT("\tmovl\t(%%ecx), %%eax");
  EMIT("\tmovl\t4(%%ecx), %%edx");
}

void store_wide_result() {
  EMIT("\tmovl\t%%eax, (%%esp)");
  EMIT("\tmovl\t%%edx, 4(%%esp)");
}

// The printed name of a bit-field's unit type.
const TagName& unit_name(TYPETAG unit) {
  const TagName& name = typetag_name(unit);
  if (name.empty()) [[unlikely]] unnamed_tag(unit);
  return name;
}

}  // namespace

// ---------------------------------------------------------------------------
// Members and whole values

void b_member_offset(int32_t offset) {
  EMIT("\t\t\t\t# b_member_offset (%d)", offset);
  EMIT("\taddl\t$%d, (%%esp)", offset);
}

namespace {

// The value of `size` bytes at the address in %ecx goes to the top slots,
// from the top slot's place down.
void load_struct_from_ecx(uint32_t size) {
  if (slots_of(size) > 1) EMIT("\tsubl\t$%d, %%esp", slot_bytes(size) - kSlot);
  save_string_registers();
  EMIT("\tmovl\t%%ecx, %%esi");
  EMIT("\tmovl\t%%esp, %%edi");
  copy_and_restore(size);
}

}  // namespace

// The address on top is replaced by the value it points to: 12 bytes take
// two slots, so one more slot is pushed.
void b_load_struct(uint32_t size) {
  EMIT("\t\t\t\t# b_load_struct (size = %u)", size);
  EMIT("\tmovl\t(%%esp), %%ecx");
  load_struct_from_ecx(size);
}

// The va_list (whose address is on top) steps past the argument's words,
// as many as its bytes need; the argument is loaded from where it pointed.
void b_va_arg_struct(uint32_t size) {
  EMIT("\t\t\t\t# b_va_arg_struct (size = %u)", size);
  EMIT("\tmovl\t(%%esp), %%edx");
  EMIT("\tmovl\t(%%edx), %%ecx");
  EMIT("\tleal\t%u(%%ecx), %%eax", (size + 3) / 4 * 4);
  EMIT("\tmovl\t%%eax, (%%edx)");
  load_struct_from_ecx(size);
}

// The value on top goes to the object whose address lies beneath it; then
// the object's value is copied over the address's slot and what lies above
// it, and is the result: the value the object holds after the assignment.
void b_assign_struct(uint32_t size) {
  const int32_t value_bytes = slot_bytes(size);
  EMIT("\t\t\t\t# b_assign_struct (size = %u)", size);
  save_string_registers();
  EMIT("\tmovl\t%%esp, %%esi");
  EMIT("\tmovl\t%d(%%esp), %%edi", value_bytes);
  EMIT("\tmovl\t$%u, %%ecx", size);
  EMIT("\trep movsb");
  EMIT("\tmovl\t%d(%%esp), %%esi", value_bytes);
  EMIT("\tleal\t8(%%esp), %%edi");
  copy_and_restore(size);
  pop_slot();
}

// The source's address is on top, the target's beneath it; both go.
void b_copy_struct(uint32_t size) {
  EMIT("\t\t\t\t# b_copy_struct (size = %u)", size);
  save_string_registers();
  EMIT("\tmovl\t(%%esp), %%esi");
  EMIT("\tmovl\t8(%%esp), %%edi");
  copy_and_restore(size);
  EMIT("\taddl\t$16, %%esp");
}

void b_pop_struct(uint32_t size) {
  EMIT("\t\t\t\t# b_pop_struct (size = %u)", size);
  EMIT("\taddl\t$%d, %%esp", slot_bytes(size));
}

// The value's slots are replaced by one slot holding its member of type
// `tag` at `offset`.
void b_value_member(uint32_t size, int32_t offset, TYPETAG tag) {
  const TagName& name = typetag_name(tag);
  if (name.empty()) [[unlikely]] unnamed_tag(tag);
  EMIT("\t\t\t\t# b_value_member (size = %u, offset = %d, %.*s)", size, offset, name.len, name.text);
  const int32_t drop = slot_bytes(size) - kSlot;
  switch (ty_class(tag)) {
    case TC_WORD:
    case TC_POINTER:
    case TC_FLOAT:
      EMIT("\tmovl\t%d(%%esp), %%edx", offset);
      if (drop != 0) EMIT("\taddl\t$%d, %%esp", drop);
      EMIT("\tmovl\t%%edx, (%%esp)");
      return;
    case TC_DOUBLE:
      EMIT("\tfldl\t%d(%%esp)", offset);
      if (drop != 0) EMIT("\taddl\t$%d, %%esp", drop);
      EMIT("\tfstpl\t(%%esp)");
      return;
    case TC_SHORT:
      EMIT("\tmovzwl\t%d(%%esp), %%edx", offset);
      if (drop != 0) EMIT("\taddl\t$%d, %%esp", drop);
      EMIT("\tmovw\t%%dx, (%%esp)");
      return;
    case TC_CHAR:
    case TC_BOOL:
      EMIT("\tmovzbl\t%d(%%esp), %%edx", offset);
      if (drop != 0) EMIT("\taddl\t$%d, %%esp", drop);
      EMIT("\tmovb\t%%dl, (%%esp)");
      return;
    case TC_LONG_LONG:
      // Both words, never through the x87.
      EMIT("\tmovl\t%d(%%esp), %%eax", offset);
      EMIT("\tmovl\t%d(%%esp), %%edx", offset + 4);
      if (drop != 0) EMIT("\taddl\t$%d, %%esp", drop);
      EMIT("\tmovl\t%%eax, (%%esp)");
      EMIT("\tmovl\t%%edx, 4(%%esp)");
      return;
    case TC_LONG_DOUBLE:
      // Two slots: a structure holding one has at least 12 bytes, two slots.
      EMIT("\tfldt\t%d(%%esp)", offset);
      if (drop != kSlot) EMIT("\taddl\t$%d, %%esp", drop - kSlot);
      EMIT("\tfstpt\t(%%esp)");
      return;
    TC_NOT_SCALAR_CASES: break;
  }
  bug("unsupported type in b_value_member");
}

// The value's slots are replaced by its member's: the member goes to fresh
// slots below, then up to the top of the value's, which it then ends.
void b_value_member_struct(uint32_t size, int32_t offset, uint32_t member_size) {
  EMIT("\t\t\t\t# b_value_member_struct (size = %u, offset = %d, member size = %u)", size, offset, member_size);
  const int32_t member_bytes = slot_bytes(member_size);
  EMIT("\tsubl\t$%d, %%esp", member_bytes);
  save_string_registers();
  EMIT("\tleal\t%d(%%esp), %%esi", member_bytes + offset);
  EMIT("\tmovl\t%%esp, %%edi");
  EMIT("\tmovl\t$%u, %%ecx", member_size);
  EMIT("\trep movsb");
  EMIT("\tmovl\t%%esp, %%esi");
  EMIT("\tleal\t%d(%%esp), %%edi", slot_bytes(size));
  copy_and_restore(member_size);
  EMIT("\taddl\t$%d, %%esp", slot_bytes(size));
}

void b_value_bitfield(uint32_t size, int32_t offset, TYPETAG unit, int32_t shift, int32_t width) {
  const TagName& name = unit_name(unit);
  EMIT("\t\t\t\t# b_value_bitfield (size = %u, offset = %d, %.*s, shift = %d, width = %d)", size, offset, name.len,
       name.text, shift, width);
  const int32_t drop = slot_bytes(size) - kSlot;
  if (wide_field(unit, shift, width)) {
    EMIT("\tleal\t%d(%%esp), %%ecx", offset);
    load_wide_unit_from_ecx();
    extract_wide_field(unit, shift, width);
    if (drop != 0) EMIT("\taddl\t$%d, %%esp", drop);
    store_wide_result();
    return;
  }
  unit = word_unit(unit);
  EMIT("\tleal\t%d(%%esp), %%eax", offset);
  load_unit_eax_from_eax(unit);
  extract_field(unit, shift, width);
  if (drop != 0) EMIT("\taddl\t$%d, %%esp", drop);
  EMIT("\tmovl\t%%eax, (%%esp)");
}

// The element's address (the index times its size, from the array's first
// byte) goes to %ecx; then the element is taken as b_value_member and
// b_value_member_struct take a member.
void b_value_element(uint32_t size, uint32_t element_size, TYPETAG tag) {
  const TagName& name = unit_name(tag);
  EMIT("\t\t\t\t# b_value_element (size = %u, element size = %u, %.*s)", size, element_size, name.len, name.text);
  EMIT("\tmovl\t(%%esp), %%ecx");
  EMIT("\timull\t$%u, %%ecx, %%ecx", element_size);
  pop_slot();
  EMIT("\taddl\t%%esp, %%ecx");
  const int32_t drop = slot_bytes(size) - kSlot;
  switch (ty_class(tag)) {
    case TC_WORD:
    case TC_POINTER:
    case TC_FLOAT:
      EMIT("\tmovl\t(%%ecx), %%edx");
      if (drop != 0) EMIT("\taddl\t$%d, %%esp", drop);
      EMIT("\tmovl\t%%edx, (%%esp)");
      return;
    case TC_DOUBLE:
      EMIT("\tfldl\t(%%ecx)");
      if (drop != 0) EMIT("\taddl\t$%d, %%esp", drop);
      EMIT("\tfstpl\t(%%esp)");
      return;
    case TC_SHORT:
      EMIT("\tmovzwl\t(%%ecx), %%edx");
      if (drop != 0) EMIT("\taddl\t$%d, %%esp", drop);
      EMIT("\tmovw\t%%dx, (%%esp)");
      return;
    case TC_CHAR:
    case TC_BOOL:
      EMIT("\tmovzbl\t(%%ecx), %%edx");
      if (drop != 0) EMIT("\taddl\t$%d, %%esp", drop);
      EMIT("\tmovb\t%%dl, (%%esp)");
      return;
    case TC_LONG_LONG:
      EMIT("\tmovl\t(%%ecx), %%eax");
      EMIT("\tmovl\t4(%%ecx), %%edx");
      if (drop != 0) EMIT("\taddl\t$%d, %%esp", drop);
      EMIT("\tmovl\t%%eax, (%%esp)");
      EMIT("\tmovl\t%%edx, 4(%%esp)");
      return;
    case TC_LONG_DOUBLE:
      EMIT("\tfldt\t(%%ecx)");
      if (drop != kSlot) EMIT("\taddl\t$%d, %%esp", drop - kSlot);
      EMIT("\tfstpt\t(%%esp)");
      return;
    case TC_AGGREGATE:
    case TC_ARRAY: {
      const int32_t element_bytes = slot_bytes(element_size);
      EMIT("\tsubl\t$%d, %%esp", element_bytes);
      save_string_registers();
      EMIT("\tmovl\t%%ecx, %%esi");
      EMIT("\tmovl\t%%esp, %%edi");
      EMIT("\tmovl\t$%u, %%ecx", element_size);
      EMIT("\trep movsb");
      EMIT("\tmovl\t%%esp, %%esi");
      EMIT("\tleal\t%d(%%esp), %%edi", slot_bytes(size));
      copy_and_restore(element_size);
      EMIT("\taddl\t$%d, %%esp", slot_bytes(size));
      return;
    }
    case TC_VOID:
    case TC_FUNCTION:
    case TC_NEVER_BUILT:
    case TC_BITFIELD:
    case TC_ERROR:
      break;
  }
  bug("unsupported type in b_value_element");
}

// ---------------------------------------------------------------------------
// Bit-fields

void b_deref_bitfield(TYPETAG unit, int32_t shift, int32_t width) {
  const TagName& name = unit_name(unit);
  EMIT("\t\t\t\t# b_deref_bitfield (%.*s, shift = %d, width = %d)", name.len, name.text, shift, width);
  if (wide_field(unit, shift, width)) {
    EMIT("\tmovl\t(%%esp), %%ecx");
    load_wide_unit_from_ecx();
    extract_wide_field(unit, shift, width);
    store_wide_result();
    return;
  }
  unit = word_unit(unit);
  EMIT("\tmovl\t(%%esp), %%eax");
  load_unit_eax_from_eax(unit);
  extract_field(unit, shift, width);
  EMIT("\tmovl\t%%eax, (%%esp)");
}

// The value is on top, the field's unit's address beneath it; the result is
// the field's new value, as a read of it gives it.
void b_assign_bitfield(TYPETAG unit, int32_t shift, int32_t width) {
  const TagName& name = unit_name(unit);
  EMIT("\t\t\t\t# b_assign_bitfield (%.*s, shift = %d, width = %d)", name.len, name.text, shift, width);
  if (wide_field(unit, shift, width)) {
    EMIT("\tmovl\t(%%esp), %%eax");
    EMIT("\tmovl\t4(%%esp), %%edx");
    pop_slot();
    EMIT("\tmovl\t(%%esp), %%ecx");
    insert_wide_field(shift, width);
    load_wide_unit_from_ecx();
    extract_wide_field(unit, shift, width);
    store_wide_result();
    return;
  }
  unit = word_unit(unit);
  EMIT("\tmovl\t(%%esp), %%eax");
  pop_slot();
  EMIT("\tmovl\t(%%esp), %%ecx");
  load_unit_edx_from_ecx(unit);
  insert_field(shift, width);
  store_unit_edx_at_ecx(unit);
  EMIT("\tmovl\t%%edx, %%eax");
  extract_field(unit, shift, width);
  EMIT("\tmovl\t%%eax, (%%esp)");
}

void b_inc_dec_bitfield(TYPETAG unit, IDOP kind, int32_t shift, int32_t width) {
  static const char* const kind_names[] = {"PRE-INC", "POS-INC", "PRE-DEC", "POST-DEC"};
  if (static_cast<uint32_t>(kind) > POST_DEC) bug("unrecognized idop in b_inc_dec_bitfield");
  const TagName& name = unit_name(unit);
  EMIT("\t\t\t\t# b_inc_dec_bitfield (%.*s, %s, shift = %d, width = %d)", name.len, name.text, kind_names[kind],
       shift, width);
  const bool increment = kind == PRE_INC || kind == POST_INC;
  const bool prefix = kind == PRE_INC || kind == PRE_DEC;
  EMIT("\tmovl\t(%%esp), %%ecx");
  if (wide_field(unit, shift, width)) {
    load_wide_unit_from_ecx();
    extract_wide_field(unit, shift, width);
    if (!prefix) store_wide_result();  // the old value
    if (increment) {
      EMIT("\taddl\t$1, %%eax");
    } else {
      EMIT("\tsubl\t$1, %%eax");
    }
    if (increment) {
      EMIT("\tadcl\t$0, %%edx");
    } else {
      EMIT("\tsbbl\t$0, %%edx");
    }
    insert_wide_field(shift, width);
    if (!prefix) return;
    load_wide_unit_from_ecx();
    extract_wide_field(unit, shift, width);
    store_wide_result();  // the new value, as a read of the field gives it
    return;
  }
  unit = word_unit(unit);
  load_unit_edx_from_ecx(unit);
  EMIT("\tmovl\t%%edx, %%eax");
  extract_field(unit, shift, width);
  if (!prefix) EMIT("\tmovl\t%%eax, (%%esp)");  // the old value
  if (increment && ty_class(unit) == TC_BOOL) {
    EMIT("\tmovl\t$1, %%eax");  // a _Bool becomes 1 (its decrement is a toggle)
  } else if (increment) {
    EMIT("\taddl\t$1, %%eax");
  } else {
    EMIT("\tsubl\t$1, %%eax");
  }
  insert_field(shift, width);
  store_unit_edx_at_ecx(unit);
  if (!prefix) return;
  EMIT("\tmovl\t%%edx, %%eax");
  extract_field(unit, shift, width);
  EMIT("\tmovl\t%%eax, (%%esp)");  // the new value, as a read of the field gives it
}
