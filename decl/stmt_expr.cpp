// Statement expressions.  onecc writes code as it parses, so the statements
// of ({ ... }) are translated when they are read, before the expression
// around them, whose code is written only once its whole statement is
// read.  That is the order C gives wherever the statement expression is
// evaluated exactly once and first: an expression statement, a return, an
// if or switch condition, an argument, the right side of an assignment (as
// in assert and TEMP_FAILURE_RETRY).  The grammar actions refuse the places
// where it is not: a loop's condition and a for loop's third expression
// (evaluated again and again), an operand of &&, || or ?: (evaluated or
// not), the right operand of a comma after side effects, the initializer of
// a local (run only when the block's storage is laid out).
//
// Each expression statement directly inside the braces stores its value in
// the hidden slot; the last one's is the value, so the slot is read with
// the type of the last statement when that was an expression statement.
#include "decl/stmt_expr.h"

#include <vector>

#include "codegen/encode.h"
#include "decl/expr_internal.h"
#include "decl/fdecl.h"
#include "decl/tree.h"
#include "driver/message.h"
#include "symtab/symtab.h"

using namespace tree_detail;

namespace {

// The bytes of the hidden slot: room for any scalar value, a long double's
// 12 included.
constexpr int32_t kSlotBytes = 16;

struct open_stmt_expr {
  int32_t block;       // the block of its braces
  int32_t slot;        // the frame offset of its slot; 0 when in error
  type_rec* pending;   // the type of the value just stored
  type_rec* last;      // the type of the value of its last statement, or null
};

std::vector<open_stmt_expr> open;
std::vector<bool> begun;  // by block depth: its statements have begun
int32_t completed = 0;  // statement expressions completed since stmt_expr_settle
hash_rec* slot_name = nullptr;  // the name of every slot's variable node

bool statements_begun() {
  const auto depth = static_cast<size_t>(st_get_cur_block());
  return depth < begun.size() && begun[depth];
}

// The slot as a variable of type `t`.
expr* slot_var(int32_t offset, type_rec* t) {
  if (slot_name == nullptr) slot_name = st_enter_id("({...})");  // no source name has these characters
  expr* v = make_var_expr(slot_name);
  v->type = t;
  v->sc = AUTO_SC;
  v->offset = offset;
  return v;
}

}  // namespace

void stmt_expr_open() {
  int32_t slot = 0;
  if (fdecl_current_name() == nullptr) {
    error("statement expressions are allowed only inside functions");
  } else if (local_initializer_active() && !statements_begun()) {
    error("a statement expression in the initializer of a block's leading declarations is not supported");
  } else {
    slot = alloc_local_vars(kSlotBytes);
  }
  st_enter_block();
  encode_block_enter();
  open.push_back({st_get_cur_block(), slot, nullptr, nullptr});
  stmt_expr_block_entered();
}

void stmt_expr_block_entered() {
  const auto depth = static_cast<size_t>(st_get_cur_block());
  if (begun.size() <= depth) begun.resize(depth + 1);
  begun[depth] = false;
}

void stmt_expr_statements_begun() {
  const auto depth = static_cast<size_t>(st_get_cur_block());
  if (begun.size() <= depth) begun.resize(depth + 1);
  begun[depth] = true;
}

expr* stmt_expr_statement(expr* e, bool* stored) {
  *stored = false;
  if (open.empty() || open.back().block != st_get_cur_block() || e == nullptr || e->tag == EX_ERROR) return e;
  open_stmt_expr& s = open.back();
  if (ty_query(e->type) == TYVOID || s.slot == 0) return e;
  if (ty_class(tag_of(e)) == TC_AGGREGATE) {
    error("a statement expression of structure or union type is not supported");
    return e;
  }
  // A char, short or float value keeps its type (sizeof ({ c; }) is 1),
  // which the unary conversions would widen.
  const TYPE_CLASS c = ty_class(tag_of(e));
  type_rec* t = c == TC_CHAR || c == TC_SHORT || c == TC_FLOAT ? ty_build_basic(tag_of(e)) : nullptr;
  expr* value = make_unary_conversion(rvalue(e));
  if (value->tag == EX_ERROR) return value;
  if (t == nullptr) t = value->type;
  s.pending = t;
  *stored = true;
  return make_bin_expr(slot_var(s.slot, t), value, OP_ASSIGN);
}

void stmt_expr_count(bool stored) {
  if (open.empty() || open.back().block != st_get_cur_block()) return;
  open.back().last = stored ? open.back().pending : nullptr;
}

expr* stmt_expr_close() {
  encode_block_exit();
  st_exit_block();
  open_stmt_expr s = open.back();
  open.pop_back();
  ++completed;
  // Reported at the "({": outside a function a constant, which a file-scope
  // initializer takes without a further message.
  if (s.slot == 0 && fdecl_current_name() == nullptr) return make_int_const_expr(0);
  if (s.slot == 0) return fail_node(new_node(), nullptr, nullptr);
  // A value of none still reads the slot, so that the trees that hold a
  // statement expression can be told (stmt_expr_within).
  if (s.last == nullptr) return make_cast_expr(basic(TYVOID), rvalue(slot_var(s.slot, basic(TYSIGNEDINT))));
  return rvalue(slot_var(s.slot, s.last));
}

bool stmt_expr_pending() { return completed != 0; }

void stmt_expr_settle() { completed = 0; }

bool stmt_expr_within(const expr* e) {
  if (e == nullptr) return false;
  switch (e->tag) {
    case EX_VAR:
      return e->ident == slot_name && slot_name != nullptr;
    case EX_FCALL: {
      if (stmt_expr_within(e->callee)) return true;
      if (e->args == nullptr) return false;
      const actual_arg* a = e->args;
      do {
        a = a->next;
        if (stmt_expr_within(a->arg)) return true;
      } while (a != e->args);
      return false;
    }
    case EX_INTCONST:
    case EX_FLOATCONST:
    case EX_STRCONST:
    case EX_ERROR:
      return false;
    case EX_BINOP:
      return stmt_expr_within(e->left) || stmt_expr_within(e->right);
    case EX_UNOP:
      return e->op != OP_TARGET && stmt_expr_within(e->operand);
  }
  return false;
}

bool stmt_expr_free_of_effects(const expr* e) {
  if (e == nullptr) return true;
  switch (e->tag) {
    case EX_VAR:
    case EX_INTCONST:
    case EX_FLOATCONST:
    case EX_STRCONST:
    case EX_ERROR:
      return true;
    case EX_FCALL:
      return false;
    case EX_BINOP:
      return e->op != OP_ASSIGN && e->op != OP_COPY && stmt_expr_free_of_effects(e->left) && stmt_expr_free_of_effects(e->right);
    case EX_UNOP:
      return e->op != OP_POSTINC && e->op != OP_POSTDEC && e->op != OP_PREINC && e->op != OP_PREDEC &&
             e->op != OP_VA_ARG && e->op != OP_VA_START && stmt_expr_free_of_effects(e->operand);
  }
  return false;
}
