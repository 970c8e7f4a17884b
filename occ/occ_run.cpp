// Running the tools.  Every command is an argument vector handed to execvp
// in a forked child, never a line for a shell, so no file name can change
// what a command does.  A pipe that closes on exec tells the parent whether
// the program started at all.
//
// Every file occ makes is created exclusively: scratch files in a private
// directory made by mkdtemp, and temporaries beside an output by mkstemp,
// so nobody can plant a link where occ or a tool will write.  A tool gets
// such a file only once it exists, empty; the assembler and the linker
// write into an empty existing output instead of replacing it.  The files
// are removed at exit and on SIGINT, SIGTERM and SIGHUP; a stop passes the
// signal on to the running tool and waits for it first, so that no tool
// makes a file after the cleanup.  The list of files and the running child
// change only with those signals held, so the handler always sees them
// whole.
#include "occ/occ_run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The files to remove, kept as plain arrays of characters so that the
// signal handler can walk them.
constexpr int kMaxTemps = 4096;
char* temps[kMaxTemps];
volatile sig_atomic_t temp_count = 0;
char* temp_dir = nullptr;
int temp_serial = 0;
volatile sig_atomic_t running_child = 0;  // the tool being waited for, 0 for none
unsigned umask_bits = 022;
bool pipe_ignored = false;                // SIGPIPE was ignored when occ started
bool stop_ignored[3] = {false, false, false};
constexpr int kStops[3] = {SIGINT, SIGTERM, SIGHUP};

void remove_all() {
  for (int i = temp_count - 1; i >= 0; --i) {
    if (temps[i] != nullptr) unlink(temps[i]);
  }
  if (temp_dir != nullptr) rmdir(temp_dir);
}

sigset_t stop_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kStops) sigaddset(&set, sig);
  return set;
}

// Holds the stop signals while it lives.
struct StopsHeld {
  sigset_t old;
  StopsHeld() {
    sigset_t set = stop_signals();
    sigprocmask(SIG_BLOCK, &set, &old);
  }
  ~StopsHeld() { sigprocmask(SIG_SETMASK, &old, nullptr); }
  StopsHeld(const StopsHeld&) = delete;
  StopsHeld& operator=(const StopsHeld&) = delete;
};

void on_stop(int sig) {
  pid_t child = running_child;
  if (child > 0) {
    kill(child, sig);
    int raw;
    while (waitpid(child, &raw, 0) < 0 && errno == EINTR) {
    }
  }
  remove_all();
  struct sigaction dfl = {};
  dfl.sa_handler = SIG_DFL;
  sigaction(sig, &dfl, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
  _exit(128 + sig);
}

void add_temp(const char* path) {
  StopsHeld held;
  char* copy = strdup(path);
  if (copy == nullptr) occ_out_of_memory();
  if (temp_count >= kMaxTemps) {
    free(copy);
    fprintf(stderr, "occ: too many temporary files\n");
    exit(1);
  }
  temps[temp_count] = copy;
  temp_count = temp_count + 1;
}

void forget_temp(const std::string& path) {
  for (int i = 0; i < temp_count; ++i) {
    if (temps[i] != nullptr && path == temps[i]) {
      char* p = temps[i];
      temps[i] = nullptr;
      free(p);
    }
  }
}

bool needs_quotes(std::string_view word) {
  if (word.empty()) return true;
  for (char c : word) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                 strchr("-_./=+,:@%", c) != nullptr;
    if (!plain) return true;
  }
  return false;
}

std::string quote(std::string_view word) {
  if (!needs_quotes(word)) return std::string(word);
  std::string out = "'";
  for (char c : word) {
    if (c == '\'') out += "'\\''";
    else out += c;
  }
  out += '\'';
  return out;
}

int decode_status(const std::string& program, int raw) {
  if (WIFEXITED(raw)) return WEXITSTATUS(raw);
  if (WIFSIGNALED(raw)) {
    fprintf(stderr, "occ: %s terminated by signal %d (%s)\n", program.c_str(), WTERMSIG(raw), strsignal(WTERMSIG(raw)));
    return 128 + WTERMSIG(raw);
  }
  return 1;
}

int open_or_complain(const std::string& path, int flags) {
  int fd = open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) fprintf(stderr, "occ: cannot open %s: %s\n", path.c_str(), strerror(errno));
  return fd;
}

// Puts `fd` in place of stream `target` (one that survives the exec even
// when it already is that stream, as when occ was started with it closed).
bool place(int fd, int target) {
  if (fd < 0) return true;
  if (fd == target) return fcntl(fd, F_SETFD, 0) == 0;
  return dup2(fd, target) >= 0;
}

// In the child: the signals as occ found them, the streams in place, then
// the program.  On failure the errno goes back through `report` and the
// child ends.
[[noreturn]] void exec_child(const OccCommand& command, int in, int out, int err, int report) {
  struct sigaction dfl = {};
  dfl.sa_handler = SIG_DFL;
  for (int i = 0; i < 3; ++i) {
    if (!stop_ignored[i]) sigaction(kStops[i], &dfl, nullptr);
  }
  if (!pipe_ignored) sigaction(SIGPIPE, &dfl, nullptr);
  sigset_t set = stop_signals();
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  if (!place(in, 0) || !place(out, 1) || !place(err, 2)) {
    int e = errno;
    (void)!write(report, &e, sizeof e);
    _exit(127);
  }
  std::vector<char*> args;
  for (const std::string& a : command.argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execvp(args[0], args.data());
  int e = errno;
  (void)!write(report, &e, sizeof e);
  _exit(127);
}

void read_all(int fd, std::string& into, size_t limit, size_t& dropped) {
  char buf[65536];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n > 0) {
      size_t got = static_cast<size_t>(n), keep = got;
      if (limit != 0) keep = into.size() >= limit ? 0 : std::min(got, limit - into.size());
      into.append(buf, keep);
      dropped += got - keep;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return;
  }
}

// Waits for the child to end and then reaps it with the stop signals held,
// so that the handler never signals or waits for a child already reaped.
int wait_child(pid_t pid) {
  siginfo_t info;
  while (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
  }
  StopsHeld held;
  int raw = 0;
  while (waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
  }
  running_child = 0;
  return raw;
}

std::string shown_with_names(std::string text, const OccCommand& command) {
  for (const auto& [from, to] : command.shown_as) {
    if (from.empty()) continue;
    for (size_t p = 0; (p = text.find(from, p)) != std::string::npos; p += to.size()) text.replace(p, from.size(), to);
  }
  return text;
}

std::string scratch_base() {
  const char* base = getenv("TMPDIR");
  return base != nullptr && *base != '\0' ? base : "/tmp";
}

}  // namespace

void occ_run_init() {
  static bool done = false;
  if (done) return;
  done = true;
  umask_bits = umask(0);
  umask(umask_bits);
  atexit(remove_all);
  struct sigaction act = {};
  act.sa_handler = on_stop;
  act.sa_mask = stop_signals();
  for (int i = 0; i < 3; ++i) {
    struct sigaction old = {};
    sigaction(kStops[i], nullptr, &old);
    stop_ignored[i] = old.sa_handler == SIG_IGN;
    if (!stop_ignored[i]) sigaction(kStops[i], &act, nullptr);
  }
  // A reader that goes away makes a write fail with EPIPE, reported as any
  // other write failure, instead of ending occ without its cleanup.
  struct sigaction old = {}, ign = {};
  ign.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ign, &old);
  pipe_ignored = old.sa_handler == SIG_IGN;
}

unsigned occ_umask() { return umask_bits; }

std::string occ_command_text(const OccCommand& command) {
  std::string text;
  for (const std::string& a : command.argv) {
    if (!text.empty()) text += ' ';
    text += quote(a);
  }
  if (!command.stdin_path.empty()) text += " < " + quote(command.stdin_path);
  if (!command.stdout_path.empty()) text += " > " + quote(command.stdout_path);
  return text;
}

OccResult occ_run(const OccCommand& command, bool verbose) {
  occ_run_init();
  OccResult result;
  if (verbose) fprintf(stderr, "%s\n", occ_command_text(command).c_str());
  fflush(stdout);
  fflush(stderr);
  bool capture = command.capture_stderr || !command.shown_as.empty();
  int in = -1, out = -1, err_pipe[2] = {-1, -1}, report[2] = {-1, -1};
  auto close_all = [&] {
    for (int fd : {in, out, err_pipe[0], err_pipe[1], report[0], report[1]}) {
      if (fd >= 0) close(fd);
    }
  };
  result.status = 1;
  if (!command.stdin_path.empty() && (in = open_or_complain(command.stdin_path, O_RDONLY)) < 0) return result;
  if (!command.stdout_path.empty() &&
      (out = open_or_complain(command.stdout_path, O_WRONLY | O_TRUNC | O_NOFOLLOW)) < 0) {
    close_all();
    return result;
  }
  if (pipe2(report, O_CLOEXEC) < 0 || (capture && pipe2(err_pipe, O_CLOEXEC) < 0)) {
    fprintf(stderr, "occ: cannot make a pipe: %s\n", strerror(errno));
    close_all();
    return result;
  }
  pid_t pid;
  {
    StopsHeld held;
    pid = fork();
    if (pid == 0) exec_child(command, in, out, err_pipe[1], report[1]);
    if (pid > 0) running_child = pid;
  }
  if (pid < 0) {
    fprintf(stderr, "occ: cannot start %s: %s\n", command.argv[0].c_str(), strerror(errno));
    close_all();
    return result;
  }
  close(report[1]);
  report[1] = -1;
  if (err_pipe[1] >= 0) {
    close(err_pipe[1]);
    err_pipe[1] = -1;
    read_all(err_pipe[0], result.err, command.capture_stderr ? command.stderr_limit : 0, result.err_dropped);
  }
  int child_errno = 0;
  ssize_t got;
  do {
    got = read(report[0], &child_errno, sizeof child_errno);
  } while (got < 0 && errno == EINTR);
  int raw = wait_child(pid);
  close_all();
  if (!command.shown_as.empty()) {
    std::string shown = shown_with_names(result.err, command);
    fwrite(shown.data(), 1, shown.size(), stderr);
    if (!command.capture_stderr) result.err.clear();
  }
  if (got == static_cast<ssize_t>(sizeof child_errno)) {
    fprintf(stderr, "occ: cannot run %s: %s\n", command.argv[0].c_str(), strerror(child_errno));
    result.status = 127;
    return result;
  }
  result.status = decode_status(command.argv[0], raw);
  return result;
}

std::string occ_temp_path(std::string_view tag) {
  occ_run_init();
  if (temp_dir == nullptr) {
    std::string base = scratch_base();
    std::string pattern = base + "/occ-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    StopsHeld held;
    if (mkdtemp(buf.data()) == nullptr) {
      fprintf(stderr, "occ: cannot make a scratch directory in %s: %s\n", base.c_str(), strerror(errno));
      exit(1);
    }
    temp_dir = strdup(buf.data());
    if (temp_dir == nullptr) {
      rmdir(buf.data());
      occ_out_of_memory();
    }
  }
  std::string path = std::string(temp_dir) + "/" + std::to_string(++temp_serial) + std::string(tag);
  StopsHeld held;
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    fprintf(stderr, "occ: cannot make a scratch file in %s: %s\n", temp_dir, strerror(errno));
    exit(1);
  }
  close(fd);
  add_temp(path.c_str());
  return path;
}

std::string occ_temp_beside(const std::string& path) {
  occ_run_init();
  size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  // Room for the dot and ".occ-XXXXXX" within a file name's 255 bytes.
  if (base.size() > 200) base.resize(200);
  std::string pattern = dir + "." + base + ".occ-XXXXXX";
  // mkstemp tries many names itself; a name taken meanwhile by someone
  // else (EEXIST) is tried again with new ones.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    StopsHeld held;
    int fd = mkostemp(buf.data(), O_CLOEXEC);
    if (fd >= 0) {
      close(fd);
      add_temp(buf.data());
      return buf.data();
    }
    if (errno != EEXIST) return "";
  }
  errno = EEXIST;
  return "";
}

bool occ_rename_kept(const std::string& temp, const std::string& path) {
  StopsHeld held;
  if (rename(temp.c_str(), path.c_str()) != 0) return false;
  forget_temp(temp);
  return true;
}

void occ_remove_temps() { remove_all(); }

void occ_out_of_memory() {
  fflush(stdout);
  fputs("occ: out of memory\n", stderr);
  remove_all();
  _exit(1);
}
