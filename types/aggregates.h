// Structures, unions, enumerations and bit-fields: their records, their
// layout as gcc -m32 lays them out on Linux (the i386 System V ABI), member
// lookup, and the size and alignment of every object type.  The other
// modules ask these; none of them computes an offset of its own.
#pragma once

#include <cstdint>
#include <unordered_set>

#include "types/types.h"

// A new structure, union (both incomplete until laid out) or enumeration
// (incomplete until its list ends).  Each definition is a record of its own,
// compared by identity; `tag_id` is null for an untagged one.
type_rec* ty_new_aggregate(TYPETAG tag, hash_rec* tag_id);
// The bit-field of `width` bits from bit `shift` of a unit of type `base`;
// asked for twice, the same record.
type_rec* ty_build_bitfield(type_rec* base, int32_t width, int32_t shift);

// The members of a structure or union being defined, added in order: each
// is placed as it comes, and ty_layout_end completes the type.  One
// ty_layout per definition in progress (definitions nest).
struct ty_layout {
  type_rec* agg = nullptr;
  uint64_t bit = 0;        // a structure's next free bit; a union's largest member, in bits
  uint32_t align = 1;
  memlist* last = nullptr;
  const memlist* flexible = nullptr;  // a flexible array member, which must come last
  bool flexible_alone = false;        // ... and no named member came before it
  bool named = false;      // a named member was added
  uint32_t count = 0;
  std::unordered_set<const hash_rec*> names;  // every member name, also those of anonymous members
};
void ty_layout_begin(ty_layout& l, type_rec* agg);
// Adds a member (`id` null for an anonymous structure or union member or an
// unnamed bit-field) of type `type`; `width` is a bit-field's width, or -1
// for an ordinary member.  A member that cannot be placed is reported,
// naming it, and left out: a duplicate name, an incomplete or function type,
// a flexible array that is not last, a bit-field of a type that is not an
// integer, of a negative or too large width, or named with width 0.
// `align`, when larger than the member's own alignment, replaces it
// (_Alignas).
void ty_layout_add(ty_layout& l, hash_rec* id, type_rec* type, int32_t width, uint32_t align = 0);
// The size (rounded up to the alignment) and the member index; the type is
// complete from here on.
void ty_layout_end(ty_layout& l);

// An enumeration is complete once its list ends; its compatible type is
// unsigned int unless an enumerator is negative.
void ty_complete_enum(type_rec* e, bool has_negative);

// The member `id` of a complete structure or union, found also inside its
// anonymous members, and its offset from the aggregate's start (a
// bit-field's: its unit's); null when there is none.
const memlist* ty_find_member(type_rec* agg, hash_rec* id, uint32_t* offset);

// Whether an object of the type has a known size: not void, a function, an
// incomplete structure, union or enumeration, or an array of unknown size
// or of such elements.
bool ty_is_complete(type_rec* t);
// The bytes of an object of the type, 0 when it has no known size (or one
// above 2^32 - 1 bytes).
uint32_t ty_object_size(type_rec* t);
// The alignment of an object of the type: a scalar's is its size (a
// double's and a long long's 8) but a long double's 16, an array's its
// element's, an aggregate's the largest of its members' (a double, long
// long or long double member counting 4).
uint32_t ty_object_align(type_rec* t);
// The alignment of the type as a member of a structure: at most 4.
uint32_t ty_field_align(type_rec* t);

// Diagnostics' name of a structure, union or enumeration type: "struct S",
// "union U", "enum E", with "<untagged>" for an untagged one.
const char* ty_tag_text(type_rec* t);
