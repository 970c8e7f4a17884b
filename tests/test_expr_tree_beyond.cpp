// Trees of the larger expression language, built through the constructors:
// their shapes and types, the folding of typed constants, and the release
// of trees whose target node is shared by a compound assignment.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "decl/tree.h"
#include "symtab/symtab.h"
#include "symtab/utils.h"
#include "types/types.h"

namespace {

type_rec* T(TYPETAG t) { return ty_build_basic(t); }

// Type names recurse through pointers, so a pointer to a pointer to int prints as ptr(ptr(int)). A
// tag outside the list prints as tag and its number, so an unexpected type shows up in the failed
// comparison instead of stopping the run.
std::string tname(type_rec* t) {
  switch (ty_query(t)) {
    case TYSIGNEDINT: return "int";
    case TYUNSIGNEDINT: return "uint";
    case TYSIGNEDLONGINT: return "long";
    case TYUNSIGNEDLONGINT: return "ulong";
    case TYSIGNEDCHAR: return "char";
    case TYUNSIGNEDCHAR: return "uchar";
    case TYSIGNEDSHORTINT: return "short";
    case TYUNSIGNEDSHORTINT: return "ushort";
    case TYDOUBLE: return "double";
    case TYFLOAT: return "float";
    case TYVOID: return "void";
    case TYPTR: return "ptr(" + tname(ty_query_pointer(t, nullptr)) + ")";
    default: return "tag" + std::to_string(ty_query(t));
  }
}

// Indexed directly by e->op, so the strings must stand in the same order as the EXPR_OP
// enumerators. An operator inserted in the enum without a string at the same place here shifts the
// names of those after it.
const char* const kOpNames[] = {
    "CONVERT", "DEREF",  "ASSIGN", "POSTINC", "POSTDEC", "PREINC", "PREDEC", "INDIR",  "ADDR",
    "SUBSCRIPT", "UPLUS", "NEG",   "MUL",     "DIV",     "MOD",    "ADD",    "SUB",    "LT",
    "GT",      "LE",     "GE",     "EQ",      "NE",      "LOGAND", "LOGOR",  "COMMA",  "BITNOT",
    "LOGNOT",  "SHL",    "SHR",    "BITAND",  "BITXOR",  "BITOR",  "COND",   "COLON",  "TARGET"};

// OP:type(operands); a constant as value:type; an OP_TARGET node without
// its (shared) operand.
std::string shape(expr* e) {
  switch (e->tag) {
    case EX_VAR: return st_get_id_str(e->ident);
    // The type suffix tells a converted constant from one left alone: 2:uint and 2:int hold the
    // same value. The value prints as signed, whatever the type.
    case EX_INTCONST: return std::to_string(e->ival) + ":" + tname(e->type);
    // std::to_string writes six decimals, so 2.5 becomes 2.500000. No type is printed for a
    // floating constant.
    case EX_FLOATCONST: return std::to_string(e->fval);
    case EX_UNOP:
      // The operand is the assignment's left side, which the enclosing ASSIGN already prints as
      // its first operand, so the walk stops here.
      if (e->op == OP_TARGET) return "TARGET:" + tname(e->type);
      return std::string(kOpNames[e->op]) + ":" + tname(e->type) + "(" + shape(e->operand) + ")";
    case EX_BINOP:
      return std::string(kOpNames[e->op]) + ":" + tname(e->type) + "(" + shape(e->left) + ", " + shape(e->right) +
             ")";
    case EX_ERROR: return "ERROR";
    default: return "?";
  }
}

class ExprTreeBeyond : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The type tables and the symbol table are set up once per process, even if gtest runs the
    // suite's set-up again when repeating tests.
    static bool done = false;
    if (!done) {
      ty_types_init();
      st_init_symtab();
      done = true;
    }
  }
  void SetUp() override {
    // A fresh block for each test lets the same names be installed again; TearDown leaves it.
    st_enter_block();
    declare("x", T(TYSIGNEDINT));
    declare("u", T(TYUNSIGNEDINT));
    declare("l", T(TYSIGNEDLONGINT));
    declare("c", T(TYSIGNEDCHAR));
    declare("uc", T(TYUNSIGNEDCHAR));
    declare("s", T(TYSIGNEDSHORTINT));
    declare("d", T(TYDOUBLE));
    declare("p", ty_build_ptr(T(TYSIGNEDINT), NO_QUAL));
  }
  void TearDown() override { st_exit_block(); }

  static void declare(const char* name, type_rec* t) {
    stdr* r = stdr_alloc();
    r->tag = GDECL;
    r->type = t;
    r->sc = NO_SC;
    r->offset = 0;
    r->is_ref = 0;
    r->err = 0;
    // A fatal assertion returns from this helper only, so SetUp goes on to the next name; gtest
    // then skips the test body. The message gives the name that could not be installed.
    ASSERT_EQ(st_install(st_enter_id(name), r), 1) << name;
  }
};

// The name must be one that SetUp declares. The result is a bare variable node: the DEREF in the
// expected shapes comes from the constructor that uses the variable as a value, which is why an
// assignment target prints as plain c.
expr* var(const char* name) {
  expr* e = make_var_expr(st_enter_id(name));
  lookup_var(e);
  return e;
}
expr* num(int32_t v) { return make_int_const_expr(v); }
// Takes the operator between its operands so that the cases read like infix source; make_bin_expr
// wants it last.
expr* bin(expr* l, EXPR_OP op, expr* r) { return make_bin_expr(l, r, op); }
expr* un(EXPR_OP op, expr* e) { return make_un_expr(e, op); }

struct ShapeCase {
  const char* name;
  // A function, not a finished tree, so each expression is built only when the loop reaches its
  // case and is freed before the next one is built.
  std::function<expr*()> build;
  const char* shape;
};

TEST_F(ExprTreeBeyond, Shapes) {
  // In c *= 3 the old value of c is read through TARGET, promoted from char to int, multiplied as
  // int, and the product is converted back to char for the store. In the sizeof case, five shorts
  // of 2 bytes give 10.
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
    expr* e = c.build();
    // A non-fatal check, so a mismatch still frees the tree and the remaining cases run.
    EXPECT_EQ(shape(e), c.shape) << c.name;
    free_expr_tree(e);
  }
}

struct FoldCase {
  const char* name;
  std::function<expr*()> build;
  // Unsigned results are compared through their 32-bit pattern: sizeof(int) - 5 is 4294967295 as
  // unsigned and is written here as -1. The separate type field tells the two readings apart.
  int32_t value;
  TYPETAG type;
};

TEST_F(ExprTreeBeyond, TypedConstantsFoldAsCDoes) {
  // Relies on casts of constants folding: the result is itself an unsigned constant, so the
  // operator above it can fold too. uns(-16) stands for 4294967280, and shifting that right by 2
  // gives 1073741820, where the signed shift gives -4.
  auto uns = [](int32_t v) { return make_cast_expr(T(TYUNSIGNEDINT), num(v)); };
  // Narrowing keeps the low bits: 70000 - 65536 is 4464 as a short, and 200 - 256 is -56 as a
  // char. (char)300 is 44, and adding 1 promotes it, giving the int 45. For the bitwise case, 6 ^
  // 3 is 5, 8 & 12 is 8, and 5 | 8 is 13.
  const FoldCase cases[] = {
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
  for (const FoldCase& c : cases) {
    expr* e = c.build();
    // Fatal, because ival means something only in an integer constant; any other tag says the
    // expression was not folded.
    ASSERT_EQ(e->tag, EX_INTCONST) << c.name;
    EXPECT_EQ(e->ival, c.value) << c.name;
    EXPECT_EQ(ty_query(e->type), c.type) << c.name;
    free_expr_tree(e);
  }
  // A double from an unsigned constant reads it as unsigned.
  expr* d = make_cast_expr(T(TYDOUBLE), uns(-1));
  ASSERT_EQ(d->tag, EX_FLOATCONST);
  // Reading the same bits as signed would give -1.0. The expected value is exact in a double, so
  // plain equality is enough.
  EXPECT_EQ(d->fval, 4294967295.0);
  free_expr_tree(d);
}

// Every node once, each argument list node once; the OP_TARGET node's
// operand is the assignment's target itself.
void collect(expr* root, std::set<expr*>& nodes) {
  std::vector<expr*> todo{root};
  while (!todo.empty()) {
    expr* e = todo.back();
    todo.pop_back();
    // A shared target is reached twice, through the ASSIGN's left side and through the OP_TARGET
    // node's operand. The failed insert ends the second visit, so its subtree is not walked again.
    if (!nodes.insert(e).second) continue;
    if (e->tag == EX_BINOP) {
      todo.push_back(e->left);
      todo.push_back(e->right);
    } else if (e->tag == EX_UNOP) {
      // Unlike shape, this follows the operand of OP_TARGET as well; the set absorbs the repeat.
      todo.push_back(e->operand);
    }
  }
}

TEST_F(ExprTreeBeyond, TreesWithASharedTargetAreReleasedNodeByNodeOnce) {
  // The first target, *(p + x), is a subtree of several nodes, so sharing covers more than a
  // single variable. The third tree has no shared target and checks plain release of ?:, || and !.
  const std::function<expr*()> builds[] = {
      [] { return make_compound_assign_expr(un(OP_INDIR, bin(var("p"), OP_ADD, var("x"))), var("x"), OP_ADD); },
      [] { return make_compound_assign_expr(var("c"), make_cond_expr(var("x"), var("d"), num(2)), OP_DIV); },
      [] { return bin(make_cond_expr(var("u"), var("x"), var("l")), OP_LOGOR, un(OP_LOGNOT, var("d"))); },
  };
  for (const auto& build : builds) {
    expr* e = build();
    ASSERT_NE(e->tag, EX_ERROR);
    std::set<expr*> nodes;
    // Must run before the release, since the walk reads the nodes. Afterwards only their addresses
    // are compared.
    collect(e, nodes);
    free_expr_tree(e);
    std::set<expr*> again;
    // Draws as many nodes as the tree had, relying on e_alloc to hand out the latest released
    // nodes first. A node that was never released would be missing from the new set, and one
    // released twice could come back twice and leave the set short.
    for (size_t i = 0; i < nodes.size(); ++i) again.insert(e_alloc());
    EXPECT_EQ(again, nodes);
    // The free list holds no node twice: the next one is new.
    expr* next = e_alloc();
    // The nodes drawn above are still held, so meeting one of their addresses again would mean it
    // was on the free list twice.
    EXPECT_EQ(nodes.count(next), 0u);
  }
}

TEST_F(ExprTreeBeyond, AFailedCompoundAssignmentReleasesItsTargetOnce) {
  // Capture has to start before the constructor call, because the message is written while the
  // tree is being built.
  testing::internal::CaptureStderr();
  // The target is a double, and <<= needs integer operands on both sides, so construction fails
  // after the target already exists.
  expr* e = make_compound_assign_expr(var("d"), var("x"), OP_SHL);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("ERROR -- operator << requires integer operands"), std::string::npos) << err;
  ASSERT_EQ(e->tag, EX_ERROR);
  free_expr_tree(e);
  // Taking out many nodes never hands one out twice.
  std::set<expr*> seen;
  // Nothing is freed inside the loop, so a repeated address, seen as a failed insert, can only
  // come from a node released more than once.
  for (int i = 0; i < 64; ++i) EXPECT_TRUE(seen.insert(e_alloc()).second);
}

}  // namespace
