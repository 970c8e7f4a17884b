// The command line, read as gcc reads it.  Each option ends up in one of a
// few places: the preprocessor's words (cpp_args), the assembler's, the
// link line (in command-line order, between the inputs), onecc's one flag,
// or a setting of the run itself (the stop, the output, the dependency
// files, the kept temporaries).  Options that only name themselves (-f...,
// -m..., and those occ refuses) are looked up in one table, so what occ
// does with each is written down in one place.
#include "occ/occ_options.h"

#include <cstdio>

namespace {

bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// The debugging level an option -g... sets, as gcc reads it: -g, -g1 to
// -g3, -ggdb, -ggdb1 to -ggdb3, -gdwarf, -gdwarf-N and -gstabs[+] ask for
// debugging information (onecc writes line information for all of them),
// -g0 and -ggdb0 for none; -1 for the other -g options (-gz,
// -gsplit-dwarf, -gno-...), which leave the level as it is.
int debug_level(std::string_view a) {
  if (a == "-gdwarf") return 2;
  if (starts_with(a, "-gdwarf-") && a.size() == 9 && a[8] >= '2' && a[8] <= '5') return 2;
  for (std::string_view kind : {"-ggdb", "-gstabs+", "-gstabs", "-g"}) {
    if (!starts_with(a, kind)) continue;
    std::string_view level = a.substr(kind.size());
    if (level.empty()) return 2;
    if (level.size() == 1 && level[0] >= '0' && level[0] <= '3') return level[0] - '0';
    return -1;
  }
  return -1;
}


bool ends_with(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

constexpr OccDialect kDialects[] = {
    {"c89", 0, true},
    {"c90", 0, true},
    {"iso9899:1990", 0, true},
    {"iso9899:199409", 199409, true},
    {"c99", 199901, true},
    {"c9x", 199901, true},
    {"iso9899:1999", 199901, true},
    {"iso9899:199x", 199901, true},
    {"c11", 201112, true},
    {"c1x", 201112, true},
    {"iso9899:2011", 201112, true},
    {"c17", 201710, true},
    {"c18", 201710, true},
    {"iso9899:2017", 201710, true},
    {"iso9899:2018", 201710, true},
    {"gnu89", 0, false},
    {"gnu90", 0, false},
    {"gnu99", 199901, false},
    {"gnu9x", 199901, false},
    {"gnu11", 201112, false},
    {"gnu1x", 201112, false},
    {"gnu17", 201710, false},
    {"gnu18", 201710, false},
};

// An option of the table: the whole option, or (with `prefix`) every
// option that begins with the text.
struct OccFlag {
  std::string_view text;
  bool prefix;
  OccFlagUse use;
};

constexpr OccFlag kFlags[] = {
    // Code onecc does not make: position-independent code, shared objects,
    // other word sizes, instrumentation, other char and enum types, common
    // symbols (onecc defines every tentative definition), OpenMP.
    {"-fPIC", false, FLAG_REFUSED},
    {"-fpic", false, FLAG_REFUSED},
    {"-fPIE", false, FLAG_REFUSED},
    {"-fpie", false, FLAG_REFUSED},
    {"-pie", false, FLAG_REFUSED},
    {"-static-pie", false, FLAG_REFUSED},
    {"-shared", false, FLAG_REFUSED},
    {"-m64", false, FLAG_REFUSED},
    {"-mx32", false, FLAG_REFUSED},
    {"-m16", false, FLAG_REFUSED},
    {"-fsanitize=", true, FLAG_REFUSED},
    {"-funsigned-char", false, FLAG_REFUSED},
    {"-fno-signed-char", false, FLAG_REFUSED},
    {"-fshort-enums", false, FLAG_REFUSED},
    {"-fcommon", false, FLAG_REFUSED},
    {"-fopenmp", false, FLAG_REFUSED},
    // The preprocessor's own: its messages, its input, __FILE__, the
    // hosted macro, the line markers, the paths of the dependency rules.
    {"-fdiagnostics-", true, FLAG_CPP},
    {"-fno-diagnostics-", true, FLAG_CPP},
    {"-fmessage-length=", true, FLAG_CPP},
    {"-fmax-errors=", true, FLAG_CPP},
    {"-fshow-column", false, FLAG_CPP},
    {"-fno-show-column", false, FLAG_CPP},
    {"-ftabstop=", true, FLAG_CPP},
    {"-fdollars-in-identifiers", false, FLAG_CPP},
    {"-fno-dollars-in-identifiers", false, FLAG_CPP},
    {"-fextended-identifiers", false, FLAG_CPP},
    {"-fno-extended-identifiers", false, FLAG_CPP},
    {"-finput-charset=", true, FLAG_CPP},
    {"-fmacro-prefix-map=", true, FLAG_CPP},
    {"-ffile-prefix-map=", true, FLAG_CPP},
    {"-ffreestanding", false, FLAG_CPP},
    {"-fhosted", false, FLAG_CPP},
    {"-fworking-directory", false, FLAG_CPP},
    {"-fno-working-directory", false, FLAG_CPP},
    {"-ftrack-macro-expansion", true, FLAG_CPP},
    {"-fno-track-macro-expansion", false, FLAG_CPP},
    {"-fcanonical-system-headers", false, FLAG_CPP},
    {"-fno-canonical-system-headers", false, FLAG_CPP},
    // What onecc already does, or permissions and tunings that leave its
    // code as it is: no common symbols, no PIC, wrapping arithmetic, a
    // frame pointer, no inlining, no unwind tables, no stack protector.
    {"-fno-common", false, FLAG_IGNORED},
    {"-fno-pic", false, FLAG_IGNORED},
    {"-fno-PIC", false, FLAG_IGNORED},
    {"-fno-pie", false, FLAG_IGNORED},
    {"-fno-PIE", false, FLAG_IGNORED},
    {"-no-pie", false, FLAG_IGNORED},
    {"-fno-plt", false, FLAG_IGNORED},
    {"-fno-semantic-interposition", false, FLAG_IGNORED},
    {"-fsigned-char", false, FLAG_IGNORED},
    {"-fno-unsigned-char", false, FLAG_IGNORED},
    {"-fstrict-aliasing", false, FLAG_IGNORED},
    {"-fno-strict-aliasing", false, FLAG_IGNORED},
    {"-fstrict-overflow", false, FLAG_IGNORED},
    {"-fno-strict-overflow", false, FLAG_IGNORED},
    {"-fwrapv", false, FLAG_IGNORED},
    {"-fno-wrapv", false, FLAG_IGNORED},
    {"-fno-trapv", false, FLAG_IGNORED},
    {"-fno-delete-null-pointer-checks", false, FLAG_IGNORED},
    {"-fomit-frame-pointer", false, FLAG_IGNORED},
    {"-fno-omit-frame-pointer", false, FLAG_IGNORED},
    {"-fbuiltin", false, FLAG_IGNORED},
    {"-fno-builtin", false, FLAG_IGNORED},
    {"-fno-builtin-", true, FLAG_IGNORED},
    {"-finline", false, FLAG_IGNORED},
    {"-fno-inline", false, FLAG_IGNORED},
    {"-finline-functions", false, FLAG_IGNORED},
    {"-fno-inline-functions", false, FLAG_IGNORED},
    {"-fno-lto", false, FLAG_IGNORED},
    {"-ffast-math", false, FLAG_IGNORED},
    {"-fno-fast-math", false, FLAG_IGNORED},
    {"-fmath-errno", false, FLAG_IGNORED},
    {"-fno-math-errno", false, FLAG_IGNORED},
    {"-ffunction-sections", false, FLAG_IGNORED},
    {"-fno-function-sections", false, FLAG_IGNORED},
    {"-fdata-sections", false, FLAG_IGNORED},
    {"-fno-data-sections", false, FLAG_IGNORED},
    {"-fident", false, FLAG_IGNORED},
    {"-fno-ident", false, FLAG_IGNORED},
    {"-fno-exceptions", false, FLAG_IGNORED},
    {"-fno-asynchronous-unwind-tables", false, FLAG_IGNORED},
    {"-fno-unwind-tables", false, FLAG_IGNORED},
    {"-fno-stack-protector", false, FLAG_IGNORED},
    {"-fno-stack-clash-protection", false, FLAG_IGNORED},
    {"-fcf-protection=none", false, FLAG_IGNORED},
    {"-fno-sanitize=", true, FLAG_IGNORED},
    {"-fvisibility=default", false, FLAG_IGNORED},
    {"-fdebug-prefix-map=", true, FLAG_IGNORED},
    {"-m32", false, FLAG_IGNORED},
    {"-march=", true, FLAG_IGNORED},
    {"-mtune=", true, FLAG_IGNORED},
    {"-pipe", false, FLAG_IGNORED},
};

void complain(const char* what, std::string_view text) {
  fprintf(stderr, "occ: %s%.*s\n", what, static_cast<int>(text.size()), text.data());
}

bool refuse(std::string_view option) {
  fprintf(stderr, "occ: `%.*s' is not supported\n", static_cast<int>(option.size()), option.data());
  return false;
}

// The language gcc gives a file by its suffix.
OccLang lang_of(std::string_view path) {
  if (ends_with(path, ".c")) return LANG_C;
  if (ends_with(path, ".i")) return LANG_CPP_OUTPUT;
  if (ends_with(path, ".s")) return LANG_ASM;
  if (ends_with(path, ".S") || ends_with(path, ".sx")) return LANG_ASM_CPP;
  return LANG_LINKER;
}

// Source in another language, which gcc would compile itself.
bool is_foreign(std::string_view path) {
  static constexpr std::string_view kForeign[] = {
      ".ii", ".h", ".hh", ".hpp", ".cc", ".cp", ".cxx", ".cpp", ".CPP", ".c++", ".C", ".m", ".mi", ".mm", ".M",
      ".f", ".for", ".ftn", ".F", ".f90", ".f95", ".f03", ".f08", ".F90", ".go", ".d", ".ads", ".adb"};
  for (std::string_view suffix : kForeign) {
    if (ends_with(path, suffix)) return true;
  }
  return false;
}

// The language of -x NAME: false for "none" (back to suffixes).
bool lang_named(std::string_view name, OccLang& lang) {
  if (name == "c") lang = LANG_C;
  else if (name == "cpp-output") lang = LANG_CPP_OUTPUT;
  else if (name == "assembler") lang = LANG_ASM;
  else if (name == "assembler-with-cpp") lang = LANG_ASM_CPP;
  else return false;
  return true;
}

struct Reader {
  int argc;
  char** argv;
  int i;

  std::string_view arg() const { return argv[i]; }

  // The value of an option written as "-XVALUE" or as "-X VALUE"; false
  // after "missing argument" when there is none.
  bool value(std::string_view option, std::string& out) {
    std::string_view a = arg();
    if (a.size() > option.size()) {
      out = std::string(a.substr(option.size()));
      return true;
    }
    if (i + 1 >= argc) {
      complain("missing argument to ", a);
      return false;
    }
    out = argv[++i];
    return true;
  }
};

// "-Wx,a,b" as the words "a" and "b".
std::vector<std::string> comma_words(std::string_view a) {
  std::vector<std::string> words;
  std::string_view rest = a.substr(4);
  for (;;) {
    size_t comma = rest.find(',');
    words.emplace_back(rest.substr(0, comma));
    if (comma == std::string_view::npos) return words;
    rest.remove_prefix(comma + 1);
  }
}

// The options that set the dependency rules; false when `a` is none of them.
bool read_deps_option(Reader& r, OccOptions& o, bool& ok) {
  std::string_view a = r.arg();
  OccDeps& d = o.deps;
  if (a == "-M" || a == "-MM") {
    d.mode = a == "-M" ? DEPS_M : DEPS_MM;
  } else if (a == "-MD" || a == "-MMD") {
    if (d.mode != DEPS_M && d.mode != DEPS_MM) d.mode = a == "-MD" ? DEPS_MD : DEPS_MMD;
  } else if (a == "-MP" || a == "-MG") {
    d.words.emplace_back(a);
  } else if (starts_with(a, "-MF")) {
    ok = r.value("-MF", d.file);
  } else if (starts_with(a, "-MT") || starts_with(a, "-MQ")) {
    std::string flag(a.substr(0, 3)), target;
    ok = r.value(flag, target);
    d.words.push_back(flag);
    d.words.push_back(target);
    d.has_target = true;
  } else {
    return false;
  }
  return true;
}

// The answers occ gives instead of compiling; false when `a` is none of them.
bool read_query(std::string_view a, OccOptions& o) {
  if (a == "--help") o.queries.push_back({QUERY_HELP, ""});
  else if (a == "--version") o.queries.push_back({QUERY_VERSION, ""});
  else if (a == "-dumpversion" || a == "-dumpfullversion") o.queries.push_back({QUERY_DUMPVERSION, ""});
  else if (a == "-dumpmachine") o.queries.push_back({QUERY_DUMPMACHINE, ""});
  else if (a == "-print-multiarch") o.queries.push_back({QUERY_MULTIARCH, ""});
  else if (starts_with(a, "-print-prog-name=") || starts_with(a, "-print-file-name=") || a == "-print-search-dirs" ||
           a == "-print-libgcc-file-name")
    o.queries.push_back({QUERY_LINKER, std::string(a)});
  else return false;
  return true;
}

// The options with a value that go to the preprocessor as two words.
bool read_cpp_option(Reader& r, OccOptions& o, bool& ok) {
  static constexpr std::string_view kSeparate[] = {"-include", "-imacros", "-isystem", "-iquote", "-idirafter",
                                                   "-I", "-D", "-U"};
  std::string_view a = r.arg();
  for (std::string_view flag : kSeparate) {
    if (!starts_with(a, flag)) continue;
    std::string value;
    ok = r.value(flag, value);
    o.cpp_args.emplace_back(flag);
    o.cpp_args.push_back(value);
    return true;
  }
  return false;
}

// Notes the preprocessor options that occ's set-up of it depends on.
void note_cpp_word(std::string_view a, OccOptions& o) {
  if (a == "-undef") o.cpp_undef = true;
  else if (a == "-nostdinc") o.cpp_nostdinc = true;
  else if (a == "-ffreestanding") o.cpp_freestanding = true;
  else if (a == "-fhosted") o.cpp_freestanding = false;
}

bool read_input(std::string_view a, bool lang_set, OccLang lang, OccOptions& o) {
  OccInput in{std::string(a), lang_set ? lang : lang_of(a), lang_set};
  if (!lang_set && is_foreign(a)) {
    fprintf(stderr, "occ: %.*s: occ compiles C (.c, .i) and assembly (.s, .S) only\n", static_cast<int>(a.size()),
            a.data());
    return false;
  }
  if (a == "-" && !lang_set) in.lang = LANG_C;
  o.link.push_back({static_cast<int>(o.inputs.size()), ""});
  o.inputs.push_back(std::move(in));
  return true;
}

bool read_one(Reader& r, OccOptions& o, bool& lang_set, OccLang& lang) {
  std::string_view a = r.arg();
  bool ok = true;
  if (read_query(a, o) || read_deps_option(r, o, ok) || read_cpp_option(r, o, ok)) return ok;
  if (a == "--explore") o.explore = true;
  else if (a == "-E") o.stop = STOP_PREPROCESS;
  else if (a == "-S") o.stop = o.stop > STOP_ASSEMBLY ? o.stop : STOP_ASSEMBLY;
  else if (a == "-c") o.stop = o.stop > STOP_OBJECT ? o.stop : STOP_OBJECT;
  else if (a == "-v") {
    o.verbose = true;
    o.cpp_args.emplace_back(a);
    o.as_args.emplace_back(a);
    o.link.push_back({-1, "-v"});
  } else if (a == "-w") {
    o.no_warnings = true;
    o.cpp_args.emplace_back(a);
  } else if (starts_with(a, "-Wp,")) {
    for (std::string& w : comma_words(a)) {
      note_cpp_word(w, o);
      o.cpp_args.push_back(std::move(w));
    }
  } else if (starts_with(a, "-Wa,")) {
    for (std::string& w : comma_words(a)) o.as_args.push_back(std::move(w));
    o.wa_given = true;
  } else if (starts_with(a, "-Wl,")) {
    o.link.push_back({-1, std::string(a)});
  } else if (starts_with(a, "-W") || a == "-pedantic" || a == "-pedantic-errors" || a == "-nostdinc" ||
             a == "-P" || a == "-C" || a == "-CC" || a == "-undef") {
    note_cpp_word(a, o);
    o.cpp_args.emplace_back(a);
  } else if (starts_with(a, "-std=") || a == "-ansi") {
    std::string_view name = a == "-ansi" ? std::string_view("c90") : a.substr(5);
    if (occ_dialect(name) == nullptr) {
      complain("unknown option ", a);
      return false;
    }
    o.dialect = std::string(name);
    o.dialect_given = true;
  } else if (a == "-pthread") {
    o.cpp_args.emplace_back(a);
    o.link.push_back({-1, "-pthread"});
  } else if (a == "-static" || a == "-rdynamic") {
    o.link.push_back({-1, std::string(a)});
  } else if (a == "-save-temps" || a == "-save-temps=obj") {
    o.save_temps = SAVE_OBJ;
  } else if (a == "-save-temps=cwd") {
    o.save_temps = SAVE_CWD;
  } else if (a == "-fno-integrated-as" || a == "-fintegrated-as") {
    o.integrated_as = a == "-fintegrated-as";
  } else if (starts_with(a, "-x")) {
    std::string name;
    if (!r.value("-x", name)) return false;
    if (name == "none") lang_set = false;
    else if (lang_named(name, lang)) lang_set = true;
    else return refuse("-x " + name);
  } else if (a == "-d" || a == "--dump") o.onecc_flag = "-d";
  else if (a == "-da" || a == "--dump-all") o.onecc_flag = "-da";
  else if (starts_with(a, "-o")) ok = r.value("-o", o.output);
  else if (starts_with(a, "-l") || starts_with(a, "-L")) {
    std::string flag(a.substr(0, 2)), value;
    ok = r.value(flag, value);
    o.link.push_back({-1, flag + value});
  } else if (starts_with(a, "-g")) {
    if (int level = debug_level(a); level >= 0) o.debug = level > 0;
  } else if (starts_with(a, "-O")) {
    // Every level is onecc -O; -O0 takes it back.  __OPTIMIZE__ stays
    // undefined, so the system headers keep to their plain declarations.
    o.optimise = a != "-O0";
  } else if (a.size() > 1 && a[0] == '-') {
    switch (occ_flag_use(a)) {
      case FLAG_CPP:
        note_cpp_word(a, o);
        o.cpp_args.emplace_back(a);
        break;
      case FLAG_IGNORED: break;
      case FLAG_REFUSED: return refuse(a);
      case FLAG_UNKNOWN: complain("unknown option ", a); return false;
    }
  } else {
    return read_input(a, lang_set, lang, o);
  }
  return ok;
}

}  // namespace

OccFlagUse occ_flag_use(std::string_view option) {
  for (const OccFlag& f : kFlags) {
    if (f.prefix ? starts_with(option, f.text) : option == f.text) return f.use;
  }
  return FLAG_UNKNOWN;
}

const OccDialect* occ_dialect(std::string_view name) {
  for (const OccDialect& d : kDialects) {
    if (d.name == name) return &d;
  }
  return nullptr;
}

std::vector<OccDialect> occ_dialects() { return std::vector<OccDialect>(std::begin(kDialects), std::end(kDialects)); }

bool occ_parse_options(int argc, char** argv, OccOptions& o) {
  o.dialect = std::string(kOccDefaultDialect);
  bool lang_set = false;
  OccLang lang = LANG_C;
  for (Reader r{argc, argv, 1}; r.i < argc; ++r.i) {
    if (!read_one(r, o, lang_set, lang)) return false;
  }
  if (!o.queries.empty()) return true;
  if (o.inputs.empty()) {
    if (o.verbose) return true;  // "occ -v": the version
    fputs("occ: no input files\n", stderr);
    return false;
  }
  bool deps_only = o.deps.mode == DEPS_M || o.deps.mode == DEPS_MM;
  if (deps_only) o.stop = STOP_PREPROCESS;
  for (const OccInput& in : o.inputs) {
    if (in.path == "-" && !in.lang_given && o.stop != STOP_PREPROCESS) {
      fputs("occ: -E or -x required when input is from standard input\n", stderr);
      return false;
    }
  }
  if (o.explore && (o.stop != STOP_LINK || o.inputs.size() != 1 || o.inputs[0].lang != LANG_C)) {
    fputs("occ: --explore takes one C file and no -E, -S or -c\n", stderr);
    return false;
  }
  if (o.stop != STOP_LINK && !o.output.empty() && o.inputs.size() > 1) {
    fputs("occ: cannot specify -o with -c, -S or -E with multiple files\n", stderr);
    return false;
  }
  return true;
}
