// Structure, union and enumeration specifiers.
//
// Tags have a name space of their own with the same blocks as ordinary
// names (the symbol table's tag stacks).  A definition binds its tag as soon
// as its '{' has been read, incomplete, so that its members may point to it
// (struct node { struct node *next; }), and completes that same record at
// its '}'; a reference without a list names the visible tag, or declares a
// new incomplete type where none is visible.  The member declarations of
// the definitions in progress (they nest) are laid out one by one by the
// type module; each enumerator is bound as an int constant as soon as it is
// read, so that the next ones may use it.
#include "decl/aggregates.h"

#include <cstdint>
#include <new>
#include <vector>

#include "decl/declarator.h"
#include "decl/expr.h"
#include "driver/message.h"
#include "symtab/symtab.h"
#include "symtab/utils.h"
#include "types/aggregates.h"

namespace {

// The definitions being read, innermost last.
std::vector<ty_layout> open_structs;

struct open_enum {
  type_rec* type;
  int64_t next;       // the value of an enumerator without one
  bool has_negative;
};
std::vector<open_enum> open_enums;

member_decl* member_free_list = nullptr;

// The tag's kind of type, as a word: "struct", "union" or "enum".
const char* kind_word(TYPETAG kind) { return kind == TYSTRUCT ? "struct" : kind == TYUNION ? "union" : "enum"; }

// A new incomplete type of `kind` bound to `tag` (if any) in the current block.
type_rec* declare_tag(TYPETAG kind, hash_rec* tag) {
  type_rec* t = ty_new_aggregate(kind, tag);
  if (tag == nullptr) return t;
  stdr* r = stdr_alloc();
  r->tag = TAG;
  r->type = t;
  r->sc = NO_SC;
  st_install_tag(tag, r);
  return t;
}

// The tag's record in the current block, or null.
stdr* tag_in_this_block(hash_rec* tag) {
  int block = 0;
  stdr* r = st_lookup_tag(tag, &block);
  return r != nullptr && block == st_get_cur_block() ? r : nullptr;
}

bool being_defined(const type_rec* t) {
  for (const ty_layout& l : open_structs)
    if (l.agg == t) return true;
  for (const open_enum& e : open_enums)
    if (e.type == t) return true;
  return false;
}

// The record a definition of `kind` `tag` completes: the incomplete type
// the tag names in this block, or a new one.  A redefinition is reported
// and gets a record of its own, bound to nothing, so that its list is still
// read and checked.
type_rec* definition_type(TYPETAG kind, hash_rec* tag) {
  if (tag == nullptr) return ty_new_aggregate(kind, nullptr);
  stdr* r = tag_in_this_block(tag);
  if (r == nullptr) return declare_tag(kind, tag);
  if (r->type->tag != kind) {
    error("`%s' defined as wrong kind of tag", st_get_id_str(tag));
  } else if (being_defined(r->type)) {
    error("nested redefinition of `%s %s'", kind_word(kind), st_get_id_str(tag));
  } else if (r->type->complete) {
    error("redefinition of `%s %s'", kind_word(kind), st_get_id_str(tag));
  } else {
    return r->type;
  }
  return ty_new_aggregate(kind, tag);
}

ty_layout& current_struct() {
  if (open_structs.empty()) bug("add_struct_members: no structure or union is open");
  return open_structs.back();
}

const char* member_text(const hash_rec* id) { return id != nullptr ? st_get_id_str(id) : "(anonymous)"; }

// The width of a bit-field (a non-negative integer constant), or -1 after
// reporting; the expression is released.
int32_t bitfield_width(expr* width, const hash_rec* id) {
  const bool constant = width->tag == EX_INTCONST;
  const int32_t value = width->ival;
  const bool erroneous = width->tag == EX_ERROR;
  free_expr_tree(width);
  if (constant && value >= 0) return value;
  if (constant) {
    error("negative width in bit-field `%s'", member_text(id));
  } else if (!erroneous) {
    error("bit-field `%s' width not an integer constant", member_text(id));
  }
  return -1;
}

void add_member(bucket* b, member_decl* m, uint32_t align) {
  declarator* chain = m->chain != nullptr ? m->chain : build_decl(DK_ID, nullptr, 0, nullptr, nullptr, nullptr);
  decl_list* node = insert_decl(b, chain);
  d_free_chain(chain);
  int32_t width = -1;  // an ordinary member
  if (m->width != nullptr) {
    width = bitfield_width(m->width, node != nullptr ? node->ident : nullptr);
    if (width < 0) {
      dl_free(node);
      return;
    }
  }
  if (node == nullptr) return;
  if (!fits_a_member(node)) {
    dl_free(node);
    return;
  }
  // The attribute aligned, in node->align, only raises a member's alignment.
  if (node->align > align && node->align > ty_field_align(node->type)) align = node->align;
  if (align != 0 && width >= 0) {
    error("alignment specified for bit-field `%s'", member_text(node->ident));
    align = 0;
  } else if (align != 0 && ty_query(node->type) != TYERROR && align < ty_field_align(node->type)) {
    error("`_Alignas' cannot reduce the alignment of `%s'", member_text(node->ident));
    align = 0;
  }
  if (node->is_ref) {
    error("member `%s' declared as a reference", st_get_id_str(node->ident));
  } else {
    ty_layout_add(current_struct(), node->ident, node->type, width, align);
  }
  dl_free(node);
}

}  // namespace

member_decl* member_declarator(declarator* chain, expr* width) {
  member_decl* m = member_free_list;
  if (m != nullptr) {
    member_free_list = m->next;
  } else {
    m = new member_decl;
  }
  *m = member_decl{chain, width, nullptr, m};
  return m;
}

member_decl* member_list_append(member_decl* list, member_decl* item) {
  list->last->next = item;
  list->last = item;
  return list;
}

type_rec* tag_reference(TYPETAG kind, hash_rec* tag, bool alone) {
  int block = 0;
  stdr* r = st_lookup_tag(tag, &block);
  if (r != nullptr && alone && block != st_get_cur_block()) r = nullptr;
  if (r == nullptr) return declare_tag(kind, tag);
  if (r->type->tag != kind) {
    error("`%s' defined as wrong kind of tag", st_get_id_str(tag));
    return ty_build_basic(TYERROR);
  }
  return r->type;
}

void open_struct(TYPETAG kind, hash_rec* tag) {
  type_rec* t = definition_type(kind, tag);
  open_structs.emplace_back();
  ty_layout_begin(open_structs.back(), t);
}

void add_struct_members(spec_qual* specifiers, member_decl* list, uint32_t align) {
  bucket* b = sq_bucket(specifiers);
  while (list != nullptr) {
    member_decl* next = list->next;
    add_member(b, list, align);
    list->next = member_free_list;
    member_free_list = list;
    list = next;
  }
  free_bucket(b);
}

// struct { int a; union { int b; float c; }; }: b and c are members of the
// structure.  A declaration of anything else without a declarator declares
// nothing.
void add_anonymous_member(spec_qual* specifiers) {
  bucket* b = sq_bucket(specifiers);
  if (!is_error_decl(b, nullptr)) {
    type_rec* t = build_base(b, nullptr);
    const TYPETAG tag = ty_query(t);
    if ((tag == TYSTRUCT || tag == TYUNION) && t->tag_id == nullptr) {
      ty_layout_add(current_struct(), nullptr, t, -1);
    } else if (tag != TYSTRUCT && tag != TYUNION && tag != TYENUM) {
      warning("declaration does not declare anything");
    }
  }
  free_bucket(b);
}

type_rec* close_struct() {
  ty_layout& l = current_struct();
  ty_layout_end(l);
  type_rec* t = l.agg;
  open_structs.pop_back();
  return t;
}

void open_enumeration(hash_rec* tag) { open_enums.push_back({definition_type(TYENUM, tag), 0, false}); }

void add_enumerator(hash_rec* id, expr* value) {
  if (open_enums.empty()) bug("add_enumerator: no enumeration is open");
  open_enum& e = open_enums.back();
  if (value != nullptr) {
    if (value->tag == EX_INTCONST) {
      e.next = value->ival;
    } else if (value->tag != EX_ERROR) {
      error("enumerator value for `%s' is not an integer constant", st_get_id_str(id));
    }
    free_expr_tree(value);
  } else if (e.next > INT32_MAX) {
    // The implicit increment after INT_MAX: the constant would not be an int.
    error("overflow in enumeration values at `%s'", st_get_id_str(id));
    e.next = INT32_MIN;
  }
  const auto v = static_cast<int32_t>(e.next);
  if (v < 0) e.has_negative = true;
  e.next = int64_t{v} + 1;
  stdr* r = stdr_alloc();
  r->tag = ECONST;
  r->type = ty_build_basic(TYSIGNEDINT);
  r->value = v;
  if (!st_install(id, r)) error("duplicate declaration for %s", st_get_id_str(id));
}

type_rec* close_enumeration() {
  if (open_enums.empty()) bug("close_enumeration: no enumeration is open");
  open_enum e = open_enums.back();
  open_enums.pop_back();
  ty_complete_enum(e.type, e.has_negative);
  return e.type;
}
