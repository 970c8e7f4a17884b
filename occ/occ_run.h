// occ's commands: the tools it runs, and the scratch files between them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One command: an argument vector (never a shell line) with optional files
// for its standard input and output.
struct OccCommand {
  std::vector<std::string> argv;
  std::string stdin_path;       // empty: occ's own standard input
  std::string stdout_path;      // empty: occ's own standard output; else an existing file, emptied first
  bool capture_stderr = false;  // collect standard error instead of passing it on
  size_t stderr_limit = 0;      // with capture_stderr: keep at most this many bytes (0: all)
  // The tool's messages name the first text of a pair as the second (a
  // temporary as the user's output): its standard error is passed on
  // rewritten once it ends.
  std::vector<std::pair<std::string, std::string>> shown_as;
};

struct OccResult {
  int status = 0;          // exit status; 128 + N after signal N; 127 when it could not be started
  std::string err;         // standard error, when captured
  size_t err_dropped = 0;  // bytes of it beyond stderr_limit, read and dropped
};

// Runs the command and waits for it.  With `verbose` the command is first
// written to standard error.  A program that cannot be started gives
// "occ: cannot run PROGRAM: REASON" and status 127.  A signal that stops occ
// meanwhile (SIGINT, SIGTERM, SIGHUP) is passed on to the command, and occ
// removes its files and ends by that signal only once the command has ended.
OccResult occ_run(const OccCommand& command, bool verbose);

// The command as a shell would need it typed: words quoted where needed,
// then " < IN" and " > OUT" for its files.
std::string occ_command_text(const OccCommand& command);

// Sets up what every run needs: the cleanup on exit and on SIGINT, SIGTERM
// and SIGHUP, SIGPIPE reported as a write error, and the umask.
void occ_run_init();

// occ's umask, for the mode of the files it makes.
unsigned occ_umask();

// A new empty file in occ's scratch directory (a private directory made on
// first use in $TMPDIR or /tmp); `tag` ends its name ("1.i", "2.s").
// Everything there is removed at exit and when occ is stopped.  Without a
// scratch directory occ ends with a message naming the place it tried.
std::string occ_temp_path(std::string_view tag);

// A new empty file beside `path`, in the same directory and so on the same
// file system, with an unpredictable name (".NAME.occ-XXXXXX"), created
// exclusively.  It is removed like the scratch files until occ_keep is
// called for it.  Empty, with errno set, when it cannot be made.
std::string occ_temp_beside(const std::string& path);

// Takes `path` off the list of files to remove, once it has been renamed
// into place (with occ's signals held, so that no stop falls in between).
bool occ_rename_kept(const std::string& temp, const std::string& path);

// Removes every scratch and half-made file now.
void occ_remove_temps();

// Ends occ with "occ: out of memory" after the cleanup.
[[noreturn]] void occ_out_of_memory();
