// The preprocessor's set-up.  cpp is gcc's, and left to itself it would
// predefine what gcc's compiler proper translates: gcc 12's version, its
// _Float32 ... _Float128 types, atomics, position-independent code.  So
// occ runs it with -undef, which leaves only the macros of the C standard
// that cpp computes from -std, and hands it onecc's own list, one -D each.
// The values are gcc -m32's wherever onecc's C is the same (the tests
// compare them with gcc's, macro by macro, and list the deliberate
// differences).  The headers are searched the same way: -nostdinc takes
// gcc's own directory out of the list, and onecc's headers take its place
// in front of the C library's.
#include "occ/occ_cpp.h"

#include <unistd.h>

#include <iterator>

namespace {

// What every dialect predefines.
constexpr OccMacro kMacros[] = {
    // The target: i386 Linux, ELF, 32-bit int, long and pointers.
    {"__i386", "1"},
    {"__i386__", "1"},
    {"__linux", "1"},
    {"__linux__", "1"},
    {"__gnu_linux__", "1"},
    {"__unix", "1"},
    {"__unix__", "1"},
    {"__ELF__", "1"},
    {"_ILP32", "1"},
    {"__ILP32__", "1"},
    {"__code_model_32__", "1"},
    {"__ORDER_LITTLE_ENDIAN__", "1234"},
    {"__ORDER_BIG_ENDIAN__", "4321"},
    {"__ORDER_PDP_ENDIAN__", "3412"},
    {"__BYTE_ORDER__", "__ORDER_LITTLE_ENDIAN__"},
    {"__FLOAT_WORD_ORDER__", "__ORDER_LITTLE_ENDIAN__"},
    {"__CHAR_BIT__", "8"},
    {"__BIGGEST_ALIGNMENT__", "16"},
    {"__USER_LABEL_PREFIX__", ""},
    {"__REGISTER_PREFIX__", ""},
    // gcc's dialect of C, as glibc's headers and CMake read it: version 4.2.1,
    // below 4.4 (from which glibc's i386 headers declare __float128) and 7
    // (_Float32 ... as types); C99's inline; no inlining, no optimisation.
    {"__GNUC__", "4"},
    {"__GNUC_MINOR__", "2"},
    {"__GNUC_PATCHLEVEL__", "1"},
    {"__VERSION__", "\"4.2.1 Compatible onecc 1.0\""},
    {"__GNUC_STDC_INLINE__", "1"},
    {"__NO_INLINE__", "1"},
    // Floating point: IEC 60559 arithmetic without complex types
    // (stdc-predef.h turns these into __STDC_IEC_559__ alone).
    {"__GCC_IEC_559", "2"},
    {"__GCC_IEC_559_COMPLEX", "0"},
    {"__FINITE_MATH_ONLY__", "0"},
    // Sizes.
    {"__SIZEOF_SHORT__", "2"},
    {"__SIZEOF_INT__", "4"},
    {"__SIZEOF_LONG__", "4"},
    {"__SIZEOF_LONG_LONG__", "8"},
    {"__SIZEOF_POINTER__", "4"},
    {"__SIZEOF_FLOAT__", "4"},
    {"__SIZEOF_DOUBLE__", "8"},
    {"__SIZEOF_LONG_DOUBLE__", "12"},
    {"__SIZEOF_SIZE_T__", "4"},
    {"__SIZEOF_PTRDIFF_T__", "4"},
    {"__SIZEOF_WCHAR_T__", "4"},
    {"__SIZEOF_WINT_T__", "4"},
    // The types behind the library's type names.
    {"__SIZE_TYPE__", "unsigned int"},
    {"__PTRDIFF_TYPE__", "int"},
    {"__WCHAR_TYPE__", "long int"},
    {"__WINT_TYPE__", "unsigned int"},
    {"__CHAR16_TYPE__", "short unsigned int"},
    {"__CHAR32_TYPE__", "unsigned int"},
    {"__SIG_ATOMIC_TYPE__", "int"},
    {"__INTMAX_TYPE__", "long long int"},
    {"__UINTMAX_TYPE__", "long long unsigned int"},
    {"__INTPTR_TYPE__", "int"},
    {"__UINTPTR_TYPE__", "unsigned int"},
    {"__INT8_TYPE__", "signed char"},
    {"__INT16_TYPE__", "short int"},
    {"__INT32_TYPE__", "int"},
    {"__INT64_TYPE__", "long long int"},
    {"__UINT8_TYPE__", "unsigned char"},
    {"__UINT16_TYPE__", "short unsigned int"},
    {"__UINT32_TYPE__", "unsigned int"},
    {"__UINT64_TYPE__", "long long unsigned int"},
    {"__INT_LEAST8_TYPE__", "signed char"},
    {"__INT_LEAST16_TYPE__", "short int"},
    {"__INT_LEAST32_TYPE__", "int"},
    {"__INT_LEAST64_TYPE__", "long long int"},
    {"__UINT_LEAST8_TYPE__", "unsigned char"},
    {"__UINT_LEAST16_TYPE__", "short unsigned int"},
    {"__UINT_LEAST32_TYPE__", "unsigned int"},
    {"__UINT_LEAST64_TYPE__", "long long unsigned int"},
    {"__INT_FAST8_TYPE__", "signed char"},
    {"__INT_FAST16_TYPE__", "int"},
    {"__INT_FAST32_TYPE__", "int"},
    {"__INT_FAST64_TYPE__", "long long int"},
    {"__UINT_FAST8_TYPE__", "unsigned char"},
    {"__UINT_FAST16_TYPE__", "unsigned int"},
    {"__UINT_FAST32_TYPE__", "unsigned int"},
    {"__UINT_FAST64_TYPE__", "long long unsigned int"},
    // Their limits.
    {"__SCHAR_MAX__", "0x7f"},
    {"__SHRT_MAX__", "0x7fff"},
    {"__INT_MAX__", "0x7fffffff"},
    {"__LONG_MAX__", "0x7fffffffL"},
    {"__LONG_LONG_MAX__", "0x7fffffffffffffffLL"},
    {"__WCHAR_MAX__", "0x7fffffffL"},
    {"__WCHAR_MIN__", "(-__WCHAR_MAX__ - 1)"},
    {"__WINT_MAX__", "0xffffffffU"},
    {"__WINT_MIN__", "0U"},
    {"__PTRDIFF_MAX__", "0x7fffffff"},
    {"__SIZE_MAX__", "0xffffffffU"},
    {"__SIG_ATOMIC_MAX__", "0x7fffffff"},
    {"__SIG_ATOMIC_MIN__", "(-__SIG_ATOMIC_MAX__ - 1)"},
    {"__INTMAX_MAX__", "0x7fffffffffffffffLL"},
    {"__UINTMAX_MAX__", "0xffffffffffffffffULL"},
    {"__INTPTR_MAX__", "0x7fffffff"},
    {"__UINTPTR_MAX__", "0xffffffffU"},
    {"__INT8_MAX__", "0x7f"},
    {"__INT16_MAX__", "0x7fff"},
    {"__INT32_MAX__", "0x7fffffff"},
    {"__INT64_MAX__", "0x7fffffffffffffffLL"},
    {"__UINT8_MAX__", "0xff"},
    {"__UINT16_MAX__", "0xffff"},
    {"__UINT32_MAX__", "0xffffffffU"},
    {"__UINT64_MAX__", "0xffffffffffffffffULL"},
    {"__INT_LEAST8_MAX__", "0x7f"},
    {"__INT_LEAST16_MAX__", "0x7fff"},
    {"__INT_LEAST32_MAX__", "0x7fffffff"},
    {"__INT_LEAST64_MAX__", "0x7fffffffffffffffLL"},
    {"__UINT_LEAST8_MAX__", "0xff"},
    {"__UINT_LEAST16_MAX__", "0xffff"},
    {"__UINT_LEAST32_MAX__", "0xffffffffU"},
    {"__UINT_LEAST64_MAX__", "0xffffffffffffffffULL"},
    {"__INT_FAST8_MAX__", "0x7f"},
    {"__INT_FAST16_MAX__", "0x7fffffff"},
    {"__INT_FAST32_MAX__", "0x7fffffff"},
    {"__INT_FAST64_MAX__", "0x7fffffffffffffffLL"},
    {"__UINT_FAST8_MAX__", "0xff"},
    {"__UINT_FAST16_MAX__", "0xffffffffU"},
    {"__UINT_FAST32_MAX__", "0xffffffffU"},
    {"__UINT_FAST64_MAX__", "0xffffffffffffffffULL"},
    // Their widths in bits.
    {"__SCHAR_WIDTH__", "8"},
    {"__SHRT_WIDTH__", "16"},
    {"__INT_WIDTH__", "32"},
    {"__LONG_WIDTH__", "32"},
    {"__LONG_LONG_WIDTH__", "64"},
    {"__WCHAR_WIDTH__", "32"},
    {"__WINT_WIDTH__", "32"},
    {"__PTRDIFF_WIDTH__", "32"},
    {"__SIZE_WIDTH__", "32"},
    {"__SIG_ATOMIC_WIDTH__", "32"},
    {"__INTMAX_WIDTH__", "64"},
    {"__INTPTR_WIDTH__", "32"},
    {"__INT_LEAST8_WIDTH__", "8"},
    {"__INT_LEAST16_WIDTH__", "16"},
    {"__INT_LEAST32_WIDTH__", "32"},
    {"__INT_LEAST64_WIDTH__", "64"},
    {"__INT_FAST8_WIDTH__", "8"},
    {"__INT_FAST16_WIDTH__", "32"},
    {"__INT_FAST32_WIDTH__", "32"},
    {"__INT_FAST64_WIDTH__", "64"},
    // Constants of the exact-width types.
    {"__INT8_C(c)", "c"},
    {"__INT16_C(c)", "c"},
    {"__INT32_C(c)", "c"},
    {"__INT64_C(c)", "c ## LL"},
    {"__UINT8_C(c)", "c"},
    {"__UINT16_C(c)", "c"},
    {"__UINT32_C(c)", "c ## U"},
    {"__UINT64_C(c)", "c ## ULL"},
    {"__INTMAX_C(c)", "c ## LL"},
    {"__UINTMAX_C(c)", "c ## ULL"},
    // float, double and long double (the x87's 80-bit format) as the i386
    // has them.  onecc rounds every float and double operation to double
    // (its values are held as doubles between operations), which is
    // evaluation method 1, where gcc's x87 code keeps long double's
    // precision (2).
    {"__FLT_EVAL_METHOD__", "1"},
    {"__FLT_EVAL_METHOD_TS_18661_3__", "1"},
    {"__FLT_RADIX__", "2"},
    {"__DECIMAL_DIG__", "21"},
    {"__FLT_MANT_DIG__", "24"},
    {"__FLT_DIG__", "6"},
    {"__FLT_DECIMAL_DIG__", "9"},
    {"__FLT_MIN_EXP__", "(-125)"},
    {"__FLT_MIN_10_EXP__", "(-37)"},
    {"__FLT_MAX_EXP__", "128"},
    {"__FLT_MAX_10_EXP__", "38"},
    {"__FLT_MAX__", "3.40282346638528859811704183484516925e+38F"},
    {"__FLT_NORM_MAX__", "3.40282346638528859811704183484516925e+38F"},
    {"__FLT_MIN__", "1.17549435082228750796873653722224568e-38F"},
    {"__FLT_EPSILON__", "1.19209289550781250000000000000000000e-7F"},
    {"__FLT_DENORM_MIN__", "1.40129846432481707092372958328991613e-45F"},
    {"__FLT_HAS_DENORM__", "1"},
    {"__FLT_HAS_INFINITY__", "1"},
    {"__FLT_HAS_QUIET_NAN__", "1"},
    {"__FLT_IS_IEC_60559__", "2"},
    {"__DBL_MANT_DIG__", "53"},
    {"__DBL_DIG__", "15"},
    {"__DBL_DECIMAL_DIG__", "17"},
    {"__DBL_MIN_EXP__", "(-1021)"},
    {"__DBL_MIN_10_EXP__", "(-307)"},
    {"__DBL_MAX_EXP__", "1024"},
    {"__DBL_MAX_10_EXP__", "308"},
    {"__DBL_MAX__", "((double)1.79769313486231570814527423731704357e+308L)"},
    {"__DBL_NORM_MAX__", "((double)1.79769313486231570814527423731704357e+308L)"},
    {"__DBL_MIN__", "((double)2.22507385850720138309023271733240406e-308L)"},
    {"__DBL_EPSILON__", "((double)2.22044604925031308084726333618164062e-16L)"},
    {"__DBL_DENORM_MIN__", "((double)4.94065645841246544176568792868221372e-324L)"},
    {"__DBL_HAS_DENORM__", "1"},
    {"__DBL_HAS_INFINITY__", "1"},
    {"__DBL_HAS_QUIET_NAN__", "1"},
    {"__DBL_IS_IEC_60559__", "2"},
    {"__LDBL_MANT_DIG__", "64"},
    {"__LDBL_DIG__", "18"},
    {"__LDBL_DECIMAL_DIG__", "21"},
    {"__LDBL_MIN_EXP__", "(-16381)"},
    {"__LDBL_MIN_10_EXP__", "(-4931)"},
    {"__LDBL_MAX_EXP__", "16384"},
    {"__LDBL_MAX_10_EXP__", "4932"},
    {"__LDBL_MAX__", "1.18973149535723176502126385303097021e+4932L"},
    {"__LDBL_NORM_MAX__", "1.18973149535723176502126385303097021e+4932L"},
    {"__LDBL_MIN__", "3.36210314311209350626267781732175260e-4932L"},
    {"__LDBL_EPSILON__", "1.08420217248550443400745280086994171e-19L"},
    {"__LDBL_DENORM_MIN__", "3.64519953188247460252840593361941982e-4951L"},
    {"__LDBL_HAS_DENORM__", "1"},
    {"__LDBL_HAS_INFINITY__", "1"},
    {"__LDBL_HAS_QUIET_NAN__", "1"},
    {"__LDBL_IS_IEC_60559__", "2"},
};

// The dialects without GNU's extensions name the system in reserved words
// only; the others also as plain i386, linux and unix.
constexpr OccMacro kStrict[] = {{"__STRICT_ANSI__", "1"}};
constexpr OccMacro kGnuNames[] = {{"i386", "1"}, {"linux", "1"}, {"unix", "1"}};

// What C11 lets an implementation leave out, and onecc does.
constexpr OccMacro kC11Absent[] = {{"__STDC_NO_ATOMICS__", "1"}, {"__STDC_NO_COMPLEX__", "1"}};

template <size_t N>
void append(std::vector<OccMacro>& list, const OccMacro (&macros)[N]) {
  list.insert(list.end(), std::begin(macros), std::end(macros));
}

// The C library's header directories: measured from the system
// preprocessor when occ was built (see CMakeLists.txt), ':' between them.
#ifndef OCC_SYSTEM_INCLUDE_DIRS
#define OCC_SYSTEM_INCLUDE_DIRS "/usr/local/include:/usr/include"
#endif

}  // namespace

std::vector<OccMacro> occ_predefined_macros(const OccDialect& dialect, bool assembly) {
  std::vector<OccMacro> list;
  append(list, kMacros);
  if (dialect.strict && !assembly) append(list, kStrict);
  else append(list, kGnuNames);
  if (dialect.stdc_version >= 201112 && !assembly) append(list, kC11Absent);
  return list;
}

std::string occ_include_dir(std::string_view occ_path) {
  size_t slash = occ_path.rfind('/');
  if (slash == std::string_view::npos) return "";
  return std::string(occ_path.substr(0, slash)) + "/include";
}

std::vector<std::string> occ_system_include_dirs() {
  std::vector<std::string> dirs;
  std::string_view rest = OCC_SYSTEM_INCLUDE_DIRS;
  while (!rest.empty()) {
    size_t colon = rest.find(':');
    std::string_view dir = rest.substr(0, colon);
    if (!dir.empty()) dirs.emplace_back(dir);
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return dirs;
}

OccCppSetup occ_cpp_setup(const OccOptions& o, bool assembly, const std::string& include_dir,
                          const std::vector<std::string>& system_dirs) {
  OccCppSetup s;
  const OccDialect* dialect = occ_dialect(o.dialect);
  if (!o.cpp_undef && dialect != nullptr) {
    s.before.emplace_back("-undef");
    for (const OccMacro& m : occ_predefined_macros(*dialect, assembly)) {
      std::string word = "-D";
      word += m.name;
      word += '=';
      word += m.value;
      s.before.push_back(std::move(word));
    }
  }
  if (o.cpp_nostdinc) return s;
  // Read first, before any -include of the user's, as cpp reads it; and
  // as cpp does, not at all where the C library has none.
  bool predefs = false;
  for (const std::string& dir : system_dirs) predefs = predefs || access((dir + "/stdc-predef.h").c_str(), F_OK) == 0;
  if (!o.cpp_freestanding && predefs) {
    s.before.emplace_back("-include");
    s.before.emplace_back("stdc-predef.h");
  }
  s.after.emplace_back("-nostdinc");
  if (!include_dir.empty()) {
    s.after.emplace_back("-isystem");
    s.after.push_back(include_dir);
  }
  for (const std::string& dir : system_dirs) {
    s.after.emplace_back("-isystem");
    s.after.push_back(dir);
  }
  return s;
}
