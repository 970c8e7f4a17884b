// Structures, unions, enumerations, bit-fields and typedef names in whole
// programs (tests/programs/struct_*.c): each is compiled by onecc, linked
// with gcc -m32 (with a file of gcc's where it has one) and run, and what it
// prints is compared with the same program built by gcc.  The layout table,
// member access on every path, whole-structure assignment, a linked list and
// a tree, enumerations, typedef scoping, bit-fields, initializers, anonymous
// and flexible members, the calling convention with gcc's code both ways,
// and qsort with onecc's comparators; the same with long long, long double
// and _Bool members (struct_wide*).
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/support/run.h"

namespace {

std::string program(const std::string& name) { return source_file("tests/programs/" + name); }

struct AggregateProgram {
  const char* name;   // tests/programs/NAME.c
  const char* extra;  // a file of gcc's linked in, or ""
};

void PrintTo(const AggregateProgram& c, std::ostream* os) { *os << c.name; }

class AggregatesSameAsGcc : public testing::TestWithParam<AggregateProgram> {};

TEST_P(AggregatesSameAsGcc, PrintsWhatGccsBuildPrints) {
  const AggregateProgram& c = GetParam();
  const std::string source = program(std::string(c.name) + ".c");
  ASSERT_FALSE(source.empty()) << c.name;
  const std::string extra = *c.extra ? program(c.extra) : "";
  expect_same_output_as_gcc(source, extra);
}

const AggregateProgram kPrograms[] = {
    {"struct_layout", ""},    {"struct_access", ""},    {"struct_lists", ""},
    {"struct_enums", ""},     {"struct_typedefs", ""},  {"struct_bitfields", ""},
    {"struct_init", ""},      {"struct_anonymous", ""}, {"struct_abi", "struct_abi_extra.c"},
    {"struct_qsort", "struct_qsort_extra.c"}, {"struct_values", ""},
    {"struct_functions", ""}, {"struct_wide", ""},    {"struct_wide_abi", "struct_wide_abi_extra.c"},
    {"struct_wide_bitfields", ""},
};

INSTANTIATE_TEST_SUITE_P(Programs, AggregatesSameAsGcc, testing::ValuesIn(kPrograms),
                         [](const testing::TestParamInfo<AggregateProgram>& i) { return std::string(i.param.name); });

}  // namespace
