// Tests of the explorer page (occ --explore): the HTML escaping, the way the
// assembly is grouped under source lines and operation headings, the
// diagnostics and dumps on the page, and, in headless Chromium, that
// selecting a source line highlights exactly its instructions.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <map>
// std::regex's own code sets off a false -Wmaybe-uninitialized when built
// with the sanitizers; the pattern matching here is the test's, not the
// compiler's, so that warning is off for this file.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>

#include "driver/occ_explore.h"
#include "tests/occ/occ_support.h"

namespace {

struct EscapeCase {
  const char* text;
  const char* html;
};

TEST(OccHtmlEscape, AnySourceTextIsSafe) {
  const EscapeCase cases[] = {
      {"int a;", "int a;"},
      {"a < b && c > d", "a &lt; b &amp;&amp; c &gt; d"},
      {"\"q\" 'c'", "&quot;q&quot; &#39;c&#39;"},
      {"</script><!--", "&lt;/script&gt;&lt;!--"},
      {"&amp;", "&amp;amp;"},
      {"\t\n", "\t\n"},
      {"\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"\xE9t\xE9", "&#xE9;t&#xE9;"},       // Latin-1
      {"\xA0\xFF", "&#xA0;&#xFF;"},
      {"\x80\x9F", "&#xFFFD;&#xFFFD;"},     // no Latin-1 character for these
      {"\xC2\x85", "&#xFFFD;"},             // U+0085, a control character
      {"\xC3", "&#xC3;"},                   // a sequence cut short
      {"\xC3(", "&#xC3;("},
      {"\xC0\xAF", "&#xC0;&#xAF;"},         // overlong
      {"\xED\xA0\x80", "&#xED;&#xA0;&#xFFFD;"},  // a surrogate
      {"\xF4\x90\x80\x80", "&#xF4;&#xFFFD;&#xFFFD;&#xFFFD;"},  // beyond U+10FFFF
      {"\x01\x1B\r\x7F", "&#x2401;&#x241B;&#x240D;&#x2421;"},
  };
  for (const EscapeCase& c : cases) EXPECT_EQ(occ_html_escape(c.text), c.html) << c.text;
  EXPECT_EQ(occ_html_escape(std::string_view("a\0b", 3)), "a&#x2400;b");
}

// The page's assembly side: each group's key and, per key, its operation
// headings and instruction lines, as the page shows them.
struct PageAsm {
  std::vector<std::string> group_keys;
  std::map<std::string, std::vector<std::string>> headings, instructions;
};

std::string unescape(std::string s) {
  const std::pair<const char*, const char*> refs[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}};
  for (const auto& [from, to] : refs) {
    for (size_t p; (p = s.find(from)) != std::string::npos;) s.replace(p, strlen(from), to);
  }
  return s;
}

PageAsm read_page_asm(const std::string& page) {
  PageAsm a;
  std::regex grp("<div class=\"grp[^\"]*\" data-k=\"([0-9]+-[0-9]+)\">");
  for (std::sregex_iterator it(page.begin(), page.end(), grp), end; it != end; ++it) a.group_keys.push_back((*it)[1]);
  std::regex item("<div class=\"(oh|ins)[^\"]*\" data-k=\"([0-9]+-[0-9]+)\">([^<]*)</div>");
  for (std::sregex_iterator it(page.begin(), page.end(), item), end; it != end; ++it) {
    auto& into = (*it)[1] == "oh" ? a.headings : a.instructions;
    into[(*it)[2]].push_back(unescape((*it)[3]));
  }
  return a;
}

using Lines = std::vector<std::string>;

// a.c for the stand-in onecc; its first line includes ops.h, which makes code.
std::string explorer_project() {
  return make_project({
      {"ops.h", "op push_const_int 1 ; ins subl $8, %esp\n#define ADDR $x\n"},
      {"a.c",
       "#include \"ops.h\"\n"                                                      // 1
       "op push_ext_addr x ; ins subl $8, %esp\n"                                  // 2
       "ins movl ADDR, (%esp)\n"                                                   // 3
       "\n"                                                                        // 4
       "op push_const_int 7 ; ins movl $7, %eax ; ins subl $8, %esp ; ins movl %eax, (%esp)\n"  // 5
       "error bad <thing>\n"                                                       // 6
       "warn w & \"q\"\n"                                                          // 7
       "ins ret\n"},                                                               // 8
  });
}

TEST(OccExplorer, AssemblyIsGroupedUnderItsSourceLines) {
  std::string dir = explorer_project();
  RunResult r = run_occ(dir, {"--explore", "a.c", "-o", "a.html"});
  EXPECT_EQ(r.status, 1) << "onecc reported an error";
  EXPECT_EQ(r.err, "a.c:6: ERROR -- bad <thing>\na.c:7: WARNING -- w & \"q\"\n");
  std::string page = read_text(dir + "/a.html");
  ASSERT_FALSE(page.empty());
  PageAsm a = read_page_asm(page);
  // File 0 is a.c; the header's number is the one of its first line on the page.
  std::smatch m;
  ASSERT_TRUE(std::regex_search(page, m, std::regex("<h2>ops.h</h2>\n<div class=\"sl[^\"]*\" id=\"line-([0-9]+)-1\"")));
  std::string h = m[1];
  EXPECT_NE(h, "0");
  EXPECT_EQ(a.group_keys, (Lines{h + "-1", "0-2", "0-3", "0-5", "0-8"}));
  EXPECT_EQ(a.headings[h + "-1"], (Lines{"# b_push_const_int (1)"}));
  EXPECT_EQ(a.instructions[h + "-1"], (Lines{"\tsubl $8, %esp"}));
  EXPECT_EQ(a.headings["0-2"], (Lines{"# b_push_ext_addr (x)"}));
  EXPECT_EQ(a.instructions["0-2"], (Lines{"\tsubl $8, %esp"}));
  EXPECT_EQ(a.instructions["0-3"], (Lines{"\tmovl $x, (%esp)"}));
  EXPECT_EQ(a.headings["0-5"], (Lines{"# b_push_const_int (7)"}));
  EXPECT_EQ(a.instructions["0-5"], (Lines{"\tmovl $7, %eax", "\tsubl $8, %esp", "\tmovl %eax, (%esp)"}));
  EXPECT_EQ(a.instructions["0-8"], (Lines{"\tret"}));
  // Both files are on the source side, every line with its key.
  EXPECT_NE(page.find("<h2>a.c</h2>"), std::string::npos);
  EXPECT_NE(page.find("<h2>ops.h</h2>"), std::string::npos);
  EXPECT_NE(page.find("id=\"line-0-8\" data-k=\"0-8\""), std::string::npos);
  EXPECT_NE(page.find("id=\"line-" + h + "-2\" data-k=\"" + h + "-2\""), std::string::npos);
  // The diagnostics at their lines, the dumps of -da in their panel.
  EXPECT_NE(page.find("<span class=\"tx\">error bad &lt;thing&gt;</span></div>\n"
                      "<div class=\"dg err\" data-k=\"0-6\">a.c:6: ERROR -- bad &lt;thing&gt;</div>\n"),
            std::string::npos);
  EXPECT_NE(page.find("<div class=\"dg\" data-k=\"0-7\">a.c:7: WARNING -- w &amp; &quot;q&quot;</div>"),
            std::string::npos);
  EXPECT_NE(page.find("<summary>Symbol-table dumps"), std::string::npos);
  EXPECT_NE(page.find("\n\n        Dump: Id  = fake\n</pre>"), std::string::npos);
  EXPECT_TRUE(dir_entries(dir + "/.tmp").empty());
}

TEST(OccExplorer, PageIsSelfContained) {
  std::string dir = explorer_project();
  ASSERT_EQ(run_occ(dir, {"--explore", "a.c"}).status, 1);
  std::string page = read_text(dir + "/a.html");  // the default name
  ASSERT_FALSE(page.empty());
  for (const char* outside : {"http:", "https:", "//", " src=", "<link", "url(", "@import", "<iframe"}) {
    EXPECT_EQ(page.find(outside), std::string::npos) << outside;
  }
  EXPECT_EQ(page.substr(0, 15), "<!DOCTYPE html>");
  EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
}

TEST(OccExplorer, SourceTextIsEscapedAndThePageStaysValidUtf8) {
  std::string src = "ins ret\nx <b> & \"q\" 'c' \xE9 \xC3\xA9 \x80 </script> \x01\n";
  std::string dir = make_project({{"e.c", src}});
  ASSERT_EQ(run_occ(dir, {"--explore", "e.c", "-o", "e.html"}).status, 0);
  std::string page = read_text(dir + "/e.html");
  EXPECT_NE(page.find("<span class=\"tx\">x &lt;b&gt; &amp; &quot;q&quot; &#39;c&#39; &#xE9; \xC3\xA9 &#xFFFD; "
                      "&lt;/script&gt; &#x2401;</span>"),
            std::string::npos);
  EXPECT_EQ(page.find("</script>"), page.rfind("</script>")) << "only the page's own script ends";
  EXPECT_EQ(run_command("iconv -f UTF-8 -t UTF-8 " + shell_quote(dir + "/e.html") + " >/dev/null").status, 0);
}

TEST(OccExplorer, NoPageWhenThePreprocessorFails) {
  std::string dir = make_project({{"e.c", "#include \"missing.h\"\n"}});
  RunResult r = run_occ(dir, {"--explore", "e.c", "-o", "e.html"});
  EXPECT_NE(r.status, 0);
  EXPECT_FALSE(file_exists(dir + "/e.html"));
  EXPECT_TRUE(dir_entries(dir + "/.tmp").empty());
}

// With the real onecc: the page holds every line onecc wrote, in its order,
// and each under the line-number comment that came before it.
TEST(OccExplorer, RealOneccOutputIsShownWhole) {
  std::string dir = make_project({{"p.c",
                                   "#define N 3\n"
                                   "int g;\n"
                                   "int f(int a)\n"
                                   "{\n"
                                   "  int x;\n"
                                   "  x = a + N;\n"
                                   "  while (x < 10)\n"
                                   "    x = x + 1;\n"
                                   "  return x;\n"
                                   "}\n"}});
  RunResult s = run_occ(dir, {"-S", "p.c"}, occ_real_onecc());
  ASSERT_EQ(s.status, 0) << s.err;
  RunResult r = run_occ(dir, {"--explore", "p.c"}, occ_real_onecc());
  ASSERT_EQ(r.status, 0) << r.err;
  std::string page = read_text(dir + "/p.html");
  PageAsm a = read_page_asm(page);
  // The .s file, cut at its line-number comments.  p.c has no include, so
  // onecc's line L is p.c's line L minus the lines of the preprocessor's
  // opening markers, which the -E output tells.
  std::string pre = run_occ(dir, {"-E", "p.c"}).out;
  const std::string first = "# 1 \"p.c\"\n";
  long offset = 0;
  for (size_t p = 0; p < pre.size() && pre.compare(p, first.size(), first) != 0; p = pre.find('\n', p) + 1) ++offset;
  std::map<std::string, Lines> headings, instructions;
  long line = 1;
  bool continues = false;  // the last line was an operation comment
  std::string text = read_text(dir + "/p.s");
  for (size_t p = 0; p < text.size();) {
    size_t e = text.find('\n', p);
    std::string l = text.substr(p, e - p);
    p = e + 1;
    std::smatch m;
    if (std::regex_match(l, m, std::regex(" #\\s*([0-9]+)"))) {
      line = std::stol(m[1]);
      continues = false;
      continue;
    }
    std::string key = "0-" + std::to_string(line - offset - 1);
    bool comment = l.rfind("\t\t\t\t# ", 0) == 0;
    if (comment && l.rfind("\t\t\t\t# b_", 0) != 0 && continues) headings[key].back() += "\n" + l.substr(4);
    else if (comment) headings[key].push_back(l.substr(4));
    else instructions[key].push_back(l);
    continues = comment;
  }
  EXPECT_EQ(a.headings, headings);
  EXPECT_EQ(a.instructions, instructions);
  EXPECT_FALSE(headings.empty());
  EXPECT_NE(page.find("Dump: Id  = f"), std::string::npos) << "-da dumps on the page";
}

// ---------------------------------------------------------------------------
// The page in a browser.

std::string chromium_path() {
  for (const char* p : {"/usr/bin/chromium", "/usr/bin/chromium-browser"}) {
    if (access(p, X_OK) == 0) return p;
  }
  return "";
}

// Runs headless Chromium on `url` with `what` (--dump-dom or --screenshot=...).
RunResult run_chromium(const std::string& chromium, const std::string& url, const std::string& what) {
  std::string profile = scratch_dir() + "/profile";
  std::string cmd = "timeout 120 " + shell_quote(chromium) +
                    " --headless --disable-gpu --disable-quic --no-first-run --disable-background-networking"
                    " --disable-component-update --disable-sync --user-data-dir=" + shell_quote(profile) +
                    (geteuid() == 0 ? " --no-sandbox" : "") + " --window-size=1280,720 " + what + " " +
                    shell_quote(url);
  return run_command(cmd);
}

TEST(OccExplorerBrowser, SelectingALineHighlightsExactlyItsInstructions) {
  std::string chromium = chromium_path();
  if (chromium.empty()) GTEST_SKIP() << "chromium is not installed (apt-get install chromium): page not checked in a browser";
  std::string dir = explorer_project();
  ASSERT_EQ(run_occ(dir, {"--explore", "a.c", "-o", "a.html"}).status, 1);
  std::string url = "file://" + dir + "/a.html#line-0-5";
  RunResult dom = run_chromium(chromium, url, "--dump-dom");
  ASSERT_EQ(dom.status, 0) << dom.err;
  // The page's script has applied the selection of the fragment.
  std::vector<std::string> selected_lines, selected_items;
  std::regex sel("<div class=\"(sl|oh|ins|grp|dg)( [a-z ]*)? sel\"[^>]*data-k=\"([0-9-]+)\">([^<]*)");
  std::regex sl_id("id=\"(line-[0-9-]+)\"");
  for (std::sregex_iterator it(dom.out.begin(), dom.out.end(), sel), end; it != end; ++it) {
    std::string kind = (*it)[1];
    EXPECT_EQ((*it)[3], "0-5") << it->str();
    if (kind == "sl") selected_lines.push_back(it->str());
    if (kind == "oh" || kind == "ins") selected_items.push_back(kind + ":" + unescape((*it)[4]));
  }
  ASSERT_EQ(selected_lines.size(), 1u) << dom.out;
  EXPECT_NE(selected_lines[0].find("id=\"line-0-5\""), std::string::npos);
  EXPECT_EQ(selected_items, (Lines{"oh:# b_push_const_int (7)", "ins:\tmovl $7, %eax", "ins:\tsubl $8, %esp",
                                   "ins:\tmovl %eax, (%esp)"}));
  // The other lines' instructions are there, not highlighted.
  EXPECT_NE(dom.out.find("<div class=\"ins\" data-k=\"0-8\">\tret</div>"), std::string::npos);

  // The picture, kept in the build tree.
  std::string shots = std::string(ONECC_BINARY_DIR) + "/artifacts";
  run_command("mkdir -p " + shell_quote(shots));
  std::string png = shots + "/occ-explorer.png";
  unlink(png.c_str());
  RunResult shot = run_chromium(chromium, url, "--screenshot=" + shell_quote(png));
  ASSERT_EQ(shot.status, 0) << shot.err;
  std::string bytes = read_text(png);
  EXPECT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_GT(bytes.size(), 10000u);
}

}  // namespace
