// Declarators and the installation of declarations.
//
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
#include "decl/declarator.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <unordered_set>
#include <utility>
#include <vector>

#include "codegen/encode.h"
#include "decl/attributes.h"
#include "decl/bucket.h"
#include "decl/expr.h"
#include "decl/fdecl.h"
#include "decl/initializer.h"
#include "driver/message.h"
#include "symtab/symtab.h"
#include "types/aggregates.h"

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
plist void_marker = {nullptr, nullptr, NO_SC, 0, nullptr, &void_marker, 0};
plist error_marker = {nullptr, nullptr, NO_SC, 0, nullptr, &error_marker, 0};

// The checks of a function declarator around `inner`, written with `style`.
declarator* finish_function(declarator* d, declarator* inner, plist* params, PARAMSTYLE style) {
  if (params == &void_marker) params = nullptr;
  if (params == &error_marker) return error_decl(d, inner);  // reported already
  if (style == PROTOTYPE && params != nullptr && params->ellipsis) style = ELLIPSIS_PROTO;
  d->style = style;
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

// The type a function declarator gives: a function without a prototype
// keeps no parameters (an identifier list names them only for its
// definition).
type_rec* function_type(type_rec* result, const declarator* d) {
  return ty_build_func(result, d->style, d->style == OLDSTYLE ? nullptr : d->params);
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
// dimensions times its innermost element's size, aligned to that element
// (a scalar to its size, a structure or union to its largest member
// alignment).  An object of a type without a size (reported where it was
// declared) takes none.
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
  if (!ty_is_complete(type)) return {0, 1};
  return {count * ty_object_size(type), ty_object_align(type)};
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

// An object defined with a type that has no size.
bool lacks_size(const decl_list* node) {
  type_rec* core = node->type;
  while (ty_query(core) == TYARRAY) core = ty_query_array(core, nullptr, nullptr);
  const TYPETAG tag = ty_query(core);
  if (tag != TYSTRUCT && tag != TYUNION && tag != TYENUM) return false;
  if (ty_is_complete(node->type) || is_unsized_array(node->type)) return false;
  error("storage size of `%s' is not known", st_get_id_str(node->ident));
  return true;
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

// typedef: a type name bound in the current block.  Declaring a name again
// as a type name of the same type is allowed (C11); anything else bound to
// it in the block is reported.  A typedef writes no data.
void declare_typedef(decl_list* node) {
  stdr* r = new_record(node->type, TYPENAME, TYPEDEF_SC, 0);
  if (st_install(node->ident, r)) {
    node->rec = r;
    return;
  }
  const stdr* previous = st_lookup(node->ident, nullptr);
  if (previous->tag != TYPENAME || !ty_test_equality(previous->type, node->type))
    error("duplicate declaration for %s", st_get_id_str(node->ident));
  stdr_release_local(r);
}

// ---- file scope ----

// Whether a function type without a prototype, `old`, is met again with
// one (`now`): the prototype is then the name's type from here on.
bool gains_prototype(type_rec* old, type_rec* now) {
  if (ty_query(old) != TYFUNC || ty_query(now) != TYFUNC) return false;
  PARAMSTYLE a = PROTOTYPE, b = PROTOTYPE;
  ty_query_func(old, &a, nullptr);
  ty_query_func(now, &b, nullptr);
  return a == OLDSTYLE && b != OLDSTYLE;
}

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
  lacks_size(node);
  int block = 0;
  stdr* previous = st_lookup(node->ident, &block);
  const bool replaces = previous != nullptr && block == 0 && extern_only.count(previous) != 0 &&
                        ty_compatible(previous->type, node->type);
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
// again with a compatible type changes nothing, except that a prototype
// given to a function declared without one is kept: calls then convert
// their arguments to it.
void declare_extern(decl_list* node) {
  int block = 0;
  if (stdr* previous = st_lookup(node->ident, &block); previous != nullptr && block == 0) {
    if (!ty_compatible(previous->type, node->type)) {
      error("duplicate declaration for %s", st_get_id_str(node->ident));
      return;
    }
    if (gains_prototype(previous->type, node->type)) previous->type = node->type;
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
  lacks_size(node);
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
  } else {
    encode_static_local_decl(label, node->type, 1);
  }
  init_begin(ty_is_complete(node->type) || static_local_unsized ? node->type : ty_build_basic(TYERROR), nullptr,
             INIT_DATA);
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

// The initializer being read: whether it is an automatic local's, the
// local (null when its items are only checked) and where the local's zero
// fill stands among the block's actions.
bool init_active = false;
decl_list* init_target = nullptr;
size_t init_fill_action = 0;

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
  if (d_free_list == nullptr) return new declarator{};
  declarator* d = d_free_list;
  d_free_list = d->inner;
  d->attrs = nullptr;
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
  l->is_inline = 0;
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
      return finish_function(d, inner, params, static_cast<PARAMSTYLE>(ref));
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
  type_rec* type = attr_apply_mode(bucket_attributes(b), build_base(b, chain));
  bool ref = false;
  for (declarator* d = chain;; d = d->inner) {
    if (d == nullptr) bug("insert_decl: null declarator");
    if (d->attrs != nullptr) type = attr_apply_mode(d->attrs, type);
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
        type = function_type(type, d);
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
        node->is_inline = bucket_is_inline(b) ? 1 : 0;
        node->last = node;
        if (node->is_inline && ty_query(type) != TYFUNC && d->ident != nullptr)
          warning("variable `%s' declared `inline'", st_get_id_str(d->ident));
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
  encode_global_decl(st_symbol_name(id), type, init);
  if (!install_decl(id, type, GDECL, NO_SC, 0, 0, IM_INSTALL)) {
    error("duplicate definition of `%s'", st_get_id_str(id));
  }
}

void begin_global_declaration(decl_list* node, STORAGE_CLASS sc, int32_t init) {
  if (sc == TYPEDEF_SC) {
    if (init) error("typedef `%s' is initialized", st_get_id_str(node->ident));
    declare_typedef(node);
    if (init) init_begin(ty_build_basic(TYERROR), nullptr, INIT_DATA);
    return;
  }
  const bool function = ty_query(node->type) == TYFUNC;
  if (function) fdecl_note_declaration(node->ident, node->is_inline != 0, sc);
  // A function declared without a storage class is declared as if extern
  // (C99 6.2.2), so its prototype may be repeated, also after its
  // definition.
  if ((sc == EXTERN_SC || (sc == NO_SC && function)) && !init) {
    declare_extern(node);
    return;
  }
  if (is_unsized_array(node->type)) {
    if (init) {
      // The header waits for the item count; the items' data is held back.
      unsized_global = node;
      unsized_global_sc = sc;
      encode_defer_init_data();
      init_begin(node->type, nullptr, INIT_DATA);
      return;
    }
    assume_one_element(node);
  }
  define_global(node, sc, init);
  if (init) init_begin(ty_is_complete(node->type) ? node->type : ty_build_basic(TYERROR), nullptr, INIT_DATA);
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
  if (sc == TYPEDEF_SC) {
    if (init) error("typedef `%s' is initialized", st_get_id_str(node->ident));
    declare_typedef(node);
    return;
  }
  const bool global_like = is_global_like(node);
  if (!global_like) lacks_size(node);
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
  // A static local's initializer is data, read as at file scope.
  init_active = node == nullptr || node != static_local;
  if (!init_active) return;
  type_rec* checked_only = ty_build_basic(TYERROR);
  if (node == nullptr || node->rec == nullptr || node->sc == TYPEDEF_SC) {
    init_begin(checked_only, nullptr, INIT_ASSIGN);
    return;
  }
  if (is_global_like(node) && ty_query(node->type) != TYFUNC) {
    error("initializer for extern declaration in a block");
    init_begin(checked_only, nullptr, INIT_ASSIGN);
    return;
  }
  init_target = node;
  const TYPETAG tag = ty_query(node->type);
  if (tag == TYARRAY || tag == TYSTRUCT || tag == TYUNION) {
    init_fill_action = local_actions.size();
    local_actions.push_back({nullptr, node});
  }
  init_begin(ty_is_complete(node->type) || is_unsized_array(node->type) ? node->type : checked_only, node->ident,
             INIT_ASSIGN);
}

bool local_initializer_active() { return init_active; }

void add_local_assignment(expr* assign) {
  note_local_references(assign);
  local_actions.push_back({assign, nullptr});
}

void end_local_initializer(int32_t items) {
  decl_list* node = init_target;
  init_active = false;
  init_target = nullptr;
  if (node == nullptr) return;
  const TYPETAG tag = ty_query(node->type);
  if (tag != TYARRAY && tag != TYSTRUCT && tag != TYUNION) return;
  if (is_unsized_array(node->type)) {
    if (items > 0) {
      node->type = sized_array(node->type, items);
    } else {
      assume_one_element(node);
    }
    node->rec->type = node->type;
  }
  if (!init_leaves_gaps()) local_actions[init_fill_action].fill = nullptr;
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
    if (is_global_like(n) || is_static_local(n) || n->sc == TYPEDEF_SC) continue;
    const local_layout l = layout_of_local(n->type);
    total += (l.align - total % l.align) % l.align;
    n->offset = static_cast<int32_t>(total);
    total += l.size;
    if (total > kMaxBlockStorage) fatal("local storage of a block exceeds %d bytes", kMaxBlockStorage);
  }
  const int32_t base = alloc_local_vars(static_cast<int32_t>(total));
  for (decl_list* n = list; n != nullptr; n = n->next) {
    if (is_static_local(n) || n->sc == TYPEDEF_SC) continue;  // bound (and laid down) already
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

plist* make_identifier_param(hash_rec* id, plist* list) {
  plist* p = plist_alloc();
  p->id = id;
  p->type = nullptr;
  p->sc = NO_SC;
  p->is_ref = 0;
  p->next = nullptr;
  p->last = p;
  if (list == nullptr) return p;
  list->last->next = p;
  list->last = p;
  return list;
}

decl_list* make_old_style_param_decl(bucket* b, declarator* chain) {
  check_identifier_lists(chain, nullptr);
  decl_list* node = insert_decl(b, chain);
  if (node != nullptr) node->sc = bucket_storage_class(b);
  d_free_chain(chain);
  return node;
}

void check_identifier_lists(const declarator* chain, const declarator* definition) {
  for (const declarator* d = chain; d != nullptr && d->kind != DK_ID && d->kind != DK_ERROR; d = d->inner) {
    if (d->kind == DK_FUNCTION && d->style == OLDSTYLE && d->params != nullptr && d != definition)
      warning("parameter names (without types) in function declaration");
  }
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

type_rec* make_type_name(bucket* b, declarator* abstract) {
  if (is_error_decl(b, nullptr)) return ty_build_basic(TYERROR);  // reported at the specifier
  type_rec* type = build_base(b, nullptr);
  for (declarator* d = abstract; d != nullptr; d = d->inner) {
    switch (d->kind) {
      case DK_POINTER:
        if (d->is_ref) {
          error("reference in type name");
          return ty_build_basic(TYERROR);
        }
        type = ty_build_ptr(type, NO_QUAL);
        continue;
      case DK_FUNCTION:
        type = function_type(type, d);
        continue;
      case DK_ARRAY:
        type = d->dim > 0 ? ty_build_array(type, DIMENSION_PRESENT, d->dim) : ty_build_array(type, NO_DIMENSION, 0);
        continue;
      case DK_ID:
        return type;
      case DK_ERROR:
        return ty_build_basic(TYERROR);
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

declarator* add_declarator_attributes(declarator* chain, gnu_attr* attrs) {
  if (chain == nullptr || chain->kind == DK_ERROR) return chain;
  declarator* id = chain;
  while (id->kind != DK_ID && id->kind != DK_ERROR) id = id->inner;
  while (attrs != nullptr) {
    gnu_attr* next = attrs->next;
    attrs->next = nullptr;
    if (strcmp(attrs->name, kAsmLabel) != 0) {
      chain->attrs = attr_join(chain->attrs, attrs);
    } else if (attrs->nargs != 1) {
      error("an asm label is a string literal");
    } else if (id->kind == DK_ID && id->ident != nullptr) {
      st_set_symbol_name(id->ident, attrs->args[0].text);
    }
    attrs = next;
  }
  return chain;
}
