// A preloaded library for occ's tests that plays the neighbour in a shared
// directory: just before any call creates a file without O_EXCL, it plants
// a symbolic link to a canary file at that name (when nothing is there yet,
// as someone who guessed the name would have).  A program that follows the
// link writes the canary.  It also makes the first mkstemp or mkostemp of
// each process fail with EEXIST, as when someone took the name first, so a
// test can see that the caller tries again.  occ and every tool it runs
// (cpp, as, ld; they open their outputs with fopen) inherit it.
//
//   OCC_PLANT_DIR     only names inside this directory get a link
//   OCC_PLANT_CANARY  the file the links point to
//   OCC_PLANT_LOG     a file that receives each planted name on a line
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace {

template <typename F>
F next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

using OpenFn = int (*)(const char*, int, ...);
using OpenatFn = int (*)(int, const char*, int, ...);
using CreatFn = int (*)(const char*, mode_t);
using FopenFn = FILE* (*)(const char*, const char*);
using FreopenFn = FILE* (*)(const char*, const char*, FILE*);
using MkstempFn = int (*)(char*);
using MkostempFn = int (*)(char*, int);

bool inside_dir(const std::string& path) {
  const char* dir = getenv("OCC_PLANT_DIR");
  if (dir == nullptr || *dir == '\0') return false;
  std::string full = path;
  if (full.empty() || full[0] != '/') {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd) == nullptr) return false;
    full = std::string(cwd) + "/" + path;
  }
  std::string prefix = std::string(dir) + "/";
  return full.compare(0, prefix.size(), prefix) == 0;
}

void log_planted(const std::string& path) {
  const char* log = getenv("OCC_PLANT_LOG");
  if (log == nullptr || *log == '\0') return;
  static OpenFn real_open = next<OpenFn>("open");
  int fd = real_open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  std::string line = path + "\n";
  (void)!write(fd, line.data(), line.size());
  close(fd);
}

// Plants the link at `path` when the call is about to create it.
void plant(const char* path, bool creates_without_excl) {
  if (!creates_without_excl || path == nullptr) return;
  int saved = errno;
  const char* canary = getenv("OCC_PLANT_CANARY");
  struct stat st;
  if (canary != nullptr && inside_dir(path) && lstat(path, &st) != 0 && errno == ENOENT &&
      symlink(canary, path) == 0) {
    log_planted(path);
  }
  errno = saved;
}

bool open_plants(int flags) { return (flags & O_CREAT) != 0 && (flags & O_EXCL) == 0; }

// fopen's modes "w..." and "a..." create; "x" among the letters means O_EXCL.
bool fopen_plants(const char* mode) {
  return mode != nullptr && (mode[0] == 'w' || mode[0] == 'a') && strchr(mode, 'x') == nullptr;
}

mode_t mode_arg(int flags, va_list ap) {
  return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(ap, int)) : 0;
}

bool fail_once() {
  static bool failed = false;
  if (failed) return false;
  failed = true;
  errno = EEXIST;
  return true;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  mode_t mode = mode_arg(flags, ap);
  va_end(ap);
  plant(path, open_plants(flags));
  static OpenFn real = next<OpenFn>("open");
  return real(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  mode_t mode = mode_arg(flags, ap);
  va_end(ap);
  plant(path, open_plants(flags));
  static OpenFn real = next<OpenFn>("open64");
  return real(path, flags, mode);
}

// Only names relative to the working directory or absolute ones are planted.
int openat(int dirfd, const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  mode_t mode = mode_arg(flags, ap);
  va_end(ap);
  if (dirfd == AT_FDCWD || path[0] == '/') plant(path, open_plants(flags));
  static OpenatFn real = next<OpenatFn>("openat");
  return real(dirfd, path, flags, mode);
}

int openat64(int dirfd, const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  mode_t mode = mode_arg(flags, ap);
  va_end(ap);
  if (dirfd == AT_FDCWD || path[0] == '/') plant(path, open_plants(flags));
  static OpenatFn real = next<OpenatFn>("openat64");
  return real(dirfd, path, flags, mode);
}

int creat(const char* path, mode_t mode) {
  plant(path, true);
  static CreatFn real = next<CreatFn>("creat");
  return real(path, mode);
}

int creat64(const char* path, mode_t mode) {
  plant(path, true);
  static CreatFn real = next<CreatFn>("creat64");
  return real(path, mode);
}

FILE* fopen(const char* path, const char* mode) {
  plant(path, fopen_plants(mode));
  static FopenFn real = next<FopenFn>("fopen");
  return real(path, mode);
}

FILE* fopen64(const char* path, const char* mode) {
  plant(path, fopen_plants(mode));
  static FopenFn real = next<FopenFn>("fopen64");
  return real(path, mode);
}

FILE* freopen(const char* path, const char* mode, FILE* stream) {
  plant(path, fopen_plants(mode));
  static FreopenFn real = next<FreopenFn>("freopen");
  return real(path, mode, stream);
}

FILE* freopen64(const char* path, const char* mode, FILE* stream) {
  plant(path, fopen_plants(mode));
  static FreopenFn real = next<FreopenFn>("freopen64");
  return real(path, mode, stream);
}

int mkstemp(char* pattern) {
  if (fail_once()) return -1;
  static MkstempFn real = next<MkstempFn>("mkstemp");
  return real(pattern);
}

int mkstemp64(char* pattern) {
  if (fail_once()) return -1;
  static MkstempFn real = next<MkstempFn>("mkstemp64");
  return real(pattern);
}

int mkostemp(char* pattern, int flags) {
  if (fail_once()) return -1;
  static MkostempFn real = next<MkostempFn>("mkostemp");
  return real(pattern, flags);
}

int mkostemp64(char* pattern, int flags) {
  if (fail_once()) return -1;
  static MkostempFn real = next<MkostempFn>("mkostemp64");
  return real(pattern, flags);
}

}  // extern "C"
