// occ's command line: gcc's options as occ reads them, and what each one
// becomes for the preprocessor, onecc, the assembler and the linker.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum OccStop : int32_t { STOP_LINK = 0, STOP_OBJECT = 1, STOP_ASSEMBLY = 2, STOP_PREPROCESS = 3 };

// What is done with an input, from -x or else from its suffix.
enum OccLang : int32_t {
  LANG_C = 0,           // .c, -x c: preprocessed, compiled and assembled
  LANG_CPP_OUTPUT = 1,  // .i, -x cpp-output: already preprocessed, compiled as it is
  LANG_ASM = 2,         // .s, -x assembler: assembled
  LANG_ASM_CPP = 3,     // .S, .sx, -x assembler-with-cpp: preprocessed, then assembled
  LANG_LINKER = 4,      // anything else: handed to the linker
};

struct OccInput {
  std::string path;  // "-" for standard input
  OccLang lang = LANG_C;
  bool lang_given = false;  // by -x
};

// One word of the link line, in command-line order: an input (an index
// into OccOptions::inputs) or an option such as -lm, -L dir, -Wl,...
struct OccLinkWord {
  int input = -1;
  std::string text;
};

// -M and -MM write only the make rule, instead of the preprocessed text;
// -MD and -MMD write it beside the compile, into a .d file.
enum OccDepMode : int32_t { DEPS_NONE = 0, DEPS_M = 1, DEPS_MM = 2, DEPS_MD = 3, DEPS_MMD = 4 };

struct OccDeps {
  OccDepMode mode = DEPS_NONE;
  std::string file;                // -MF FILE, empty when not given
  std::vector<std::string> words;  // -MT T, -MQ T, -MP and -MG, in order, as the preprocessor gets them
  bool has_target = false;         // -MT or -MQ was given
};

// -save-temps (and -save-temps=obj) keeps the intermediate files beside the
// output; -save-temps=cwd keeps them in the current directory.
enum OccSaveTemps : int32_t { SAVE_NONE = 0, SAVE_OBJ = 1, SAVE_CWD = 2 };

// The answers occ gives instead of compiling.
enum OccQuery : int32_t {
  QUERY_HELP = 0,          // --help
  QUERY_VERSION = 1,       // --version
  QUERY_DUMPVERSION = 2,   // -dumpversion, -dumpfullversion
  QUERY_DUMPMACHINE = 3,   // -dumpmachine
  QUERY_MULTIARCH = 4,     // -print-multiarch
  QUERY_LINKER = 5,        // -print-prog-name=, -print-file-name=, -print-search-dirs,
                           // -print-libgcc-file-name: asked of gcc -m32, which links
};

struct OccQueryWord {
  OccQuery query;
  std::string option;  // for QUERY_LINKER, the option as gcc takes it
};

struct OccOptions {
  OccStop stop = STOP_LINK;
  bool explore = false;
  bool verbose = false;
  bool no_warnings = false;  // -w: onecc's warnings are not passed on
  std::string output;        // empty: the default name
  std::string dialect;       // the -std= name the preprocessor gets
  bool dialect_given = false;
  std::vector<std::string> cpp_args;
  // Preprocessor options that change occ's set-up of it (occ_cpp.h): no
  // predefined macros, no standard directories, no hosted environment.
  bool cpp_undef = false;
  bool cpp_nostdinc = false;
  bool cpp_freestanding = false;
  std::vector<std::string> as_args;
  std::string onecc_flag;  // "", "-d" or "-da"
  bool debug = false;      // -g (not -g0): onecc -g, line information for a debugger
  bool optimise = false;   // -O, -O1 ... -Ofast (not -O0, the last one counts): onecc -O
  std::vector<OccLinkWord> link;
  std::vector<OccInput> inputs;
  OccDeps deps;
  OccSaveTemps save_temps = SAVE_NONE;
  bool integrated_as = true;  // onecc writes the objects (-fno-integrated-as: GNU as does)
  bool wa_given = false;      // -Wa,...: options that only GNU as knows
  std::vector<OccQueryWord> queries;
};

// Reads the command line.  On a fault it writes "occ: ..." to standard
// error and returns false; the status is then 1.
bool occ_parse_options(int argc, char** argv, OccOptions& o);

// What occ does with an option it knows by its text alone (the -f and -m
// options, and those it refuses).
enum OccFlagUse : int32_t {
  FLAG_UNKNOWN = 0,  // not one of occ's: "unknown option"
  FLAG_CPP = 1,      // changes only what the preprocessor does: passed to it
  FLAG_IGNORED = 2,  // changes nothing in what onecc makes: accepted
  FLAG_REFUSED = 3,  // asks for code onecc does not make: "not supported"
};

OccFlagUse occ_flag_use(std::string_view option);

// A C dialect that -std= names, and the __STDC_VERSION__ it predefines (0:
// none, as for C90).  onecc translates one C whatever the dialect: the
// dialect chooses only the preprocessor's predefined macros and what it
// accepts.  `strict` dialects (c99, ...) also predefine __STRICT_ANSI__.
struct OccDialect {
  std::string_view name;
  long stdc_version;
  bool strict;
};

// The dialect of a -std= name, nullptr for a name occ does not take.
const OccDialect* occ_dialect(std::string_view name);

// Every -std= name occ takes, for the tests and the help text.
std::vector<OccDialect> occ_dialects();

// The dialect without -std=: C99 with GNU's extensions, the C onecc
// translates (__STDC_VERSION__ 199901L).
inline constexpr std::string_view kOccDefaultDialect = "gnu99";

// The fixed answers: the target triple and the Debian multiarch name.
inline constexpr std::string_view kOccMachine = "i686-linux-gnu";
inline constexpr std::string_view kOccMultiarch = "i386-linux-gnu";
inline constexpr std::string_view kOccVersionNumber = "1.0";
