// occ's view of line numbers: where each line that onecc reads came from.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// A place in the user's files: an index into OccLineMap::files and a line (1-based).
struct OccPlace {
  int file = 0;
  long line = 1;
};

// onecc's line L (1-based) came from places[L - 1].
struct OccLineMap {
  std::vector<std::string> files;  // as the preprocessor's line markers name them
  std::vector<OccPlace> places;
};

// Turns the preprocessor's output into onecc's input: every line marker
// ("# 12 \"file.h\" 1", "#line 12 \"file.h\"") becomes an empty line, so onecc's
// line numbers stay in step with `map`, which receives the origin of every line.
// `main_file` names the place of lines that come before any marker.
std::string occ_strip_markers(std::string_view cpp_output, std::string_view main_file, OccLineMap& map);

// The place of onecc's line `line`.  A line past the end continues the last
// line's file (onecc can stand on the line after the last newline); a marker
// line has the place of the line that follows it.
OccPlace occ_place_of(const OccLineMap& map, long line);

// "FILE:LINE" for onecc's line `line`.
std::string occ_place_text(const OccLineMap& map, long line);

// A diagnostic line of onecc, taken apart.
struct OccDiagnostic {
  bool is_diagnostic = false;  // one of the four shapes below
  std::string_view severity;   // "", "[fatal error] " or "BUG: "
  long line = 0;
  std::string_view text;       // what follows "line N: "
};

// Recognises "line N: text", "[fatal error] line N: text" and "BUG: line N: text".
OccDiagnostic occ_parse_diagnostic(std::string_view line);

// The line rewritten into the GNU form: "line N: " becomes "FILE:LINE: ",
// everything else stays as onecc wrote it.  Other lines come back unchanged.
std::string occ_rewrite_diagnostic(std::string_view line, const OccLineMap& map);

// Whether the line is an error that onecc reported and went on after
// ("line N: ERROR -- ...").
bool occ_is_error_report(std::string_view line);

// Whether the line is one of onecc's warnings ("line N: WARNING -- ...").
bool occ_is_warning_report(std::string_view line);

// The files of the make rule that the preprocessor writes for -MD
// ("TARGET: FILE FILE", continued over lines by a backslash at their
// ends), each once, in the rule's order, with the escapes undone: a
// backslash before a blank or '#' stands for that character, "$$" for '$'.
std::vector<std::string> occ_parse_depends(std::string_view rule);
