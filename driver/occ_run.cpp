// Running the tools.  Every command is an argument vector handed to execvp
// in a forked child, never a line for a shell, so no file name can change
// what a command does.  A pipe that closes on exec tells the parent whether
// the program started at all.  Scratch files live in one private directory;
// they and any half-made output are removed at exit and on the usual
// termination signals, so no path leaves them behind.
#include "driver/occ_run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

void remove_all() {
  for (int i = temp_count - 1; i >= 0; --i) {
    if (temps[i] != nullptr) unlink(temps[i]);
  }
  if (temp_dir != nullptr) rmdir(temp_dir);
}

void on_signal(int sig) {
  remove_all();
  signal(sig, SIG_DFL);
  raise(sig);
}

void install_cleanup() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  atexit(remove_all);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    if (signal(sig, on_signal) == SIG_IGN) signal(sig, SIG_IGN);
  }
}

void add_temp(const std::string& path) {
  install_cleanup();
  if (temp_count >= kMaxTemps) {
    fprintf(stderr, "occ: too many temporary files\n");
    exit(1);
  }
  temps[temp_count] = strdup(path.c_str());
  temp_count = temp_count + 1;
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
  int fd = open(path.c_str(), flags | O_CLOEXEC, 0666);
  if (fd < 0) fprintf(stderr, "occ: cannot open %s: %s\n", path.c_str(), strerror(errno));
  return fd;
}

// In the child: the streams in place, then the program.  On failure the
// errno goes back through `report` and the child ends.
// Puts `fd` in place of stream `target` (one that survives the exec even
// when it already is that stream, as when occ was started with it closed).
bool place(int fd, int target) {
  if (fd < 0) return true;
  if (fd == target) return fcntl(fd, F_SETFD, 0) == 0;
  return dup2(fd, target) >= 0;
}

[[noreturn]] void exec_child(const OccCommand& command, int in, int out, int err, int report) {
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

void read_all(int fd, std::string& into) {
  char buf[65536];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n > 0) {
      into.append(buf, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return;
  }
}

}  // namespace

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
  OccResult result;
  if (verbose) fprintf(stderr, "%s\n", occ_command_text(command).c_str());
  fflush(stdout);
  fflush(stderr);
  int in = -1, out = -1, err_pipe[2] = {-1, -1}, report[2] = {-1, -1};
  auto close_all = [&] {
    for (int fd : {in, out, err_pipe[0], err_pipe[1], report[0], report[1]}) {
      if (fd >= 0) close(fd);
    }
  };
  result.status = 1;
  if (!command.stdin_path.empty() && (in = open_or_complain(command.stdin_path, O_RDONLY)) < 0) return result;
  if (!command.stdout_path.empty() &&
      (out = open_or_complain(command.stdout_path, O_WRONLY | O_CREAT | O_TRUNC)) < 0) {
    close_all();
    return result;
  }
  if (pipe2(report, O_CLOEXEC) < 0 || (command.capture_stderr && pipe2(err_pipe, O_CLOEXEC) < 0)) {
    fprintf(stderr, "occ: cannot make a pipe: %s\n", strerror(errno));
    close_all();
    return result;
  }
  pid_t pid = fork();
  if (pid < 0) {
    fprintf(stderr, "occ: cannot start %s: %s\n", command.argv[0].c_str(), strerror(errno));
    close_all();
    return result;
  }
  if (pid == 0) exec_child(command, in, out, err_pipe[1], report[1]);
  close(report[1]);
  report[1] = -1;
  if (err_pipe[1] >= 0) {
    close(err_pipe[1]);
    err_pipe[1] = -1;
    read_all(err_pipe[0], result.err);
  }
  int child_errno = 0;
  ssize_t got;
  do {
    got = read(report[0], &child_errno, sizeof child_errno);
  } while (got < 0 && errno == EINTR);
  int raw = 0;
  while (waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
  }
  close_all();
  if (got == static_cast<ssize_t>(sizeof child_errno)) {
    fprintf(stderr, "occ: cannot run %s: %s\n", command.argv[0].c_str(), strerror(child_errno));
    result.status = 127;
    return result;
  }
  result.status = decode_status(command.argv[0], raw);
  return result;
}

std::string occ_temp_path(std::string_view tag) {
  if (temp_dir == nullptr) {
    install_cleanup();
    const char* base = getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/occ-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data()) == nullptr) {
      fprintf(stderr, "occ: cannot make a scratch directory: %s\n", strerror(errno));
      exit(1);
    }
    temp_dir = strdup(buf.data());
  }
  std::string path = std::string(temp_dir) + "/" + std::to_string(++temp_serial) + std::string(tag);
  add_temp(path);
  return path;
}

void occ_remove_later(const std::string& path) { add_temp(path); }

void occ_keep(const std::string& path) {
  for (int i = 0; i < temp_count; ++i) {
    if (temps[i] != nullptr && path == temps[i]) {
      char* p = temps[i];
      temps[i] = nullptr;
      free(p);
    }
  }
}

std::string occ_output_temp(const std::string& output) {
  size_t slash = output.rfind('/');
  std::string dir = slash == std::string::npos ? std::string() : output.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? output : output.substr(slash + 1);
  std::string path = dir + "." + base + ".occ-" + std::to_string(getpid()) + "-" + std::to_string(++temp_serial);
  add_temp(path);
  return path;
}

bool occ_finish_output(const std::string& temp, const std::string& output) {
  if (rename(temp.c_str(), output.c_str()) != 0) {
    fprintf(stderr, "occ: cannot write %s: %s\n", output.c_str(), strerror(errno));
    return false;
  }
  occ_keep(temp);
  return true;
}

void occ_remove_temps() { remove_all(); }
