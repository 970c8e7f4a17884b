// The object writer against GNU as: sequences of back-end operations run
// once through the text sink, whose text GNU as assembles, and once through
// the object writer, into a file (where each function's code goes out as it
// ends) and into a pipe (where the object is written at the end); the
// three objects must be the same (tests/objects/compare.sh).  The
// sequences go where the encodings change form: numbers at the edges of a
// byte, jumps at the edge of their reach, references before and after
// their symbols' definitions, data of every directive, names that end other
// names.  Then the ELF container on its own, and what a failed compilation
// leaves: nothing.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "backend/backend-x86.h"
#include "backend/elf_writer.h"
#include "backend/x86_encode.h"
#include "tests/support/run.h"
#include "tests/support/backend.h"

namespace {

// The object `gen` makes with standard output a pipe.
std::string object_through_pipe(const std::function<void()>& gen) {
  int fds[2];
  if (pipe(fds) != 0) return "<no pipe>";
  fflush(stdout);
  fflush(stderr);
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    dup2(fds[1], 1);
    close(fds[1]);
    b_set_object_output(true);
    gen();
    b_finish_object();
    _exit(b_flush_output() == 0 ? 0 : 101);
  }
  close(fds[1]);
  std::string got;
  char buf[65536];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) got.append(buf, size_t(n));
  close(fds[0]);
  int raw = 0;
  waitpid(pid, &raw, 0);
  if (!WIFEXITED(raw) || WEXITSTATUS(raw) != 0) return "<the object writer failed>";
  return got;
}

// The three objects of `gen` are the same.
void expect_gnu_as_object(const std::function<void()>& gen) {
  std::string dir = scratch_dir();
  Captured text = capture_to(gen, dir + "/gen.s");
  ASSERT_EQ(text.status, 0) << text.err;
  Captured object = capture_object_to(gen, dir + "/gen.o");
  ASSERT_EQ(object.status, 0) << object.err;
  EXPECT_EQ(object.err, "");
  EXPECT_EQ(object_through_pipe(gen), object.out) << "the object written into a pipe differs";
  std::string d = "'" + dir + "/";
  RunResult same = run_command("as --32 --noexecstack " + d + "gen.s' -o " + d + "gas.o' && bash '" ONECC_SOURCE_DIR
                               "/tests/objects/compare.sh' " + d + "gas.o' " + d + "gen.o'");
  EXPECT_EQ(same.status, 0) << same.out << same.err;
}

// Exactly n bytes of code (n >= 20): pushes of 0 (11 bytes) and pops (3).
void code_bytes(int n) {
  int pops = 0;
  while ((n - 3 * pops) % 11 != 0) ++pops;
  for (int k = 0; k < (n - 3 * pops) / 11; ++k) b_push_const_int(0);
  for (int k = 0; k < pops; ++k) b_internal_pop(false);
}

const int32_t kEdges[] = {INT_MIN, -129, -128, -127, -1, 0, 1, 4, 8, 127, 128, 129, 1000, INT_MAX};

TEST(ObjectWriter, NumbersAtTheEdgesOfTheirForms) {
  expect_gnu_as_object([] {
    b_func_prologue("edges");
    for (int32_t v : kEdges) {
      b_push_loc_addr(v);
      b_internal_pop(false);
      b_push_const_int(v);
      b_dispatch(B_EQ, TYSIGNEDINT, v, ".LC9000", true);
      b_internal_pop(true);
      b_restore_stack(v);
    }
    for (int32_t size : {0, 5, 8, 120, 127, 128, 129, 1000}) b_alloc_local_vars(size);
    b_zero_fill(-16, 4);
    b_zero_fill(-1000, 300);
    for (int32_t bytes : {0, 4, 16, 112, 116, 128, 132, 1000}) {
      b_alloc_arglist(bytes);
      for (int32_t w = 0; w < bytes / 4; ++w) {
        b_push_const_int(w);
        b_load_arg(TYSIGNEDINT);
      }
      b_funcall_by_name("printf", TYSIGNEDINT);
      b_internal_pop(true);
    }
    for (uint32_t size : {1u, 2u, 3u, 4u, 12u, 127u, 128u, 4096u, 4294967295u}) {
      b_push_const_int(0);
      b_push_const_int(1);
      b_ptr_arith_op(B_ADD, TYSIGNEDINT, size);
      b_push_const_int(3);
      b_ptr_arith_op(B_SUB, TYUNSIGNEDINT, size);
      b_push_const_int(3);
      b_ptr_arith_op(B_SUB, TYPTR, size);
      b_internal_pop(true);
    }
    for (uint32_t step : {1u, 127u, 128u, 2147483648u, 4294967295u}) {
      b_push_loc_addr(-8);
      b_inc_dec(TYPTR, PRE_INC, step);
      b_push_loc_addr(-8);
      b_inc_dec(TYPTR, POST_DEC, step);
      b_internal_pop(true);
    }
    b_label(".LC9000");
    b_func_epilogue("edges");
    // Parameters far enough from %ebp to need 4-byte displacements.
    b_func_prologue("many_doubles");
    for (int k = 0; k < 20; ++k) b_store_formal_param(k % 2 == 0 ? TYDOUBLE : TYFLOAT);
    b_func_epilogue("many_doubles");
  });
}

TEST(ObjectWriter, JumpsAtTheEdgeOfTheirReach) {
  expect_gnu_as_object([] {
    b_func_prologue("jumps");
    for (int d : {125, 126, 127, 128, 129}) {
      char* forward = new_symbol();
      b_jump(forward);  // short while the code between is at most 127 bytes
      code_bytes(d);
      b_label(forward);
      char* back = new_symbol();
      b_label(back);
      code_bytes(d);  // short while at most 126 bytes (the jump's own 2 count)
      b_jump(back);
      char* cond = new_symbol();
      b_push_const_int(1);
      b_cond_jump(TYSIGNEDINT, true, cond);
      code_bytes(d);
      b_label(cond);
      char* cond_back = new_symbol();
      b_label(cond_back);
      code_bytes(d);
      b_push_const_int(1);
      b_cond_jump(TYUNSIGNEDCHAR, false, cond_back);
    }
    // A jump in reach only while a jump inside its range is short: that
    // one jumps back too far, grows, and pushes the first out of reach.
    for (int fill : {60, 61, 62}) {
      char* far_back = new_symbol();
      char* over = new_symbol();
      b_label(far_back);
      code_bytes(130);
      b_jump(over);
      code_bytes(fill);
      b_jump(far_back);
      code_bytes(fill);
      b_label(over);
    }
    // Double conditions, with their own labels.
    char* end = new_symbol();
    b_push_const_double(0.5);
    b_cond_jump(TYDOUBLE, false, end);
    b_push_const_double(0.5);
    b_cond_jump(TYDOUBLE, true, end);
    b_label(end);
    b_func_epilogue("jumps");
  });
}

TEST(ObjectWriter, ReferencesBeforeAndAfterTheirSymbolsAreDefined) {
  expect_gnu_as_object([] {
    b_static_func_prologue("early_static");
    b_func_epilogue("early_static");
    b_func_prologue("first");
    for (const char* callee : {"later_global", "later_static", "early_static", "printf", "first"}) {
      b_alloc_arglist(0);
      b_funcall_by_name(callee, TYSIGNEDINT);
      b_internal_pop(true);
    }
    for (const char* address : {"later_static", "early_static", "first", "sdata", "gdata", "elsewhere"}) {
      b_push_ext_addr(address);
      b_internal_pop(true);
    }
    b_alloc_arglist(0);
    b_push_ext_addr("later_static");
    b_funcall_by_ptr(TYVOID);
    b_push_const_string("hello, %s\\n");
    b_push_const_double(2.5);
    b_push_const_double(-0.1);
    b_func_epilogue("first");
    b_func_prologue("later_global");
    b_func_epilogue("later_global");
    b_static_func_prologue("later_static");
    b_push_ext_addr("sdata");
    b_func_epilogue("later_static");
    b_static_decl("sdata", 4, 4);
    b_alloc_int(7);
    b_global_decl("gdata", 8, 8);
    b_alloc_double(1.5);
  });
}

TEST(ObjectWriter, DataOfEveryDirective) {
  expect_gnu_as_object([] {
    b_global_decl("c", 1, 4);
    for (int32_t v : {65, 300, -129, -1}) b_alloc_char(v);
    b_global_decl("s", 2, 4);
    b_alloc_short(-1);
    b_alloc_short(70000);
    b_global_decl("i", 4, 16);
    b_alloc_int(INT_MIN);
    b_alloc_int(INT_MAX);
    b_alloc_long(INT64_MAX);
    b_alloc_long(-5);
    b_global_decl("p", 4, 16);
    for (const char* a : {"0", "c", "c+4", "later-1"}) b_alloc_ptr(a);
    b_global_decl("f", 8, 16);
    b_alloc_float(0.1);
    b_alloc_float(-2.5);
    b_alloc_double(1.0 / 3.0);
    b_static_decl("z", 16, 100);
    b_skip(100);
    b_global_decl("big", 8, 1 << 20);
    b_skip(1 << 20);
    b_global_decl("later", 2, 2);
    b_alloc_short(1);
    b_global_decl("empty", 1, 0);
    b_skip(0);
    b_global_decl("tail", 4, 40);
    b_skip(40);  // zeros at the end of the section
  });
}

// A variable-length array's base is a name the function's end sets to the
// frame's lowest offset: used before its .set (and once after it, in the
// next function, which sets a name of its own), with offsets on both sides
// of a byte's reach.
TEST(ObjectWriter, ArrayBasesSetAtTheFunctionsEnd) {
  expect_gnu_as_object([] {
    int k = 0;
    for (int32_t size : {0, 8, 112, 120, 128, 4096}) {
      std::string name = "vla_frame" + std::to_string(k++);
      b_func_prologue(name.c_str());
      int32_t slot = b_alloc_local_vars(8);
      b_vla_base();
      b_push_const_int(24);
      b_vla_alloc(slot);
      b_reserve_local_vars(size);
      b_vla_base();
      b_push_const_int(size + 1);
      b_vla_alloc(slot - 4);
      b_vla_restore(slot);
      b_restore_stack(slot);
      b_func_epilogue(name.c_str());
    }
  });
}

TEST(ObjectWriter, StringsWithEveryEscape) {
  expect_gnu_as_object([] {
    b_func_prologue("strings");
    for (const char* s : {"", "plain", "\\a\\e\\v\\8\\9\\18\\x\\X41\\'\\?\\0\\00001\\777\\xfff", "\\b\\f\\r\\t\\\\\\\"q",
                          "\\xg\\1a\\n", "\xc3\xa9\t tab and blank"}) {
      b_push_const_string(s);
      b_internal_pop(true);
    }
    b_func_epilogue("strings");
  });
}

// The string table shares names' ends as GNU as's does.
TEST(ObjectWriter, NamesThatEndOtherNames) {
  expect_gnu_as_object([] {
    for (const char* name : {"slater", "later", "d", "bcd", "abcd", "xbcd", "text", "data"}) {
      b_func_prologue(name);
      b_alloc_arglist(0);
      b_funcall_by_name("rel", TYVOID);
      b_func_epilogue(name);
    }
    b_static_func_prologue("ater");
    b_func_epilogue("ater");
  });
}

TEST(ObjectWriter, AnObjectWithoutSymbols) {
  expect_gnu_as_object([] {});
}

TEST(ObjectWriter, DataAfterCode) {
  expect_gnu_as_object([] {
    b_func_prologue("main");
    b_push_ext_addr("table");
    b_deref(TYSIGNEDINT);
    b_encode_return(TYSIGNEDINT);
    b_func_epilogue("main");
    b_global_decl("table", 4, 8);
    b_alloc_int(1);
    b_alloc_int(2);
  });
}

// Directives the templates do not use yet but the object writer knows:
// common symbols, a local one that .comm gives room in .bss, and .bss
// itself, written as text through emit and into the object through their
// encodings.
TEST(ObjectWriter, CommonSymbolsAndBss) {
  std::string dir = scratch_dir();
  auto code = [] {
    b_func_prologue("f");
    for (const char* name : {"cm", "lc", "big", "zeros"}) {
      b_push_ext_addr(name);
      b_internal_pop(true);
    }
    b_func_epilogue("f");
  };
  Captured text = capture_to(
      [&] {
        code();
        emit("\t.comm\tcm,4,4");
        emit("\t.local\tlc");
        emit("\t.comm\tlc,8,8");
        emit("\t.comm\tbig,100,16");
        emit("\t.bss");
        emit("\t.align\t4");
        emit("zeros:");
        emit("\t.zero\t12");
      },
      dir + "/gen.s");
  ASSERT_EQ(text.status, 0) << text.err;
  Captured object = capture_object_to(
      [&] {
        code();
        b_obj_line<"\t.comm\t%s,%d,%d">("cm", 4, 4);
        b_obj_line<"\t.local\t%s">("lc");
        b_obj_line<"\t.comm\t%s,%d,%d">("lc", 8, 8);
        b_obj_line<"\t.comm\t%s,%d,%d">("big", 100, 16);
        b_obj_line<"\t.bss">();
        b_obj_line<"\t.align\t%d">(4);
        b_obj_line<"%s:">("zeros");
        b_obj_line<"\t.zero\t%u">(12u);
      },
      dir + "/gen.o");
  ASSERT_EQ(object.status, 0) << object.err;
  std::string d = "'" + dir + "/";
  RunResult same = run_command("as --32 --noexecstack " + d + "gen.s' -o " + d + "gas.o' && bash '" ONECC_SOURCE_DIR
                               "/tests/objects/compare.sh' " + d + "gas.o' " + d + "gen.o'");
  EXPECT_EQ(same.status, 0) << same.out << same.err;
}

TEST(ElfWriter, StringTableSharesTheEndsOfNames) {
  std::vector<uint32_t> at;
  std::vector<char> table = b_elf_string_table({"slater", "later", "d", "bcd", "abcd", "xbcd", "later"}, at);
  // Kept in their order: slater, abcd (bcd and d end it), xbcd.
  EXPECT_EQ(std::string(table.data(), table.size()), std::string("\0slater\0abcd\0xbcd\0", 18));
  EXPECT_EQ(at, (std::vector<uint32_t>{1, 2, 11, 9, 8, 13, 2}));
}

TEST(ElfWriter, AnObjectBeyondFourGibibytesIsRefusedBeforeAnyByte) {
  ElfObject obj;
  obj.machine = 3;
  for (const char* name : {".data", ".rodata"}) {
    ElfSection s;
    s.name = name;
    s.type = 1;
    s.size = uint64_t{3} << 30;  // zeros: nothing stored
    obj.sections.push_back(s);
  }
  static int calls = 0;
  EXPECT_FALSE(b_elf_write(obj, [](const void*, size_t) { ++calls; }));
  EXPECT_EQ(calls, 0);
}

struct FailureCase {
  const char* name;
  std::string input;
  std::string message;  // a piece of what standard error says
};

const FailureCase kFailures[] = {
    {"syntax_error", "int f() { return 1; }\nint x\n", "syntax error"},
    {"error_after_a_function", "int f() { return 1; }\nint g() { return y; }\n", "ERROR -- "},
    // Tentative definitions: written at the end of the input, on its line 4.
    {"section_beyond_elf32", "char a[2147483647];\nchar b[2147483647];\nint main() { return 0; }\n",
     "[fatal error] line 4: section .data outgrows the 4 GiB an ELF32 object can hold"},
};

class ObjectFailure : public testing::TestWithParam<FailureCase> {};

// Nothing is left of the object, whether it went to a file (where the code
// of the functions before the failure was written already) or into a pipe.
TEST_P(ObjectFailure, LeavesNoObject) {
  const FailureCase& c = GetParam();
  RunResult to_file = run_command("'" ONECC_PATH "' -c > out.o; status=$?; wc -c < out.o; exit $status", c.input);
  EXPECT_EQ(to_file.status, 1);
  EXPECT_EQ(to_file.out, "0\n");
  EXPECT_NE(to_file.err.find(c.message), std::string::npos) << to_file.err;
  RunResult to_pipe = run_onecc(c.input, "-c");
  EXPECT_EQ(to_pipe.status, 1);
  EXPECT_EQ(to_pipe.out, "");
  EXPECT_NE(to_pipe.err.find(c.message), std::string::npos) << to_pipe.err;
}

INSTANTIATE_TEST_SUITE_P(ObjectWriter, ObjectFailure, testing::ValuesIn(kFailures),
                         [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// A write that fails part of the way (here beyond a file-size limit, its
// signal ignored) takes back what was written: no half object is left,
// and the status is 2 with the message.
TEST(ObjectWriter, AFailedWriteLeavesNoObject) {
  std::string source = "int printf(char *fmt, ...);\n";
  for (int f = 0; f < 3000; ++f) {
    source += "int f" + std::to_string(f) + "(int a) { int b; b = a * 3 + " + std::to_string(f) +
              "; while (b > 10) b = b - 7; return b; }\n";
  }
  RunResult r = run_command("trap '' XFSZ; ulimit -f 64; '" ONECC_PATH "' -c > out.o; status=$?; wc -c < out.o; exit $status",
                            source);
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_EQ(r.out, "0\n");
  EXPECT_NE(r.err.find("onecc: cannot write output: "), std::string::npos) << r.err;
  RunResult whole = run_onecc(source, "-c");
  EXPECT_EQ(whole.status, 0);
  EXPECT_GT(whole.out.size(), size_t{64 * 1024});  // more than the limit lets through
}

// A compilation with warnings only writes its object.
TEST(ObjectWriter, WarningsDoNotStopTheObject) {
  RunResult r = run_onecc("double d = 1;\nvoid f() { return 1; }\n", "-c");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("WARNING -- "), std::string::npos) << r.err;
  EXPECT_EQ(r.out.substr(0, 4), "\x7f" "ELF");
}

}  // namespace
