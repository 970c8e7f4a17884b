// occ: onecc used the way cc is used.  It reads a cc-style command line and
// runs the pipeline of tools for each input: the system preprocessor for an
// i386 target, onecc on the preprocessed text (with the line markers taken
// out, since onecc rejects them), which writes the object itself (onecc
// -c), and gcc as the linker.  With -fno-integrated-as or -save-temps
// onecc writes assembly and GNU as assembles it (-save-temps keeps the
// preprocessed text, the assembly and the object).  It never compiles
// anything itself.  onecc's diagnostics are rewritten from
// "line N: " to "FILE:LINE: " through the preprocessor's line markers.  Every
// output is made complete under another name before it reaches the user's
// path (occ_output.cpp), and the first step that fails ends the run with
// that step's status.
// `occ --explore FILE.c` writes the explorer page instead (occ_explore.cpp).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "occ/occ_explore.h"
#include "occ/occ_lines.h"
#include "occ/occ_output.h"
#include "occ/occ_run.h"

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
  bool no_warnings = false;   // -w: onecc's warnings are not passed on
  bool integrated_as = true;  // onecc writes the objects (-fno-integrated-as: GNU as does)
  OccSaveTemps save_temps = SAVE_NONE;
  std::string output;  // empty: the default name
  std::vector<std::string> cpp_args;
  std::vector<std::string> as_args;
  std::string onecc_flag;  // "", "-d" or "-da"
  std::vector<OccLinkWord> link;
  std::vector<std::string> inputs;
};

// The explorer shows at most this much of each file and of onecc's output.
constexpr size_t kShownSourceBytes = size_t{16} << 20;
constexpr size_t kShownAssemblyBytes = size_t{64} << 20;
constexpr size_t kShownMessageBytes = size_t{16} << 20;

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
    "  -o -          with -E and -S: to standard output\n"
    "  -I DIR, -D NAME[=VALUE], -U NAME   passed to the preprocessor\n"
    "  -l LIB, -L DIR                     passed to the linker\n"
    "  -Wp,ARG,...   ARG... passed to the preprocessor\n"
    "  -Wa,ARG,...   ARG... passed to the assembler\n"
    "  -Wl,ARG,...   passed to the linker (through gcc)\n"
    "  -w            no warnings: passed to the preprocessor, onecc's warnings dropped\n"
    "  -d, -da       passed to onecc: print the symbol table (-da: also during the parse)\n"
    "  -fno-integrated-as   onecc writes assembly and GNU as (as --32) assembles it\n"
    "                       (so do -Wa options)\n"
    "                       (-fintegrated-as: onecc writes the objects, the default)\n"
    "  -save-temps[=cwd|obj] keep FILE.i, FILE.s and FILE.o (here, or beside the output);\n"
    "                       assembles with GNU as\n"
    "  -v            print each command before running it\n"
    "  --explore     write an HTML page showing each source line beside its assembly\n"
    "  --help, --version\n"
    "Accepted and ignored: -O*, -g*, -W* (other than the above), -std=*, -f* (other\n"
    "than the above).\n"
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
    else if (a == "-w") {
      o.no_warnings = true;
      o.cpp_args.emplace_back(a);
    } else if (starts_with(a, "-Wp,")) {
      for (std::string& w : comma_words(a)) o.cpp_args.push_back(std::move(w));
    } else if (starts_with(a, "-Wa,")) {
      for (std::string& w : comma_words(a)) o.as_args.push_back(std::move(w));
    } else if (starts_with(a, "-Wl,")) {
      o.link.push_back({false, std::string(a)});
    }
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

// Reads what `fd` holds, or (with `cap`) at most `cap` bytes of it, counting
// the rest in `cut`.  False with errno set when reading fails.
bool read_fd(int fd, std::string& text, size_t cap, size_t* cut) {
  text.clear();
  char buf[65536];
  bool ok = true;
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    size_t got = static_cast<size_t>(n), keep = got;
    if (cap != 0) keep = text.size() >= cap ? 0 : std::min(got, cap - text.size());
    text.append(buf, keep);
    if (cut != nullptr) *cut += got - keep;
  }
  return ok;
}

bool read_file(const std::string& path, std::string& text, size_t cap = 0, size_t* cut = nullptr) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  bool ok = read_fd(fd, text, cap, cut);
  int saved = errno;
  close(fd);
  errno = saved;
  return ok;
}

// Writes `text` into the existing scratch file `path`.
bool write_scratch(const std::string& path, std::string_view text) {
  int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW);
  bool ok = fd >= 0;
  for (size_t done = 0; ok && done < text.size();) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  int saved = errno;
  if (fd >= 0 && close(fd) != 0 && ok) {
    ok = false;
    saved = errno;
  }
  if (!ok) fprintf(stderr, "occ: cannot write %s: %s\n", path.c_str(), strerror(saved));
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
  size_t messages_cut = 0;
  std::string depends;   // for the explorer: the preprocessor's make rule of the files it read
};

// Whether onecc writes assembly for GNU as rather than the object itself:
// when asked, and when there are options for the assembler (-Wa,...), which
// only GNU as knows.
bool through_gnu_as(const OccOptions& o) {
  return !o.integrated_as || o.save_temps != SAVE_NONE || !o.as_args.empty();
}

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

// Preprocesses `input` and compiles it with onecc into `out_path`: an
// object with `object` (onecc -c), assembly otherwise; onecc's messages
// are passed on in FILE:LINE form.  For the explorer onecc writes one dump,
// at the end (-d), the preprocessor also says which files it read, only
// onecc's diagnostics are passed on (not the dump), and what is kept of its
// messages is bounded.  With -save-temps the preprocessed text is kept.
OccCompiled compile(const OccOptions& o, const std::string& input, const std::string& out_path, bool explore,
                    bool object = false) {
  OccCompiled result;
  OccCommand cpp = preprocess_command(o, input);
  std::string depends_path;
  if (explore) {
    depends_path = occ_temp_path(".d");
    for (const char* a : {"-MD", "-MF"}) cpp.argv.emplace_back(a);
    cpp.argv.push_back(depends_path);
    cpp.argv.emplace_back("-MT");
    cpp.argv.emplace_back("occ");
  }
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
  if (explore && !read_file(depends_path, result.depends, kShownMessageBytes)) result.depends.clear();
  if (o.save_temps != SAVE_NONE) {
    OccOutput kept;
    if (!occ_output_open(kept, kept_name(o, input, ".i"), OUTPUT_TEXT) || !occ_output_write(kept, text) ||
        !occ_output_finish(kept)) {
      result.status = 1;
      return result;
    }
  }
  std::string onecc_input = occ_temp_path(".in");
  bool written = write_scratch(onecc_input, occ_strip_markers(text, input, result.map));
  std::string().swap(text);
  if (!written) {
    result.status = 1;
    return result;
  }
  OccCommand onecc;
  onecc.argv = {onecc_path()};
  std::string flag = explore ? "-d" : o.onecc_flag;
  if (!flag.empty()) onecc.argv.push_back(flag);
  if (object) onecc.argv.push_back("-c");
  onecc.stdin_path = onecc_input;
  onecc.stdout_path = out_path;
  onecc.capture_stderr = true;
  if (explore) onecc.stderr_limit = kShownMessageBytes;
  OccResult run = occ_run(onecc, o.verbose);
  result.status = result.onecc_status = run.status;
  result.messages = std::move(run.err);
  result.messages_cut = run.err_dropped;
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
    if (explore && !occ_parse_diagnostic(line).is_diagnostic) continue;
    if (o.no_warnings && occ_is_warning_report(line)) continue;
    rewritten += occ_rewrite_diagnostic(line, result.map);
    if (has_newline) rewritten += '\n';
  }
  fwrite(rewritten.data(), 1, rewritten.size(), stderr);
  if (result.status == 0 && reported_error) result.status = 1;
  return result;
}

int assemble(const OccOptions& o, const std::string& asm_path, const std::string& object, const std::string& shown) {
  OccCommand as;
  as.argv = {"as", "--32", "--noexecstack"};
  as.argv.insert(as.argv.end(), o.as_args.begin(), o.as_args.end());
  for (const std::string& a : {asm_path, std::string("-o"), object}) as.argv.push_back(a);
  if (!shown.empty()) as.shown_as.push_back({object, shown});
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
    OccOutput out;
    if (!occ_output_open(out, o.output, OUTPUT_TEXT)) return 1;
    cpp.argv.push_back("-o");
    cpp.argv.push_back(out.temp);
    cpp.shown_as.push_back({out.temp, out.path});
    if (int st = occ_run(cpp, o.verbose).status; st != 0) return st;
    if (!occ_output_finish(out)) return 1;
  }
  return 0;
}

// A C file to an object at `object` (shown as `shown` with -v): by onecc
// itself, or through onecc's assembly and GNU as (kept with -save-temps).
int compile_to_object(const OccOptions& o, const std::string& input, const std::string& object,
                      const std::string& shown) {
  if (!through_gnu_as(o)) return compile(o, input, object, false, true).status;
  if (o.save_temps == SAVE_NONE) {
    std::string asm_path = occ_temp_path(".s");
    if (int st = compile(o, input, asm_path, false).status; st != 0) return st;
    return assemble(o, asm_path, object, shown);
  }
  OccOutput kept;
  if (!occ_output_open(kept, kept_name(o, input, ".s"), OUTPUT_TEXT)) return 1;
  if (int st = compile(o, input, kept.temp, false).status; st != 0) return st;
  if (!occ_output_finish(kept)) return 1;
  return assemble(o, kept.path, object, shown);
}

// -S and -c: one output per input.
int run_per_file(const OccOptions& o) {
  for (const std::string& input : o.inputs) {
    OccInputKind kind = kind_of(input);
    if (kind == INPUT_OTHER || (kind == INPUT_ASM && o.stop == STOP_ASSEMBLY)) {
      fprintf(stderr, "occ: warning: %s: input file unused because linking not done\n", input.c_str());
      continue;
    }
    bool assembly = o.stop == STOP_ASSEMBLY;
    OccOutput out;
    std::string path = !o.output.empty() ? o.output : output_name(input, assembly ? ".s" : ".o");
    if (!occ_output_open(out, path, assembly ? OUTPUT_TEXT : OUTPUT_OBJECT)) return 1;
    if (assembly) {
      if (int st = compile(o, input, out.temp, false).status; st != 0) return st;
    } else if (kind == INPUT_C) {
      if (int st = compile_to_object(o, input, out.temp, out.path); st != 0) return st;
    } else {
      if (int st = assemble(o, input, out.temp, out.path); st != 0) return st;
    }
    if (!occ_output_finish(out)) return 1;
  }
  return 0;
}

int run_link(const OccOptions& o) {
  OccOutput out;
  if (!occ_output_open(out, o.output.empty() ? std::string("a.out") : o.output, OUTPUT_PROGRAM)) return 1;
  OccCommand link;
  link.argv = {"gcc", "-m32", "-no-pie"};
  for (const OccLinkWord& w : o.link) {
    if (!w.is_input || kind_of(w.text) == INPUT_OTHER) {
      link.argv.push_back(w.text);
      continue;
    }
    bool c_file = kind_of(w.text) == INPUT_C;
    if (o.save_temps == SAVE_NONE) {
      std::string object = occ_temp_path(".o");
      int st = c_file ? compile_to_object(o, w.text, object, "") : assemble(o, w.text, object, "");
      if (st != 0) return st;
      link.argv.push_back(object);
      continue;
    }
    OccOutput kept;  // -save-temps keeps the object too
    if (!occ_output_open(kept, kept_name(o, w.text, ".o"), OUTPUT_OBJECT)) return 1;
    int st = c_file ? compile_to_object(o, w.text, kept.temp, kept.path) : assemble(o, w.text, kept.temp, kept.path);
    if (st != 0) return st;
    if (!occ_output_finish(kept)) return 1;
    link.argv.push_back(kept.path);
  }
  link.argv.push_back("-o");
  link.argv.push_back(out.temp);
  link.shown_as.push_back({out.temp, out.path});
  if (int st = occ_run(link, o.verbose).status; st != 0) return st;
  return occ_output_finish(out) ? 0 : 1;
}

// The sources the explorer shows: of the files the line markers name, only
// the regular files that the preprocessor read (its make rule lists them),
// each up to a size; every other file gets the reason it is not shown.
void read_sources(const OccCompiled& c, OccExploreInput& page) {
  std::vector<std::string> read = occ_parse_depends(c.depends);
  std::set<std::string> read_names(read.begin(), read.end());
  std::set<std::pair<dev_t, ino_t>> read_ids;
  for (const std::string& name : read) {
    struct stat st;
    if (stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode)) read_ids.insert({st.st_dev, st.st_ino});
  }
  size_t n = c.map.files.size();
  page.sources.assign(n, std::string());
  page.unshown.assign(n, std::string());
  for (size_t f = 0; f < n; ++f) {
    const std::string& name = c.map.files[f];
    struct stat st;
    bool was_read = read_names.count(name) > 0 ||
                    (stat(name.c_str(), &st) == 0 && read_ids.count({st.st_dev, st.st_ino}) > 0);
    if (!was_read) {
      page.unshown[f] = "not a file the preprocessor read";
      continue;
    }
    // Opened without waiting, in case the name is no longer a regular file.
    int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      page.unshown[f] = "could not be read";
    } else if (static_cast<uint64_t>(st.st_size) > kShownSourceBytes) {
      page.unshown[f] = "larger than " + std::to_string(kShownSourceBytes >> 20) + " MiB";
    } else {
      size_t cut = 0;
      if (!read_fd(fd, page.sources[f], kShownSourceBytes, &cut) || cut > 0) {
        page.sources[f].clear();
        page.unshown[f] = cut > 0 ? "larger than " + std::to_string(kShownSourceBytes >> 20) + " MiB"
                                  : "could not be read";
      }
    }
    if (fd >= 0) close(fd);
  }
}

// The explorer page of one C file.  The page is written even when onecc
// reported errors (they are on it); the status still says the compile
// failed.
int run_explore(const OccOptions& o) {
  const std::string& input = o.inputs[0];
  OccOutput out;
  if (!occ_output_open(out, o.output.empty() ? output_name(input, ".html") : o.output, OUTPUT_TEXT)) return 1;
  std::string asm_path = occ_temp_path(".s");
  OccCompiled c = compile(o, input, asm_path, true);
  if (c.map.files.empty()) return c.status;  // the preprocessor failed: nothing to show
  OccExploreInput page;
  page.status = c.onecc_status;
  read_sources(c, page);
  page.map = std::move(c.map);
  page.messages = std::move(c.messages);
  page.messages_cut = c.messages_cut;
  read_file(asm_path, page.assembly, kShownAssemblyBytes, &page.assembly_cut);
  if (!occ_output_write(out, occ_explore_page(page)) || !occ_output_finish(out)) return 1;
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
  occ_run_init();
  int status = 1;
  try {
    status = run(parse_options(argc, argv));
  } catch (const std::bad_alloc&) {
    occ_out_of_memory();
  }
  occ_remove_temps();
  return status;
}
