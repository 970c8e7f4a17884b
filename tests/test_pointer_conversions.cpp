// Pointer conversions as C has them: void * to and from every object
// pointer (and a function pointer, as gcc allows without -pedantic), null
// pointer constants, ?: with void * and qualified pointers, qualifiers
// added freely and dropped with gcc's warning; the code they write and the
// dump of a qualified pointer.  tests/programs/void_pointers.c runs them.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/cases.h"
#include "tests/support/run.h"

namespace {

using test_support::PrintTo;

// The objects the cases use: pointers to int with every qualifier, to void,
// to double, to char, to a function, and functions taking and returning
// pointers.
const char* kGlobals =
    "int *ip; const int *cip; volatile int *vip; const volatile int *cvip; void *vp; const void *cvp;"
    " double *dp; char *cp; const char *ccp; char **cpp; const char **ccpp; int (*fp)(int); int x;"
    " unsigned *up; unsigned **upp; unsigned long *lup; unsigned char *ucp; double **dpp;"
    " int f(int); int takes(char *s, int *p); int *gives(void); const int *gives_const(void);";

std::string in_function(const std::string& body) {
  return std::string(kGlobals) + " int *g(void) { " + body + " }\n";
}

struct DiagCase {
  const char* name;
  const char* body;
  std::string err;
};

std::string err(const std::string& text) { return "line 1: ERROR -- " + text + "\n"; }
std::string warn(const std::string& text) { return "line 1: WARNING -- " + text + "\n"; }
std::string drops(const std::string& what, const std::string& qual) {
  return warn(what + " discards '" + qual + "' qualifier from pointer target type");
}

class PointerConversion : public testing::TestWithParam<DiagCase> {};

TEST_P(PointerConversion, ReportsThis) {
  const DiagCase& c = GetParam();
  RunResult r = run_onecc(in_function(c.body));
  EXPECT_EQ(r.status, 0) << c.body;
  EXPECT_EQ(r.err, c.err) << c.body;
}

const DiagCase kCases[] = {
    // Accepted without a word (each was "type mismatch in pointer
    // conversion" when void * converted only by a cast).
    {"VoidPointerToAndFromObjectPointers", "ip = vp; vp = ip; dp = vp; cvp = cip; cvp = vp; return vp;", ""},
    {"VoidPointerAndFunctionPointer", "vp = fp; fp = vp; vp = f; return 0;", ""},
    {"NullPointerConstants", "ip = 0; ip = (void *)0; fp = (void *)0; cp = '\\0'; return (void *)0;", ""},
    {"ConditionalWithVoidPointer", "ip = x ? 0 : vp; ip = x ? vp : ip; vp = x ? vp : dp; return x ? (void *)0 : ip;",
     ""},
    {"ConditionalMergesQualifiers", "cip = x ? ip : cip; cvp = x ? cip : vp; return x ? ip : 0;", ""},
    {"AddingQualifiersIsFree", "cip = ip; cvip = vip; cvip = cip; ccp = cp; takes(cp, ip); return ip;", ""},
    {"ComparingAcrossQualifiers", "return (int *)(cip == ip) + (ip != vp) + (cip < ip) + (vp == 0) + (cip - ip);", ""},
    {"CastsBetweenQualifiedPointers", "ip = (int *)cip; cip = (const int *)vp; return (int *)(const void *)ip;", ""},
    // Dropped qualifiers: gcc's warning for each kind of conversion.
    {"AssignmentDropsConst", "ip = cip; return 0;", drops("assignment", "const")},
    {"AssignmentDropsVolatile", "ip = vip; return 0;", drops("assignment", "volatile")},
    {"AssignmentDropsBoth", "ip = cvip; vp = cvp; return 0;",
     drops("assignment", "const volatile") + drops("assignment", "const")},
    {"InitializationDropsConst", "int *q = cip; char *s = ccp; return q;",
     drops("initialization", "const") + drops("initialization", "const")},
    {"ReturnDropsConst", "return gives_const();", drops("return", "const")},
    {"ArgumentDropsConst", "takes(cp, cip); takes((const char *)cp, ip); return 0;",
     drops("passing argument 2 of 'takes'", "const") + drops("passing argument 1 of 'takes'", "const")},
    {"ConditionalKeepsTheConst", "ip = x ? ip : cip; return 0;", drops("assignment", "const")},
    {"CompoundAssignmentKeepsItsType", "cip += 1; ip -= 1; return 0;", ""},
    // Distinct pointers, as csmith's programs have them: C asks for a
    // diagnostic, gcc gives a warning and goes on.
    {"ComparedOneQualifierLevelDown", "return (int *)(ccpp == cpp);", warn("comparison of distinct pointer types lacks a cast")},
    {"OrderedOneQualifierLevelDown", "return (int *)(cpp < ccpp);", warn("comparison of distinct pointer types lacks a cast")},
    {"ComparedWithOtherSignedness", "return (int *)(ip != up);", warn("comparison of distinct pointer types lacks a cast")},
    {"AssignedOtherSignedness", "up = ip; return 0;", warn("pointer targets in assignment differ in signedness")},
    {"ReturnedOtherSignedness", "return up;", warn("pointer targets in return differ in signedness")},
    {"AssignedOtherSignednessDroppingConst", "ucp = ccp; return 0;",
     warn("pointer targets in assignment differ in signedness") + drops("assignment", "const")},
    // Still errors: pointers to other types, integers, deeper qualifiers.
    {"PointerToAnotherType", "ip = dp; return 0;", err("type mismatch in pointer conversion")},
    {"NonzeroInteger", "ip = 1; return 0;", err("type mismatch in pointer conversion")},
    {"QualifierOneLevelDown", "ccpp = cpp; return 0;", err("type mismatch in pointer conversion")},
    {"ComparedWithAnotherType", "return (int *)(ip == dp);", err("type mismatch in pointer conversion")},
    {"ComparedWithAnotherSizeOfInteger", "return (int *)(ip == lup);", err("type mismatch in pointer conversion")},
    {"ComparedOtherSignednessOneLevelDown", "return (int *)(cpp == dpp);", err("type mismatch in pointer conversion")},
    {"AssignedOtherSignednessOneLevelDown", "upp = &ip; return 0;", err("type mismatch in pointer conversion")},
    {"AssignedAnotherSizeOfInteger", "lup = ip; return 0;", err("type mismatch in pointer conversion")},
    {"OrderedAgainstVoidPointer", "return (int *)(ip < vp);", err("type mismatch in pointer operation")},
    {"SubtractedFromAnotherType", "return (int *)(ip - dp);", err("type mismatch in pointer subtraction")},
    {"ConditionalOfUnrelatedPointers", "ip = x ? ip : dp; return 0;", err("type mismatch in conditional expression")},
};

INSTANTIATE_TEST_SUITE_P(Conversions, PointerConversion, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Distinct pointers compared, assigned and returned with their warnings
// (csmith's seed 1, reduced) run as gcc's build runs.
TEST(DistinctPointers, RunAsGccsBuild) {
  std::string source = source_file("tests/programs/distinct_pointers.c");
  ASSERT_FALSE(source.empty());
  const auto at = [](int line, const std::string& text) {
    return "line " + std::to_string(line) + ": WARNING -- " + text + "\n";
  };
  const std::string compare = "comparison of distinct pointer types lacks a cast";
  expect_same_output_as_gcc(source, "",
                            at(14, "pointer targets in return differ in signedness") + at(24, compare) +
                                at(25, compare) + at(26, compare) + at(26, compare) +
                                at(27, "pointer targets in initialization differ in signedness") +
                                at(28, "pointer targets in assignment differ in signedness") +
                                at(29, "pointer targets in assignment differ in signedness"));
}

// The comment lines of the function g, from its entry to its exit, in order.
std::string body_comments(const std::string& out) {
  std::string lines;
  size_t pos = out.find("\t\t\t\t# b_func_prologue (g)\n");
  while (pos != std::string::npos && pos < out.size()) {
    size_t end = out.find('\n', pos);
    if (end == std::string::npos) break;
    std::string line = out.substr(pos, end - pos);
    if (line.rfind("\t\t\t\t# ", 0) == 0) lines += line.substr(6) + "\n";
    if (line == "\t\t\t\t# b_func_epilogue (g)") break;
    pos = end + 1;
  }
  return lines;
}

// A conversion between void * and another pointer, or one that only adds
// or drops qualifiers, keeps the value as it is and writes nothing; a cast
// to another pointer type writes its conversion's comment, as it always did.
TEST(PointerConversionCode, ImplicitConversionsWriteNothing) {
  RunResult r = run_onecc(in_function("ip = vp; ccp = cp; cip = (const int *)ip; return (int *)dp;"));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(body_comments(r.out),
            "b_func_prologue (g)\n"
            "b_push_ext_addr (ip)\nb_push_ext_addr (vp)\nb_deref (pointer)\nb_assign (pointer)\nb_pop ()\n"
            "b_push_ext_addr (ccp)\nb_push_ext_addr (cp)\nb_deref (pointer)\nb_assign (pointer)\nb_pop ()\n"
            "b_push_ext_addr (cip)\nb_push_ext_addr (ip)\nb_deref (pointer)\nb_assign (pointer)\nb_pop ()\n"
            "b_push_ext_addr (dp)\nb_deref (pointer)\nb_convert (pointer -> pointer)\nb_encode_return (pointer)\n"
            "b_func_epilogue (g)\n");
}

// A pointer records the qualifiers of what it points to: the dump's word
// before " pointer to" is theirs.
TEST(PointerConversionDump, ShowsTheQualifiersOfWhatAPointerPointsTo) {
  RunResult r = run_onecc("const char *s; char *const t; const volatile int **u;\n", "-d");
  EXPECT_EQ(r.status, 0);
  const auto global = [](const std::string& name, const std::string& type) {
    return "\n\n        Dump: Id  = " + name + "\n\n        Dump: VAR Stack. \n            Dump: block num =0\n\tGDECL\n"
           "\t\ttype = " + type + "\n\t\tstorage class = <no storage class>\n\t\treference parameter = FALSE\n"
           "\t\terror = FALSE\n";
  };
  // s 115, t 116, u 117.
  EXPECT_EQ(r.err, global("s", "const pointer to signed char") + global("t", "<no qual> pointer to signed char") +
                       global("u", "<no qual> pointer to const volatile pointer to signed int"));
}

}  // namespace
