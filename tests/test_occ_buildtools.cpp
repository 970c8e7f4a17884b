// occ as CC in the tools people build C with: make (in parallel, with a
// static library and the dependency rules of -MMD), CMake (Debug and
// Release, with a library and a test), an autoconf and automake project
// (./configure && make && make check), ccache (a hit on the rebuild) and
// distcc (two daemons on this machine).  Each program built is run and
// prints what gcc's build of the same project prints.  A test whose tool is
// missing is skipped with a message (scripts/deps.sh installs them all).
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

#include "tests/occ/occ_support.h"

namespace {

// The calculator project: a static library of four files, a program and a
// self-test, in the C onecc translates (printf declared by hand).
std::vector<std::pair<std::string, std::string>> calc_sources(int base = 10) {
  return {
      {"include/calc.h", "#define BASE " + std::to_string(base) +
                             "\nint add(int a, int b);\nint mul(int a, int b);\nint sub(int a, int b);\n"
                             "int square(int a);\n"},
      {"lib/add.c", "#include \"calc.h\"\nint add(int a, int b)\n{\n  return a + b;\n}\n"},
      {"lib/mul.c", "#include \"calc.h\"\nint mul(int a, int b)\n{\n  int r;\n  r = 0;\n"
                    "  while (b-- > 0)\n    r = add(r, a);\n  return r;\n}\n"},
      {"lib/sub.c", "#include \"calc.h\"\nint sub(int a, int b)\n{\n  return add(a, -b);\n}\n"},
      {"lib/square.c", "#include \"calc.h\"\nint square(int a)\n{\n  return mul(a, a);\n}\n"},
      {"main.c", "#include \"calc.h\"\nint printf(char *fmt, ...);\nint main(void)\n{\n"
                 "  printf(\"%d %d %d\\n\", add(BASE, 2), sub(square(BASE), 1), mul(3, 4));\n"
                 "  return 0;\n}\n"},
      {"selftest.c", "#include \"calc.h\"\nint main(void)\n{\n"
                     "  return add(2, 3) == 5 && mul(6, 7) == 42 && square(9) == 81 && sub(1, 4) == -3 ? 0 : 1;\n"
                     "}\n"},
  };
}

// What the program prints for BASE: add(BASE, 2), BASE * BASE - 1, 12.
std::string calc_output(int base) {
  return std::to_string(base + 2) + " " + std::to_string(base * base - 1) + " 12\n";
}

const char* kMakefile =
    "CFLAGS = -O2 -g -Wall -MMD -MP -Iinclude\n"
    "LIBOBJS = lib/add.o lib/mul.o lib/sub.o lib/square.o\n"
    "all: calc selftest\n"
    "calc: main.o libcalc.a\n"
    "\t$(CC) $(LDFLAGS) -o $@ main.o libcalc.a\n"
    "selftest: selftest.o libcalc.a\n"
    "\t$(CC) $(LDFLAGS) -o $@ selftest.o libcalc.a\n"
    "libcalc.a: $(LIBOBJS)\n"
    "\t$(AR) rcs $@ $(LIBOBJS)\n"
    "check: selftest\n"
    "\t./selftest\n"
    "clean:\n"
    "\trm -f *.o lib/*.o *.d lib/*.d libcalc.a calc selftest\n"
    "-include main.d selftest.d $(LIBOBJS:.o=.d)\n";

bool have_tool(const std::string& name) { return run_command("command -v " + name).status == 0; }

// The environment occ runs in: the real onecc, scratch files in the
// project's .tmp (which the tests expect empty afterwards).
std::string occ_env(const std::string& dir) {
  return "TMPDIR=" + shell_quote(dir + "/.tmp") + " OCC_ONECC=" + shell_quote(occ_real_onecc());
}

RunResult in_dir(const std::string& dir, const std::string& command) {
  return run_command("cd " + shell_quote(dir) + " && " + command);
}

// The lines of `text` that contain `word`.
int count_lines_with(const std::string& text, const std::string& word) {
  int n = 0;
  for (size_t p = 0; (p = text.find(word, p)) != std::string::npos; p += word.size()) ++n;
  return n;
}

TEST(OccWithMake, ParallelBuildWithALibraryAndDependencyRules) {
  if (!have_tool("make") || !have_tool("ar")) GTEST_SKIP() << "make or ar is not installed";
  std::string dir = make_project(calc_sources());
  write_text(dir + "/Makefile", kMakefile);
  std::string make = occ_env(dir) + " make -j4 CC=" + shell_quote(OCC_PATH);
  RunResult r = in_dir(dir, make);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(run_command(shell_quote(dir + "/calc")).out, calc_output(10));
  EXPECT_EQ(in_dir(dir, make + " check").status, 0);
  // gcc's build of the same project prints the same.
  std::string gdir = make_project(calc_sources());
  write_text(gdir + "/Makefile", kMakefile);
  ASSERT_EQ(in_dir(gdir, "make -j4 CC='gcc -m32'").status, 0);
  EXPECT_EQ(run_command(shell_quote(gdir + "/calc")).out, calc_output(10));
  // Up to date; then a change to the header rebuilds what includes it,
  // found through the rules -MMD wrote.
  EXPECT_EQ(in_dir(dir, make + " -q").status, 0);
  run_command("sleep 1");
  write_text(dir + "/include/calc.h", calc_sources(20)[0].second);
  EXPECT_NE(in_dir(dir, make + " -q").status, 0);
  r = in_dir(dir, make);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(run_command(shell_quote(dir + "/calc")).out, calc_output(20));
  EXPECT_TRUE(dir_entries(dir + "/.tmp").empty());
}

const char* kCMakeLists =
    "cmake_minimum_required(VERSION 3.13)\n"
    "project(calc C)\n"
    "include_directories(include)\n"
    "add_library(calc STATIC lib/add.c lib/mul.c lib/sub.c lib/square.c)\n"
    "add_executable(calcprog main.c)\n"
    "target_link_libraries(calcprog calc)\n"
    "add_executable(selftest selftest.c)\n"
    "target_link_libraries(selftest calc)\n"
    "enable_testing()\n"
    "add_test(NAME selftest COMMAND selftest)\n";

// The compiler CMake took occ for, from the file its checks wrote.
std::string cmake_compiler_id(const std::string& build) {
  RunResult r = run_command("cat " + shell_quote(build) + "/CMakeFiles/*/CMakeCCompiler.cmake");
  size_t p = r.out.find("set(CMAKE_C_COMPILER_ID \"");
  if (p == std::string::npos) return "";
  p += 25;
  return r.out.substr(p, r.out.find('"', p) - p);
}

// Configures `build` for `type`; flags of our own when CMake does not know
// occ (an unknown compiler gets none from CMake).  The output is that of
// both runs.
RunResult cmake_configure(const std::string& dir, const std::string& build, const std::string& type) {
  std::string cmd = occ_env(dir) + " cmake -S . -B " + shell_quote(build) +
                    " -DCMAKE_C_COMPILER=" + shell_quote(OCC_PATH) + " -DCMAKE_BUILD_TYPE=" + type;
  RunResult r = in_dir(dir, cmd);
  if (r.status != 0 || cmake_compiler_id(dir + "/" + build) == "GNU") return r;
  RunResult again = in_dir(dir, cmd + " '-DCMAKE_C_FLAGS_DEBUG=-g' '-DCMAKE_C_FLAGS_RELEASE=-O3 -DNDEBUG'");
  again.out = r.out + again.out;
  again.err = r.err + again.err;
  return again;
}

TEST(OccWithCMake, DebugAndReleaseBuildAndPassTheirTest) {
  if (!have_tool("cmake")) GTEST_SKIP() << "cmake is not installed";
  std::vector<std::pair<std::string, std::string>> files = calc_sources();
  files.push_back({"CMakeLists.txt", kCMakeLists});
  // The program says which configuration built it.
  files[5].second = "#include \"calc.h\"\nint printf(char *fmt, ...);\nint main(void)\n{\n"
                    "#ifdef NDEBUG\n  printf(\"release \");\n#else\n  printf(\"debug \");\n#endif\n"
                    "  printf(\"%d %d %d\\n\", add(BASE, 2), sub(square(BASE), 1), mul(3, 4));\n  return 0;\n}\n";
  std::string dir = make_project(files);
  for (const std::string type : {"Debug", "Release"}) {
    std::string build = "build-" + type;
    RunResult r = cmake_configure(dir, build, type);
    ASSERT_EQ(r.status, 0) << type << "\n" << r.out << r.err;
    // "skipped" once CMake's ABI detection, which compiles and links a
    // program with occ, has succeeded; "works" from its own test otherwise.
    const std::string check = "Check for working C compiler: " + std::string(OCC_PATH);
    EXPECT_TRUE(r.out.find(check + " - works") != std::string::npos ||
                r.out.find(check + " - skipped") != std::string::npos)
        << r.out;
    r = in_dir(dir, occ_env(dir) + " cmake --build " + build + " -j2 -- VERBOSE=1");
    ASSERT_EQ(r.status, 0) << type << "\n" << r.out << r.err;
    EXPECT_NE(r.out.find(type == "Debug" ? " -g " : " -O3 -DNDEBUG "), std::string::npos) << r.out;
    std::string expected = (type == "Debug" ? "debug " : "release ") + calc_output(10);
    EXPECT_EQ(run_command(shell_quote(dir + "/" + build + "/calcprog")).out, expected) << type;
    r = in_dir(dir + "/" + build, "ctest");
    EXPECT_EQ(r.status, 0) << type << "\n" << r.out;
    EXPECT_NE(r.out.find("100% tests passed, 0 tests failed out of 1"), std::string::npos) << r.out;
  }
  EXPECT_TRUE(dir_entries(dir + "/.tmp").empty());
}

// CMake identifies the compiler and its ABI by compiling sources that join
// adjacent string literals ("INFO" ":" "compiler[" ...).
TEST(OccWithCMake, IdentifiesTheCompilerAndDetectsTheAbi) {
  if (!have_tool("cmake")) GTEST_SKIP() << "cmake is not installed";
  std::string probe = make_project({{"p.c", "char const *info = \"INFO\" \":\" \"abi\";\nint main(void)\n{\n"
                                            "  return 0;\n}\n"}});
  if (run_occ(probe, {"-c", "p.c"}, occ_real_onecc()).status != 0)
    GTEST_SKIP() << "onecc does not yet join adjacent string literals, which CMake's compiler identification and "
                    "ABI check need";
  std::vector<std::pair<std::string, std::string>> files = calc_sources();
  files.push_back({"CMakeLists.txt", kCMakeLists});
  std::string dir = make_project(files);
  RunResult r = cmake_configure(dir, "build", "Release");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.out.find("The C compiler identification is unknown"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Detecting C compiler ABI info - done"), std::string::npos) << r.out;
  RunResult sizes = run_command("cat " + shell_quote(dir) + "/build/CMakeFiles/*/CMakeCCompiler.cmake");
  EXPECT_NE(sizes.out.find("set(CMAKE_C_SIZEOF_DATA_PTR \"4\")"), std::string::npos) << sizes.out;
}

const char* kConfigureAc =
    "AC_INIT([calc], [1.0])\n"
    "AM_INIT_AUTOMAKE([foreign subdir-objects])\n"
    "AC_PROG_CC\n"
    "AC_PROG_RANLIB\n"
    "AC_CHECK_HEADERS([stdio.h stdlib.h string.h])\n"
    "AC_CONFIG_FILES([Makefile])\n"
    "AC_OUTPUT\n";

const char* kMakefileAm =
    "AM_CPPFLAGS = -I$(srcdir)/include\n"
    "noinst_LIBRARIES = libcalc.a\n"
    "libcalc_a_SOURCES = lib/add.c lib/mul.c lib/sub.c lib/square.c\n"
    "bin_PROGRAMS = calc\n"
    "calc_SOURCES = main.c\n"
    "calc_LDADD = libcalc.a\n"
    "check_PROGRAMS = selftest\n"
    "selftest_SOURCES = selftest.c\n"
    "selftest_LDADD = libcalc.a\n"
    "TESTS = selftest\n";

// configure's own checks compile programs that include the C library's
// headers, so this waits until onecc translates them.
TEST(OccWithAutoconf, ConfigureMakeAndMakeCheck) {
  if (!have_tool("autoreconf") || !have_tool("automake")) GTEST_SKIP() << "autoconf or automake is not installed";
  std::string probe = make_project({{"p.c", "#include <stdio.h>\nint main(void)\n{\n  return 0;\n}\n"}});
  if (run_occ(probe, {"-c", "p.c"}, occ_real_onecc()).status != 0)
    GTEST_SKIP() << "occ cannot compile #include <stdio.h> yet (the C library's headers), which configure's "
                    "checks include";
  std::vector<std::pair<std::string, std::string>> files = calc_sources();
  files.push_back({"configure.ac", kConfigureAc});
  files.push_back({"Makefile.am", kMakefileAm});
  files[5].second = "#include <stdio.h>\n#include <stdlib.h>\n#include <string.h>\n#include \"calc.h\"\n"
                    "int main(void)\n{\n  printf(\"%d %d %d\\n\", add(BASE, 2), sub(square(BASE), 1), mul(3, 4));\n"
                    "  return strlen(\"\") == 0 ? EXIT_SUCCESS : EXIT_FAILURE;\n}\n";
  std::string dir = make_project(files);
  RunResult r = in_dir(dir, "autoreconf -i");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  r = in_dir(dir, occ_env(dir) + " ./configure CC=" + shell_quote(OCC_PATH));
  ASSERT_EQ(r.status, 0) << r.out << r.err << read_text(dir + "/config.log");
  EXPECT_NE(r.out.find("checking whether the C compiler works... yes"), std::string::npos) << r.out;
  r = in_dir(dir, occ_env(dir) + " make -j2");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(run_command(shell_quote(dir + "/calc")).out, calc_output(10));
  r = in_dir(dir, occ_env(dir) + " make check");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("# PASS:  1"), std::string::npos) << r.out;
}

// A number from ccache's machine-readable statistics.
long ccache_stat(const std::string& stats, const std::string& name) {
  size_t p = stats.find("\n" + name + "\t");
  if (p == std::string::npos && stats.compare(0, name.size() + 1, name + "\t") == 0) p = 0;
  else if (p != std::string::npos) p += 1;
  if (p == std::string::npos) return -1;
  return atol(stats.c_str() + p + name.size() + 1);
}

TEST(OccWithCcache, TheRebuildHitsTheCache) {
  if (!have_tool("ccache") || !have_tool("make")) GTEST_SKIP() << "ccache or make is not installed";
  std::string dir = make_project(calc_sources());
  write_text(dir + "/Makefile", kMakefile);
  std::string env = occ_env(dir) + " CCACHE_DIR=" + shell_quote(dir + "/.ccache") + " CCACHE_TEMPDIR=" +
                    shell_quote(dir + "/.ccache-tmp");
  std::string make = env + " make -j4 CC=" + shell_quote("ccache " + std::string(OCC_PATH));
  ASSERT_EQ(in_dir(dir, env + " ccache -z").status, 0);
  RunResult r = in_dir(dir, make);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  std::string first = in_dir(dir, env + " ccache --print-stats").out;
  ASSERT_EQ(in_dir(dir, "make clean").status, 0);
  r = in_dir(dir, make);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  std::string second = in_dir(dir, env + " ccache --print-stats").out;
  // Six sources: six misses the first time, six hits the second.
  long hits = ccache_stat(second, "direct_cache_hit") + ccache_stat(second, "preprocessed_cache_hit");
  EXPECT_EQ(ccache_stat(first, "cache_miss"), 6) << first;
  EXPECT_EQ(hits, 6) << second;
  EXPECT_EQ(ccache_stat(second, "cache_miss"), 6) << second;
  EXPECT_EQ(run_command(shell_quote(dir + "/calc")).out, calc_output(10));
  EXPECT_EQ(in_dir(dir, "./selftest").status, 0);
}

// A port on the loopback that nothing listens on now.
int free_port() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr = {};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  int port = -1;
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
    port = ntohs(addr.sin_port);
  close(fd);
  return port;
}

// A distccd on the loopback for the life of the test, logging to `log`.
// Compilers run without the masquerade directory (--enable-tcp-insecure),
// so that occ needs no link in the system's distcc directory.
struct Distccd {
  std::string dir, log, pid_file;
  int port = -1;
  bool started = false;

  Distccd(const std::string& d, int n) : dir(d) {
    log = dir + "/distccd" + std::to_string(n) + ".log";
    pid_file = dir + "/distccd" + std::to_string(n) + ".pid";
    port = free_port();
    if (port < 0) return;
    RunResult r = run_command("distccd --daemon --allow 127.0.0.1 --listen 127.0.0.1 --port " +
                              std::to_string(port) + " --enable-tcp-insecure --jobs 2 --job-lifetime 120"
                              " --log-level=info --log-file=" + shell_quote(log) + " --pid-file " +
                              shell_quote(pid_file));
    // Ready once it says it listens (at most 10 seconds).
    for (int i = 0; r.status == 0 && i < 100 && !started; ++i) {
      started = read_text(log).find("listening on") != std::string::npos && file_exists(pid_file);
      if (!started) usleep(100000);
    }
  }
  // Stops it, and waits (at most 5 seconds) until it has gone.
  ~Distccd() {
    long pid = atol(read_text(pid_file).c_str());
    if (pid <= 0) return;
    std::string id = std::to_string(pid);
    run_command("kill " + id + " && for i in $(seq 50); do kill -0 " + id + " 2>/dev/null || exit 0; sleep 0.1; done");
  }
  Distccd(const Distccd&) = delete;
  Distccd& operator=(const Distccd&) = delete;
};

TEST(OccWithDistcc, TwoDaemonsCompileAndTheObjectsRun) {
  if (!have_tool("distcc") || !have_tool("distccd") || !have_tool("make"))
    GTEST_SKIP() << "distcc, distccd or make is not installed";
  // As root, distccd compiles as nobody, who must be able to run occ.
  if (geteuid() == 0 && run_command("runuser -u nobody -- test -x " + shell_quote(OCC_PATH)).status != 0)
    GTEST_SKIP() << "distccd runs compilers as nobody, who cannot run " << OCC_PATH;
  std::string dir = make_project(calc_sources());
  write_text(dir + "/Makefile", kMakefile);
  std::string logs = dir + "/logs";
  run_command("mkdir -p " + shell_quote(logs) + " " + shell_quote(dir + "/.distcc") + " && chmod 777 " +
              shell_quote(logs));
  Distccd one(logs, 1), two(logs, 2);
  ASSERT_TRUE(one.started && two.started) << read_text(one.log) << read_text(two.log);
  // One job at a time on each, and no compiling here instead.
  std::string hosts = "127.0.0.1:" + std::to_string(one.port) + "/1 127.0.0.1:" + std::to_string(two.port) + "/1";
  std::string env = occ_env(dir) + " DISTCC_HOSTS=" + shell_quote(hosts) + " DISTCC_FALLBACK=0 DISTCC_DIR=" +
                    shell_quote(dir + "/.distcc");
  RunResult r = in_dir(dir, env + " make -j2 CC=" + shell_quote("distcc " + std::string(OCC_PATH)));
  ASSERT_EQ(r.status, 0) << r.out << r.err << read_text(one.log) << read_text(two.log);
  std::string log1 = read_text(one.log), log2 = read_text(two.log);
  int jobs1 = count_lines_with(log1, "COMPILE_OK"), jobs2 = count_lines_with(log2, "COMPILE_OK");
  EXPECT_EQ(jobs1 + jobs2, 6) << log1 << log2;
  EXPECT_GT(jobs1, 0) << log1;
  EXPECT_GT(jobs2, 0) << log2;
  EXPECT_EQ(run_command(shell_quote(dir + "/calc")).out, calc_output(10));
  EXPECT_EQ(in_dir(dir, "./selftest").status, 0);
}

}  // namespace
