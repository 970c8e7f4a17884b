// Line numbers across the preprocessor: onecc numbers the lines of its
// standard input from 1 and knows nothing of files, while the preprocessor
// says in its line markers which file and line the text after each marker
// comes from.  occ removes the markers (onecc rejects them) but leaves an
// empty line in place of each, so that onecc's line L is line L of the
// preprocessed text; the map built on the way turns any of onecc's line
// numbers back into FILE:LINE, for its diagnostics and for the explorer.
#include "occ/occ_lines.h"

#include <algorithm>
#include <set>

namespace {

int file_index(OccLineMap& map, std::string name) {
  auto it = std::find(map.files.begin(), map.files.end(), name);
  if (it != map.files.end()) return static_cast<int>(it - map.files.begin());
  map.files.push_back(std::move(name));
  return static_cast<int>(map.files.size() - 1);
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads the decimal number at the front of `s` (at least one digit, saturating
// far beyond any real line number) and removes it from `s`.
bool take_number(std::string_view& s, long& value) {
  if (s.empty() || !is_digit(s.front())) return false;
  value = 0;
  while (!s.empty() && is_digit(s.front())) {
    if (value < 1000000000L) value = value * 10 + (s.front() - '0');
    s.remove_prefix(1);
  }
  return true;
}

void skip_blanks(std::string_view& s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
}

// The file name of a marker, written between double quotes with C escapes
// (the preprocessor escapes \ and " and writes unprintable bytes in octal).
// Returns false when `s` does not start with a complete quoted name.
bool take_quoted(std::string_view& s, std::string& name) {
  if (s.empty() || s.front() != '"') return false;
  name.clear();
  size_t i = 1;
  while (i < s.size() && s[i] != '"') {
    char c = s[i++];
    if (c != '\\' || i == s.size()) {
      name += c;
      continue;
    }
    if (s[i] >= '0' && s[i] <= '7') {
      int v = 0;
      for (int k = 0; k < 3 && i < s.size() && s[i] >= '0' && s[i] <= '7'; ++k) v = v * 8 + (s[i++] - '0');
      name += static_cast<char>(v);
      continue;
    }
    name += s[i++];
  }
  if (i == s.size()) return false;
  s.remove_prefix(i + 1);
  return true;
}

// Recognises a line marker: "# N", "# N \"FILE\" FLAGS...", "#line N \"FILE\"".
bool parse_marker(std::string_view line, long& number, std::string& name, bool& has_name) {
  if (line.empty() || line.front() != '#') return false;
  line.remove_prefix(1);
  skip_blanks(line);
  if (line.substr(0, 4) == "line" && line.size() > 4 && is_blank(line[4])) {
    line.remove_prefix(4);
    skip_blanks(line);
  }
  if (!take_number(line, number)) return false;
  if (!line.empty() && !is_blank(line.front())) return false;
  skip_blanks(line);
  has_name = take_quoted(line, name);
  return true;
}

}  // namespace

std::string occ_strip_markers(std::string_view text, std::string_view main_file, OccLineMap& map) {
  map.files.clear();
  map.places.clear();
  int file = file_index(map, std::string(main_file));
  long next = 1;
  std::string out;
  out.reserve(text.size());
  std::string name;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    bool has_newline = end != std::string_view::npos;
    if (!has_newline) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    long number = 0;
    bool has_name = false;
    if (parse_marker(line, number, name, has_name)) {
      if (has_name) file = file_index(map, name);
      next = number;
      map.places.push_back({file, next});
    } else {
      map.places.push_back({file, next++});
      out.append(line);
    }
    if (has_newline) out += '\n';
    pos = end + 1;
  }
  return out;
}

OccPlace occ_place_of(const OccLineMap& map, long line) {
  if (map.places.empty()) return {0, std::max(line, 1L)};
  if (line < 1) return map.places.front();
  long count = static_cast<long>(map.places.size());
  if (line <= count) return map.places[line - 1];
  OccPlace last = map.places.back();
  return {last.file, last.line + (line - count)};
}

std::string occ_place_text(const OccLineMap& map, long line) {
  OccPlace p = occ_place_of(map, line);
  std::string text = p.file < static_cast<int>(map.files.size()) ? map.files[p.file] : std::string("<stdin>");
  text += ':';
  text += std::to_string(p.line);
  return text;
}

OccDiagnostic occ_parse_diagnostic(std::string_view line) {
  OccDiagnostic d;
  std::string_view rest = line;
  for (std::string_view severity : {std::string_view("[fatal error] "), std::string_view("BUG: ")}) {
    if (rest.substr(0, severity.size()) == severity) {
      d.severity = line.substr(0, severity.size());
      rest.remove_prefix(severity.size());
      break;
    }
  }
  if (rest.substr(0, 5) != "line ") return {};
  rest.remove_prefix(5);
  long number = 0;
  if (!take_number(rest, number) || rest.substr(0, 2) != ": ") return {};
  rest.remove_prefix(2);
  d.is_diagnostic = true;
  d.line = number;
  d.text = rest;
  return d;
}

std::string occ_rewrite_diagnostic(std::string_view line, const OccLineMap& map) {
  OccDiagnostic d = occ_parse_diagnostic(line);
  if (!d.is_diagnostic) return std::string(line);
  std::string out(d.severity);
  out += occ_place_text(map, d.line);
  out += ": ";
  out.append(d.text);
  return out;
}

bool occ_is_error_report(std::string_view line) {
  OccDiagnostic d = occ_parse_diagnostic(line);
  return d.is_diagnostic && d.severity.empty() && d.text.substr(0, 9) == "ERROR -- ";
}

bool occ_is_warning_report(std::string_view line) {
  OccDiagnostic d = occ_parse_diagnostic(line);
  return d.is_diagnostic && d.severity.empty() && d.text.substr(0, 11) == "WARNING -- ";
}

std::vector<std::string> occ_parse_depends(std::string_view rule) {
  std::vector<std::string> files;
  // The target ends at the first colon that is followed by a blank or the
  // end of a line (a file name may hold colons).
  size_t start = 0;
  for (;; ++start) {
    start = rule.find(':', start);
    if (start == std::string_view::npos) return files;
    if (start + 1 == rule.size() || is_blank(rule[start + 1]) || rule[start + 1] == '\n') break;
  }
  std::string name;
  std::set<std::string> seen;
  auto finish = [&] {
    if (!name.empty() && seen.insert(name).second) files.push_back(name);
    name.clear();
  };
  for (size_t i = start + 1; i < rule.size(); ++i) {
    char c = rule[i];
    char next = i + 1 < rule.size() ? rule[i + 1] : '\0';
    if (c == '\\' && next == '\n') {
      finish();
      ++i;
    } else if (c == '\\' && (next == ' ' || next == '#' || next == '\t')) {
      name += next;
      ++i;
    } else if (c == '$' && next == '$') {
      name += '$';
      ++i;
    } else if (is_blank(c)) {
      finish();
    } else if (c == '\n') {
      break;  // the end of the rule
    } else {
      name += c;
    }
  }
  finish();
  return files;
}
