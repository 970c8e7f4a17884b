// Tests of how occ writes its outputs, tried as its users would and as
// someone sharing a directory with them would: no create of occ's or of its
// tools' follows a link planted at a guessed name, devices and streams are
// written into and never replaced, symbolic and hard links and modes come
// out as with gcc's own build, a stop leaves nothing behind even when a tool
// had not yet made its output, messages name the user's paths, and running
// out of memory ends with a message.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/occ/occ_support.h"

namespace {

// Nothing of occ's is left in its scratch directory or beside the outputs.
void expect_no_leftovers(const std::string& dir) {
  EXPECT_TRUE(dir_entries(dir + "/.tmp").empty()) << "scratch files left in " << dir << "/.tmp";
  for (const std::string& name : dir_entries(dir)) EXPECT_EQ(name.find(".occ-"), std::string::npos) << name;
}

// ---------------------------------------------------------------------------
// Links planted at the names occ and its tools create.

// What the preloaded plant_links library needs: plant in `dir`, links to
// its canary, a log of what it planted; and, in the sanitizer build, leave
// to AddressSanitizer that its run-time library is not the first one loaded.
std::string planting_env(const std::string& dir) {
  return "LD_PRELOAD=" + shell_quote(OCC_PLANT_LINKS_PATH) + " OCC_PLANT_DIR=" + shell_quote(dir) +
         " OCC_PLANT_CANARY=" + shell_quote(dir + "/canary") + " OCC_PLANT_LOG=" + shell_quote(dir + "/planted") +
         " ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0\"";
}

const char* kCanary = "canary: nobody may write here\n";

// The library itself works: a plain create follows the link it plants, and
// the first mkstemp of a process fails with EEXIST, the second does not.
TEST(OccPlantedLinks, TheLibraryPlantsAndFailsMkstempOnce) {
  std::string dir = make_project({{"canary", kCanary},
                                  {"mk.c",
                                   "#include <errno.h>\n#include <stdio.h>\n#include <stdlib.h>\n"
                                   "int main(void) {\n  char a[] = \"t-XXXXXX\", b[] = \"t-XXXXXX\";\n"
                                   "  int first = mkstemp(a), e = errno, second = mkstemp(b);\n"
                                   "  printf(\"%d %d %d\\n\", first, e == EEXIST, second >= 0);\n  return 0;\n}\n"}});
  ASSERT_EQ(run_command("cd " + shell_quote(dir) + " && gcc mk.c -o mk").status, 0);
  RunResult r = run_command("cd " + shell_quote(dir) + " && " + planting_env(dir) + " sh -c 'echo written >new' && " +
                            planting_env(dir) + " ./mk");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "-1 1 1\n");
  EXPECT_EQ(read_text(dir + "/canary"), "written\n");
  EXPECT_EQ(read_text(dir + "/planted"), "new\n");
}

struct PlantCase {
  const char* name;
  std::vector<std::string> args;
  const char* output;  // the file the run makes
};

// Every file occ makes, the temporaries beside the outputs, the scratch
// files and what cpp, as and ld write, is created exclusively or exists
// before a tool opens it: no link is planted, the canary stays as it was,
// and a taken temporary name is tried again.
TEST(OccPlantedLinks, NoCreateFollowsAPlantedLink) {
  const PlantCase cases[] = {
      {"-S", {"-S", "m.c", "-o", "out.s"}, "out.s"},
      {"-S, the default name", {"-S", "m.c"}, "m.s"},
      {"-E", {"-E", "m.c", "-o", "out.i"}, "out.i"},
      {"-c", {"-c", "m.c", "-o", "out.o"}, "out.o"},
      {"-c through the assembler", {"-c", "-fno-integrated-as", "m.c", "-o", "out.o"}, "out.o"},
      {"link through the assembler", {"-fno-integrated-as", "m.c", "-o", "prog"}, "prog"},
      {"-c of a .s file", {"-c", "h.s", "-o", "h2.o"}, "h2.o"},
      {"link", {"m.c", "-o", "prog"}, "prog"},
      {"link of an object", {"h.o", "-o", "prog"}, "prog"},
      {"explorer", {"--explore", "m.c", "-o", "m.html"}, "m.html"},
      {"explorer, the default name", {"--explore", "m.c"}, "m.html"},
  };
  for (const PlantCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string dir = make_project({{"m.c", "fn main 7\n"}, {"canary", kCanary}});
    // h.s and h.o, made without the library.
    ASSERT_EQ(run_occ(dir, {"-S", "m.c", "-o", "h.s"}).status, 0);
    ASSERT_EQ(run_occ(dir, {"-c", "h.s", "-o", "h.o"}).status, 0);
    RunResult r = run_command(occ_line(dir, c.args, occ_fake_onecc(), planting_env(dir)));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_text(dir + "/canary"), kCanary);
    EXPECT_EQ(read_text(dir + "/planted"), "") << "links planted before creates without O_EXCL";
    struct stat st;
    ASSERT_EQ(lstat((dir + "/" + c.output).c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_GT(st.st_size, 0);
    expect_no_leftovers(dir);
  }
}

// ---------------------------------------------------------------------------
// Outputs that are not regular files.

struct ModeCase {
  const char* name;
  std::vector<std::string> args;  // without -o
};

const ModeCase kEveryMode[] = {
    {"-E", {"-E", "m.c"}},
    {"-S", {"-S", "m.c"}},
    {"-c", {"-c", "m.c"}},
    {"link", {"m.c"}},
    {"explorer", {"--explore", "m.c"}},
};

std::vector<std::string> with_output(std::vector<std::string> args, const std::string& out) {
  args.push_back("-o");
  args.push_back(out);
  return args;
}

// A device node stays what it is: occ writes into it.  Tried on a copy of
// /dev/null's node (making one needs root), so that no failure can harm
// the machine's own.
TEST(OccDevices, ADeviceIsWrittenIntoNotReplaced) {
  if (geteuid() != 0) GTEST_SKIP() << "making a device node needs root";
  for (const ModeCase& c : kEveryMode) {
    SCOPED_TRACE(c.name);
    std::string dir = make_project({{"m.c", "fn main 7\n"}});
    ASSERT_EQ(run_command("mknod " + shell_quote(dir + "/null") + " c 1 3").status, 0);
    RunResult r = run_occ(dir, with_output(c.args, "null"));
    EXPECT_EQ(r.status, 0) << r.err;
    struct stat st;
    ASSERT_EQ(lstat((dir + "/null").c_str(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode)) << "the device node was replaced";
    expect_no_leftovers(dir);
  }
}

// The user who runs occ as "nobody", or "" when there is none to switch to.
std::string unprivileged_prefix() {
  if (geteuid() != 0) return "";  // already a normal user
  if (run_command("id -u nobody >/dev/null 2>&1").status != 0) return "";
  if (run_command("command -v setpriv >/dev/null").status == 0)
    return "setpriv --reuid=nobody --regid=nogroup --clear-groups ";
  if (run_command("command -v runuser >/dev/null").status == 0) return "runuser -u nobody -- ";
  return "";
}

// -o /dev/null works for a normal user, in every mode.
TEST(OccDevices, DevNullForANormalUser) {
  std::string as_user = unprivileged_prefix();
  if (geteuid() == 0 && as_user.empty())
    GTEST_SKIP() << "no unprivileged user to run occ as (nobody with setpriv or runuser)";
  for (const ModeCase& c : kEveryMode) {
    SCOPED_TRACE(c.name);
    std::string dir = make_project({{"m.c", "fn main 7\n"}});
    run_command("chmod 1777 " + shell_quote(dir + "/.tmp"));
    std::string cmd = "cd " + shell_quote(dir) + " && TMPDIR=" + shell_quote(dir + "/.tmp") + " OCC_ONECC=" +
                      shell_quote(occ_fake_onecc()) + " " + as_user + shell_quote(OCC_PATH);
    for (const std::string& a : with_output(c.args, "/dev/null")) cmd += " " + shell_quote(a);
    RunResult r = run_command(cmd);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    expect_no_leftovers(dir);
  }
  struct stat st;
  ASSERT_EQ(stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
}

// -o /dev/stdout into a pipe: the output goes through the pipe whole (an
// object and a program are made first and then copied, since as and ld
// need a file they can seek in), and /dev/stdout is left as it was.  Run as
// root, a faulty occ could replace the machine's /dev/stdout, so root runs
// it as an unprivileged user, and itself tries a link of its own to
// /proc/self/fd/1, which is what /dev/stdout is.
TEST(OccDevices, DevStdoutIntoAPipe) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string check;  // a command on the piped bytes in "piped" that prints "ok"
  };
  const Case cases[] = {
      {"-S", {"-S", "m.c"}, "cmp -s piped m.s && echo ok"},
      {"-E", {"-E", "m.c"}, "grep -q '^fn main 7$' piped && echo ok"},
      {"-c", {"-c", "m.c"}, "gcc -m32 -no-pie piped -o p && { ./p; [ $? = 7 ] && echo ok; }"},
      {"link", {"m.c"}, "chmod +x piped && { ./piped; [ $? = 7 ] && echo ok; }"},
  };
  std::string as_user = unprivileged_prefix();
  struct Target {
    std::string path, as_user;
  };
  std::vector<Target> targets = {{"stdout-link", ""}};
  if (geteuid() != 0 || !as_user.empty()) targets.push_back({"/dev/stdout", as_user});
  struct stat before;
  ASSERT_EQ(lstat("/dev/stdout", &before), 0);
  for (const Target& t : targets) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " to " + t.path);
      std::string dir = make_project({{"m.c", "fn main 7\n"}});
      run_command("chmod 1777 " + shell_quote(dir + "/.tmp") + " && ln -s /proc/self/fd/1 " +
                  shell_quote(dir + "/stdout-link"));
      ASSERT_EQ(run_occ(dir, {"-S", "m.c"}).status, 0);
      RunResult r = run_command(occ_line(dir, with_output(c.args, t.path), occ_fake_onecc(), t.as_user) +
                                " | cat >piped && " + c.check);
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.out, "ok\n") << r.err;
      struct stat st;
      ASSERT_EQ(lstat((dir + "/stdout-link").c_str(), &st), 0);
      EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link was replaced";
      expect_no_leftovers(dir);
    }
  }
  struct stat after;
  ASSERT_EQ(lstat("/dev/stdout", &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_TRUE(S_ISLNK(after.st_mode));
}

// "-o -" is standard output for -S and -E, as for gcc; no file named "-".
TEST(OccDevices, DashIsStandardOutputForTextOutputs) {
  for (const char* mode : {"-S", "-E"}) {
    SCOPED_TRACE(mode);
    std::string dir = make_project({{"m.c", "fn main 7\n"}});
    RunResult r = run_occ(dir, {mode, "m.c", "-o", "-"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(std::string(mode) == "-S" ? "main:\n\tmovl\t$7, %eax\n" : "fn main 7\n"), std::string::npos)
        << r.out;
    EXPECT_FALSE(file_exists(dir + "/-"));
    expect_no_leftovers(dir);
  }
}

// ---------------------------------------------------------------------------
// Links and modes, as gcc's own build leaves them.

// The state of the names in `dir` that a case looks at: for each, what is
// there (a link and its target, or a file with its mode, link count and
// whether it is the file that was there before) and whether it still holds
// the old text.
std::string describe(const std::string& dir, const std::vector<std::string>& names,
                     const std::vector<std::pair<std::string, ino_t>>& before) {
  std::string d;
  for (const std::string& n : names) {
    struct stat st;
    d += n + ": ";
    if (lstat((dir + "/" + n).c_str(), &st) != 0) {
      d += "none\n";
      continue;
    }
    if (S_ISLNK(st.st_mode)) {
      char buf[256];
      ssize_t len = readlink((dir + "/" + n).c_str(), buf, sizeof buf);
      d += "link to " + std::string(buf, len > 0 ? static_cast<size_t>(len) : 0) + "\n";
      continue;
    }
    char mode[16];
    snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    bool same = false;
    for (const auto& [name, ino] : before) same = same || (name == n && ino == st.st_ino);
    std::string text = read_text(dir + "/" + n);
    d += std::string("file ") + mode + ", " + std::to_string(st.st_nlink) + " link(s), " +
         (same ? "the same file" : "a new file") + ", " + (text == "old\n" ? "old text" : "new text") + "\n";
  }
  return d;
}

struct LinkCase {
  const char* name;
  const char* setup;               // shell commands run in the directory first
  std::vector<std::string> args;   // the cc command line, after the program name
  std::vector<std::string> names;  // what to look at afterwards
};

// Each case is set up twice, built once by occ and once by gcc on the same
// command line, and the two directories must look alike.
TEST(OccLinksAndModes, AsGccLeavesThem) {
  const LinkCase cases[] = {
      {"-S over a file with a hard link and its own mode", "echo old >out.s; chmod 640 out.s; ln out.s other.s",
       {"-S", "m.c", "-o", "out.s"}, {"out.s", "other.s"}},
      {"-S through a link to a file", "echo old >real.s; ln -s real.s out.s", {"-S", "m.c", "-o", "out.s"},
       {"out.s", "real.s"}},
      {"-S through a dangling link", "ln -s real.s out.s", {"-S", "m.c", "-o", "out.s"}, {"out.s", "real.s"}},
      {"-E over a file with a hard link and its own mode", "echo old >out.i; chmod 604 out.i; ln out.i other.i",
       {"-E", "m.c", "-o", "out.i"}, {"out.i", "other.i"}},
      {"-E through a link to a file", "echo old >real.i; ln -s real.i out.i", {"-E", "m.c", "-o", "out.i"},
       {"out.i", "real.i"}},
      {"-c over a file with a hard link", "echo old >out.o; chmod 640 out.o; ln out.o other.o",
       {"-c", "m.c", "-o", "out.o"}, {"out.o", "other.o"}},
      {"-c over a link to a file", "echo old >real.o; ln -s real.o out.o", {"-c", "m.c", "-o", "out.o"},
       {"out.o", "real.o"}},
      {"link over a file with a hard link", "echo old >prog; chmod 700 prog; ln prog other",
       {"m.c", "-o", "prog"}, {"prog", "other"}},
      {"link over a link to a file", "echo old >real; ln -s real prog", {"m.c", "-o", "prog"}, {"prog", "real"}},
      {"new files", ":", {"-S", "m.c", "-o", "new.s"}, {"new.s"}},
      {"new files, -E", ":", {"-E", "m.c", "-o", "new.i"}, {"new.i"}},
      {"new files, -c", ":", {"-c", "m.c", "-o", "new.o"}, {"new.o"}},
      {"new files, a link", ":", {"m.c", "-o", "new"}, {"new"}},
  };
  for (const char* umask_bits : {"022", "077", "002"}) {
    for (const LinkCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", umask " + umask_bits);
      std::string observed[2];
      for (int by_gcc = 0; by_gcc < 2; ++by_gcc) {
        std::string dir = make_project({{"m.c", "int main(void) { return 7; }\n"}});
        ASSERT_EQ(run_command("cd " + shell_quote(dir) + " && " + c.setup).status, 0);
        // The regular files there before, held open so that their inode
        // numbers cannot go to new files meanwhile.
        std::vector<std::pair<std::string, ino_t>> before;
        std::vector<int> held;
        for (const std::string& n : c.names) {
          struct stat st;
          int fd = open((dir + "/" + n).c_str(), O_RDONLY | O_NOFOLLOW);
          if (fd < 0) continue;
          held.push_back(fd);
          if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) before.push_back({n, st.st_ino});
        }
        std::string before_words = std::string("umask ") + umask_bits + " &&";
        RunResult r;
        if (by_gcc) {
          std::string cmd = "cd " + shell_quote(dir) + " && " + before_words + " gcc -m32 -no-pie";
          for (const std::string& a : c.args) cmd += " " + shell_quote(a);
          r = run_command(cmd);
        } else {
          r = run_command(occ_line(dir, c.args, occ_real_onecc(), "", before_words));
          expect_no_leftovers(dir);
        }
        EXPECT_EQ(r.status, 0) << (by_gcc ? "gcc: " : "occ: ") << r.err;
        observed[by_gcc] = describe(dir, c.names, before);
        for (int fd : held) close(fd);
      }
      EXPECT_EQ(observed[0], observed[1]) << "occ left\n" << observed[0] << "gcc left\n" << observed[1];
    }
  }
}

// Where gcc's assembler follows a dangling link and creates its target, occ
// puts the object at the path itself, as the assembler does for any other
// link there: an object never goes where a link points.
TEST(OccLinksAndModes, AnObjectReplacesADanglingLink) {
  std::string dir = make_project({{"m.c", "fn main 7\n"}});
  run_command("cd " + shell_quote(dir) + " && ln -s elsewhere.o out.o");
  RunResult r = run_occ(dir, {"-c", "m.c", "-o", "out.o"});
  EXPECT_EQ(r.status, 0) << r.err;
  struct stat st;
  ASSERT_EQ(lstat((dir + "/out.o").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_FALSE(file_exists(dir + "/elsewhere.o"));
}

// ---------------------------------------------------------------------------
// Stops.

struct StopCase {
  const char* name;
  std::vector<std::string> args;
  const char* tool;  // the program occ runs that is replaced by a slow one
  int signal;
  const char* output;
};

// occ stopped while a tool runs that has not yet made its output, and makes
// it only after occ got the signal (it ignores the signal itself): occ passes
// the signal on, waits for the tool, then removes everything, and ends by
// the signal.  Nothing is left once the tool is gone.
TEST(OccStops, AToolThatWritesAfterTheStopLeavesNothing) {
  const StopCase cases[] = {
      {"-E, the preprocessor", {"-E", "m.c", "-o", "m.i"}, "cpp", SIGTERM, "m.i"},
      {"-c of a .s file, the assembler", {"-c", "h.s", "-o", "h2.o"}, "as", SIGTERM, "h2.o"},
      {"a link of objects, the linker", {"h.o", "-o", "prog"}, "gcc", SIGTERM, "prog"},
      {"-c, the assembler, by SIGHUP", {"-c", "-fno-integrated-as", "m.c"}, "as", SIGHUP, "m.o"},
      {"-c, onecc writing the object", {"-c", "m.c"}, "", SIGTERM, "m.o"},
      {"-S, onecc", {"-S", "m.c"}, "", SIGTERM, "m.s"},
  };
  const std::string slow_tool =
      "#!/bin/sh\n"
      "trap '' TERM HUP INT\n"
      "out=\n"
      "while [ $# -gt 0 ]; do [ \"$1\" = -o ] && out=$2; shift; done\n"
      "[ -n \"$out\" ] || out=/dev/stdout\n"
      "echo $$ >tool.pid\n"
      "n=0; while [ ! -e go ] && [ $n -lt 400 ]; do sleep 0.05; n=$((n+1)); done\n"
      "echo made >\"$out\"\n";
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string dir = make_project({{"m.c", "fn main 7\n"}, {"h.s", "\t.text\n"}, {"h.o", ""}, {"bin/slow", slow_tool}});
    run_command("chmod +x " + shell_quote(dir + "/bin/slow"));
    std::string onecc = occ_fake_onecc();
    if (*c.tool == '\0') onecc = dir + "/bin/slow";
    else run_command("ln -s slow " + shell_quote(dir + "/bin/" + c.tool));
    std::string sig = std::to_string(c.signal);
    std::string cmd = occ_line(dir, c.args, onecc, "PATH=" + shell_quote(dir + "/bin") + ":\"$PATH\"") +
                      " & pid=$!; n=0; while [ ! -s tool.pid ] && [ $n -lt 400 ]; do sleep 0.05; n=$((n+1)); done; "
                      "kill -" + sig + " $pid; touch go; wait $pid; echo $?; "
                      "t=$(cat tool.pid); n=0; while kill -0 $t 2>/dev/null && [ $n -lt 400 ]; do sleep 0.05; "
                      "n=$((n+1)); done";
    RunResult r = run_command(cmd);
    EXPECT_EQ(r.out, std::to_string(128 + c.signal) + "\n") << r.err;
    run_command("rm -f " + shell_quote(dir + "/tool.pid") + " " + shell_quote(dir + "/go"));
    expect_no_leftovers(dir);
    EXPECT_FALSE(file_exists(dir + "/" + c.output));
  }
}

// ---------------------------------------------------------------------------
// Messages.

struct MessageCase {
  const char* name;
  std::vector<std::string> args;
  const char* err;  // the whole standard error
  const char* env = "";
};

// Messages name the user's paths, never occ's temporaries, and a scratch
// directory that cannot be made is named.
TEST(OccMessages, NameTheUsersPaths) {
  const MessageCase cases[] = {
      {"link into a missing directory", {"m.c", "-o", "nodir/prog"},
       "occ: cannot write nodir/prog: No such file or directory\n"},
      {"-c into a missing directory", {"-c", "m.c", "-o", "nodir/m.o"},
       "occ: cannot write nodir/m.o: No such file or directory\n"},
      {"-S into a missing directory", {"-S", "m.c", "-o", "nodir/m.s"},
       "occ: cannot write nodir/m.s: No such file or directory\n"},
      {"-E into a missing directory", {"-E", "m.c", "-o", "nodir/m.i"},
       "occ: cannot write nodir/m.i: No such file or directory\n"},
      {"explorer into a missing directory", {"--explore", "m.c", "-o", "nodir/m.html"},
       "occ: cannot write nodir/m.html: No such file or directory\n"},
      {"a directory", {"-S", "m.c", "-o", "sub"}, "occ: cannot write sub: Is a directory\n"},
      {"a tool's message about its output", {"-c", "-fno-integrated-as", "m.c", "-o", "out.o"},
       "as: cannot write out.o\n",
       "PATH=\"$PWD/bin:$PATH\""},
  };
  for (const MessageCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string dir = make_project(
        {{"m.c", "fn main 7\n"},
         {"bin/as", "#!/bin/sh\nwhile [ $# -gt 0 ]; do [ \"$1\" = -o ] && out=$2; shift; done\n"
                    "echo \"as: cannot write $out\" >&2\nexit 1\n"}});
    run_command("chmod +x " + shell_quote(dir + "/bin/as") + " && mkdir " + shell_quote(dir + "/sub"));
    RunResult r = run_occ(dir, c.args, occ_fake_onecc(), c.env);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.err);
    expect_no_leftovers(dir);
  }
  std::string dir = make_project({{"m.c", "fn main 7\n"}});
  RunResult r = run_command("cd " + shell_quote(dir) + " && TMPDIR=" + shell_quote(dir + "/missing") + " OCC_ONECC=" +
                            shell_quote(occ_fake_onecc()) + " " + shell_quote(OCC_PATH) + " -S m.c");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "occ: cannot make a scratch directory in " + dir + "/missing: No such file or directory\n");
  EXPECT_FALSE(file_exists(dir + "/m.s"));
}

// ---------------------------------------------------------------------------
// Memory.

// Out of memory (here for onecc's messages, one line of 300 MB under a
// limit of 200 MB) ends with a message and the cleanup, never SIGABRT.
TEST(OccMemory, OutOfMemoryEndsWithAMessage) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers cannot run under a virtual memory limit";
#endif
  std::string dir = make_project(
      {{"m.c", "int x;\n"},
       {"talkative", "#!/bin/sh\ncat >/dev/null\nhead -c 300000000 /dev/zero | tr '\\000' x >&2\n"}});
  run_command("chmod +x " + shell_quote(dir + "/talkative"));
  for (const char* mode : {"-S", "-c"}) {
    SCOPED_TRACE(mode);
    RunResult r = run_command(occ_line(dir, {mode, "m.c"}, dir + "/talkative", "", "ulimit -v 200000 &&"));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "occ: out of memory\n");
    expect_no_leftovers(dir);
    EXPECT_FALSE(file_exists(dir + "/m.s"));
    EXPECT_FALSE(file_exists(dir + "/m.o"));
  }
  // The explorer keeps only the start of such output, and so makes its page
  // under the same limit.
  RunResult r = run_command(occ_line(dir, {"--explore", "m.c"}, dir + "/talkative", "", "ulimit -v 200000 &&"));
  EXPECT_EQ(r.status, 0) << r.err;
  std::string page = read_text(dir + "/m.html");
  EXPECT_NE(page.find("xxxxxxxx\n(" + std::to_string(300000000 - (16 << 20)) + " more bytes not shown)\n</pre>"),
            std::string::npos);
  expect_no_leftovers(dir);
}

}  // namespace
