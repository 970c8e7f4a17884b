// Type records: sharing, the storage-list limits, queries, equality and the
// printed text of each kind of type.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "driver/message.h"
#include "symtab/symtab.h"
#include "symtab/utils.h"
#include "types/types.h"
#include "tests/support/cases.h"

namespace {

using test_support::PrintTo;

// Points the global errfp at a temporary file while f runs, then reads the whole file back as the
// result. Output that does not go through errfp is not collected. If f ends the process nothing is
// returned, so the tests of fatal messages use EXPECT_EXIT instead.
std::string capture(const std::function<void()>& f) {
  FILE* saved = errfp;
  FILE* tmp = tmpfile();
  errfp = tmp;
  f();
  errfp = saved;
  std::string text;
  // The writes leave the position at the end of the file; without the rewind the first fread would
  // return 0 and the text would be empty. It also serves as the step C requires between writing a
  // stream and reading it.
  rewind(tmp);
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, tmp)) > 0) text.append(buf, n);
  fclose(tmp);
  return text;
}

// Puts a backslash before each regex metacharacter so that a message matches itself: "typetag
// (16)" becomes "typetag \(16\)". Left bare, the parentheses would form a group and the text would
// no longer match.
std::string literal(const std::string& text) {
  std::string re;
  for (char c : text) {
    if (strchr(".[]{}()\\*+?^$|", c) != nullptr) re += '\\';
    re += c;
  }
  return re;
}

// The prefix stays a live pattern, because the line number in the message may be any digits; just
// the caller's text is escaped. EXPECT_EXIT searches for the pattern within the error output, so
// text before or after it does no harm.
std::string fatal_re(const std::string& text) { return "\\[fatal error\\] line [0-9]+: " + literal(text); }
std::string bug_re(const std::string& text) { return "BUG: line [0-9]+: " + literal(text); }

// A null type is a legal argument: the printer answers "<null>" for it, and one of the table rows
// below relies on that.
std::string printed(type_rec* t) {
  return capture([t] { ty_print_type(t); });
}

type_rec* basic(TYPETAG tag) { return ty_build_basic(tag); }

// A parameter list built the way the grammar builds one: the first node's
// `last` points at the last node.
struct param {
  const char* name;
  type_rec* type;
  // Nonzero prints as "reference to" before the type. It plays no part in the sharing of function
  // records.
  int32_t is_ref;
};
// An empty vector gives nullptr, the same value the tests pass for a function without parameters.
// The nodes are not freed here, because a function record built from a list goes on pointing at
// it.
plist* params(const std::vector<param>& ps) {
  plist* first = nullptr;
  for (const param& p : ps) {
    plist* n = plist_alloc();
    n->id = st_enter_id(p.name);
    n->type = p.type;
    n->sc = NO_SC;
    n->is_ref = p.is_ref;
    n->next = nullptr;
    // Each node starts as its own last, and later just the first node's pointer is moved. For a,
    // b, c the result is a.last = c, while b.last stays b.
    n->last = n;
    if (first == nullptr) {
      first = n;
    } else {
      // The link must be made before last moves. In the other order first->last would already be
      // n, so n would point at itself and the earlier nodes would lose their successor.
      first->last->next = n;
      first->last = n;
    }
  }
  return first;
}

class Types : public testing::Test {
 protected:
  // Runs before each test, so the storage lists start empty and no test uses up another's room. It
  // also means a record pointer must not be carried from one test to the next. params enters names
  // in the symbol table, so that is set up here too.
  void SetUp() override {
    ty_types_init();
    st_init_symtab();
  }
};

}  // namespace

TEST_F(Types, BasicRecordsAreSingleAndTagged) {
  // The gap from 12 to 20 holds kinds that are not basic, TYSTRUCT and TYSET (16) among them. A
  // second request for a tag must return the same address, which is what lets other tests compare
  // types by pointer.
  for (int32_t tag : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 21, 22, 23, 24}) {
    type_rec* t = basic(static_cast<TYPETAG>(tag));
    EXPECT_EQ(ty_query(t), tag);
    EXPECT_EQ(basic(static_cast<TYPETAG>(tag)), t);
  }
  EXPECT_NE(basic(TYSIGNEDINT), basic(TYUNSIGNEDINT));
}

// ty_sizeof keeps its own table of the basic sizes, for the steps of
// pointer arithmetic; it must agree with get_size_basic.
TEST_F(Types, SizesOfBasicRecordsAgreeWithTheBasicSizes) {
  // Tag 21 is in the list of the previous test but not in this one, so nothing is checked here
  // about its size.
  for (int32_t tag : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 22, 23, 24})
    EXPECT_EQ(ty_sizeof(basic(static_cast<TYPETAG>(tag))), get_size_basic(static_cast<TYPETAG>(tag))) << tag;
  // The size of a pointer does not depend on its target: it is 4 even when the target is a double.
  EXPECT_EQ(ty_sizeof(ty_build_ptr(basic(TYDOUBLE), NO_QUAL)), 4u);
}

TEST_F(Types, IllegalBasicTagIsABug) {
  // EXPECT_EXIT runs the statement in a child process, so the exit does not end the test program.
  // Two kinds of bad tag are tried: a real tag that is not basic, and kTypeTagCount (25), one past
  // the last tag.
  EXPECT_EXIT(basic(TYSTRUCT), testing::ExitedWithCode(1), bug_re("illegal tag in \"ty_build_basic\" \n"));
  EXPECT_EXIT(basic(static_cast<TYPETAG>(kTypeTagCount)), testing::ExitedWithCode(1),
              bug_re("illegal tag in \"ty_build_basic\" \n"));
}

TEST_F(Types, PointersAreShared) {
  type_rec* int_t = basic(TYSIGNEDINT);
  type_rec* p = ty_build_ptr(int_t, NO_QUAL);
  EXPECT_EQ(ty_build_ptr(int_t, NO_QUAL), p);
  EXPECT_NE(ty_build_ptr(int_t, CONST_QUAL), p);
  EXPECT_NE(ty_build_ptr(basic(TYSIGNEDCHAR), NO_QUAL), p);
  type_rec* a3 = ty_build_array(int_t, DIMENSION_PRESENT, 3);
  type_rec* a4 = ty_build_array(int_t, DIMENSION_PRESENT, 4);
  // Pointer records are told apart by the record they point at. The two array types differ in
  // dimension, so they are two records, and so are the pointers to them.
  EXPECT_NE(ty_build_ptr(a3, NO_QUAL), ty_build_ptr(a4, NO_QUAL));
  // Starts at a value other than the expected one, so that finding NO_QUAL afterwards proves the
  // query wrote it.
  TYPE_QUALIFIER q = CONST_VOLATILE_QUAL;
  EXPECT_EQ(ty_query_pointer(p, &q), int_t);
  EXPECT_EQ(q, NO_QUAL);
}

TEST_F(Types, InitForgetsDerivedTypes) {
  type_rec* int_t = basic(TYSIGNEDINT);
  // Kept reachable: ty_types_init abandons the records built before it.
  static type_rec* p = nullptr;
  // Assigned here rather than in the static's initializer, which would run just once per process;
  // if the test were repeated, p would still hold the record of the first pass.
  p = ty_build_ptr(int_t, NO_QUAL);
  ty_types_init();
  // The storage lists are empty again: the same request builds a new
  // record, which is then shared as before.
  type_rec* q = ty_build_ptr(int_t, NO_QUAL);
  // This comparison is reliable because the old record is abandoned and not freed. Freed memory
  // could be handed out again, and the new record might then have the same address.
  EXPECT_NE(q, p);
  EXPECT_EQ(ty_build_ptr(int_t, NO_QUAL), q);
  EXPECT_EQ(ty_query_pointer(q, nullptr), int_t);
}

TEST_F(Types, ArraysAreSharedByDimensionOnlyWhenPresent) {
  type_rec* int_t = basic(TYSIGNEDINT);
  type_rec* a3 = ty_build_array(int_t, DIMENSION_PRESENT, 3);
  EXPECT_EQ(ty_build_array(int_t, DIMENSION_PRESENT, 3), a3);
  EXPECT_NE(ty_build_array(int_t, DIMENSION_PRESENT, 4), a3);
  // With NO_DIMENSION the number takes no part in the lookup: the request with 7 creates the
  // record and the one with 0 finds it again.
  type_rec* open = ty_build_array(int_t, NO_DIMENSION, 7);
  EXPECT_NE(open, a3);
  EXPECT_EQ(ty_build_array(int_t, NO_DIMENSION, 0), open);
  // Both variables start with values the query must replace, so a query that left them alone would
  // fail the checks.
  DIMFLAG flag = DIMENSION_PRESENT;
  int32_t dim = -1;
  EXPECT_EQ(ty_query_array(open, &flag, &dim), int_t);
  EXPECT_EQ(flag, NO_DIMENSION);
  EXPECT_EQ(dim, 7);  // the first request's dimension is kept
  EXPECT_EQ(ty_query_array(a3, &flag, &dim), int_t);
  EXPECT_EQ(flag, DIMENSION_PRESENT);
  EXPECT_EQ(dim, 3);
}

TEST_F(Types, FunctionsAreSharedByResultStyleAndParameterTypes) {
  type_rec* int_t = basic(TYSIGNEDINT);
  type_rec* chr = basic(TYSIGNEDCHAR);
  plist* first = params({{"a", int_t, 0}, {"b", chr, 0}});
  type_rec* f = ty_build_func(int_t, PROTOTYPE, first);
  // Other names and reference flags: the same record, keeping the first list.
  type_rec* g = ty_build_func(int_t, PROTOTYPE, params({{"x", int_t, 1}, {"y", chr, 0}}));
  EXPECT_EQ(g, f);
  PARAMSTYLE style = OLDSTYLE;
  plist* got = nullptr;
  EXPECT_EQ(ty_query_func(f, &style, &got), int_t);
  EXPECT_EQ(style, PROTOTYPE);
  // The list is compared by address: the record holds the caller's own nodes, not a copy. Changing
  // or reusing a list after it is passed to ty_build_func would therefore change the type.
  EXPECT_EQ(got, first);
  EXPECT_STREQ(st_get_id_str(got->id), "a");

  // Each of these three requests differs from f in one respect: a shorter list, the same types in
  // another order, or another result type.
  EXPECT_NE(ty_build_func(int_t, PROTOTYPE, params({{"a", int_t, 0}})), f);
  EXPECT_NE(ty_build_func(int_t, PROTOTYPE, params({{"a", chr, 0}, {"b", int_t, 0}})), f);
  EXPECT_NE(ty_build_func(chr, PROTOTYPE, params({{"a", int_t, 0}, {"b", chr, 0}})), f);

  // Both have a null list and the same result, so the style alone keeps them apart: int f(void)
  // against int f().
  type_rec* none = ty_build_func(int_t, PROTOTYPE, nullptr);
  type_rec* old = ty_build_func(int_t, OLDSTYLE, nullptr);
  EXPECT_NE(none, old);
  EXPECT_EQ(ty_build_func(int_t, PROTOTYPE, nullptr), none);
  // Old-style functions ignore whatever list a request passes.
  EXPECT_EQ(ty_build_func(int_t, OLDSTYLE, params({{"z", chr, 0}})), old);
  EXPECT_EQ(ty_query_func(old, &style, &got), int_t);
  EXPECT_EQ(style, OLDSTYLE);
  // got still held the list of f from the earlier query, so null here shows that the query clears
  // it for an old-style function.
  EXPECT_EQ(got, nullptr);
}

namespace {

// Makes `n` distinct types of one kind.
void build_distinct(int kind, int n) {
  type_rec* int_t = ty_build_basic(TYSIGNEDINT);
  type_rec* t = int_t;
  for (int i = 0; i < n; ++i) {
    switch (kind) {
      case TYPTR:
        t = ty_build_ptr(t, NO_QUAL);
        break;
      case TYARRAY:
        // Dimensions run from 1 to n, so every turn asks for a different array and zero is not
        // used.
        ty_build_array(int_t, DIMENSION_PRESENT, i + 1);
        break;
      case TYFUNC:
        // Result types: int, then ever deeper pointers to int.
        ty_build_func(t, PROTOTYPE, nullptr);
        // The pointer list fills as fast as the function list, so the pointer must be built after
        // the function. On turn 501 the function request then comes first and overflows its own
        // list; the other way round, the message would name ptr instead of func.
        t = ty_build_ptr(t, NO_QUAL);
        break;
    }
  }
}

struct OverflowCase {
  const char* name;
  // Held as int because build_distinct switches on it; the values are TYPTR, TYARRAY and TYFUNC.
  int kind;
  const char* message;
};

class StorageOverflow : public testing::TestWithParam<OverflowCase> {
 protected:
  // The limit is counted from empty lists, so they must be cleared for each case. The symbol table
  // is not needed, since these types have no parameter names.
  void SetUp() override { ty_types_init(); }
};

}  // namespace

TEST_P(StorageOverflow, FiveHundredFitTheNextIsFatal) {
  build_distinct(GetParam().kind, 500);
  // The 500 are shared: asking again makes nothing new.
  build_distinct(GetParam().kind, 500);
  // The child inherits the 500 stored records. Its first 500 requests find them, and the last one,
  // for arrays the dimension 501, is the first that needs a new entry.
  EXPECT_EXIT(build_distinct(GetParam().kind, 501), testing::ExitedWithCode(1), fatal_re(GetParam().message));
}

// The lambda makes the name the suffix of each test's name. googletest wants these suffixes unique
// and alphanumeric, which rules out using the message.
INSTANTIATE_TEST_SUITE_P(
    Lists, StorageOverflow,
    testing::Values(OverflowCase{"ptr", TYPTR, "overflow in storage list ptr \"add_storage_list\"\n"},
                    OverflowCase{"arr", TYARRAY, "overflow in storage list arr \"add_storage_list\"\n"},
                    OverflowCase{"func", TYFUNC, "overflow in storage list func \"add_storage_list\"\n"}),
    [](const testing::TestParamInfo<OverflowCase>& info) { return std::string(info.param.name); });

TEST_F(Types, QueriesOfTheWrongKindStopTheRun) {
  type_rec* int_t = basic(TYSIGNEDINT);
  type_rec* p = ty_build_ptr(int_t, NO_QUAL);
  EXPECT_EXIT(ty_query_array(p, nullptr, nullptr), testing::ExitedWithCode(1),
              bug_re("illegal type in \"ty_query_array\""));
  EXPECT_EXIT(ty_query_func(int_t, nullptr, nullptr), testing::ExitedWithCode(1),
              bug_re("not passed a function in \"ty_query_func\""));
  EXPECT_EXIT(ty_query_pointer(int_t, nullptr), testing::ExitedWithCode(1),
              bug_re("illegal type in \"ty_query_pointer\""));
  // Neither helper fits this message, because it has a second varying number after the fixed text.
  // The pattern is written out, with its parentheses and dots escaped by hand.
  EXPECT_EXIT(ty_query(nullptr), testing::ExitedWithCode(1),
              "\\[fatal error\\] line [0-9]+: NULL type in ty_query \\([0-9]+ types\\.cpp\\)\\.");
  EXPECT_EXIT(ty_test_equality(int_t, nullptr), testing::ExitedWithCode(1),
              bug_re("Null argument(s) to \"ty_test_equality\""));
}

TEST_F(Types, Equality) {
  type_rec* int_t = basic(TYSIGNEDINT);
  type_rec* uns = basic(TYUNSIGNEDINT);
  type_rec* err = basic(TYERROR);
  type_rec* a3 = ty_build_array(int_t, DIMENSION_PRESENT, 3);
  type_rec* a4 = ty_build_array(int_t, DIMENSION_PRESENT, 4);
  type_rec* an = ty_build_array(int_t, NO_DIMENSION, 0);
  // pa3, pa4 and pan are three separate records, since their targets are. Comparing addresses
  // would call them all different; ty_test_equality has to look through the pointer at the arrays.
  type_rec* pa3 = ty_build_ptr(a3, NO_QUAL);
  type_rec* pa4 = ty_build_ptr(a4, NO_QUAL);
  type_rec* pan = ty_build_ptr(an, NO_QUAL);
  // Points at the open array, as pan does, so the two differ in the qualifier alone.
  type_rec* cpa3 = ty_build_ptr(an, CONST_QUAL);
  type_rec* f1 = ty_build_func(int_t, PROTOTYPE, params({{"a", int_t, 0}}));
  type_rec* f2 = ty_build_func(int_t, PROTOTYPE, params({{"a", int_t, 0}, {"b", int_t, 0}}));
  type_rec* f0 = ty_build_func(int_t, PROTOTYPE, nullptr);
  type_rec* fold = ty_build_func(int_t, OLDSTYLE, nullptr);
  type_rec* fu = ty_build_func(uns, PROTOTYPE, params({{"a", int_t, 0}}));
  type_rec* fuold = ty_build_func(uns, OLDSTYLE, nullptr);
  // Distinct records equal by structure: parameters of equal array pointers.
  type_rec* fpa3 = ty_build_func(int_t, PROTOTYPE, params({{"p", pa3, 0}}));
  type_rec* fpan = ty_build_func(int_t, PROTOTYPE, params({{"p", pan, 0}}));
  type_rec* fpa4 = ty_build_func(int_t, PROTOTYPE, params({{"p", pa4, 0}}));
  // Old-style functions whose results are distinct but equal records.
  type_rec* old_pa3 = ty_build_func(pa3, OLDSTYLE, nullptr);
  type_rec* old_pan = ty_build_func(pan, OLDSTYLE, nullptr);
  type_rec* proto_pan = ty_build_func(pan, PROTOTYPE, nullptr);

  struct Case {
    const char* what;
    type_rec* a;
    type_rec* b;
    int equal;
  };
  // Equality is not transitive: int[3] equals int[] and int[] equals int[4], yet int[3] does not
  // equal int[4]. Code that compares a chain of types cannot skip the direct comparison. Rows are
  // tested in the order written, so a case that matters both ways has two rows.
  const Case cases[] = {
      {"int, int", int_t, int_t, 1},
      {"int, unsigned", int_t, uns, 0},
      {"error, error", err, err, 1},
      {"error, int", err, int_t, 0},
      {"int, error", int_t, err, 0},
      {"int[3], int[]", a3, an, 1},
      {"int[], int[4]", an, a4, 1},
      {"int[3], int[4]", a3, a4, 0},
      {"int (*)[3], int (*)[]", pa3, pan, 1},
      {"int (*)[3], int (*)[4]", pa3, pa4, 0},
      {"qualifiers differ", pan, cpa3, 0},
      {"pointer, array", pan, an, 0},
      {"lengths differ", f1, f2, 0},
      {"lengths differ, reversed", f2, f1, 0},
      {"no params, one param", f0, f1, 0},
      {"old style, prototype", fold, f0, 0},
      {"results differ", f1, fu, 0},
      {"results differ, old style", fold, fuold, 0},
      {"params equal by structure", fpa3, fpan, 1},
      {"params differ", fpa3, fpa4, 0},
      {"old style, results equal by structure", old_pa3, old_pan, 1},
      {"same results, styles differ", old_pan, proto_pan, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ty_test_equality(c.a, c.b), c.equal) << c.what;
}

// C's compatibility: equality, except for functions with and without a
// prototype, and through pointers, arrays and parameters.
TEST_F(Types, CompatibilityOfFunctionsWithAndWithoutPrototypes) {
  type_rec* int_t = basic(TYSIGNEDINT);
  type_rec* dbl = basic(TYDOUBLE);
  type_rec* chr = basic(TYSIGNEDCHAR);
  type_rec* flt = basic(TYFLOAT);
  type_rec* shrt = basic(TYSIGNEDSHORTINT);
  type_rec* uns = basic(TYUNSIGNEDINT);
  type_rec* old = ty_build_func(int_t, OLDSTYLE, nullptr);
  type_rec* none = ty_build_func(int_t, PROTOTYPE, nullptr);
  type_rec* int_dbl = ty_build_func(int_t, PROTOTYPE, params({{"a", int_t, 0}, {"b", dbl, 0}}));
  // An argument passed without a prototype is promoted: char and short become int, float becomes
  // double. A prototype whose parameter is one of these cannot agree with int f(), while int,
  // unsigned and double are unchanged by promotion and can.
  type_rec* with_char = ty_build_func(int_t, PROTOTYPE, params({{"a", chr, 0}}));
  type_rec* with_float = ty_build_func(int_t, PROTOTYPE, params({{"a", flt, 0}}));
  type_rec* with_short = ty_build_func(int_t, PROTOTYPE, params({{"a", shrt, 0}}));
  type_rec* with_uns = ty_build_func(int_t, PROTOTYPE, params({{"a", uns, 0}}));
  // Incompatible with int f() although its one named parameter is an int: the ellipsis alone
  // decides it. It also differs from int f(int), and is compatible with itself.
  type_rec* variadic = ty_build_func(int_t, ELLIPSIS_PROTO, params({{"a", int_t, 0}}));
  type_rec* one_int = ty_build_func(int_t, PROTOTYPE, params({{"a", int_t, 0}}));
  type_rec* old_uns = ty_build_func(uns, OLDSTYLE, nullptr);
  // A parameter that is itself a function pointer, with and without one.
  type_rec* takes_old = ty_build_func(int_t, PROTOTYPE, params({{"f", ty_build_ptr(old, NO_QUAL), 0}}));
  type_rec* takes_proto = ty_build_func(int_t, PROTOTYPE, params({{"f", ty_build_ptr(int_dbl, NO_QUAL), 0}}));
  type_rec* takes_char = ty_build_func(int_t, PROTOTYPE, params({{"f", ty_build_ptr(with_char, NO_QUAL), 0}}));
  struct Case {
    const char* what;
    type_rec* a;
    type_rec* b;
    bool compatible;
  };
  const Case cases[] = {
      {"int f(), int f(void)", old, none, true},
      {"int f(), int f(int, double)", old, int_dbl, true},
      {"int f(int, double), int f()", int_dbl, old, true},
      {"int f(), int f(char): char is promoted", old, with_char, false},
      {"int f(), int f(float): float is promoted", old, with_float, false},
      {"int f(), int f(short)", old, with_short, false},
      {"int f(), int f(unsigned)", old, with_uns, true},
      {"int f(), int f(int, ...)", old, variadic, false},
      {"int f(int, ...), int f(int)", variadic, one_int, false},
      {"int f(int, ...), itself", variadic, variadic, true},
      {"int f(), unsigned f()", old, old_uns, false},
      {"int f(void), int f(int)", none, one_int, false},
      {"pointers to int f() and int f(int, double)", ty_build_ptr(old, NO_QUAL), ty_build_ptr(int_dbl, NO_QUAL),
       true},
      {"parameters that are such pointers", takes_old, takes_proto, true},
      {"parameters that are such pointers, one promotable", takes_old, takes_char, false},
      {"arrays of such pointers", ty_build_array(ty_build_ptr(old, NO_QUAL), DIMENSION_PRESENT, 2),
       ty_build_array(ty_build_ptr(int_dbl, NO_QUAL), NO_DIMENSION, 0), true},
      {"int, unsigned", int_t, uns, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ty_compatible(c.a, c.b), c.compatible) << c.what;
    // Compatibility must not depend on the order of the arguments, so each row is also tried
    // swapped, and the label tells which direction failed.
    EXPECT_EQ(ty_compatible(c.b, c.a), c.compatible) << c.what << ", reversed";
  }
}

TEST_F(Types, PrintedTextOfEachKind) {
  type_rec* int_t = basic(TYSIGNEDINT);
  type_rec* chr = basic(TYSIGNEDCHAR);
  struct Case {
    const char* what;
    type_rec* type;
    std::string text;
  };
  // The text runs from the outermost kind inward: an array of 10 pointers to int prints the array,
  // then the pointer with its qualifier, then int. An array without a dimension prints no number,
  // and a prototype puts its parameters before the result.
  const Case cases[] = {
      {"int", int_t, "signed int"},
      {"error", basic(TYERROR), "error"},
      {"null", nullptr, "<null>"},
      {"pointer to char", ty_build_ptr(chr, NO_QUAL), "<no qual> pointer to signed char"},
      {"const pointer", ty_build_ptr(chr, CONST_QUAL), "const pointer to signed char"},
      {"volatile pointer", ty_build_ptr(chr, VOLATILE_QUAL), "volatile pointer to signed char"},
      {"const volatile pointer", ty_build_ptr(chr, CONST_VOLATILE_QUAL), "const volatile pointer to signed char"},
      {"array of 10 pointers to int", ty_build_array(ty_build_ptr(int_t, NO_QUAL), DIMENSION_PRESENT, 10),
       "array of 10 <no qual> pointer to signed int"},
      {"string literal", ty_build_array(chr, NO_DIMENSION, 0), "array of signed char"},
      {"pointer to array", ty_build_ptr(ty_build_array(int_t, DIMENSION_PRESENT, 3), NO_QUAL),
       "<no qual> pointer to array of 3 signed int"},
      {"old style", ty_build_func(int_t, OLDSTYLE, nullptr), "function returning signed int"},
      {"prototype without parameters", ty_build_func(int_t, PROTOTYPE, nullptr),
       "function prototype\n\t<parameter list is null>\n\t\treturning signed int"},
      {"prototype with a and reference b", ty_build_func(int_t, PROTOTYPE, params({{"a", int_t, 0}, {"b", int_t, 1}})),
       "function prototype (\n\tparam: id a; type signed int\n\tparam: id b; type reference to signed int\n"
       "\t\t)\t\treturning signed int"},
      {"ellipsis", ty_build_func(chr, ELLIPSIS_PROTO, params({{"n", int_t, 0}})),
       "function prototype (elipsis) (\n\tparam: id n; type signed int\n\t\t)\t\treturning signed char"},
      {"pointer to old-style function", ty_build_ptr(ty_build_func(chr, OLDSTYLE, nullptr), NO_QUAL),
       "<no qual> pointer to function returning signed char"},
  };
  for (const Case& c : cases) EXPECT_EQ(printed(c.type), c.text) << c.what;
}

TEST_F(Types, BasicNames) {
  // Indexed by tag value, so the order must follow the numbering of TYPETAG from 0 to 11. The
  // later basic tags do not follow on directly and are checked one by one below.
  const char* names[] = {"void",
                         "float",
                         "double",
                         "long double",
                         "signed long int",
                         "signed short int",
                         "signed int",
                         "unsigned long int",
                         "unsigned short int",
                         "unsigned int",
                         "unsigned char",
                         "signed char"};
  for (int32_t tag = 0; tag < 12; ++tag) EXPECT_EQ(printed(basic(static_cast<TYPETAG>(tag))), names[tag]) << tag;
  EXPECT_EQ(printed(basic(TYSIGNEDLONGLONGINT)), "signed long long int");
  EXPECT_EQ(printed(basic(TYUNSIGNEDLONGLONGINT)), "unsigned long long int");
  EXPECT_EQ(printed(basic(TYBOOL)), "_Bool");
}

TEST_F(Types, AggregateKindsPrint) {
  // Records made by hand, with and without members.
  type_rec s{};
  s.tag = TYSTRUCT;
  s.tag_id = st_enter_id("point");
  EXPECT_EQ(printed(&s), "structure point\n\n\tmember list is <null>\n");
  // With 0 as its second argument print_type_c stops after the heading line, where ty_print_type
  // goes on to the members.
  EXPECT_EQ(capture([&] { print_type_c(&s, 0); }), "structure point\n");
  // Declared before first, which needs its address. Both nodes live on the stack, so the record
  // that points at them is not to be used after this test.
  memlist second{st_enter_id("y"), basic(TYDOUBLE), nullptr, 0};
  memlist first{st_enter_id("x"), basic(TYSIGNEDINT), &second, 0};
  // The same record is reused: tag_id still names point, so only the heading word and the member
  // list change.
  s.tag = TYUNION;
  s.members = &first;
  EXPECT_EQ(printed(&s), "union point\n\n\tmember: id x; type signed int\n\tmember: id y; type double");
  type_rec e{};
  e.tag = TYENUM;
  e.tag_id = st_enter_id("color");
  EXPECT_EQ(printed(&e), "enumeration color");
  type_rec b{};
  b.tag = TYBITFIELD;
  // A bitfield prints its base type and then its width; no tag_id is needed.
  b.base = basic(TYUNSIGNEDINT);
  b.width = 3;
  EXPECT_EQ(printed(&b), "unsigned int bitfield : 3");
}

TEST_F(Types, PrintingFailures) {
  type_rec set{};
  // A tag inside the enumeration that the printer still refuses. The message carries the tag's
  // number, 16, so renumbering TYPETAG means changing this text, as it does for the 25 below.
  set.tag = TYSET;
  EXPECT_EXIT(ty_print_type(&set), testing::ExitedWithCode(1), bug_re("illegal typetag (16) in \"ty_print_type\""));
  type_rec odd{};
  odd.tag = static_cast<TYPETAG>(kTypeTagCount);
  EXPECT_EXIT(ty_print_type(&odd), testing::ExitedWithCode(1), bug_re("illegal typetag (25) in \"ty_print_type\""));
  // 4 and, for the storage class below, 6 are the first values past the legal ones, which the next
  // test covers from 0 to 3 and from 0 to 5.
  EXPECT_EXIT(ty_print_qualifier(static_cast<TYPE_QUALIFIER>(4)), testing::ExitedWithCode(1),
              bug_re("illegal tag in \"ty_print_qualifier\""));
  EXPECT_EXIT(ty_print_class(static_cast<STORAGE_CLASS>(6)), testing::ExitedWithCode(1),
              bug_re("illegal storage class in \"ty_print_class\""));
}

TEST_F(Types, StorageClassAndQualifierWords) {
  // A word's place in each array is the value of its enumerator, so reordering either enumeration
  // breaks this test. The absence of a class or qualifier has its own printed text: last among the
  // classes, first among the qualifiers.
  const char* classes[] = {"static", "extern", "auto", "typedef", "register", "<no storage class>"};
  for (int32_t sc = 0; sc < 6; ++sc)
    EXPECT_EQ(capture([sc] { ty_print_class(static_cast<STORAGE_CLASS>(sc)); }), classes[sc]);
  const char* quals[] = {"<no qual>", "const", "volatile", "const volatile"};
  for (int32_t q = 0; q < 4; ++q)
    EXPECT_EQ(capture([q] { ty_print_qualifier(static_cast<TYPE_QUALIFIER>(q)); }), quals[q]);
}
