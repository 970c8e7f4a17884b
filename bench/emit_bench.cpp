// Measures how fast the back end writes assembly: runs a mix of the
// operations a typical function body produces (loads, stores, arithmetic,
// comparisons, jumps, calls, line comments) a few million lines' worth, with
// standard output sent to /dev/null or to the file named on the command
// line, and prints the lines per second on standard error.
//
// Usage: emit_bench [lines-in-millions [output-file]]
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "backend/backend-x86.h"

namespace {

// One statement-sized round of typical operations.
void typical_round(int i) {
  b_lineno_comment(i);
  b_push_loc_addr(-8);
  b_push_loc_addr(-12);
  b_deref(TYSIGNEDINT);
  b_push_const_int(i);
  b_arith_rel_op(B_ADD, TYSIGNEDINT);
  b_assign(TYSIGNEDINT);
  b_internal_pop(true);
  b_push_ext_addr("table");
  b_push_loc_addr(12);
  b_deref(TYSIGNEDINT);
  b_ptr_arith_op(B_ADD, TYSIGNEDINT, 4);
  b_deref(TYSIGNEDINT);
  b_push_const_int(100);
  b_arith_rel_op(B_LT, TYSIGNEDINT);
  b_cond_jump(TYSIGNEDINT, false, ".LC12");
  b_push_loc_addr(-16);
  b_push_loc_addr(-16);
  b_deref(TYDOUBLE);
  b_push_loc_addr(-24);
  b_deref(TYDOUBLE);
  b_arith_rel_op(B_MULT, TYDOUBLE);
  b_assign(TYDOUBLE);
  b_internal_pop(true);
  b_alloc_arglist(12);
  b_push_loc_addr(-8);
  b_deref(TYSIGNEDINT);
  b_load_arg(TYSIGNEDINT);
  b_push_loc_addr(-16);
  b_deref(TYDOUBLE);
  b_load_arg(TYDOUBLE);
  b_funcall_by_name("compute", TYSIGNEDINT);
  b_internal_pop(true);
  b_push_loc_addr(-4);
  b_inc_dec(TYSIGNEDINT, POST_INC, 0);
  b_internal_pop(true);
  b_jump(".LC11");
  b_label(".LC12");
}

// Lines written by one round, counted from its output in a scratch file.
long lines_per_round() {
  FILE* scratch = tmpfile();
  if (scratch == nullptr) return -1;
  int saved = dup(1);
  dup2(fileno(scratch), 1);
  typical_round(1);
  b_flush_output();
  dup2(saved, 1);
  close(saved);
  long lines = 0;
  rewind(scratch);
  for (int c; (c = fgetc(scratch)) != EOF;) lines += c == '\n';
  fclose(scratch);
  return lines;
}

}  // namespace

int main(int argc, char** argv) {
  double millions = argc > 1 ? atof(argv[1]) : 5.0;
  const char* path = argc > 2 ? argv[2] : "/dev/null";
  b_func_prologue("bench");  // the text section, as in a function body
  long per_round = lines_per_round();
  if (per_round <= 0) {
    fprintf(stderr, "emit_bench: cannot count the lines of a round\n");
    return 1;
  }
  int out = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out < 0) {
    perror(path);
    return 1;
  }
  fflush(stdout);
  dup2(out, 1);
  close(out);
  long rounds = long(millions * 1e6 / double(per_round)) + 1;
  auto start = std::chrono::steady_clock::now();
  for (long i = 0; i < rounds; ++i) typical_round(int(i));
  int err = b_flush_output();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (err != 0) {
    fprintf(stderr, "emit_bench: write failed: %s\n", strerror(err));
    return 1;
  }
  long lines = rounds * per_round;
  fprintf(stderr, "%ld lines in %.3f s: %.2f million lines per second\n", lines, seconds, double(lines) / seconds / 1e6);
  return 0;
}
