// Storage and linkage: static locals keep their values across calls, static
// functions stay local to their file, main that reaches its end returns 0.
// Programs are compiled by onecc, linked with gcc -m32 and run, and print
// what gcc's build of the same source prints; files of both compilers are
// linked in both directions.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/run.h"

namespace {

TEST(StaticLocals, KeepTheirValuesAcrossCalls) {
  expect_same_output_as_gcc(R"(int printf(const char *fmt, ...);
int count(void) { static int n; n = n + 1; return n; }
int count_from(void) { static int n = 5; n++; return n; }
int fa(int i) { static int a[3]; a[i] = a[i] + i + 1; return a[i]; }
int fb(int i) { static int a[] = {10, 20, 30}; a[i] = a[i] + 1; return a[i] * 100 + sizeof a; }
int partial(int i) { static int z[4] = {1, 2}; z[i]++; return z[i]; }
double dsum(double x) { static double total = 0.5; total = total + x; return total; }
char *name(void) { static char buf[4]; static char *p = 0; if (p == 0) { p = buf; buf[0] = 'o'; buf[1] = 'k'; } return p; }
int nested(void) {
  static int n = 100;
  { static int n; n = n + 2; if (n > 4) return n; }
  return n;
}
int main(void) {
  int i;
  for (i = 0; i < 4; i++) {
    printf("%d ", count()); printf("%d ", count_from()); printf("%d ", fa(i % 3)); printf("%d ", fb(i % 3));
    printf("%d ", partial(i)); printf("%f ", dsum(i)); printf("%s ", name()); printf("%d\n", nested());
  }
  { static float f = 1.5f; static unsigned u = 4000000000u; static char c = 'x'; f = f * 2; u++;
    printf("%f %u %c\n", f, u, c); }
  return 0;
}
)");
}

// A static local lives in static storage from the start of the run, not in
// the frame: the counter counts although every call reuses the frame.
TEST(StaticLocals, CountWithoutAnInitializer) {
  RunResult r = compile_and_run(R"(int printf(const char *fmt, ...);
int count(void) { static int n; int pad[8]; pad[0] = 77; n = n + 1; return n + pad[0] - 77; }
int spoil(void) { int junk[16]; int i; for (i = 0; i < 16; i++) junk[i] = 1000 + i; return junk[3]; }
int main(void) {
  count(); spoil(); count(); spoil();
  printf("%d\n", count());
  return 0;
}
)");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "3\n");
}

// Two functions with a static local array of the same name each have their
// own, under labels of their own.
TEST(StaticLocals, SameNameInTwoFunctions) {
  const char* src = R"(int printf(const char *fmt, ...);
int first(int k) { static int a[2]; a[k] += 1; return a[0] * 10 + a[1]; }
int second(int k) { static int a[2] = {5, 6}; a[k] += 2; return a[0] * 10 + a[1]; }
int main(void) {
  int a, b, c, d;
  a = first(0); b = second(1); c = first(1); d = second(0);
  printf("%d %d %d %d\n", a, b, c, d);
  return 0;
}
)";
  expect_same_output_as_gcc(src);
  RunResult r = run_onecc(src);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // Named as gcc names them, from a counter of their own.
  EXPECT_NE(r.out.find("\t\t\t\t# b_static_decl (a.0, alignment = 4, size = 8)\n"), std::string::npos);
  EXPECT_NE(r.out.find("\t\t\t\t# b_static_decl (a.1, alignment = 4, size = 8)\n"), std::string::npos);
  EXPECT_EQ(r.out.find(".globl a."), std::string::npos);
}

// The data of a static local is written where it is declared, and the code
// goes on in the text section; the .LC labels are drawn as without it.
TEST(StaticLocals, TheDataAndTheWayBackToTheCode) {
  RunResult r = run_onecc("int f(void) {\n  static int n = 7;\n  return n;\n}\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string want =
      "\t\t\t\t# b_static_decl (n.0, alignment = 4, size = 4)\n\t.data\n\t.align\t4\n\t.type\tn.0, @object\n"
      "\t.size\tn.0, 4\nn.0:\n\t.long\t7\n\t\t\t\t# b_resume_text ()\n\t.text\n";
  EXPECT_NE(r.out.find(want), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\t\t\t\t# b_push_ext_addr (n.0)\n"), std::string::npos) << r.out;
  // The function's exit label is the first label drawn, as it is without the static.
  EXPECT_NE(r.out.find("\n.LC0:\n"), std::string::npos) << r.out;
}

// With -da the static local's record shows the storage class "static".
TEST(StaticLocals, TheDumpShowsStatic) {
  RunResult r = run_onecc("int f(void) {\n  static int n;\n  return n;\n}\n", "-da");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("        Dump: Id  = n\n\n        Dump: VAR Stack. \n            Dump: block num =1\n"
                       "\tLDECL\n\t\ttype = signed int\n\t\tstorage class = static\n"
                       "\t\treference parameter = FALSE\n\t\terror = FALSE\n"),
            std::string::npos)
      << r.err;
}

// Two files, each with a static helper of the same name, link together:
// both built by onecc, and one by onecc with one by gcc, from onecc's
// assembly and from its objects (linked with gcc's both ways round).
TEST(StaticFunctions, SameHelperInTwoFilesLinks) {
  const std::string one =
      "static int helper(int x) { return x + 1; }\n"
      "static int twice(int x);\n"
      "int one(int x) { return twice(helper(x)); }\n"
      "int twice(int x) { return 2 * x; }\n";
  const std::string two =
      "int printf(const char *fmt, ...);\n"
      "int one(int x);\n"
      "static int helper(int x) { return x * 10; }\n"
      "int main(void) { printf(\"%d %d\\n\", one(3), helper(3)); return 0; }\n";
  expect_same_output_as_gcc(two, one);  // two by onecc, one by gcc
  RunResult r = run_command(std::string("cat > one.c <<'EOF'\n") + one + "EOF\ncat > two.c <<'EOF'\n" + two +
                            "EOF\n'" + ONECC_PATH + "' <one.c >one.s && '" + ONECC_PATH +
                            "' <two.c >two.s && gcc -m32 -no-pie -Wa,--noexecstack one.s two.s -o both && ./both && "
                            "gcc -m32 -c -w two.c -o two.o && gcc -m32 -no-pie -Wa,--noexecstack one.s two.o -o mixed && "
                            "./mixed && '" + ONECC_PATH + "' -c <one.c >one.o && '" + ONECC_PATH +
                            "' -c <two.c >two_onecc.o && gcc -m32 -no-pie one.o two_onecc.o -o both_objects && "
                            "./both_objects && gcc -m32 -no-pie one.o two.o -o mixed_objects && ./mixed_objects && "
                            "gcc -m32 -c -w one.c -o one_gcc.o && gcc -m32 -no-pie one_gcc.o two_onecc.o -o gcc_helper && "
                            "./gcc_helper");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "8 30\n8 30\n8 30\n8 30\n8 30\n");
}

TEST(StaticFunctions, WrittenWithoutTheExport) {
  RunResult r = run_onecc("static int helper(void) { return 1; }\nint pub(void) { return helper(); }\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\t\t\t\t# b_static_func_prologue (helper)\n\t.text\n\t.type\thelper, @function\nhelper:\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find(".global helper"), std::string::npos);
  EXPECT_NE(r.out.find("\t\t\t\t# b_func_prologue (pub)\n.global pub\n"), std::string::npos) << r.out;
}

// main that reaches its closing brace returns 0, after a printf whose count
// would otherwise be the status; other functions are as they were.
TEST(MainReturn, FallingOffTheEndOfMainReturnsZero) {
  const char* src = "int printf(const char *fmt, ...);\nint main(void) { printf(\"hello, world\\n\"); }\n";
  RunResult ref = gcc_and_run(src);
  RunResult ours = compile_and_run(src);
  EXPECT_EQ(ref.status, 0);
  EXPECT_EQ(ours.status, 0) << ours.err;
  EXPECT_EQ(ours.out, ref.out);
  RunResult early = compile_and_run("int main(void) { if (1) return 3; }\n");
  EXPECT_EQ(early.status, 3);
}

}  // namespace
