// The preprocessor occ runs: the system's cpp for the i386, told exactly
// the macros that onecc's C predefines (and none of gcc's own), searching
// onecc's headers (stdarg.h, stddef.h, ...) where gcc's would be, before
// the C library's.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "occ/occ_options.h"

// One predefined macro: -DNAME=VALUE ("__INT64_C(c)" with "c ## LL").
struct OccMacro {
  std::string_view name;
  std::string_view value;
};

// The macros onecc predefines in `dialect` (for assembly: the names of
// any dialect with GNU's extensions), beyond the ones the
// preprocessor makes itself from -std and -ffreestanding (__STDC__,
// __STDC_VERSION__, __STDC_HOSTED__, __STDC_UTF_16__, __STDC_UTF_32__):
// the target's, its types' sizes, limits and names, the claimed gcc
// version, and per dialect __STRICT_ANSI__ or i386, linux and unix, and
// from C11 on the features onecc lacks (__STDC_NO_ATOMICS__, ...).
std::vector<OccMacro> occ_predefined_macros(const OccDialect& dialect, bool assembly = false);

// onecc's own headers: the directory "include" beside the occ executable
// at `occ_path` (empty for a path without a directory).
std::string occ_include_dir(std::string_view occ_path);

// The C library's header directories, in the order the system
// preprocessor searches them for the i386, without gcc's own headers.
std::vector<std::string> occ_system_include_dirs();

// The preprocessor's words that frame the user's options: `before` them
// the predefined macros (after -undef) and the C library's predefinitions
// (stdc-predef.h, which cpp reads by itself unless -nostdinc or
// -ffreestanding); `after` them the search list, -nostdinc and then
// onecc's headers and the C library's as system directories, so that the
// user's -I and -isystem directories come first, as with gcc.  The
// dialect is -std's, for C (`assembly` false) and assembly; the C
// library's directories are `system_dirs` (occ_system_include_dirs()),
// and stdc-predef.h is read only when one of them has it.  -undef leaves
// out the macros, -nostdinc the search list and stdc-predef.h.
struct OccCppSetup {
  std::vector<std::string> before;
  std::vector<std::string> after;
};

OccCppSetup occ_cpp_setup(const OccOptions& o, bool assembly, const std::string& include_dir,
                          const std::vector<std::string>& system_dirs);
