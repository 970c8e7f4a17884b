// Test support: how the parameterised cases print.  A case record prints as
// its name (or the text it is written as), so that gtest's listings and its
// failure messages show "local_init" and not the record's bytes; each test
// file brings PrintTo into the namespace of its case records with
// `using test_support::PrintTo;`.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

namespace test_support {

template <typename T>
concept NamedCase = requires(const T& c) { c.name; };
template <typename T>
concept WrittenCase = !NamedCase<T> && requires(const T& c) { c.written; };

template <NamedCase T>
void PrintTo(const T& c, std::ostream* os) {
  *os << c.name;
}
template <WrittenCase T>
void PrintTo(const T& c, std::ostream* os) {
  *os << '"' << c.written << '"';
}

// Test names for INSTANTIATE_TEST_SUITE_P from a case named by its source
// text: the text with every character but letters and digits made '_', and
// the case's index, which keeps two texts that differ only there apart
// ("long long" and "long, long" are 3_long_long and 4_long__long).
struct WrittenName {
  template <typename T>
  std::string operator()(const testing::TestParamInfo<T>& info) const {
    std::string name = std::to_string(info.index) + "_";
    for (char ch : std::string(info.param.written))
      name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
  }
};

}  // namespace test_support
