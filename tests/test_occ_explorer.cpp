// Tests of the explorer page (occ --explore): the HTML escaping, the way the
// assembly is grouped under source lines and operation headings, the
// diagnostics and dumps on the page, and, in headless Chromium, that
// selecting a source line highlights exactly its instructions.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <cstring>
#include <map>
// std::regex's own code sets off a false -Wmaybe-uninitialized when built
// with the sanitizers; the pattern matching here is the test's, not the
// compiler's, so that warning is off for this file.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>

#include "occ/occ_explore.h"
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
  EXPECT_NE(page.find("<summary>Symbol-table dump and other output of onecc -d</summary>"), std::string::npos);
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

// A far line number (from #line) shows that line, not every line up to it.
TEST(OccExplorer, FarLineNumbersStayCheap) {
  std::string dir = make_project({{"far.c", "ins nop\n#line 1000000000\nins ret\n"}});
  ASSERT_EQ(run_occ(dir, {"--explore", "far.c"}).status, 0);
  std::string page = read_text(dir + "/far.html");
  EXPECT_NE(page.find("<div class=\"sl has missing\" id=\"line-0-1000000000\""), std::string::npos);
  EXPECT_NE(page.find("<div class=\"ins\" data-k=\"0-1000000000\">\tret</div>"), std::string::npos);
  EXPECT_LT(page.size(), 20000u);
}

// A compile that stops early still gets its page, with what onecc wrote
// before it stopped and the message at its line; occ's status says it failed.
TEST(OccExplorer, PageOfACompileThatStopped) {
  std::string dir = make_project({{"s.c", "ins nop\n\nsyntax\nins ret\n"}});
  RunResult r = run_occ(dir, {"--explore", "s.c"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "s.c:3: ERROR -- syntax error (column 1)\n");
  std::string page = read_text(dir + "/s.html");
  EXPECT_NE(page.find("onecc exit status 1, 1 error, 0 warnings"), std::string::npos);
  EXPECT_NE(page.find("<div class=\"dg err\" data-k=\"0-3\">s.c:3: ERROR -- syntax error (column 1)</div>"),
            std::string::npos);
  EXPECT_NE(page.find("<div class=\"ins\" data-k=\"0-1\">\tnop</div>"), std::string::npos);
  EXPECT_EQ(page.find("\tret</div>"), std::string::npos);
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
  EXPECT_NE(page.find("Dump: Id  = f"), std::string::npos) << "the dump of -d on the page";
}

// The explorer's cost grows with the program, not with its square: for
// twice the functions, occ's peak memory (with onecc's and the other
// tools') and the page are each at most about twice as large.
TEST(OccExplorer, CostGrowsWithTheProgram) {
  long peak[2] = {0, 0};
  size_t page[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    int functions = 1000 * (i + 1);
    SCOPED_TRACE(std::to_string(functions) + " functions");
    std::string src = "int printf(char *fmt, ...);\n";
    for (int k = 0; k < functions; ++k)
      src += "int f" + std::to_string(k) + "(int a) { return a + " + std::to_string(k) + "; }\n";
    src += "int main() { return f0(1); }\n";
    std::string dir = make_project({{"p.c", src}});
    RunResult r;
    peak[i] = peak_memory_kb(occ_line(dir, {"--explore", "p.c"}, occ_real_onecc()), &r);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_GT(peak[i], 0);
    page[i] = read_text(dir + "/p.html").size();
    ASSERT_GT(page[i], 0u);
  }
  EXPECT_LE(double(peak[1]), 2.25 * double(peak[0])) << "peak memory in kB: " << peak[0] << ", " << peak[1];
  EXPECT_LE(double(page[1]), 2.25 * double(page[0])) << "page bytes: " << page[0] << ", " << page[1];
}

// Line markers can name any file; the page shows only the files that the
// preprocessor read, each up to a size, so that no #line copies another
// file into it, eats memory or waits for input.
TEST(OccExplorer, ShowsOnlyTheFilesThePreprocessorRead) {
  std::string dir = make_project({
      {"secret.txt", "TOPSECRET\n"},
      {"ops.h", "ins nop\n"},
      {"big.h", "ins nop\n/*" + std::string(17 << 20, 'x') + "*/\n"},
      {"a.c",
       "#include \"ops.h\"\n"
       "#include \"big.h\"\n"
       "ins movl $1, %eax\n"
       "#line 1 \"secret.txt\"\n"
       "ins ret\n"
       "#line 1 \"/dev/zero\"\n"
       "ins ret\n"
       "#line 1 \"/dev/stdin\"\n"
       "ins ret\n"},
  });
  ASSERT_EQ(run_command("mkfifo " + shell_quote(dir + "/fifo")).status, 0);
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  const std::string limit;  // the sanitizers cannot run under a virtual memory limit
#else
  const std::string limit = "ulimit -v 4000000 &&";
#endif
  // Standard input is a FIFO that occ itself holds open for writing: a read
  // of /dev/stdin would wait for ever (here for at most two minutes).
  RunResult r = run_command(occ_line(dir, {"--explore", "a.c"}, occ_fake_onecc(), "timeout 120", limit) +
                            " 0<>fifo");
  EXPECT_EQ(r.status, 0) << r.err;
  std::string page = read_text(dir + "/a.html");
  EXPECT_EQ(page.find("TOPSECRET"), std::string::npos);
  for (const char* name : {"secret.txt", "/dev/zero", "/dev/stdin"}) {
    EXPECT_NE(page.find("<h2>" + std::string(name) + " (not a file the preprocessor read)</h2>\n"
                        "<div class=\"sl has missing\""),
              std::string::npos)
        << name;
  }
  EXPECT_NE(page.find("<h2>big.h (larger than 16 MiB)</h2>"), std::string::npos);
  EXPECT_NE(page.find("<h2>ops.h</h2>\n<div class=\"sl has\" id=\"line-"), std::string::npos);
  EXPECT_NE(page.find("<span class=\"tx\">ins nop</span>"), std::string::npos);
  EXPECT_LT(page.size(), size_t{1} << 20);
  EXPECT_TRUE(dir_entries(dir + "/.tmp").empty());
}

// ---------------------------------------------------------------------------
// The page in a browser.

std::string chromium_path() {
  for (const char* p : {"/usr/bin/chromium", "/usr/bin/chromium-browser"}) {
    if (access(p, X_OK) == 0) return p;
  }
  return "";
}

// Runs headless Chromium on `url` with `what` (--dump-dom or --screenshot=...),
// each time with a new empty profile; a run that fails (a busy machine) is
// tried once more.
RunResult run_chromium(const std::string& chromium, const std::string& url, const std::string& what) {
  RunResult r;
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::string profile = scratch_dir() + "/profile";
    std::string cmd = "timeout 120 " + shell_quote(chromium) +
                      " --headless --disable-gpu --disable-quic --no-first-run --disable-background-networking"
                      " --disable-component-update --disable-sync --user-data-dir=" + shell_quote(profile) +
                      (geteuid() == 0 ? " --no-sandbox" : "") + " --window-size=1280,720 " + what + " " +
                      shell_quote(url);
    r = run_command(cmd);
    if (r.status == 0) break;
  }
  return r;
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

// Headless Chromium driven through the DevTools protocol on a pipe
// (--remote-debugging-pipe: commands on its fd 3, answers on its fd 4, each
// message a JSON text ended by a NUL byte), so that the test can move the
// mouse and click like a user.
struct Browser {
  pid_t pid = -1;
  int to = -1, from = -1;
  int next_id = 1;
  std::string session;
  std::string pending;  // bytes read but not yet taken apart
  bool failed = false;
};

std::string json_string(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out + "\"";
}

// Sends a command and returns the answer with its id (events are skipped).
// Gives up after 20 seconds without an answer.
std::string cdp(Browser& b, const std::string& method, const std::string& params = "{}") {
  if (b.failed) return "";
  int id = b.next_id++;
  std::string msg = "{\"id\":" + std::to_string(id) + ",\"method\":\"" + method + "\",\"params\":" + params +
                    (b.session.empty() ? "" : ",\"sessionId\":\"" + b.session + "\"") + "}";
  msg += '\0';
  if (write(b.to, msg.data(), msg.size()) != static_cast<ssize_t>(msg.size())) b.failed = true;
  std::string prefix = "{\"id\":" + std::to_string(id) + ",";
  while (!b.failed) {
    for (size_t nul; (nul = b.pending.find('\0')) != std::string::npos;) {
      std::string one = b.pending.substr(0, nul);
      b.pending.erase(0, nul + 1);
      if (one.rfind(prefix, 0) == 0) return one;
    }
    pollfd p{b.from, POLLIN, 0};
    char buf[65536];
    ssize_t n = poll(&p, 1, 20000) == 1 ? read(b.from, buf, sizeof buf) : -1;
    if (n <= 0) b.failed = true;
    else b.pending.append(buf, static_cast<size_t>(n));
  }
  return "";
}

// The string an expression evaluated to in the page (it must give a string).
std::string evaluate(Browser& b, const std::string& expression) {
  std::string answer = cdp(b, "Runtime.evaluate",
                           "{\"expression\":" + json_string(expression) + ",\"awaitPromise\":true}");
  size_t at = answer.find("\"value\":\"");
  if (at == std::string::npos) return "(no value: " + answer + ")";
  std::string value;
  for (size_t i = at + 9; i < answer.size() && answer[i] != '"'; ++i) {
    if (answer[i] == '\\' && i + 1 < answer.size()) {
      char e = answer[++i];
      value += e == 'n' ? '\n' : e == 't' ? '\t' : e;
      continue;
    }
    value += answer[i];
  }
  return value;
}

bool start_browser(Browser& b, const std::string& chromium, const std::string& url) {
  int to[2], from[2];
  if (pipe(to) != 0 || pipe(from) != 0) return false;
  std::string profile = "--user-data-dir=" + scratch_dir() + "/profile";
  b.pid = fork();
  if (b.pid == 0) {
    dup2(to[0], 3);
    dup2(from[1], 4);
    for (int fd : {to[0], to[1], from[0], from[1]}) {
      if (fd > 4) close(fd);
    }
    std::vector<const char*> argv = {chromium.c_str(), "--headless", "--disable-gpu", "--disable-quic",
                                     "--no-first-run", "--disable-background-networking",
                                     "--disable-component-update", "--disable-sync", profile.c_str(),
                                     "--remote-debugging-pipe", "--window-size=1280,720"};
    if (geteuid() == 0) argv.push_back("--no-sandbox");
    argv.push_back(url.c_str());
    argv.push_back(nullptr);
    int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 2);
    execv(chromium.c_str(), const_cast<char**>(argv.data()));
    _exit(127);
  }
  close(to[0]);
  close(from[1]);
  b.to = to[1];
  b.from = from[0];
  std::string targets = cdp(b, "Target.getTargets");
  size_t page = targets.find("\"type\":\"page\"");
  size_t id = targets.rfind("\"targetId\":\"", page);
  if (page == std::string::npos || id == std::string::npos) return false;
  std::string target = targets.substr(id + 12, targets.find('"', id + 12) - id - 12);
  std::string attached = cdp(b, "Target.attachToTarget", "{\"targetId\":\"" + target + "\",\"flatten\":true}");
  size_t s = attached.find("\"sessionId\":\"");
  if (s == std::string::npos) return false;
  b.session = attached.substr(s + 13, attached.find('"', s + 13) - s - 13);
  // The page target can still hold the empty first document: wait (at most
  // 20 seconds) until the page itself has loaded.
  for (int i = 0; i < 400 && !b.failed; ++i) {
    if (evaluate(b, "location.protocol + document.readyState") == "file:complete") return true;
    usleep(50000);
  }
  return false;
}

void stop_browser(Browser& b) {
  if (b.pid <= 0) return;
  b.session.clear();
  cdp(b, "Browser.close");
  close(b.to);
  close(b.from);
  int status;
  for (int i = 0; i < 100 && waitpid(b.pid, &status, WNOHANG) == 0; ++i) usleep(100000);
  if (waitpid(b.pid, &status, WNOHANG) == 0) {
    kill(b.pid, SIGKILL);
    waitpid(b.pid, &status, 0);
  }
}

// Moves the mouse to the middle of the element `selector` (and clicks).
void point_at(Browser& b, const std::string& selector, bool click) {
  std::string where = evaluate(b, "(() => { const r = document.querySelector('" + selector +
                                      "').getBoundingClientRect(); return (r.left + 20) + ' ' + "
                                      "(r.top + r.height / 2); })()");
  std::string x = where.substr(0, where.find(' ')), y = where.substr(where.find(' ') + 1);
  std::string at = ",\"x\":" + x + ",\"y\":" + y;
  cdp(b, "Input.dispatchMouseEvent", "{\"type\":\"mouseMoved\"" + at + "}");
  if (!click) return;
  cdp(b, "Input.dispatchMouseEvent", "{\"type\":\"mousePressed\",\"button\":\"left\",\"clickCount\":1" + at + "}");
  cdp(b, "Input.dispatchMouseEvent", "{\"type\":\"mouseReleased\",\"button\":\"left\",\"clickCount\":1" + at + "}");
}

// The distinct keys of the elements with class `cls`, and whether the first
// element of `key` in `pane` is inside the pane's visible area.
const char* kMarked = "[...new Set([...document.querySelectorAll('.CLS')].map(e => e.dataset.k))].join(' ')";

std::string marked(Browser& b, const std::string& cls) {
  std::string js = kMarked;
  js.replace(js.find("CLS"), 3, cls);
  return evaluate(b, js);
}

std::string visible(Browser& b, const std::string& pane, const std::string& key) {
  return evaluate(b, "(() => { const p = document.getElementById('" + pane + "').getBoundingClientRect();"
                     " const r = document.querySelector('#" + pane + " [data-k=\"" + key + "\"]')"
                     ".getBoundingClientRect(); return r.top >= p.top && r.top < p.bottom ? 'yes' : 'no'; })()");
}

// What the interaction below saw, step by step.
struct Observed {
  std::string asm_shown_before, hovered_src, hovered_ins, asm_shown_after;
  std::string hovered_asm, src_line_lit, src_shown, selected, hash, selected_after_key;
};

// Hovers, clicks and presses a key in the page; false when the browser
// stopped answering (the page's behaviour is judged from `seen` only after).
bool interact(const std::string& chromium, const std::string& url, Observed& seen, std::string& trouble) {
  Browser b;
  if (!start_browser(b, chromium, url)) {
    stop_browser(b);
    trouble = "could not drive chromium through --remote-debugging-pipe";
    return false;
  }
  // Hovering source line 100 lights up its instructions and brings them into view.
  seen.asm_shown_before = visible(b, "asm", "0-100");
  evaluate(b, "(document.getElementById('line-0-100').scrollIntoView({block: 'center'}), 'ok')");
  point_at(b, "#line-0-100", false);
  seen.hovered_src = marked(b, "hov");
  seen.hovered_ins = evaluate(b, "[...document.querySelectorAll('.ins.hov')].map(e => e.textContent).join('|')");
  seen.asm_shown_after = visible(b, "asm", "0-100");
  // And the other way: hovering an instruction lights up its source line and shows it.
  evaluate(b, "(document.querySelector('#asm [data-k=\"0-3\"]').scrollIntoView(), 'ok')");
  point_at(b, "#asm .ins[data-k=\"0-3\"]", false);
  seen.hovered_asm = marked(b, "hov");
  seen.src_line_lit = evaluate(b, "document.querySelector('#src .hov').id");
  seen.src_shown = visible(b, "src", "0-3");
  // Clicking selects, and the address remembers it.
  point_at(b, "#asm .ins[data-k=\"0-3\"]", true);
  seen.selected = marked(b, "sel");
  seen.hash = evaluate(b, "location.hash");
  // The arrow key moves the selection to the next line.
  cdp(b, "Input.dispatchKeyEvent", "{\"type\":\"rawKeyDown\",\"key\":\"ArrowDown\",\"code\":\"ArrowDown\","
                                   "\"windowsVirtualKeyCode\":40}");
  seen.selected_after_key = marked(b, "sel");
  bool answered = !b.failed;
  if (!answered) trouble = "chromium stopped answering";
  stop_browser(b);
  return answered;
}

// A project whose long.c has 120 lines, each with its own instruction (far
// more than one screen), and its page long.html; "" when occ failed.
std::string long_page_project() {
  std::string src;
  for (int i = 1; i <= 120; ++i) src += "op line " + std::to_string(i) + " ; ins movl $" + std::to_string(i) + ", %eax\n";
  std::string dir = make_project({{"long.c", src}});
  return run_occ(dir, {"--explore", "long.c"}).status == 0 ? dir : "";
}

TEST(OccExplorerBrowser, HoverAndClickLinkBothSides) {
  std::string chromium = chromium_path();
  if (chromium.empty()) GTEST_SKIP() << "chromium is not installed (apt-get install chromium): page not checked in a browser";
  std::string dir = long_page_project();
  ASSERT_FALSE(dir.empty());
  // A browser that stops answering (a busy machine) gets two more tries;
  // what the page does is judged on the first complete run.
  Observed seen;
  std::string trouble;
  bool complete = false;
  for (int attempt = 0; attempt < 3 && !complete; ++attempt) {
    seen = {};
    complete = interact(chromium, "file://" + dir + "/long.html", seen, trouble);
  }
  ASSERT_TRUE(complete) << trouble;
  EXPECT_EQ(seen.asm_shown_before, "no");
  EXPECT_EQ(seen.hovered_src, "0-100");
  EXPECT_EQ(seen.hovered_ins, "\tmovl $100, %eax");
  EXPECT_EQ(seen.asm_shown_after, "yes");
  EXPECT_EQ(seen.hovered_asm, "0-3");
  EXPECT_EQ(seen.src_line_lit, "line-0-3");
  EXPECT_EQ(seen.src_shown, "yes");
  EXPECT_EQ(seen.selected, "0-3");
  EXPECT_EQ(seen.hash, "#line-0-3");
  EXPECT_EQ(seen.selected_after_key, "0-4");
}

// A page opened at "#line-F-N" shows line N below the sticky heading of
// its file, not under it.
TEST(OccExplorerBrowser, AnAddressedLineIsNotHiddenByTheHeading) {
  std::string chromium = chromium_path();
  if (chromium.empty()) GTEST_SKIP() << "chromium is not installed (apt-get install chromium): page not checked in a browser";
  std::string dir = long_page_project();
  ASSERT_FALSE(dir.empty());
  const char* kWhere =
      "(() => { const e = document.getElementById('line-0-60').getBoundingClientRect();"
      " const h = document.querySelector('#src h2').getBoundingClientRect();"
      " const p = document.getElementById('src').getBoundingClientRect();"
      " return (e.top >= h.bottom - 0.5 && e.bottom <= p.bottom ? 'below' : 'hidden') + ' ' + e.top + ' ' +"
      " h.bottom; })()";
  std::string where, trouble = "could not drive chromium through --remote-debugging-pipe";
  for (int attempt = 0; attempt < 3 && where.empty(); ++attempt) {
    Browser b;
    if (start_browser(b, chromium, "file://" + dir + "/long.html#line-0-60")) {
      // Two frames, so that any scrolling the browser does for the address is done.
      evaluate(b, "new Promise(r => requestAnimationFrame(() => requestAnimationFrame(() => r('ok'))))");
      where = evaluate(b, kWhere);
      if (b.failed) where.clear();
    }
    stop_browser(b);
  }
  ASSERT_FALSE(where.empty()) << trouble;
  EXPECT_EQ(where.substr(0, 6), "below ") << where;
}

}  // namespace
