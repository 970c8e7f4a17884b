// Test support: the builders, texts and capture of tests/support/trees.h.
#include "tests/support/trees.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "backend/backend-x86.h"
#include "driver/message.h"
#include "symtab/symtab.h"
#include "symtab/utils.h"

// Builds types and expression trees through the compiler's own constructors, renders them as
// compact text, and captures what a step writes, so tests can compare plain strings. The type and
// symbol tables have to be set up first, and names bound, before trees refer to them. The text
// side recurses over a tree and appends each node's type text. Capture works on process-wide
// state, file descriptor 1 and errfp, and puts both back before it returns.
type_rec* T(TYPETAG tag) { return ty_build_basic(tag); }
type_rec* ptr(type_rec* t) { return ty_build_ptr(t, NO_QUAL); }
type_rec* arr(type_rec* t, int32_t n) { return ty_build_array(t, DIMENSION_PRESENT, n); }
type_rec* fn(type_rec* result) { return ty_build_func(result, OLDSTYLE, nullptr); }

// The flag is set on the first call and never cleared, so later calls return at once and names
// bound by earlier tests stay bound.
void init_types_and_symtab_once() {
  static bool done = false;
  if (done) return;
  done = true;
  ty_types_init();
  st_init_symtab();
}

void declare_name(const char* name, type_rec* t, STORAGE_CLASS sc, int32_t offset, int32_t is_ref) {
  stdr* r = stdr_alloc();
  r->tag = sc == AUTO_SC ? (is_ref ? PDECL : LDECL) : GDECL;
  r->type = t;
  r->sc = sc;
  r->offset = offset;
  r->is_ref = is_ref;
  r->err = 0;
  // Any result but 1 stops the whole program, so a test cannot go on with a name bound to
  // something other than it asked for.
  if (st_install(st_enter_id(name), r) != 1) {
    fprintf(stderr, "declare_name: %s is bound already\n", name);
    abort();
  }
}

expr* var(const char* name) {
  expr* e = make_var_expr(st_enter_id(name));
  lookup_var(e);
  return e;
}
expr* num(int32_t v) { return make_int_const_expr(v); }
expr* dbl(double v) { return make_float_const_expr(v); }
expr* str(const char* s) { return make_string_const_expr(const_cast<char*>(s)); }
expr* bin(expr* l, EXPR_OP op, expr* r) { return make_bin_expr(l, r, op); }
expr* un(EXPR_OP op, expr* e) { return make_un_expr(e, op); }
expr* call(expr* f, std::vector<expr*> args) {
  // The list is circular and its handle is the last argument: each insertion returns the new
  // handle, and null stands for no arguments.
  actual_arg* list = nullptr;
  for (expr* a : args) list = insert_actual_arg(a, list);
  return make_fcall_expr(f, list);
}

std::string tname(type_rec* t) {
  switch (ty_query(t)) {
    case TYVOID: return "void";
    case TYFLOAT: return "float";
    case TYDOUBLE: return "double";
    case TYSIGNEDINT: return "int";
    case TYUNSIGNEDINT: return "uint";
    case TYSIGNEDLONGINT: return "long";
    case TYUNSIGNEDLONGINT: return "ulong";
    case TYSIGNEDCHAR: return "char";
    case TYUNSIGNEDCHAR: return "uchar";
    case TYSIGNEDSHORTINT: return "short";
    case TYUNSIGNEDSHORTINT: return "ushort";
    case TYSIGNEDLONGLONGINT: return "llong";
    case TYUNSIGNEDLONGLONGINT: return "ullong";
    case TYLONGDOUBLE: return "ldouble";
    case TYBOOL: return "bool";
    case TYPTR: return "ptr(" + tname(ty_query_pointer(t, nullptr)) + ")";
    case TYARRAY: {
      DIMFLAG flag;
      int32_t dim;
      type_rec* el = ty_query_array(t, &flag, &dim);
      // The dimension is printed only when the flag says there is one, so an array without a bound
      // gives arr[](int).
      return "arr[" + (flag == DIMENSION_PRESENT ? std::to_string(dim) : std::string()) + "](" + tname(el) + ")";
    }
    case TYFUNC: return "func(" + tname(ty_query_func(t, nullptr, nullptr)) + ")";
    default: return "tag" + std::to_string(ty_query(t));
  }
}

namespace {

// Indexed directly by an operator's EXPR_OP value, so the order here must follow that enumeration.
const char* const kOpNames[] = {
    "CONVERT", "DEREF", "ASSIGN", "POSTINC", "POSTDEC", "PREINC", "PREDEC", "INDIR", "ADDR",
    "SUBSCRIPT", "UPLUS", "NEG", "MUL", "DIV", "MOD", "ADD", "SUB", "LT", "GT", "LE", "GE",
    "EQ", "NE", "LOGAND", "LOGOR", "COMMA", "BITNOT", "LOGNOT", "SHL", "SHR", "BITAND", "BITXOR",
    "BITOR", "COND", "COLON", "TARGET"};

std::string float_text(double x) {
  char buf[64];
  snprintf(buf, sizeof buf, "%g", x);
  std::string s = buf;
  // Keeps a whole value from reading like an integer: 2 prints as "2" and becomes "2.0". Text with
  // a point or exponent stays as it is, and so do inf and nan, caught by their letters.
  if (s.find_first_of(".ein") == std::string::npos) s += ".0";
  return s;
}

std::string shape_of(expr* e, bool typed) {
  switch (e->tag) {
    case EX_VAR: return st_get_id_str(e->ident);
    case EX_INTCONST: {
      // A long long shows its 64-bit value and type, as a typed shape does.
      const TYPETAG t = ty_query(e->type);
      const std::string v = ty_is_long_long(t) ? std::to_string(e->llval) : std::to_string(e->ival);
      if (typed || ty_is_long_long(t) || t == TYBOOL) return v + ":" + tname(e->type);
      return v + (t == TYSIGNEDCHAR ? ":char" : "");
    }
    case EX_FLOATCONST:
      if (ty_query(e->type) == TYLONGDOUBLE) return float_text(double(const_float_value(e))) + ":ldouble";
      return typed ? std::to_string(e->fval) : float_text(e->fval);
    case EX_STRCONST: return std::string("\"") + e->str + "\"";
    case EX_UNOP:
      if (typed && e->op == OP_TARGET) return "TARGET:" + tname(e->type);
      return std::string(kOpNames[e->op]) + ":" + tname(e->type) + "(" + shape_of(e->operand, typed) + ")";
    case EX_BINOP:
      return std::string(kOpNames[e->op]) + ":" + tname(e->type) + "(" + shape_of(e->left, typed) + ", " +
             shape_of(e->right, typed) + ")";
    case EX_FCALL: {
      std::string s = "CALL:" + tname(e->type) + "(" + shape_of(e->callee, typed) + ";";
      if (e->args != nullptr) {
        actual_arg* a = e->args->next;  // the first argument follows the last
        for (;;) {
          s += " " + shape_of(a->arg, typed);
          // Tested after the append, so a single argument, which is its own successor, is printed
          // exactly once.
          if (a == e->args) break;
          a = a->next;
        }
      }
      return s + ")";
    }
    case EX_ERROR: return "ERROR";
  }
  return "?";
}

std::string read_all(FILE* f) {
  // Writing left the file position at the end, so reading has to start over from the beginning.
  rewind(f);
  std::string text;
  char buf[1 << 16];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  return text;
}

}  // namespace

std::string shape(expr* e) { return shape_of(e, false); }
std::string typed_shape(expr* e) { return shape_of(e, true); }

Written written_by(const std::function<void()>& step) {
  // Empties the back end's buffer and then stdio's, so text pending from before the step goes to
  // the real stdout and not into the capture.
  b_flush_output();
  fflush(stdout);
  FILE* out_file = tmpfile();
  FILE* err_file = tmpfile();
  FILE* saved_errfp = errfp;
  errfp = err_file;
  // Keeps the real stdout open under another descriptor while 1 points at the temporary file. The
  // step must return normally, because the restoring follows it.
  const int saved_stdout = dup(1);
  dup2(fileno(out_file), 1);
  step();
  // Both buffers must be emptied while descriptor 1 is still the temporary file; otherwise the
  // step's last output would land in the real stdout.
  b_flush_output();
  fflush(stdout);
  dup2(saved_stdout, 1);
  close(saved_stdout);
  fflush(err_file);
  errfp = saved_errfp;
  Written w{read_all(out_file), read_all(err_file)};
  fclose(out_file);
  fclose(err_file);
  return w;
}

std::string diagnostics(const std::function<void()>& step) {
  const std::string all = written_by(step).err;
  std::string out;
  size_t pos = 0;
  while (pos < all.size()) {
    size_t end = all.find('\n', pos);
    if (end == std::string::npos) end = all.size();
    std::string line = all.substr(pos, end - pos);
    size_t colon = line.rfind("line ", 0) == 0 ? line.find(": ") : std::string::npos;
    out += (colon == std::string::npos ? line : line.substr(colon + 2)) + "\n";
    pos = end + 1;
  }
  return out;
}
