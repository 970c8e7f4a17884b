// occ's outputs: how a finished result reaches the path the user named.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum OccOutputKind : int32_t {
  OUTPUT_TEXT = 0,     // -E, -S and the explorer page, as the preprocessor and cc1 write them
  OUTPUT_OBJECT = 1,   // -c, as the assembler writes it
  OUTPUT_PROGRAM = 2,  // a link, as the linker writes it
};

enum OccOutputWay : int32_t {
  // The path is, through any links, something other than a regular file (a
  // device, a FIFO, a socket), or an open stream ("-" for text,
  // /dev/stdout, /dev/stderr, /dev/fd/N): the result is copied into it.
  WAY_STREAM = 0,
  // Text over an existing regular file: the result is copied over its
  // contents, so that its inode, mode and links stay.
  WAY_REWRITE = 1,
  // A new file: the temporary beside it takes the mode cc gives (0666, or
  // 0777 for a program, less the umask) and is renamed to it.  An object or
  // a program replaces whatever link is at the path; text goes where a
  // dangling link points.
  WAY_RENAME = 2,
};

struct OccOutput {
  std::string path;    // as the user named it, for messages
  std::string target;  // WAY_RENAME: the name the temporary is renamed to
  std::string temp;    // the existing empty file the tool writes the result to
  OccOutputKind kind = OUTPUT_TEXT;
  OccOutputWay way = WAY_RENAME;
  int fd = -1;  // WAY_STREAM, WAY_REWRITE: the open file the result is copied into

  OccOutput() = default;
  OccOutput(const OccOutput&) = delete;
  OccOutput& operator=(const OccOutput&) = delete;
  ~OccOutput();
};

// Decides how `path` is written and makes the temporary; false after a
// message naming `path` ("occ: cannot write PATH: REASON").
bool occ_output_open(OccOutput& out, const std::string& path, OccOutputKind kind);

// Writes `text` as the whole result into the temporary; false after a message.
bool occ_output_write(const OccOutput& out, std::string_view text);

// Puts the finished result in place; false after a message.
bool occ_output_finish(OccOutput& out);
