// Structures, unions, enumerations and bit-fields.
//
// Each definition is one record, made incomplete and completed in place
// (struct s; ... struct s { ... }; is one type), so a pointer to it built
// before the definition points to the complete type afterwards.  Members
// are placed as they are declared, as gcc -m32 places them on Linux: each at
// the next multiple of its alignment inside the aggregate, where an int,
// long, pointer, float, double or long double member is aligned to 4 at
// most, and the size is rounded up to the largest such alignment.  A
// bit-field takes the next free bits unless that would make it span more
// units of its type's alignment than its type has (a char, short or int
// field would cross a boundary of its size), and otherwise starts at the
// next such boundary; so a char and an int field may share a byte.  A named
// bit-field gives the aggregate its type's alignment, an unnamed one none;
// a zero-width one moves to the next boundary of its type's alignment.
// Positions are counted in bits.
#include "types/aggregates.h"

#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "driver/message.h"
#include "symtab/symtab.h"

// A large aggregate's members by name, anonymous members' members included,
// with their offsets from the aggregate's start.
struct member_index {
  std::unordered_map<const hash_rec*, std::pair<const memlist*, uint32_t>> by_name;
};

namespace {

// An aggregate with more members than this gets an index; a smaller one is
// searched in order.
constexpr uint32_t kIndexedMembers = 16;

std::map<std::tuple<const type_rec*, int32_t, int32_t>, type_rec*> bitfields;

const char* member_text(const hash_rec* id) { return id != nullptr ? st_get_id_str(id) : "(anonymous)"; }

bool is_aggregate(const type_rec* t) { return t->tag == TYSTRUCT || t->tag == TYUNION; }

uint64_t round_up(uint64_t n, uint64_t m) { return (n + m - 1) / m * m; }

// The names an anonymous member brings into its aggregate.
template <typename F>
void each_name(const type_rec* agg, uint32_t base, F f) {
  for (const memlist* m = agg->members; m != nullptr; m = m->next) {
    if (m->id != nullptr) {
      f(m, base + m->offset);
    } else if (is_aggregate(m->type)) {
      each_name(m->type, base + m->offset, f);
    }
  }
}

memlist* append_member(ty_layout& l, hash_rec* id, type_rec* type, uint32_t offset) {
  auto* m = new memlist{id, type, nullptr, offset};
  if (l.last == nullptr) {
    l.agg->members = m;
  } else {
    l.last->next = m;
  }
  l.last = m;
  ++l.count;
  return m;
}

// A bit-field's checks; false after reporting.
bool bitfield_ok(const hash_rec* id, type_rec* type, int32_t width) {
  const TYPETAG tag = ty_query(type);
  if (!ty_is_integer(tag) && tag != TYENUM) {
    error("bit-field `%s' has invalid type", member_text(id));
    return false;
  }
  if (width < 0) {
    error("negative width in bit-field `%s'", member_text(id));
    return false;
  }
  // A _Bool field holds one bit at most, as gcc has it.
  if (static_cast<uint32_t>(width) > (tag == TYBOOL ? 1 : 8 * ty_basic_size(tag))) {
    error("width of `%s' exceeds its type", member_text(id));
    return false;
  }
  if (width == 0 && id != nullptr) {
    error("zero width for bit-field `%s'", member_text(id));
    return false;
  }
  return true;
}

// The packing of #pragma pack in force (0: none).
uint32_t pack_now = 0;

// A member's alignment `align` under the layout's packing: #pragma pack (2)
// makes an int member's 4 a 2, and leaves a char's 1.
uint32_t capped(const ty_layout& l, uint32_t align) {
  return l.max_align != 0 && align > l.max_align ? l.max_align : align;
}

// A bit-field under #pragma pack: it follows the bit before it, whatever
// boundary it crosses, as gcc packs it.  It is read and written through the
// smallest unit of 1, 2 or 4 bytes (a char, short or int of its signedness)
// that holds it and ends at its last byte, so that no access reaches past
// the structure, whose size is not rounded up under the packing: int b : 9
// after char c under pack (1) is a short unit at offset 1.  A field that
// four bytes cannot hold is reported.
void add_packed_bitfield(ty_layout& l, hash_rec* id, type_rec* type, int32_t width) {
  const uint64_t w = static_cast<uint64_t>(width);
  const uint64_t last_byte = (l.bit + w - 1) / 8;
  const bool is_unsigned = ty_is_unsigned(ty_query(type));
  const TYPETAG units[3][2] = {{TYSIGNEDCHAR, TYUNSIGNEDCHAR}, {TYSIGNEDSHORTINT, TYUNSIGNEDSHORTINT},
                               {TYSIGNEDINT, TYUNSIGNEDINT}};
  for (uint64_t i = 0, n = 1; i < 3; ++i, n *= 2) {
    const uint64_t unit_byte = last_byte + 1 >= n ? last_byte + 1 - n : 0;
    if (8 * unit_byte > l.bit || l.bit - 8 * unit_byte + w > 8 * n) continue;
    type_rec* unit = ty_build_basic(units[i][is_unsigned ? 1 : 0]);
    append_member(l, id, ty_build_bitfield(unit, width, static_cast<int32_t>(l.bit - 8 * unit_byte)),
                  static_cast<uint32_t>(unit_byte));
    l.bit += w;
    if (id != nullptr) {
      l.align = std::max(l.align, capped(l, ty_field_align(type)));
      l.named = true;
    }
    return;
  }
  error("packed bit-field `%s' spans more than four bytes", member_text(id));
}

// int a : 4 after char c: the field's four bits fit in the int unit at
// offset 0, from bit 8, so it goes there.  int b : 30 after it would cross
// bit 32 and goes to bit 32, the next int boundary.
void add_bitfield(ty_layout& l, hash_rec* id, type_rec* type, int32_t width) {
  const uint64_t align_bits = 8 * ty_field_align(type);
  const uint64_t units = 8 * ty_basic_size(ty_query(type)) / align_bits;  // of its alignment in its size
  if (l.agg->tag == TYUNION) {
    if (width > 0) append_member(l, id, ty_build_bitfield(type, width, 0), 0);
    if (static_cast<uint64_t>(width) > l.bit) l.bit = static_cast<uint64_t>(width);
    if (id != nullptr) l.align = std::max(l.align, capped(l, ty_field_align(type)));
    return;
  }
  if (width == 0) {
    l.bit = round_up(l.bit, align_bits);
    return;
  }
  const uint64_t w = static_cast<uint64_t>(width);
  if (capped(l, ty_field_align(type)) < ty_field_align(type)) {
    add_packed_bitfield(l, id, type, width);
    return;
  }
  if ((l.bit + w - 1) / align_bits - l.bit / align_bits + 1 > units) l.bit = round_up(l.bit, align_bits);
  const uint64_t unit_bit = l.bit / align_bits * align_bits;
  const auto shift = static_cast<int32_t>(l.bit - unit_bit);
  append_member(l, id, ty_build_bitfield(type, width, shift), static_cast<uint32_t>(unit_bit / 8));
  l.bit += w;
  if (id != nullptr) {
    l.align = std::max(l.align, capped(l, ty_field_align(type)));
    l.named = true;
  }
}

// The element type of an array of unknown size, or null for another type.
type_rec* flexible_element(type_rec* t) {
  if (ty_query(t) != TYARRAY) return nullptr;
  DIMFLAG flag;
  type_rec* element = ty_query_array(t, &flag, nullptr);
  return flag == NO_DIMENSION ? element : nullptr;
}

void build_index(type_rec* agg) {
  agg->index = new member_index;
  each_name(agg, 0, [&](const memlist* m, uint32_t offset) { agg->index->by_name.emplace(m->id, std::pair{m, offset}); });
}

}  // namespace

type_rec* ty_new_aggregate(TYPETAG tag, hash_rec* tag_id) {
  if (tag != TYSTRUCT && tag != TYUNION && tag != TYENUM) bug("ty_new_aggregate: not an aggregate or enumeration tag");
  auto* t = new type_rec{};
  t->tag = tag;
  t->tag_id = tag_id;
  t->align = 1;
  if (tag == TYENUM) t->compat = ty_build_basic(TYSIGNEDINT);
  return t;
}

type_rec* ty_build_bitfield(type_rec* base, int32_t width, int32_t shift) {
  type_rec*& t = bitfields[{base, width, shift}];
  if (t == nullptr) {
    t = new type_rec{};
    t->tag = TYBITFIELD;
    t->base = base;
    t->width = width;
    t->shift = shift;
  }
  return t;
}

void ty_set_pack(uint32_t n) { pack_now = n; }

void ty_layout_begin(ty_layout& l, type_rec* agg) {
  l = ty_layout{};
  l.agg = agg;
  l.max_align = pack_now;
  agg->members = nullptr;
}

void ty_layout_add(ty_layout& l, hash_rec* id, type_rec* type, int32_t width, uint32_t asked) {
  if (l.flexible != nullptr) {
    error("flexible array member `%s' not at end of struct", member_text(l.flexible->id));
    l.flexible = nullptr;
  }
  if (id != nullptr && !l.names.insert(id).second) {
    error("duplicate member `%s'", member_text(id));
    return;
  }
  if (id == nullptr && width < 0) {
    // An anonymous structure or union: its members become the aggregate's.
    bool clash = false;
    each_name(type, 0, [&](const memlist* m, uint32_t) {
      if (!l.names.insert(m->id).second) {
        error("duplicate member `%s'", member_text(m->id));
        clash = true;
      }
    });
    if (clash) return;
  }
  if (width >= 0) {
    if (bitfield_ok(id, type, width)) add_bitfield(l, id, type, width);
    return;
  }
  if (ty_query(type) == TYFUNC) {
    error("field `%s' declared as a function", member_text(id));
    return;
  }
  uint64_t size = ty_object_size(type);
  // A zero-length array (T m[0]) is complete with no bytes: unlike a
  // flexible array member it may stand anywhere, in unions too.
  type_rec* element = flexible_element(type);
  const bool flexible = element != nullptr && ty_is_complete(element);
  if (flexible) {
    if (l.agg->tag == TYUNION) {
      error("flexible array member `%s' in union", member_text(id));
      return;
    }
    size = 0;
  } else if (!ty_is_complete(type)) {
    error("field `%s' has incomplete type", member_text(id));
    return;
  }
  const uint32_t align = std::max(capped(l, ty_field_align(type)), asked);
  l.align = std::max(l.align, align);
  if (l.agg->tag == TYUNION) {
    append_member(l, id, type, 0);
    l.bit = std::max(l.bit, 8 * size);
  } else {
    l.bit = round_up(l.bit, 8 * uint64_t{align});
    memlist* m = append_member(l, id, type, static_cast<uint32_t>(l.bit / 8));
    l.bit += 8 * size;
    if (flexible) {
      l.flexible = m;
      l.flexible_alone = !l.named;
    }
  }
  l.named = true;
}

void ty_layout_end(ty_layout& l) {
  type_rec* agg = l.agg;
  if (l.flexible != nullptr && l.flexible_alone) {
    error("flexible array member `%s' in a struct with no named members", member_text(l.flexible->id));
    l.flexible = nullptr;
  }
  const uint64_t size = round_up(round_up(l.bit, 8) / 8, l.align);
  if (size > UINT32_MAX) fatal("%s is larger than %u bytes", ty_tag_text(agg), UINT32_MAX);
  agg->size = static_cast<uint32_t>(size);
  agg->align = l.align;
  agg->flexible = l.flexible != nullptr;
  agg->complete = true;
  if (l.count > kIndexedMembers) build_index(agg);
}

void ty_complete_enum(type_rec* e, bool has_negative) {
  e->compat = ty_build_basic(has_negative ? TYSIGNEDINT : TYUNSIGNEDINT);
  e->size = 4;
  e->align = 4;
  e->complete = true;
}

const memlist* ty_find_member(type_rec* agg, hash_rec* id, uint32_t* offset) {
  if (agg->index != nullptr) {
    auto it = agg->index->by_name.find(id);
    if (it == agg->index->by_name.end()) return nullptr;
    *offset = it->second.second;
    return it->second.first;
  }
  for (const memlist* m = agg->members; m != nullptr; m = m->next) {
    if (m->id == id && id != nullptr) {
      *offset = m->offset;
      return m;
    }
    if (m->id == nullptr && is_aggregate(m->type)) {
      uint32_t inner = 0;
      if (const memlist* found = ty_find_member(m->type, id, &inner); found != nullptr) {
        *offset = m->offset + inner;
        return found;
      }
    }
  }
  return nullptr;
}

bool ty_is_complete(type_rec* t) {
  for (;;) {
    switch (ty_query(t)) {
      case TYSTRUCT:
      case TYUNION:
      case TYENUM:
        return t->complete;
      case TYARRAY: {
        DIMFLAG flag;
        t = ty_query_array(t, &flag, nullptr);
        if (flag == NO_DIMENSION) return false;
        continue;
      }
      case TYVOID:
      case TYFUNC:
      case TYBITFIELD:
      case TYSET:
      case TYSUBRANGE:
      case TYERROR:
        return false;
      case TYFLOAT:
      case TYDOUBLE:
      case TYLONGDOUBLE:
      case TYSIGNEDLONGINT:
      case TYSIGNEDSHORTINT:
      case TYSIGNEDINT:
      case TYUNSIGNEDLONGINT:
      case TYUNSIGNEDSHORTINT:
      case TYUNSIGNEDINT:
      case TYUNSIGNEDCHAR:
      case TYSIGNEDCHAR:
      case TYSIGNEDLONGLONGINT:
      case TYUNSIGNEDLONGLONGINT:
      case TYBOOL:
      case TYPTR:
        return true;
    }
    bug("ty_is_complete: illegal type tag");
  }
}

// int a[3][4] is 3 * (4 * 4) = 48 bytes.
uint32_t ty_object_size(type_rec* t) {
  uint64_t count = 1;
  while (ty_query(t) == TYARRAY) {
    DIMFLAG flag;
    int32_t dim;
    t = ty_query_array(t, &flag, &dim);
    if (flag != DIMENSION_PRESENT) return 0;  // no size, or one known at run time
    count *= static_cast<uint32_t>(dim);
    if (count > UINT32_MAX) return 0;
  }
  if (!ty_is_complete(t)) return 0;
  const TYPETAG tag = ty_query(t);
  const uint64_t size = count * (is_aggregate(t) ? t->size : ty_basic_size(tag));
  return size > UINT32_MAX ? 0 : static_cast<uint32_t>(size);
}

uint32_t ty_object_align(type_rec* t) {
  while (ty_query(t) == TYARRAY) t = ty_query_array(t, nullptr, nullptr);
  if (is_aggregate(t)) return t->align;
  const uint32_t align = ty_basic_align(ty_query(t));
  return align != 0 ? align : 1;
}

uint32_t ty_field_align(type_rec* t) {
  while (ty_query(t) == TYARRAY) t = ty_query_array(t, nullptr, nullptr);
  // A structure's or union's own alignment: above 4 only through _Alignas.
  if (is_aggregate(t)) return t->align;
  const uint32_t align = ty_member_align(ty_query(t));
  return align != 0 ? align : 1;
}

const char* ty_tag_text(type_rec* t) {
  static std::string text;
  switch (ty_query(t)) {
    case TYSTRUCT: text = "struct "; break;
    case TYUNION: text = "union "; break;
    case TYENUM: text = "enum "; break;
    default: bug("ty_tag_text: not a structure, union or enumeration");
  }
  text += t->tag_id != nullptr ? st_get_id_str(t->tag_id) : "<untagged>";
  return text.c_str();
}
