// Expression trees built through their constructors: the shapes and types
// the operators produce, every diagnostic of the operators, conversions and
// the folder, the folding arithmetic, and the free lists.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "decl/tree.h"
#include "driver/message.h"
#include "symtab/symtab.h"
#include "symtab/utils.h"
#include "types/types.h"

namespace {

type_rec* T(TYPETAG tag) { return ty_build_basic(tag); }
type_rec* ptr(type_rec* t) { return ty_build_ptr(t, NO_QUAL); }
type_rec* arr(type_rec* t, int32_t n) { return ty_build_array(t, DIMENSION_PRESENT, n); }
type_rec* fn(type_rec* result) { return ty_build_func(result, PROTOTYPE, nullptr); }

// A compact text of a type: int, char, uint, ptr(int), arr[3](int), func(int).
std::string tname(type_rec* t) {
  switch (ty_query(t)) {
    case TYVOID: return "void";
    case TYFLOAT: return "float";
    case TYDOUBLE: return "double";
    case TYSIGNEDINT: return "int";
    case TYUNSIGNEDINT: return "uint";
    case TYSIGNEDCHAR: return "char";
    case TYUNSIGNEDCHAR: return "uchar";
    case TYSIGNEDSHORTINT: return "short";
    case TYPTR: return "ptr(" + tname(ty_query_pointer(t, nullptr)) + ")";
    case TYARRAY: {
      DIMFLAG flag;
      int32_t dim;
      type_rec* el = ty_query_array(t, &flag, &dim);
      return "arr[" + (flag == DIMENSION_PRESENT ? std::to_string(dim) : std::string()) + "](" +
             tname(el) + ")";
    }
    case TYFUNC: return "func(" + tname(ty_query_func(t, nullptr, nullptr)) + ")";
    default: return "tag" + std::to_string(ty_query(t));
  }
}

const char* const op_names[] = {
    "CONVERT", "DEREF", "ASSIGN", "POSTINC", "POSTDEC", "PREINC", "PREDEC", "INDIR", "ADDR",
    "SUBSCRIPT", "UPLUS", "NEG", "MUL", "DIV", "MOD", "ADD", "SUB", "LT", "GT", "LE", "GE",
    "EQ", "NE", "LOGAND", "LOGOR", "COMMA", "BITNOT", "LOGNOT", "SHL", "SHR", "BITAND", "BITXOR",
    "BITOR", "COND", "COLON", "TARGET"};

std::string float_text(double x) {
  char buf[64];
  snprintf(buf, sizeof buf, "%g", x);
  std::string s = buf;
  if (s.find_first_of(".ein") == std::string::npos) s += ".0";
  return s;
}

// The shape of a tree: variables by name, constants by value (an int
// constant of type char as 44:char), operators as OP:type(operands), a call
// as CALL:type(callee; arguments in order).
std::string shape(expr* e) {
  switch (e->tag) {
    case EX_VAR: return st_get_id_str(e->ident);
    case EX_INTCONST:
      return std::to_string(e->ival) + (ty_query(e->type) == TYSIGNEDCHAR ? ":char" : "");
    case EX_FLOATCONST: return float_text(e->fval);
    case EX_STRCONST: return std::string("\"") + e->str + "\"";
    case EX_UNOP:
      return std::string(op_names[e->op]) + ":" + tname(e->type) + "(" + shape(e->operand) + ")";
    case EX_BINOP:
      return std::string(op_names[e->op]) + ":" + tname(e->type) + "(" + shape(e->left) + ", " +
             shape(e->right) + ")";
    case EX_FCALL: {
      std::string s = "CALL:" + tname(e->type) + "(" + shape(e->callee) + ";";
      if (e->args != nullptr) {
        actual_arg* a = e->args->next;  // the first argument follows the last
        for (;;) {
          s += " " + shape(a->arg);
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

// The diagnostics written while `f` runs, with "line N: " removed.
std::string diagnostics(const std::function<void()>& f) {
  FILE* saved = errfp;
  FILE* tmp = tmpfile();
  errfp = tmp;
  f();
  fflush(tmp);
  errfp = saved;
  rewind(tmp);
  std::string all, out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, tmp)) > 0) all.append(buf, n);
  fclose(tmp);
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

// The variables of the tests, declared in a block of their own.
class ExprTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static bool done = false;
    if (!done) {
      ty_types_init();
      st_init_symtab();
      done = true;
    }
  }
  void SetUp() override {
    st_enter_block();
    declare("x", T(TYSIGNEDINT));
    declare("y", T(TYSIGNEDINT));
    declare("c", T(TYSIGNEDCHAR));
    declare("u", T(TYUNSIGNEDINT));
    declare("sh", T(TYSIGNEDSHORTINT));
    declare("ld", T(TYLONGDOUBLE));
    declare("fv", T(TYFLOAT));
    declare("d", T(TYDOUBLE));
    declare("p", ptr(T(TYSIGNEDINT)));
    declare("q", ptr(T(TYSIGNEDINT)));
    declare("cp", ptr(T(TYSIGNEDCHAR)));
    declare("dp", ptr(T(TYDOUBLE)));
    declare("a", arr(T(TYSIGNEDINT), 3));
    declare("g", fn(T(TYSIGNEDINT)));
    declare("fp", ptr(fn(T(TYSIGNEDINT))));
    declare("loc", T(TYSIGNEDINT), AUTO_SC, -8);
  }
  void TearDown() override { st_exit_block(); }

  static void declare(const char* name, type_rec* t, STORAGE_CLASS sc = NO_SC, int32_t off = 0) {
    stdr* r = stdr_alloc();
    r->tag = sc == AUTO_SC ? LDECL : GDECL;
    r->type = t;
    r->sc = sc;
    r->offset = off;
    r->is_ref = 0;
    r->err = 0;
    ASSERT_EQ(st_install(st_enter_id(name), r), 1) << name;
  }
};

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
  actual_arg* list = nullptr;
  for (expr* a : args) list = insert_actual_arg(a, list);
  return make_fcall_expr(f, list);
}

struct ShapeCase {
  const char* name;
  std::function<expr*()> build;
  const char* shape;
};

TEST_F(ExprTest, ResultingShapes) {
  const ShapeCase cases[] = {
      {"assign sum", [] { return bin(var("x"), OP_ASSIGN, bin(var("y"), OP_ADD, num(1))); },
       "ASSIGN:int(x, ADD:int(DEREF:int(y), 1))"},
      {"subscript as rvalue", [] { return rvalue(bin(var("a"), OP_SUBSCRIPT, var("x"))); },
       "DEREF:int(INDIR:int(ADD:ptr(int)(CONVERT:ptr(int)(a), DEREF:int(x))))"},
      {"subscript reversed", [] { return bin(var("x"), OP_SUBSCRIPT, var("a")); },
       "INDIR:int(ADD:ptr(int)(CONVERT:ptr(int)(a), DEREF:int(x)))"},
      {"pointer difference", [] { return bin(var("p"), OP_SUB, var("q")); },
       "SUB:int(DEREF:ptr(int)(p), DEREF:ptr(int)(q))"},
      {"pointer plus int", [] { return bin(var("p"), OP_ADD, num(1)); },
       "ADD:ptr(int)(DEREF:ptr(int)(p), 1)"},
      {"int plus pointer", [] { return bin(num(1), OP_ADD, var("p")); },
       "ADD:ptr(int)(DEREF:ptr(int)(p), 1)"},
      {"pointer minus int", [] { return bin(var("p"), OP_SUB, num(2)); },
       "SUB:ptr(int)(DEREF:ptr(int)(p), 2)"},
      {"int plus double", [] { return bin(var("x"), OP_ADD, dbl(1.5)); },
       "ADD:double(CONVERT:double(DEREF:int(x)), 1.5)"},
      {"postincrement", [] { return un(OP_POSTINC, var("x")); }, "POSTINC:int(x)"},
      {"predecrement of pointer", [] { return un(OP_PREDEC, var("p")); }, "PREDEC:ptr(int)(p)"},
      {"folded product", [] { return bin(num(1), OP_ADD, bin(num(2), OP_MUL, num(3))); }, "7"},
      {"partly folded", [] { return bin(var("x"), OP_ADD, bin(num(2), OP_MUL, num(3))); },
       "ADD:int(DEREF:int(x), 6)"},
      {"char operand", [] { return bin(var("c"), OP_ADD, num(1)); },
       "ADD:int(CONVERT:int(DEREF:char(c)), 1)"},
      {"float operand", [] { return bin(var("fv"), OP_ADD, num(1)); },
       "ADD:double(CONVERT:double(DEREF:float(fv)), CONVERT:double(1))"},
      {"relation of int and double", [] { return bin(var("x"), OP_LT, dbl(1.5)); },
       "LT:int(CONVERT:double(DEREF:int(x)), 1.5)"},
      {"pointer equals zero", [] { return bin(var("p"), OP_EQ, num(0)); },
       "EQ:int(DEREF:ptr(int)(p), CONVERT:ptr(int)(0))"},
      {"zero equals pointer", [] { return bin(num(0), OP_NE, var("p")); },
       "NE:int(CONVERT:ptr(int)(0), DEREF:ptr(int)(p))"},
      {"pointer relation", [] { return bin(var("p"), OP_GE, var("q")); },
       "GE:int(DEREF:ptr(int)(p), DEREF:ptr(int)(q))"},
      {"double target, int constant", [] { return bin(var("d"), OP_ASSIGN, num(1)); },
       "ASSIGN:double(d, 1.0)"},
      {"char target, 300", [] { return bin(var("c"), OP_ASSIGN, num(300)); },
       "ASSIGN:char(c, 44:char)"},
      {"int target, 2.9", [] { return bin(var("x"), OP_ASSIGN, dbl(2.9)); }, "ASSIGN:int(x, 2)"},
      {"int target, -2.9", [] { return bin(var("x"), OP_ASSIGN, un(OP_NEG, dbl(2.9))); },
       "ASSIGN:int(x, -2)"},
      {"float target, int constant", [] { return bin(var("fv"), OP_ASSIGN, num(1)); },
       "ASSIGN:float(fv, CONVERT:float(1))"},
      {"unsigned target", [] { return bin(var("u"), OP_ASSIGN, num(1)); },
       "ASSIGN:uint(u, CONVERT:uint(1))"},
      {"unsigned increment", [] { return un(OP_POSTINC, var("u")); }, "POSTINC:uint(u)"},
      {"int target, double value", [] { return bin(var("x"), OP_ASSIGN, var("d")); },
       "ASSIGN:int(x, CONVERT:int(DEREF:double(d)))"},
      {"pointer target, null", [] { return bin(var("p"), OP_ASSIGN, num(0)); },
       "ASSIGN:ptr(int)(p, CONVERT:ptr(int)(0))"},
      {"pointer target, array", [] { return bin(var("p"), OP_ASSIGN, var("a")); },
       "ASSIGN:ptr(int)(p, CONVERT:ptr(int)(a))"},
      {"char pointer, string", [] { return bin(var("cp"), OP_ASSIGN, str("abc")); },
       "ASSIGN:ptr(char)(cp, CONVERT:ptr(char)(\"abc\"))"},
      {"function pointer, function", [] { return bin(var("fp"), OP_ASSIGN, var("g")); },
       "ASSIGN:ptr(func(int))(fp, CONVERT:ptr(func(int))(g))"},
      {"chained assignment", [] {
         return bin(var("x"), OP_ASSIGN, bin(var("y"), OP_ASSIGN, num(2)));
       }, "ASSIGN:int(x, ASSIGN:int(y, 2))"},
      {"address of array", [] { return un(OP_ADDR, var("a")); }, "ADDR:ptr(arr[3](int))(a)"},
      {"address of function", [] { return un(OP_ADDR, var("g")); }, "ADDR:ptr(func(int))(g)"},
      {"address of variable", [] { return un(OP_ADDR, var("x")); }, "ADDR:ptr(int)(x)"},
      {"indirection", [] { return un(OP_INDIR, var("p")); }, "INDIR:int(DEREF:ptr(int)(p))"},
      {"indirection of array", [] { return un(OP_INDIR, var("a")); },
       "INDIR:int(CONVERT:ptr(int)(a))"},
      {"negation", [] { return un(OP_NEG, var("x")); }, "NEG:int(DEREF:int(x))"},
      {"unary plus of char", [] { return un(OP_UPLUS, var("c")); },
       "UPLUS:int(CONVERT:int(DEREF:char(c)))"},
      {"negated constant", [] { return un(OP_NEG, num(5)); }, "-5"},
      {"plus constant", [] { return un(OP_UPLUS, dbl(2.5)); }, "2.5"},
      {"rvalue of int", [] { return rvalue(var("x")); }, "DEREF:int(x)"},
      {"rvalue of array", [] { return rvalue(var("a")); }, "a"},
      {"rvalue of function", [] { return rvalue(var("g")); }, "g"},
      {"rvalue of indirection", [] { return rvalue(un(OP_INDIR, var("p"))); },
       "DEREF:int(INDIR:int(DEREF:ptr(int)(p)))"},
      {"call with conversions", [] { return call(var("g"), {var("fv"), var("c")}); },
       "CALL:int(g; CONVERT:double(DEREF:float(fv)) CONVERT:int(DEREF:char(c)))"},
      {"call passing array and function", [] { return call(var("g"), {var("a"), var("g")}); },
       "CALL:int(g; CONVERT:ptr(int)(a) CONVERT:ptr(func(int))(g))"},
      {"call without arguments", [] { return call(var("g"), {}); }, "CALL:int(g;)"},
      {"call through pointer", [] { return call(var("fp"), {num(3)}); },
       "CALL:int(DEREF:ptr(func(int))(fp); 3)"},
      {"call through indirection", [] { return call(un(OP_INDIR, var("fp")), {num(3)}); },
       "CALL:int(INDIR:func(int)(DEREF:ptr(func(int))(fp)); 3)"},
      {"comma", [] { return make_comma_expr(bin(var("x"), OP_ASSIGN, num(1)), var("y")); },
       "COMMA:int(ASSIGN:int(x, 1), y)"},
      {"comma as rvalue", [] {
         return rvalue(make_comma_expr(bin(var("x"), OP_ASSIGN, num(1)), var("y")));
       }, "COMMA:int(ASSIGN:int(x, 1), DEREF:int(y))"},
      {"nested comma as rvalue", [] {
         return rvalue(make_comma_expr(var("x"), make_comma_expr(var("y"), var("c"))));
       }, "COMMA:char(x, COMMA:char(y, DEREF:char(c)))"},
      {"comma in a sum", [] {
         return bin(make_comma_expr(var("x"), var("c")), OP_ADD, num(1));
       }, "ADD:int(CONVERT:int(COMMA:char(x, DEREF:char(c))), 1)"},
      {"comma with erroneous left", [] { return make_comma_expr(var("nosuch1"), var("y")); },
       "y"},
      {"comma with erroneous right", [] { return make_comma_expr(var("x"), var("nosuch2")); },
       "ERROR"},
      {"int sum", [] { return bin(var("x"), OP_ADD, var("y")); }, "ADD:int(DEREF:int(x), DEREF:int(y))"},
      {"int remainder", [] { return bin(var("x"), OP_MOD, num(3)); }, "MOD:int(DEREF:int(x), 3)"},
      {"int relation", [] { return bin(num(3), OP_LE, var("y")); }, "LE:int(3, DEREF:int(y))"},
      {"double product", [] { return bin(var("d"), OP_MUL, dbl(2.5)); }, "MUL:double(DEREF:double(d), 2.5)"},
      {"double relation", [] { return bin(var("d"), OP_NE, var("d")); },
       "NE:int(DEREF:double(d), DEREF:double(d))"},
      {"double remainder", [] { return bin(var("d"), OP_MOD, var("d")); }, "ERROR"},
      {"nested values", [] { return bin(bin(var("x"), OP_SUB, num(1)), OP_DIV, un(OP_INDIR, var("p"))); },
       "DIV:int(SUB:int(DEREF:int(x), 1), DEREF:int(INDIR:int(DEREF:ptr(int)(p))))"},
      {"int and char", [] { return bin(var("x"), OP_GT, var("c")); },
       "GT:int(DEREF:int(x), CONVERT:int(DEREF:char(c)))"},
      {"comma operand", [] { return bin(make_comma_expr(var("x"), var("y")), OP_ADD, var("y")); },
       "ADD:int(COMMA:int(x, DEREF:int(y)), DEREF:int(y))"},
      {"erroneous operand", [] { return bin(var("x"), OP_MUL, var("nosuch3")); }, "ERROR"},
      {"two constants", [] { return bin(num(7), OP_SUB, num(2)); }, "5"},
      {"subscript by variable", [] { return bin(var("a"), OP_SUBSCRIPT, var("x")); },
       "INDIR:int(ADD:ptr(int)(CONVERT:ptr(int)(a), DEREF:int(x)))"},
      {"subscript by constant", [] { return bin(var("a"), OP_SUBSCRIPT, num(2)); },
       "INDIR:int(ADD:ptr(int)(CONVERT:ptr(int)(a), 2))"},
      {"subscript by sum", [] { return bin(var("a"), OP_SUBSCRIPT, bin(var("x"), OP_ADD, num(1))); },
       "INDIR:int(ADD:ptr(int)(CONVERT:ptr(int)(a), ADD:int(DEREF:int(x), 1)))"},
      {"subscript by char", [] { return bin(var("a"), OP_SUBSCRIPT, var("c")); },
       "INDIR:int(ADD:ptr(int)(CONVERT:ptr(int)(a), CONVERT:int(DEREF:char(c))))"},
      {"subscript of pointer", [] { return bin(var("p"), OP_SUBSCRIPT, var("x")); },
       "INDIR:int(ADD:ptr(int)(DEREF:ptr(int)(p), DEREF:int(x)))"},
      {"subscript by double", [] { return bin(var("a"), OP_SUBSCRIPT, var("d")); }, "ERROR"},
      {"assign variable", [] { return bin(var("x"), OP_ASSIGN, var("y")); }, "ASSIGN:int(x, DEREF:int(y))"},
      {"assign pointer", [] { return bin(var("p"), OP_ASSIGN, var("q")); },
       "ASSIGN:ptr(int)(p, DEREF:ptr(int)(q))"},
      {"assign through pointer",
       [] { return bin(un(OP_INDIR, var("p")), OP_ASSIGN, bin(var("x"), OP_MUL, var("y"))); },
       "ASSIGN:int(INDIR:int(DEREF:ptr(int)(p)), MUL:int(DEREF:int(x), DEREF:int(y)))"},
      {"assign converted", [] { return bin(var("x"), OP_ASSIGN, var("c")); },
       "ASSIGN:int(x, CONVERT:int(DEREF:char(c)))"},
      {"assign to array", [] { return bin(var("a"), OP_ASSIGN, var("x")); }, "ERROR"},
  };
  for (const ShapeCase& c : cases) {
    expr* e = nullptr;
    diagnostics([&] { e = c.build(); });
    EXPECT_EQ(shape(e), c.shape) << c.name;
    free_expr_tree(e);
  }
}

TEST_F(ExprTest, ConstantsAndVariables) {
  expr* ch = num('a');
  EXPECT_EQ(ch->tag, EX_INTCONST);
  EXPECT_EQ(ch->ival, 97);
  EXPECT_EQ(ty_query(ch->type), TYSIGNEDINT);
  expr* f = dbl(1.5);
  EXPECT_EQ(f->tag, EX_FLOATCONST);
  EXPECT_EQ(ty_query(f->type), TYDOUBLE);
  expr* s = str("hi");
  EXPECT_EQ(s->tag, EX_STRCONST);
  EXPECT_EQ(s->type, ty_build_array(T(TYSIGNEDCHAR), NO_DIMENSION, 0));
  EXPECT_EQ(s->type, str("other")->type);  // one type for every literal

  expr* v = make_var_expr(st_enter_id("loc"));
  EXPECT_EQ(v->type, ty_build_func(T(TYSIGNEDINT), OLDSTYLE, nullptr));  // provisional
  EXPECT_EQ(v->sc, NO_SC);
  lookup_var(v);
  EXPECT_EQ(v->tag, EX_VAR);
  EXPECT_EQ(v->type, T(TYSIGNEDINT));
  EXPECT_EQ(v->sc, AUTO_SC);
  EXPECT_EQ(v->offset, -8);
  EXPECT_EQ(v->is_ref, 0);
}

TEST_F(ExprTest, ArgumentsFormACircleHeldByTheLast) {
  actual_arg* list = insert_actual_arg(num(1), nullptr);
  EXPECT_EQ(list->next, list);
  list = insert_actual_arg(num(2), list);
  list = insert_actual_arg(num(3), list);
  EXPECT_EQ(list->arg->ival, 3);
  EXPECT_EQ(list->next->arg->ival, 1);
  EXPECT_EQ(list->next->next->arg->ival, 2);
  EXPECT_EQ(list->next->next->next, list);
  expr* c = make_fcall_expr(var("g"), list);
  EXPECT_EQ(c->args, list);
}

TEST_F(ExprTest, ErroneousArgumentsAreLeftOut) {
  std::string d;
  expr* c = nullptr;
  d = diagnostics([&] {
    // As the grammar does it: each argument is added once it is complete.
    actual_arg* list = insert_actual_arg(var("ld"), nullptr);
    list = insert_actual_arg(var("nosuch"), list);
    list = insert_actual_arg(num(7), list);
    c = make_fcall_expr(var("g"), list);
  });
  EXPECT_EQ(d,
            "ERROR -- illegal type of operand of unary conversion\n"
            "ERROR -- `nosuch' is undefined\n");
  EXPECT_EQ(shape(c), "CALL:int(g; 7)");
  d = diagnostics([&] { c = call(var("nosuch"), {var("x")}); });
  EXPECT_EQ(d, "ERROR -- `nosuch' is undefined\n");
  EXPECT_EQ(c->tag, EX_ERROR);
}

struct DiagCase {
  const char* name;
  std::function<expr*()> build;
  const char* messages;  // each line "ERROR -- text" or "WARNING -- text"
  bool is_error;         // whether the result is an EX_ERROR node
};

TEST_F(ExprTest, Diagnostics) {
  const DiagCase cases[] = {
      // Trees
      {"undefined identifier, once", [] { return bin(var("nosuch"), OP_ADD, var("y")); },
       "ERROR -- `nosuch' is undefined\n", true},
      {"call of an int", [] { return call(var("x"), {num(1)}); },
       "ERROR -- expression not of function type\n", true},
      {"call of a pointer to int", [] { return call(var("p"), {}); },
       "ERROR -- expression not of function type\n", true},
      // Operators
      {"++ on a string", [] { return un(OP_PREINC, str("abc")); },
       "ERROR -- illegal unary operation on string constants\n", true},
      {"++ on an array", [] { return un(OP_POSTINC, var("a")); },
       "ERROR -- cannot increment or decrement nonscalar type\n", true},
      {"-- on a function", [] { return un(OP_PREDEC, var("g")); },
       "ERROR -- cannot increment or decrement nonscalar type\n", true},
      {"++ on a sum", [] { return un(OP_PREINC, bin(var("x"), OP_ADD, num(1))); },
       "ERROR -- operator requires function designator or l-value\n", true},
      {"++ on a value", [] { return un(OP_POSTINC, rvalue(var("x"))); },
       "ERROR -- operator requires function designator or l-value\n", true},
      {"& of an array", [] { return un(OP_ADDR, var("a")); },
       "WARNING -- `&' before array ignored\n", false},
      {"& of a sum", [] { return un(OP_ADDR, bin(var("x"), OP_ADD, var("y"))); },
       "ERROR -- address operator requires function designator or l-value\n", true},
      {"& of a call", [] { return un(OP_ADDR, call(var("g"), {})); },
       "ERROR -- address operator requires function designator or l-value\n", true},
      {"- of a pointer", [] { return un(OP_NEG, var("p")); },
       "ERROR -- illegal pointer operation\n", true},
      {"* of an int", [] { return un(OP_INDIR, var("x")); },
       "ERROR -- indirection on nonpointer type\n", true},
      {"string subscripted", [] { return bin(str("abc"), OP_SUBSCRIPT, num(1)); },
       "ERROR -- illegal binary operation on string constants\n", true},
      {"string plus variable", [] { return bin(var("x"), OP_ADD, str("abc")); },
       "ERROR -- illegal binary operation on string constants\n", true},
      {"assignment to a constant", [] { return bin(num(1), OP_ASSIGN, var("x")); },
       "ERROR -- left side of assignment is not an l-value\n", true},
      {"assignment to x++", [] { return bin(un(OP_POSTINC, var("x")), OP_ASSIGN, num(1)); },
       "ERROR -- left side of assignment is not an l-value\n", true},
      {"assignment to an array", [] { return bin(var("a"), OP_ASSIGN, var("p")); },
       "ERROR -- left side of assignment is not an l-value\n", true},
      {"pointer plus pointer", [] { return bin(var("p"), OP_ADD, var("q")); },
       "ERROR -- noninteger added to pointer\n", true},
      {"pointer plus double", [] { return bin(var("p"), OP_ADD, dbl(1.0)); },
       "ERROR -- noninteger added to pointer\n", true},
      {"function pointer plus one", [] { return bin(var("fp"), OP_ADD, num(1)); },
       "ERROR -- arithmetic on function pointers not allowed\n", true},
      {"function pointer minus one", [] { return bin(var("fp"), OP_SUB, num(1)); },
       "ERROR -- arithmetic on function pointers not allowed\n", true},
      {"function pointer incremented", [] { return un(OP_POSTINC, var("fp")); },
       "ERROR -- arithmetic on function pointers not allowed\n", true},
      {"int minus pointer", [] { return bin(num(1), OP_SUB, var("p")); },
       "ERROR -- pointer subtracted from nonpointer\n", true},
      {"pointers of different types", [] { return bin(var("p"), OP_SUB, var("cp")); },
       "ERROR -- type mismatch in pointer subtraction\n", true},
      {"pointer minus double", [] { return bin(var("p"), OP_SUB, var("d")); },
       "ERROR -- type mismatch in pointer subtraction\n", true},
      {"pointer times two", [] { return bin(var("p"), OP_MUL, num(2)); },
       "ERROR -- illegal pointer operation\n", true},
      {"two divided by pointer", [] { return bin(num(2), OP_DIV, var("p")); },
       "ERROR -- illegal pointer operation\n", true},
      {"pointer modulo", [] { return bin(var("p"), OP_MOD, num(2)); },
       "ERROR -- illegal pointer operation\n", true},
      {"double modulo", [] { return bin(var("d"), OP_MOD, var("d")); },
       "ERROR -- mod operator requires integer operand\n", true},
      {"int modulo double", [] { return bin(var("x"), OP_MOD, var("d")); },
       "ERROR -- mod operator requires integer operand\n", true},
      {"pointer below zero", [] { return bin(var("p"), OP_LT, num(0)); },
       "ERROR -- type mismatch in pointer operation\n", true},
      {"pointers of different types compared", [] { return bin(var("p"), OP_GT, var("dp")); },
       "ERROR -- type mismatch in pointer operation\n", true},
      // unsigned and short operands are translated (unsigned kept, short widened).
      {"unsigned operand", [] { return bin(var("u"), OP_ADD, num(1)); }, "", false},
      {"short operand", [] { return un(OP_NEG, var("sh")); }, "", false},
      {"long double operand", [] { return un(OP_NEG, var("ld")); },
       "ERROR -- illegal type of operand of unary conversion\n", true},
      {"void operand", [] { return bin(call(var("vf"), {}), OP_ADD, num(1)); },
       "ERROR -- illegal type of operand of unary conversion\n", true},
      {"pointer assigned to int", [] { return bin(var("x"), OP_ASSIGN, var("p")); },
       "ERROR -- type mismatch in assignment\n", true},
      {"function assigned to int", [] { return bin(var("x"), OP_ASSIGN, var("g")); },
       "ERROR -- type mismatch in assignment\n", true},
      {"void assigned to int", [] { return bin(var("x"), OP_ASSIGN, call(var("vf"), {})); },
       "ERROR -- type mismatch in assignment\n", true},
      {"one assigned to pointer", [] { return bin(var("p"), OP_ASSIGN, num(1)); },
       "ERROR -- type mismatch in pointer conversion\n", true},
      {"char pointer assigned to int pointer", [] { return bin(var("p"), OP_ASSIGN, var("cp")); },
       "ERROR -- type mismatch in pointer conversion\n", true},
      {"pointer equals one", [] { return bin(var("p"), OP_EQ, num(1)); },
       "ERROR -- type mismatch in pointer conversion\n", true},
      {"one differs from pointer", [] { return bin(num(1), OP_NE, var("p")); },
       "ERROR -- type mismatch in pointer conversion\n", true},
      // Folding
      {"& of a constant", [] { return un(OP_ADDR, num(5)); },
       "ERROR -- illegal unary operation on constant operand\n", true},
      {"++ of a constant", [] { return un(OP_PREINC, num(5)); },
       "ERROR -- illegal unary operation on constant operand\n", true},
      {"* of a floating constant", [] { return un(OP_INDIR, dbl(5.0)); },
       "ERROR -- illegal unary operation on constant operand\n", true},
      {"integer division by zero", [] { return bin(num(5), OP_DIV, num(0)); },
       "ERROR -- division by zero in integer constant folding\n", true},
      {"integer remainder by zero", [] { return bin(num(5), OP_MOD, num(0)); },
       "ERROR -- division by zero in integer constant folding\n", true},
      {"floating division by zero", [] { return bin(dbl(5.0), OP_DIV, num(0)); },
       "ERROR -- division by zero in floating point constant folding\n", true},
      {"floating remainder", [] { return bin(num(5), OP_MOD, dbl(2.0)); },
       "ERROR -- mod operation illegal on floating point constant operands\n", true},
      // && and || of constants fold (see the folding cases).
      {"constant &&", [] { return bin(num(1), OP_LOGAND, num(1)); }, "", false},
      {"constant ||", [] { return bin(num(1), OP_LOGOR, num(0)); }, "", false},
      {"constant subscript", [] { return bin(num(1), OP_SUBSCRIPT, num(2)); },
       "ERROR -- illegal binary operation on constant operands\n", true},
      // && and || are translated.
      {"&& of variables", [] { return bin(var("x"), OP_LOGAND, var("y")); }, "", false},
      {"|| of a variable", [] { return bin(num(1), OP_LOGOR, var("y")); }, "", false},
      {"untranslated construct", [] { return make_unimplemented_expr("cast", var("x"), nullptr, nullptr); },
       "ERROR -- cast is not implemented\n", true},
      {"untranslated, no operand", [] { return make_unimplemented_expr("sizeof", nullptr, nullptr, nullptr); },
       "ERROR -- sizeof is not implemented\n", true},
      // short converts both ways and is incremented; long double does not.
      {"short from int", [] { return bin(var("sh"), OP_ASSIGN, num(1)); }, "", false},
      {"int from short", [] { return bin(var("x"), OP_ASSIGN, var("sh")); }, "", false},
      {"short incremented", [] { return un(OP_PREINC, var("sh")); }, "", false},
      {"long double from int", [] { return bin(var("ld"), OP_ASSIGN, num(1)); },
       "ERROR -- assignment to long double is not implemented\n", true},
      {"int from long double", [] { return bin(var("x"), OP_ASSIGN, var("ld")); },
       "ERROR -- conversion from long double to signed int is not implemented\n", true},
      {"long double incremented", [] { return un(OP_PREINC, var("ld")); },
       "ERROR -- increment or decrement of long double is not implemented\n", true},
      // Pointer arithmetic needs the size of what is pointed to.
      {"pointer to an incomplete array plus one", [] { return bin(var("pi"), OP_ADD, num(1)); },
       "ERROR -- no defined size for incomplete array type\n", true},
      {"pointer to an incomplete array incremented", [] { return un(OP_PREINC, var("pi")); },
       "ERROR -- no defined size for incomplete array type\n", true},
      {"pointers to incomplete arrays subtracted", [] { return bin(var("pi"), OP_SUB, var("pi")); },
       "ERROR -- no defined size for incomplete array type\n", true},
      {"pointer to a sized array plus one", [] { return bin(var("p3"), OP_ADD, num(1)); }, "", false},
      // Errors pass on silently
      {"erroneous left operand", [] { return bin(var("nosuch"), OP_MUL, var("p")); },
       "ERROR -- `nosuch' is undefined\n", true},
      {"erroneous right operand", [] { return bin(var("p"), OP_ASSIGN, var("nosuch")); },
       "ERROR -- `nosuch' is undefined\n", true},
      {"erroneous operand of ++", [] { return un(OP_PREINC, var("nosuch")); },
       "ERROR -- `nosuch' is undefined\n", true},
      {"error through a sum", [] {
         expr* l = bin(var("p"), OP_MUL, num(2));
         expr* r = bin(num(1), OP_DIV, num(0));
         return bin(l, OP_ADD, r);
       }, "ERROR -- illegal pointer operation\n"
          "ERROR -- division by zero in integer constant folding\n", true},
      {"untranslated with erroneous operand", [] {
         return make_unimplemented_expr("operator <<", num(1), var("nosuch"), nullptr);
       }, "ERROR -- `nosuch' is undefined\n", true},
      {"short assigned to short", [] { return bin(var("sh"), OP_ASSIGN, var("sh")); }, "", false},
  };
  declare("vf", fn(T(TYVOID)));
  declare("pi", ptr(ty_build_array(T(TYSIGNEDINT), NO_DIMENSION, 0)));
  declare("p3", ptr(arr(T(TYSIGNEDINT), 3)));
  for (const DiagCase& c : cases) {
    expr* e = nullptr;
    std::string d = diagnostics([&] { e = c.build(); });
    EXPECT_EQ(d, c.messages) << c.name;
    ASSERT_NE(e, nullptr) << c.name;
    EXPECT_EQ(e->tag == EX_ERROR, c.is_error) << c.name;
    free_expr_tree(e);
  }
}

struct FoldCase {
  const char* name;
  std::function<expr*()> build;
  EXPR_TAG tag;
  TYPETAG type;
  double value;
};

TEST_F(ExprTest, Folding) {
  const double inf = 1e308 * 10.0;
  auto nan = [inf] { return bin(dbl(inf), OP_SUB, dbl(inf)); };
  const FoldCase cases[] = {
      {"7 / 2", [] { return bin(num(7), OP_DIV, num(2)); }, EX_INTCONST, TYSIGNEDINT, 3},
      {"-7 / 2", [] { return bin(num(-7), OP_DIV, num(2)); }, EX_INTCONST, TYSIGNEDINT, -3},
      {"-7 % 2", [] { return bin(num(-7), OP_MOD, num(2)); }, EX_INTCONST, TYSIGNEDINT, -1},
      {"7 % -2", [] { return bin(num(7), OP_MOD, num(-2)); }, EX_INTCONST, TYSIGNEDINT, 1},
      {"7.0 / 2", [] { return bin(dbl(7.0), OP_DIV, num(2)); }, EX_FLOATCONST, TYDOUBLE, 3.5},
      {"1 < 2.5", [] { return bin(num(1), OP_LT, dbl(2.5)); }, EX_INTCONST, TYSIGNEDINT, 1},
      {"'a' + 1", [] { return bin(num('a'), OP_ADD, num(1)); }, EX_INTCONST, TYSIGNEDINT, 98},
      {"2147483647 + 1", [] { return bin(num(2147483647), OP_ADD, num(1)); }, EX_INTCONST,
       TYSIGNEDINT, -2147483648.0},
      {"-2147483647 - 2", [] { return bin(num(-2147483647), OP_SUB, num(2)); }, EX_INTCONST,
       TYSIGNEDINT, 2147483647},
      {"65536 * 65536", [] { return bin(num(65536), OP_MUL, num(65536)); }, EX_INTCONST,
       TYSIGNEDINT, 0},
      {"2 * 3.0", [] { return bin(num(2), OP_MUL, dbl(3.0)); }, EX_FLOATCONST, TYDOUBLE, 6.0},
      {"1.5 - 2", [] { return bin(dbl(1.5), OP_SUB, num(2)); }, EX_FLOATCONST, TYDOUBLE, -0.5},
      {"-(-5)", [] { return un(OP_NEG, un(OP_NEG, num(5))); }, EX_INTCONST, TYSIGNEDINT, 5},
      {"+'a'", [] { return un(OP_UPLUS, num('a')); }, EX_INTCONST, TYSIGNEDINT, 97},
      {"-(-2147483648)", [] { return un(OP_NEG, num(INT32_MIN)); }, EX_INTCONST, TYSIGNEDINT,
       -2147483648.0},
      {"-2147483648 / -1", [] { return bin(num(INT32_MIN), OP_DIV, num(-1)); }, EX_INTCONST,
       TYSIGNEDINT, -2147483648.0},
      {"-2147483648 % -1", [] { return bin(num(INT32_MIN), OP_MOD, num(-1)); }, EX_INTCONST,
       TYSIGNEDINT, 0},
      {"1 == 1.0", [] { return bin(num(1), OP_EQ, dbl(1.0)); }, EX_INTCONST, TYSIGNEDINT, 1},
      {"3 > 2", [] { return bin(num(3), OP_GT, num(2)); }, EX_INTCONST, TYSIGNEDINT, 1},
      {"2 <= 1", [] { return bin(num(2), OP_LE, num(1)); }, EX_INTCONST, TYSIGNEDINT, 0},
      {"2 >= 2", [] { return bin(num(2), OP_GE, num(2)); }, EX_INTCONST, TYSIGNEDINT, 1},
      {"2 != 2", [] { return bin(num(2), OP_NE, num(2)); }, EX_INTCONST, TYSIGNEDINT, 0},
      {"-1 < 1", [] { return bin(num(-1), OP_LT, num(1)); }, EX_INTCONST, TYSIGNEDINT, 1},
      {"NaN == NaN", [nan] { return bin(nan(), OP_EQ, nan()); }, EX_INTCONST, TYSIGNEDINT, 0},
      {"NaN != NaN", [nan] { return bin(nan(), OP_NE, nan()); }, EX_INTCONST, TYSIGNEDINT, 1},
      {"NaN < 1", [nan] { return bin(nan(), OP_LT, num(1)); }, EX_INTCONST, TYSIGNEDINT, 0},
      {"NaN >= 1", [nan] { return bin(nan(), OP_GE, num(1)); }, EX_INTCONST, TYSIGNEDINT, 0},
      {"char 300", [] { return constant_fold(num(300), nullptr, OP_CONVERT, TYSIGNEDCHAR); },
       EX_INTCONST, TYSIGNEDCHAR, 44},
      {"char 200", [] { return constant_fold(num(200), nullptr, OP_CONVERT, TYSIGNEDCHAR); },
       EX_INTCONST, TYSIGNEDCHAR, -56},
      {"char 300.7", [] { return constant_fold(dbl(300.7), nullptr, OP_CONVERT, TYSIGNEDCHAR); },
       EX_INTCONST, TYSIGNEDCHAR, 44},
      {"int 2.9", [] { return constant_fold(dbl(2.9), nullptr, OP_CONVERT, TYSIGNEDINT); },
       EX_INTCONST, TYSIGNEDINT, 2},
      {"int -2.9", [] { return constant_fold(dbl(-2.9), nullptr, OP_CONVERT, TYSIGNEDINT); },
       EX_INTCONST, TYSIGNEDINT, -2},
      {"int 1e10", [] { return constant_fold(dbl(1e10), nullptr, OP_CONVERT, TYSIGNEDINT); },
       EX_INTCONST, TYSIGNEDINT, -2147483648.0},
      {"int NaN", [nan] { return constant_fold(nan(), nullptr, OP_CONVERT, TYSIGNEDINT); },
       EX_INTCONST, TYSIGNEDINT, -2147483648.0},
      {"double 3", [] { return constant_fold(num(3), nullptr, OP_CONVERT, TYDOUBLE); },
       EX_FLOATCONST, TYDOUBLE, 3.0},
      {"float 3 unchanged", [] { return constant_fold(num(3), nullptr, OP_CONVERT, TYFLOAT); },
       EX_INTCONST, TYSIGNEDINT, 3},
      {"int 3 unchanged", [] { return constant_fold(num(3), nullptr, OP_CONVERT, TYSIGNEDINT); },
       EX_INTCONST, TYSIGNEDINT, 3},
      {"double 2.5 unchanged", [] { return constant_fold(dbl(2.5), nullptr, OP_CONVERT, TYDOUBLE); },
       EX_FLOATCONST, TYDOUBLE, 2.5},
      {"pointer 0 unchanged", [] { return constant_fold(num(0), nullptr, OP_CONVERT, TYPTR); },
       EX_INTCONST, TYSIGNEDINT, 0},
  };
  for (const FoldCase& c : cases) {
    expr* e = nullptr;
    std::string d = diagnostics([&] { e = c.build(); });
    EXPECT_EQ(d, "") << c.name;
    ASSERT_EQ(e->tag, c.tag) << c.name;
    EXPECT_EQ(ty_query(e->type), c.type) << c.name;
    double value = e->tag == EX_INTCONST ? e->ival : e->fval;
    EXPECT_EQ(value, c.value) << c.name;
    free_expr_tree(e);
  }
  expr* z = un(OP_NEG, dbl(0.0));
  EXPECT_EQ(z->tag, EX_FLOATCONST);
  EXPECT_TRUE(std::signbit(z->fval));
}

TEST_F(ExprTest, FoldingKeepsTheFirstOperandNode) {
  expr* a = num(6);
  expr* b = num(7);
  expr* r = bin(a, OP_MUL, b);
  EXPECT_EQ(r, a);
  EXPECT_EQ(r->ival, 42);
  // The second operand was returned: it is the next node handed out.
  EXPECT_EQ(e_alloc(), b);
}

TEST_F(ExprTest, FreeListsHandOutTheMostRecentlyReturnedFirst) {
  expr* a = e_alloc();
  expr* b = e_alloc();
  e_free(a);
  e_free(b);
  e_free(nullptr);
  EXPECT_EQ(e_alloc(), b);
  EXPECT_EQ(e_alloc(), a);
  actual_arg* x = a_alloc();
  actual_arg* y = a_alloc();
  a_free(x);
  a_free(y);
  EXPECT_EQ(a_alloc(), y);
  EXPECT_EQ(a_alloc(), x);
}

// Collects the nodes of a tree (and its argument nodes), walking the tree as
// it is before release.
void collect(expr* e, std::set<expr*>& nodes, std::set<actual_arg*>& args) {
  if (!nodes.insert(e).second) return;
  switch (e->tag) {
    case EX_BINOP:
      collect(e->left, nodes, args);
      collect(e->right, nodes, args);
      break;
    case EX_UNOP:
      collect(e->operand, nodes, args);
      break;
    case EX_FCALL:
      collect(e->callee, nodes, args);
      if (e->args != nullptr) {
        actual_arg* a = e->args;
        do {
          args.insert(a);
          collect(a->arg, nodes, args);
          a = a->next;
        } while (a != e->args);
      }
      break;
    default:
      break;
  }
}

TEST_F(ExprTest, ReleasingATreeReturnsEveryNodeOnce) {
  expr* e = nullptr;
  diagnostics([&] {
    e = bin(var("x"), OP_ASSIGN,
            bin(call(var("g"), {var("fv"), bin(var("a"), OP_SUBSCRIPT, num(1)), str("s")}),
                OP_ADD, un(OP_NEG, var("y"))));
  });
  ASSERT_EQ(e->tag, EX_BINOP);
  std::set<expr*> nodes;
  std::set<actual_arg*> args;
  collect(e, nodes, args);
  EXPECT_EQ(args.size(), 3u);
  free_expr_tree(e);
  std::set<expr*> again;
  for (size_t i = 0; i < nodes.size(); ++i) again.insert(e_alloc());
  EXPECT_EQ(again, nodes);
  std::set<actual_arg*> args_again;
  for (size_t i = 0; i < args.size(); ++i) args_again.insert(a_alloc());
  EXPECT_EQ(args_again, args);
}

TEST_F(ExprTest, ANodeSharedInATreeIsReleasedOnce) {
  expr* leaf = var("x");
  expr* top = e_alloc();
  top->tag = EX_BINOP;
  top->type = T(TYSIGNEDINT);
  top->op = OP_ADD;
  top->left = leaf;
  top->right = leaf;
  free_expr_tree(top);
  std::set<expr*> got;
  got.insert(e_alloc());
  got.insert(e_alloc());
  EXPECT_EQ(got, (std::set<expr*>{leaf, top}));
  expr* fresh = e_alloc();
  EXPECT_NE(fresh, leaf);
  EXPECT_NE(fresh, top);
  free_expr_tree(nullptr);
}

TEST_F(ExprTest, ReleasingADeepTreeDoesNotRecurse) {
  // A left-deep sum of 1,000,000 operands, released with the C++ stack it has.
  expr* e = var("x");
  for (int i = 1; i < 1000000; ++i) e = bin(e, OP_ADD, var("x"));
  EXPECT_EQ(e->tag, EX_BINOP);
  free_expr_tree(e);
}

TEST_F(ExprTest, TreePrinter) {
  expr* e = nullptr;
  diagnostics([&] {
    e = bin(var("x"), OP_ASSIGN,
            bin(call(var("g"), {num(2), str("s")}), OP_ADD, un(OP_NEG, var("y"))));
  });
  EXPECT_EQ(diagnostics([e] { print_expr_tree(e); }),
            "EX_BINOP OP_ASSIGN : signed int\n"
            "  EX_VAR x : signed int\n"
            "  EX_BINOP OP_ADD : signed int\n"
            "    EX_FCALL : signed int\n"
            "      EX_VAR g : function prototype\n"
            "\t<parameter list is null>\n"
            "\t\treturning signed int\n"
            "      EX_INTCONST 2 : signed int\n"
            "      EX_UNOP OP_CONVERT : <no qual> pointer to signed char\n"
            "        EX_STRCONST \"s\" : array of signed char\n"
            "    EX_UNOP OP_NEG : signed int\n"
            "      EX_UNOP OP_DEREF : signed int\n"
            "        EX_VAR y : signed int\n");
  free_expr_tree(e);
}

using ExprDeathTest = ExprTest;

TEST_F(ExprDeathTest, InternalErrors) {
  EXPECT_EXIT(lookup_var(num(1)), ::testing::ExitedWithCode(1),
              "BUG: line [0-9]+: lookup_var: expression is not a variable");
  EXPECT_EXIT(constant_fold(var("x"), nullptr, OP_NEG, TYVOID), ::testing::ExitedWithCode(1),
              "BUG: line [0-9]+: constant_fold: nonconstant tag for expression");
  EXPECT_EXIT(un(OP_ADD, var("x")), ::testing::ExitedWithCode(1),
              "BUG: line [0-9]+: make_un_expr: illegal unary operator");
  EXPECT_EXIT(bin(var("x"), OP_NEG, var("y")), ::testing::ExitedWithCode(1),
              "BUG: line [0-9]+: make_bin_expr: illegal binary operator");
  EXPECT_EXIT(make_binary_conversion(rvalue(var("c")), TYSIGNEDINT),
              ::testing::ExitedWithCode(1),
              "BUG: line [0-9]+: make_binary_conversion: illegal operand for binary convert");
}

}  // namespace
