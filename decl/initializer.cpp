// Initializers.
//
// An initializer is read one item at a time, as the grammar reduces it, and
// walks the object's type with a current position: a stack of levels, one
// per aggregate (array, structure or union) being initialized, each with its
// next element or member.  A '{' opens a level for the next subobject (the
// object itself at first); an expression item goes to the next subobject,
// and where that is an aggregate the item does not match (a scalar for an
// array, a structure of another type), a level is opened for it without a
// brace (brace elision: int m[2][2] = {1, 2, 3, 4}), and closed again once
// its last element or member is given.  So every item lands on one scalar
// subobject, or one whole structure or union, with its byte offset in the
// object and its type; a union takes its first named member only, and
// unnamed bit-fields take no item.
//
// Where the items go is the sink's business.  Data (file scope and static
// locals) is written at the items' offsets, in order, with the bytes between
// them zero, and each '}' zero-fills up to the end of what it closes.
// Assignments (automatic locals) are built to the subobject the levels name,
// a[i] for an element and the member's offset for a member, and run when the
// block's storage exists, after the whole object is zeroed if the
// initializer leaves some of it out.
#include "decl/initializer.h"

#include <vector>

#include "codegen/encode.h"
#include "decl/declarator.h"
#include "decl/expr.h"
#include "driver/message.h"
#include "symtab/utils.h"
#include "types/aggregates.h"

namespace {

// One aggregate being initialized.
struct init_level {
  type_rec* type;   // TYERROR for a level whose items are only checked
  uint32_t base;    // its offset in the object
  bool braced;      // opened by a '{' (else by brace elision)
  bool surplus;     // an item came after its last element or member
  // The next subobject: an array's element number (`count` elements, -1
  // for an array of unknown size), a structure's or union's member (null
  // past the last one).
  int32_t index;
  int32_t count;
  const memlist* member;
  // Where the level's aggregate lies in the level below: its element number
  // or member.
  int32_t at_index;
  const memlist* at_member;
};

INIT_SINK sink = INIT_DATA;
type_rec* object_type = nullptr;
hash_rec* object_name = nullptr;
std::vector<init_level> levels;
bool single = false;   // the initializer is one expression
int32_t string_count = -1;  // the element count of a literal that is the whole initializer
bool gaps = false;     // a level closed before its last element or member
int32_t top_count = 0;

bool is_aggregate(type_rec* t) {
  const TYPETAG tag = ty_query(t);
  return tag == TYARRAY || tag == TYSTRUCT || tag == TYUNION;
}

bool is_dead(const init_level& l) { return ty_query(l.type) == TYERROR; }

// The first member from `m` on that takes an item: not an unnamed
// bit-field, nor a flexible array member.
const memlist* item_member(const memlist* m) {
  for (; m != nullptr; m = m->next) {
    if (ty_query(m->type) == TYBITFIELD && m->id == nullptr) continue;
    if (ty_query(m->type) == TYARRAY && !ty_is_complete(m->type)) continue;
    return m;
  }
  return nullptr;
}

bool level_complete(const init_level& l) {
  if (is_dead(l)) return false;
  if (ty_query(l.type) == TYARRAY) return l.count >= 0 && l.index >= l.count;
  return l.member == nullptr;
}

type_rec* element_type(const init_level& l) { return ty_query_array(l.type, nullptr, nullptr); }

// The type and offset of the level's next subobject.
type_rec* subobject(const init_level& l, uint32_t* offset) {
  if (ty_query(l.type) == TYARRAY) {
    type_rec* element = element_type(l);
    *offset = l.base + static_cast<uint32_t>(l.index) * ty_object_size(element);
    return element;
  }
  *offset = l.base + l.member->offset;
  return l.member->type;
}

void advance(init_level& l) {
  if (ty_query(l.type) == TYARRAY) {
    ++l.index;
  } else if (ty_query(l.type) == TYUNION) {
    l.member = nullptr;  // one member only
  } else {
    l.member = item_member(l.member->next);
  }
}

void push_level(type_rec* type, uint32_t base, bool braced, int32_t at_index, const memlist* at_member) {
  init_level l{type, base, braced, false, 0, 0, nullptr, at_index, at_member};
  if (ty_query(type) == TYARRAY) {
    DIMFLAG flag;
    ty_query_array(type, &flag, &l.count);
    if (flag == NO_DIMENSION) l.count = -1;
  } else if (!ty_is_complete(type)) {
    // A structure or union of no known size (reported with its object):
    // its items are only checked.
    l.type = ty_build_basic(TYERROR);
  } else {
    l.member = item_member(type->members);
  }
  levels.push_back(l);
}

void push_dead() { push_level(ty_build_basic(TYERROR), 0, true, 0, nullptr); }

// Opens a level for the top level's next subobject, which it then passes.
void push_subobject(type_rec* type, uint32_t offset, bool braced) {
  init_level& parent = levels.back();
  const int32_t at_index = parent.index;
  const memlist* at_member = parent.member;
  advance(parent);
  push_level(type, offset, braced, at_index, at_member);
}

// Closes the levels opened by brace elision whose last subobject is given.
void pop_complete_elided() {
  while (levels.size() > 1 && !levels.back().braced && level_complete(levels.back())) levels.pop_back();
}

// The l-value of the top level's next subobject: the local, then an
// element or member for each level.
expr* subobject_lvalue() {
  expr* lv = make_var_expr(object_name);
  lookup_var(lv);
  auto step = [&lv](const init_level& l, int32_t index, const memlist* member) {
    if (ty_query(l.type) == TYARRAY) {
      lv = make_bin_expr(lv, make_int_const_expr(index), OP_SUBSCRIPT);
    } else {
      lv = make_member_of(lv, member->type, member->offset);
    }
  };
  for (size_t i = 1; i < levels.size(); ++i) step(levels[i - 1], levels[i].at_index, levels[i].at_member);
  if (!levels.empty()) step(levels.back(), levels.back().index, levels.back().member);
  return lv;
}

// An item whose value goes nowhere (the declaration or the level is in
// error): data must still be a constant.
void check_item(expr* e) {
  if (sink == INIT_DATA && e->tag != EX_INTCONST && e->tag != EX_FLOATCONST)
    error("nonnumerical constant in initializer");
  free_expr_tree(e);
}

void place_data(expr* e, type_rec* type, uint32_t offset) {
  const TYPETAG tag = ty_query(type);
  if (e->tag == EX_INTCONST) {
    const int64_t value = const_int_value(e);
    if (tag == TYBITFIELD) {
      encode_init_bits(offset, type->shift, type->width, static_cast<uint64_t>(value));
    } else {
      encode_init_int(offset, tag, value, ty_query(e->type) == TYUNSIGNEDLONGLONGINT);
    }
  } else if (e->tag == EX_FLOATCONST) {
    if (tag == TYBITFIELD) {
      error("type mismatch in initializer");
    } else {
      encode_init_double(offset, tag, const_float_value(e));
    }
  } else if (tag == TYPTR && e->tag != EX_ERROR) {
    // An address constant: converted as an initialization converts it
    // (which may report a mismatch), then written as data.
    e = make_assign_conversion_as(rvalue(e), type, CC_INITIALIZATION);
    if (e->tag != EX_ERROR && !encode_init_address(offset, e)) error("nonnumerical constant in initializer");
  } else {
    error("nonnumerical constant in initializer");
  }
  free_expr_tree(e);
}

void place_assignment(expr* e, type_rec* type) {
  const TYPETAG tag = ty_query(type);
  if (tag == TYARRAY || tag == TYFUNC) {
    error("initializing illegal type");
    free_expr_tree(e);
    return;
  }
  expr* a = make_init_assign_expr(subobject_lvalue(), e);
  if (a->tag == EX_ERROR) {
    free_expr_tree(a);
    return;
  }
  add_local_assignment(a);
}

// The item for the subobject of `type` at `offset` that the levels point at.
void place(expr* e, type_rec* type, uint32_t offset) {
  if (sink == INIT_DATA) {
    place_data(e, type, offset);
  } else {
    place_assignment(e, type);
  }
}

// Whether a string literal initializes the array of type `t` as a whole
// rather than its first element: an array of arithmetic elements (of a
// character type or wchar_t, or else reported by the check).
bool takes_string(const expr* e, type_rec* t) {
  return e->tag == EX_STRCONST && ty_query(t) == TYARRAY && ty_is_arith(ty_query(ty_query_array(t, nullptr, nullptr)));
}

// A string literal for the array of type `type` at `offset`: data written,
// or its bytes copied when the block's storage exists (without the zero
// when the array is exactly as long as the characters), the rest of the
// array zeroed.  The literal's element count with its zero, or -1 after a
// diagnostic.
int32_t place_string(expr* e, type_rec* type, uint32_t offset) {
  if (sink == INIT_DATA) {
    const int32_t count = encode_init_string(offset, type, e);
    free_expr_tree(e);
    return count;
  }
  const int32_t count = encode_check_string_init(type, e);
  if (count < 0) {
    free_expr_tree(e);
    return count;
  }
  DIMFLAG flag = NO_DIMENSION;
  int32_t dim = 0;
  const uint32_t size = get_size_basic(ty_query(ty_query_array(type, &flag, &dim)));
  const uint32_t elements = flag == DIMENSION_PRESENT ? uint32_t(dim) : uint32_t(count);
  const uint32_t copied = uint32_t(count) <= elements ? uint32_t(count) : elements;
  add_local_string_copy(e, offset, copied * size, elements * size);
  return count;
}

// Whether an item initializes a whole structure or union subobject rather
// than its first member.
bool initializes_whole(expr* e, type_rec* type) {
  const TYPETAG tag = ty_query(type);
  return (tag == TYSTRUCT || tag == TYUNION) && e->tag != EX_ERROR && e->type == type;
}

// An item after the last element or member: reported when the braces
// close.  Data for an array of scalars is written at the offsets where the
// next elements would lie, as it always was; anything else is checked only.
void surplus_item(init_level& l, expr* e) {
  l.surplus = true;
  if (sink == INIT_DATA && ty_query(l.type) == TYARRAY && !is_aggregate(element_type(l))) {
    uint32_t offset;
    type_rec* element = subobject(l, &offset);
    ++l.index;
    place_data(e, element, offset);
    return;
  }
  check_item(e);
}

}  // namespace

void init_begin(type_rec* type, hash_rec* name, INIT_SINK s) {
  sink = s;
  object_type = type;
  object_name = name;
  levels.clear();
  single = false;
  string_count = -1;
  gaps = false;
  top_count = 0;
  if (sink == INIT_DATA) encode_init_begin();
}

void init_expression(expr* e) {
  if (levels.empty()) {
    single = true;
    if (ty_query(object_type) == TYERROR) {
      check_item(e);
      return;
    }
    if (takes_string(e, object_type)) {
      string_count = place_string(e, object_type, 0);
      return;
    }
    place(e, object_type, 0);
    return;
  }
  for (;;) {
    pop_complete_elided();
    init_level& l = levels.back();
    if (is_dead(l)) {
      check_item(e);
      return;
    }
    if (l.braced && l.index == 0 && takes_string(e, l.type)) {
      // char s[] = {"abc"}: the literal in braces is the array's.
      const int32_t count = place_string(e, l.type, l.base);
      l.index = l.count >= 0 ? l.count : (count > 0 ? count : 1);
      return;
    }
    if (level_complete(l)) {
      surplus_item(l, e);
      return;
    }
    uint32_t offset;
    type_rec* type = subobject(l, &offset);
    if (takes_string(e, type)) {
      place_string(e, type, offset);
      advance(levels.back());
      return;
    }
    if (is_aggregate(type) && !initializes_whole(e, type)) {
      push_subobject(type, offset, false);
      if (level_complete(levels.back())) {
        // A structure with nothing to initialize (struct { int : 3; })
        // takes no item.
        levels.pop_back();
        error("too many items in initializer");
        check_item(e);
        return;
      }
      continue;
    }
    place(e, type, offset);
    advance(levels.back());
    return;
  }
}

void init_open_brace() {
  if (levels.empty()) {
    if (is_aggregate(object_type)) {
      push_level(object_type, 0, true, 0, nullptr);
      return;
    }
    if (ty_query(object_type) != TYERROR) error("initializer list for non-array type");
    push_dead();
    return;
  }
  pop_complete_elided();
  init_level& l = levels.back();
  if (is_dead(l)) {
    push_dead();
    return;
  }
  if (level_complete(l)) {
    l.surplus = true;
    push_dead();
    return;
  }
  uint32_t offset;
  type_rec* type = subobject(l, &offset);
  if (!is_aggregate(type)) {
    error("initializer list for non-array type");
    advance(l);
    push_dead();
    return;
  }
  push_subobject(type, offset, true);
}

void init_close_brace() {
  while (!levels.empty() && !levels.back().braced) {
    if (!level_complete(levels.back())) gaps = true;
    levels.pop_back();
  }
  if (levels.empty()) bug("init_close_brace: no brace is open");
  const init_level l = levels.back();
  levels.pop_back();
  if (is_dead(l)) return;
  if (l.surplus) error("too many items in initializer");
  // An array of unknown size is as long as its list.
  const bool unsized = ty_query(l.type) == TYARRAY && l.count < 0;
  if (!level_complete(l) && !unsized) gaps = true;
  if (levels.empty()) top_count = ty_query(l.type) == TYARRAY ? l.index : 1;
  if (sink != INIT_DATA) return;
  // The end of what the brace closes; an array of unknown size ends after
  // its last element given.
  uint32_t size = ty_object_size(l.type);
  if (unsized) size = static_cast<uint32_t>(l.index) * ty_object_size(element_type(l));
  encode_init_fill_to(l.base + size);
}

int32_t init_end() {
  levels.clear();
  if (sink == INIT_DATA) encode_init_fill_to(0);  // the bits of bit-fields not yet written
  return single ? string_count : top_count;
}

bool init_leaves_gaps() { return gaps; }
