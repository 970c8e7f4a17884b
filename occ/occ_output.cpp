// Outputs.  A result is always made complete under another name first, so
// that a failed build leaves the old output as it was; how it then reaches
// the user's path follows what cc's own tools do with that path.  A path
// that is not a regular file (/dev/null, a FIFO, the terminal or pipe
// behind /dev/stdout) is opened and written into, never replaced: an object
// or a program is made in the scratch directory and copied, since the
// assembler and the linker need a file they can seek in.  Otherwise text
// (-E, -S, the explorer page) is written through links and over an existing
// file's contents, as the preprocessor and cc1 open their outputs, while an
// object or a program is a new file renamed over the path, as the assembler
// and the linker replace theirs.
#include "occ/occ_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "occ/occ_run.h"

namespace {

bool complain(const std::string& path, int error) {
  fprintf(stderr, "occ: cannot write %s: %s\n", path.c_str(), strerror(error));
  return false;
}

// The descriptor that `path` names by itself: 0, 1 or 2 for /dev/stdin,
// /dev/stdout and /dev/stderr, N for /dev/fd/N and /proc/self/fd/N, 1 for
// "-" when `dash` holds; -1 for any other path.
int named_descriptor(std::string_view path, bool dash) {
  if (dash && path == "-") return 1;
  if (path == "/dev/stdin") return 0;
  if (path == "/dev/stdout") return 1;
  if (path == "/dev/stderr") return 2;
  for (std::string_view prefix : {std::string_view("/dev/fd/"), std::string_view("/proc/self/fd/")}) {
    if (path.substr(0, prefix.size()) != prefix) continue;
    std::string_view digits = path.substr(prefix.size());
    if (digits.empty() || digits.size() > 9) return -1;
    int n = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return -1;
      n = n * 10 + (c - '0');
    }
    return n;
  }
  return -1;
}

// Where a chain of symbolic links at `path` ends: the first name that is
// not a link (a dangling link's target).  At most 40 links are followed,
// as the kernel does.
std::string link_end(const std::string& path) {
  std::string p = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
    std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 0) + 256, '\0');
    ssize_t n = readlink(p.c_str(), target.data(), target.size());
    if (n < 0 || static_cast<size_t>(n) >= target.size()) return p;
    target.resize(static_cast<size_t>(n));
    size_t slash = p.rfind('/');
    p = target.front() == '/' || slash == std::string::npos ? target : p.substr(0, slash + 1) + target;
  }
  return p;
}

bool write_all(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Copies the file `from` into `fd` (from its current offset); false with
// errno set when reading or writing fails.
bool copy_into(int fd, const std::string& from) {
  int in = open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (in < 0) return false;
  char buf[65536];
  bool ok = true;
  for (;;) {
    ssize_t n = read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    if (!write_all(fd, buf, static_cast<size_t>(n))) {
      ok = false;
      break;
    }
  }
  int saved = errno;
  close(in);
  errno = saved;
  return ok;
}

}  // namespace

OccOutput::~OccOutput() {
  if (fd >= 0) close(fd);
}

bool occ_output_open(OccOutput& out, const std::string& path, OccOutputKind kind) {
  out.path = path;
  out.kind = kind;
  if (int n = named_descriptor(path, kind == OUTPUT_TEXT); n >= 0) {
    out.way = WAY_STREAM;
    out.fd = fcntl(n, F_DUPFD_CLOEXEC, 3);
    if (out.fd < 0) return complain(path, errno);
    out.temp = occ_temp_path(".out");
    return true;
  }
  struct stat st;
  bool exists = stat(path.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) return complain(path, errno);
  if (exists && S_ISDIR(st.st_mode)) return complain(path, EISDIR);
  if (exists && !S_ISREG(st.st_mode)) {
    out.way = WAY_STREAM;
    out.fd = open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (out.fd < 0) return complain(path, errno);
    out.temp = occ_temp_path(".out");
    return true;
  }
  if (exists && kind == OUTPUT_TEXT) {
    // Opened now, so that a file occ may not write is reported before any
    // work; emptied only when the new text is there.
    out.way = WAY_REWRITE;
    out.fd = open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (out.fd < 0) return complain(path, errno);
    out.temp = occ_temp_path(".out");
    return true;
  }
  out.way = WAY_RENAME;
  out.target = kind == OUTPUT_TEXT ? link_end(path) : path;
  out.temp = occ_temp_beside(out.target);
  if (out.temp.empty()) return complain(path, errno);
  return true;
}

bool occ_output_write(const OccOutput& out, std::string_view text) {
  int fd = open(out.temp.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return complain(out.path, errno);
  bool ok = write_all(fd, text.data(), text.size());
  int saved = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    saved = errno;
  }
  return ok || complain(out.path, saved);
}

bool occ_output_finish(OccOutput& out) {
  if (out.way == WAY_STREAM || out.way == WAY_REWRITE) {
    if (out.way == WAY_REWRITE && ftruncate(out.fd, 0) != 0) return complain(out.path, errno);
    bool ok = copy_into(out.fd, out.temp);
    int saved = errno;
    int fd = out.fd;
    out.fd = -1;
    if (close(fd) != 0 && ok) {
      ok = false;
      saved = errno;
    }
    return ok || complain(out.path, saved);
  }
  // The tool may have left its own mode (the linker makes the file
  // executable by its owner); the new file gets cc's.
  int fd = open(out.temp.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return complain(out.path, errno);
  struct stat st;
  unsigned mode = (out.kind == OUTPUT_PROGRAM ? 0777u : 0666u) & ~occ_umask();
  bool ok = fstat(fd, &st) == 0;
  if (ok && !S_ISREG(st.st_mode)) {
    ok = false;
    errno = EINVAL;  // the temporary was replaced by something else
  }
  ok = ok && fchmod(fd, mode) == 0;
  int saved = errno;
  close(fd);
  if (!ok) return complain(out.path, saved);
  if (!occ_rename_kept(out.temp, out.target)) return complain(out.path, errno);
  return true;
}
