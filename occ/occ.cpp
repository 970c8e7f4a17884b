// occ: onecc used the way cc is used.  It reads a cc-style command line and
// runs the pipeline of tools for each input: the system preprocessor for an
// i386 target, onecc on the preprocessed text (with the line markers taken
// out, since onecc rejects them), which writes the object itself (onecc
// -c), and gcc as the linker.  With -fno-integrated-as, -save-temps or -Wa
// options onecc writes assembly and GNU as assembles it.  It never
// compiles anything itself.  onecc's diagnostics are rewritten from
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
#include <memory>
#include <new>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "occ/occ_cpp.h"
#include "occ/occ_explore.h"
#include "occ/occ_lines.h"
#include "occ/occ_options.h"
#include "occ/occ_output.h"
#include "occ/occ_run.h"

namespace {

// The explorer shows at most this much of each file and of onecc's output.
constexpr size_t kShownSourceBytes = size_t{16} << 20;
constexpr size_t kShownAssemblyBytes = size_t{64} << 20;
constexpr size_t kShownMessageBytes = size_t{16} << 20;

const char* kHelp =
    "usage: occ [options] FILE... [-o OUT]\n"
    "       occ --explore FILE.c [-o FILE.html]\n"
    "Compiles C files with onecc the way cc does: preprocess (cpp, i386), compile to\n"
    "an object (onecc -c) and link (gcc -m32 -no-pie).  .i files are compiled\n"
    "without the preprocessor, .s files assembled (as --32), .S files preprocessed\n"
    "and assembled, other files go to the linker.\n"
    "  -E            preprocess only, to standard output or OUT\n"
    "  -S            stop after compiling: FILE.s\n"
    "  -c            stop after assembling: FILE.o\n"
    "  -o OUT        the output file (default a.out when linking)\n"
    "  -o -          with -E and -S: to standard output\n"
    "  -x LANG       c, cpp-output, assembler, assembler-with-cpp or none, for the files after it\n"
    "  -             standard input (with -x, or -E)\n"
    "  -I DIR, -D NAME[=VALUE], -U NAME, -include FILE, -imacros FILE, -isystem DIR,\n"
    "  -iquote DIR, -idirafter DIR, -nostdinc   passed to the preprocessor\n"
    "  -std=DIALECT, -ansi, -W..., -pedantic, -pedantic-errors   passed to the preprocessor\n"
    "  -M, -MM, -MD, -MMD, -MF FILE, -MT T, -MQ T, -MP, -MG   make rules, as gcc writes them\n"
    "  -l LIB, -L DIR, -static, -pthread      passed to the linker (-pthread also to cpp)\n"
    "  -Wp,ARG,...   ARG... passed to the preprocessor\n"
    "  -Wa,ARG,...   ARG... passed to the assembler\n"
    "  -Wl,ARG,...   passed to the linker (through gcc)\n"
    "  -w            no warnings: passed to the preprocessor, onecc's warnings dropped\n"
    "  -save-temps   keep FILE.i and FILE.s (-save-temps=cwd: in the current directory)\n"
    "  -fno-integrated-as  onecc writes assembly and GNU as assembles it, as with\n"
    "                -save-temps and -Wa (-fintegrated-as: onecc writes the objects)\n"
    "  -d, -da       passed to onecc: print the symbol table (-da: also during the parse)\n"
    "  -g, -g1, -g3, -ggdb  line information for a debugger (onecc -g); -g0 none\n"
    "  -O, -O1, -O2, -O3, -Os, -Og, -Ofast   onecc -O: values in registers; -O0 none\n"
    "  -v            print each command before running it, and run the tools with -v\n"
    "  --explore     write an HTML page showing each source line beside its assembly\n"
    "  --help, --version, -dumpversion, -dumpmachine, -print-multiarch,\n"
    "  -print-prog-name=, -print-file-name=, -print-search-dirs, -print-libgcc-file-name\n"
    "Accepted and ignored: other -g options, -m32, -march=, -mtune=, -pipe and -f options that\n"
    "change nothing for onecc; refused: -fPIC, -fpic, -fPIE, -pie, -shared, -m64, -mx32,\n"
    "-fsanitize=... (see the README's table).\n"
    "OCC_ONECC names the onecc to run (default: the onecc beside occ).\n";

// Whether two names are the same existing file.
bool same_file(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// occ's own executable, empty when it cannot be found.
const std::string& self_path() {
  static const std::string self = [] {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n <= 0 ? std::string() : std::string(buf, static_cast<size_t>(n));
  }();
  return self;
}

std::string onecc_path() {
  const char* env = getenv("OCC_ONECC");
  if (env != nullptr && *env != '\0') return env;
  const std::string& self = self_path();
  if (self.empty()) return "onecc";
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

// `path` with the suffix of its last component replaced by `suffix`, as
// gcc names the files it makes after -o: "out/x.o" gives "out/x.d", "prog"
// gives "prog.d".
std::string with_suffix(const std::string& path, std::string_view suffix) {
  size_t slash = path.rfind('/');
  size_t dot = path.rfind('.');
  std::string base = path;
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) base.resize(dot);
  return base + std::string(suffix);
}

// The outputs made beside the main one (dependency rules, kept
// temporaries): each reaches its path only once the whole step they belong
// to has succeeded, so that a failed build leaves none of them.
struct Pending {
  std::vector<std::unique_ptr<OccOutput>> outputs;

  // A new output at `path`; its temporary is the file to write.  nullptr
  // after a message.
  OccOutput* add(const std::string& path, OccOutputKind kind) {
    outputs.push_back(std::make_unique<OccOutput>());
    if (!occ_output_open(*outputs.back(), path, kind)) return nullptr;
    return outputs.back().get();
  }

  bool finish() {
    for (std::unique_ptr<OccOutput>& out : outputs) {
      if (!occ_output_finish(*out)) return false;
    }
    outputs.clear();
    return true;
  }
};

// The name -save-temps gives the intermediate file of `in` with `suffix`:
// beside the output named after it ("out/x.o" keeps "out/x.i"), after the
// input when there is no -o ("m.i"), and for a link after the program and
// the input ("prog-m.i", "a-m.i"); -save-temps=cwd puts it in the current
// directory.
std::string saved_name(const OccOptions& o, const OccInput& in, std::string_view suffix) {
  std::string name;
  if (o.stop == STOP_LINK) name = (o.output.empty() ? std::string("a") : o.output) + "-" + output_name(in.path, suffix);
  else if (!o.output.empty()) name = with_suffix(o.output, suffix);
  else name = output_name(in.path, suffix);
  if (o.save_temps == SAVE_CWD && name.rfind('/') != std::string::npos) name = name.substr(name.rfind('/') + 1);
  return name;
}

// The file a step writes its intermediate result to: a scratch file, or
// under -save-temps the one kept at its saved name (unless that is the
// input itself).  Empty after a message.
std::string intermediate(const OccOptions& o, const OccInput& in, std::string_view suffix, Pending* pending,
                         OccOutputKind kind = OUTPUT_TEXT) {
  if (o.save_temps == SAVE_NONE || pending == nullptr) return occ_temp_path(suffix);
  std::string name = saved_name(o, in, suffix);
  if (same_file(name, in.path)) return occ_temp_path(suffix);
  OccOutput* out = pending->add(name, kind);
  return out == nullptr ? std::string() : out->temp;
}

// The preprocessor's command for `in`: cpp for the i386 with onecc's
// predefined macros and headers around the user's options (occ_cpp.h).
OccCommand preprocess_command(const OccOptions& o, const OccInput& in) {
  OccCommand c;
  c.argv = {"cpp", "-m32"};
  if (in.lang == LANG_C || o.dialect_given) c.argv.push_back("-std=" + o.dialect);
  if (in.lang_given) {
    c.argv.emplace_back("-x");
    c.argv.emplace_back(in.lang == LANG_ASM_CPP ? "assembler-with-cpp" : "c");
  }
  OccCppSetup setup = occ_cpp_setup(o, in.lang == LANG_ASM_CPP, occ_include_dir(self_path()),
                                     occ_system_include_dirs());
  c.argv.insert(c.argv.end(), setup.before.begin(), setup.before.end());
  c.argv.insert(c.argv.end(), o.cpp_args.begin(), o.cpp_args.end());
  c.argv.insert(c.argv.end(), setup.after.begin(), setup.after.end());
  c.argv.push_back(in.path);
  return c;
}

// Gives the preprocessor's command for `in` the dependency options, as
// gcc's driver hands them to its preprocessor: -MD and -MMD write FILE.d
// beside the output named by -o (or after the input), with the output as
// the target; -M and -MM write the rule instead of the text.  The rule goes
// to a temporary that reaches its path with the other pending outputs.
// False after a message.
bool add_deps(const OccOptions& o, const OccInput& in, OccCommand& cpp, Pending& pending) {
  const OccDeps& d = o.deps;
  std::string file;
  switch (d.mode) {
    case DEPS_NONE:
      // -MF alone: the preprocessor says what it says of it, as it does for gcc.
      if (!d.file.empty()) file = occ_temp_path(".d");
      break;
    case DEPS_M:
    case DEPS_MM:
      cpp.argv.emplace_back(d.mode == DEPS_M ? "-M" : "-MM");
      if (!d.file.empty()) {
        OccOutput* out = pending.add(d.file, OUTPUT_TEXT);
        if (out == nullptr) return false;
        file = out->temp;
      }
      break;
    case DEPS_MD:
    case DEPS_MMD: {
      cpp.argv.emplace_back(d.mode == DEPS_MD ? "-MD" : "-MMD");
      std::string path = !d.file.empty()     ? d.file
                         : !o.output.empty() ? with_suffix(o.output, ".d")
                                             : output_name(in.path, ".d");
      OccOutput* out = pending.add(path, OUTPUT_TEXT);
      if (out == nullptr) return false;
      file = out->temp;
      break;
    }
  }
  if (!file.empty()) {
    cpp.argv.emplace_back("-MF");
    cpp.argv.push_back(file);
  }
  cpp.argv.insert(cpp.argv.end(), d.words.begin(), d.words.end());
  bool beside_compile = d.mode == DEPS_MD || d.mode == DEPS_MMD;
  if (beside_compile && !d.has_target && o.stop != STOP_PREPROCESS && !o.output.empty()) {
    cpp.argv.emplace_back("-MQ");
    cpp.argv.push_back(o.output);
  }
  return true;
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

// The text onecc compiles from `in`, before its line markers are taken
// out: the preprocessor's output, or a .i file as it is.  With `pending`
// the dependency rule and the kept .i join it.  False after a message, with
// the status in `status`.
bool preprocessed_text(const OccOptions& o, const OccInput& in, bool explore, Pending* pending, OccCompiled& result,
                       std::string& text) {
  result.status = 1;
  if (in.lang == LANG_CPP_OUTPUT) {
    bool ok = in.path == "-" ? read_fd(0, text, 0, nullptr) : read_file(in.path, text);
    if (!ok) fprintf(stderr, "occ: cannot read %s: %s\n", in.path.c_str(), strerror(errno));
    if (ok) result.status = 0;
    return ok;
  }
  OccCommand cpp = preprocess_command(o, in);
  std::string depends_path;
  if (explore) {
    depends_path = occ_temp_path(".d");
    for (const char* a : {"-MD", "-MF"}) cpp.argv.emplace_back(a);
    cpp.argv.push_back(depends_path);
    cpp.argv.emplace_back("-MT");
    cpp.argv.emplace_back("occ");
  } else if (pending != nullptr && !add_deps(o, in, cpp, *pending)) {
    return false;
  }
  std::string preprocessed = intermediate(o, in, ".i", pending);
  if (preprocessed.empty()) return false;
  cpp.argv.push_back("-o");
  cpp.argv.push_back(preprocessed);
  if ((result.status = occ_run(cpp, o.verbose).status) != 0) return false;
  if (!read_file(preprocessed, text)) {
    fprintf(stderr, "occ: cannot read %s: %s\n", preprocessed.c_str(), strerror(errno));
    result.status = 1;
    return false;
  }
  if (explore && !read_file(depends_path, result.depends, kShownMessageBytes)) result.depends.clear();
  return true;
}

// Preprocesses `in` (unless it is a .i file) and compiles it with onecc
// into `out_path` (an object with `object`: onecc -c; else assembly),
// passing onecc's messages on in FILE:LINE form.  For the explorer onecc
// writes one dump, at the end (-d), the preprocessor also says which files
// it read, only onecc's diagnostics are passed on (not the dump), and what
// is kept of its messages is bounded.
OccCompiled compile(const OccOptions& o, const OccInput& in, const std::string& out_path, bool explore,
                    Pending* pending, bool object = false) {
  OccCompiled result;
  std::string text;
  if (!preprocessed_text(o, in, explore, pending, result, text)) return result;
  std::string onecc_input = occ_temp_path(".in");
  // With -g onecc reads the line markers itself (and counts each as a line,
  // as the map does for the empty line it would have been).
  const bool debug = o.debug && !explore;
  std::string stripped = occ_strip_markers(text, in.path == "-" ? "<stdin>" : in.path, result.map);
  bool written = write_scratch(onecc_input, debug ? text : stripped);
  std::string().swap(stripped);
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
  if (debug) onecc.argv.push_back("-g");
  if (o.optimise) onecc.argv.push_back("-O");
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

// The assembly text of `in` in a file: compiled from C, preprocessed from
// .S, or the .s file itself (standard input is copied to a scratch file).
// `result` is where it goes when it is made (empty: a scratch file or the
// kept .s).  Status.
int assembly_of(const OccOptions& o, const OccInput& in, std::string result, Pending& pending,
                std::string& asm_path) {
  if (in.lang == LANG_ASM && in.path != "-") {
    asm_path = in.path;
    return 0;
  }
  asm_path = result.empty() ? intermediate(o, in, ".s", &pending) : result;
  if (asm_path.empty()) return 1;
  switch (in.lang) {
    case LANG_C:
    case LANG_CPP_OUTPUT: return compile(o, in, asm_path, false, &pending).status;
    case LANG_ASM_CPP: {
      OccCommand cpp = preprocess_command(o, in);
      if (!add_deps(o, in, cpp, pending)) return 1;
      cpp.argv.push_back("-o");
      cpp.argv.push_back(asm_path);
      return occ_run(cpp, o.verbose).status;
    }
    case LANG_ASM: {
      std::string text;
      if (!read_fd(0, text, 0, nullptr)) {
        fprintf(stderr, "occ: cannot read standard input: %s\n", strerror(errno));
        return 1;
      }
      return write_scratch(asm_path, text) ? 0 : 1;
    }
    case LANG_LINKER: break;
  }
  fprintf(stderr, "occ: internal error: %s is not compiled\n", in.path.c_str());
  return 1;
}

bool preprocessed_lang(OccLang lang) { return lang == LANG_C || lang == LANG_ASM_CPP; }

// Whether the object of `in` is onecc's own (onecc -c) rather than GNU
// as's from onecc's assembly: for C, unless -fno-integrated-as or
// -save-temps (which keeps the assembly) asks for the assembler, or there
// are options for it (-Wa,...), which only GNU as knows.
bool onecc_writes_object(const OccOptions& o, const OccInput& in) {
  return (in.lang == LANG_C || in.lang == LANG_CPP_OUTPUT) && o.integrated_as && o.save_temps == SAVE_NONE &&
         !o.wa_given;
}

// The object of `in` at `object` (shown as `shown`): onecc's own, or
// assembled by GNU as.  Status.
int object_of(const OccOptions& o, const OccInput& in, const std::string& object, const std::string& shown,
              Pending& pending) {
  if (onecc_writes_object(o, in)) return compile(o, in, object, false, &pending, true).status;
  std::string asm_path;
  if (int st = assembly_of(o, in, "", pending, asm_path); st != 0) return st;
  return assemble(o, asm_path, object, shown);
}

// -E, -M and -MM: the preprocessor's text (or rule) of each input.
int run_preprocess_only(const OccOptions& o) {
  for (const OccInput& in : o.inputs) {
    if (!preprocessed_lang(in.lang)) {
      fprintf(stderr, "occ: warning: %s: not preprocessed, unused with -E\n", in.path.c_str());
      continue;
    }
    Pending pending;
    OccCommand cpp = preprocess_command(o, in);
    if (!add_deps(o, in, cpp, pending)) return 1;
    if (o.output.empty()) {
      if (int st = occ_run(cpp, o.verbose).status; st != 0) return st;
      if (!pending.finish()) return 1;
      continue;
    }
    OccOutput out;
    if (!occ_output_open(out, o.output, OUTPUT_TEXT)) return 1;
    cpp.argv.push_back("-o");
    cpp.argv.push_back(out.temp);
    cpp.shown_as.push_back({out.temp, out.path});
    if (int st = occ_run(cpp, o.verbose).status; st != 0) return st;
    if (!occ_output_finish(out) || !pending.finish()) return 1;
  }
  return 0;
}

// -S and -c: one output per input.
int run_per_file(const OccOptions& o) {
  bool assembly = o.stop == STOP_ASSEMBLY;
  for (const OccInput& in : o.inputs) {
    if (in.lang == LANG_LINKER || (assembly && (in.lang == LANG_ASM || in.lang == LANG_ASM_CPP))) {
      fprintf(stderr, "occ: warning: %s: input file unused because linking not done\n", in.path.c_str());
      continue;
    }
    OccOutput out;
    Pending pending;
    std::string path = !o.output.empty() ? o.output : output_name(in.path, assembly ? ".s" : ".o");
    if (!occ_output_open(out, path, assembly ? OUTPUT_TEXT : OUTPUT_OBJECT)) return 1;
    if (assembly) {
      std::string asm_path;
      if (int st = assembly_of(o, in, out.temp, pending, asm_path); st != 0) return st;
    } else if (int st = object_of(o, in, out.temp, out.path, pending); st != 0) {
      return st;
    }
    if (!occ_output_finish(out) || !pending.finish()) return 1;
  }
  return 0;
}

int run_link(const OccOptions& o) {
  OccOutput out;
  Pending pending;
  if (!occ_output_open(out, o.output.empty() ? std::string("a.out") : o.output, OUTPUT_PROGRAM)) return 1;
  OccCommand link;
  link.argv = {"gcc", "-m32", "-no-pie"};
  for (const OccLinkWord& w : o.link) {
    if (w.input < 0) {
      link.argv.push_back(w.text);
      continue;
    }
    const OccInput& in = o.inputs[static_cast<size_t>(w.input)];
    if (in.lang == LANG_LINKER) {
      link.argv.push_back(in.path);
      continue;
    }
    std::string object = intermediate(o, in, ".o", &pending, OUTPUT_OBJECT);
    if (object.empty()) return 1;
    if (int st = object_of(o, in, object, "", pending); st != 0) return st;
    link.argv.push_back(object);
  }
  link.argv.push_back("-o");
  link.argv.push_back(out.temp);
  link.shown_as.push_back({out.temp, out.path});
  if (int st = occ_run(link, o.verbose).status; st != 0) return st;
  return occ_output_finish(out) && pending.finish() ? 0 : 1;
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
  const OccInput& input = o.inputs[0];
  OccOutput out;
  if (!occ_output_open(out, o.output.empty() ? output_name(input.path, ".html") : o.output, OUTPUT_TEXT)) return 1;
  std::string asm_path = occ_temp_path(".s");
  OccCompiled c = compile(o, input, asm_path, true, nullptr);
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

// The answers asked for instead of a compile, in command-line order.
int answer(const OccOptions& o) {
  for (const OccQueryWord& q : o.queries) {
    switch (q.query) {
      case QUERY_HELP: fputs(kHelp, stdout); break;
      case QUERY_VERSION: printf("occ %s, a cc-style driver for onecc\n", kOccVersionNumber.data()); break;
      case QUERY_DUMPVERSION: printf("%s\n", kOccVersionNumber.data()); break;
      case QUERY_DUMPMACHINE: printf("%s\n", kOccMachine.data()); break;
      case QUERY_MULTIARCH: printf("%s\n", kOccMultiarch.data()); break;
      case QUERY_LINKER: {
        if (q.option == "-print-file-name=include") {
          // The compiler's own headers are onecc's, not gcc's.
          printf("%s\n", occ_include_dir(self_path()).c_str());
          break;
        }
        OccCommand gcc;
        gcc.argv = {"gcc", "-m32", q.option};
        if (int st = occ_run(gcc, o.verbose).status; st != 0) return st;
        break;
      }
    }
  }
  return fflush(stdout) == 0 ? 0 : 1;
}

int run(const OccOptions& o) {
  if (!o.queries.empty()) return answer(o);
  if (o.inputs.empty()) {
    // "occ -v" alone, as "gcc -v": what it is and what it makes.
    fprintf(stderr, "Target: %s\nocc version %s, a cc-style driver for onecc\n", kOccMachine.data(),
            kOccVersionNumber.data());
    return 0;
  }
  for (const OccInput& in : o.inputs) {
    for (const std::string* out : {&o.output, &o.deps.file}) {
      if (!out->empty() && same_file(in.path, *out)) {
        fprintf(stderr, "occ: input file %s is also the output\n", in.path.c_str());
        return 1;
      }
    }
  }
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
    OccOptions o;
    if (occ_parse_options(argc, argv, o)) status = run(o);
  } catch (const std::bad_alloc&) {
    occ_out_of_memory();
  }
  occ_remove_temps();
  return status;
}
