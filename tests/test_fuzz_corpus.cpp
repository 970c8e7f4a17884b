// Replays the fuzzing corpus: every file of the regression corpus
// (tests/fuzz/corpus: reproducers of past findings and hostile inputs worth
// keeping) and every hand-written seed (tests/fuzz/seeds) is compiled
// under a hang guard, plainly and printing the symbol table as it goes
// (-da), each to assembly and to an object (-c).  Whatever the input, onecc
// must end with one of its own exit statuses (0, 1 or 2): never a signal, a
// sanitizer report or a hang.  Under the sanitizer build a report ends the
// process with a signal.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> files_in(const fs::path& dir) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(dir, ec))
    if (e.is_regular_file() && e.path().filename().string()[0] != '.') files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// What reaches the test of onecc's standard error: the sanitizers' report
// lines and the last lines written (a symbol-table dump can be long).
const std::string kRun =
    "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1 "
    "timeout 120 '" ONECC_PATH "'";
const std::string kReport =
    " >/dev/null 2>err; status=$?; grep -m 20 -E 'Sanitizer|runtime error' err >&2; tail -c 2000 err >&2; "
    "exit $status";

void replay(const fs::path& dir) {
  std::vector<fs::path> files = files_in(dir);
  ASSERT_FALSE(files.empty()) << "no files in " << dir;
  for (const fs::path& f : files) {
    for (const char* args : {"", " -da", " -c", " -c -da"}) {
      SCOPED_TRACE(f.filename().string() + args);
      RunResult r = run_command(kRun + args + kReport, read_file(f));
      EXPECT_TRUE(r.status == 0 || r.status == 1 || r.status == 2) << "status " << r.status << "\n" << r.err;
      EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
      EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
    }
  }
}

TEST(FuzzCorpus, ReproducersEndWithAnExitStatus) { replay(fs::path(ONECC_SOURCE_DIR) / "tests/fuzz/corpus"); }

TEST(FuzzCorpus, SeedsEndWithAnExitStatus) { replay(fs::path(ONECC_SOURCE_DIR) / "tests/fuzz/seeds"); }

}  // namespace
