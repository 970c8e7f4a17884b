// The explorer page generator.  onecc's output is cut into groups at its
// line-number comments (" #    5" opens the group of line 5, taken as it
// is: the scanner writes it when the parser reads the next token, so code
// can land one token late), and each group into blocks headed by the
// operation comments ("\t\t\t\t# b_push_const_int (3)").  Every source line,
// every group, block heading and instruction of that line, and every
// diagnostic about it carry the same data-k="FILE-LINE" key, so the small
// script at the end of the page needs nothing but the key to light up
// both sides.  The page is built as static HTML; the script holds no data.
#include "occ/occ_explore.h"

#include <algorithm>
#include <cstdint>
#include <climits>
#include <cstdio>
#include <map>
#include <set>
#include <utility>

namespace {

using Key = std::pair<int, long>;  // file index, line

// One operation's share of a group. The strings are copies, so a block does not depend on the
// assembly text staying alive.
struct AsmBlock {
  std::string heading;  // the operation comment, or empty for lines before any
  std::vector<std::string> lines;
};

struct AsmGroup {
  Key key;
  std::vector<AsmBlock> blocks;
};

// The text is kept raw here and escaped when the page is written; the key decides under which
// source line it appears.
struct Diagnostic {
  Key key;
  std::string text;  // already in FILE:LINE form
  bool is_error;
};

// Writes a character as a hexadecimal reference, so 0x241B becomes "&#x241B;". The longest result
// is 3 + 8 + 1 characters and the terminating null, 13 bytes, which fits the buffer.
void append_code_point(std::string& out, uint32_t cp) {
  char buf[16];
  snprintf(buf, sizeof buf, "&#x%X;", cp);
  out += buf;
}

// The length of the valid UTF-8 sequence at s[i] (2 to 4), or 0.
size_t utf8_length(std::string_view s, size_t i, uint32_t& cp) {
  // The cast matters where char is signed: without it a byte such as 0xE2 would be negative and
  // match none of the ranges below.
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = byte(i);
  size_t n = 0;
  // The range allowed for the second byte. Some lead bytes narrow it below; the third and fourth
  // bytes take the full 0x80 to 0xBF.
  unsigned char lo = 0x80, hi = 0xBF;
  // Lead bytes 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII.
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
    cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    cp = c & 0x0F;
    // After 0xE0 a lower second byte would be an overlong form, and after 0xED a higher one would
    // encode a surrogate (U+D800 to U+DFFF).
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    cp = c & 0x07;
    // The same for four bytes: 0xF0 needs at least 0x90 to exceed U+FFFF, and 0xF4 at most 0x8F to
    // stay within U+10FFFF.
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is invalid; this check also keeps the loop from
  // reading past the end.
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    unsigned char d = byte(i + k);
    if (d < (k == 1 ? lo : 0x80) || d > (k == 1 ? hi : 0xBF)) return 0;
    // Each further byte adds six bits: E2 80 94 gives 0x2, then 0x80, then 0x2014. On a return of
    // 0, cp may hold a partial value, so callers must test the length first.
    cp = (cp << 6) | (d & 0x3F);
  }
  return n;
}

std::string cut_note(size_t bytes) { return std::to_string(bytes) + " more bytes not shown"; }

// File index and line as "0-12". The script's fragment pattern expects this form of digits, a
// hyphen and digits, so the two must change together.
std::string key_text(Key k) { return std::to_string(k.first) + "-" + std::to_string(k.second); }

// Starts with a blank so that it can follow a tag name or another attribute directly. The value is
// made of numbers and hyphens and needs no escaping.
std::string key_attr(Key k) { return " data-k=\"" + key_text(k) + "\""; }

// Tells whether the whole line is a line-number comment. The number may have been changed even
// when the result is false, so it counts only after true.
bool is_lineno_comment(std::string_view line, long& number) {
  // " #%5d": a blank, '#', then the number right-aligned in five columns.
  if (line.size() < 3 || line.substr(0, 2) != " #") return false;
  size_t i = 2;
  while (i < line.size() && line[i] == ' ') ++i;
  if (i == line.size()) return false;
  number = 0;
  for (; i < line.size(); ++i) {
    if (line[i] < '0' || line[i] > '9') return false;
    // Once the value has reached a billion, further digits are still checked but no longer added,
    // which bounds it: "12345678901" gives 1234567890.
    if (number < 1000000000L) number = number * 10 + (line[i] - '0');
  }
  return true;
}

// The prefix is six characters, four tabs, '#' and a blank, and group_assembly's offsets 4 and 6
// rest on that length. A shorter line simply compares unequal.
bool is_operation_comment(std::string_view line) { return line.substr(0, 6) == "\t\t\t\t# "; }

// Returns views into the text, which must outlive them. Empty lines are kept, but a final newline
// adds none: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  return lines;
}

// Walks the assembly once, holding the key of the latest line-number comment. That number passes
// through the line map, as a diagnostic's does in split_messages, so both sides end up with
// comparable keys.
std::vector<AsmGroup> group_assembly(const OccExploreInput& in) {
  std::vector<AsmGroup> groups;
  auto key_of = [&](long line) {
    OccPlace p = occ_place_of(in.map, line);
    return Key{p.file, p.line};
  };
  Key current = key_of(1);
  for (std::string_view line : split_lines(in.assembly)) {
    long number = 0;
    if (is_lineno_comment(line, number)) {
      current = key_of(number);
      continue;
    }
    // A group is opened by the first line that needs it, not by the number comment, so numbers
    // without code leave no empty groups. A comment that maps to the same place again continues
    // the group.
    if (groups.empty() || groups.back().key != current) groups.push_back({current, {}});
    std::vector<AsmBlock>& blocks = groups.back().blocks;
    if (is_operation_comment(line)) {
      // An operation's comment may go on over further comment lines
      // ("#              .LC2)"): they belong to its heading.
      bool goes_on = line.substr(6, 2) != "b_" && !blocks.empty() && !blocks.back().heading.empty() &&
                     blocks.back().lines.empty();
      // Cutting at 4 drops the tabs and keeps the '#'. A continuation is joined with a newline,
      // which the heading's "white-space: pre" style shows as a line break.
      if (goes_on) blocks.back().heading += "\n" + std::string(line.substr(4));
      else blocks.push_back({std::string(line.substr(4)), {}});
      continue;
    }
    // Instructions that come before any operation comment in their group need a block without a
    // heading. This also happens when a new line number falls in the middle of an operation's
    // code.
    if (blocks.empty()) blocks.push_back({});
    blocks.back().lines.emplace_back(line);
  }
  return groups;
}

// Sorts onecc's messages: lines that parse as diagnostics get a key and rewritten text, and the
// rest, such as the symbol-table dump, are gathered in their order in `other`, each with its
// newline put back.
void split_messages(const OccExploreInput& in, std::vector<Diagnostic>& diags, std::string& other) {
  for (std::string_view line : split_lines(in.messages)) {
    OccDiagnostic d = occ_parse_diagnostic(line);
    if (!d.is_diagnostic) {
      other.append(line);
      other += '\n';
      continue;
    }
    OccPlace p = occ_place_of(in.map, d.line);
    diags.push_back({{p.file, p.line}, occ_rewrite_diagnostic(line, in.map), occ_is_error_report(line) || !d.severity.empty()});
  }
}

// The class names must match those occ_explore_page writes, and "hov" and "sel" those the script
// toggles. The "sel" rule follows "hov" so that a selected line keeps its colour under the mouse.
const char* kStyle = R"(
* { box-sizing: border-box; }
html, body { margin: 0; height: 100%; }
body { display: flex; flex-direction: column; font: 13px/1.45 ui-monospace, "DejaVu Sans Mono", monospace;
  color: #1d1f21; background: #fafafa; overflow: hidden; }
header { padding: 6px 12px; background: #263238; color: #eceff1; display: flex; gap: 18px; align-items: baseline; }
header h1 { font-size: 15px; margin: 0; font-weight: 600; }
header .status.bad { color: #ff8a80; }
main { flex: 1; min-height: 0; display: flex; }
.pane { flex: 1; min-width: 0; overflow: auto; border-right: 1px solid #cfd8dc; background: #fff; }
.pane h2 { position: sticky; top: 0; margin: 0; padding: 3px 10px; font-size: 12px; background: #eceff1;
  border-bottom: 1px solid #cfd8dc; z-index: 1; }
.sl { display: flex; white-space: pre; tab-size: 8; cursor: pointer; scroll-margin-top: 2em; }
.sl .ln { flex: none; width: 5em; padding-right: 10px; text-align: right; color: #90a4ae; user-select: none; }
.sl .tx { flex: 1; }
.sl.has .ln { color: #37474f; font-weight: 600; }
.sl.missing .tx { color: #b0bec5; font-style: italic; }
.dg { margin: 1px 0 3px 5em; padding: 1px 8px; white-space: pre-wrap; border-left: 3px solid #f9a825;
  background: #fff8e1; }
.dg.err { border-color: #d32f2f; background: #ffebee; }
.sl.bad .ln { color: #d32f2f; }
.grp { border-bottom: 1px solid #eceff1; padding: 2px 0 4px; cursor: pointer; scroll-margin-top: 24px; }
.gh { padding: 0 10px; color: #607d8b; white-space: pre; overflow: hidden; text-overflow: ellipsis; }
.gh .gsrc { color: #90a4ae; margin-left: 1em; }
.op { margin: 0 0 0 1.5em; }
.oh { color: #2e7d32; white-space: pre; margin-left: -0.75em; }
.ins { white-space: pre; tab-size: 8; }
.hov { background: #fff9c4; }
.sel, .sel.hov { background: #ffe082; }
.sl.sel { box-shadow: inset 3px 0 #ff6f00; }
details#dumps { max-height: 40vh; overflow: auto; border-top: 1px solid #cfd8dc; background: #f5f5f5; }
details#dumps summary { padding: 4px 12px; cursor: pointer; font-weight: 600; }
details#dumps pre { margin: 0; padding: 4px 12px 10px; tab-size: 8; }
)";

// Selecting or hovering anything with a data-k key lights up everything with
// the same key and brings the other side's first such element into view.
// The fragment "#line-F-L" selects line L of file F when the page opens.
const char* kScript = R"(
(function () {
  var hovered = null, selected = null;
  function all(k) { return document.querySelectorAll('[data-k="' + k + '"]'); }
  function paint(k, cls, on) { if (k) all(k).forEach(function (e) { e.classList.toggle(cls, on); }); }
  function reveal(k, pane) {
    var p = document.getElementById(pane), e = p.querySelector('[data-k="' + k + '"]');
    if (!e) return;
    var pr = p.getBoundingClientRect(), er = e.getBoundingClientRect(), top = pr.top + 24;
    if (er.top >= top && er.bottom <= pr.bottom) return;
    e.scrollIntoView({block: pane === 'src' ? 'center' : 'start'});
  }
  function keyOf(t) { var e = t.closest && t.closest('[data-k]'); return e ? e.getAttribute('data-k') : null; }
  function paneOf(t) { var e = t.closest && t.closest('.pane'); return e ? e.id : null; }
  function other(pane) { return pane === 'src' ? 'asm' : 'src'; }
  function select(k) {
    paint(selected, 'sel', false);
    selected = k;
    paint(k, 'sel', true);
    try { history.replaceState(null, '', k ? '#line-' + k : '#'); } catch (err) {}
  }
  document.addEventListener('mouseover', function (ev) {
    var k = keyOf(ev.target);
    if (k === hovered) return;
    paint(hovered, 'hov', false);
    hovered = k;
    paint(k, 'hov', true);
    var pane = paneOf(ev.target);
    if (k && pane) reveal(k, other(pane));
  });
  document.addEventListener('click', function (ev) {
    var k = keyOf(ev.target), pane = paneOf(ev.target);
    if (!k || !pane) return;
    select(k === selected ? null : k);
    if (selected) reveal(k, other(pane));
  });
  document.addEventListener('keydown', function (ev) {
    if (!selected || (ev.key !== 'ArrowDown' && ev.key !== 'ArrowUp')) return;
    var lines = Array.prototype.slice.call(document.querySelectorAll('#src .sl'));
    var i = lines.findIndex(function (e) { return e.getAttribute('data-k') === selected; });
    var next = lines[i + (ev.key === 'ArrowDown' ? 1 : -1)];
    if (!next) return;
    ev.preventDefault();
    select(next.getAttribute('data-k'));
    reveal(selected, 'src');
    reveal(selected, 'asm');
  });
  function fromFragment() {
    var m = /^#line-(\d+-\d+)$/.exec(location.hash);
    if (!m) return;
    select(m[1]);
    reveal(m[1], 'src');
    reveal(m[1], 'asm');
  }
  window.addEventListener('hashchange', fromFragment);
  fromFragment();
})();
)";

}  // namespace

// Makes text fit for both element content and quoted attributes. Control characters and malformed
// bytes are replaced by visible characters, so the page stays valid UTF-8 whatever the input
// holds.
std::string occ_html_escape(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (size_t i = 0; i < text.size(); ++i) {
    // Unsigned, because with a signed char the bytes from 0x80 up would be negative and pass the
    // test for control characters below.
    unsigned char c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '&': out += "&amp;"; continue;
      case '<': out += "&lt;"; continue;
      case '>': out += "&gt;"; continue;
      case '"': out += "&quot;"; continue;
      case '\'': out += "&#39;"; continue;
      // Tab and newline stay as they are, since the page's styles lay them out; the other control
      // characters are replaced below.
      case '\t':
      case '\n': out += static_cast<char>(c); continue;
      default: break;
    }
    // Unicode's control pictures start at U+2400 in the order of the codes, so escape (0x1B) is
    // shown as U+241B. Delete has its picture apart, at U+2421.
    if (c < 0x20) {
      append_code_point(out, 0x2400 + c);
      continue;
    }
    if (c == 0x7F) {
      append_code_point(out, 0x2421);
      continue;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    uint32_t cp = 0;
    size_t n = utf8_length(text, i, cp);
    if (n == 0) {
      // A byte outside valid UTF-8 is shown as the Latin-1 character of that value from 0xA0 up,
      // otherwise as the replacement character. One byte is consumed, so decoding resumes at the
      // next.
      append_code_point(out, c >= 0xA0 ? c : 0xFFFD);
      continue;
    }
    if (cp < 0xA0) append_code_point(out, 0xFFFD);  // a C1 control character
    else out.append(text.substr(i, n));
    // The loop's own increment accounts for the remaining byte of the sequence.
    i += n - 1;
  }
  return out;
}

// Collects the groups and diagnostics first, because the source side, written before the assembly
// side, must already know which lines have code or errors and which lie beyond a file's end.
std::string occ_explore_page(const OccExploreInput& in) {
  std::vector<AsmGroup> groups = group_assembly(in);
  std::vector<Diagnostic> diags;
  std::string other;
  split_messages(in, diags, other);

  int nfiles = static_cast<int>(in.map.files.size());
  // At least one file is shown even with an empty map; file_name then calls it "<stdin>".
  size_t nshown = nfiles > 0 ? static_cast<size_t>(nfiles) : 1;
  // The sets are ordered by file and then line, which lets the source side below pick one file's
  // lines out of `referenced` as a range.
  std::set<Key> with_code, with_error, referenced;
  std::map<Key, std::vector<size_t>> diags_at;
  std::vector<bool> shown(nshown, false);
  // The first file appears even if nothing refers to it; the others appear once a group or
  // diagnostic does.
  shown[0] = true;
  auto note = [&](Key k) {
    // Keys outside the files shown are dropped here, since the index into `shown` would otherwise
    // be out of range.
    if (k.first < 0 || static_cast<size_t>(k.first) >= nshown) return;
    shown[k.first] = true;
    referenced.insert(k);
  };
  for (const AsmGroup& g : groups) {
    with_code.insert(g.key);
    note(g.key);
  }
  int errors = 0, warnings = 0;
  for (size_t i = 0; i < diags.size(); ++i) {
    const Diagnostic& d = diags[i];
    note(d.key);
    // Stores indices in the order of arrival, so several diagnostics on one line keep the order in
    // which onecc gave them.
    diags_at[d.key].push_back(i);
    if (d.is_error) {
      with_error.insert(d.key);
      ++errors;
    } else {
      ++warnings;
    }
  }

  // The source lines of each file shown, so group headings can quote them.
  std::vector<std::vector<std::string_view>> lines(nshown);
  for (size_t f = 0; f < nshown; ++f) {
    // A file without source text keeps an empty list, and its referenced lines then appear as
    // "missing" ones. The views point into in.sources.
    if (f < in.sources.size()) lines[f] = split_lines(in.sources[f]);
  }
  auto source_line = [&](Key k) -> std::string_view {
    if (k.first < 0 || k.first >= static_cast<int>(lines.size())) return {};
    const auto& ls = lines[k.first];
    // Lines count from 1 and the vector from 0; a line outside the file yields an empty quote.
    return k.second >= 1 && k.second <= static_cast<long>(ls.size()) ? ls[k.second - 1] : std::string_view();
  };
  auto file_name = [&](int f) -> std::string {
    return f < nfiles ? in.map.files[f] : std::string("<stdin>");
  };

  std::string title = occ_html_escape(file_name(0));
  std::string page;
  // Only a first estimate to save reallocations; the string grows beyond it if need be.
  page.reserve(4096 + in.assembly.size() * 2 + in.messages.size());
  page += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + title +
          " \xE2\x80\x94 occ explorer</title>\n<style>";
  page += kStyle;
  page += "</style>\n</head>\n<body>\n<header><h1>" + title + "</h1>";
  // A reported error marks the page as failed even when the exit status is 0, and a nonzero status
  // does so without any error.
  bool failed = in.status != 0 || errors > 0;
  page += "<span class=\"status" + std::string(failed ? " bad" : "") + "\">onecc exit status " +
          std::to_string(in.status) + ", " + std::to_string(errors) + (errors == 1 ? " error, " : " errors, ") +
          std::to_string(warnings) + (warnings == 1 ? " warning" : " warnings") + "</span>";
  page += "<span>hover or click a line; the address keeps the selection</span></header>\n<main>\n";

  // The source side: each file's lines, and the lines beyond its end that
  // code or diagnostics are attributed to (never a whole range up to them).
  page += "<div class=\"pane\" id=\"src\">\n";
  for (size_t f = 0; f < nshown; ++f) {
    if (!shown[f]) continue;
    std::string unshown = f < in.unshown.size() ? in.unshown[f] : std::string();
    page += "<h2>" + occ_html_escape(file_name(static_cast<int>(f))) +
            (unshown.empty() ? std::string() : " (" + occ_html_escape(unshown) + ")") + "</h2>\n";
    long size = static_cast<long>(lines[f].size());
    // Built in ascending order without repeats: referenced numbers below 1, the file's own lines,
    // then referenced numbers past its end. With 10 lines and references to 3, 12 and 40 that
    // gives 1 to 10, 12 and 40.
    std::vector<long> numbers;
    for (auto it = referenced.lower_bound({static_cast<int>(f), LONG_MIN}); it != referenced.end() && it->first ==
         static_cast<int>(f) && it->second < 1; ++it) {
      numbers.push_back(it->second);
    }
    for (long n = 1; n <= size; ++n) numbers.push_back(n);
    // upper_bound starts strictly after the last real line, so a referenced line inside the file
    // is not listed twice.
    for (auto it = referenced.upper_bound({static_cast<int>(f), size}); it != referenced.end() && it->first ==
         static_cast<int>(f); ++it) {
      numbers.push_back(it->second);
    }
    for (long n : numbers) {
      Key k{static_cast<int>(f), n};
      bool present = n >= 1 && n <= size;
      std::string cls = "sl";
      if (with_code.count(k)) cls += " has";
      if (with_error.count(k)) cls += " bad";
      if (!present) cls += " missing";
      // The id is the one the script puts in the address as "#line-F-L", and as the numbers do not
      // repeat within a file, it is unique on the page.
      page += "<div class=\"" + cls + "\" id=\"line-" + key_text(k) + "\"" + key_attr(k) + "><span class=\"ln\">" +
              std::to_string(n) + "</span><span class=\"tx\">" +
              (present ? occ_html_escape(lines[f][n - 1]) : std::string()) + "</span></div>\n";
      auto at = diags_at.find(k);
      if (at == diags_at.end()) continue;
      for (size_t i : at->second) {
        page += "<div class=\"dg" + std::string(diags[i].is_error ? " err" : "") + "\"" + key_attr(k) + ">" +
                occ_html_escape(diags[i].text) + "</div>\n";
      }
    }
  }
  page += "</div>\n";

  // The assembly side.
  page += "<div class=\"pane\" id=\"asm\">\n<h2>assembly</h2>\n";
  // Groups carry the key but no id, since several groups can belong to one source line.
  for (const AsmGroup& g : groups) {
    std::string k = key_attr(g.key);
    page += "<div class=\"grp\"" + k + "><div class=\"gh\">" + occ_html_escape(file_name(g.key.first)) + ":" +
            std::to_string(g.key.second) + "<span class=\"gsrc\">" + occ_html_escape(source_line(g.key)) +
            "</span></div>\n";
    for (const AsmBlock& b : g.blocks) {
      page += "<div class=\"op\">";
      // The heading and the instructions repeat the group's key so that each is highlighted
      // itself, not just the box around them.
      if (!b.heading.empty()) page += "<div class=\"oh\"" + k + ">" + occ_html_escape(b.heading) + "</div>";
      for (const std::string& line : b.lines) page += "<div class=\"ins\"" + k + ">" + occ_html_escape(line) + "</div>";
      page += "</div>\n";
    }
    page += "</div>\n";
  }
  if (groups.empty()) page += "<div class=\"gh\">(no assembly)</div>\n";
  if (in.assembly_cut > 0) page += "<div class=\"gh\">(" + cut_note(in.assembly_cut) + ")</div>\n";
  page += "</div>\n</main>\n";

  // Added before the test for emptiness below, so that messages cut down to nothing show this note
  // and not "(none)".
  if (in.messages_cut > 0) other += "(" + cut_note(in.messages_cut) + ")\n";
  page += "<details id=\"dumps\"><summary>Symbol-table dump and other output of onecc -d</summary><pre>" +
          (other.empty() ? std::string("(none)") : occ_html_escape(other)) + "</pre></details>\n";
  page += "<script>";
  // Inserted unescaped, as the style is: browsers do not decode character references inside these
  // elements. The text must therefore never contain a closing script tag.
  page += kScript;
  page += "</script>\n</body>\n</html>\n";
  return page;
}
