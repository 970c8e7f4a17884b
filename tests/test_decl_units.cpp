// Declarations, module by module: the specifier bucket's checks and base
// types, declarator chains and their types, installation with its
// diagnostics, the layout of a block's locals, and the global data
// directives of initializers.  Expected texts are those of the message and
// directive templates.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "backend/backend-x86.h"
#include "codegen/encode.h"
#include "decl/bucket.h"
#include "decl/tree.h"
#include "driver/message.h"
#include "symtab/symtab.h"
#include "symtab/utils.h"
#include "types/types.h"
#include "tests/support/trees.h"
#include "tests/support/cases.h"

namespace {

using test_support::PrintTo;

// What a step writes: its assembly and its diagnostics.
using Captured = Written;
// The function runs at once inside the capture, so an expectation placed in the lambda still
// counts for the enclosing test. An ASSERT there would leave only the lambda, not the test.
Captured capture(const std::function<void()>& f) { return written_by(f); }

// The line number is fixed at 1 because these tests build their declarations by direct calls and
// read no source text that would move the counter on.
std::string error_line(const std::string& text) { return "line 1: ERROR -- " + text + "\n"; }
std::string warning_line(const std::string& text) { return "line 1: WARNING -- " + text + "\n"; }

// The fixture rebuilds the type table, the symbol table and the bucket module before each test, so
// names and bindings of one test do not reach the next. The parameterized suites derive from it to
// get the same start.
class Decl : public ::testing::Test {
 protected:
  // These calls must come before a test builds a type, enters a name or fills a bucket. Tables at
  // namespace scope are built earlier than this, during static initialization, which is why their
  // rows hold a TYPETAG and not a type_rec pointer.
  void SetUp() override {
    ty_types_init();
    st_init_symtab();
    init_bucket_module();
    st_establish_data_dump_func(stdr_dump);
    st_establish_tdata_dump_func(stdr_dump);
  }
  // The tests compare types by address, so they rely on the type module giving back the same
  // record for the same type. An expected type is simply built again and compared with EXPECT_EQ.
  type_rec* basic(TYPETAG tag) { return ty_build_basic(tag); }
  // Entering the same text again must give the same record, since tests compare the result of a
  // second id("a") with the pointer stored by an earlier one.
  hash_rec* id(const char* text) { return st_enter_id(text); }
};

// ---------------------------------------------------------------------------
// The bucket

// The specifiers as written in the source, applied last to first as the
// grammar does.
bucket* fill_bucket(const std::vector<SPECIFIER>& source_order) {
  // The null start makes the first update_bucket call supply a new bucket, and each result is
  // passed to the next call. For {LONG_SPEC, LONG_SPEC, CHAR_SPEC} the char goes in first and both
  // longs are then checked against it. An empty list would return null.
  bucket* b = nullptr;
  for (auto it = source_order.rbegin(); it != source_order.rend(); ++it) b = update_bucket(b, *it, nullptr);
  return b;
}

// One row of the specifier table. The specifiers stand in source order; fill_bucket does the
// reversal.
struct SpecCase {
  const char* written;
  std::vector<SPECIFIER> specs;
  // Rejected rows carry TYVOID here only to fill the field, as the test reads the tag only when
  // the bucket is not in error.
  TYPETAG tag;         // the base type when accepted
  // This is a bare pointer, so the string it points into must live as long as the table. The rows
  // take c_str() from constants at namespace scope, which satisfies that.
  const char* errors;  // the messages, in order, when rejected ("" when accepted)
};

class BucketCases : public Decl, public ::testing::WithParamInterface<SpecCase> {};

// The messages and the error state must agree: a row with an empty message text must leave a
// usable bucket, and a row with a message must leave one marked in error. Only a usable bucket is
// asked for its base type.
TEST_P(BucketCases, GivesTypeOrMessages) {
  const SpecCase& c = GetParam();
  bucket* b = nullptr;
  Captured got = capture([&] { b = fill_bucket(c.specs); });
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(got.err, c.errors) << c.written;
  // The comparison with an empty string turns the expected text into the expected error state, so
  // a bucket that is rejected silently fails the test, and so does one that reports but stays
  // usable.
  EXPECT_EQ(is_error_decl(b, nullptr), std::string(c.errors) != "") << c.written;
  if (!is_error_decl(b, nullptr)) {
    EXPECT_EQ(build_base(b, nullptr), ty_build_basic(c.tag)) << c.written;
    // The additions are written back: a second declarator sees the same type.
    EXPECT_EQ(build_base(b, nullptr), ty_build_basic(c.tag)) << c.written;
  }
}

// These constants stand before kSpecCases because objects at namespace scope in one source file
// are initialized in order of definition. The table calls c_str() on them while it is being built,
// so moving them below it would read strings not yet constructed.
const std::string kType = "line 1: ERROR -- illegal type specifier\n";
const std::string kSign = "line 1: ERROR -- illegal sign specifier\n";
const std::string kSize = "line 1: ERROR -- illegal size specifier\n";
// With char already in the bucket neither long fits, and a rejected long leaves no trace in the
// mask, so the second is judged like the first and gives the same message again.
const std::string kSizeTwice = kSize + kSize;  // both longs of long long char
const std::string kClass = "line 1: ERROR -- illegal storage class specifier\n";

// Read the specifiers from right to left to see which one is refused. In "void short" the short is
// in first and the void is refused with a type message, while "short void" adds the short to a
// void and is accepted as void. In "long long double" the first long makes long double and only
// the second is refused, hence one size message; "double long long" has both longs in first, so
// the double is refused with a type message.
const SpecCase kSpecCases[] = {
    {"unsigned long int", {UNSIGNED_SPEC, LONG_SPEC, INT_SPEC}, TYUNSIGNEDLONGINT, ""},
    {"long unsigned int", {LONG_SPEC, UNSIGNED_SPEC, INT_SPEC}, TYUNSIGNEDLONGINT, ""},
    {"int long unsigned", {INT_SPEC, LONG_SPEC, UNSIGNED_SPEC}, TYUNSIGNEDLONGINT, ""},
    {"long", {LONG_SPEC}, TYSIGNEDLONGINT, ""},
    {"signed long", {SIGNED_SPEC, LONG_SPEC}, TYSIGNEDLONGINT, ""},
    {"short", {SHORT_SPEC}, TYSIGNEDSHORTINT, ""},
    {"short int", {SHORT_SPEC, INT_SPEC}, TYSIGNEDSHORTINT, ""},
    {"unsigned short", {UNSIGNED_SPEC, SHORT_SPEC}, TYUNSIGNEDSHORTINT, ""},
    {"unsigned", {UNSIGNED_SPEC}, TYUNSIGNEDINT, ""},
    {"signed", {SIGNED_SPEC}, TYSIGNEDINT, ""},
    {"int", {INT_SPEC}, TYSIGNEDINT, ""},
    {"char", {CHAR_SPEC}, TYSIGNEDCHAR, ""},
    {"signed char", {SIGNED_SPEC, CHAR_SPEC}, TYSIGNEDCHAR, ""},
    {"unsigned char", {UNSIGNED_SPEC, CHAR_SPEC}, TYUNSIGNEDCHAR, ""},
    {"char unsigned", {CHAR_SPEC, UNSIGNED_SPEC}, TYUNSIGNEDCHAR, ""},
    {"float", {FLOAT_SPEC}, TYFLOAT, ""},
    {"double", {DOUBLE_SPEC}, TYDOUBLE, ""},
    {"long double", {LONG_SPEC, DOUBLE_SPEC}, TYLONGDOUBLE, ""},
    {"double long", {DOUBLE_SPEC, LONG_SPEC}, TYLONGDOUBLE, ""},
    {"void", {VOID_SPEC}, TYVOID, ""},
    {"short void", {SHORT_SPEC, VOID_SPEC}, TYVOID, ""},
    {"unsigned void", {UNSIGNED_SPEC, VOID_SPEC}, TYVOID, ""},
    {"const (no type)", {CONST_SPEC}, TYSIGNEDINT, ""},
    {"const volatile int", {CONST_SPEC, VOLATILE_SPEC, INT_SPEC}, TYSIGNEDINT, ""},
    {"volatile const int", {VOLATILE_SPEC, CONST_SPEC, INT_SPEC}, TYSIGNEDINT, ""},
    {"static int", {STATIC_SPEC, INT_SPEC}, TYSIGNEDINT, ""},
    {"int register", {INT_SPEC, REGISTER_SPEC}, TYSIGNEDINT, ""},
    {"typedef unsigned", {TYPEDEF_SPEC, UNSIGNED_SPEC}, TYUNSIGNEDINT, ""},
    {"extern const char", {EXTERN_SPEC, CONST_SPEC, CHAR_SPEC}, TYSIGNEDCHAR, ""},
    {"long long", {LONG_SPEC, LONG_SPEC}, TYSIGNEDLONGLONGINT, ""},
    {"long long int", {LONG_SPEC, LONG_SPEC, INT_SPEC}, TYSIGNEDLONGLONGINT, ""},
    {"signed long long", {SIGNED_SPEC, LONG_SPEC, LONG_SPEC}, TYSIGNEDLONGLONGINT, ""},
    {"unsigned long long", {UNSIGNED_SPEC, LONG_SPEC, LONG_SPEC}, TYUNSIGNEDLONGLONGINT, ""},
    {"long unsigned long int", {LONG_SPEC, UNSIGNED_SPEC, LONG_SPEC, INT_SPEC}, TYUNSIGNEDLONGLONGINT, ""},
    {"int long long", {INT_SPEC, LONG_SPEC, LONG_SPEC}, TYSIGNEDLONGLONGINT, ""},
    {"_Bool", {BOOL_SPEC}, TYBOOL, ""},
    {"const _Bool", {CONST_SPEC, BOOL_SPEC}, TYBOOL, ""},
    {"long long long", {LONG_SPEC, LONG_SPEC, LONG_SPEC}, TYVOID, kSize.c_str()},
    {"long long double", {LONG_SPEC, LONG_SPEC, DOUBLE_SPEC}, TYVOID, kSize.c_str()},
    {"double long long", {DOUBLE_SPEC, LONG_SPEC, LONG_SPEC}, TYVOID, kType.c_str()},
    {"long long char", {LONG_SPEC, LONG_SPEC, CHAR_SPEC}, TYVOID, kSizeTwice.c_str()},
    {"short long long", {SHORT_SPEC, LONG_SPEC, LONG_SPEC}, TYVOID, kSize.c_str()},
    {"unsigned _Bool", {UNSIGNED_SPEC, BOOL_SPEC}, TYVOID, kSign.c_str()},
    {"_Bool unsigned", {BOOL_SPEC, UNSIGNED_SPEC}, TYVOID, kType.c_str()},
    {"long _Bool", {LONG_SPEC, BOOL_SPEC}, TYVOID, kSize.c_str()},
    {"_Bool long", {BOOL_SPEC, LONG_SPEC}, TYVOID, kType.c_str()},
    {"_Bool int", {BOOL_SPEC, INT_SPEC}, TYVOID, kType.c_str()},
    {"int _Bool", {INT_SPEC, BOOL_SPEC}, TYVOID, kType.c_str()},
    {"short char", {SHORT_SPEC, CHAR_SPEC}, TYVOID, kSize.c_str()},
    {"long float", {LONG_SPEC, FLOAT_SPEC}, TYVOID, kSize.c_str()},
    {"short double", {SHORT_SPEC, DOUBLE_SPEC}, TYVOID, kSize.c_str()},
    {"short long", {SHORT_SPEC, LONG_SPEC}, TYVOID, kSize.c_str()},
    {"int int", {INT_SPEC, INT_SPEC}, TYVOID, kType.c_str()},
    {"char int", {CHAR_SPEC, INT_SPEC}, TYVOID, kType.c_str()},
    {"void short", {VOID_SPEC, SHORT_SPEC}, TYVOID, kType.c_str()},
    {"void unsigned", {VOID_SPEC, UNSIGNED_SPEC}, TYVOID, kType.c_str()},
    {"float unsigned", {FLOAT_SPEC, UNSIGNED_SPEC}, TYVOID, kType.c_str()},
    {"double float", {DOUBLE_SPEC, FLOAT_SPEC}, TYVOID, kType.c_str()},
    {"signed unsigned", {SIGNED_SPEC, UNSIGNED_SPEC}, TYVOID, kSign.c_str()},
    {"signed signed", {SIGNED_SPEC, SIGNED_SPEC}, TYVOID, kSign.c_str()},
    {"unsigned float", {UNSIGNED_SPEC, FLOAT_SPEC}, TYVOID, kSign.c_str()},
    {"unsigned long double", {UNSIGNED_SPEC, LONG_SPEC, DOUBLE_SPEC}, TYVOID, kSign.c_str()},
    // C99: a qualifier written twice is written once; inline and restrict
    // go with any other specifier.
    {"const const int", {CONST_SPEC, CONST_SPEC, INT_SPEC}, TYSIGNEDINT, ""},
    {"volatile volatile", {VOLATILE_SPEC, VOLATILE_SPEC}, TYSIGNEDINT, ""},
    {"const restrict volatile char", {CONST_SPEC, RESTRICT_SPEC, VOLATILE_SPEC, CHAR_SPEC}, TYSIGNEDCHAR, ""},
    {"static inline inline double", {STATIC_SPEC, INLINE_SPEC, INLINE_SPEC, DOUBLE_SPEC}, TYDOUBLE, ""},
    {"static extern int", {STATIC_SPEC, EXTERN_SPEC, INT_SPEC}, TYVOID, kClass.c_str()},
    {"auto auto", {AUTO_SPEC, AUTO_SPEC}, TYVOID, kClass.c_str()},
};

INSTANTIATE_TEST_SUITE_P(Specifiers, BucketCases, ::testing::ValuesIn(kSpecCases), test_support::WrittenName());

TEST_F(Decl, RejectedBucketKeepsCheckingLaterSpecifiers) {
  // long long short: the short seen first is accepted, both longs rejected.
  bucket* b = nullptr;
  Captured got = capture([&] { b = fill_bucket({LONG_SPEC, LONG_SPEC, SHORT_SPEC}); });
  // Two messages show that the error set by the first long does not stop the check of the second.
  EXPECT_EQ(got.err, kSize + kSize);
  EXPECT_TRUE(is_error_decl(b, nullptr));
  // A rejection leaves the mask as it was: only the short's bit.
  EXPECT_EQ(b->spec_mask, 0x80u);
}

// The third argument of update_bucket carries a type built elsewhere. A null one leaves the
// bucket's type alone, the first non-null one is stored, and a later one is ignored.
TEST_F(Decl, FirstTypeGivenToTheBucketWins) {
  type_rec* a = basic(TYSIGNEDINT);
  type_rec* c = basic(TYDOUBLE);
  bucket* b = update_bucket(nullptr, CONST_SPEC, nullptr);
  EXPECT_EQ(b->type, nullptr);
  // Updating an existing bucket returns that same bucket; only a null argument asks for a new one.
  EXPECT_EQ(update_bucket(b, VOLATILE_SPEC, a), b);
  update_bucket(b, STATIC_SPEC, c);
  EXPECT_EQ(b->type, a);
}

// EXPECT_EXIT runs its statement in a child process, so the exit with code 1 does not end the test
// run and nothing the statement changes is seen by the checks that follow. The text is a regular
// expression matched against what the child writes to stderr.
TEST_F(Decl, BucketInternalErrors) {
  EXPECT_EXIT(update_bucket(nullptr, static_cast<SPECIFIER>(3), nullptr), ::testing::ExitedWithCode(1),
              "BUG: line 1: illegal specifier in update_bucket");
  EXPECT_EXIT(update_bucket(nullptr, static_cast<SPECIFIER>(26), nullptr), ::testing::ExitedWithCode(1),
              "BUG: line 1: illegal specifier in update_bucket");
  EXPECT_EXIT(is_error_decl(nullptr, nullptr), ::testing::ExitedWithCode(1),
              "BUG: line 1: Null bucket in is_error_decl");
}

// ---------------------------------------------------------------------------
// Declarators

bucket* int_bucket() { return update_bucket(nullptr, INT_SPEC, nullptr); }

// The helpers build a chain from the name outward, in the order a parser would reduce it: the name
// is the innermost node, and the component applied to it last is the outermost. For *x[10] that is
// ptr(array(name(x), 10)), because the brackets bind more tightly than the star.
declarator* name(hash_rec* ident) { return build_decl(DK_ID, nullptr, 0, nullptr, nullptr, ident); }
declarator* ptr(declarator* inner) { return build_decl(DK_POINTER, nullptr, 0, inner, nullptr, nullptr); }
// A reference is a DK_POINTER node too, told apart only by the third argument. It adds no pointer
// to the type: insert_decl gives &x the plain int type and sets is_ref on the node.
declarator* ref(declarator* inner) { return build_decl(DK_POINTER, nullptr, 1, inner, nullptr, nullptr); }
// The size goes in as an expression, as the grammar would hand it over, so build_decl does its own
// check of the constant. A size of -1 therefore gives an error declarator and a message here, not
// at installation.
declarator* array(declarator* inner, int32_t n) {
  return build_decl(DK_ARRAY, make_int_const_expr(n), 0, inner, nullptr, nullptr);
}
// With the default null list the resulting type is expected to be a PROTOTYPE function with no
// parameter nodes.
declarator* func(declarator* inner, plist* params = nullptr) {
  return build_decl(DK_FUNCTION, nullptr, 0, inner, params, nullptr);
}

// Makes a list of one: the node is its own last node, so it can be used alone or joined to others
// by params.
plist* param(hash_rec* ident, type_rec* type) {
  plist* p = plist_alloc();
  p->id = ident;
  p->type = type;
  p->sc = NO_SC;
  p->is_ref = 0;
  p->next = nullptr;
  p->last = p;
  return p;
}

// Links the nodes in order and sets the last pointer of the first node only; the later nodes still
// name themselves as last, so the list must be used through its head. The vector must not be
// empty, since front() is taken without a check.
plist* params(std::vector<plist*> nodes) {
  for (size_t i = 0; i + 1 < nodes.size(); ++i) nodes[i]->next = nodes[i + 1];
  nodes.front()->last = nodes.back();
  return nodes.front();
}

// insert_decl starts from the base type and wraps it from the outermost component inward. For
// (*x)[10] the outer array makes int[10] first and the pointer then points to that; for x[2][3]
// the outer 3 is applied first, giving an array of 2 arrays of 3.
TEST_F(Decl, DeclaratorShapesGiveTheirTypes) {
  type_rec* i = basic(TYSIGNEDINT);
  hash_rec* x = id("x");
  // The chains are built while the table is initialized, outside a capture, which is fine here
  // because these shapes are legal and give no message to check.
  struct {
    const char* written;
    declarator* chain;
    type_rec* type;
    int32_t is_ref;
  } cases[] = {
      {"x", name(x), i, 0},
      {"*x", ptr(name(x)), ty_build_ptr(i, NO_QUAL), 0},
      {"&x", ref(name(x)), i, 1},
      {"*&x", ptr(ref(name(x))), ty_build_ptr(i, NO_QUAL), 1},
      {"&*x", ref(ptr(name(x))), ty_build_ptr(i, NO_QUAL), 1},
      {"*x[10]", ptr(array(name(x), 10)), ty_build_array(ty_build_ptr(i, NO_QUAL), DIMENSION_PRESENT, 10), 0},
      {"(*x)[10]", array(ptr(name(x)), 10), ty_build_ptr(ty_build_array(i, DIMENSION_PRESENT, 10), NO_QUAL),
       0},
      {"x[2][3]", array(array(name(x), 2), 3),
       ty_build_array(ty_build_array(i, DIMENSION_PRESENT, 3), DIMENSION_PRESENT, 2), 0},
      {"x()", func(name(x)), ty_build_func(i, PROTOTYPE, nullptr), 0},
      {"(*x)()", func(ptr(name(x))), ty_build_ptr(ty_build_func(i, PROTOTYPE, nullptr), NO_QUAL), 0},
      {"(*x())()", func(ptr(func(name(x)))),
       ty_build_func(ty_build_ptr(ty_build_func(i, PROTOTYPE, nullptr), NO_QUAL), PROTOTYPE, nullptr), 0},
      {"*x()", ptr(func(name(x))), ty_build_func(ty_build_ptr(i, NO_QUAL), PROTOTYPE, nullptr), 0},
      {"(*x[3])()", func(ptr(array(name(x), 3))),
       ty_build_array(ty_build_ptr(ty_build_func(i, PROTOTYPE, nullptr), NO_QUAL), DIMENSION_PRESENT, 3), 0},
  };
  for (const auto& c : cases) {
    // A new bucket is taken for each row, so that no state from an earlier declarator can
    // influence the type.
    decl_list* node = insert_decl(int_bucket(), c.chain);
    ASSERT_NE(node, nullptr) << c.written;
    EXPECT_EQ(node->ident, x) << c.written;
    // This is a comparison of addresses: nested types built separately on the two sides must end
    // in the same record.
    EXPECT_EQ(node->type, c.type) << c.written;
    EXPECT_EQ(node->is_ref, c.is_ref) << c.written;
    EXPECT_EQ(node->next, nullptr) << c.written;
  }
}

// The parameters must survive the way from the declarator through the type: the list handed to
// build_decl is read back from the finished function type with names, types and order intact.
TEST_F(Decl, FunctionDeclaratorKeepsItsParameters) {
  type_rec* i = basic(TYSIGNEDINT);
  plist* list = params({param(id("a"), i), param(id("b"), basic(TYDOUBLE))});
  decl_list* node = insert_decl(int_bucket(), func(name(id("f")), list));
  ASSERT_NE(node, nullptr);
  PARAMSTYLE style;
  plist* got = nullptr;
  // ty_query_func returns the function's result type and delivers the style and the parameter list
  // through its two pointers.
  EXPECT_EQ(ty_query_func(node->type, &style, &got), i);
  EXPECT_EQ(style, PROTOTYPE);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->id, id("a"));
  ASSERT_NE(got->next, nullptr);
  EXPECT_EQ(got->next->type, basic(TYDOUBLE));
  EXPECT_EQ(got->next->next, nullptr);
}

// A zero size is GNU C's zero-length array, marked so that it is not taken
// for an array without a size.
TEST_F(Decl, ArraySizeMustBeANonNegativeIntegerConstant) {
  struct {
    const char* written;
    expr* size;
    bool accepted;
  } cases[] = {
      {"[5]", make_int_const_expr(5), true},
      {"[1]", make_int_const_expr(1), true},
      {"[0]", make_int_const_expr(0), true},
      {"[-1]", make_int_const_expr(-1), false},
      {"[2.0]", make_float_const_expr(2.0), false},
  };
  for (const auto& c : cases) {
    declarator* d = nullptr;
    Captured got = capture([&] { d = build_decl(DK_ARRAY, c.size, 0, name(id("a")), nullptr, nullptr); });
    if (c.accepted) {
      EXPECT_EQ(got.err, "") << c.written;
      ASSERT_EQ(d->kind, DK_ARRAY) << c.written;
      // The expected size is taken from the row's own text: in "[5]" the character at index 1 is
      // '5', and '5' - '0' is 5. This works only while accepted rows have a single digit.
      EXPECT_EQ(d->dim, c.written[1] - '0') << c.written;
      // The mark must be set exactly when the size is zero, because dim alone is 0 both for [0]
      // and for [].
      EXPECT_EQ((d->marks & AM_ZERO) != 0, d->dim == 0) << c.written;
    } else {
      // A bad size gives an error declarator, not a null pointer, so the caller can go on wrapping
      // it. insert_decl later turns it into a null result.
      EXPECT_EQ(got.err, error_line("illegal array dimension")) << c.written;
      EXPECT_EQ(d->kind, DK_ERROR) << c.written;
      EXPECT_EQ(insert_decl(int_bucket(), d), nullptr) << c.written;
    }
  }
}

// An error is reported where the illegal pair of components meets, and the DK_ERROR node then
// stands for the whole declarator. Enclosing components and insert_decl must add no message of
// their own.
TEST_F(Decl, IllegalDeclaratorShapesAreReportedOnce) {
  hash_rec* f = id("f");
  struct {
    const char* written;
    // The rows hold functions and not finished chains, because build_decl writes the message while
    // the chain is being built. Built in the table, the chain would write it before the capture
    // starts.
    std::function<declarator*()> build;
    const char* message;
  } cases[] = {
      {"f()()", [&] { return func(func(name(f))); }, "cannot have function returning function"},
      {"f[3]()", [&] { return func(array(name(f), 3)); }, "cannot have array of functions"},
      {"f()[3]", [&] { return array(func(name(f)), 3); }, "cannot have function returning array"},
      // The error passes outward through every enclosing component silently.
      {"*(f()())[2]", [&] { return ptr(array(func(func(name(f))), 2)); },
       "cannot have function returning function"},
      {"(*f[-1])(int a)", [&] { return func(ptr(array(name(f), -1)), param(id("a"), basic(TYSIGNEDINT))); },
       "illegal array dimension"},
  };
  for (const auto& c : cases) {
    declarator* d = nullptr;
    Captured got = capture([&] { d = c.build(); });
    EXPECT_EQ(got.err, error_line(c.message)) << c.written;
    EXPECT_EQ(d->kind, DK_ERROR) << c.written;
    // The second capture is separate so that it shows what installation alone writes, which must
    // be nothing.
    got = capture([&] { EXPECT_EQ(insert_decl(int_bucket(), d), nullptr) << c.written; });
    EXPECT_EQ(got.err, "") << c.written;
  }
}

// duplicate_param changes the list it checks: it reports a repeated name, unlinks the later node
// and goes on. Its result is a flag and not a count.
TEST_F(Decl, DuplicateParametersAreReportedPerLaterOccurrence) {
  type_rec* i = basic(TYSIGNEDINT);
  hash_rec* a = id("a");
  hash_rec* b = id("b");
  plist* once = params({param(a, i), param(b, i), param(a, i)});
  // In a, b, a the third node clashes with the first, so one message is written and the list
  // becomes a, b.
  Captured got = capture([&] { EXPECT_EQ(duplicate_param(once), 1); });
  EXPECT_EQ(got.err, error_line("duplicate parameter declaration for `a'"));
  // The later occurrence is unlinked; the first stays.
  ASSERT_NE(once->next, nullptr);
  EXPECT_EQ(once->next->id, b);
  EXPECT_EQ(once->next->next, nullptr);

  // Three times the same name gives two messages, one for each occurrence after the first, yet the
  // result is still 1. Only the first node remains.
  plist* twice = params({param(a, i), param(a, i), param(a, i)});
  got = capture([&] { EXPECT_EQ(duplicate_param(twice), 1); });
  EXPECT_EQ(got.err, error_line("duplicate parameter declaration for `a'") +
                         error_line("duplicate parameter declaration for `a'"));
  EXPECT_EQ(twice->next, nullptr);

  plist* distinct = params({param(a, i), param(b, i)});
  got = capture([&] { EXPECT_EQ(duplicate_param(distinct), 0); });
  EXPECT_EQ(got.err, "");
  // A null list, as a function without parameters has, holds no duplicate and must be accepted.
  EXPECT_EQ(duplicate_param(nullptr), 0);

  // A function declarator with a duplicate becomes an error declarator.
  declarator* d = nullptr;
  // A new list is needed here, since the check above has already taken the duplicate out of the
  // first one.
  got = capture([&] { d = func(name(id("f")), params({param(a, i), param(b, i), param(a, i)})); });
  EXPECT_EQ(got.err, error_line("duplicate parameter declaration for `a'"));
  EXPECT_EQ(d->kind, DK_ERROR);
}

// Unnamed parameters have a null identifier. Two nulls are equal as pointers, so the check has to
// leave them out, or a prototype such as f(int, double) would be reported.
TEST_F(Decl, UnnamedParametersNeverClash) {
  type_rec* i = basic(TYSIGNEDINT);
  plist* list = params({param(nullptr, i), param(nullptr, basic(TYDOUBLE)), param(id("a"), i)});
  Captured got = capture([&] { EXPECT_EQ(duplicate_param(list), 0); });
  EXPECT_EQ(got.err, "");
  // Reaching the third node through both links shows that no unnamed node was unlinked.
  EXPECT_EQ(list->next->next->id, id("a"));
}

TEST_F(Decl, ArrayWithoutSizeIsUnsizedOnlyNearestTheName) {
  type_rec* i = basic(TYSIGNEDINT);
  // A null size expression is how [] reaches build_decl. The node keeps dim 0, and the type built
  // from it must be NO_DIMENSION and not a present dimension of 0.
  declarator* unsized = build_decl(DK_ARRAY, nullptr, 0, name(id("a")), nullptr, nullptr);
  ASSERT_EQ(unsized->kind, DK_ARRAY);
  EXPECT_EQ(unsized->dim, 0);
  decl_list* node = insert_decl(int_bucket(), unsized);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->type, ty_build_array(i, NO_DIMENSION, 0));
  // a[][3]: an unsized array of arrays of 3.
  node = insert_decl(int_bucket(), array(build_decl(DK_ARRAY, nullptr, 0, name(id("a")), nullptr, nullptr), 3));
  ASSERT_NE(node, nullptr);
  // The outer component [3] is applied to int first, so the unsized array is the outermost type
  // and its elements have a known size.
  EXPECT_EQ(node->type, ty_build_array(ty_build_array(i, DIMENSION_PRESENT, 3), NO_DIMENSION, 0));
  // a[3][]: arrays of an unsized element are refused.
  Captured got = capture([&] {
    // Here the unsized component is the outer one, so it would become the element type of the
    // array of 3, whose size could then not be worked out.
    EXPECT_EQ(insert_decl(int_bucket(), build_decl(DK_ARRAY, nullptr, 0, array(name(id("a")), 3), nullptr, nullptr)),
              nullptr);
  });
  EXPECT_EQ(got.err, error_line("illegal array dimension"));
  // f()[] is a function returning an array.
  got = capture([&] {
    // The check for a function returning an array comes from build_decl itself and does not depend
    // on whether a size is given.
    EXPECT_EQ(build_decl(DK_ARRAY, nullptr, 0, func(name(id("f"))), nullptr, nullptr)->kind, DK_ERROR);
  });
  EXPECT_EQ(got.err, error_line("cannot have function returning array"));
}

TEST_F(Decl, ErroneousBucketInstallsNothingAndSaysNothing) {
  bucket* b = nullptr;
  // The message about the second int is captured and dropped here, so the next capture holds only
  // what insert_decl writes for a bucket already reported.
  capture([&] { b = fill_bucket({INT_SPEC, INT_SPEC}); });
  Captured got = capture([&] { EXPECT_EQ(insert_decl(b, ptr(name(id("x")))), nullptr); });
  EXPECT_EQ(got.err, "");
}

// dl_append returns the head of the joined list, which is the first argument unless that is null.
// Null on either side means an empty list, so a caller can start from null and append in a loop.
TEST_F(Decl, DeclListsAppendWholeListsAndSkipNull) {
  decl_list* a = insert_decl(int_bucket(), name(id("a")));
  decl_list* b = insert_decl(int_bucket(), name(id("b")));
  decl_list* c = insert_decl(int_bucket(), name(id("c")));
  EXPECT_EQ(dl_append(nullptr, nullptr), nullptr);
  EXPECT_EQ(dl_append(nullptr, a), a);
  EXPECT_EQ(dl_append(a, nullptr), a);
  EXPECT_EQ(a->next, nullptr);
  // b and c are joined before b is attached to a, so the next step appends a list of two and not a
  // single node.
  EXPECT_EQ(dl_append(b, c), b);
  EXPECT_EQ(dl_append(a, b), a);  // the list b, c is attached whole
  ASSERT_NE(a->next, nullptr);
  EXPECT_EQ(a->next, b);
  EXPECT_EQ(b->next, c);
  EXPECT_EQ(c->next, nullptr);
}

// The head records the last node so that an append need not walk the list. When a list is attached
// whole, the new last node is the last node of that list and not its head.
TEST_F(Decl, DeclListsKeepTheirLastNodeAcrossAppends) {
  // Each append attaches after the last node so far, also after a list
  // that was attached whole.
  decl_list* a = insert_decl(int_bucket(), name(id("a")));
  decl_list* b = insert_decl(int_bucket(), name(id("b")));
  decl_list* c = insert_decl(int_bucket(), name(id("c")));
  decl_list* d = insert_decl(int_bucket(), name(id("d")));
  decl_list* e = insert_decl(int_bucket(), name(id("e")));
  EXPECT_EQ(dl_append(a, b), a);
  EXPECT_EQ(dl_append(c, d), c);
  EXPECT_EQ(dl_append(a, c), a);  // a b, then c d attached whole
  EXPECT_EQ(dl_append(a, nullptr), a);
  // After c, d was attached, e must follow d. Had the head taken c as its last node, this append
  // would overwrite c's link and lose d.
  EXPECT_EQ(dl_append(a, e), a);
  std::vector<decl_list*> order;
  for (decl_list* n = a; n != nullptr; n = n->next) order.push_back(n);
  EXPECT_EQ(order, (std::vector<decl_list*>{a, b, c, d, e}));
}

// Released records are handed out again in reverse order of release, for declarators, list nodes
// and buckets alike. The tests compare addresses to show that the record is really reused.
TEST_F(Decl, ReleasedRecordsComeBackMostRecentFirst) {
  // A chain is released outermost first, so its innermost node is the most
  // recent; a list first node first.
  declarator* inner = name(id("p"));
  declarator* outer = build_decl(DK_POINTER, nullptr, 0, inner, nullptr, nullptr);
  // The call releases the pointer node and then the name inside it, so the name is on top and
  // d_alloc returns it first.
  d_free_chain(outer);
  EXPECT_EQ(d_alloc(), inner);
  EXPECT_EQ(d_alloc(), outer);
  decl_list* x = insert_decl(int_bucket(), name(id("x")));
  decl_list* y = insert_decl(int_bucket(), name(id("y")));
  dl_append(x, y);
  // Releasing the head releases the whole list, x and then y, so y comes back before x.
  dl_free(x);
  decl_list* again = dl_alloc();
  EXPECT_EQ(again, y);
  // The node's last pointer led elsewhere or was stale from its earlier use; dl_append relies on
  // it, so a node fresh from dl_alloc must name itself.
  EXPECT_EQ(again->last, again);  // a list of one
  EXPECT_EQ(again->rec, nullptr);
  EXPECT_EQ(dl_alloc(), x);
  // A bucket comes back empty: no specifier, no error, no type.
  bucket* first = fill_bucket({UNSIGNED_SPEC, CHAR_SPEC});
  bucket* second = update_bucket(nullptr, VOID_SPEC, nullptr);
  // The error flag is set by hand so that the reuse below shows it being cleared. Without this
  // step a leftover flag would go unnoticed.
  second->err = 1;
  free_bucket(first);
  free_bucket(second);
  // Releasing null must do nothing: the next allocation still returns second, the bucket released
  // last.
  free_bucket(nullptr);
  bucket* b = update_bucket(nullptr, INT_SPEC, nullptr);
  EXPECT_EQ(b, second);
  EXPECT_FALSE(is_error_decl(b, nullptr));
  EXPECT_EQ(build_base(b, nullptr), basic(TYSIGNEDINT));
  bucket* c = update_bucket(nullptr, DOUBLE_SPEC, nullptr);
  // This bucket held unsigned char before. A leftover sign or type bit would make the double be
  // refused, or give another base type than the one expected below.
  EXPECT_EQ(c, first);
  EXPECT_EQ(build_base(c, nullptr), basic(TYDOUBLE));
}

TEST_F(Decl, DeclaratorInternalErrors) {
  EXPECT_EXIT(build_decl(static_cast<DECL_KIND>(0), nullptr, 0, nullptr, nullptr, nullptr),
              ::testing::ExitedWithCode(1), "BUG: line 1: build_decl: illegal declarator type");
  EXPECT_EXIT(build_decl(DK_ERROR, nullptr, 0, nullptr, nullptr, nullptr), ::testing::ExitedWithCode(1),
              "BUG: line 1: build_decl: illegal declarator type");
  EXPECT_EXIT(insert_decl(int_bucket(), nullptr), ::testing::ExitedWithCode(1),
              "BUG: line 1: insert_decl: null declarator");
  // The two references are separated by a pointer, so the check must cover the whole chain and not
  // only neighbouring nodes.
  EXPECT_EXIT(insert_decl(int_bucket(), ref(ptr(ref(name(id("r")))))), ::testing::ExitedWithCode(1),
              "BUG: line 1: duplicate reference");
  // The node is taken straight from the allocator and its kind is set by hand, because build_decl
  // refuses such a kind and would never produce it.
  declarator* bad = d_alloc();
  bad->kind = static_cast<DECL_KIND>(0);
  bad->inner = nullptr;
  EXPECT_EXIT(insert_decl(int_bucket(), ptr(bad)), ::testing::ExitedWithCode(1),
              "BUG: line 1: insert_decl: bad tag field in declarator");
  // The tag is tried once beneath a pointer and once as the outermost node, so the check must be
  // made for inner components as well as for the first.
  bad->kind = static_cast<DECL_KIND>(6);
  EXPECT_EXIT(insert_decl(int_bucket(), bad), ::testing::ExitedWithCode(1),
              "BUG: line 1: insert_decl: bad tag field in declarator");
}

// ---------------------------------------------------------------------------
// Installation

TEST_F(Decl, InstallAndReplaceReportTheirFailures) {
  type_rec* i = basic(TYSIGNEDINT);
  hash_rec* x = id("x");
  Captured got = capture([&] {
    // install_decl returns nonzero on success and 0 on failure. A failed IM_INSTALL must leave the
    // existing record untouched, which the lookup below confirms.
    EXPECT_NE(install_decl(x, i, GDECL, NO_SC, 0, 0, IM_INSTALL), 0);
    EXPECT_EQ(install_decl(x, basic(TYDOUBLE), GDECL, NO_SC, 0, 0, IM_INSTALL), 0);
  });
  EXPECT_EQ(got.err, error_line("duplicate declaration for x"));
  // Starting at -1 shows that st_lookup itself sets the block number, since 0 is the valid answer
  // for the outermost block.
  int block = -1;
  stdr* r = st_lookup(x, &block);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->type, i);  // the earlier binding stays
  EXPECT_EQ(block, 0);

  // IM_REPLACE needs a binding to replace; y has been entered as a name but never declared, so the
  // call fails with its own message.
  got = capture([&] { EXPECT_EQ(install_decl(id("y"), i, FDECL, NO_SC, 0, 0, IM_REPLACE), 0); });
  EXPECT_EQ(got.err, error_line("no previous declaration for y"));

  // Replacing changes tag and type without a message, even though the new type differs from the
  // old one.
  got = capture([&] { EXPECT_NE(install_decl(x, basic(TYFLOAT), FDECL, NO_SC, 0, 0, IM_REPLACE), 0); });
  EXPECT_EQ(got.err, "");
  r = st_lookup(x, &block);
  EXPECT_EQ(r->tag, FDECL);
  EXPECT_EQ(r->type, basic(TYFLOAT));

  // Every field of the record is set from the arguments.
  hash_rec* p = id("p");
  // Opening a block makes the next installation go to block 1, which keeps p apart from the global
  // x. The values 12 and 1 are nonzero so that a field left unset would be noticed.
  st_enter_block();
  install_decl(p, i, PDECL, AUTO_SC, 12, 1, IM_INSTALL);
  r = st_lookup(p, &block);
  EXPECT_EQ(block, 1);
  EXPECT_EQ(r->tag, PDECL);
  EXPECT_EQ(r->sc, AUTO_SC);
  EXPECT_EQ(r->offset, 12);
  EXPECT_EQ(r->is_ref, 1);
  EXPECT_EQ(r->err, 0);
  st_exit_block();

  EXPECT_EXIT(install_decl(x, i, GDECL, NO_SC, 0, 0, static_cast<INSTALL_MODE>(7)),
              ::testing::ExitedWithCode(1), "BUG: line 1: install_decl: unknown installation mode: 7");
}

// Puts the back end in the text section, so the next global object writes
// its section switch.
void enter_text_section() {
  // The prologue's own output is dropped, so that the next capture holds only the global object's
  // directives.
  capture([] { b_func_prologue("t"); });
}

// Builds the expected text up to and including the label; the caller adds the data that follows.
// Alignment and size are separate arguments because they can differ: a long double has alignment
// 16 and size 12, and an array has the alignment of its element.
std::string header(const std::string& n, int align, unsigned size) {
  return "\t\t\t\t# b_global_decl (" + n + ", alignment = " + std::to_string(align) +
         ", size = " + std::to_string(size) + ")\n.globl " + n + "\n\t.data\n\t.align\t" +
         std::to_string(align) + "\n\t.type\t" + n + ", @object\n\t.size\t" + n + ", " +
         std::to_string(size) + "\n" + n + ":\n";
}

// The second call fails twice over, once in installing the name and once as a second definition,
// but storage is still written for it. The symbol table keeps the first type.
TEST_F(Decl, DuplicateGlobalGivesTwoMessagesAndStorageTwice) {
  hash_rec* x = id("x");
  enter_text_section();
  Captured got = capture([&] {
    make_global_declaration(x, basic(TYSIGNEDINT), 0);
    make_global_declaration(x, basic(TYDOUBLE), 0);
  });
  EXPECT_EQ(got.err, error_line("duplicate declaration for x") + error_line("duplicate definition of `x'"));
  std::string second = header("x", 8, 8);
  // Seven characters are one tab, the five of ".data" and the newline, so exactly that line is
  // removed from the second header.
  second.erase(second.find("\t.data\n"), 7);  // already in the data section
  EXPECT_EQ(got.out, header("x", 4, 4) + "\t.zero\t4\n" + second + "\t.zero\t8\n");
  int block = -1;
  stdr* r = st_lookup(x, &block);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->tag, GDECL);
  EXPECT_EQ(r->sc, NO_SC);
  EXPECT_EQ(r->offset, 0);
  EXPECT_EQ(r->type, basic(TYSIGNEDINT));
}

TEST_F(Decl, GlobalObjectHeadersAndZeroFills) {
  type_rec* i = basic(TYSIGNEDINT);
  // An init of 0 asks for the header and a .zero fill of the whole object, as in int a[3][4] with
  // 3 * 4 * 4 = 48 bytes. An init of 1 gives the header alone, because the initializer's own
  // directives are to follow. A function type writes nothing.
  struct {
    const char* written;
    type_rec* type;
    int32_t init;
    std::string out;
  } cases[] = {
      {"int a[3][4];", ty_build_array(ty_build_array(i, DIMENSION_PRESENT, 4), DIMENSION_PRESENT, 3), 0,
       header("a", 4, 48) + "\t.zero\t48\n"},
      {"double a;", basic(TYDOUBLE), 0, header("a", 8, 8) + "\t.zero\t8\n"},
      {"char a = ...", basic(TYSIGNEDCHAR), 1, header("a", 1, 1)},
      {"short a[5];", ty_build_array(basic(TYSIGNEDSHORTINT), DIMENSION_PRESENT, 5), 0,
       header("a", 2, 10) + "\t.zero\t10\n"},
      {"char *a[2] = ...", ty_build_array(ty_build_ptr(basic(TYSIGNEDCHAR), NO_QUAL), DIMENSION_PRESENT, 2), 1,
       header("a", 4, 8)},
      {"long double a;", basic(TYLONGDOUBLE), 0, header("a", 16, 12) + "\t.zero\t12\n"},
      {"long double a[3];", ty_build_array(basic(TYLONGDOUBLE), DIMENSION_PRESENT, 3), 0,
       header("a", 16, 36) + "\t.zero\t36\n"},
      {"long long a;", basic(TYSIGNEDLONGLONGINT), 0, header("a", 8, 8) + "\t.zero\t8\n"},
      {"unsigned long long a[2];", ty_build_array(basic(TYUNSIGNEDLONGLONGINT), DIMENSION_PRESENT, 2), 0,
       header("a", 8, 16) + "\t.zero\t16\n"},
      {"_Bool a;", basic(TYBOOL), 0, header("a", 1, 1) + "\t.zero\t1\n"},
      {"int a(int);", ty_build_func(i, PROTOTYPE, param(id("p"), i)), 0, ""},
  };
  for (const auto& c : cases) {
    // Each row needs the switch back to text, or the second row onward would lack the .data line
    // that header expects.
    enter_text_section();
    // The same name can be used for each row because this call gets only its text and writes
    // directives; no duplicate is reported.
    Captured got = capture([&] { encode_global_decl("a", c.type, c.init); });
    EXPECT_EQ(got.out, c.out) << c.written;
    EXPECT_EQ(got.err, "") << c.written;
  }
}

TEST_F(Decl, GlobalDataInternalErrors) {
  EXPECT_EXIT(encode_global_decl("v", basic(TYVOID), 0), ::testing::ExitedWithCode(1),
              "BUG: line 1: encode_global_decl: void data type");
  // The void is hidden inside an array here, so the check has to look at the element type and not
  // only at the outermost one.
  EXPECT_EXIT(encode_global_decl("v", ty_build_array(basic(TYVOID), DIMENSION_PRESENT, 2), 0),
              ::testing::ExitedWithCode(1), "BUG: line 1: encode_global_decl: void data type");
  type_rec* fn = ty_build_func(basic(TYSIGNEDINT), PROTOTYPE, nullptr);
  EXPECT_EXIT(encode_global_decl("v", ty_build_array(fn, DIMENSION_PRESENT, 2), 0), ::testing::ExitedWithCode(1),
              "BUG: line 1: encode_global_decl: cannot allocate array of functions");
  // Arrays and error types have no single directive of their own, so the back end stops with an
  // internal error if it is handed one.
  EXPECT_EXIT(b_alloc_gdata(TYARRAY, {.ival = 0}), ::testing::ExitedWithCode(1),
              "BUG: line 1: alloc_gdata: cannot allocate global data of this type");
  EXPECT_EXIT(b_alloc_gdata(TYERROR, {.ival = 0}), ::testing::ExitedWithCode(1),
              "BUG: line 1: alloc_gdata: cannot allocate global data of this type");
}

// One scalar initializer. The flag is_double picks the function to call and with it which of ival
// and dval counts; the other is left 0.
struct InitCase {
  const char* written;
  TYPETAG tag;
  bool is_double;
  int64_t ival;
  long double dval;
  const char* out;
  // This is an owning string, unlike out, because error_line and warning_line return temporaries.
  // A pointer into one would dangle once the row is built.
  std::string err;
};

class InitCases : public Decl, public ::testing::WithParamInterface<InitCase> {};

TEST_P(InitCases, WriteOneDirectiveOrReport) {
  const InitCase& c = GetParam();
  // One object may need several .long directives, so the whole captured text is compared. Rejected
  // rows must write no data at all.
  Captured got = capture([&] {
    if (c.is_double) {
      encode_simple_init_double(c.tag, c.dval);
    } else {
      encode_simple_init_int(c.tag, c.ival);
    }
  });
  EXPECT_EQ(got.out, c.out) << c.written;
  EXPECT_EQ(got.err, c.err) << c.written;
}

// It must stay above kInitCases, which copies it during static initialization.
const std::string kToFloat = warning_line("converting integer to floating point in initializer");

// Values go out as signed decimal 32-bit words, low word first. The double 1 is
// 0x3ff0000000000000, hence 0 and then 1072693248. The long long 2^32 + 5 splits into 5 and 1,
// while an int keeps only the 5. A _Bool is tested on the full 64 bits, or 2^32 would come out as
// 0. Byte and short values are written unreduced, as 300 shows. For the long double -2.5 the last
// word is 16384 plus 32768 for the sign, 49152.
const InitCase kInitCases[] = {
    {"char = 'A'", TYSIGNEDCHAR, false, 65, 0, "\t.byte\t65\n", ""},
    {"unsigned char = 300", TYUNSIGNEDCHAR, false, 300, 0, "\t.byte\t300\n", ""},
    {"short = -1", TYSIGNEDSHORTINT, false, -1, 0, "\t.value\t-1\n", ""},
    {"unsigned short = 70000", TYUNSIGNEDSHORTINT, false, 70000, 0, "\t.value\t70000\n", ""},
    {"int = 7", TYSIGNEDINT, false, 7, 0, "\t.long\t7\n", ""},
    {"unsigned = -2", TYUNSIGNEDINT, false, -2, 0, "\t.long\t-2\n", ""},
    {"long = -5", TYSIGNEDLONGINT, false, -5, 0, "\t.long\t-5\n", ""},
    {"unsigned long = 9", TYUNSIGNEDLONGINT, false, 9, 0, "\t.long\t9\n", ""},
    {"float = 2", TYFLOAT, false, 2, 0, "\t.long\t1073741824\n", kToFloat},
    {"double = 1", TYDOUBLE, false, 1, 0, "\t.long\t0\n\t.long\t1072693248\n", kToFloat},
    // A long double: the 64-bit significand (1.0 is 0x8000000000000000),
    // then the sign and 15-bit exponent (16383 for 2^0) in a word.
    {"long double = 1", TYLONGDOUBLE, false, 1, 0, "\t.long\t0\n\t.long\t-2147483648\n\t.long\t16383\n", kToFloat},
    {"long long = -2", TYSIGNEDLONGLONGINT, false, -2, 0, "\t.long\t-2\n\t.long\t-1\n", ""},
    {"long long = 2^32 + 5", TYSIGNEDLONGLONGINT, false, 4294967301LL, 0, "\t.long\t5\n\t.long\t1\n", ""},
    {"unsigned long long = 2^63", TYUNSIGNEDLONGLONGINT, false, INT64_MIN, 0, "\t.long\t0\n\t.long\t-2147483648\n",
     ""},
    {"int = 2^32 + 5", TYSIGNEDINT, false, 4294967301LL, 0, "\t.long\t5\n", ""},
    {"_Bool = 5", TYBOOL, false, 5, 0, "\t.byte\t1\n", ""},
    {"_Bool = 2^32", TYBOOL, false, 4294967296LL, 0, "\t.byte\t1\n", ""},
    {"_Bool = 0", TYBOOL, false, 0, 0, "\t.byte\t0\n", ""},
    {"int * = 0", TYPTR, false, 0, 0, "\t.long\t0\n", ""},
    {"int * = 4", TYPTR, false, 4, 0, "", error_line("type mismatch or nonzero pointer initializer")},
    {"error type = 1", TYERROR, false, 1, 0, "", ""},
    {"array element = 1", TYARRAY, false, 1, 0, "", error_line("initializing illegal type")},
    {"void = 1", TYVOID, false, 1, 0, "", error_line("initializing illegal type")},
    {"function = 1", TYFUNC, false, 1, 0, "", error_line("initializing illegal type")},
    {"double = 2.5", TYDOUBLE, true, 0, 2.5, "\t.long\t0\n\t.long\t1074003968\n", ""},
    {"double = 0.1", TYDOUBLE, true, 0, 0.1, "\t.long\t-1717986918\n\t.long\t1069128089\n", ""},
    {"float = -0.5", TYFLOAT, true, 0, -0.5, "\t.long\t-1090519040\n", ""},
    {"float = 0.1", TYFLOAT, true, 0, 0.1, "\t.long\t1036831949\n", ""},
    {"long double = -2.5", TYLONGDOUBLE, true, 0, -2.5, "\t.long\t0\n\t.long\t-1610612736\n\t.long\t49152\n", ""},
    // 0.1L: significand 0xcccccccccccccccd, exponent 16383 - 4.
    {"long double = 0.1L", TYLONGDOUBLE, true, 0, 0.1L, "\t.long\t-858993459\n\t.long\t-858993460\n\t.long\t16379\n",
     ""},
    {"double = 0.1L", TYDOUBLE, true, 0, 0.1L, "\t.long\t-1717986918\n\t.long\t1069128089\n", ""},
    {"float = 0.1L", TYFLOAT, true, 0, 0.1L, "\t.long\t1036831949\n", ""},
    {"long long = 2.5", TYSIGNEDLONGLONGINT, true, 0, 2.5, "", error_line("type mismatch in initializer")},
    {"_Bool = 2.5", TYBOOL, true, 0, 2.5, "", error_line("type mismatch in initializer")},
    {"int = 2.5", TYSIGNEDINT, true, 0, 2.5, "", error_line("type mismatch in initializer")},
    {"char = 2.5", TYSIGNEDCHAR, true, 0, 2.5, "", error_line("type mismatch in initializer")},
    {"unsigned long = 2.5", TYUNSIGNEDLONGINT, true, 0, 2.5, "", error_line("type mismatch in initializer")},
    {"int * = 2.5", TYPTR, true, 0, 2.5, "", error_line("type mismatch in initializer")},
    {"error type = 2.5", TYERROR, true, 0, 2.5, "", ""},
    {"array element = 2.5", TYARRAY, true, 0, 2.5, "", error_line("initializing illegal type")},
};

INSTANTIATE_TEST_SUITE_P(Initializers, InitCases, ::testing::ValuesIn(kInitCases), test_support::WrittenName());

// An unsigned long long's 64 bits read as unsigned when the object is
// floating: 2^63 is the double 0x43e0000000000000, not -2^63.
TEST_F(Decl, UnsignedLongLongInitializesADoubleAsUnsigned) {
  // The third argument marks the value as unsigned. INT64_MIN has just the top bit set, which is
  // 2^63 when read so; the high word 0x43e00000 is 1138753536. Read as signed, the sign bit would
  // be set and the word negative.
  Captured got = capture([] { encode_simple_init_int(TYDOUBLE, INT64_MIN, true); });
  EXPECT_EQ(got.out, "\t.long\t0\n\t.long\t1138753536\n");
  EXPECT_EQ(got.err, kToFloat);
}

// ---------------------------------------------------------------------------
// A block's locals

// A block's declaration of `n` with `type`, as insert_decl leaves it.
decl_list* local(const char* n, type_rec* type) {
  // Nothing is said of the last pointer here because dl_alloc already makes the node a list of
  // one, which dl_append relies on.
  decl_list* node = dl_alloc();
  node->ident = st_enter_id(n);
  node->type = type;
  node->is_ref = 0;
  node->offset = 0;
  node->next = nullptr;
  return node;
}

// The block number is required by st_lookup but not used. Call this while the block is still open:
// the tests leave it with st_exit_block only after their last lookup.
stdr* bound(const char* n) {
  int block = -1;
  return st_lookup(st_enter_id(n), &block);
}

TEST_F(Decl, LocalsAreAlignedToTheirOwnSizeUpwardFromTheArea) {
  Captured got = capture([&] {
    b_func_prologue("f");  // a fresh frame: nothing below %ebp yet
    st_enter_block();
    decl_list* list = dl_append(dl_append(local("c", basic(TYSIGNEDCHAR)), local("d", basic(TYDOUBLE))),
                                local("i", basic(TYSIGNEDINT)));
    // The char takes byte 0, the double moves up from 1 to 8, and the int follows at 16 and ends
    // at 20. The size of 20 is what the output reports; the area reserved is rounded up to 24.
    install_alloc_local_decls(list);  // offsets 0, 8 and 16 of a 24-byte area
  });
  EXPECT_NE(got.out.find("\t\t\t\t# b_alloc_local_vars ( size = 20 )\n"), std::string::npos) << got.out;
  EXPECT_EQ(got.err, "");
  // An offset from %ebp is the position in the area minus the area's size: 0 - 24, 8 - 24 and 16 -
  // 24 give -24, -16 and -8.
  struct {
    const char* n;
    type_rec* type;
    int32_t offset;
  } expected[] = {{"c", basic(TYSIGNEDCHAR), -24}, {"d", basic(TYDOUBLE), -16}, {"i", basic(TYSIGNEDINT), -8}};
  for (const auto& e : expected) {
    stdr* r = bound(e.n);
    ASSERT_NE(r, nullptr) << e.n;
    EXPECT_EQ(r->tag, LDECL) << e.n;
    EXPECT_EQ(r->sc, AUTO_SC) << e.n;
    EXPECT_EQ(r->type, e.type) << e.n;
    EXPECT_EQ(r->offset, e.offset) << e.n;
    EXPECT_EQ(r->is_ref, 0) << e.n;
  }
  st_exit_block();
}

TEST_F(Decl, LocalArraysTakeTheirWholeSizeAndFunctionsNone) {
  type_rec* i = basic(TYSIGNEDINT);
  // An array is aligned to its element and not to its total size, so this one of 24 bytes may
  // start at 4, right after the char and its padding.
  type_rec* m = ty_build_array(ty_build_array(i, DIMENSION_PRESENT, 3), DIMENSION_PRESENT, 2);
  type_rec* g = ty_build_func(i, PROTOTYPE, nullptr);
  type_rec* s = ty_build_array(basic(TYSIGNEDSHORTINT), DIMENSION_PRESENT, 3);
  Captured got = capture([&] {
    b_func_prologue("f");
    st_enter_block();
    // char c; int m[2][3]; int g(); short s[3]; char e;
    decl_list* list = nullptr;
    for (decl_list* n : {local("c", basic(TYSIGNEDCHAR)), local("m", m), local("g", g), local("s", s),
                         local("e", basic(TYSIGNEDCHAR))}) {
      // The list starts as null, which dl_append takes as empty, so the first node needs no
      // special case.
      list = dl_append(list, n);
    }
    install_alloc_local_decls(list);
  });
  // c at 0, m at 4 (24 bytes), s at 28 (6 bytes), e at 34: 35 bytes, 40 reserved.
  EXPECT_NE(got.out.find("\t\t\t\t# b_alloc_local_vars ( size = 35 )\n"), std::string::npos) << got.out;
  // With 40 bytes reserved the positions 0, 4, 28 and 34 become -40, -36, -12 and -6.
  EXPECT_EQ(bound("c")->offset, -40);
  EXPECT_EQ(bound("m")->offset, -36);
  EXPECT_EQ(bound("m")->type, m);
  EXPECT_EQ(bound("s")->offset, -12);
  EXPECT_EQ(bound("e")->offset, -6);
  // A function declared in a block gets no space: m ends at 28 and s starts there, although g
  // stands between them. It is bound as a GDECL with offset 0, since its code lies elsewhere.
  stdr* fn = bound("g");
  EXPECT_EQ(fn->tag, GDECL);
  EXPECT_EQ(fn->sc, NO_SC);
  EXPECT_EQ(fn->offset, 0);
  EXPECT_EQ(fn->type, g);
  st_exit_block();
}

// Space is laid out for both declarations although only the first is bound. The int takes 0 to 4
// and the double 8 to 16, so the area is 16 bytes and the int lies at -16; without the second it
// would be smaller.
TEST_F(Decl, DuplicateLocalIsReportedAndItsSpaceStaysReserved) {
  Captured got = capture([&] {
    b_func_prologue("f");
    st_enter_block();
    install_alloc_local_decls(dl_append(local("i", basic(TYSIGNEDINT)), local("i", basic(TYDOUBLE))));
  });
  EXPECT_EQ(got.err, error_line("duplicate declaration for i"));
  EXPECT_NE(got.out.find("( size = 16 )"), std::string::npos) << got.out;
  EXPECT_EQ(bound("i")->type, basic(TYSIGNEDINT));
  EXPECT_EQ(bound("i")->offset, -16);
  st_exit_block();
}

}  // namespace
