// Helpers shared by the occ tests: a scratch project directory, running occ
// in it (with its scratch files in the project's .tmp, so a test can see that
// none is left), and the stand-in onecc of tests/occ/fake-onecc.
#pragma once

#include <dirent.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run.h"

inline std::string shell_quote(const std::string& word) {
  std::string out = "'";
  for (char c : word) {
    if (c == '\'') out += "'\\''";
    else out += c;
  }
  return out + "'";
}

// A copy of tests/occ/fake-onecc made executable, one per test process (so
// that no test runs it while another writes it).
inline std::string occ_fake_onecc() {
  static const std::string path = [] {
    std::string copy = scratch_dir() + "/fake-onecc";
    run_command("cp " + shell_quote(std::string(ONECC_SOURCE_DIR) + "/tests/occ/fake-onecc") + " " +
                shell_quote(copy) + " && chmod +x " + shell_quote(copy));
    return copy;
  }();
  return path;
}

inline std::string occ_real_onecc() { return ONECC_PATH; }

inline void write_text(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

inline std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline bool file_exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// The names in a directory, without "." and "..".
inline std::vector<std::string> dir_entries(const std::string& path) {
  std::vector<std::string> names;
  DIR* d = opendir(path.c_str());
  if (d == nullptr) return names;
  while (dirent* e = readdir(d)) {
    std::string n = e->d_name;
    if (n != "." && n != "..") names.push_back(n);
  }
  closedir(d);
  return names;
}

// The lines of `text`, without their newlines (a last line without one
// counts too).
inline std::vector<std::string> text_lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  return lines;
}

// A fresh directory holding `files` (name, text; names may contain '/').
inline std::string make_project(const std::vector<std::pair<std::string, std::string>>& files) {
  std::string dir = scratch_dir();
  run_command("mkdir -p " + shell_quote(dir + "/.tmp"));
  for (const auto& [name, text] : files) {
    size_t slash = name.rfind('/');
    if (slash != std::string::npos) run_command("mkdir -p " + shell_quote(dir + "/" + name.substr(0, slash)));
    write_text(dir + "/" + name, text);
  }
  return dir;
}

// The shell line that runs occ in `dir` with `args`, onecc being `onecc`,
// after the shell words `before` (such as "umask 077 &&") and with the
// NAME=VALUE words `env` in front of occ.  It ends with occ's words, so
// that "&" or a pipe after it takes occ alone.
inline std::string occ_line(const std::string& dir, const std::vector<std::string>& args,
                            const std::string& onecc = occ_fake_onecc(), const std::string& env = "",
                            const std::string& before = "") {
  std::string cmd = "cd " + shell_quote(dir) + " || exit 1; " + before + " TMPDIR=" + shell_quote(dir + "/.tmp") +
                    " OCC_ONECC=" + shell_quote(onecc) + " " + env + " " + shell_quote(OCC_PATH);
  for (const std::string& a : args) cmd += " " + shell_quote(a);
  return cmd;
}

// Runs occ in `dir` with `args`, onecc being `onecc`; `env` is put in front
// of the command as extra NAME=VALUE words.
inline RunResult run_occ(const std::string& dir, const std::vector<std::string>& args,
                         const std::string& onecc = occ_fake_onecc(), const std::string& env = "") {
  return run_command(occ_line(dir, args, onecc, env));
}
