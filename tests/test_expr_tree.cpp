// Expression trees built through their constructors: the shapes and types
// the operators produce (with the usual conversions of every integer type,
// the bit operators, shifts, ?: and compound assignment), every diagnostic of
// the operators, conversions and the folder, the folding arithmetic of
// typed constants, and the free lists (also of trees whose target node a
// compound assignment shares).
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
#include "tests/support/trees.h"

namespace {

// The variables of the tests, declared in a block of their own.
class ExprTest : public ::testing::Test {
 protected:
  // gtest runs this once for each suite name, and the fixture serves two of them, ExprTest and
  // ExprDeathTest, so one process may ask for the initialisation twice.
  static void SetUpTestSuite() { init_types_and_symtab_once(); }
  // Each test gets its own block around these names, and TearDown leaves that block again. Tests
  // can therefore declare further names in it: vf is declared by two different tests without the
  // two meeting.
  void SetUp() override {
    st_enter_block();
    declare_name("x", T(TYSIGNEDINT));
    declare_name("y", T(TYSIGNEDINT));
    declare_name("c", T(TYSIGNEDCHAR));
    declare_name("uc", T(TYUNSIGNEDCHAR));
    declare_name("u", T(TYUNSIGNEDINT));
    declare_name("l", T(TYSIGNEDLONGINT));
    // This has the same type as sh below. The table of typed shapes uses s, while the diagnostics
    // table uses sh.
    declare_name("s", T(TYSIGNEDSHORTINT));
    declare_name("sh", T(TYSIGNEDSHORTINT));
    declare_name("ld", T(TYLONGDOUBLE));
    declare_name("fv", T(TYFLOAT));
    declare_name("d", T(TYDOUBLE));
    declare_name("p", ptr(T(TYSIGNEDINT)));
    declare_name("q", ptr(T(TYSIGNEDINT)));
    declare_name("cp", ptr(T(TYSIGNEDCHAR)));
    declare_name("dp", ptr(T(TYDOUBLE)));
    declare_name("a", arr(T(TYSIGNEDINT), 3));
    // The calls of g below pass from none to three arguments and expect float to arrive as double
    // and char as int. Those are the default promotions C applies when no prototype gives the
    // parameter types.
    declare_name("g", fn(T(TYSIGNEDINT)));
    declare_name("fp", ptr(fn(T(TYSIGNEDINT))));
    // This is the one name declared with an explicit storage class and offset, so that
    // ConstantsAndVariables can check that both reach the variable node.
    declare_name("loc", T(TYSIGNEDINT), AUTO_SC, -8);
  }
  void TearDown() override { st_exit_block(); }
};

// A case holds a function instead of a finished tree, so the tree is built inside the test's loop.
// Its messages can be captured there, and each tree is released before the next one is built.
struct ShapeCase {
  const char* name;
  std::function<expr*()> build;
  // The notation is operator, colon, result type, then the operands in parentheses. A call writes
  // its callee, a semicolon and its arguments separated by spaces. With shape(), an int constant
  // is a bare number and a char constant carries its type, as in 44:char. With typed_shape(), int
  // constants are marked as well, as in 3:int.
  const char* shape;
};

// Three node kinds carry most of the meaning. DEREF loads the value of an l-value, INDIR turns a
// pointer value into an l-value, and CONVERT changes a type. For x = y + 1 the left side stays
// plain x because it is stored to, while y is read and becomes DEREF:int(y). Arrays and functions
// get no DEREF: where a value is needed they become pointers through CONVERT, and rvalue alone
// leaves them as they are.
TEST_F(ExprTest, ResultingShapes) {
  // Subscripts are rewritten as pointer additions, with the pointer operand moved to the left, so
  // a[x] and x[a] give the same tree, as do p + 1 and 1 + p. The index stays unscaled: p + 1 holds
  // the constant 1, not a byte count. Constants assigned to char, int or double are converted
  // while the tree is built (300 to char is 300 - 256 = 44, and 2.9 to int is 2), whereas float,
  // unsigned and pointer targets keep a CONVERT node around the constant.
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
         // An assignment is itself a value of its target's type, so the inner one becomes the
         // right operand with no DEREF around it.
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
         // Taking the value of a comma does not wrap the comma. The DEREF goes onto its right
         // operand, since that is the operand whose value the comma yields.
         return rvalue(make_comma_expr(bin(var("x"), OP_ASSIGN, num(1)), var("y")));
       }, "COMMA:int(ASSIGN:int(x, 1), DEREF:int(y))"},
      {"nested comma as rvalue", [] {
         // The DEREF passes down through both commas until it reaches c. The left operands x and y
         // stay without one, because their values are dropped, and both commas take the type of c.
         return rvalue(make_comma_expr(var("x"), make_comma_expr(var("y"), var("c"))));
       }, "COMMA:char(x, COMMA:char(y, DEREF:char(c)))"},
      {"comma in a sum", [] {
         // Two steps show up in different places here. The load goes inside the comma, onto c,
         // while the promotion from char to int is wrapped around the whole comma.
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
    // The captured text is thrown away. Some cases, such as those with nosuch1 or a double
    // remainder, do print errors, but here just the shape counts, and the Diagnostics test checks
    // the wording.
    diagnostics([&] { e = c.build(); });
    EXPECT_EQ(shape(e), c.shape) << c.name;
    // Released nodes are handed out again to later cases, so a node returned while still linked
    // into a live tree could show up as a wrong shape further down the table.
    free_expr_tree(e);
  }
}

TEST_F(ExprTest, ConstantsAndVariables) {
  // The constant is an int node with value 97, because C gives a character constant the type int,
  // not char.
  expr* ch = num('a');
  EXPECT_EQ(ch->tag, EX_INTCONST);
  EXPECT_EQ(ch->ival, 97);
  EXPECT_EQ(ty_query(ch->type), TYSIGNEDINT);
  expr* f = dbl(1.5);
  EXPECT_EQ(f->tag, EX_FLOATCONST);
  EXPECT_EQ(ty_query(f->type), TYDOUBLE);
  expr* s = str("hi");
  EXPECT_EQ(s->tag, EX_STRCONST);
  // The comparison is between type handles, so building the same array type a second time has to
  // yield the same type. The length of the text plays no part: the array has no dimension.
  EXPECT_EQ(s->type, ty_build_array(T(TYSIGNEDCHAR), NO_DIMENSION, 0));
  EXPECT_EQ(s->type, str("other")->type);  // one type for every literal

  // A variable node starts out without consulting the symbol table. Until lookup_var runs it has
  // the type C would give an undeclared function, an old-style function returning int.
  expr* v = make_var_expr(st_enter_id("loc"));
  EXPECT_EQ(v->type, ty_build_func(T(TYSIGNEDINT), OLDSTYLE, nullptr));  // provisional
  EXPECT_EQ(v->sc, NO_SC);
  // The lookup changes the node in place, replacing the provisional type and filling in AUTO_SC
  // and the offset -8 from the declaration in SetUp. Code that reads these fields has to come
  // after it.
  lookup_var(v);
  EXPECT_EQ(v->tag, EX_VAR);
  EXPECT_EQ(v->type, T(TYSIGNEDINT));
  EXPECT_EQ(v->sc, AUTO_SC);
  EXPECT_EQ(v->offset, -8);
  EXPECT_EQ(v->is_ref, 0);
}

// The pointer to a list names its last node, whose next is the first argument. That gives access
// to both ends, so an argument can be appended without walking the list.
TEST_F(ExprTest, ArgumentsFormACircleHeldByTheLast) {
  // A null list means that there are no arguments yet. The first node then points to itself, which
  // already makes a complete circle of one.
  actual_arg* list = insert_actual_arg(num(1), nullptr);
  EXPECT_EQ(list->next, list);
  list = insert_actual_arg(num(2), list);
  list = insert_actual_arg(num(3), list);
  // After adding 1, 2 and 3 the list pointer is at 3, its next is 1, then 2, then 3 again.
  // Arguments in source order therefore start at list->next, not at list.
  EXPECT_EQ(list->arg->ival, 3);
  EXPECT_EQ(list->next->arg->ival, 1);
  EXPECT_EQ(list->next->next->arg->ival, 2);
  EXPECT_EQ(list->next->next->next, list);
  // The call takes over the circle itself and does not copy it, so the caller's list pointer and
  // c->args are the same node from here on.
  expr* c = make_fcall_expr(var("g"), list);
  EXPECT_EQ(c->args, list);
}

// A bad argument does not spoil the call around it. It is reported when it is inserted and
// dropped, and the call is built from the arguments that remain.
TEST_F(ExprTest, ErroneousArgumentsAreLeftOut) {
  std::string d;
  expr* c = nullptr;
  d = diagnostics([&] {
    // As the grammar does it: each argument is added once it is complete.
    declare_name("vf", fn(T(TYVOID)));
    // The call of vf is a correct tree. It fails as an argument, because the promotion applied on
    // insertion has no rule for a void value. Being the first argument, it also checks that
    // dropping one works while the list is still empty.
    actual_arg* list = insert_actual_arg(call(var("vf"), {}), nullptr);
    // The undefined name was reported when the variable node was made, so inserting the resulting
    // error node adds no second message.
    list = insert_actual_arg(var("nosuch"), list);
    list = insert_actual_arg(num(7), list);
    c = make_fcall_expr(var("g"), list);
  });
  EXPECT_EQ(d,
            "ERROR -- illegal type of operand of unary conversion\n"
            "ERROR -- `nosuch' is undefined\n");
  // Of the three arguments just the 7 is left, and the call still has the type int.
  EXPECT_EQ(shape(c), "CALL:int(g; 7)");
  // An erroneous callee, unlike an erroneous argument, turns the whole call into an error node.
  // The name nosuch was already reported above and is reported again, so each use of an undeclared
  // name gives its own message.
  d = diagnostics([&] { c = call(var("nosuch"), {var("x")}); });
  EXPECT_EQ(d, "ERROR -- `nosuch' is undefined\n");
  EXPECT_EQ(c->tag, EX_ERROR);
}

// The messages are compared as one exact text, in the order printed, and an empty string means
// that nothing may be printed. Message and error flag are separate checks, since & of an array
// prints a warning and still gives a usable tree.
struct DiagCase {
  const char* name;
  std::function<expr*()> build;
  const char* messages;  // each line "ERROR -- text" or "WARNING -- text"
  bool is_error;         // whether the result is an EX_ERROR node
};

// An operator that finds an error node among its operands gives an error node and prints nothing
// itself. Thus nosuch * p reports the undefined name alone, although multiplying a pointer would
// be an error too. This keeps one mistake from causing a chain of messages.
TEST_F(ExprTest, Diagnostics) {
  // Which message appears depends on the path taken. Operators on constants go to the folder, so &
  // of 5 gives the folder's message, while & of x + y gives that of the address operator.
  // Comparing a pointer with 0 is accepted for == and != but refused for <, and == with 1 fails in
  // the pointer conversion because 1 is not a null pointer constant.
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
       "ERROR -- cannot increment or decrement nonscalar type\n", true},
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
      {"string subscripted", [] { return bin(str("abc"), OP_SUBSCRIPT, num(1)); }, "", false},
      {"string plus variable", [] { return bin(var("x"), OP_ADD, str("abc")); }, "", false},
      {"string times two", [] { return bin(str("abc"), OP_MUL, num(2)); }, "ERROR -- illegal pointer operation\n", true},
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
      {"long double operand", [] { return un(OP_NEG, var("ld")); }, "", false},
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
      // short and long double convert both ways and are incremented.
      {"short from int", [] { return bin(var("sh"), OP_ASSIGN, num(1)); }, "", false},
      {"int from short", [] { return bin(var("x"), OP_ASSIGN, var("sh")); }, "", false},
      {"short incremented", [] { return un(OP_PREINC, var("sh")); }, "", false},
      {"long double from int", [] { return bin(var("ld"), OP_ASSIGN, num(1)); }, "", false},
      {"int from long double", [] { return bin(var("x"), OP_ASSIGN, var("ld")); }, "", false},
      {"long double incremented", [] { return un(OP_PREINC, var("ld")); }, "", false},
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
         // The operands are built in separate statements to fix the order of their messages, since
         // C++ does not specify the order in which function arguments are evaluated. The final sum
         // sees two error nodes and adds no message.
         expr* l = bin(var("p"), OP_MUL, num(2));
         expr* r = bin(num(1), OP_DIV, num(0));
         return bin(l, OP_ADD, r);
       }, "ERROR -- illegal pointer operation\n"
          "ERROR -- division by zero in integer constant folding\n", true},
      {"untranslated with erroneous operand", [] {
         // The undefined operand takes precedence: the result is an error node, but the text
         // saying that the operator is not implemented is not printed on top.
         return make_unimplemented_expr("operator <<", num(1), var("nosuch"), nullptr);
       }, "ERROR -- `nosuch' is undefined\n", true},
      {"short assigned to short", [] { return bin(var("sh"), OP_ASSIGN, var("sh")); }, "", false},
  };
  // The table above already mentions these three names. That works because its functions look
  // names up when the loop calls them, by which time the declarations have been made.
  declare_name("vf", fn(T(TYVOID)));
  // A pointer to an array without a dimension is a valid type to declare. Adding to it,
  // incrementing it or subtracting two of them needs the size of the array, and that is where the
  // errors arise.
  declare_name("pi", ptr(ty_build_array(T(TYSIGNEDINT), NO_DIMENSION, 0)));
  // This is the counterpart with a known size: p3 points to three ints, so p3 + 1 gives no
  // message.
  declare_name("p3", ptr(arr(T(TYSIGNEDINT), 3)));
  for (const DiagCase& c : cases) {
    expr* e = nullptr;
    std::string d = diagnostics([&] { e = c.build(); });
    EXPECT_EQ(d, c.messages) << c.name;
    // This check ends the test if it fails, since the next line reads through e.
    ASSERT_NE(e, nullptr) << c.name;
    // An error result must still be a real node that the release below accepts, so failed builds
    // are handled like successful ones.
    EXPECT_EQ(e->tag == EX_ERROR, c.is_error) << c.name;
    free_expr_tree(e);
  }
}

// The case names the node kind, the type and the value of the folded result, because operands of
// mixed type can change all three: 7 / 2 is the int 3, and 7.0 / 2 is the double 3.5.
struct FoldCase {
  const char* name;
  std::function<expr*()> build;
  EXPR_TAG tag;
  TYPETAG type;
  // A double holds each 32-bit integer exactly, so one field serves integer and floating results
  // alike.
  double value;
};

// Integer folding must give the results of a 32-bit target whatever the host does. Sums and
// products wrap: 2147483647 + 1 becomes -2147483648, and 65536 * 65536 is 2 to the 32nd, which
// leaves 0. Dividing -2147483648 by -1 needs particular care, because the quotient does not fit
// and the plain C++ division would be undefined; the expected quotient is the wrapped -2147483648,
// with remainder 0.
TEST_F(ExprTest, Folding) {
  // The product lies beyond the largest double, about 1.8e308, so it becomes infinity.
  const double inf = 1e308 * 10.0;
  // Infinity minus infinity is NaN, here produced by the folder itself. Each call builds new
  // nodes, so NaN == NaN gets two separate operands and never the same node twice.
  auto nan = [inf] { return bin(dbl(inf), OP_SUB, dbl(inf)); };
  // Division cuts towards zero and the remainder takes the sign of the left operand, so -7 / 2 is
  // -3 and -7 % 2 is -1. Conversion to char keeps the low eight bits as a signed value: 200
  // becomes 200 - 256 = -56, and 300.7 is first cut to 300 and then becomes 44. A double that does
  // not fit an int, NaN included, becomes -2147483648. Conversions to float or to a pointer leave
  // the constant as it was, with its old type.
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
    // The tag has to be right before the test goes on, because it decides below whether ival or
    // fval holds the value.
    ASSERT_EQ(e->tag, c.tag) << c.name;
    EXPECT_EQ(ty_query(e->type), c.type) << c.name;
    double value = e->tag == EX_INTCONST ? e->ival : e->fval;
    // Exact comparison works here because each expected value can be represented exactly. NaN is
    // never an expected value, as it would compare unequal even to itself.
    EXPECT_EQ(value, c.value) << c.name;
    free_expr_tree(e);
  }
  // The table cannot test this case, because -0.0 == 0.0 is true. The sign bit shows that negation
  // really flips the sign; computing 0.0 - x would give +0.0.
  expr* z = un(OP_NEG, dbl(0.0));
  EXPECT_EQ(z->tag, EX_FLOATCONST);
  EXPECT_TRUE(std::signbit(z->fval));
}

TEST_F(ExprTest, FoldingKeepsTheFirstOperandNode) {
  expr* a = num(6);
  expr* b = num(7);
  // The folder writes 42 into the node of a and gives b back to the free list. After a constructor
  // call, a pointer kept to an operand may therefore name the result or a node that is free for
  // reuse.
  expr* r = bin(a, OP_MUL, b);
  EXPECT_EQ(r, a);
  EXPECT_EQ(r->ival, 42);
  // The second operand was returned: it is the next node handed out.
  EXPECT_EQ(e_alloc(), b);
}

// Other tests here rely on this last-in, first-out order: after a release they take out as many
// nodes as were released and expect to get exactly those.
TEST_F(ExprTest, FreeListsHandOutTheMostRecentlyReturnedFirst) {
  expr* a = e_alloc();
  expr* b = e_alloc();
  e_free(a);
  e_free(b);
  // Releasing null is allowed and leaves the list alone, as the next allocation still returns b.
  e_free(nullptr);
  EXPECT_EQ(e_alloc(), b);
  EXPECT_EQ(e_alloc(), a);
  // Argument nodes have a free list of their own with the same order.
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
  // The insertion fails if the node was met before. The walk then turns back, so a shared node is
  // counted once and its subtree is not walked again.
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
      // A call without arguments has a null list. Otherwise the walk starts at the last node and
      // stops on coming round to it again. The test has to follow the body, since the stopping
      // condition already holds at the start.
      if (e->args != nullptr) {
        actual_arg* a = e->args;
        do {
          args.insert(a);
          collect(a->arg, nodes, args);
          a = a->next;
        } while (a != e->args);
      }
      break;
    // Constants, variables and error nodes have no operands to follow.
    default:
      break;
  }
}

TEST_F(ExprTest, ReleasingATreeReturnsEveryNodeOnce) {
  expr* e = nullptr;
  diagnostics([&] {
    // The tree mixes the cases a release has to cope with: a call with three arguments, a
    // subscript, a string and a unary operator, together with the DEREF and CONVERT nodes that the
    // constructors add by themselves.
    e = bin(var("x"), OP_ASSIGN,
            bin(call(var("g"), {var("fv"), bin(var("a"), OP_SUBSCRIPT, num(1)), str("s")}),
                OP_ADD, un(OP_NEG, var("y"))));
  });
  // An error node would make the rest of the test pass without testing much, so the test stops
  // here if the build failed.
  ASSERT_EQ(e->tag, EX_BINOP);
  std::set<expr*> nodes;
  std::set<actual_arg*> args;
  // The nodes must be gathered first, since after the release their links can no longer be relied
  // on.
  collect(e, nodes, args);
  EXPECT_EQ(args.size(), 3u);
  free_expr_tree(e);
  std::set<expr*> again;
  // Exactly as many nodes are taken out as the tree had. A node the release missed would be
  // replaced by a foreign one, and a node released twice would make the set smaller; either way
  // the sets differ. Using sets leaves the order of release open.
  for (size_t i = 0; i < nodes.size(); ++i) again.insert(e_alloc());
  EXPECT_EQ(again, nodes);
  std::set<actual_arg*> args_again;
  for (size_t i = 0; i < args.size(); ++i) args_again.insert(a_alloc());
  EXPECT_EQ(args_again, args);
}

TEST_F(ExprTest, ANodeSharedInATreeIsReleasedOnce) {
  expr* leaf = var("x");
  // The node is put together by hand so that both operands can be the very same leaf. A release
  // that followed each link without remembering where it had been would put that leaf on the free
  // list twice.
  expr* top = e_alloc();
  top->tag = EX_BINOP;
  top->type = T(TYSIGNEDINT);
  top->op = OP_ADD;
  top->left = leaf;
  top->right = leaf;
  free_expr_tree(top);
  std::set<expr*> got;
  // The tree has two links to the leaf but just two nodes in all, so two allocations must bring
  // back both of them.
  got.insert(e_alloc());
  got.insert(e_alloc());
  EXPECT_EQ(got, (std::set<expr*>{leaf, top}));
  // A third allocation must give some other node. A second entry for the leaf or the top would be
  // handed out while the first is still in use.
  expr* fresh = e_alloc();
  EXPECT_NE(fresh, leaf);
  EXPECT_NE(fresh, top);
  // An empty tree can be released too, and nothing happens.
  free_expr_tree(nullptr);
}

TEST_F(ExprTest, ReleasingADeepTreeDoesNotRecurse) {
  // A left-deep sum of 1,000,000 operands, released with the C++ stack it has.
  expr* e = var("x");
  // Each round puts one more addition on top of the sum so far, so the tree becomes 999,999
  // additions deep along its left side. A release that called itself for each level would need as
  // many stack frames at once and run out of stack.
  for (int i = 1; i < 1000000; ++i) e = bin(e, OP_ADD, var("x"));
  EXPECT_EQ(e->tag, EX_BINOP);
  free_expr_tree(e);
}

// The output has one line per node, indented by two spaces per level, with the tag, then the
// operator, name or value, then the type in words. It also shows nodes the source does not spell
// out, such as the OP_CONVERT that turns the string into a pointer. A call lists its callee first
// and the arguments after it on the same level.
TEST_F(ExprTest, TreePrinter) {
  expr* e = nullptr;
  diagnostics([&] {
    e = bin(var("x"), OP_ASSIGN,
            bin(call(var("g"), {num(2), str("s")}), OP_ADD, un(OP_NEG, var("y"))));
  });
  // The printer's output is caught by the same helper as the error messages. The tree was built
  // inside an earlier capture, so messages from building it cannot mix with the text compared
  // here.
  EXPECT_EQ(diagnostics([e] { print_expr_tree(e); }),
            "EX_BINOP OP_ASSIGN : signed int\n"
            "  EX_VAR x : signed int\n"
            "  EX_BINOP OP_ADD : signed int\n"
            "    EX_FCALL : signed int\n"
            "      EX_VAR g : function returning signed int\n"
            "      EX_INTCONST 2 : signed int\n"
            "      EX_UNOP OP_CONVERT : <no qual> pointer to signed char\n"
            "        EX_STRCONST \"s\" : array of signed char\n"
            "    EX_UNOP OP_NEG : signed int\n"
            "      EX_UNOP OP_DEREF : signed int\n"
            "        EX_VAR y : signed int\n");
  free_expr_tree(e);
}

using ExprDeathTest = ExprTest;

// These calls end the process with exit code 1, so EXPECT_EXIT runs each in a child process and
// the test itself goes on. The patterns accept any line number, so edits to the source under test
// do not break them.
TEST_F(ExprDeathTest, InternalErrors) {
  EXPECT_EXIT(lookup_var(num(1)), ::testing::ExitedWithCode(1),
              "BUG: line [0-9]+: lookup_var: expression is not a variable");
  // The folder expects its caller to have checked that the operands are constants. A variable is a
  // programming error, not a mistake in the translated program, and so ends the run instead of
  // giving an error node.
  EXPECT_EXIT(constant_fold(var("x"), nullptr, OP_NEG, TYVOID), ::testing::ExitedWithCode(1),
              "BUG: line [0-9]+: constant_fold: nonconstant tag for expression");
  // OP_ADD exists as an operator but has no unary form (unary plus is OP_UPLUS). The next check
  // does the reverse with OP_NEG, which has no binary form.
  EXPECT_EXIT(un(OP_ADD, var("x")), ::testing::ExitedWithCode(1),
              "BUG: line [0-9]+: make_un_expr: illegal unary operator");
  EXPECT_EXIT(bin(var("x"), OP_NEG, var("y")), ::testing::ExitedWithCode(1),
              "BUG: line [0-9]+: make_bin_expr: illegal binary operator");
  // The value of c is loaded but still a char here. The conversion to a common type expects
  // operands already promoted, so the step from char to int has to come before it.
  EXPECT_EXIT(make_binary_conversion(rvalue(var("c")), TYSIGNEDINT),
              ::testing::ExitedWithCode(1),
              "BUG: line [0-9]+: make_binary_conversion: illegal operand for binary convert");
}

// ---------------------------------------------------------------------------
// Typed constants and the operators on every integer type

TEST_F(ExprTest, ShapesWithTypedConstants) {
  // Only some operators bring their operands to a common type. For && each operand keeps its own
  // promoted type, and a shift has the type of its left operand, so uc << u is int although u is
  // unsigned. In a compound assignment TARGET stands for the left side, which is thus not built
  // twice: c *= 3 loads the target, multiplies as int and converts back to char for the store. A
  // ?: is a COND node whose second operand, COLON, holds both alternatives converted to the common
  // type.
  const ShapeCase cases[] = {
      {"&& keeps each operand's own type", [] { return bin(var("d"), OP_LOGAND, var("c")); },
       "LOGAND:int(DEREF:double(d), CONVERT:int(DEREF:char(c)))"},
      {"a shift takes the promoted left type", [] { return bin(var("uc"), OP_SHL, var("u")); },
       "SHL:int(CONVERT:int(DEREF:uchar(uc)), DEREF:uint(u))"},
      {"& converts to the common type", [] { return bin(var("x"), OP_BITAND, var("u")); },
       "BITAND:uint(CONVERT:uint(DEREF:int(x)), DEREF:uint(u))"},
      {"long and unsigned meet in unsigned long", [] { return bin(var("l"), OP_ADD, var("u")); },
       "ADD:ulong(CONVERT:ulong(DEREF:long(l)), CONVERT:ulong(DEREF:uint(u)))"},
      {"an int constant takes the unsigned type without a node", [] { return bin(var("u"), OP_DIV, num(2)); },
       "DIV:uint(DEREF:uint(u), 2:uint)"},
      {"! gives an int", [] { return un(OP_LOGNOT, var("p")); }, "LOGNOT:int(DEREF:ptr(int)(p))"},
      {"~ of a short", [] { return un(OP_BITNOT, var("s")); }, "BITNOT:int(CONVERT:int(DEREF:short(s)))"},
      {"?: converts its alternatives", [] { return make_cond_expr(var("x"), var("d"), num(1)); },
       "COND:double(DEREF:int(x), COLON:double(DEREF:double(d), CONVERT:double(1:int)))"},
      {"?: with a pointer and 0", [] { return make_cond_expr(var("x"), num(0), var("p")); },
       "COND:ptr(int)(DEREF:int(x), COLON:ptr(int)(CONVERT:ptr(int)(0:int), DEREF:ptr(int)(p)))"},
      {"constant ?: folds to the common type", [] { return make_cond_expr(num(0), num(1), make_float_const_expr(2.5)); },
       "2.500000"},
      {"compound assignment", [] { return make_compound_assign_expr(var("c"), num(3), OP_MUL); },
       "ASSIGN:char(c, CONVERT:char(MUL:int(CONVERT:int(DEREF:char(TARGET:char)), 3:int)))"},
      {"pointer -=", [] { return make_compound_assign_expr(var("p"), var("x"), OP_SUB); },
       "ASSIGN:ptr(int)(p, SUB:ptr(int)(DEREF:ptr(int)(TARGET:ptr(int)), DEREF:int(x)))"},
      {"cast of a value", [] { return make_cast_expr(T(TYSIGNEDSHORTINT), var("d")); },
       "CONVERT:short(DEREF:double(d))"},
      {"cast to the value's own type adds nothing", [] { return make_cast_expr(T(TYSIGNEDINT), var("x")); },
       "DEREF:int(x)"},
      {"cast of a char to a pointer goes through int",
       [] { return make_cast_expr(ty_build_ptr(T(TYSIGNEDCHAR), NO_QUAL), var("c")); },
       "CONVERT:ptr(char)(CONVERT:int(DEREF:char(c)))"},
      {"cast of a constant folds", [] { return make_cast_expr(T(TYUNSIGNEDCHAR), num(-1)); }, "255:uchar"},
      {"sizeof is an unsigned constant", [] { return make_sizeof_expr(var("d")); }, "8:uint"},
      {"sizeof of a type", [] { return make_sizeof_type_expr(ty_build_array(T(TYSIGNEDSHORTINT), DIMENSION_PRESENT, 5)); },
       "10:uint"},
  };
  for (const ShapeCase& c : cases) {
    // These cases are built without capturing messages, as each of them is expected to succeed.
    expr* e = c.build();
    EXPECT_EQ(typed_shape(e), c.shape) << c.name;
    free_expr_tree(e);
  }
}

// Value and type are checked together, because the same 32 bits mean different numbers in signed
// and unsigned constants.
struct TypedFoldCase {
  const char* name;
  std::function<expr*()> build;
  // Unsigned results are written as the signed number with the same bits. For example sizeof(int)
  // - 5 is 4 - 5, stored as -1 and read as 4294967295 because its type is unsigned.
  int32_t value;
  TYPETAG type;
};

TEST_F(ExprTest, TypedConstantsFoldAsCDoes) {
  // num gives a signed int, so an unsigned constant is made by casting one: uns(-1) stands for
  // 4294967295 and uns(-16) for 4294967280.
  auto uns = [](int32_t v) { return make_cast_expr(T(TYUNSIGNEDINT), num(v)); };
  // Signedness decides several results. Shifting -16 right by 2 gives -4, but as unsigned it is
  // 4294967280 / 4 = 1073741820. Comparing -1 with an unsigned 1 is false, because -1 turns into
  // 4294967295 first. Narrowing keeps the low bits, so 70000 to short is 70000 - 65536 = 4464. In
  // a constant ?: the alternative not taken still has a say in the type, and in 6 ^ 3 | 8 & 12 the
  // parts are 5 and 8, giving 13.
  const TypedFoldCase cases[] = {
      {"1 && 2", [] { return bin(num(1), OP_LOGAND, num(2)); }, 1, TYSIGNEDINT},
      {"0 || 0.5", [] { return bin(num(0), OP_LOGOR, make_float_const_expr(0.5)); }, 1, TYSIGNEDINT},
      {"!0.0", [] { return un(OP_LOGNOT, make_float_const_expr(0.0)); }, 1, TYSIGNEDINT},
      {"~5", [] { return un(OP_BITNOT, num(5)); }, -6, TYSIGNEDINT},
      {"-16 >> 2 is arithmetic", [] { return bin(num(-16), OP_SHR, num(2)); }, -4, TYSIGNEDINT},
      {"(unsigned)-16 >> 2 is logical", [&] { return bin(uns(-16), OP_SHR, num(2)); }, 1073741820, TYUNSIGNEDINT},
      {"1 << 31 wraps", [] { return bin(num(1), OP_SHL, num(31)); }, INT32_MIN, TYSIGNEDINT},
      {"a shift keeps the left type", [&] { return bin(num(1), OP_SHL, uns(3)); }, 8, TYSIGNEDINT},
      {"(unsigned)-1 / 2", [&] { return bin(uns(-1), OP_DIV, num(2)); }, 2147483647, TYUNSIGNEDINT},
      {"(unsigned)-1 % 10", [&] { return bin(uns(-1), OP_MOD, num(10)); }, 5, TYUNSIGNEDINT},
      {"-1 < (unsigned)1 is false", [&] { return bin(num(-1), OP_LT, uns(1)); }, 0, TYSIGNEDINT},
      {"6 ^ 3 | 8 & 12", [] { return bin(bin(num(6), OP_BITXOR, num(3)), OP_BITOR, bin(num(8), OP_BITAND, num(12))); },
       13, TYSIGNEDINT},
      {"(char)200", [] { return make_cast_expr(T(TYSIGNEDCHAR), num(200)); }, -56, TYSIGNEDCHAR},
      {"(short)70000", [] { return make_cast_expr(T(TYSIGNEDSHORTINT), num(70000)); }, 4464, TYSIGNEDSHORTINT},
      {"(unsigned short)-1", [] { return make_cast_expr(T(TYUNSIGNEDSHORTINT), num(-1)); }, 65535, TYUNSIGNEDSHORTINT},
      {"(int)-2.9", [] { return make_cast_expr(T(TYSIGNEDINT), make_float_const_expr(-2.9)); }, -2, TYSIGNEDINT},
      {"(unsigned)3e9", [] { return make_cast_expr(T(TYUNSIGNEDINT), make_float_const_expr(3e9)); },
       static_cast<int32_t>(3000000000u), TYUNSIGNEDINT},
      {"(char)300 + 1 is an int", [] { return bin(make_cast_expr(T(TYSIGNEDCHAR), num(300)), OP_ADD, num(1)); }, 45,
       TYSIGNEDINT},
      {"1 ? 2 : 3", [] { return make_cond_expr(num(1), num(2), num(3)); }, 2, TYSIGNEDINT},
      {"0 ? 2 : (unsigned)3", [&] { return make_cond_expr(num(0), num(2), uns(3)); }, 3, TYUNSIGNEDINT},
      {"sizeof(int) - 5 is unsigned", [] { return bin(make_sizeof_type_expr(T(TYSIGNEDINT)), OP_SUB, num(5)); }, -1,
       TYUNSIGNEDINT},
  };
  for (const TypedFoldCase& c : cases) {
    expr* e = c.build();
    // ival is read next and has a meaning just for an integer constant, so an unfolded tree must
    // stop the test here.
    ASSERT_EQ(e->tag, EX_INTCONST) << c.name;
    EXPECT_EQ(e->ival, c.value) << c.name;
    EXPECT_EQ(ty_query(e->type), c.type) << c.name;
    free_expr_tree(e);
  }
  // A double from an unsigned constant reads it as unsigned.
  expr* d = make_cast_expr(T(TYDOUBLE), uns(-1));
  ASSERT_EQ(d->tag, EX_FLOATCONST);
  EXPECT_EQ(d->fval, 4294967295.0);
  free_expr_tree(d);
}

// Every node once, each argument list node once; the OP_TARGET node's
// operand is the assignment's target itself.
void collect(expr* root, std::set<expr*>& nodes) {
  // This version keeps its own list of nodes still to visit instead of calling itself, and it
  // takes no set for argument nodes, which tells it apart from the overload above.
  std::vector<expr*> todo{root};
  while (!todo.empty()) {
    expr* e = todo.back();
    todo.pop_back();
    // In a compound assignment the left side is reached twice, once from the assignment and once
    // through the OP_TARGET node. Skipping nodes already seen keeps the count right and avoids
    // walking that part again.
    if (!nodes.insert(e).second) continue;
    // The walk follows binary and unary nodes and nothing else. Trees given to it must not contain
    // calls, whose callee and arguments would be missing from the set; the trees built below have
    // none.
    if (e->tag == EX_BINOP) {
      todo.push_back(e->left);
      todo.push_back(e->right);
    } else if (e->tag == EX_UNOP) {
      todo.push_back(e->operand);
    }
  }
}

TEST_F(ExprTest, TreesWithASharedTargetAreReleasedNodeByNodeOnce) {
  // The first tree has a target that is itself a larger expression, *(p + x), so a whole subtree
  // is shared. The second divides in double and converts back to char, with a ?: as its right
  // side. The third has no shared target and covers ?:, || and ! instead.
  const std::function<expr*()> builds[] = {
      [] { return make_compound_assign_expr(un(OP_INDIR, bin(var("p"), OP_ADD, var("x"))), var("x"), OP_ADD); },
      [] { return make_compound_assign_expr(var("c"), make_cond_expr(var("x"), var("d"), num(2)), OP_DIV); },
      [] { return bin(make_cond_expr(var("u"), var("x"), var("l")), OP_LOGOR, un(OP_LOGNOT, var("d"))); },
  };
  for (const auto& build : builds) {
    expr* e = build();
    // A failed build would leave little more than an error node, and the counts below would then
    // prove nothing about sharing.
    ASSERT_NE(e->tag, EX_ERROR);
    std::set<expr*> nodes;
    collect(e, nodes);
    free_expr_tree(e);
    std::set<expr*> again;
    for (size_t i = 0; i < nodes.size(); ++i) again.insert(e_alloc());
    // Equal sets mean that each node came back, including those under the shared target, and that
    // none came back twice among these allocations.
    EXPECT_EQ(again, nodes);
    // The free list holds no node twice: the next one is new.
    expr* next = e_alloc();
    EXPECT_EQ(nodes.count(next), 0u);
  }
}

// When the operator is refused, the target is already part of a partly built tree. The error path
// has to give back its nodes just once, even though two places may refer to them.
TEST_F(ExprTest, AFailedCompoundAssignmentReleasesItsTargetOnce) {
  testing::internal::CaptureStderr();
  // The left operand is a double, and shifts accept integers alone, so d <<= x is refused whatever
  // the type of x.
  expr* e = make_compound_assign_expr(var("d"), var("x"), OP_SHL);
  std::string err = testing::internal::GetCapturedStderr();
  // The message is searched for within the captured text instead of being compared as a whole, so
  // this test does not depend on what else may be printed around it.
  EXPECT_NE(err.find("ERROR -- operator << requires integer operands"), std::string::npos) << err;
  ASSERT_EQ(e->tag, EX_ERROR);
  free_expr_tree(e);
  // Taking out many nodes never hands one out twice.
  std::set<expr*> seen;
  // The 64 allocations are far more than this small tree used, so they reach past the nodes it
  // gave back. A node listed twice would come out a second time, and its insertion into the set
  // would then fail.
  for (int i = 0; i < 64; ++i) EXPECT_TRUE(seen.insert(e_alloc()).second);
}

}  // namespace
