// Declarators and expression trees.
#include "decl/tree.h"

// ==== declarators and installation ====
// A declarator chain is built inside out by the grammar (the identifier
// first, each suffix or prefix wrapping what was recognised so far) and read
// outside in by insert_decl, which wraps the bucket's base type in one
// pointer, array or function layer per node.  An error anywhere turns the
// chain into one DK_ERROR node, which every enclosing component passes on
// silently.  File-scope names are installed one by one as they are
// recognised (extern without storage, static without export, an array
// sized by its initializer list once the list ends).  A block's names are
// bound as their declarators are read, so each one's scope begins right
// after it, and laid out together when the block's declarations end; their
// initializers, built as assignments while they are read, run there, after
// the storage exists.  The variable nodes of those assignments that name the
// block's own locals receive their frame offsets at that point.  Declarator
// chains go back to their free list once their names have types, and
// decl_list nodes once installed (a file-scope node at once, a block's with
// its block), so memory follows what is in scope, not what was declared.
#include <cstdint>
#include <new>
#include <unordered_set>
#include <utility>
#include <vector>

#include "codegen/encode.h"
#include "decl/bucket.h"
#include "driver/message.h"
#include "symtab/symtab.h"

namespace {

// Free lists of released records (linked through `inner` and `next`): a
// declaration's declarators once its names have their types, its decl_list
// nodes once they are installed.
declarator* d_free_list = nullptr;
decl_list* dl_free_list = nullptr;

// A DK_ERROR node replacing the chain from here outward; the inner chain it
// replaces is released.
declarator* error_decl(declarator* d, declarator* inner) {
  d_free_chain(inner);
  d->kind = DK_ERROR;
  d->inner = nullptr;
  return d;
}

// The marker of the parameter list (void), and that of a list with a
// parameter in error.
plist void_marker = {nullptr, nullptr, NO_SC, 0, nullptr, &void_marker};
plist error_marker = {nullptr, nullptr, NO_SC, 0, nullptr, &error_marker};

// The checks of a function declarator around `inner`.
declarator* finish_function(declarator* d, declarator* inner, plist* params) {
  if (params == &void_marker) params = nullptr;
  if (params == &error_marker) return error_decl(d, inner);  // reported already
  if (inner != nullptr && inner->kind == DK_FUNCTION) {
    error("cannot have function returning function");
    plist_free_all(params);
    return error_decl(d, inner);
  }
  if (inner != nullptr && inner->kind == DK_ARRAY) {
    error("cannot have array of functions");
    plist_free_all(params);
    return error_decl(d, inner);
  }
  if (duplicate_param(params)) {
    plist_free_all(params);
    return error_decl(d, inner);
  }
  d->params = params;
  d->inner = inner;
  return d;
}

// The checks of an array declarator around `inner`; the size (already
// folded) must be a positive integer constant.  The size node is released.
// Without a size the array's dimension is 0, unknown: a[].
declarator* finish_array(declarator* d, declarator* inner, expr* size) {
  if (size == nullptr) {
    if (inner != nullptr && inner->kind == DK_FUNCTION) {
      error("cannot have function returning array");
      return error_decl(d, inner);
    }
    d->dim = 0;
    d->inner = inner;
    return d;
  }
  const bool positive = size->tag == EX_INTCONST && size->ival > 0;
  const int32_t dim = positive ? size->ival : 0;
  e_free(size);
  if (!positive) {
    error("illegal array dimension");
    return error_decl(d, inner);
  }
  if (inner != nullptr && inner->kind == DK_FUNCTION) {
    error("cannot have function returning array");
    return error_decl(d, inner);
  }
  d->dim = dim;
  d->inner = inner;
  return d;
}

// Bytes and alignment of one local: an array is the product of its
// dimensions times its innermost element's size, aligned to that element.
struct local_layout {
  uint64_t size;
  uint32_t align;
};

// The most a block may take: the back end rounds the area up to a multiple
// of 8 within a signed 32-bit count.
constexpr int32_t kMaxBlockStorage = INT32_MAX - 7;

local_layout layout_of_local(type_rec* type) {
  uint64_t count = 1;
  while (ty_query(type) == TYARRAY) {
    DIMFLAG flag;
    int32_t dim;
    type = ty_query_array(type, &flag, &dim);
    count *= static_cast<uint32_t>(dim);
    if (count > INT32_MAX) return {count, 1};  // too large in any case
  }
  const uint32_t size = get_size_basic(ty_query(type));
  return {count * size, size};
}


bool is_unsized_array(type_rec* t) {
  if (ty_query(t) != TYARRAY) return false;
  DIMFLAG flag;
  ty_query_array(t, &flag, nullptr);
  return flag == NO_DIMENSION;
}

// The array of n elements of the element type of an unsized array.
type_rec* sized_array(type_rec* unsized, int32_t n) {
  return ty_build_array(ty_query_array(unsized, nullptr, nullptr), DIMENSION_PRESENT, n);
}

void assume_one_element(decl_list* node) {
  warning("array `%s' assumed to have one element", st_get_id_str(node->ident));
  node->type = sized_array(node->type, 1);
}

stdr* new_record(type_rec* type, STDR_TAG tag, STORAGE_CLASS sc, int32_t offset) {
  stdr* r = stdr_alloc();
  r->tag = tag;
  r->type = type;
  r->sc = sc;
  r->offset = offset;
  r->is_ref = 0;
  r->err = 0;
  return r;
}

// ---- file scope ----

// The records of names declared extern and not defined since: a later
// definition of the same type takes their place without a message.
std::unordered_set<stdr*> extern_only;
// The functions declared static at file scope.
std::unordered_set<hash_rec*> static_functions;
// The array whose size is the item count of the initializer being read.
decl_list* unsized_global = nullptr;
STORAGE_CLASS unsized_global_sc = NO_SC;

// The storage of a file-scope definition, then its record.
void define_global(decl_list* node, STORAGE_CLASS sc, int32_t init) {
  int block = 0;
  stdr* previous = st_lookup(node->ident, &block);
  const bool replaces = previous != nullptr && block == 0 && extern_only.count(previous) != 0 &&
                        ty_test_equality(previous->type, node->type);
  if (sc != STATIC_SC && !replaces) {
    make_global_declaration(node->ident, node->type, init);
    return;
  }
  const char* name = st_get_id_str(node->ident);
  if (sc == STATIC_SC && ty_query(node->type) == TYFUNC) static_functions.insert(node->ident);
  if (sc == STATIC_SC) {
    encode_static_decl(name, node->type, init);
  } else {
    encode_global_decl(name, node->type, init);
  }
  if (replaces) {
    extern_only.erase(previous);
    install_decl(node->ident, node->type, GDECL, NO_SC, 0, 0, IM_REPLACE);
    return;
  }
  if (!install_decl(node->ident, node->type, GDECL, NO_SC, 0, 0, IM_INSTALL))
    error("duplicate definition of `%s'", name);
}

// extern without an initializer: a record and no storage.  Declaring a name
// again with an equal type changes nothing.
void declare_extern(decl_list* node) {
  int block = 0;
  if (stdr* previous = st_lookup(node->ident, &block); previous != nullptr && block == 0) {
    if (!ty_test_equality(previous->type, node->type))
      error("duplicate declaration for %s", st_get_id_str(node->ident));
    return;
  }
  install_decl(node->ident, node->type, GDECL, NO_SC, 0, 0, IM_INSTALL);
  extern_only.insert(st_lookup(node->ident, &block));
}

// ---- blocks ----

// A block-scope function declaration, or an extern one, takes no frame
// space and is bound like a file-scope declaration, so uses go by name.
bool is_global_like(const decl_list* n) { return n->sc == EXTERN_SC || ty_query(n->type) == TYFUNC; }

// A static local: static storage under a label of its own (n.0, n.1, ...),
// written where it is declared, and a record with STATIC_SC whose offset
// is the label's number.  The numbers come from a counter of their own, so
// the .LC labels are drawn as they would be without it.
bool is_static_local(const decl_list* n) { return n->sc == STATIC_SC && !is_global_like(n); }
int32_t static_local_count = 0;
// The static local whose initializer is being read, and whether its header
// waits for the item count (an array declared without a size).
decl_list* static_local = nullptr;
bool static_local_unsized = false;

// Binds a static local and writes its header (and without an initializer
// its zero fill).  A name bound already in the block is reported here: the
// declarator takes no part in laying out the block.
void bind_static_local(decl_list* node, int32_t init) {
  const int32_t number = static_local_count++;
  node->offset = number;
  stdr* r = new_record(node->type, LDECL, STATIC_SC, number);
  if (st_install(node->ident, r)) {
    node->rec = r;
  } else {
    error("duplicate declaration for %s", st_get_id_str(node->ident));
  }
  const char* label = encode_static_local_label(st_get_id_str(node->ident), number);
  if (!init) {
    encode_static_local_decl(label, node->type, 0);
    return;
  }
  static_local = node;
  static_local_unsized = is_unsized_array(node->type);
  if (static_local_unsized) {
    encode_defer_init_data();  // the items' data waits for the header
    return;
  }
  encode_static_local_decl(label, node->type, 1);
}

// After a static local's initializer (`items` as for end_global_declaration):
// an array without a size takes the item count, or one element; then the
// way back to the code.
void end_static_local(decl_list* node, int32_t items) {
  static_local = nullptr;
  const char* label = encode_static_local_label(st_get_id_str(node->ident), node->offset);
  if (static_local_unsized) {
    if (items > 0) {
      node->type = sized_array(node->type, items);
      encode_static_local_decl(label, node->type, 1);
      encode_write_deferred_data();
    } else {
      encode_drop_deferred_data();
      assume_one_element(node);
      encode_static_local_decl(label, node->type, 0);
      if (node->rec != nullptr) node->rec->type = node->type;
      return;
    }
    if (node->rec != nullptr) node->rec->type = node->type;
  }
  encode_end_static_local_data();
}

// One brace level of a local initializer: its element count (-1 unknown, 0
// after an error), the next element, and whether its items are stored at
// all (not inside a surplus item).
struct init_level {
  int32_t n;
  int32_t index;
  bool live;
};

// The initializer being read: the local it initializes (null when its
// items are only checked) and its brace levels.
bool init_active = false;
decl_list* init_target = nullptr;
std::vector<init_level> init_levels;
size_t init_fill_action = 0;
bool init_needs_fill = false;

// What runs when the block's storage exists, in source order: an assignment,
// or the zero fill of an array whose list leaves elements out.
struct local_action {
  expr* assign;
  decl_list* fill;
};
std::vector<local_action> local_actions;
// The variable nodes of those trees that name a local of this block, with
// its record: their frame offsets are known only once the block is laid out.
std::vector<std::pair<expr*, stdr*>> local_fixups;

// Notes every variable node of `e` that names a local of the current block.
// Called when an initializer's tree is complete, while each name still
// means what it meant for that initializer.
void note_local_references(expr* e) {
  // A compound assignment shares its target node, so a node may be met
  // twice; each is looked at once.
  static std::vector<expr*> todo;
  std::unordered_set<expr*> seen;
  todo.assign(1, e);
  while (!todo.empty()) {
    expr* x = todo.back();
    todo.pop_back();
    if (x == nullptr || !seen.insert(x).second) continue;
    switch (x->tag) {
      case EX_VAR:
        if (x->sc == AUTO_SC) {
          int block = 0;
          stdr* r = st_lookup(x->ident, &block);
          if (r != nullptr && r->tag == LDECL && block == st_get_cur_block()) local_fixups.emplace_back(x, r);
        }
        continue;
      case EX_FCALL:
        todo.push_back(x->callee);
        if (x->args != nullptr) {
          actual_arg* a = x->args;
          do {
            a = a->next;
            todo.push_back(a->arg);
          } while (a != x->args);
        }
        continue;
      case EX_BINOP:
        todo.push_back(x->left);
        todo.push_back(x->right);
        continue;
      case EX_UNOP:
        todo.push_back(x->operand);
        continue;
      case EX_INTCONST:
      case EX_FLOATCONST:
      case EX_STRCONST:
      case EX_ERROR:
        continue;
    }
    bug("note_local_references: bad expression tag");
  }
}

// The element of the initialized local that the brace levels point at:
// a, a[i], a[i][j], ...
expr* init_element() {
  expr* t = make_var_expr(init_target->ident);
  lookup_var(t);
  for (const init_level& l : init_levels) t = make_bin_expr(t, make_int_const_expr(l.index), OP_SUBSCRIPT);
  return t;
}

bool next_item_live() {
  if (init_levels.empty()) return init_target != nullptr;
  const init_level& l = init_levels.back();
  return l.live && (l.n < 0 || l.index < l.n);
}

void run_local_actions() {
  for (const auto& [e, r] : local_fixups) e->offset = r->offset;
  local_fixups.clear();
  for (const local_action& a : local_actions) {
    if (a.fill != nullptr) encode_local_zero_fill(a.fill->rec->offset, ty_sizeof(a.fill->type));
    if (a.assign != nullptr) {
      encode_expr_statement(a.assign);
      free_expr_tree(a.assign);
    }
  }
  local_actions.clear();
}

}  // namespace

declarator* d_alloc() {
  if (d_free_list == nullptr) return new declarator;
  declarator* d = d_free_list;
  d_free_list = d->inner;
  return d;
}

// The fields of a block's declarator start empty, and the node is a list
// of one; the others are unset.
decl_list* dl_alloc() {
  decl_list* l = dl_free_list;
  if (l == nullptr) {
    l = new decl_list;
  } else {
    dl_free_list = l->next;
  }
  l->rec = nullptr;
  l->sc = NO_SC;
  l->last = l;
  return l;
}

void d_free_chain(declarator* chain) {
  while (chain != nullptr) {
    declarator* inner = chain->kind == DK_ID || chain->kind == DK_ERROR ? nullptr : chain->inner;
    chain->inner = d_free_list;
    d_free_list = chain;
    chain = inner;
  }
}

void dl_free(decl_list* list) {
  while (list != nullptr) {
    decl_list* next = list->next;
    list->next = dl_free_list;
    dl_free_list = list;
    list = next;
  }
}

declarator* build_decl(DECL_KIND kind, expr* size, int32_t ref, declarator* inner, plist* params,
                       hash_rec* ident) {
  if (inner != nullptr && inner->kind == DK_ERROR) {
    e_free(size);
    plist_free_all(params);
    return inner;
  }
  declarator* d = d_alloc();
  d->kind = kind;
  switch (kind) {
    case DK_POINTER:
      d->is_ref = ref;
      d->inner = inner;
      return d;
    case DK_FUNCTION:
      return finish_function(d, inner, params);
    case DK_ARRAY:
      return finish_array(d, inner, size);
    case DK_ID:
      d->ident = ident;
      d->inner = nullptr;
      return d;
    case DK_ERROR:
      break;
  }
  bug("build_decl: illegal declarator type");
}

int duplicate_param(plist* list) {
  int removed = 0;
  for (plist* p = list; p != nullptr; p = p->next) {
    if (p->id == nullptr) continue;  // unnamed parameters never clash
    plist* prev = p;
    while (prev->next != nullptr) {
      plist* q = prev->next;
      if (q->id != p->id) {
        prev = q;
        continue;
      }
      error("duplicate parameter declaration for `%s'", st_get_id_str(q->id));
      prev->next = q->next;
      if (list->last == q) list->last = prev;
      plist_free(q);
      removed = 1;
    }
  }
  return removed;
}

decl_list* insert_decl(bucket* b, declarator* chain) {
  if (is_error_decl(b, chain)) return nullptr;
  if (chain == nullptr) bug("insert_decl: null declarator");
  type_rec* type = build_base(b, chain);
  bool ref = false;
  for (declarator* d = chain;; d = d->inner) {
    if (d == nullptr) bug("insert_decl: null declarator");
    switch (d->kind) {
      case DK_POINTER:
        if (d->is_ref == 0) {
          type = ty_build_ptr(type, NO_QUAL);
        } else {
          if (ref) bug("duplicate reference");
          ref = true;
        }
        continue;
      case DK_FUNCTION:
        type = ty_build_func(type, PROTOTYPE, d->params);
        continue;
      case DK_ARRAY:
        // Only the array nearest the name may be without a size: int a[][3].
        if (is_unsized_array(type)) {
          error("illegal array dimension");
          return nullptr;
        }
        type = d->dim > 0 ? ty_build_array(type, DIMENSION_PRESENT, d->dim) : ty_build_array(type, NO_DIMENSION, 0);
        continue;
      case DK_ID: {
        decl_list* node = dl_alloc();
        node->ident = d->ident;
        node->type = type;
        node->is_ref = ref ? 1 : 0;
        node->offset = 0;
        node->next = nullptr;
        node->rec = nullptr;
        node->sc = NO_SC;
        node->last = node;
        return node;
      }
      case DK_ERROR:
        return nullptr;
    }
    bug("insert_decl: bad tag field in declarator");
  }
}

// The first node keeps the last one, so a declaration of a million
// declarators is built in a million steps, not half a million million.
decl_list* dl_append(decl_list* list, decl_list* item) {
  if (list == nullptr) return item;
  if (item == nullptr) return list;
  list->last->next = item;
  list->last = item->last;
  return list;
}

int install_decl(hash_rec* id, type_rec* type, STDR_TAG tag, STORAGE_CLASS sc, int32_t offset,
                 int32_t ref, INSTALL_MODE mode) {
  stdr* r = stdr_alloc();
  r->tag = tag;
  r->type = type;
  r->sc = sc;
  r->offset = offset;
  r->is_ref = ref;
  r->err = 0;
  switch (mode) {
    case IM_INSTALL: {
      const int ok = st_install(id, r);
      if (!ok) error("duplicate declaration for %s", st_get_id_str(id));
      return ok;
    }
    case IM_REPLACE: {
      const int ok = st_replace(id, r);
      if (!ok) error("no previous declaration for %s", st_get_id_str(id));
      return ok;
    }
  }
  bug("install_decl: unknown installation mode: %d", static_cast<int>(mode));
}

void make_global_declaration(hash_rec* id, type_rec* type, int32_t init) {
  encode_global_decl(st_get_id_str(id), type, init);
  if (!install_decl(id, type, GDECL, NO_SC, 0, 0, IM_INSTALL)) {
    error("duplicate definition of `%s'", st_get_id_str(id));
  }
}

void begin_global_declaration(decl_list* node, STORAGE_CLASS sc, int32_t init) {
  if (sc == EXTERN_SC && !init) {
    declare_extern(node);
    return;
  }
  if (is_unsized_array(node->type)) {
    if (init) {
      // The header waits for the item count; the items' data is held back.
      unsized_global = node;
      unsized_global_sc = sc;
      encode_defer_init_data();
      return;
    }
    assume_one_element(node);
  }
  define_global(node, sc, init);
}

bool declared_static(hash_rec* id) { return static_functions.count(id) != 0; }

void end_global_declaration(decl_list* node, int32_t items) {
  if (node != nullptr && node == static_local) {
    end_static_local(node, items);
    return;
  }
  if (node != nullptr && node == unsized_global) {
    unsized_global = nullptr;
    if (items > 0) {
      node->type = sized_array(node->type, items);
      define_global(node, unsized_global_sc, 1);
      encode_write_deferred_data();
    } else {
      encode_drop_deferred_data();
      assume_one_element(node);
      define_global(node, unsized_global_sc, 0);
    }
  }
}

void bind_local_declaration(decl_list* node, STORAGE_CLASS sc, int32_t init) {
  node->sc = sc;
  node->rec = nullptr;
  const bool global_like = is_global_like(node);
  if (!global_like && !init && is_unsized_array(node->type)) assume_one_element(node);
  if (is_static_local(node)) {
    bind_static_local(node, init);
    return;
  }
  stdr* r = global_like ? new_record(node->type, GDECL, NO_SC, 0) : new_record(node->type, LDECL, AUTO_SC, 0);
  // A name bound already in this block is reported when the block is
  // installed, as it always was.
  if (st_install(node->ident, r)) node->rec = r;
}

void begin_local_initializer(decl_list* node) {
  init_target = nullptr;
  init_levels.clear();
  init_needs_fill = false;
  // A static local's initializer is data, read as at file scope.
  init_active = node == nullptr || node != static_local;
  if (!init_active || node->rec == nullptr) return;
  if (is_global_like(node) && ty_query(node->type) != TYFUNC) {
    error("initializer for extern declaration in a block");
    return;
  }
  init_target = node;
  if (ty_query(node->type) == TYARRAY) {
    init_fill_action = local_actions.size();
    local_actions.push_back({nullptr, node});
  }
}

bool local_initializer_active() { return init_active; }

void local_init_item(type_rec* type, expr* e) {
  const bool live = next_item_live();
  const TYPETAG tag = ty_query(type);
  if (tag == TYARRAY || tag == TYFUNC) error("initializing illegal type");
  expr* a = nullptr;
  if (live && tag != TYARRAY && tag != TYFUNC && tag != TYERROR) {
    a = make_bin_expr(init_element(), e, OP_ASSIGN);
  } else {
    free_expr_tree(e);
  }
  if (!init_levels.empty()) ++init_levels.back().index;
  if (a == nullptr) return;
  if (a->tag == EX_ERROR) {
    free_expr_tree(a);
    return;
  }
  note_local_references(a);
  local_actions.push_back({a, nullptr});
}

int32_t local_init_open_brace(type_rec* type) {
  const bool live = next_item_live();
  int32_t n = 0;
  if (ty_query(type) == TYARRAY) {
    DIMFLAG flag;
    ty_query_array(type, &flag, &n);
    if (flag == NO_DIMENSION) n = -1;
  } else {
    error("initializer list for non-array type");
  }
  init_levels.push_back({n, 0, live});
  return n;
}

void local_init_close_brace(int32_t n, int32_t k, type_rec*) {
  init_levels.pop_back();
  if (n > 0 && k > n) error("too many items in initializer");
  if (n > 0 && k < n) init_needs_fill = true;
  if (!init_levels.empty()) ++init_levels.back().index;
}

void end_local_initializer(int32_t items) {
  decl_list* node = init_target;
  init_active = false;
  init_target = nullptr;
  init_levels.clear();
  if (node == nullptr || ty_query(node->type) != TYARRAY) return;
  if (is_unsized_array(node->type)) {
    if (items > 0) {
      node->type = sized_array(node->type, items);
    } else {
      assume_one_element(node);
    }
    node->rec->type = node->type;
  }
  if (!init_needs_fill) local_actions[init_fill_action].fill = nullptr;
}

// The area's first variable lies at its lowest address and each later one
// above it, aligned to its own alignment within the area: char c; double d;
// int i; take offsets 0, 8 and 16, 20 bytes, which the back end rounds up to
// 24.  A block-scope function or extern declaration takes no space.  The
// names were bound as their declarators were read; here they receive their
// places, and then the initializers run in source order.
void install_alloc_local_decls(decl_list* list) {
  uint64_t total = 0;
  for (decl_list* n = list; n != nullptr; n = n->next) {
    if (is_global_like(n) || is_static_local(n)) continue;
    const local_layout l = layout_of_local(n->type);
    total += (l.align - total % l.align) % l.align;
    n->offset = static_cast<int32_t>(total);
    total += l.size;
    if (total > kMaxBlockStorage) fatal("local storage of a block exceeds %d bytes", kMaxBlockStorage);
  }
  const int32_t base = alloc_local_vars(static_cast<int32_t>(total));
  for (decl_list* n = list; n != nullptr; n = n->next) {
    if (is_static_local(n)) continue;  // bound and laid down already
    if (n->rec != nullptr) {
      if (n->rec->tag == LDECL) n->rec->offset = base + n->offset;
    } else if (is_global_like(n)) {
      install_decl(n->ident, n->type, GDECL, NO_SC, 0, 0, IM_INSTALL);
    } else {
      install_decl(n->ident, n->type, LDECL, AUTO_SC, base + n->offset, 0, IM_INSTALL);
    }
  }
  run_local_actions();
  dl_free(list);
}

void plist_free_all(plist* list) {
  if (list == &void_marker || list == &error_marker) return;
  while (list != nullptr) {
    plist* next = list->next;
    plist_free(list);
    list = next;
  }
}
plist* make_param(decl_list* node) {
  type_rec* type = node->type;
  if (!node->is_ref && ty_query(type) == TYARRAY) type = ty_build_ptr(ty_query_array(type, nullptr, nullptr), NO_QUAL);
  if (!node->is_ref && ty_query(type) == TYFUNC) type = ty_build_ptr(type, NO_QUAL);
  plist* p = plist_alloc();
  p->id = node->ident;
  p->type = type;
  p->sc = NO_SC;
  p->is_ref = node->is_ref;
  p->next = nullptr;
  p->last = p;
  return p;
}

plist* void_params() { return &void_marker; }

plist* error_params() { return &error_marker; }

plist* make_named_param(decl_list* node) {
  if (node == nullptr) return nullptr;
  plist* p;
  if (ty_query(node->type) == TYVOID) {
    error("parameter `%s' has void type", st_get_id_str(node->ident));
    p = &error_marker;
  } else {
    p = make_param(node);
  }
  dl_free(node);
  return p;
}
// ==== end of declarators and installation ====

// ==== expression trees, operators, conversions, folding ====
//
// Expression trees are built bottom-up by the grammar actions.  Each
// constructor checks its operands, inserts the loads (OP_DEREF) and
// conversions (OP_CONVERT) the operator needs, so that the encoder makes no
// type decisions, and folds operations whose operands are all constants.
// A fault is reported once, where it is found; the node becomes EX_ERROR and
// every constructor passes an EX_ERROR operand on silently.  Arithmetic
// follows C's usual conversions on 32-bit words: char and short promote to
// int, long has the size of int, and a constant carries its type (unsigned
// after sizeof or a cast), so that folding computes what the code would.  A
// compound assignment l op= r is the assignment l = l op r whose right side
// reads l through an OP_TARGET node: a copy of the address already computed.  Parts of a tree
// that a constructor drops are returned to the free lists at once, and a
// whole tree is returned by free_expr_tree once it has been encoded, so the
// memory in use follows the largest statement, not the length of the input.
// The most frequent operations (int and double arithmetic and comparisons,
// subscripts of arrays, assignments of a value of the target's type) are
// built by short paths that take their nodes straight from the free list
// and build exactly the tree of the general way, which takes every other
// case.

#include <algorithm>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

#include "decl/bucket.h"
#include "driver/message.h"
#include "symtab/symtab.h"
#include "symtab/utils.h"

namespace {

// Nodes are carved from chunks taken from the general allocator; returned
// nodes go on a free list and are handed out again, most recent first.
constexpr int32_t kChunkRecords = 1024;

// The tag of a node on the free list, so that a node reached twice while a
// tree is released is returned once.
constexpr EXPR_TAG kReleasedTag = static_cast<EXPR_TAG>(-1);

expr* e_free_list = nullptr;
std::vector<expr*> e_chunks;

// The type of an identifier's node until lookup_var completes it.
type_rec* provisional_type = nullptr;
int32_t e_chunk_used = kChunkRecords;

actual_arg* a_free_list = nullptr;
std::vector<actual_arg*> a_chunks;
int32_t a_chunk_used = kChunkRecords;

// The next never-used record of a pool kept in chunks of kChunkRecords;
// a new chunk is allocated when the last one is used up.
template <typename T>
[[gnu::noinline]] T* take_fresh(std::vector<T*>& chunks, int32_t& used, const char* out_of_memory) {
  if (used == kChunkRecords) {
    T* chunk = new (std::nothrow) T[kChunkRecords];
    if (chunk == nullptr) fatal("%s", out_of_memory);
    chunks.push_back(chunk);
    used = 0;
  }
  return &chunks.back()[used++];
}

// The nodes still to be released by free_expr_tree: a stack that doubles
// when full and is never shrunk.
expr** release_pending = nullptr;
size_t pending_used = 0;
size_t pending_cap = 0;

[[gnu::noinline]] void grow_pending() {
  const size_t cap = pending_cap == 0 ? 256 : 2 * pending_cap;
  auto* bigger = new expr*[cap];
  std::copy(release_pending, release_pending + pending_used, bigger);
  delete[] release_pending;
  release_pending = bigger;
  pending_cap = cap;
}

// Null does nothing: an encoded root keeps no operands.
inline void queue_release(expr* e) {
  if (e == nullptr) return;
  if (pending_used == pending_cap) grow_pending();
  release_pending[pending_used++] = e;
}

// The records of the basic tags 0 to 11, asked for once: ty_build_basic
// hands out the same static record of a tag for the whole run.
struct basic_table {
  type_rec* rec[TYSIGNEDCHAR + 1];
  basic_table() {
    for (int32_t t = TYVOID; t <= TYSIGNEDCHAR; ++t) rec[t] = ty_build_basic(static_cast<TYPETAG>(t));
  }
};
const basic_table basic_types;

type_rec* basic(TYPETAG tag) {
  if (tag >= TYVOID && tag <= TYSIGNEDCHAR) return basic_types.rec[tag];
  return ty_build_basic(tag);
}

TYPETAG tag_of(const expr* e) { return ty_query(e->type); }

bool is_constant(const expr* e) { return e->tag == EX_INTCONST || e->tag == EX_FLOATCONST; }

bool is_pointer(const expr* e) { return tag_of(e) == TYPTR; }

// Whether a value of C type float is held as a double (is_float, tree.h).
bool float_valued(const expr* e) {
  return e->tag != EX_VAR && e->tag != EX_ERROR && tag_of(e) == TYDOUBLE && e->is_float != 0;
}

// An EX_VAR node or an indirection whose type is neither a function nor an
// array: a node that stands for the address of an object.
bool is_lvalue(const expr* e) {
  if (e->tag != EX_VAR && !(e->tag == EX_UNOP && e->op == OP_INDIR)) return false;
  TYPETAG t = tag_of(e);
  return t != TYFUNC && t != TYARRAY;
}

// The type whose values the back end neither converts nor stores: a long
// double is declared, never computed with.
bool is_untranslated_value_type(TYPETAG t) { return t == TYLONGDOUBLE; }

bool is_integer_tag(TYPETAG t) {
  switch (t) {
    case TYSIGNEDLONGINT:
    case TYSIGNEDSHORTINT:
    case TYSIGNEDINT:
    case TYUNSIGNEDLONGINT:
    case TYUNSIGNEDSHORTINT:
    case TYUNSIGNEDINT:
    case TYUNSIGNEDCHAR:
    case TYSIGNEDCHAR:
      return true;
    default:
      return false;
  }
}

// The arithmetic types that expressions compute with (long double is not).
bool is_arith_tag(TYPETAG t) { return is_integer_tag(t) || t == TYFLOAT || t == TYDOUBLE; }

// Whether two operands, after the unary conversions, meet in float: one is
// a float, the other a float or an integer (f + 1 is a float, f + 1.0 a
// double).
bool float_result(const expr* a, const expr* b) {
  const bool fa = float_valued(a), fb = float_valued(b);
  return (fa || fb) && (fa || is_integer_tag(tag_of(a))) && (fb || is_integer_tag(tag_of(b)));
}

bool is_unsigned_word(TYPETAG t) { return t == TYUNSIGNEDINT || t == TYUNSIGNEDLONGINT; }

// The four types held as a whole 32-bit integer word.
bool is_int_word(TYPETAG t) {
  return t == TYSIGNEDINT || t == TYUNSIGNEDINT || t == TYSIGNEDLONGINT || t == TYUNSIGNEDLONGINT;
}

// The integer promotion: char and short of either signedness compute as int.
TYPETAG promoted(TYPETAG t) {
  if (t == TYSIGNEDCHAR || t == TYUNSIGNEDCHAR || t == TYSIGNEDSHORTINT || t == TYUNSIGNEDSHORTINT)
    return TYSIGNEDINT;
  return t;
}

// The types that the unary conversions leave as they are: double, pointers
// and the integer words, as one bit test (every tag is below 32).
constexpr uint32_t kUnconvertedTags = 1u << TYDOUBLE | 1u << TYPTR | 1u << TYSIGNEDINT | 1u << TYUNSIGNEDINT |
                                      1u << TYSIGNEDLONGINT | 1u << TYUNSIGNEDLONGINT;
bool is_unconverted_value_tag(TYPETAG t) { return ((kUnconvertedTags >> (static_cast<uint32_t>(t) & 31)) & 1) != 0; }

// make_unary_conversion(rvalue(e)), the value of an operand, with its
// common cases done here: a variable or an indirection of such a type gets
// its load, a value of such a type stays as it is.  Anything else (an error,
// a comma expression, an array, a char, ...) goes the long way.  Forced
// inline: every binary operator asks for two operands.
[[gnu::always_inline]] inline expr* operand_value(expr* e) {
  if (e->tag == EX_VAR || (e->tag == EX_UNOP && e->op == OP_INDIR)) {
    if (is_unconverted_value_tag(tag_of(e))) return add_deref(e);
  } else if (e->tag != EX_ERROR && !(e->tag == EX_BINOP && e->op == OP_COMMA)) {
    if (is_unconverted_value_tag(tag_of(e))) return e;
  }
  return make_unary_conversion(rvalue(e));
}

// make_assign_conversion(rvalue(e), t), the value stored by an assignment,
// with its common case done here: an operand already of the target's type
// record (the targets that make_assign_conversion passes unchanged then)
// needs at most its load.
expr* assigned_value(expr* e, type_rec* t) {
  if (e->type == t && e->tag != EX_ERROR && !(e->tag == EX_BINOP && e->op == OP_COMMA)) {
    const TYPETAG tag = tag_of(e);
    if (is_arith_tag(tag) || tag == TYPTR)
      return e->tag == EX_VAR || (e->tag == EX_UNOP && e->op == OP_INDIR) ? add_deref(e) : e;
  }
  return make_assign_conversion(rvalue(e), t);
}

// The common type of the usual arithmetic conversions.  long has the size
// of int, so it cannot hold every unsigned int: long and unsigned int meet
// in unsigned long.  int + unsigned is unsigned, int + long is long.
TYPETAG common_tag(TYPETAG a, TYPETAG b) {
  if (a == TYDOUBLE || b == TYDOUBLE || a == TYFLOAT || b == TYFLOAT) return TYDOUBLE;
  a = promoted(a);
  b = promoted(b);
  if (a == b) return a;
  const bool ua = is_unsigned_word(a), ub = is_unsigned_word(b);
  const int ra = a == TYSIGNEDINT || a == TYUNSIGNEDINT ? 1 : 2;
  const int rb = b == TYSIGNEDINT || b == TYUNSIGNEDINT ? 1 : 2;
  if (ua == ub) return ra >= rb ? a : b;
  const TYPETAG u = ua ? a : b;
  const int ru = ua ? ra : rb, rs = ua ? rb : ra;
  return ru >= rs ? u : TYUNSIGNEDLONGINT;
}

// Whether the object a pointer-typed node points to has a size, so that
// its arithmetic has a step; an array without a dimension has none, and
// ty_sizeof reports it ("no defined size for incomplete array type").
bool pointee_has_size(const expr* e) {
  type_rec* target = ty_query_pointer(e->type, nullptr);
  if (ty_query(target) != TYARRAY) return true;
  return ty_sizeof(target) != 0;
}

// The name of a scalar type in diagnostics, as the back end names it.
const char* scalar_type_name(TYPETAG t) {
  static constexpr const char* names[] = {
      "void",         "float",           "double",           "long double",
      "signed long int", "signed short int", "signed int",    "unsigned long int",
      "unsigned short int", "unsigned int", "unsigned char", "signed char",
  };
  if (t >= TYVOID && t <= TYSIGNEDCHAR) return names[t];
  if (t == TYPTR) return "pointer";
  if (t == TYENUM) return "enumeration";
  return "this type";
}

// Walks an argument list, circular (held by its last node) or linear (held
// by its first node, after encoding), calling `f` on each node.  The next
// link is read before `f` runs, so `f` may release the node.
template <typename F>
void for_each_arg(actual_arg* list, F f) {
  actual_arg* a = list;
  while (a != nullptr) {
    actual_arg* next = a->next;
    f(a);
    if (next == list) break;
    a = next;
  }
}

// Releases the nodes queued in release_pending, and everything below them,
// as a stack walk: a node, then the subtrees it queues, the last queued
// first.  The last child is carried straight on rather than queued and
// taken back at once.  A node reached twice (the target of a compound
// assignment) is found released the second time and skipped.  `first` (if
// any) is taken as the node on top.
void release_queued(expr* first = nullptr) {
  // The free list's head is held here for the walk (each node is put on it
  // as e_free would) and stored back at the end.
  expr* free_list = e_free_list;
  expr* e = first;
  for (;;) {
    if (e == nullptr) {
      if (pending_used == 0) break;
      e = release_pending[--pending_used];
    }
    if (e->tag == kReleasedTag) {
      e = nullptr;
      continue;
    }
    expr* next = nullptr;
    switch (e->tag) {
      case EX_FCALL:
        queue_release(e->callee);
        for_each_arg(e->args, [](actual_arg* a) {
          queue_release(a->arg);
          a_free(a);
        });
        break;
      case EX_BINOP:
        queue_release(e->left);
        next = e->right;
        break;
      case EX_UNOP:
        next = e->operand;
        break;
      case EX_VAR:
      case EX_INTCONST:
      case EX_FLOATCONST:
      case EX_STRCONST:
      case EX_ERROR:
        break;
    }
    e->tag = kReleasedTag;
    e->next_free = free_list;
    free_list = e;
    e = next;
  }
  e_free_list = free_list;
}

// Releases the argument nodes of a list and their trees.
void free_arg_list(actual_arg* list) {
  for_each_arg(list, [](actual_arg* a) {
    queue_release(a->arg);
    a_free(a);
  });
  release_queued();
}

// Makes `e` an error node, releasing what lay below it.
expr* become_error(expr* e) {
  switch (e->tag) {
    case EX_FCALL:
      queue_release(e->callee);
      free_arg_list(e->args);
      break;
    case EX_BINOP:
      queue_release(e->left);
      queue_release(e->right);
      break;
    case EX_UNOP:
      queue_release(e->operand);
      break;
    case EX_VAR:
    case EX_INTCONST:
    case EX_FLOATCONST:
    case EX_STRCONST:
    case EX_ERROR:
      break;
  }
  release_queued();
  e->tag = EX_ERROR;
  return e;
}

// Makes the fresh node `n` an error node; the operands it would have held
// (either may be null) are released.
expr* fail_node(expr* n, expr* a, expr* b) {
  free_expr_tree(a);
  free_expr_tree(b);
  n->tag = EX_ERROR;
  n->type = basic(TYERROR);
  return n;
}

expr* new_unop(EXPR_OP op, type_rec* type, expr* operand) {
  expr* n = e_alloc();
  n->tag = EX_UNOP;
  n->type = type;
  n->op = op;
  n->operand = operand;
  n->is_float = 0;
  return n;
}

// The double value of a 32-bit int truncated toward zero; a value outside
// the int range, or a NaN, gives -2147483648 (as the i386 conversion does).
int32_t double_to_int(double x) {
  if (!(x > -2147483649.0 && x < 2147483648.0)) return INT32_MIN;
  return static_cast<int32_t>(x);
}

// The low 8 bits of v, sign-extended: 300 gives 44, 200 gives -56.
int32_t to_signed_char(int32_t v) {
  return static_cast<int8_t>(static_cast<uint8_t>(static_cast<uint32_t>(v) & 0xffu));
}

// The source text of an operator, for "operator %s requires integer operands".
const char* op_text(EXPR_OP op) {
  switch (op) {
    case OP_BITNOT: return "~";
    case OP_SHL: return "<<";
    case OP_SHR: return ">>";
    case OP_BITAND: return "&";
    case OP_BITXOR: return "^";
    case OP_BITOR: return "|";
    case OP_MOD: return "%";
    default: return "?";
  }
}

// The value of a constant as a double; an unsigned word reads as unsigned.
double const_double(const expr* e) {
  if (e->tag == EX_FLOATCONST) return e->fval;
  if (is_unsigned_word(tag_of(e))) return static_cast<uint32_t>(e->ival);
  return e->ival;
}

// Whether a constant counts as true in a condition (a NaN does).
bool const_true(const expr* e) {
  if (e->tag == EX_FLOATCONST) return e->fval != 0.0;
  return e->ival != 0;
}

// The promoted type of an integer constant, after a unary operator.
void promote_const(expr* a) {
  if (a->tag == EX_INTCONST) a->type = basic(promoted(tag_of(a)));
}

expr* fold_unary(expr* a, EXPR_OP op, TYPETAG target) {
  switch (op) {
    case OP_UPLUS:
      promote_const(a);
      return a;
    case OP_NEG:
      if (a->tag == EX_INTCONST)
        a->ival = static_cast<int32_t>(0u - static_cast<uint32_t>(a->ival));
      else
        a->fval = -a->fval;
      promote_const(a);
      return a;
    case OP_BITNOT:
      if (a->tag != EX_INTCONST) {
        error("operator %s requires integer operands", op_text(op));
        a->tag = EX_ERROR;
        return a;
      }
      a->ival = ~a->ival;
      promote_const(a);
      return a;
    case OP_LOGNOT: {
      const int32_t v = const_true(a) ? 0 : 1;
      a->tag = EX_INTCONST;
      a->type = basic(TYSIGNEDINT);
      a->ival = v;
      return a;
    }
    case OP_CONVERT:
      if (target == TYDOUBLE && a->tag == EX_INTCONST) {
        double x = const_double(a);  // an unsigned constant reads as unsigned
        a->tag = EX_FLOATCONST;
        a->type = basic(TYDOUBLE);
        a->fval = x;
        a->is_float = 0;
      } else if (target == TYDOUBLE) {
        a->is_float = 0;  // a float constant stored as a double is one
      } else if (target == TYSIGNEDINT && a->tag == EX_FLOATCONST) {
        int32_t v = double_to_int(a->fval);
        a->tag = EX_INTCONST;
        a->type = basic(TYSIGNEDINT);
        a->ival = v;
      } else if (target == TYSIGNEDCHAR) {
        int32_t v = a->tag == EX_INTCONST ? a->ival : double_to_int(a->fval);
        a->tag = EX_INTCONST;
        a->type = basic(TYSIGNEDCHAR);
        a->ival = to_signed_char(v);
      }
      return a;
    default:
      error("illegal unary operation on constant operand");
      a->tag = EX_ERROR;
      return a;
  }
}

// Stores the result of a floating operation on x and y into a; returns
// false after reporting an error.
bool fold_double(expr* a, double x, double y, EXPR_OP op) {
  switch (op) {
    case OP_ADD:
      a->fval = x + y;
      return true;
    case OP_SUB:
      a->fval = x - y;
      return true;
    case OP_MUL:
      a->fval = x * y;
      return true;
    case OP_DIV:
      if (y == 0.0) {
        error("division by zero in floating point constant folding");
        return false;
      }
      a->fval = x / y;
      return true;
    case OP_MOD:
      error("mod operation illegal on floating point constant operands");
      return false;
    case OP_LT:
      a->ival = x < y;
      return true;
    case OP_GT:
      a->ival = x > y;
      return true;
    case OP_LE:
      a->ival = x <= y;
      return true;
    case OP_GE:
      a->ival = x >= y;
      return true;
    case OP_EQ:
      a->ival = x == y;
      return true;
    case OP_NE:
      a->ival = x != y;
      return true;
    case OP_LOGAND:
      a->ival = x != 0.0 && y != 0.0;
      return true;
    case OP_LOGOR:
      a->ival = x != 0.0 || y != 0.0;
      return true;
    case OP_SHL:
    case OP_SHR:
    case OP_BITAND:
    case OP_BITXOR:
    case OP_BITOR:
      error("operator %s requires integer operands", op_text(op));
      return false;
    default:
      error("illegal binary operation on constant operands");
      return false;
  }
}

// The same for two ints, with 32-bit wrapping: 2147483647 + 1 gives
// -2147483648, and -2147483648 / -1 gives -2147483648 with remainder 0.
// The operation is unsigned when the operands' common type is (for a shift,
// the promoted left operand's type); the result has that type, and the
// comparisons and logical operators give an int.  A shift count counts
// modulo 32, as on the i386.
bool fold_int(expr* a, expr* b, EXPR_OP op) {
  const int32_t x = a->ival, y = b->ival;
  const uint32_t ux = static_cast<uint32_t>(x), uy = static_cast<uint32_t>(y);
  const bool shift = op == OP_SHL || op == OP_SHR;
  const TYPETAG type = shift ? promoted(tag_of(a)) : common_tag(tag_of(a), tag_of(b));
  const bool uns = is_unsigned_word(type);
  a->type = basic(type);
  if (uns) {
    switch (op) {
      case OP_DIV:
      case OP_MOD:
        if (uy == 0) {
          error("division by zero in integer constant folding");
          return false;
        }
        a->ival = static_cast<int32_t>(op == OP_DIV ? ux / uy : ux % uy);
        return true;
      case OP_LT:
      case OP_GT:
      case OP_LE:
      case OP_GE:
        a->type = basic(TYSIGNEDINT);
        a->ival = op == OP_LT ? ux < uy : op == OP_GT ? ux > uy : op == OP_LE ? ux <= uy : ux >= uy;
        return true;
      case OP_SHR:
        a->ival = static_cast<int32_t>(ux >> (uy & 31u));
        return true;
      default:
        break;
    }
  }
  switch (op) {
    case OP_SHL:
      a->ival = static_cast<int32_t>(ux << (uy & 31u));
      return true;
    case OP_SHR:
      a->ival = x >> (uy & 31u);
      return true;
    case OP_BITAND:
      a->ival = x & y;
      return true;
    case OP_BITXOR:
      a->ival = x ^ y;
      return true;
    case OP_BITOR:
      a->ival = x | y;
      return true;
    case OP_LOGAND:
      a->type = basic(TYSIGNEDINT);
      a->ival = x != 0 && y != 0;
      return true;
    case OP_LOGOR:
      a->type = basic(TYSIGNEDINT);
      a->ival = x != 0 || y != 0;
      return true;
    case OP_LT:
    case OP_GT:
    case OP_LE:
    case OP_GE:
    case OP_EQ:
    case OP_NE:
      a->type = basic(TYSIGNEDINT);
      break;
    default:
      break;
  }
  switch (op) {
    case OP_ADD:
      a->ival = static_cast<int32_t>(ux + uy);
      return true;
    case OP_SUB:
      a->ival = static_cast<int32_t>(ux - uy);
      return true;
    case OP_MUL:
      a->ival = static_cast<int32_t>(ux * uy);
      return true;
    case OP_DIV:
    case OP_MOD:
      if (y == 0) {
        error("division by zero in integer constant folding");
        return false;
      }
      if (x == INT32_MIN && y == -1)
        a->ival = op == OP_DIV ? INT32_MIN : 0;
      else
        a->ival = op == OP_DIV ? x / y : x % y;
      return true;
    case OP_LT:
      a->ival = x < y;
      return true;
    case OP_GT:
      a->ival = x > y;
      return true;
    case OP_LE:
      a->ival = x <= y;
      return true;
    case OP_GE:
      a->ival = x >= y;
      return true;
    case OP_EQ:
      a->ival = x == y;
      return true;
    case OP_NE:
      a->ival = x != y;
      return true;
    default:
      error("illegal binary operation on constant operands");
      return false;
  }
}

// Two float operands (or a float and an integer one) are folded as float
// arithmetic is: the operands as floats, the result rounded to single
// precision (1.1f * 1.1f is 1.21000003815, not the double product of the
// two).  Doing the operation in double and rounding once more gives the
// float result exactly: a double has more than twice a float's precision.
expr* fold_binary(expr* a, expr* b, EXPR_OP op) {
  bool ok;
  if (a->tag == EX_FLOATCONST || b->tag == EX_FLOATCONST) {
    const bool single = float_result(a, b);
    double x = const_double(a);
    double y = const_double(b);
    if (single) {
      x = static_cast<float>(x);
      y = static_cast<float>(y);
    }
    bool arith = op == OP_ADD || op == OP_SUB || op == OP_MUL || op == OP_DIV;
    a->tag = arith ? EX_FLOATCONST : EX_INTCONST;
    a->type = basic(arith ? TYDOUBLE : TYSIGNEDINT);
    ok = fold_double(a, x, y, op);
    if (arith) {
      a->is_float = single;
      if (single) a->fval = static_cast<float>(a->fval);
    }
  } else {
    ok = fold_int(a, b, op);
  }
  e_free(b);
  if (!ok) a->tag = EX_ERROR;
  return a;
}

// The pieces of make_un_expr: each checks the operand for its operator and
// returns it (converted where the operator needs a value), or null after
// making `n` an error node.

expr* check_inc_dec(expr* e) {
  if (!is_scalar(e->type)) {
    error("cannot increment or decrement nonscalar type");
    return nullptr;
  }
  if (!is_lvalue(e)) {
    error("operator requires function designator or l-value");
    return nullptr;
  }
  TYPETAG t = tag_of(e);
  if (t == TYPTR && ty_query(ty_query_pointer(e->type, nullptr)) == TYFUNC) {
    error("arithmetic on function pointers not allowed");
    return nullptr;
  }
  if (t == TYPTR && !pointee_has_size(e)) return nullptr;
  if (is_untranslated_value_type(t)) {
    error("increment or decrement of %s is not implemented", scalar_type_name(t));
    return nullptr;
  }
  return e;
}

expr* check_addr(expr* e) {
  TYPETAG t = tag_of(e);
  if (t == TYARRAY) {
    warning("`&' before array ignored");
    return e;
  }
  if (t == TYFUNC) return e;
  if (!is_lvalue(e)) {
    error("address operator requires function designator or l-value");
    return nullptr;
  }
  return e;
}

// The checks of make_bin_expr for one operator, on operands that have been
// loaded and converted; the result type, or null after reporting an error.
// Pointer addition may exchange the operands, so that the pointer is left.
type_rec* check_binary(expr*& l, expr*& r, EXPR_OP op) {
  switch (op) {
    case OP_ADD:
    case OP_SUBSCRIPT:
      if (is_pointer(r)) std::swap(l, r);
      if (!is_pointer(l)) return l->type;
      if (!is_int_word(tag_of(r))) {
        error("noninteger added to pointer");
        return nullptr;
      }
      if (ty_query(ty_query_pointer(l->type, nullptr)) == TYFUNC) {
        error("arithmetic on function pointers not allowed");
        return nullptr;
      }
      if (!pointee_has_size(l)) return nullptr;
      return l->type;
    case OP_SUB:
      if (!is_pointer(l) && !is_pointer(r)) return l->type;
      if (!is_pointer(l)) {
        error("pointer subtracted from nonpointer");
        return nullptr;
      }
      if (ty_query(ty_query_pointer(l->type, nullptr)) == TYFUNC) {
        error("arithmetic on function pointers not allowed");
        return nullptr;
      }
      if (!is_int_word(tag_of(r)) && !ty_test_equality(r->type, l->type)) {
        error("type mismatch in pointer subtraction");
        return nullptr;
      }
      if (!pointee_has_size(l)) return nullptr;
      return is_pointer(r) ? basic(TYSIGNEDINT) : l->type;
    case OP_MUL:
    case OP_DIV:
    case OP_MOD:
      if (is_pointer(l) || is_pointer(r)) {
        error("illegal pointer operation");
        return nullptr;
      }
      if (op == OP_MOD && !is_int_word(tag_of(l))) {
        error("mod operator requires integer operand");
        return nullptr;
      }
      return l->type;
    case OP_LT:
    case OP_GT:
    case OP_LE:
    case OP_GE:
      if ((is_pointer(l) || is_pointer(r)) && !ty_test_equality(l->type, r->type)) {
        error("type mismatch in pointer operation");
        return nullptr;
      }
      return basic(TYSIGNEDINT);
    case OP_EQ:
    case OP_NE:
      // The conversions have been made by the caller.
      return basic(TYSIGNEDINT);
    case OP_SHL:
    case OP_SHR:
    case OP_BITAND:
    case OP_BITXOR:
    case OP_BITOR:
      if (!is_int_word(tag_of(l)) || !is_int_word(tag_of(r))) {
        error("operator %s requires integer operands", op_text(op));
        return nullptr;
      }
      return l->type;
    case OP_LOGAND:
    case OP_LOGOR:
      return basic(TYSIGNEDINT);
    case OP_ASSIGN:
      return l->type;
    case OP_CONVERT:
    case OP_DEREF:
    case OP_POSTINC:
    case OP_POSTDEC:
    case OP_PREINC:
    case OP_PREDEC:
    case OP_INDIR:
    case OP_ADDR:
    case OP_UPLUS:
    case OP_NEG:
    case OP_COMMA:
    case OP_BITNOT:
    case OP_LOGNOT:
    case OP_COND:
    case OP_COLON:
    case OP_TARGET:
      break;
  }
  bug("make_bin_expr: illegal binary operator");
}

// The value of integer v held by an object of type t, widened back to 32
// bits: (unsigned char)300 is 44, (signed char)200 is -56, (short)70000 is 4464.
int32_t value_for_tag(int32_t v, TYPETAG t) {
  switch (t) {
    case TYSIGNEDCHAR:
      return to_signed_char(v);
    case TYUNSIGNEDCHAR:
      return static_cast<int32_t>(static_cast<uint32_t>(v) & 0xffu);
    case TYSIGNEDSHORTINT:
      return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(v) & 0xffffu));
    case TYUNSIGNEDSHORTINT:
      return static_cast<int32_t>(static_cast<uint32_t>(v) & 0xffffu);
    default:
      return v;
  }
}

// A double truncated toward zero into an unsigned word, as the i386 does it
// through a 64-bit integer: 3e9 gives 3000000000; out of range gives 0.
int32_t double_to_unsigned(double x) {
  if (!(x > -9223372036854775808.0 && x < 9223372036854775808.0)) return 0;
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(x))));
}

// A constant cast to the arithmetic type t, in place: (double)1 is 1.0,
// (int)2.9 is 2, (unsigned char)-1 is 255, (float)0.1 is 0.1 rounded to
// single precision (a double constant whose C type is float).
expr* fold_cast(expr* a, TYPETAG t) {
  if (t == TYFLOAT || t == TYDOUBLE) {
    double x = const_double(a);
    if (t == TYFLOAT) x = static_cast<float>(x);
    a->tag = EX_FLOATCONST;
    a->type = basic(TYDOUBLE);
    a->fval = x;
    a->is_float = t == TYFLOAT;
    return a;
  }
  int32_t v;
  if (a->tag == EX_INTCONST)
    v = a->ival;
  else
    v = is_unsigned_word(t) ? double_to_unsigned(a->fval) : double_to_int(a->fval);
  a->tag = EX_INTCONST;
  a->type = basic(t);
  a->ival = value_for_tag(v, t);
  return a;
}

// A value of type `t` for the test of a condition: loaded and unary
// converted (a float becomes a double, a short an int, an array its address).
expr* test_value(expr* e) { return operand_value(e); }

// The first erroneous operand, after releasing the others (any may be null).
expr* first_error(expr* a, expr* b, expr* c) {
  expr* err = nullptr;
  for (expr* e : {a, b, c}) {
    if (e == nullptr) continue;
    if (err == nullptr && e->tag == EX_ERROR)
      err = e;
    else
      free_expr_tree(e);
  }
  return err;
}

// The common type of the second and third operands of ?:, converting them;
// null after reporting a mismatch.
type_rec* cond_type(expr*& a, expr*& b) {
  if (tag_of(a) == TYVOID && tag_of(b) == TYVOID) return a->type;
  if (is_pointer(a) || is_pointer(b)) {
    if (is_pointer(a) && is_pointer(b) && ty_test_equality(a->type, b->type)) return a->type;
    if (is_pointer(a) && b->tag == EX_INTCONST && b->ival == 0) {
      b = make_convert_expr(b, a->type);
      return a->type;
    }
    if (is_pointer(b) && a->tag == EX_INTCONST && a->ival == 0) {
      a = make_convert_expr(a, b->type);
      return b->type;
    }
  } else if (tag_of(a) != TYVOID && tag_of(b) != TYVOID) {
    a = make_binary_conversion(a, tag_of(b));
    b = make_binary_conversion(b, tag_of(a));
    return a->type;
  }
  error("type mismatch in conditional expression");
  return nullptr;
}

// The bytes of an object of type t, or 0 for a function, void, an array of
// unknown size or one larger than 2^32 - 1 bytes.
uint32_t object_size(type_rec* t) {
  uint64_t count = 1;
  while (ty_query(t) == TYARRAY) {
    DIMFLAG flag = NO_DIMENSION;
    int32_t dim = 0;
    t = ty_query_array(t, &flag, &dim);
    if (flag == NO_DIMENSION) return 0;
    count *= static_cast<uint32_t>(dim);
    if (count > UINT32_MAX) return 0;
  }
  const TYPETAG tag = ty_query(t);
  if (!is_scalar(t) || tag == TYENUM) return 0;
  const uint64_t size = count * get_size_basic(tag);
  return size > UINT32_MAX ? 0 : static_cast<uint32_t>(size);
}

// The bytes of a string literal's array: its characters with the escapes
// decoded (\n, \0, \123 and \x41 are one each), and the final zero.
uint32_t string_size(const char* s) {
  uint32_t n = 1;
  for (const char* p = s; *p != '\0'; ++n) {
    if (*p != '\\') {
      ++p;
      continue;
    }
    ++p;
    if (*p >= '0' && *p <= '7') {
      for (int k = 0; k < 3 && *p >= '0' && *p <= '7'; ++k) ++p;
    } else if (*p == 'x') {
      ++p;
      while ((*p >= '0' && *p <= '9') || (*p >= 'a' && *p <= 'f') || (*p >= 'A' && *p <= 'F')) ++p;
    } else if (*p != '\0') {
      ++p;
    }
  }
  return n;
}

expr* make_size_const(uint32_t size) {
  expr* n = make_int_const_expr(static_cast<int32_t>(size));
  n->type = basic(TYUNSIGNEDINT);
  return n;
}

// One argument of a call of a prototype with parameters, for parameter p.
// A reference parameter given an l-value of its own type receives its
// address (the argument arrives loaded, and perhaps widened: the load is
// taken off again).  An arithmetic argument is converted to the parameter's
// type as it is passed (char and short widened to int, float to double);
// between the 32-bit integer words nothing changes, so nothing is written.
// Pointers are passed as they are.
expr* convert_argument(expr* v, const plist* p) {
  if (p->is_ref) {
    expr* load = v;
    if (load->tag == EX_UNOP && load->op == OP_CONVERT) load = load->operand;
    if (load->tag != EX_UNOP || load->op != OP_DEREF || !is_lvalue(load->operand) ||
        !ty_test_equality(load->operand->type, p->type))
      return v;
    expr* object = load->operand;
    if (load != v) e_free(v);
    e_free(load);
    return new_unop(OP_ADDR, ty_build_ptr(object->type, NO_QUAL), object);
  }
  const TYPETAG param = ty_query(p->type), arg = tag_of(v);
  if (!is_arith_tag(param) || !is_arith_tag(arg)) return v;
  const TYPETAG target = param == TYFLOAT ? TYDOUBLE : promoted(param);
  if (target == arg || (is_int_word(target) && is_int_word(arg))) return v;
  if (is_constant(v)) return fold_cast(v, target);
  return make_convert_expr(v, basic(target));
}

void convert_arguments(actual_arg* args, type_rec* func) {
  plist* params = nullptr;
  ty_query_func(func, nullptr, &params);
  if (args == nullptr || params == nullptr) return;
  actual_arg* first = args->next;
  actual_arg* a = first;
  for (const plist* p = params; p != nullptr; p = p->next) {
    a->arg = convert_argument(a->arg, p);
    a = a->next;
    if (a == first) return;
  }
}

}  // namespace

expr* e_alloc() {
  if (e_free_list != nullptr) {
    expr* e = e_free_list;
    e_free_list = e->next_free;
    return e;
  }
  return take_fresh(e_chunks, e_chunk_used, "Ran out of mem in \"e_alloc\"");
}

void e_free(expr* e) {
  if (e == nullptr) return;
  e->tag = kReleasedTag;
  e->next_free = e_free_list;
  e_free_list = e;
}

expr* e_take_free_list() {
  expr* list = e_free_list;
  e_free_list = nullptr;
  return list;
}

void e_put_free_list(expr* list) { e_free_list = list; }

actual_arg* a_alloc() {
  if (a_free_list != nullptr) {
    actual_arg* a = a_free_list;
    a_free_list = a->next;
    return a;
  }
  return take_fresh(a_chunks, a_chunk_used, "Ran out of mem in \"a_alloc\"");
}

void a_free(actual_arg* a) {
  if (a == nullptr) return;
  a->arg = nullptr;
  a->next = a_free_list;
  a_free_list = a;
}

// The root of an encoded tree (whose operands the encoder released) and a
// leaf go back at once, without a walk.
void free_expr_tree(expr* e) {
  if (e == nullptr) return;
  const bool alone = (e->tag == EX_BINOP && e->left == nullptr && e->right == nullptr) ||
                     (e->tag == EX_UNOP && e->operand == nullptr) ||
                     (e->tag == EX_FCALL && e->callee == nullptr && e->args == nullptr) || e->tag == EX_VAR ||
                     e->tag == EX_INTCONST || e->tag == EX_FLOATCONST || e->tag == EX_STRCONST ||
                     e->tag == EX_ERROR;
  if (alone) {
    e_free(e);
    return;
  }
  release_queued(e);
}

expr* make_int_const_expr(int32_t value) {
  expr* e = e_alloc();
  e->tag = EX_INTCONST;
  e->type = basic(TYSIGNEDINT);
  e->ival = value;
  return e;
}

expr* make_float_const_expr(double value) {
  expr* e = e_alloc();
  e->tag = EX_FLOATCONST;
  e->type = basic(TYDOUBLE);
  e->fval = value;
  e->is_float = 0;
  return e;
}

expr* make_typed_int_const_expr(int32_t value, TYPETAG type) {
  expr* e = make_int_const_expr(value);
  if (type != TYSIGNEDINT) e->type = basic(type);
  return e;
}

expr* make_typed_float_const_expr(double value, TYPETAG type) {
  expr* e = make_float_const_expr(value);
  e->is_float = type == TYFLOAT;
  return e;
}

expr* make_string_const_expr(char* text) {
  expr* e = e_alloc();
  e->tag = EX_STRCONST;
  e->type = ty_build_array(basic(TYSIGNEDCHAR), NO_DIMENSION, 0);
  e->str = text;
  return e;
}

expr* make_var_expr(hash_rec* id) {
  expr* e = e_alloc();
  // The provisional type stays only on a node that lookup_var finds in
  // error; it is built at the first identifier, not searched for at every
  // one.
  if (provisional_type == nullptr) provisional_type = ty_build_func(basic(TYSIGNEDINT), OLDSTYLE, nullptr);
  e->tag = EX_VAR;
  e->type = provisional_type;
  e->ident = id;
  e->sc = NO_SC;
  e->offset = 0;
  e->is_ref = 0;
  e->right = nullptr;
  return e;
}

void lookup_var(expr* e) {
  if (e->tag != EX_VAR) bug("lookup_var: expression is not a variable");
  stdr* r = st_lookup(e->ident, nullptr);
  if (r == nullptr) {
    error("`%s' is undefined", st_get_id_str(e->ident));
    e->tag = EX_ERROR;
    return;
  }
  e->type = r->type;
  e->sc = r->sc;
  e->offset = r->offset;
  e->is_ref = r->is_ref;
}

// make_var_expr and lookup_var in one: the node is written once, with the
// binding's fields, and the provisional type and cleared fields only on the
// node of an undefined name (whose fields are then those the two would
// leave).  The provisional type is still built at the first identifier.
expr* make_identifier_expr(hash_rec* id) {
  expr* e = e_alloc();
  if (provisional_type == nullptr) provisional_type = ty_build_func(basic(TYSIGNEDINT), OLDSTYLE, nullptr);
  e->ident = id;
  e->right = nullptr;
  const stdr* r = st_lookup(id, nullptr);
  if (r == nullptr) {
    e->type = provisional_type;
    e->sc = NO_SC;
    e->offset = 0;
    e->is_ref = 0;
    error("`%s' is undefined", st_get_id_str(id));
    e->tag = EX_ERROR;
    return e;
  }
  e->tag = EX_VAR;
  e->type = r->type;
  e->sc = r->sc;
  e->offset = r->offset;
  e->is_ref = r->is_ref;
  return e;
}

expr* make_fcall_expr(expr* f, actual_arg* args) {
  if (f->tag == EX_ERROR) {
    free_arg_list(args);
    return f;
  }
  expr* n = e_alloc();
  f = rvalue(f);
  type_rec* t = f->type;
  if (ty_query(t) == TYPTR) t = ty_query_pointer(t, nullptr);
  if (ty_query(t) != TYFUNC) {
    error("expression not of function type");
    free_arg_list(args);
    return fail_node(n, f, nullptr);
  }
  type_rec* result = ty_query_func(t, nullptr, nullptr);
  if (is_untranslated_value_type(ty_query(result))) {
    error("call of a function returning %s is not implemented",
          scalar_type_name(ty_query(result)));
    free_arg_list(args);
    return fail_node(n, f, nullptr);
  }
  convert_arguments(args, t);
  n->tag = EX_FCALL;
  n->type = result;
  n->callee = f;
  n->args = args;
  n->right = nullptr;
  n->is_float = 0;
  return n;
}

actual_arg* insert_actual_arg(expr* e, actual_arg* list) {
  if (e->tag == EX_ERROR) {
    free_expr_tree(e);
    return list;
  }
  expr* v = operand_value(e);
  if (v->tag == EX_ERROR) {
    free_expr_tree(v);
    return list;
  }
  actual_arg* a = a_alloc();
  a->arg = v;
  if (list == nullptr) {
    a->next = a;
  } else {
    a->next = list->next;
    list->next = a;
  }
  return a;
}

expr* rvalue(expr* e) {
  if (e->tag == EX_ERROR) return e;
  if (e->tag == EX_BINOP && e->op == OP_COMMA) {
    // The value of a comma expression is that of its right operand; a
    // chain (a, (b, c)) is walked, not recursed into.
    expr* last = e;
    while (last->right->tag == EX_BINOP && last->right->op == OP_COMMA) last = last->right;
    last->right = rvalue(last->right);
    for (expr* c = e; c != last->right; c = c->right) c->type = last->right->type;
    return e;
  }
  TYPETAG t = tag_of(e);
  if (t == TYFUNC || t == TYARRAY) return e;
  if (e->tag == EX_VAR || (e->tag == EX_UNOP && e->op == OP_INDIR)) return add_deref(e);
  return e;
}

expr* add_deref(expr* e) { return new_unop(OP_DEREF, e->type, e); }

int is_scalar(type_rec* t) {
  switch (ty_query(t)) {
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
    case TYENUM:
    case TYPTR:
      return 1;
    case TYVOID:
    case TYSTRUCT:
    case TYUNION:
    case TYARRAY:
    case TYSET:
    case TYFUNC:
    case TYBITFIELD:
    case TYSUBRANGE:
    case TYERROR:
      return 0;
  }
  return 0;
}

expr* make_convert_expr(expr* e, type_rec* t) {
  if (e->tag == EX_ERROR) return e;
  return new_unop(OP_CONVERT, t, e);
}

expr* make_unary_conversion(expr* e) {
  if (e->tag == EX_ERROR) return e;
  switch (tag_of(e)) {
    case TYFLOAT: {
      // Computed with as a double, still a float for sizeof.
      expr* d = make_convert_expr(e, basic(TYDOUBLE));
      d->is_float = 1;
      return d;
    }
    case TYSIGNEDCHAR:
    case TYUNSIGNEDCHAR:
    case TYSIGNEDSHORTINT:
    case TYUNSIGNEDSHORTINT:
      // A constant of such a type (from a cast) holds its value widened.
      if (e->tag == EX_INTCONST) {
        e->type = basic(TYSIGNEDINT);
        return e;
      }
      return make_convert_expr(e, basic(TYSIGNEDINT));
    case TYDOUBLE:
    case TYSIGNEDINT:
    case TYUNSIGNEDINT:
    case TYSIGNEDLONGINT:
    case TYUNSIGNEDLONGINT:
    case TYPTR:
      return e;
    case TYARRAY:
      return make_convert_expr(e, ty_build_ptr(ty_query_array(e->type, nullptr, nullptr), NO_QUAL));
    case TYFUNC:
      return make_convert_expr(e, ty_build_ptr(e->type, NO_QUAL));
    case TYVOID:
    case TYLONGDOUBLE:
    case TYSTRUCT:
    case TYUNION:
    case TYENUM:
    case TYSET:
    case TYBITFIELD:
    case TYSUBRANGE:
    case TYERROR:
      break;
  }
  error("illegal type of operand of unary conversion");
  return become_error(e);
}

expr* make_assign_conversion(expr* e, type_rec* t) {
  if (e->tag == EX_ERROR) return e;
  TYPETAG target = ty_query(t);
  switch (target) {
    case TYFLOAT:
    case TYDOUBLE:
    case TYSIGNEDINT:
    case TYUNSIGNEDINT:
    case TYUNSIGNEDCHAR:
    case TYSIGNEDCHAR:
    case TYSIGNEDLONGINT:
    case TYUNSIGNEDLONGINT:
    case TYSIGNEDSHORTINT:
    case TYUNSIGNEDSHORTINT: {
      if (e->type == t) return e;  // the same record: scalar, not a pointer, equal
      if (!is_scalar(e->type) || is_pointer(e)) {
        error("type mismatch in assignment");
        return become_error(e);
      }
      if (ty_test_equality(e->type, t)) return e;
      // The back end does not convert from long double: such a value can
      // only be copied to an object of its type.
      TYPETAG source = tag_of(e);
      if (is_untranslated_value_type(source) || is_untranslated_value_type(target)) {
        error("conversion from %s to %s is not implemented", scalar_type_name(source),
              scalar_type_name(target));
        return become_error(e);
      }
      return make_convert_expr(e, t);
    }
    case TYPTR: {
      if (e->type == t) return e;  // the same record: equal
      TYPETAG source = tag_of(e);
      if (source == TYARRAY || source == TYFUNC) e = make_unary_conversion(e);
      if (ty_test_equality(e->type, t)) return e;
      if (e->tag == EX_INTCONST && e->ival == 0) return make_convert_expr(e, t);
      error("type mismatch in pointer conversion");
      return become_error(e);
    }
    case TYLONGDOUBLE:
      error("assignment to long double is not implemented");
      return become_error(e);
    case TYVOID:
    case TYSTRUCT:
    case TYUNION:
    case TYENUM:
    case TYARRAY:
    case TYSET:
    case TYFUNC:
    case TYBITFIELD:
    case TYSUBRANGE:
    case TYERROR:
      break;
  }
  error("type mismatch in assignment");
  return become_error(e);
}

expr* make_binary_conversion(expr* e, TYPETAG other) {
  if (e->tag == EX_ERROR) return e;
  const TYPETAG own = tag_of(e);
  if (own == other && (own == TYDOUBLE || is_int_word(own))) return e;  // already the common type
  const bool known = own == TYDOUBLE || own == TYFLOAT || is_int_word(own);
  if (!known || !(other == TYDOUBLE || other == TYFLOAT || is_int_word(other)))
    bug("make_binary_conversion: illegal operand for binary convert");
  const TYPETAG target = common_tag(own, other);
  if (target == own) return e;
  // An integer constant changes only its type between the integer words.
  if (e->tag == EX_INTCONST && target != TYDOUBLE) {
    e->type = basic(target);
    return e;
  }
  return make_convert_expr(e, basic(target));
}

expr* make_un_expr(expr* e, EXPR_OP op) {
  if (e->tag == EX_STRCONST) {
    error("illegal unary operation on string constants");
    e->tag = EX_ERROR;
    return e;
  }
  if (is_constant(e)) return constant_fold(e, nullptr, op, TYVOID);
  if (e->tag == EX_ERROR) return e;
  expr* n = e_alloc();
  switch (op) {
    case OP_POSTINC:
    case OP_POSTDEC:
    case OP_PREINC:
    case OP_PREDEC:
      if (check_inc_dec(e) == nullptr) return fail_node(n, e, nullptr);
      break;
    case OP_INDIR:
    case OP_UPLUS:
    case OP_NEG:
      e = operand_value(e);
      if (e->tag == EX_ERROR) {
        e_free(n);
        return e;
      }
      if (op == OP_NEG && is_pointer(e)) {
        error("illegal pointer operation");
        return fail_node(n, e, nullptr);
      }
      break;
    case OP_BITNOT:
    case OP_LOGNOT:
      e = operand_value(e);
      if (e->tag == EX_ERROR) {
        e_free(n);
        return e;
      }
      if (op == OP_BITNOT && !is_integer_tag(tag_of(e))) {
        error("operator %s requires integer operands", op_text(op));
        return fail_node(n, e, nullptr);
      }
      break;
    case OP_ADDR:
      if (check_addr(e) == nullptr) return fail_node(n, e, nullptr);
      break;
    case OP_CONVERT:
    case OP_DEREF:
    case OP_ASSIGN:
    case OP_SUBSCRIPT:
    case OP_MUL:
    case OP_DIV:
    case OP_MOD:
    case OP_ADD:
    case OP_SUB:
    case OP_LT:
    case OP_GT:
    case OP_LE:
    case OP_GE:
    case OP_EQ:
    case OP_NE:
    case OP_LOGAND:
    case OP_LOGOR:
    case OP_COMMA:
    case OP_SHL:
    case OP_SHR:
    case OP_BITAND:
    case OP_BITXOR:
    case OP_BITOR:
    case OP_COND:
    case OP_COLON:
    case OP_TARGET:
    default:
      bug("make_un_expr: illegal unary operator");
  }
  n->tag = EX_UNOP;
  n->op = op;
  n->operand = e;
  n->is_float = (op == OP_UPLUS || op == OP_NEG) && float_valued(e);
  if (op == OP_ADDR) {
    n->type = ty_build_ptr(e->type, NO_QUAL);
  } else if (op == OP_INDIR) {
    if (!is_pointer(e)) {
      error("indirection on nonpointer type");
      return fail_node(n, e, nullptr);
    }
    n->type = ty_query_pointer(e->type, nullptr);
  } else if (op == OP_LOGNOT) {
    n->type = basic(TYSIGNEDINT);
  } else {
    n->type = e->type;
  }
  return n;
}

namespace {

// The whole of make_bin_expr, for every case its fast path leaves.
[[gnu::noinline]] expr* make_bin_expr_general(expr* l, expr* r, EXPR_OP op) {
  if (l->tag == EX_ERROR) {
    free_expr_tree(r);
    return l;
  }
  if (r->tag == EX_ERROR) {
    free_expr_tree(l);
    return r;
  }
  if (op != OP_ASSIGN) {
    if (l->tag == EX_STRCONST || r->tag == EX_STRCONST) {
      error("illegal binary operation on string constants");
      free_expr_tree(r);
      return become_error(l);
    }
    if (is_constant(l) && is_constant(r)) return constant_fold(l, r, op, TYVOID);
  } else if (is_constant(r)) {
    r = constant_fold(r, nullptr, OP_CONVERT, tag_of(l));
  }
  expr* n = e_alloc();
  if (op == OP_ASSIGN) {
    if (!is_lvalue(l)) {
      error("left side of assignment is not an l-value");
      return fail_node(n, l, r);
    }
    r = assigned_value(r, l->type);
  } else {
    // The same as rvalue of both, then the unary conversion of both: only
    // the conversions report, and they still run left first.
    l = operand_value(l);
    r = operand_value(r);
  }
  if (l->tag == EX_ERROR || r->tag == EX_ERROR) {
    e_free(n);
    if (l->tag == EX_ERROR) {
      free_expr_tree(r);
      return l;
    }
    free_expr_tree(l);
    return r;
  }
  // The most common case: an arithmetic operator or a comparison on two int
  // values, or on two doubles (but for %).  The conversions and checks below
  // leave such operands as they are, and the result has their type, or int
  // for a comparison.
  // A float operation (on floats, or a float and an integer) is done in
  // double; the result is still a float for sizeof.
  const bool single = float_result(l, r);
  if (op >= OP_MUL && op <= OP_NE) {
    const TYPETAG lt = tag_of(l);
    if (lt == tag_of(r) && (lt == TYSIGNEDINT || (lt == TYDOUBLE && op != OP_MOD))) {
      n->tag = EX_BINOP;
      n->type = op >= OP_LT ? basic(TYSIGNEDINT) : l->type;
      n->op = op;
      n->left = l;
      n->right = r;
      n->is_float = single;
      return n;
    }
  }
  // The operands of a shift are promoted each on its own, and those of &&
  // and || are tested each on its own.
  const bool separate = op == OP_SHL || op == OP_SHR || op == OP_LOGAND || op == OP_LOGOR;
  if (op != OP_ASSIGN && !separate && !is_pointer(l) && !is_pointer(r)) {
    // Two operands of one type that the unary conversions keep (int with
    // int, double with double) are already of their common type.
    const TYPETAG lt = tag_of(l);
    if (lt != tag_of(r) || !is_unconverted_value_tag(lt)) {
      l = make_binary_conversion(l, tag_of(r));
      r = make_binary_conversion(r, tag_of(l));
    }
  }
  if (op == OP_EQ || op == OP_NE) {
    if (is_pointer(l))
      r = make_assign_conversion(r, l->type);
    else if (is_pointer(r))
      l = make_assign_conversion(l, r->type);
    if (l->tag == EX_ERROR || r->tag == EX_ERROR) {
      e_free(n);
      if (l->tag == EX_ERROR) {
        free_expr_tree(r);
        return l;
      }
      free_expr_tree(l);
      return r;
    }
  }
  type_rec* type = check_binary(l, r, op);
  if (type == nullptr) return fail_node(n, l, r);
  n->tag = EX_BINOP;
  n->type = type;
  n->op = op == OP_SUBSCRIPT ? OP_ADD : op;
  n->left = l;
  n->right = r;
  n->is_float = single && op != OP_ASSIGN;
  if (op != OP_SUBSCRIPT) return n;
  // a[i] is *(a + i); the sum of a pointer and an int is a pointer, which
  // make_un_expr would take as it is (the common case, built here).
  if (is_pointer(n)) return new_unop(OP_INDIR, ty_query_pointer(n->type, nullptr), n);
  return make_un_expr(n, OP_INDIR);
}

// An operand that make_bin_expr_general would take as an int or double
// value (with the load of a variable or an indirection): 1 with a load, 0
// without, -1 for anything else (an error, a string, a comma expression,
// another type), which goes the general way.
inline int32_t plain_operand(const expr* e, TYPETAG* tag) {
  const bool load = e->tag == EX_VAR || (e->tag == EX_UNOP && e->op == OP_INDIR);
  if (!load && (e->tag == EX_ERROR || e->tag == EX_STRCONST || (e->tag == EX_BINOP && e->op == OP_COMMA)))
    return -1;
  *tag = tag_of(e);
  if (*tag != TYSIGNEDINT && *tag != TYDOUBLE) return -1;
  return load ? 1 : 0;
}

// a[i] with `a` an array named by a variable or an indirection, of
// elements that are neither arrays nor functions (whose pointer has a step
// without a question), and `i` an int value: the general way converts `a`
// to a pointer to its first element, loads `i` if need be, adds them and
// takes the indirection of the sum, taking its nodes in that order; the
// same is built here when the free list holds the (at most four) nodes.
[[gnu::noinline]] expr* make_subscript_expr(expr* l, expr* r) {
  expr* n = e_free_list;
  if (n == nullptr || n->next_free == nullptr || n->next_free->next_free == nullptr ||
      n->next_free->next_free->next_free == nullptr ||
      !(l->tag == EX_VAR || (l->tag == EX_UNOP && l->op == OP_INDIR)))
    return make_bin_expr_general(l, r, OP_SUBSCRIPT);
  if (tag_of(l) != TYARRAY) return make_bin_expr_general(l, r, OP_SUBSCRIPT);
  type_rec* element = ty_query_array(l->type, nullptr, nullptr);
  const TYPETAG et = ty_query(element);
  TYPETAG rt = TYERROR;
  if (et == TYARRAY || et == TYFUNC || plain_operand(r, &rt) < 0 || rt != TYSIGNEDINT)
    return make_bin_expr_general(l, r, OP_SUBSCRIPT);
  type_rec* pointer = ty_build_ptr(element, NO_QUAL);
  expr* convert = n->next_free;
  expr* next = convert->next_free;
  convert->tag = EX_UNOP;
  convert->type = pointer;
  convert->op = OP_CONVERT;
  convert->operand = l;
  convert->is_float = 0;
  if (r->tag == EX_VAR || (r->tag == EX_UNOP && r->op == OP_INDIR)) {
    expr* after = next->next_free;
    next->tag = EX_UNOP;
    next->type = r->type;
    next->op = OP_DEREF;
    next->operand = r;
    next->is_float = 0;
    r = next;
    next = after;
  }
  expr* indir = next;
  e_free_list = indir->next_free;
  n->tag = EX_BINOP;
  n->type = pointer;
  n->op = OP_ADD;
  n->left = convert;
  n->right = r;
  n->is_float = 0;
  indir->tag = EX_UNOP;
  indir->type = element;
  indir->op = OP_INDIR;
  indir->operand = n;
  indir->is_float = 0;
  return indir;
}

// l = r with `l` a variable or an indirection (neither a function nor an
// array) and `r` a value of its very type record, arithmetic or a pointer,
// that is not a constant (constants are folded to the target's type) nor an
// error or a comma expression: the general way takes the assignment's node,
// then the load of `r` if it is a variable or an indirection, and builds an
// assignment of the target's type; the same is built here when the free
// list holds the (at most two) nodes.
[[gnu::noinline]] expr* make_assign_expr(expr* l, expr* r) {
  expr* n = e_free_list;
  if (n == nullptr || n->next_free == nullptr || r->type != l->type || is_constant(r) || r->tag == EX_ERROR ||
      (r->tag == EX_BINOP && r->op == OP_COMMA) ||
      !(l->tag == EX_VAR || (l->tag == EX_UNOP && l->op == OP_INDIR)))
    return make_bin_expr_general(l, r, OP_ASSIGN);
  const TYPETAG t = tag_of(l);
  if (!(is_arith_tag(t) || t == TYPTR)) return make_bin_expr_general(l, r, OP_ASSIGN);
  expr* next = n->next_free;
  if (r->tag == EX_VAR || (r->tag == EX_UNOP && r->op == OP_INDIR)) {
    expr* after = next->next_free;
    next->tag = EX_UNOP;
    next->type = r->type;
    next->op = OP_DEREF;
    next->operand = r;
    next->is_float = 0;
    r = next;
    next = after;
  }
  e_free_list = next;
  n->tag = EX_BINOP;
  n->type = l->type;
  n->op = OP_ASSIGN;
  n->left = l;
  n->right = r;
  n->is_float = 0;
  return n;
}

}  // namespace

// The most common case, an arithmetic operator or a comparison on two int
// values or two doubles (but for %), with their loads, is built here without
// a call when the free list holds the (at most three) nodes it takes, which
// are taken in the order of the general way: the operator's node, then the
// left load, then the right one.  What it builds is what the general way
// builds for such operands; everything else goes that way.
expr* make_bin_expr(expr* l, expr* r, EXPR_OP op) {
  if (op == OP_SUBSCRIPT) return make_subscript_expr(l, r);
  if (op == OP_ASSIGN) return make_assign_expr(l, r);
  if (op < OP_MUL || op > OP_NE || (is_constant(l) && is_constant(r))) return make_bin_expr_general(l, r, op);
  expr* n = e_free_list;
  if (n == nullptr || n->next_free == nullptr || n->next_free->next_free == nullptr)
    return make_bin_expr_general(l, r, op);
  TYPETAG lt = TYERROR, rt = TYERROR;
  const int32_t load_l = plain_operand(l, &lt);
  if (load_l < 0) return make_bin_expr_general(l, r, op);
  const int32_t load_r = plain_operand(r, &rt);
  if (load_r < 0 || lt != rt || (lt == TYDOUBLE && op == OP_MOD)) return make_bin_expr_general(l, r, op);
  // Only a double that is not a load may hold a float's value.
  const bool single = lt == TYDOUBLE && !load_l && !load_r && float_valued(l) && float_valued(r);
  expr* next = n->next_free;
  if (load_l) {
    next->tag = EX_UNOP;
    next->type = l->type;
    next->op = OP_DEREF;
    expr* after = next->next_free;
    next->operand = l;
    next->is_float = 0;
    l = next;
    next = after;
  }
  if (load_r) {
    next->tag = EX_UNOP;
    next->type = r->type;
    next->op = OP_DEREF;
    expr* after = next->next_free;
    next->operand = r;
    next->is_float = 0;
    r = next;
    next = after;
  }
  e_free_list = next;
  n->tag = EX_BINOP;
  n->type = op >= OP_LT ? basic(TYSIGNEDINT) : l->type;
  n->op = op;
  n->left = l;
  n->right = r;
  n->is_float = single;
  return n;
}

expr* make_comma_expr(expr* l, expr* r) {
  if (l == nullptr || l->tag == EX_ERROR || r->tag == EX_ERROR) {
    free_expr_tree(l);
    return r;
  }
  expr* n = e_alloc();
  n->tag = EX_BINOP;
  n->type = r->type;
  n->op = OP_COMMA;
  n->left = l;
  n->right = r;
  n->is_float = float_valued(r);
  return n;
}

expr* make_cond_expr(expr* c, expr* a, expr* b) {
  if (c->tag == EX_ERROR || a->tag == EX_ERROR || b->tag == EX_ERROR) return first_error(c, a, b);
  c = test_value(c);
  a = rvalue(a);
  b = rvalue(b);
  if (tag_of(a) != TYVOID || tag_of(b) != TYVOID) {
    a = make_unary_conversion(a);
    b = make_unary_conversion(b);
  }
  if (c->tag == EX_ERROR || a->tag == EX_ERROR || b->tag == EX_ERROR) return first_error(c, a, b);
  const bool single = float_result(a, b);
  if (is_constant(c) && is_constant(a) && is_constant(b) && !is_pointer(a) && !is_pointer(b)) {
    const TYPETAG common = single ? TYFLOAT : common_tag(tag_of(a), tag_of(b));
    expr* chosen = const_true(c) ? a : b;
    e_free(c);
    e_free(chosen == a ? b : a);
    return fold_cast(chosen, common);
  }
  type_rec* type = cond_type(a, b);
  if (type == nullptr) {
    free_expr_tree(c);
    return fail_node(e_alloc(), a, b);
  }
  expr* colon = e_alloc();
  colon->tag = EX_BINOP;
  colon->type = type;
  colon->op = OP_COLON;
  colon->left = a;
  colon->right = b;
  colon->is_float = single;
  expr* n = e_alloc();
  n->tag = EX_BINOP;
  n->type = type;
  n->op = OP_COND;
  n->left = c;
  n->right = colon;
  n->is_float = single;
  return n;
}

expr* make_compound_assign_expr(expr* l, expr* r, EXPR_OP op) {
  if (l->tag == EX_ERROR || r->tag == EX_ERROR) return first_error(l, r, nullptr);
  if (!is_lvalue(l)) {
    error("left side of assignment is not an l-value");
    return fail_node(e_alloc(), l, r);
  }
  // From here the target node belongs to the OP_TARGET node: an error below
  // releases it with the rest of the right side.
  expr* value = make_bin_expr(add_deref(new_unop(OP_TARGET, l->type, l)), r, op);
  if (value->tag == EX_ERROR) return value;
  value = make_assign_conversion(value, l->type);
  if (value->tag == EX_ERROR) return value;
  expr* n = e_alloc();
  n->tag = EX_BINOP;
  n->type = l->type;
  n->op = OP_ASSIGN;
  n->left = l;
  n->right = value;
  n->is_float = 0;
  return n;
}

expr* make_cast_expr(type_rec* t, expr* e) {
  if (e->tag == EX_ERROR) return e;
  const TYPETAG to = ty_query(t);
  if (to == TYERROR) return become_error(e);
  e = rvalue(e);
  TYPETAG from = tag_of(e);
  if (from == TYARRAY || from == TYFUNC) {
    e = make_unary_conversion(e);
    from = TYPTR;
  }
  if (to == TYVOID) return make_convert_expr(e, t);
  const bool from_arith = is_arith_tag(from);
  if (is_arith_tag(to) && (from_arith || (from == TYPTR && is_integer_tag(to)))) {
    if (is_constant(e)) return fold_cast(e, to);
    if (ty_test_equality(e->type, t)) {
      if (e->tag != EX_VAR) e->is_float = 0;  // (double)(f + f) is a double
      return e;
    }
    return make_convert_expr(e, t);
  }
  if (to == TYPTR && (from == TYPTR || is_integer_tag(from))) {
    if (ty_test_equality(e->type, t)) return e;
    // The back end turns only a whole integer word into an address.
    if (from != TYPTR) e = make_unary_conversion(e);
    return make_convert_expr(e, t);
  }
  error("illegal cast");
  return become_error(e);
}

expr* make_sizeof_expr(expr* e) {
  if (e->tag == EX_ERROR) return e;
  const uint32_t size = e->tag == EX_STRCONST ? string_size(e->str)
                        : float_valued(e)        ? get_size_basic(TYFLOAT)
                                                 : object_size(e->type);
  free_expr_tree(e);
  if (size == 0) {
    error("illegal sizeof operand");
    return fail_node(e_alloc(), nullptr, nullptr);
  }
  return make_size_const(size);
}

expr* make_sizeof_type_expr(type_rec* t) {
  if (ty_query(t) == TYERROR) return fail_node(e_alloc(), nullptr, nullptr);
  const uint32_t size = object_size(t);
  if (size == 0) {
    error("illegal sizeof operand");
    return fail_node(e_alloc(), nullptr, nullptr);
  }
  return make_size_const(size);
}

type_rec* make_type_name(bucket* b, declarator* abstract) {
  if (is_error_decl(b, nullptr)) return basic(TYERROR);  // reported at the specifier
  type_rec* type = build_base(b, nullptr);
  for (declarator* d = abstract; d != nullptr; d = d->inner) {
    switch (d->kind) {
      case DK_POINTER:
        if (d->is_ref) {
          error("reference in type name");
          return basic(TYERROR);
        }
        type = ty_build_ptr(type, NO_QUAL);
        continue;
      case DK_FUNCTION:
        type = ty_build_func(type, PROTOTYPE, d->params);
        continue;
      case DK_ARRAY:
        type = d->dim > 0 ? ty_build_array(type, DIMENSION_PRESENT, d->dim) : ty_build_array(type, NO_DIMENSION, 0);
        continue;
      case DK_ID:
        return type;
      case DK_ERROR:
        return basic(TYERROR);
    }
    bug("make_type_name: bad declarator kind");
  }
  return type;
}

declarator* make_unsized_array_decl(declarator* inner) {
  if (inner->kind == DK_ERROR) return inner;
  declarator* d = d_alloc();
  d->kind = DK_ARRAY;
  d->dim = 0;
  d->inner = inner;
  if (inner->kind == DK_FUNCTION) {
    error("cannot have function returning array");
    d->kind = DK_ERROR;
    d->inner = nullptr;
  }
  return d;
}

expr* make_unimplemented_expr(const char* what, expr* a, expr* b, expr* c) {
  bool quiet = (a != nullptr && a->tag == EX_ERROR) || (b != nullptr && b->tag == EX_ERROR) ||
               (c != nullptr && c->tag == EX_ERROR);
  if (!quiet) error("%s is not implemented", what);
  free_expr_tree(a);
  free_expr_tree(b);
  free_expr_tree(c);
  expr* n = e_alloc();
  n->tag = EX_ERROR;
  n->type = basic(TYERROR);
  return n;
}

expr* constant_fold(expr* a, expr* b, EXPR_OP op, TYPETAG target) {
  if (!is_constant(a) || (b != nullptr && !is_constant(b)))
    bug("constant_fold: nonconstant tag for expression");
  if (b == nullptr) return fold_unary(a, op, target);
  return fold_binary(a, b, op);
}

namespace {

const char* expr_tag_name(EXPR_TAG t) {
  switch (t) {
    case EX_VAR:
      return "EX_VAR";
    case EX_FCALL:
      return "EX_FCALL";
    case EX_INTCONST:
      return "EX_INTCONST";
    case EX_FLOATCONST:
      return "EX_FLOATCONST";
    case EX_STRCONST:
      return "EX_STRCONST";
    case EX_BINOP:
      return "EX_BINOP";
    case EX_UNOP:
      return "EX_UNOP";
    case EX_ERROR:
      return "EX_ERROR";
  }
  return "?";
}

constexpr const char* kOpNames[] = {
    "OP_CONVERT", "OP_DEREF", "OP_ASSIGN", "OP_POSTINC", "OP_POSTDEC", "OP_PREINC", "OP_PREDEC",
    "OP_INDIR",   "OP_ADDR",  "OP_SUBSCRIPT", "OP_UPLUS", "OP_NEG",   "OP_MUL",    "OP_DIV",
    "OP_MOD",     "OP_ADD",   "OP_SUB",    "OP_LT",      "OP_GT",     "OP_LE",     "OP_GE",
    "OP_EQ",      "OP_NE",    "OP_LOGAND", "OP_LOGOR",   "OP_COMMA",  "OP_BITNOT", "OP_LOGNOT",
    "OP_SHL",     "OP_SHR",   "OP_BITAND", "OP_BITXOR",  "OP_BITOR",  "OP_COND",   "OP_COLON",
    "OP_TARGET",
};

}  // namespace

void print_expr_tree(expr* root) {
  struct item {
    expr* e;
    int32_t depth;
  };
  std::vector<item> todo{{root, 0}};
  while (!todo.empty()) {
    item it = todo.back();
    todo.pop_back();
    expr* e = it.e;
    msgn("%*s", 2 * it.depth, "");
    if (e == nullptr) {
      msg("<null>");
      continue;
    }
    msgn("%s", expr_tag_name(e->tag));
    switch (e->tag) {
      case EX_VAR:
        msgn(" %s", st_get_id_str(e->ident));
        break;
      case EX_INTCONST:
        msgn(" %d", e->ival);
        break;
      case EX_FLOATCONST:
        msgn(" %.16e", e->fval);
        break;
      case EX_STRCONST:
        msgn(" \"%s\"", e->str);
        break;
      case EX_BINOP:
      case EX_UNOP:
        msgn(" %s", e->op >= 0 && e->op <= OP_TARGET ? kOpNames[e->op] : "?");
        break;
      case EX_FCALL:
      case EX_ERROR:
        break;
    }
    if (e->tag != EX_ERROR) {
      msgn(" : ");
      ty_print_type(e->type);
    }
    msg("%s", "");
    switch (e->tag) {
      case EX_FCALL: {
        std::vector<actual_arg*> args;
        for_each_arg(e->args, [&](actual_arg* a) { args.push_back(a); });
        // A circular list (not yet encoded) is held by its last node.
        if (!args.empty() && args.back()->next == e->args)
          std::rotate(args.begin(), args.begin() + 1, args.end());
        for (auto a = args.rbegin(); a != args.rend(); ++a) todo.push_back({(*a)->arg, it.depth + 1});
        todo.push_back({e->callee, it.depth + 1});
        break;
      }
      case EX_BINOP:
        todo.push_back({e->right, it.depth + 1});
        todo.push_back({e->left, it.depth + 1});
        break;
      case EX_UNOP:
        todo.push_back({e->operand, it.depth + 1});
        break;
      case EX_VAR:
      case EX_INTCONST:
      case EX_FLOATCONST:
      case EX_STRCONST:
      case EX_ERROR:
        break;
    }
  }
}

// ==== end of expression trees ====
