// The explorer page: one self-contained HTML file that shows a C file beside
// the assembly onecc made of it, line by line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "occ/occ_lines.h"

struct OccExploreInput {
  OccLineMap map;                    // onecc's lines back to the user's files
  std::vector<std::string> sources;  // the text of each of map.files ("" when not shown)
  std::vector<std::string> unshown;  // for each of map.files, why its text is not shown ("" when it is)
  std::string assembly;              // onecc's standard output (its start, when cut)
  std::string messages;              // onecc's standard error, as it wrote it (its start, when cut)
  size_t assembly_cut = 0;           // bytes of the assembly beyond what `assembly` holds
  size_t messages_cut = 0;           // the same for the messages
  int status = 0;                    // onecc's exit status
};

// The whole page.
std::string occ_explore_page(const OccExploreInput& input);

// `text` made safe as HTML element content or attribute value: & < > " '
// become references; bytes that form valid UTF-8 stay as they are; any other
// byte from 160 to 255 is taken as the Latin-1 character of that number,
// other bytes from 128 up become U+FFFD, and control characters other than
// tab and newline are shown as their Unicode control pictures (U+2400...).
std::string occ_html_escape(std::string_view text);
