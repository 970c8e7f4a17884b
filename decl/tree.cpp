// Declarators and expression trees.
#include "decl/tree.h"

// ==== declarators and installation ====
// A declarator chain is built inside out by the grammar (the identifier
// first, each suffix or prefix wrapping what was recognised so far) and read
// outside in by insert_decl, which wraps the bucket's base type in one
// pointer, array or function layer per node.  An error anywhere turns the
// chain into one DK_ERROR node, which every enclosing component passes on
// silently.  File-scope names are installed one by one as they are
// recognised; a block's names are laid out and installed together.
#include <cstdint>
#include <new>

#include "codegen/encode.h"
#include "decl/bucket.h"
#include "driver/message.h"
#include "symtab/symtab.h"

namespace {

// Free lists of returned records; nothing returns records in this system,
// so they stay empty and every record is new.
declarator* d_free_list = nullptr;
decl_list* dl_free_list = nullptr;

// A DK_ERROR node replacing the chain from here outward.
declarator* error_decl(declarator* d) {
  d->kind = DK_ERROR;
  d->inner = nullptr;
  return d;
}

// The checks of a function declarator around `inner`.
declarator* finish_function(declarator* d, declarator* inner, plist* params) {
  if (inner != nullptr && inner->kind == DK_FUNCTION) {
    error("cannot have function returning function");
    plist_free_all(params);
    return error_decl(d);
  }
  if (inner != nullptr && inner->kind == DK_ARRAY) {
    error("cannot have array of functions");
    plist_free_all(params);
    return error_decl(d);
  }
  if (duplicate_param(params)) {
    plist_free_all(params);
    return error_decl(d);
  }
  d->params = params;
  d->inner = inner;
  return d;
}

// The checks of an array declarator around `inner`; the size (already
// folded) must be a positive integer constant.  The size node is released.
declarator* finish_array(declarator* d, declarator* inner, expr* size) {
  if (size == nullptr) bug("build_decl: can't handle empty array dimension yet");
  const bool positive = size->tag == EX_INTCONST && size->ival > 0;
  const int32_t dim = positive ? size->ival : 0;
  e_free(size);
  if (!positive) {
    error("illegal array dimension");
    return error_decl(d);
  }
  if (inner != nullptr && inner->kind == DK_FUNCTION) {
    error("cannot have function returning array");
    return error_decl(d);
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

}  // namespace

declarator* d_alloc() {
  if (d_free_list == nullptr) return new declarator;
  declarator* d = d_free_list;
  d_free_list = d->inner;
  return d;
}

decl_list* dl_alloc() {
  if (dl_free_list == nullptr) return new decl_list;
  decl_list* l = dl_free_list;
  dl_free_list = l->next;
  return l;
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
        type = ty_build_array(type, DIMENSION_PRESENT, d->dim);
        continue;
      case DK_ID: {
        decl_list* node = dl_alloc();
        node->ident = d->ident;
        node->type = type;
        node->is_ref = ref ? 1 : 0;
        node->offset = 0;
        node->next = nullptr;
        return node;
      }
      case DK_ERROR:
        return nullptr;
    }
    bug("insert_decl: bad tag field in declarator");
  }
}

decl_list* dl_append(decl_list* list, decl_list* item) {
  if (list == nullptr) return item;
  decl_list* last = list;
  while (last->next != nullptr) last = last->next;
  last->next = item;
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

// The area's first variable lies at its lowest address and each later one
// above it, aligned to its own alignment within the area: char c; double d;
// int i; take offsets 0, 8 and 16, 20 bytes, which the back end rounds up to
// 24.  A block-scope function declaration takes no space and is installed
// like a file-scope prototype, so calls go by name.
void install_alloc_local_decls(decl_list* list) {
  uint64_t total = 0;
  for (decl_list* n = list; n != nullptr; n = n->next) {
    if (ty_query(n->type) == TYFUNC) continue;
    const local_layout l = layout_of_local(n->type);
    total += (l.align - total % l.align) % l.align;
    n->offset = static_cast<int32_t>(total);
    total += l.size;
    if (total > kMaxBlockStorage) fatal("local storage of a block exceeds %d bytes", kMaxBlockStorage);
  }
  const int32_t base = alloc_local_vars(static_cast<int32_t>(total));
  for (decl_list* n = list; n != nullptr; n = n->next) {
    if (ty_query(n->type) == TYFUNC) {
      install_decl(n->ident, n->type, GDECL, NO_SC, 0, 0, IM_INSTALL);
    } else {
      install_decl(n->ident, n->type, LDECL, AUTO_SC, base + n->offset, 0, IM_INSTALL);
    }
  }
}

void plist_free_all(plist* list) {
  while (list != nullptr) {
    plist* next = list->next;
    plist_free(list);
    list = next;
  }
}
// ==== end of declarators and installation ====

// ==== expression trees, operators, conversions, folding ====
//
// Expression trees are built bottom-up by the grammar actions.  Each
// constructor checks its operands, inserts the loads (OP_DEREF) and
// conversions (OP_CONVERT) the operator needs, so that the encoder makes no
// type decisions, and folds operations whose operands are all constants.
// A fault is reported once, where it is found; the node becomes EX_ERROR and
// every constructor passes an EX_ERROR operand on silently.  Parts of a tree
// that a constructor drops are returned to the free lists at once, and a
// whole tree is returned by free_expr_tree once it has been encoded, so the
// memory in use follows the largest statement, not the length of the input.

#include <algorithm>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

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
int32_t e_chunk_used = kChunkRecords;

actual_arg* a_free_list = nullptr;
std::vector<actual_arg*> a_chunks;
int32_t a_chunk_used = kChunkRecords;

// The nodes still to be released by free_expr_tree.
std::vector<expr*> release_pending;

type_rec* basic(TYPETAG tag) { return ty_build_basic(tag); }

TYPETAG tag_of(const expr* e) { return ty_query(e->type); }

bool is_constant(const expr* e) { return e->tag == EX_INTCONST || e->tag == EX_FLOATCONST; }

bool is_pointer(const expr* e) { return tag_of(e) == TYPTR; }

// An EX_VAR node or an indirection whose type is neither a function nor an
// array: a node that stands for the address of an object.
bool is_lvalue(const expr* e) {
  if (e->tag != EX_VAR && !(e->tag == EX_UNOP && e->op == OP_INDIR)) return false;
  TYPETAG t = tag_of(e);
  return t != TYFUNC && t != TYARRAY;
}

// The types whose values the back end neither converts nor stores in every
// combination: a value of such a type can only be copied to its own type.
bool is_untranslated_value_type(TYPETAG t) {
  return t == TYSIGNEDSHORTINT || t == TYUNSIGNEDSHORTINT || t == TYLONGDOUBLE;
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

// Releases the nodes queued in release_pending, and everything below them.
void release_queued() {
  while (!release_pending.empty()) {
    expr* e = release_pending.back();
    release_pending.pop_back();
    if (e->tag == kReleasedTag) continue;
    switch (e->tag) {
      case EX_FCALL:
        release_pending.push_back(e->callee);
        for_each_arg(e->args, [](actual_arg* a) {
          release_pending.push_back(a->arg);
          a_free(a);
        });
        break;
      case EX_BINOP:
        release_pending.push_back(e->left);
        release_pending.push_back(e->right);
        break;
      case EX_UNOP:
        release_pending.push_back(e->operand);
        break;
      case EX_VAR:
      case EX_INTCONST:
      case EX_FLOATCONST:
      case EX_STRCONST:
      case EX_ERROR:
        break;
    }
    e_free(e);
  }
}

// Releases the argument nodes of a list and their trees.
void free_arg_list(actual_arg* list) {
  for_each_arg(list, [](actual_arg* a) {
    release_pending.push_back(a->arg);
    a_free(a);
  });
  release_queued();
}

// Makes `e` an error node, releasing what lay below it.
expr* become_error(expr* e) {
  switch (e->tag) {
    case EX_FCALL:
      release_pending.push_back(e->callee);
      free_arg_list(e->args);
      break;
    case EX_BINOP:
      release_pending.push_back(e->left);
      release_pending.push_back(e->right);
      break;
    case EX_UNOP:
      release_pending.push_back(e->operand);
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

expr* fold_unary(expr* a, EXPR_OP op, TYPETAG target) {
  switch (op) {
    case OP_UPLUS:
      return a;
    case OP_NEG:
      if (a->tag == EX_INTCONST)
        a->ival = static_cast<int32_t>(0u - static_cast<uint32_t>(a->ival));
      else
        a->fval = -a->fval;
      return a;
    case OP_CONVERT:
      if (target == TYDOUBLE && a->tag == EX_INTCONST) {
        double x = a->ival;
        a->tag = EX_FLOATCONST;
        a->type = basic(TYDOUBLE);
        a->fval = x;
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
    default:
      error("illegal binary operation on constant operands");
      return false;
  }
}

// The same for two ints, with 32-bit wrapping: 2147483647 + 1 gives
// -2147483648, and -2147483648 / -1 gives -2147483648 with remainder 0.
bool fold_int(expr* a, int32_t x, int32_t y, EXPR_OP op) {
  uint32_t ux = static_cast<uint32_t>(x), uy = static_cast<uint32_t>(y);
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

expr* fold_binary(expr* a, expr* b, EXPR_OP op) {
  bool ok;
  if (a->tag == EX_FLOATCONST || b->tag == EX_FLOATCONST) {
    double x = a->tag == EX_INTCONST ? a->ival : a->fval;
    double y = b->tag == EX_INTCONST ? b->ival : b->fval;
    bool arith = op == OP_ADD || op == OP_SUB || op == OP_MUL || op == OP_DIV;
    a->tag = arith ? EX_FLOATCONST : EX_INTCONST;
    a->type = basic(arith ? TYDOUBLE : TYSIGNEDINT);
    ok = fold_double(a, x, y, op);
  } else {
    ok = fold_int(a, a->ival, b->ival, op);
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
      if (tag_of(r) != TYSIGNEDINT) {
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
      if (tag_of(r) != TYSIGNEDINT && !ty_test_equality(r->type, l->type)) {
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
      if (op == OP_MOD && tag_of(l) != TYSIGNEDINT) {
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
    case OP_LOGAND:
      error("operator && is not implemented");
      return nullptr;
    case OP_LOGOR:
      error("operator || is not implemented");
      return nullptr;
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
      break;
  }
  bug("make_bin_expr: illegal binary operator");
}

}  // namespace

expr* e_alloc() {
  if (e_free_list != nullptr) {
    expr* e = e_free_list;
    e_free_list = e->next_free;
    return e;
  }
  if (e_chunk_used == kChunkRecords) {
    expr* chunk = new (std::nothrow) expr[kChunkRecords];
    if (chunk == nullptr) fatal("Ran out of mem in \"e_alloc\"");
    e_chunks.push_back(chunk);
    e_chunk_used = 0;
  }
  return &e_chunks.back()[e_chunk_used++];
}

void e_free(expr* e) {
  if (e == nullptr) return;
  e->tag = kReleasedTag;
  e->next_free = e_free_list;
  e_free_list = e;
}

actual_arg* a_alloc() {
  if (a_free_list != nullptr) {
    actual_arg* a = a_free_list;
    a_free_list = a->next;
    return a;
  }
  if (a_chunk_used == kChunkRecords) {
    actual_arg* chunk = new (std::nothrow) actual_arg[kChunkRecords];
    if (chunk == nullptr) fatal("Ran out of mem in \"a_alloc\"");
    a_chunks.push_back(chunk);
    a_chunk_used = 0;
  }
  return &a_chunks.back()[a_chunk_used++];
}

void a_free(actual_arg* a) {
  if (a == nullptr) return;
  a->arg = nullptr;
  a->next = a_free_list;
  a_free_list = a;
}

void free_expr_tree(expr* e) {
  if (e == nullptr) return;
  release_pending.push_back(e);
  release_queued();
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
  // error; it is built once, not searched for at every identifier.
  static type_rec* const provisional = ty_build_func(basic(TYSIGNEDINT), OLDSTYLE, nullptr);
  e->tag = EX_VAR;
  e->type = provisional;
  e->ident = id;
  e->sc = NO_SC;
  e->offset = 0;
  e->is_ref = 0;
  e->right = nullptr;
  return e;
}

void lookup_var(expr* e) {
  if (e->tag != EX_VAR) bug("lookup_var: expression is not a variable");
  int block = 0;
  stdr* r = st_lookup(e->ident, &block);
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
  n->tag = EX_FCALL;
  n->type = result;
  n->callee = f;
  n->args = args;
  n->right = nullptr;
  return n;
}

actual_arg* insert_actual_arg(expr* e, actual_arg* list) {
  if (e->tag == EX_ERROR) {
    free_expr_tree(e);
    return list;
  }
  expr* v = make_unary_conversion(rvalue(e));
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
    case TYFLOAT:
      return make_convert_expr(e, basic(TYDOUBLE));
    case TYSIGNEDCHAR:
      return make_convert_expr(e, basic(TYSIGNEDINT));
    case TYDOUBLE:
    case TYSIGNEDINT:
    case TYPTR:
      return e;
    case TYARRAY:
      return make_convert_expr(e, ty_build_ptr(ty_query_array(e->type, nullptr, nullptr), NO_QUAL));
    case TYFUNC:
      return make_convert_expr(e, ty_build_ptr(e->type, NO_QUAL));
    case TYVOID:
    case TYLONGDOUBLE:
    case TYSIGNEDLONGINT:
    case TYSIGNEDSHORTINT:
    case TYUNSIGNEDLONGINT:
    case TYUNSIGNEDSHORTINT:
    case TYUNSIGNEDINT:
    case TYUNSIGNEDCHAR:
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
      if (!is_scalar(e->type) || is_pointer(e)) {
        error("type mismatch in assignment");
        return become_error(e);
      }
      if (ty_test_equality(e->type, t)) return e;
      // The back end converts neither to nor from the short types and long
      // double: such a value can only be copied to an object of its type.
      TYPETAG source = tag_of(e);
      if (is_untranslated_value_type(source) || is_untranslated_value_type(target)) {
        error("conversion from %s to %s is not implemented", scalar_type_name(source),
              scalar_type_name(target));
        return become_error(e);
      }
      return make_convert_expr(e, t);
    }
    case TYPTR: {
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
  switch (tag_of(e)) {
    case TYDOUBLE:
      return e;
    case TYSIGNEDINT:
      if (other == TYDOUBLE) return make_convert_expr(e, basic(TYDOUBLE));
      if (other == TYSIGNEDINT) return e;
      break;
    case TYFLOAT:
      return make_convert_expr(e, basic(TYDOUBLE));
    default:
      break;
  }
  bug("make_binary_conversion: illegal operand for binary convert");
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
      e = make_unary_conversion(rvalue(e));
      if (e->tag == EX_ERROR) {
        e_free(n);
        return e;
      }
      if (op == OP_NEG && is_pointer(e)) {
        error("illegal pointer operation");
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
    default:
      bug("make_un_expr: illegal unary operator");
  }
  n->tag = EX_UNOP;
  n->op = op;
  n->operand = e;
  if (op == OP_ADDR) {
    n->type = ty_build_ptr(e->type, NO_QUAL);
  } else if (op == OP_INDIR) {
    if (!is_pointer(e)) {
      error("indirection on nonpointer type");
      return fail_node(n, e, nullptr);
    }
    n->type = ty_query_pointer(e->type, nullptr);
  } else {
    n->type = e->type;
  }
  return n;
}

expr* make_bin_expr(expr* l, expr* r, EXPR_OP op) {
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
    r = make_assign_conversion(rvalue(r), l->type);
  } else {
    l = rvalue(l);
    r = rvalue(r);
    l = make_unary_conversion(l);
    r = make_unary_conversion(r);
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
  if (op != OP_ASSIGN && !is_pointer(l) && !is_pointer(r)) {
    l = make_binary_conversion(l, tag_of(r));
    r = make_binary_conversion(r, tag_of(l));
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
  if (op == OP_SUBSCRIPT) return make_un_expr(n, OP_INDIR);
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
  return n;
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
    "OP_EQ",      "OP_NE",    "OP_LOGAND", "OP_LOGOR",   "OP_COMMA",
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
        msgn(" %s", e->op >= 0 && e->op <= OP_COMMA ? kOpNames[e->op] : "?");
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
