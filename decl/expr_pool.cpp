// The node pool of expression trees: expr and actual_arg records carved
// from chunks, handed out most recently returned first, and the release of
// whole trees without recursion.
#include "decl/expr.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

#include "decl/expr_internal.h"
#include "driver/message.h"
#include "symtab/symtab.h"

namespace {
// Nodes are carved from chunks taken from the general allocator; returned
// nodes go on a free list and are handed out again, most recent first.
constexpr int32_t kChunkRecords = 1024;

// The tag of a node on the free list, so that a node reached twice while a
// tree is released is returned once.
constexpr EXPR_TAG kReleasedTag = static_cast<EXPR_TAG>(-1);

std::vector<expr*> e_chunks;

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
}  // namespace

namespace tree_detail {

expr* e_free_list = nullptr;

[[gnu::noinline]] expr* e_alloc_fresh() { return take_fresh(e_chunks, e_chunk_used, "Ran out of mem in \"e_alloc\""); }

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


}  // namespace tree_detail

using namespace tree_detail;

expr* e_alloc() { return new_node(); }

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
    "OP_TARGET",  "OP_VA_START", "OP_VA_ARG", "OP_VA_END", "OP_MEMBER", "OP_VALUE_MEMBER", "OP_COPY",
    "OP_VALUE_ELEMENT",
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
        if (ty_is_long_long(ty_query(e->type))) {
          msgn(" %lld", static_cast<long long>(e->llval));
        } else {
          msgn(" %d", e->ival);
        }
        break;
      case EX_FLOATCONST:
        if (ty_query(e->type) == TYLONGDOUBLE) {
          msgn(" %.20Le", const_float_value(e));
        } else {
          msgn(" %.16e", e->fval);
        }
        break;
      case EX_STRCONST:
        msgn(" \"%s\"", e->str);
        break;
      case EX_BINOP:
      case EX_UNOP:
        msgn(" %s", e->op >= 0 && e->op <= OP_VALUE_ELEMENT ? kOpNames[e->op] : "?");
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
        if (e->op != OP_VA_END) todo.push_back({e->operand, it.depth + 1});  // va_end has none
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
