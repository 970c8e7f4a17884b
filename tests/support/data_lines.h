// Test support: the lines the back end writes for file-scope data, built
// from its templates, for the exact-output tests of declarations,
// initializers and literals.  Each test file brings them into its own
// namespace with `using namespace test_support::data_lines;`.
#pragma once

#include <string>

namespace test_support::data_lines {

// The header of a global object: comment, export, the section switch (only
// before the output's first object), alignment, type, size and label.
inline std::string obj(const std::string& name, int align, unsigned size, bool first = false) {
  return "\t\t\t\t# b_global_decl (" + name + ", alignment = " + std::to_string(align) +
         ", size = " + std::to_string(size) + ")\n.globl " + name + "\n" + (first ? "\t.data\n" : "") +
         "\t.align\t" + std::to_string(align) + "\n\t.type\t" + name + ", @object\n\t.size\t" + name + ", " +
         std::to_string(size) + "\n" + name + ":\n";
}
// The header of a static object: no export; the data section is entered
// when the back end is not in it.
inline std::string static_obj(const std::string& name, int align, unsigned size, bool enter_data) {
  return "\t\t\t\t# b_static_decl (" + name + ", alignment = " + std::to_string(align) +
         ", size = " + std::to_string(size) + ")\n" + (enter_data ? "\t.data\n" : "") + "\t.align\t" +
         std::to_string(align) + "\n\t.type\t" + name + ", @object\n\t.size\t" + name + ", " +
         std::to_string(size) + "\n" + name + ":\n";
}
inline std::string zero(unsigned n) { return "\t.zero\t" + std::to_string(n) + "\n"; }
inline std::string word(int v) { return "\t.long\t" + std::to_string(v) + "\n"; }
inline std::string byte(int v) { return "\t.byte\t" + std::to_string(v) + "\n"; }
inline std::string half(int v) { return "\t.value\t" + std::to_string(v) + "\n"; }
// The line-number comment written when the input's one newline is read
// (the tentative definitions come after it).
inline const std::string kLine2 = " #    2\n";

}  // namespace test_support::data_lines
