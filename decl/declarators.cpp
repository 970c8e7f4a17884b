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

#include <algorithm>

#include <cstdint>
#include <cstring>
#include <new>
#include <unordered_map>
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

void free_vla_dims(vla_dim* v) {
  while (v != nullptr) {
    vla_dim* next = v->next;
    free_expr_tree(v->size);
    delete v;
    v = next;
  }
}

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
plist void_marker = {nullptr, nullptr, NO_SC, 0, nullptr, &void_marker, nullptr, 0};
plist error_marker = {nullptr, nullptr, NO_SC, 0, nullptr, &error_marker, nullptr, 0};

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
// folded) must be a positive integer constant, or an integer value known
// only at run time (a variable-length array, whose size's value the node
// keeps).  A constant size node is released.  Without a size the array's
// dimension is 0, unknown: a[].
declarator* finish_array(declarator* d, declarator* inner, expr* size) {
  d->size = nullptr;
  d->marks = 0;
  if (size == nullptr) {
    if (inner != nullptr && inner->kind == DK_FUNCTION) {
      error("cannot have function returning array");
      return error_decl(d, inner);
    }
    d->dim = 0;
    d->inner = inner;
    return d;
  }
  if (size->tag != EX_INTCONST && size->tag != EX_FLOATCONST && size->tag != EX_ERROR) {
    expr* value = make_unary_conversion(rvalue(size));
    // A long long size is taken as the size_t its value converts to.
    if (value->tag != EX_ERROR && ty_is_long_long(ty_query(value->type)))
      value = make_convert_expr(value, ty_build_basic(TYUNSIGNEDINT));
    if (value->tag != EX_ERROR && ty_is_int_word(ty_query(value->type))) {
      if (inner != nullptr && inner->kind == DK_FUNCTION) {
        free_expr_tree(value);
        error("cannot have function returning array");
        return error_decl(d, inner);
      }
      d->dim = -1;
      d->size = value;
      d->inner = inner;
      return d;
    }
    const bool reported = value->tag == EX_ERROR;
    free_expr_tree(value);
    if (!reported) error("illegal array dimension");
    return error_decl(d, inner);
  }
  const int64_t n = size->tag == EX_INTCONST ? const_int_value(size) : 0;
  // A size of 0 is GNU C's zero-length array (gcc accepts it wherever a
  // size is allowed; the object or member takes no bytes).
  const bool zero = size->tag == EX_INTCONST && n == 0;
  const bool positive = n > 0 && n <= INT32_MAX;
  const int32_t dim = positive ? static_cast<int32_t>(n) : 0;
  e_free(size);
  if (!positive && !zero) {
    error("illegal array dimension");
    return error_decl(d, inner);
  }
  if (inner != nullptr && inner->kind == DK_FUNCTION) {
    error("cannot have function returning array");
    return error_decl(d, inner);
  }
  d->dim = dim;
  if (zero) d->marks = AM_ZERO;
  d->inner = inner;
  return d;
}

// Bytes and alignment of one local: an array is the product of its
// dimensions times its innermost element's size, aligned to that element
// (a scalar as a variable is, a structure or union to its largest member
// alignment), but to 8 at most (the block's storage is placed at a multiple
// of 8 below the frame pointer): a long double takes 12 bytes at a multiple
// of 8.  An object of a type without a size (reported where it was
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
  return {count * ty_object_size(type), std::min(ty_object_align(type), uint32_t{8})};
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

// What a file-scope name has been declared as so far: only declared
// (extern, or a function's prototype), tentatively defined (without an
// initializer, written at the end of the translation unit unless a
// definition follows), or defined (its storage written).
enum GLOBAL_STATE : int32_t { GS_DECLARED, GS_TENTATIVE, GS_DEFINED };
struct global_entry {
  GLOBAL_STATE state;
  bool is_static;      // internal linkage: no export
  bool assumed_size;   // an array tentatively defined without a size: one element until a size is given
  int32_t line;        // where it was declared without a size (warned at the end when no size came)
  uint32_t align = 0;  // the strictest alignment its declarations asked for (_Alignas)
};
std::unordered_map<hash_rec*, global_entry> file_scope_objects;
// The tentative definitions, in the order of their first declaration; one
// defined since is passed over at the end.
std::vector<hash_rec*> tentative_names;
// The functions declared static at file scope.
std::unordered_set<hash_rec*> static_functions;
// The array whose size is the item count of the initializer being read.
decl_list* unsized_global = nullptr;
STORAGE_CLASS unsized_global_sc = NO_SC;
bool unsized_global_rejected = false;  // reported already: only written

// The record of `id` at file scope, or null.
stdr* file_scope_record(hash_rec* id) {
  int block = 0;
  stdr* r = st_lookup(id, &block);
  return r != nullptr && block == 0 ? r : nullptr;
}

// Writes the storage of `node`'s object, aligned to at least `align`: its
// header, and its zero fill when no initializer follows.
void write_object(const decl_list* node, bool is_static, int32_t init, uint32_t align) {
  const char* name = st_symbol_name(node->ident);
  if (is_static) {
    encode_static_decl(name, node->type, init, align);
  } else {
    encode_global_decl(name, node->type, init, align);
  }
}

// The strictest of two alignments asked for.
uint32_t stricter(uint32_t a, uint32_t b) { return a > b ? a : b; }

// Whether a function type without a prototype, `old`, is met again with
// one (`now`): the prototype is then the name's type from here on.
bool gains_prototype(type_rec* old, type_rec* now) {
  if (ty_query(old) != TYFUNC || ty_query(now) != TYFUNC) return false;
  PARAMSTYLE a = PROTOTYPE, b = PROTOTYPE;
  ty_query_func(old, &a, nullptr);
  ty_query_func(now, &b, nullptr);
  return a == OLDSTYLE && b != OLDSTYLE;
}

// A file-scope name declared again, as C allows it with a compatible type:
// the record takes the type of the later declaration when that one is more
// complete (an array's size; a function's prototype, which calls then
// convert their arguments to).
void complete_type(stdr* previous, const decl_list* node) {
  if (gains_prototype(previous->type, node->type)) {
    previous->type = node->type;
    return;
  }
  if (is_unsized_array(previous->type) && !is_unsized_array(node->type))
    install_decl(node->ident, node->type, GDECL, NO_SC, 0, 0, IM_REPLACE);
}

// The redeclaration that C does not allow: two messages (one for a name
// only declared again), as for a name bound twice in a block.
void report_redeclaration(const decl_list* node, bool defines) {
  error("duplicate declaration for %s", st_get_id_str(node->ident));
  if (defines) error("duplicate definition of `%s'", st_get_id_str(node->ident));
}

// A function declared at file scope (its definition is open_fcn's).
void declare_function(decl_list* node, STORAGE_CLASS sc, int32_t init) {
  fdecl_note_declaration(node->ident, node->is_inline != 0, sc);
  if (sc == STATIC_SC) static_functions.insert(node->ident);
  stdr* previous = file_scope_record(node->ident);
  if (previous == nullptr) {
    make_global_declaration(node->ident, node->type, init);
    return;
  }
  if ((previous->tag == GDECL || previous->tag == FDECL) && ty_query(previous->type) == TYFUNC &&
      ty_compatible(previous->type, node->type)) {
    complete_type(previous, node);
    return;
  }
  report_redeclaration(node, false);
}

// A definition of an object at file scope (with its initializer when
// `init` is 1): the storage is written now, and the record bound or
// replaced.  One already defined is reported, and its storage written a
// second time as before.
void define_global(decl_list* node, STORAGE_CLASS sc, int32_t init) {
  lacks_size(node);
  auto found = file_scope_objects.find(node->ident);
  stdr* previous = file_scope_record(node->ident);
  if (previous == nullptr || found == file_scope_objects.end()) {
    write_object(node, sc == STATIC_SC, init, node->align);
    if (install_decl(node->ident, node->type, GDECL, NO_SC, 0, 0, IM_INSTALL)) {
      file_scope_objects[node->ident] = {GS_DEFINED, sc == STATIC_SC, false, 0, node->align};
    } else {
      error("duplicate definition of `%s'", st_get_id_str(node->ident));
    }
    return;
  }
  global_entry& e = found->second;
  e.align = stricter(e.align, node->align);
  if (e.state == GS_DEFINED) {
    write_object(node, e.is_static, init, e.align);
    report_redeclaration(node, true);
    return;
  }
  e.state = GS_DEFINED;
  e.is_static = e.is_static || sc == STATIC_SC;
  e.assumed_size = false;
  write_object(node, e.is_static, init, e.align);
  install_decl(node->ident, node->type, GDECL, NO_SC, 0, 0, IM_REPLACE);
}

// Whether `node` may declare again the object `previous` declared: the
// same type (or an array's size given), and no change of linkage from
// static to external or back (extern keeps the linkage it finds; an extern
// declaration may be followed by a static definition).
bool redeclares(const stdr* previous, const global_entry& e, const decl_list* node, STORAGE_CLASS sc) {
  if (previous->tag != GDECL) return false;
  const bool sized_now = e.assumed_size && ty_query(node->type) == TYARRAY &&
                         ty_test_equality(ty_query_array(previous->type, nullptr, nullptr),
                                          ty_query_array(node->type, nullptr, nullptr));
  if (!sized_now && !ty_test_equality(previous->type, node->type)) return false;
  if (sc == EXTERN_SC || e.state == GS_DECLARED) return true;
  return e.is_static == (sc == STATIC_SC);
}

// A file-scope object declared without an initializer: extern declares
// it, anything else defines it tentatively (`int x; int x = 3;` and
// `int x; int x;` define x once).
void declare_object(decl_list* node, STORAGE_CLASS sc) {
  const bool is_extern = sc == EXTERN_SC;
  stdr* previous = file_scope_record(node->ident);
  auto found = file_scope_objects.find(node->ident);
  if (previous == nullptr || found == file_scope_objects.end()) {
    if (previous != nullptr) {  // a function of that name
      report_redeclaration(node, !is_extern);
      return;
    }
    // An array without a size has one element until a later declaration
    // gives it one; the warning waits for the end.
    if (!is_extern) lacks_size(node);
    const bool assumed = !is_extern && is_unsized_array(node->type);
    if (assumed) node->type = sized_array(node->type, 1);
    if (!is_extern) encode_check_global(st_get_id_str(node->ident), node->type);
    if (!install_decl(node->ident, node->type, GDECL, NO_SC, 0, 0, IM_INSTALL)) return;
    file_scope_objects[node->ident] = {is_extern ? GS_DECLARED : GS_TENTATIVE, sc == STATIC_SC, assumed, sc_line(),
                                       node->align};
    if (!is_extern) tentative_names.push_back(node->ident);
    return;
  }
  global_entry& e = found->second;
  if (!redeclares(previous, e, node, sc)) {
    report_redeclaration(node, !is_extern);
    return;
  }
  e.align = stricter(e.align, node->align);
  if (e.assumed_size && !is_unsized_array(node->type)) {
    // The size of an array that was assumed to have one element.
    e.assumed_size = false;
    install_decl(node->ident, node->type, GDECL, NO_SC, 0, 0, IM_REPLACE);
    return;
  }
  if (is_extern || e.state != GS_DECLARED) {
    complete_type(previous, node);
    return;
  }
  // Declared extern so far: now tentatively defined.
  if (is_unsized_array(node->type) && is_unsized_array(previous->type)) {
    node->type = sized_array(node->type, 1);
    e.assumed_size = true;
    e.line = sc_line();
  }
  e.state = GS_TENTATIVE;
  e.is_static = sc == STATIC_SC;
  tentative_names.push_back(node->ident);
  if (previous->type != node->type) install_decl(node->ident, node->type, GDECL, NO_SC, 0, 0, IM_REPLACE);
}

// The check of a definition with an initializer against what was declared
// before: a name that it may not define again is reported, and then
// written as a new definition.
bool may_define(const decl_list* node, STORAGE_CLASS sc) {
  stdr* previous = file_scope_record(node->ident);
  if (previous == nullptr) return true;
  auto found = file_scope_objects.find(node->ident);
  if (found == file_scope_objects.end()) return false;
  return redeclares(previous, found->second, node, sc) && found->second.state != GS_DEFINED;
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
    encode_static_local_decl(label, node->type, 0, node->align);
    return;
  }
  static_local = node;
  static_local_unsized = is_unsized_array(node->type);
  if (static_local_unsized) {
    encode_defer_init_data();  // the items' data waits for the header
  } else {
    encode_static_local_decl(label, node->type, 1, node->align);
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
      encode_static_local_decl(label, node->type, 1, node->align);
      encode_write_deferred_data();
    } else {
      encode_drop_deferred_data();
      assume_one_element(node);
      encode_static_local_decl(label, node->type, 0, node->align);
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
// the zero fill of an array whose list leaves elements out, or the copy of
// a string literal's `copy` bytes into a char array at `at` bytes into the
// local `fill`, whose element's other bytes are zeroed.
struct local_action {
  expr* assign;
  decl_list* fill;
  expr* literal = nullptr;
  uint32_t copy = 0;
  uint32_t element = 0;  // the bytes of the element the literal initializes
  uint32_t at = 0;
  decl_list* vla = nullptr;  // allocate this variable-length array
};
std::vector<local_action> local_actions;
// The variable nodes of those trees that name a local of this block, with
// its record: their frame offsets are known only once the block is laid out.
std::vector<std::pair<expr*, stdr*>> local_fixups;

// Calls `visit` with every variable node of `e` whose storage class is
// AUTO_SC (its offset is a frame offset).  A compound assignment shares its
// target node, so a node may be met twice; each is visited once.
template <typename F>
void for_each_frame_var(expr* e, F visit) {
  static std::vector<expr*> todo;
  std::unordered_set<expr*> seen;
  todo.assign(1, e);
  while (!todo.empty()) {
    expr* x = todo.back();
    todo.pop_back();
    if (x == nullptr || !seen.insert(x).second) continue;
    switch (x->tag) {
      case EX_VAR:
        if (x->sc == AUTO_SC) visit(x);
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
    bug("for_each_frame_var: bad expression tag");
  }
}

// Notes every variable node of `e` that names a local of the current block.
// Called when an initializer's tree is complete, while each name still
// means what it meant for that initializer.
void note_local_references(expr* e) {
  for_each_frame_var(e, [](expr* x) {
    if (x->ident == nullptr) return;  // a slot without a name: a compound literal's, a size's
    int block = 0;
    stdr* r = st_lookup(x->ident, &block);
    if (r != nullptr && r->tag == LDECL && block == st_get_cur_block()) local_fixups.emplace_back(x, r);
  });
}

void run_local_actions() {
  for (const auto& [e, r] : local_fixups) e->offset = r->offset;
  local_fixups.clear();
  for (const local_action& a : local_actions) {
    if (a.literal != nullptr) {
      const int32_t at = a.fill->rec->offset + int32_t(a.at);
      encode_local_string_copy(a.literal, at, a.copy, a.element);
      free_expr_tree(a.literal);
      continue;
    }
    if (a.fill != nullptr) encode_local_zero_fill(a.fill->rec->offset, ty_sizeof(a.fill->type));
    if (a.assign != nullptr) {
      encode_expr_statement(a.assign);
      free_expr_tree(a.assign);
    }
    if (a.vla != nullptr) encode_vla_allocate(make_type_size_expr(a.vla->type), a.vla->offset);
  }
  local_actions.clear();
}

// The alignment a declaration asks for, checked against its type: none
// for a function, never less than the type's own, and in a frame at most
// 16 (the frame is 16-byte aligned at %ebp + 8).  0 after an error.
uint32_t checked_alignment(decl_list* node, bool in_frame) {
  if (in_frame && node->align == 0 && ty_query(node->type) != TYFUNC && ty_object_align(node->type) > 16)
    error("alignment beyond 16 of local `%s' is not implemented", st_get_id_str(node->ident));
  if (node->align == 0) return 0;
  const char* name = st_get_id_str(node->ident);
  if (ty_query(node->type) == TYFUNC) {
    error("alignment specified for function `%s'", name);
    return node->align = 0;
  }
  if (node->align < ty_alignof(node->type)) {
    error("`_Alignas' cannot reduce the alignment of `%s'", name);
    return node->align = 0;
  }
  if (in_frame && node->align > 16) {
    error("alignment beyond 16 of local `%s' is not implemented", name);
    return node->align = 0;
  }
  return node->align;
}

// What parameters alone may have: static and qualifiers in the brackets,
// and [*] (true when the declaration has none, else reported).
bool no_parameter_marks(const decl_list* node) {
  if ((node->marks & (AM_STATIC | AM_QUALIFIED)) != 0) {
    error("static or type qualifiers in non-parameter array declarator");
    return false;
  }
  if ((node->marks & AM_STAR) != 0) {
    error("`[*]' not allowed in other than function prototype scope");
    return false;
  }
  return true;
}

// The words that hold the run-time sizes of a declaration's
// variable-length arrays (and, for an array itself, its address), taken
// at once; then the assignments that fill them, run where the declaration
// stands.  A size's slot holds the array's bytes: n times its element's,
// which for an element of variable size is read from the element's slot
// (filled first: the elements are met first in the walk).
std::vector<expr*> run_time_sizes(vla_dim* dims, int32_t slot) {
  std::vector<expr*> assignments;
  std::vector<vla_dim*> written;  // in the order written: the outermost array first
  for (vla_dim* v = dims; v != nullptr; v = v->next) written.push_back(v);
  type_rec* unsigned_int = ty_build_basic(TYUNSIGNEDINT);
  for (vla_dim* v : written) {
    ty_set_vla_slot(v->type, slot);
    type_rec* element = ty_query_array(v->type, nullptr, nullptr);
    expr* count = v->size;
    v->size = nullptr;
    if (!ty_is_variably_sized(element)) {
      const uint32_t bytes = ty_sizeof(element);
      if (bytes != 1) count = make_bin_expr(count, make_type_size_expr(element), OP_MUL);
    }
    assignments.push_back(make_bin_expr(make_frame_var(slot, unsigned_int), count, OP_ASSIGN));
    slot += 4;
  }
  for (auto v = written.rbegin(); v != written.rend(); ++v) {
    type_rec* element = ty_query_array((*v)->type, nullptr, nullptr);
    if (!ty_is_variably_sized(element)) continue;
    int32_t at = 0;
    ty_query_array((*v)->type, nullptr, &at);
    expr* product = make_bin_expr(rvalue(make_frame_var(at, unsigned_int)), make_type_size_expr(element), OP_MUL);
    assignments.push_back(make_bin_expr(make_frame_var(at, unsigned_int), product, OP_ASSIGN));
  }
  free_vla_dims(dims);
  return assignments;
}

size_t count_dims(const vla_dim* v) {
  size_t n = 0;
  for (; v != nullptr; v = v->next) ++n;
  return n;
}

void lay_out_run_time_sizes(decl_list* node) {
  const bool object = ty_is_variably_sized(node->type);
  const auto words = static_cast<int32_t>(count_dims(node->vla_dims)) + (object ? 1 : 0);
  int32_t slot = encode_reserve_block_storage(4 * words);
  if (object) {
    node->offset = slot;  // the address of the array's storage
    slot += 4;
  }
  for (expr* a : run_time_sizes(node->vla_dims, slot)) add_local_assignment(a);
  node->vla_dims = nullptr;
}

// A block's declaration of a variably modified type: its sizes' words and
// assignments, and for an array itself the record of its address and its
// allocation after them.  False after an error is reported (nothing is
// bound).
bool bind_variably_modified(decl_list* node, int32_t init) {
  const char* name = st_get_id_str(node->ident);
  if (node->sc == EXTERN_SC) {
    error("object with variably modified type must have no linkage: `%s'", name);
    return false;
  }
  if (node->sc == STATIC_SC && ty_query(node->type) != TYFUNC) {
    error("storage size of `%s' isn't constant", name);
    return false;
  }
  const bool object = ty_is_variably_sized(node->type);
  if (object && init) {
    error("variable-sized object `%s' may not be initialized", name);
    return false;
  }
  lay_out_run_time_sizes(node);
  if (ty_query(node->type) == TYFUNC) return true;  // its sizes mean nothing at run time
  if (!object) return true;
  node->vla_object = true;
  stdr* r = new_record(node->type, LDECL, AUTO_SC, node->offset);
  r->is_ref = 1;  // the slot holds the array's address
  if (st_install(node->ident, r)) node->rec = r;
  local_action a{nullptr, nullptr};
  a.vla = node;
  local_actions.push_back(a);
  return true;
}

type_rec* type_name_walk(type_rec* type, TYPE_QUALIFIER qual, declarator* abstract, vla_dim** dims);

bool in_for_declaration = false;

// The declarators a for loop's declaration may not have: they are
// reported, and bound as they would be elsewhere.
void check_for_declarator(const decl_list* node, STORAGE_CLASS sc) {
  const char* name = st_get_id_str(node->ident);
  if (ty_query(node->type) == TYFUNC) {
    error("declaration of non-variable `%s' in `for' loop initial declaration", name);
  } else if (sc == STATIC_SC) {
    error("declaration of static variable `%s' in `for' loop initial declaration", name);
  } else if (sc == EXTERN_SC) {
    error("declaration of `extern' variable `%s' in `for' loop initial declaration", name);
  } else if (sc == TYPEDEF_SC) {
    error("declaration of `typedef' `%s' in `for' loop initial declaration", name);
  }
}

// A declarator found in error in a block: it stays out of the block's
// layout and installation, as a static local bound already would (without
// a name, of the error type, so that its initializer is read silently).
void drop_local(decl_list* node) {
  node->sc = STATIC_SC;
  node->ident = nullptr;
  node->type = ty_build_basic(TYERROR);
  node->rec = nullptr;
  free_vla_dims(node->vla_dims);
  node->vla_dims = nullptr;
}

// The size assignments of the type names of variable size not yet used,
// by the type each named.
std::vector<std::pair<type_rec*, expr*>> type_name_sizes;

// The names of the parameters of the open parameter lists, innermost list
// last (a null name for an unnamed one), and where each list begins.
struct prototype_param {
  hash_rec* id;
  type_rec* type;
  int32_t is_ref;
};
std::vector<prototype_param> prototype_params;
std::vector<size_t> prototype_starts;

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
  l->align = 0;
  l->vla_dims = nullptr;
  l->vla_object = false;
  l->marks = 0;
  l->is_inline = 0;
  l->last = l;
  return l;
}

void d_free_chain(declarator* chain) {
  while (chain != nullptr) {
    declarator* inner = chain->kind == DK_ID || chain->kind == DK_ERROR ? nullptr : chain->inner;
    if (chain->kind == DK_ARRAY && chain->size != nullptr) free_expr_tree(chain->size);
    chain->inner = d_free_list;
    d_free_list = chain;
    chain = inner;
  }
}

void dl_free(decl_list* list) {
  while (list != nullptr) {
    decl_list* next = list->next;
    free_vla_dims(list->vla_dims);
    list->vla_dims = nullptr;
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
      d->is_ref = ref & kReferenceValue;
      d->qual = d->is_ref ? NO_QUAL : static_cast<TYPE_QUALIFIER>(ref >> 1);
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
  type_rec* type = attr_apply_mode(bucket_attributes(b), build_declared_base(b));
  // What the attribute aligned asks of the declared object or member; it
  // only raises the alignment, as gcc has it for objects and members.
  // Among the specifiers of a structure or union it would be the type's,
  // which is not changed.
  uint32_t attr_align = attr_alignment(bucket_attributes(b));
  if (attr_align != 0 && ty_class(ty_query(type)) == TC_AGGREGATE) {
    warning("'aligned' attribute directive ignored");
    attr_align = 0;
  }
  if (bucket_has_restrict(b) && ty_query(type) != TYPTR) {
    error("invalid use of `restrict'");
    return nullptr;
  }
  // The qualifiers of the type built so far, which the next pointer out
  // records as those of what it points to.
  TYPE_QUALIFIER qual = bucket_qualifier(b);
  bool ref = false;
  // The variable-length arrays met, in the order of the walk (innermost
  // element first); their sizes pass to the node, in the order written.
  vla_dim* dims = nullptr;
  uint8_t marks = 0;
  auto fail = [&dims]() -> decl_list* {
    free_vla_dims(dims);
    return nullptr;
  };
  for (declarator* d = chain;; d = d->inner) {
    if (d == nullptr) bug("insert_decl: null declarator");
    if (d->attrs != nullptr) {
      type = attr_apply_mode(d->attrs, type);
      attr_align = std::max(attr_align, attr_alignment(d->attrs));
    }
    switch (d->kind) {
      case DK_POINTER:
        if (d->is_ref == 0) {
          type = ty_build_ptr(type, qual);
          qual = d->qual;
        } else {
          if (ref) bug("duplicate reference");
          ref = true;
        }
        continue;
      case DK_FUNCTION:
        type = function_type(type, d);
        qual = NO_QUAL;
        continue;
      case DK_ARRAY:
        // Only the array nearest the name may be without a size: int a[][3].
        if (is_unsized_array(type)) {
          error("illegal array dimension");
          return fail();
        }
        // static and qualifiers belong to a parameter's outermost array.
        if ((d->marks & (AM_STATIC | AM_QUALIFIED)) != 0 && d->inner->kind != DK_ID) {
          error("static or type qualifiers in non-parameter array declarator");
          return fail();
        }
        marks |= d->marks;
        if (d->dim < 0 || (d->marks & AM_STAR) != 0) {
          type = ty_build_vla(type);
          dims = new vla_dim{type, d->size, dims};  // newest first: the order written
          d->size = nullptr;
          continue;
        }
        type = d->dim > 0 || (d->marks & AM_ZERO) != 0 ? ty_build_array(type, DIMENSION_PRESENT, d->dim)
                                                      : ty_build_array(type, NO_DIMENSION, 0);
        continue;
      case DK_ID: {
        if (b->noreturn && ty_query(type) != TYFUNC) {
          error("`_Noreturn' on `%s', which is not a function", d->ident != nullptr ? st_get_id_str(d->ident) : "");
          return fail();
        }
        decl_list* node = dl_alloc();
        node->ident = d->ident;
        node->type = type;
        node->is_ref = ref ? 1 : 0;
        node->offset = 0;
        node->next = nullptr;
        node->rec = nullptr;
        node->sc = NO_SC;
        node->align = b->align;
        if (attr_align > std::max(node->align, ty_query(type) == TYFUNC ? 0 : ty_object_align(type))) {
          if (bucket_storage_class(b) == TYPEDEF_SC || ty_query(type) == TYFUNC) {
            warning("'aligned' attribute directive ignored");
          } else {
            node->align = attr_align;
          }
        }
        node->vla_dims = dims;
        node->marks = marks;
        node->is_inline = bucket_is_inline(b) ? 1 : 0;
        node->last = node;
        if (node->is_inline && ty_query(type) != TYFUNC && d->ident != nullptr)
          warning("variable `%s' declared `inline'", st_get_id_str(d->ident));
        return node;
      }
      case DK_ERROR:
        return fail();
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

void make_global_declaration(hash_rec* id, type_rec* type, int32_t init, uint32_t align) {
  encode_global_decl(st_symbol_name(id), type, init, align);
  if (!install_decl(id, type, GDECL, NO_SC, 0, 0, IM_INSTALL)) {
    error("duplicate definition of `%s'", st_get_id_str(id));
  }
}

void begin_global_declaration(decl_list* node, STORAGE_CLASS sc, int32_t init) {
  const bool variable = node->vla_dims != nullptr;
  if (!no_parameter_marks(node) || variable) {
    if (variable && (node->marks & AM_STAR) == 0)
      error("variably modified `%s' at file scope", st_get_id_str(node->ident));
    free_vla_dims(node->vla_dims);
    node->vla_dims = nullptr;
    node->type = ty_build_basic(TYERROR);  // nothing is declared; an initializer is only read
    if (init) init_begin(node->type, nullptr, INIT_DATA);
    return;
  }
  checked_alignment(node, false);
  if (sc == TYPEDEF_SC) {
    if (init) error("typedef `%s' is initialized", st_get_id_str(node->ident));
    declare_typedef(node);
    if (init) init_begin(ty_build_basic(TYERROR), nullptr, INIT_DATA);
    return;
  }
  if (ty_query(node->type) == TYFUNC) {
    declare_function(node, sc, init);
    return;
  }
  if (!init) {
    declare_object(node, sc);
    return;
  }
  if (!may_define(node, sc)) {
    // Reported, then written as the definition it is (a second header of
    // the name, as a name defined twice always had).
    report_redeclaration(node, true);
    file_scope_objects.erase(node->ident);
    if (is_unsized_array(node->type)) {
      unsized_global = node;
      unsized_global_sc = sc;
      unsized_global_rejected = true;
      encode_defer_init_data();
      init_begin(node->type, nullptr, INIT_DATA);
      return;
    }
    write_object(node, sc == STATIC_SC, 1, node->align);
    init_begin(ty_is_complete(node->type) ? node->type : ty_build_basic(TYERROR), nullptr, INIT_DATA);
    return;
  }
  if (is_unsized_array(node->type)) {
    // The header waits for the item count; the items' data is held back.
    unsized_global = node;
    unsized_global_sc = sc;
    unsized_global_rejected = false;
    encode_defer_init_data();
    init_begin(node->type, nullptr, INIT_DATA);
    return;
  }
  define_global(node, sc, init);
  init_begin(ty_is_complete(node->type) ? node->type : ty_build_basic(TYERROR), nullptr, INIT_DATA);
}

void write_tentative_definitions() {
  for (hash_rec* id : tentative_names) {
    auto found = file_scope_objects.find(id);
    stdr* r = file_scope_record(id);
    if (found == file_scope_objects.end() || found->second.state != GS_TENTATIVE || r == nullptr) continue;
    found->second.state = GS_DEFINED;
    if (found->second.assumed_size)
      warning_at(found->second.line, "array `%s' assumed to have one element", st_get_id_str(id));
    decl_list node{};
    node.ident = id;
    node.type = r->type;
    write_object(&node, found->second.is_static, 0, found->second.align);
  }
  tentative_names.clear();
}

bool declared_static(hash_rec* id) { return static_functions.count(id) != 0; }

void end_global_declaration(decl_list* node, int32_t items) {
  if (node != nullptr && node == static_local) {
    end_static_local(node, items);
    return;
  }
  if (node != nullptr && node == unsized_global) {
    unsized_global = nullptr;
    const int32_t init = items > 0 ? 1 : 0;
    if (init) {
      node->type = sized_array(node->type, items);
    } else {
      encode_drop_deferred_data();
      assume_one_element(node);
    }
    if (unsized_global_rejected) {
      write_object(node, unsized_global_sc == STATIC_SC, init, node->align);
    } else {
      define_global(node, unsized_global_sc, init);
    }
    if (init) encode_write_deferred_data();
  }
  // The compound literals its initializer held, now that its data is out.
  if (st_get_cur_block() == 0) init_write_pending_literals();
}

void bind_local_declaration(decl_list* node, STORAGE_CLASS sc, int32_t init) {
  if (in_for_declaration) check_for_declarator(node, sc);
  node->sc = sc;
  node->rec = nullptr;
  if (!no_parameter_marks(node)) {
    drop_local(node);
    return;
  }
  if (sc == TYPEDEF_SC) {
    if (init) error("typedef `%s' is initialized", st_get_id_str(node->ident));
    if (node->vla_dims != nullptr) {
      error("variably modified typedef `%s' is not implemented", st_get_id_str(node->ident));
      drop_local(node);
      return;
    }
    declare_typedef(node);
    return;
  }
  checked_alignment(node, sc != STATIC_SC && sc != EXTERN_SC);
  if (node->vla_dims != nullptr) {
    if (!bind_variably_modified(node, init)) {
      drop_local(node);
      return;
    }
    if (node->vla_object) return;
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
  // A declarator in error (null), not bound or a typedef's: the items are only read.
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
    local_actions.push_back({nullptr, node, nullptr, 0, 0});
  }
  init_begin(ty_is_complete(node->type) || is_unsized_array(node->type) ? node->type : checked_only, node->ident,
             INIT_ASSIGN);
}

bool local_initializer_active() { return init_active; }

void add_local_assignment(expr* assign) {
  if (assign->tag == EX_ERROR) {
    free_expr_tree(assign);
    return;
  }
  note_local_references(assign);
  local_actions.push_back({assign, nullptr, nullptr, 0, 0, 0});
}

void add_local_string_copy(expr* str, uint32_t at, uint32_t copy, uint32_t bytes) {
  if (init_target == nullptr) {
    free_expr_tree(str);
    return;
  }
  local_actions.push_back({nullptr, init_target, str, copy, bytes, at});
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
  uint32_t widest = 0;
  for (decl_list* n = list; n != nullptr; n = n->next) {
    if (is_global_like(n) || is_static_local(n) || n->vla_object || n->sc == TYPEDEF_SC) continue;
    const local_layout l = layout_of_local(n->type);
    const uint32_t align = n->align > l.align ? n->align : l.align;
    if (align > widest) widest = align;
    total += (align - total % align) % align;
    n->offset = static_cast<int32_t>(total);
    total += l.size;
    if (total > kMaxBlockStorage) fatal("local storage of a block exceeds %d bytes", kMaxBlockStorage);
  }
  // %ebp + 8 is 16-byte aligned, so an area that holds a variable aligned
  // to 16 starts 8 bytes off a multiple of 16 (a padding of 8 at its top
  // makes it so).
  if (widest >= 16) {
    const int64_t rounded = (int64_t(total) + 7) / 8 * 8;
    if (((int64_t(frame_lowest_offset()) - rounded) % 16 + 16) % 16 != 8) total = uint64_t(rounded) + 8;
  }
  const int32_t base = alloc_local_vars(static_cast<int32_t>(total));
  for (decl_list* n = list; n != nullptr; n = n->next) {
    if (is_static_local(n) || n->sc == TYPEDEF_SC) continue;  // bound (and laid down) already
    if (n->vla_object) {
      if (n->rec == nullptr) install_decl(n->ident, n->type, LDECL, AUTO_SC, n->offset, 1, IM_INSTALL);
      continue;
    }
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
  // The array nearest the name becomes a pointer: its own size is not
  // needed; those of the arrays it points to are, in a definition.
  vla_dim* kept = nullptr;
  vla_dim** tail = &kept;
  for (vla_dim* v = node->vla_dims; v != nullptr;) {
    vla_dim* next = v->next;
    if (v->type == type && !node->is_ref) {
      free_expr_tree(v->size);
      delete v;
    } else {
      v->next = nullptr;
      *tail = v;
      tail = &v->next;
    }
    v = next;
  }
  node->vla_dims = nullptr;
  if (!node->is_ref && ty_query(type) == TYARRAY) type = ty_build_ptr(ty_query_array(type, nullptr, nullptr), NO_QUAL);
  if (!node->is_ref && ty_query(type) == TYFUNC) type = ty_build_ptr(type, NO_QUAL);
  plist* p = plist_alloc();
  p->id = node->ident;
  p->type = type;
  p->sc = NO_SC;
  p->is_ref = node->is_ref;
  p->next = nullptr;
  p->last = p;
  p->vla_sizes = kept;
  return p;
}

void compute_param_sizes(plist* list) {
  for (plist* p = list; p != nullptr; p = p->next) {
    if (p->vla_sizes == nullptr) continue;
    if (count_dims(p->vla_sizes) == 0) continue;
    bool unspecified = false;
    for (vla_dim* v = p->vla_sizes; v != nullptr; v = v->next) unspecified = unspecified || v->size == nullptr;
    if (unspecified) {
      // a[][*] in a definition: the size stays unknown to the body.
      free_vla_dims(p->vla_sizes);
      p->vla_sizes = nullptr;
      continue;
    }
    // The parameters' names in the sizes now stand for their frame words.
    for (vla_dim* v = p->vla_sizes; v != nullptr; v = v->next) {
      for_each_frame_var(v->size, [](expr* x) {
        if (x->ident == nullptr) return;
        if (stdr* r = st_lookup(x->ident, nullptr); r != nullptr && r->tag == PDECL) {
          x->offset = r->offset;
          x->is_ref = r->is_ref;
        }
      });
    }
    const int32_t slot = encode_reserve_block_storage(4 * static_cast<int32_t>(count_dims(p->vla_sizes)));
    for (expr* a : run_time_sizes(p->vla_sizes, slot)) {
      encode_expr_statement(a);
      free_expr_tree(a);
    }
    p->vla_sizes = nullptr;
  }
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
  if (node->align != 0) {
    error("alignment specified for parameter `%s'", st_get_id_str(node->ident));
    p = &error_marker;
  } else if (ty_query(node->type) == TYVOID) {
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
  type_rec* type = build_declared_base(b);
  if (bucket_has_restrict(b) && ty_query(type) != TYPTR) {
    error("invalid use of `restrict'");
    return ty_build_basic(TYERROR);
  }
  vla_dim* dims = nullptr;
  type = type_name_walk(type, bucket_qualifier(b), abstract, &dims);
  if (dims == nullptr) return type;
  if (ty_query(type) == TYERROR || st_get_cur_block() == 0) {
    if (ty_query(type) != TYERROR) error("variably modified type at file scope");
    free_vla_dims(dims);
    return ty_build_basic(TYERROR);
  }
  const int32_t slot = encode_reserve_block_storage(4 * static_cast<int32_t>(count_dims(dims)));
  expr* sizes = nullptr;
  for (expr* a : run_time_sizes(dims, slot)) sizes = sizes == nullptr ? a : make_comma_expr(sizes, a);
  type_name_sizes.emplace_back(type, sizes);
  return type;
}

expr* take_type_name_sizes(type_rec* t) {
  for (size_t i = type_name_sizes.size(); i-- > 0;) {
    if (type_name_sizes[i].first != t) continue;
    expr* sizes = type_name_sizes[i].second;
    type_name_sizes.erase(type_name_sizes.begin() + std::ptrdiff_t(i));
    return sizes;
  }
  return nullptr;
}

namespace {
// The type an abstract declarator applies to `type` (qualified by `qual`,
// which the next pointer out records as those of what it points to); the
// variable-length arrays met are added to `dims`, in the order written.
type_rec* type_name_walk(type_rec* type, TYPE_QUALIFIER qual, declarator* abstract, vla_dim** dims) {
  for (declarator* d = abstract; d != nullptr; d = d->inner) {
    switch (d->kind) {
      case DK_POINTER:
        if (d->is_ref) {
          error("reference in type name");
          return ty_build_basic(TYERROR);
        }
        type = ty_build_ptr(type, qual);
        qual = d->qual;
        continue;
      case DK_FUNCTION:
        type = function_type(type, d);
        qual = NO_QUAL;
        continue;
      case DK_ARRAY:
        if ((d->marks & (AM_STATIC | AM_QUALIFIED)) != 0) {
          error("static or type qualifiers in non-parameter array declarator");
          return ty_build_basic(TYERROR);
        }
        if ((d->marks & AM_STAR) != 0) {
          error("`[*]' not allowed in other than function prototype scope");
          return ty_build_basic(TYERROR);
        }
        if (d->dim < 0) {
          type = ty_build_vla(type);
          *dims = new vla_dim{type, d->size, *dims};
          d->size = nullptr;
          continue;
        }
        type = d->dim > 0 || (d->marks & AM_ZERO) != 0 ? ty_build_array(type, DIMENSION_PRESENT, d->dim)
                                                      : ty_build_array(type, NO_DIMENSION, 0);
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
}  // namespace

declarator* make_unsized_array_decl(declarator* inner) {
  if (inner->kind == DK_ERROR) return inner;
  declarator* d = d_alloc();
  d->kind = DK_ARRAY;
  d->dim = 0;
  d->inner = inner;
  d->size = nullptr;
  d->marks = 0;
  if (inner->kind == DK_FUNCTION) {
    error("cannot have function returning array");
    d->kind = DK_ERROR;
    d->inner = nullptr;
  }
  return d;
}

declarator* mark_array_decl(declarator* d, uint8_t marks) {
  if (d->kind == DK_ARRAY) d->marks = static_cast<uint8_t>((d->marks & AM_ZERO) | marks);
  return d;
}

void check_static_assert(expr* e, const char* text) {
  if (e->tag == EX_ERROR) {
    free_expr_tree(e);
    return;
  }
  if (e->tag == EX_FLOATCONST) {
    error("expression in static assertion is not an integer");
  } else if (e->tag != EX_INTCONST) {
    error("expression in static assertion is not constant");
  } else if (const_int_value(e) == 0) {
    error("static assertion failed: \"%s\"", text);
  }
  free_expr_tree(e);
}

uint32_t alignas_value(expr* e) {
  uint32_t align = 0;
  if (e->tag == EX_INTCONST) {
    const int64_t v = const_int_value(e);
    if (v != 0 && (v < 0 || (v & (v - 1)) != 0)) {
      error("requested alignment %lld is not a positive power of 2", static_cast<long long>(v));
    } else if (v > (int64_t{1} << 28)) {
      error("requested alignment %lld is too large", static_cast<long long>(v));
    } else {
      align = uint32_t(v);
    }
  } else if (e->tag != EX_ERROR) {
    error("requested alignment is not an integer constant");
  }
  free_expr_tree(e);
  return align;
}

// The list's first parameter has been noted already.
void begin_prototype_scope() {
  if (prototype_params.empty()) bug("begin_prototype_scope: no parameter noted");
  prototype_starts.push_back(prototype_params.size() - 1);
}

void note_prototype_param(const plist* p) {
  if (p == nullptr || p == &void_marker || p == &error_marker) {
    prototype_params.push_back({nullptr, nullptr, 0});
    return;
  }
  prototype_params.push_back({p->id, p->type, p->is_ref});
}

void end_prototype_scope() {
  if (prototype_starts.empty()) bug("end_prototype_scope: no parameter list open");
  prototype_params.resize(prototype_starts.back());
  prototype_starts.pop_back();
}

expr* prototype_name_expr(hash_rec* id) {
  for (size_t i = prototype_params.size(); i-- > 0;) {
    const prototype_param& p = prototype_params[i];
    if (p.id == nullptr || p.id != id) continue;
    // Its value exists only in the function's frame: the expression serves
    // what needs its type (sizeof, the size of an array parameter).
    expr* e = make_var_expr(id);
    e->type = p.type;
    e->sc = AUTO_SC;
    e->offset = 0;
    e->is_ref = p.is_ref;
    return e;
  }
  return nullptr;
}

void set_for_declaration(bool open) { in_for_declaration = open; }

bool fits_a_member(const decl_list* node) {
  if (!no_parameter_marks(node)) return false;
  if (node->vla_dims == nullptr) return true;
  if (node->ident != nullptr) {
    error("member `%s' of a structure or union cannot have a variably modified type", st_get_id_str(node->ident));
  } else {
    error("a member of a structure or union cannot have a variably modified type");
  }
  return false;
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
