// occ: onecc used the way cc is used.  It reads a cc-style command line and
// runs the pipeline of tools for each input: the system preprocessor for an
// i386 target, onecc on the preprocessed text (with the line markers taken
// out, since onecc rejects them), which writes the object itself (onecc
// -c), and gcc as the linker.  With -fno-integrated-as or -save-temps
// onecc writes assembly and GNU as assembles it (-save-temps keeps the
// preprocessed text, the assembly and the object).  It never compiles
// anything itself.  onecc's diagnostics are rewritten from
// "line N: " to "FILE:LINE: " through the preprocessor's line markers.  Every
// output is made under a temporary name and renamed when complete, and the
// first step that fails ends the run with that step's status.
// `occ --explore FILE.c` writes the explorer page instead (occ_explore.cpp).
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "driver/occ_explore.h"
#include "driver/occ_lines.h"
#include "driver/occ_run.h"

namespace {

enum OccStop : int32_t { STOP_LINK = 0, STOP_OBJECT = 1, STOP_ASSEMBLY = 2, STOP_PREPROCESS = 3 };

// INPUT_OTHER goes to the linker as it is; INPUT_FOREIGN is source text in
// another language that gcc would compile itself, which occ refuses.
enum OccInputKind : int32_t { INPUT_C = 0, INPUT_ASM = 1, INPUT_OTHER = 2, INPUT_FOREIGN = 3 };

// One word of the link line, in command-line order: an input file or a -l/-L.
struct OccLinkWord {
  bool is_input;
  std::string text;
};

// Where -save-temps keeps the intermediate files: none, the current
// directory, or the output's directory.
enum OccSaveTemps : int32_t { SAVE_NONE = 0, SAVE_CWD = 1, SAVE_OBJ = 2 };

struct OccOptions {
  OccStop stop = STOP_LINK;
  bool explore = false;
  bool verbose = false;
  bool integrated_as = true;  // onecc writes the objects (-fno-integrated-as: GNU as does)
  OccSaveTemps save_temps = SAVE_NONE;
  std::string output;  // empty: the default name
  std::vector<std::string> cpp_args;
  std::string onecc_flag;  // "", "-d" or "-da"
  std::vector<OccLinkWord> link;
  std::vector<std::string> inputs;
};

const char* kVersion = "occ 1.0, a cc-style driver for onecc";

const char* kHelp =
    "usage: occ [options] FILE... [-o OUT]\n"
    "       occ --explore FILE.c [-o FILE.html]\n"
    "Compiles C files with onecc the way cc does: preprocess (cpp, i386), compile\n"
    "to an object (onecc -c) and link (gcc -m32 -no-pie).  .s files are assembled\n"
    "(as --32), other files go to the linker.\n"
    "  -E            preprocess only, to standard output or OUT\n"
    "  -S            stop after compiling: FILE.s\n"
    "  -c            stop after assembling: FILE.o\n"
    "  -o OUT        the output file (default a.out when linking)\n"
    "  -I DIR, -D NAME[=VALUE], -U NAME   passed to the preprocessor\n"
    "  -l LIB, -L DIR                     passed to the linker\n"
    "  -d, -da       passed to onecc: print the symbol table (-da: also during the parse)\n"
    "  -fno-integrated-as   onecc writes assembly and GNU as (as --32) assembles it\n"
    "                       (-fintegrated-as: onecc writes the objects, the default)\n"
    "  -save-temps[=cwd|obj] keep FILE.i, FILE.s and FILE.o (here, or beside the output);\n"
    "                       assembles with GNU as\n"
    "  -v            print each command before running it\n"
    "  --explore     write an HTML page showing each source line beside its assembly\n"
    "  --help, --version\n"
    "Accepted and ignored: -O*, -g*, -W*, -std=*, -f*.\n"
    "OCC_ONECC names the onecc to run (default: the onecc beside occ).\n";

// "occ: " + the message + newline on standard error; status 1.
[[noreturn, gnu::format(printf, 1, 2)]] void die(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  fputs("occ: ", stderr);
  vfprintf(stderr, fmt, ap);
  va_end(ap);
  fputc('\n', stderr);
  exit(1);
}

bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

bool ends_with(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

bool is_ignored(std::string_view a) {
  return starts_with(a, "-O") || starts_with(a, "-g") || starts_with(a, "-W") || starts_with(a, "-std=") ||
         starts_with(a, "-f");
}

OccInputKind kind_of(std::string_view path) {
  if (ends_with(path, ".c")) return INPUT_C;
  if (ends_with(path, ".s")) return INPUT_ASM;
  static constexpr std::string_view kForeign[] = {
      ".i", ".ii", ".h", ".hh", ".hpp", ".cc", ".cp", ".cxx", ".cpp", ".CPP", ".c++", ".C", ".S", ".sx",
      ".m", ".mi", ".mm", ".M", ".f", ".for", ".ftn", ".F", ".f90", ".f95", ".f03", ".f08", ".F90", ".go",
      ".d", ".ads", ".adb"};
  for (std::string_view suffix : kForeign) {
    if (ends_with(path, suffix)) return INPUT_FOREIGN;
  }
  return INPUT_OTHER;
}

// Whether two names are the same existing file.
bool same_file(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// The value of an option written either as "-XVALUE" or as "-X VALUE".
std::string option_value(int argc, char** argv, int& i, std::string_view option) {
  std::string_view a = argv[i];
  if (a.size() > option.size()) return std::string(a.substr(option.size()));
  if (i + 1 >= argc) die("missing argument to %s", argv[i]);
  return argv[++i];
}

OccOptions parse_options(int argc, char** argv) {
  OccOptions o;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    if (a == "--help") {
      fputs(kHelp, stdout);
      exit(0);
    }
    if (a == "--version") {
      printf("%s\n", kVersion);
      exit(0);
    }
    if (a == "--explore") o.explore = true;
    else if (a == "-fno-integrated-as") o.integrated_as = false;
    else if (a == "-fintegrated-as") o.integrated_as = true;
    else if (a == "-save-temps" || a == "-save-temps=cwd") o.save_temps = SAVE_CWD;
    else if (a == "-save-temps=obj") o.save_temps = SAVE_OBJ;
    else if (a == "-E") o.stop = STOP_PREPROCESS;
    else if (a == "-S") o.stop = o.stop > STOP_ASSEMBLY ? o.stop : STOP_ASSEMBLY;
    else if (a == "-c") o.stop = o.stop > STOP_OBJECT ? o.stop : STOP_OBJECT;
    else if (a == "-v") o.verbose = true;
    else if (a == "-d" || a == "--dump") o.onecc_flag = "-d";
    else if (a == "-da" || a == "--dump-all") o.onecc_flag = "-da";
    else if (starts_with(a, "-o")) o.output = option_value(argc, argv, i, "-o");
    else if (starts_with(a, "-I") || starts_with(a, "-D") || starts_with(a, "-U")) {
      std::string flag(a.substr(0, 2));
      o.cpp_args.push_back(flag);
      o.cpp_args.push_back(option_value(argc, argv, i, flag));
    } else if (starts_with(a, "-l") || starts_with(a, "-L")) {
      std::string flag(a.substr(0, 2));
      o.link.push_back({false, flag + option_value(argc, argv, i, flag)});
    } else if (is_ignored(a)) {
      continue;
    } else if (a.size() > 1 && a[0] == '-') {
      die("unknown option %s", argv[i]);
    } else {
      o.inputs.emplace_back(a);
      o.link.push_back({true, std::string(a)});
    }
  }
  if (o.inputs.empty()) die("no input files");
  for (const std::string& input : o.inputs) {
    if (kind_of(input) == INPUT_FOREIGN) die("%s: occ compiles C (.c) and assembly (.s) only", input.c_str());
    if (!o.output.empty() && same_file(input, o.output)) die("input file %s is also the output", input.c_str());
  }
  if (o.explore && (o.stop != STOP_LINK || o.inputs.size() != 1 || kind_of(o.inputs[0]) != INPUT_C))
    die("--explore takes one C file and no -E, -S or -c");
  if (o.stop != STOP_LINK && !o.output.empty() && o.inputs.size() > 1)
    die("cannot specify -o with -c, -S or -E with multiple files");
  return o;
}

std::string onecc_path() {
  const char* env = getenv("OCC_ONECC");
  if (env != nullptr && *env != '\0') return env;
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "onecc";
  std::string self(buf, static_cast<size_t>(n));
  size_t slash = self.rfind('/');
  return self.substr(0, slash + 1) + "onecc";
}

bool read_file(const std::string& path, std::string& text) {
  FILE* f = fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  text.clear();
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  bool ok = !ferror(f);
  fclose(f);
  return ok;
}

bool write_file(const std::string& path, std::string_view text) {
  FILE* f = fopen(path.c_str(), "wb");
  if (f == nullptr) {
    fprintf(stderr, "occ: cannot write %s: %s\n", path.c_str(), strerror(errno));
    return false;
  }
  bool ok = fwrite(text.data(), 1, text.size(), f) == text.size();
  ok = fclose(f) == 0 && ok;
  if (!ok) fprintf(stderr, "occ: cannot write %s: %s\n", path.c_str(), strerror(errno));
  return ok;
}

// "dir/prog.c" with suffix ".o" gives "prog.o", as cc names its outputs.
std::string output_name(const std::string& input, std::string_view suffix) {
  size_t slash = input.rfind('/');
  std::string base = slash == std::string::npos ? input : input.substr(slash + 1);
  size_t dot = base.rfind('.');
  if (dot != std::string::npos && dot > 0) base.resize(dot);
  return base + std::string(suffix);
}

OccCommand preprocess_command(const OccOptions& o, const std::string& input) {
  OccCommand c;
  c.argv = {"cpp", "-m32"};
  c.argv.insert(c.argv.end(), o.cpp_args.begin(), o.cpp_args.end());
  c.argv.push_back(input);
  return c;
}

// What onecc made of one C file.
struct OccCompiled {
  int status = 0;        // the first failing step's status, 1 after a reported error
  int onecc_status = 0;  // onecc's own exit status
  OccLineMap map;
  std::string messages;  // onecc's standard error as it wrote it
};

// Whether onecc writes assembly for GNU as rather than the object itself.
bool through_gnu_as(const OccOptions& o) { return !o.integrated_as || o.save_temps != SAVE_NONE; }

// The name under which -save-temps keeps an intermediate file of `input`:
// its base name with `suffix`, in the current directory, or for
// -save-temps=obj in the output's directory.
std::string kept_name(const OccOptions& o, const std::string& input, std::string_view suffix) {
  std::string name = output_name(input, suffix);
  if (o.save_temps == SAVE_OBJ) {
    size_t slash = o.output.rfind('/');
    if (slash != std::string::npos) name = o.output.substr(0, slash + 1) + name;
  }
  return name;
}

// Keeps `text` as the file `path` (made under a temporary name first).
bool keep_text(const std::string& path, std::string_view text) {
  std::string temp = occ_output_temp(path);
  return write_file(temp, text) && occ_finish_output(temp, path);
}

// Preprocesses `input` and compiles it with onecc into `out_path`: an
// object with `object` (onecc -c), assembly otherwise.  onecc's messages
// are passed on in FILE:LINE form (only its diagnostics, without the dumps,
// with `diagnostics_only`).  With -save-temps the preprocessed text is kept.
OccCompiled compile(const OccOptions& o, const std::string& input, const std::string& out_path,
                    const std::string& onecc_flag, bool diagnostics_only, bool object = false) {
  OccCompiled result;
  OccCommand cpp = preprocess_command(o, input);
  std::string preprocessed = occ_temp_path(".i");
  cpp.argv.push_back("-o");
  cpp.argv.push_back(preprocessed);
  if ((result.status = occ_run(cpp, o.verbose).status) != 0) return result;
  std::string text;
  if (!read_file(preprocessed, text)) {
    fprintf(stderr, "occ: cannot read %s: %s\n", preprocessed.c_str(), strerror(errno));
    result.status = 1;
    return result;
  }
  if (o.save_temps != SAVE_NONE && !keep_text(kept_name(o, input, ".i"), text)) {
    result.status = 1;
    return result;
  }
  std::string onecc_input = occ_temp_path(".in");
  if (!write_file(onecc_input, occ_strip_markers(text, input, result.map))) {
    result.status = 1;
    return result;
  }
  OccCommand onecc;
  onecc.argv = {onecc_path()};
  if (!onecc_flag.empty()) onecc.argv.push_back(onecc_flag);
  if (object) onecc.argv.push_back("-c");
  onecc.stdin_path = onecc_input;
  onecc.stdout_path = out_path;
  onecc.capture_stderr = true;
  OccResult run = occ_run(onecc, o.verbose);
  result.status = result.onecc_status = run.status;
  result.messages = std::move(run.err);
  bool reported_error = false;
  std::string rewritten;
  size_t pos = 0;
  std::string_view messages = result.messages;
  while (pos < messages.size()) {
    size_t end = messages.find('\n', pos);
    bool has_newline = end != std::string_view::npos;
    if (!has_newline) end = messages.size();
    std::string_view line = messages.substr(pos, end - pos);
    pos = end + 1;
    reported_error = reported_error || occ_is_error_report(line);
    if (diagnostics_only && !occ_parse_diagnostic(line).is_diagnostic) continue;
    rewritten += occ_rewrite_diagnostic(line, result.map);
    if (has_newline) rewritten += '\n';
  }
  fwrite(rewritten.data(), 1, rewritten.size(), stderr);
  if (result.status == 0 && reported_error) result.status = 1;
  return result;
}

int assemble(const OccOptions& o, const std::string& asm_path, const std::string& object) {
  OccCommand as;
  as.argv = {"as", "--32", "--noexecstack", asm_path, "-o", object};
  return occ_run(as, o.verbose).status;
}

int run_preprocess_only(const OccOptions& o) {
  for (const std::string& input : o.inputs) {
    if (kind_of(input) != INPUT_C) {
      fprintf(stderr, "occ: warning: %s: not a C file, unused with -E\n", input.c_str());
      continue;
    }
    OccCommand cpp = preprocess_command(o, input);
    if (o.output.empty()) {
      if (int st = occ_run(cpp, o.verbose).status; st != 0) return st;
      continue;
    }
    std::string temp = occ_output_temp(o.output);
    cpp.argv.push_back("-o");
    cpp.argv.push_back(temp);
    if (int st = occ_run(cpp, o.verbose).status; st != 0) return st;
    if (!occ_finish_output(temp, o.output)) return 1;
  }
  return 0;
}

// A C file to an object at `object`: by onecc itself, or through onecc's
// assembly and GNU as (kept with -save-temps).
int compile_to_object(const OccOptions& o, const std::string& input, const std::string& object) {
  if (!through_gnu_as(o)) return compile(o, input, object, o.onecc_flag, false, true).status;
  std::string asm_path = occ_temp_path(".s");
  std::string kept_asm;
  if (o.save_temps != SAVE_NONE) {
    kept_asm = kept_name(o, input, ".s");
    asm_path = occ_output_temp(kept_asm);
  }
  if (int st = compile(o, input, asm_path, o.onecc_flag, false).status; st != 0) return st;
  if (!kept_asm.empty()) {
    if (!occ_finish_output(asm_path, kept_asm)) return 1;
    asm_path = kept_asm;
  }
  return assemble(o, asm_path, object);
}

// -S and -c: one output per input.
int run_per_file(const OccOptions& o) {
  for (const std::string& input : o.inputs) {
    OccInputKind kind = kind_of(input);
    if (kind == INPUT_OTHER || (kind == INPUT_ASM && o.stop == STOP_ASSEMBLY)) {
      fprintf(stderr, "occ: warning: %s: input file unused because linking not done\n", input.c_str());
      continue;
    }
    std::string out = !o.output.empty() ? o.output : output_name(input, o.stop == STOP_ASSEMBLY ? ".s" : ".o");
    std::string temp = occ_output_temp(out);
    if (o.stop == STOP_ASSEMBLY) {
      if (int st = compile(o, input, temp, o.onecc_flag, false).status; st != 0) return st;
    } else if (kind == INPUT_C) {
      if (int st = compile_to_object(o, input, temp); st != 0) return st;
    } else {
      if (int st = assemble(o, input, temp); st != 0) return st;
    }
    if (!occ_finish_output(temp, out)) return 1;
  }
  return 0;
}

int run_link(const OccOptions& o) {
  OccCommand link;
  link.argv = {"gcc", "-m32", "-no-pie"};
  for (const OccLinkWord& w : o.link) {
    if (!w.is_input || kind_of(w.text) == INPUT_OTHER) {
      link.argv.push_back(w.text);
      continue;
    }
    std::string object = occ_temp_path(".o");
    std::string kept;
    if (o.save_temps != SAVE_NONE) {
      kept = kept_name(o, w.text, ".o");
      object = occ_output_temp(kept);
    }
    int st = kind_of(w.text) == INPUT_C ? compile_to_object(o, w.text, object) : assemble(o, w.text, object);
    if (st != 0) return st;
    if (!kept.empty()) {
      if (!occ_finish_output(object, kept)) return 1;
      object = kept;
    }
    link.argv.push_back(object);
  }
  std::string out = o.output.empty() ? std::string("a.out") : o.output;
  std::string temp = occ_output_temp(out);
  link.argv.push_back("-o");
  link.argv.push_back(temp);
  if (int st = occ_run(link, o.verbose).status; st != 0) return st;
  return occ_finish_output(temp, out) ? 0 : 1;
}

// The explorer page of one C file, compiled with -da for the dump panel.
// The page is written even when onecc reported errors (they are on it);
// the status still says the compile failed.
int run_explore(const OccOptions& o) {
  const std::string& input = o.inputs[0];
  std::string asm_path = occ_temp_path(".s");
  OccCompiled c = compile(o, input, asm_path, "-da", true);
  if (c.map.files.empty()) return c.status;  // the preprocessor failed: nothing to show
  OccExploreInput page;
  page.status = c.onecc_status;
  page.map = c.map;
  page.messages = c.messages;
  page.sources.resize(c.map.files.size());
  page.readable.resize(c.map.files.size(), false);
  for (size_t f = 0; f < c.map.files.size(); ++f) {
    const std::string& name = c.map.files[f];
    if (!starts_with(name, "<")) page.readable[f] = read_file(name, page.sources[f]);
  }
  read_file(asm_path, page.assembly);
  std::string out = o.output.empty() ? output_name(input, ".html") : o.output;
  std::string temp = occ_output_temp(out);
  if (!write_file(temp, occ_explore_page(page)) || !occ_finish_output(temp, out)) return 1;
  return c.status;
}

int run(const OccOptions& o) {
  if (o.explore) return run_explore(o);
  switch (o.stop) {
    case STOP_LINK: return run_link(o);
    case STOP_OBJECT:
    case STOP_ASSEMBLY: return run_per_file(o);
    case STOP_PREPROCESS: return run_preprocess_only(o);
  }
  fprintf(stderr, "occ: internal error: no such stop %d\n", static_cast<int>(o.stop));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  int status = run(parse_options(argc, argv));
  occ_remove_temps();
  return status;
}
