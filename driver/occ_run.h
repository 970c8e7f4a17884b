// occ's commands: the tools it runs, and the scratch files between them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// One command: an argument vector (never a shell line) with optional files
// for its standard input and output.
struct OccCommand {
  std::vector<std::string> argv;
  std::string stdin_path;      // empty: occ's own standard input
  std::string stdout_path;     // empty: occ's own standard output
  bool capture_stderr = false; // collect standard error instead of passing it on
};

struct OccResult {
  int status = 0;   // exit status; 128 + N after signal N; 127 when it could not be started
  std::string err;  // standard error, when captured
};

// Runs the command and waits for it.  With `verbose` the command is first
// written to standard error.  A program that cannot be started gives
// "occ: cannot run PROGRAM: REASON" and status 127.
OccResult occ_run(const OccCommand& command, bool verbose);

// The command as a shell would need it typed: words quoted where needed,
// then " < IN" and " > OUT" for its files.
std::string occ_command_text(const OccCommand& command);

// A new file name in occ's scratch directory (created on first use); `tag`
// is appended to it ("1.i", "2.s").  Everything there is removed at exit and
// when occ is stopped by SIGINT, SIGTERM or SIGHUP.
std::string occ_temp_path(std::string_view tag);

// Names a file that is removed on the same occasions, until occ_keep is
// called for it: the half-made output that is renamed once complete.
void occ_remove_later(const std::string& path);
void occ_keep(const std::string& path);

// The temporary name under which OUTPUT is made: in the same directory, so
// that the final rename cannot cross file systems.  It is removed like the
// scratch files unless occ_finish_output renames it.
std::string occ_output_temp(const std::string& output);
// Renames the temporary into OUTPUT; false (after a message) when that fails.
bool occ_finish_output(const std::string& temp, const std::string& output);

// Removes every scratch and half-made file now.
void occ_remove_temps();
