// The __builtin_ functions of GNU C that the C library's headers and
// portable programs call.  Each becomes an ordinary expression: a constant
// (__builtin_inf, __builtin_nan, __builtin_constant_p), an operator on its
// arguments (__builtin_expect, the comparisons of <math.h>), or a call of a
// routine of the C library or of gcc's support library libgcc, which
// gcc -m32 links into every program (the bit built-ins: __builtin_clz (x) is
// a call of __clzsi2 (x)).  So no built-in needs an operation of its own in
// the back end.
#include "decl/builtins.h"

#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "decl/expr_internal.h"
#include "driver/message.h"
#include "symtab/symtab.h"
#include "symtab/utils.h"
#include "types/aggregates.h"

using namespace tree_detail;

namespace {

// The arguments of a list as written, the list's nodes released.
std::vector<expr*> take_args(actual_arg* list) {
  std::vector<expr*> out;
  if (list == nullptr) return out;
  actual_arg* a = list->next;  // the list is circular, `list` its last node
  for (;;) {
    actual_arg* next = a->next;
    out.push_back(a->arg);
    bool last = a == list;
    a_free(a);
    if (last) break;
    a = next;
  }
  return out;
}

// The value that stands for a built-in call in error (reported).
expr* error_value() { return fail_node(new_node(), nullptr, nullptr); }

// A copy of a tree that has_no_effects accepts.
expr* copy_expr_tree(const expr* e) {
  if (e == nullptr) return nullptr;
  expr* n = new_node();
  *n = *e;
  if (e->tag == EX_UNOP) n->operand = copy_expr_tree(e->operand);
  return n;
}

void free_all(std::vector<expr*>& args) {
  for (expr* e : args) free_expr_tree(e);
  args.clear();
}

// Whether `e` may be evaluated twice: it reads variables and constants only.
bool has_no_effects(const expr* e) {
  if (e == nullptr) return true;
  switch (e->tag) {
    case EX_VAR:
    case EX_INTCONST:
    case EX_FLOATCONST:
    case EX_STRCONST:
      return true;
    case EX_UNOP:
      return (e->op == OP_DEREF || e->op == OP_CONVERT || e->op == OP_NEG || e->op == OP_UPLUS) &&
             has_no_effects(e->operand);
    case EX_FCALL:
    case EX_BINOP:
    case EX_ERROR:
      return false;
  }
  return false;
}

// A call of the external function `name`, of the prototype
// result name (param) when it has an argument and result name (void) when
// not (the C library's and libgcc's routines behind the built-ins).
expr* call_routine(const char* name, TYPETAG result, TYPETAG param, std::vector<expr*> args) {
  plist* params = nullptr;
  if (!args.empty()) {
    params = plist_alloc();
    *params = plist{};
    params->type = basic(param);
    params->sc = NO_SC;
    params->last = params;
  }
  expr* f = make_var_expr(st_enter_id(name));
  f->type = ty_build_func(basic(result), PROTOTYPE, params);
  f->sc = EXTERN_SC;
  actual_arg* list = nullptr;
  for (expr* a : args) list = insert_actual_arg(a, list);
  return make_fcall_expr(f, list);
}

// The C library functions that __builtin_NAME calls when NAME is declared.
constexpr std::string_view kLibraryNames[] = {
    "abort",  "abs",     "calloc",  "exit",   "fabs",   "free",   "labs",   "malloc", "memchr",
    "memcmp", "memcpy",  "memmove", "memset", "printf", "putchar", "puts",  "realloc", "snprintf",
    "sprintf", "sqrt",   "strcat",  "strchr", "strcmp", "strcpy", "strlen", "strncmp", "strncpy",
    "strrchr",
};

struct Routine {
  std::string_view name;  // after __builtin_
  const char* routine;
  TYPETAG result;
  TYPETAG param;
};

// The built-ins that are calls of one routine.
constexpr Routine kRoutines[] = {
    {"clz", "__clzsi2", TYSIGNEDINT, TYUNSIGNEDINT},
    {"clzl", "__clzsi2", TYSIGNEDINT, TYUNSIGNEDINT},
    {"ctz", "__ctzsi2", TYSIGNEDINT, TYUNSIGNEDINT},
    {"ctzl", "__ctzsi2", TYSIGNEDINT, TYUNSIGNEDINT},
    {"popcount", "__popcountsi2", TYSIGNEDINT, TYUNSIGNEDINT},
    {"popcountl", "__popcountsi2", TYSIGNEDINT, TYUNSIGNEDINT},
    {"parity", "__paritysi2", TYSIGNEDINT, TYUNSIGNEDINT},
    {"parityl", "__paritysi2", TYSIGNEDINT, TYUNSIGNEDINT},
    {"ffs", "__ffssi2", TYSIGNEDINT, TYSIGNEDINT},
    {"ffsl", "__ffssi2", TYSIGNEDINT, TYSIGNEDINT},
    {"bswap32", "__bswapsi2", TYUNSIGNEDINT, TYUNSIGNEDINT},
    {"signbit", "__signbit", TYSIGNEDINT, TYDOUBLE},
    // Until long double values are translated, a long double's sign is
    // read from the double it converts to (the same sign, also for zeros,
    // infinities and NaNs).
    {"signbitl", "__signbit", TYSIGNEDINT, TYDOUBLE},
};

struct Compare {
  std::string_view name;
  EXPR_OP op;
};

constexpr Compare kCompares[] = {
    {"isgreater", OP_GT}, {"isgreaterequal", OP_GE}, {"isless", OP_LT}, {"islessequal", OP_LE},
};

// The number of arguments a built-in takes, checked: false after a report
// (the arguments are then released).
bool arity(std::vector<expr*>& args, size_t n, const char* name) {
  bool in_error = false;
  for (const expr* e : args) in_error = in_error || e->tag == EX_ERROR;
  if (args.size() != n) {
    error("too %s arguments to function `%s'", args.size() < n ? "few" : "many", name);
  } else if (!in_error) {
    return true;
  }
  free_all(args);
  return false;
}

// HUGE_VAL and INFINITY; NAN.
expr* float_constant(std::string_view suffix, double value) {
  if (suffix == "f") return make_typed_float_const_expr(value, TYFLOAT);
  return make_typed_float_const_expr(value, TYDOUBLE);
}

// __builtin_islessgreater and __builtin_isunordered read each operand
// twice: x < y || x > y, and x != x || y != y.
expr* two_reads(std::string_view name, std::vector<expr*>& args, const char* full) {
  if (!has_no_effects(args[0]) || !has_no_effects(args[1])) {
    error("the arguments of `%s' must be variables or constants", full);
    free_all(args);
    return error_value();
  }
  expr* x2 = copy_expr_tree(args[0]);
  expr* y2 = copy_expr_tree(args[1]);
  if (name == "islessgreater")
    return make_bin_expr(make_bin_expr(args[0], args[1], OP_LT), make_bin_expr(x2, y2, OP_GT), OP_LOGOR);
  return make_bin_expr(make_bin_expr(args[0], x2, OP_NE), make_bin_expr(args[1], y2, OP_NE), OP_LOGOR);
}

}  // namespace

expr* make_builtin_call(const char* full, actual_arg* list) {
  std::vector<expr*> args = take_args(list);
  const std::string_view name = std::string_view(full).substr(strlen("__builtin_"));
  for (const Routine& r : kRoutines) {
    if (r.name != name) continue;
    if (!arity(args, 1, full)) return error_value();
    return call_routine(r.routine, r.result, r.param, std::move(args));
  }
  for (const Compare& c : kCompares) {
    if (c.name != name) continue;
    if (!arity(args, 2, full)) return error_value();
    return make_bin_expr(args[0], args[1], c.op);
  }
  if (name == "islessgreater" || name == "isunordered") {
    if (!arity(args, 2, full)) return error_value();
    return two_reads(name, args, full);
  }
  if (name == "expect") {
    if (!arity(args, 2, full)) return error_value();
    free_expr_tree(args[1]);
    return args[0];
  }
  if (name == "constant_p") {
    if (!arity(args, 1, full)) return error_value();
    const bool constant = is_constant(args[0]);
    free_all(args);
    return make_int_const_expr(constant ? 1 : 0);
  }
  for (std::string_view base : {"inf", "huge_val"}) {
    if (name.substr(0, base.size()) != base || name.size() > base.size() + 1) continue;
    if (name.size() == base.size() + 1 && name.back() != 'f' && name.back() != 'l') continue;
    if (!arity(args, 0, full)) return error_value();
    return float_constant(name.substr(base.size()), HUGE_VAL);
  }
  if (name == "nan" || name == "nanf" || name == "nanl") {
    if (!arity(args, 1, full)) return error_value();
    const bool is_string = args[0]->tag == EX_STRCONST;
    free_all(args);
    if (!is_string) {
      error("the argument of `%s' must be a string literal", full);
      return error_value();
    }
    return float_constant(name.substr(3), NAN);
  }
  if (name == "signbitf") {
    // gcc's value for a float is the sign bit itself, 1 (for a double and a
    // long double it is the x87's sign flag, 512, as __signbit's).
    if (!arity(args, 1, full)) return error_value();
    expr* flag = call_routine("__signbitf", TYSIGNEDINT, TYFLOAT, std::move(args));
    return make_bin_expr(flag, make_int_const_expr(0), OP_NE);
  }
  if (name == "bswap16") {
    if (!arity(args, 1, full)) return error_value();
    expr* word = call_routine("__bswapsi2", TYUNSIGNEDINT, TYUNSIGNEDINT, std::move(args));
    return make_cast_expr(basic(TYUNSIGNEDSHORTINT), make_bin_expr(word, make_int_const_expr(16), OP_SHR));
  }
  if (name == "trap") {
    if (!arity(args, 0, full)) return error_value();
    return call_routine("abort", TYVOID, TYSIGNEDINT, {});
  }
  if (name == "unreachable") {
    if (!arity(args, 0, full)) return error_value();
    return make_cast_expr(basic(TYVOID), make_int_const_expr(0));
  }
  for (std::string_view library : kLibraryNames) {
    if (library != name) continue;
    hash_rec* id = st_enter_id(std::string(library).c_str());
    actual_arg* again = nullptr;
    for (expr* a : args) again = insert_actual_arg(a, again);
    return make_fcall_expr(make_identifier_expr(id), again);
  }
  free_all(args);
  error("unknown built-in function `%s'", full);
  return error_value();
}

struct offsetof_walk {
  type_rec* type;   // of the subobject reached
  uint64_t offset;  // its offset in bytes
  bool err;         // a step was reported
};

offsetof_walk* offsetof_begin(type_rec* type, hash_rec* member) {
  auto* w = new offsetof_walk{type, 0, ty_query(type) == TYERROR};
  return offsetof_member(w, member);
}

offsetof_walk* offsetof_member(offsetof_walk* w, hash_rec* member) {
  if (w->err) return w;
  const char* name = st_get_id_str(member);
  if (ty_class(ty_query(w->type)) != TC_AGGREGATE || ty_query(w->type) == TYENUM) {
    error("request for member `%s' in something not a structure or union", name);
    w->err = true;
    return w;
  }
  if (!ty_is_complete(w->type)) {
    error("use of incomplete type `%s'", ty_tag_text(w->type));
    w->err = true;
    return w;
  }
  uint32_t offset = 0;
  const memlist* m = ty_find_member(w->type, member, &offset);
  if (m == nullptr) {
    error("`%s' has no member named `%s'", ty_tag_text(w->type), name);
    w->err = true;
    return w;
  }
  if (ty_query(m->type) == TYBITFIELD) {
    error("cannot take the address of a bit-field");
    w->err = true;
    return w;
  }
  w->offset += offset;
  w->type = m->type;
  return w;
}

offsetof_walk* offsetof_index(offsetof_walk* w, expr* index) {
  const bool constant = index->tag == EX_INTCONST;
  const int64_t i = constant ? int64_t(index->ival) : 0;
  free_expr_tree(index);
  if (w->err) return w;
  if (ty_query(w->type) != TYARRAY) {
    error("subscripted value is not an array in `__builtin_offsetof'");
    w->err = true;
    return w;
  }
  if (!constant) {
    error("array index in `__builtin_offsetof' is not an integer constant");
    w->err = true;
    return w;
  }
  type_rec* element = ty_query_array(w->type, nullptr, nullptr);
  w->offset = uint64_t(int64_t(w->offset) + i * int64_t(ty_object_size(element)));
  w->type = element;
  return w;
}

expr* offsetof_end(offsetof_walk* w) {
  const bool err = w->err;
  const uint64_t offset = w->offset;
  delete w;
  if (err) return error_value();
  return make_typed_int_const_expr(int32_t(uint32_t(offset)), TYUNSIGNEDINT);
}
