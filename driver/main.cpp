// The driver: the whole life of one compilation.  It checks the command
// line, prepares the modules that hold global state, runs the parser once
// over standard input (the parser's actions write the assembly as they go),
// optionally prints the symbol table, and leaves through msg_exit, which
// flushes the assembly, with the parser's result as the exit status:
// 0 accepted, 1 syntax error, 2 parser stack exhausted.  With -c the back
// end keeps an object instead of writing assembly, and the object is written
// only for a compilation that reported no error (otherwise nothing is
// written and the status is 1).  With -g the input's line markers name the
// source places, and the output describes them for a debugger.
#include <csignal>
#include <cstdio>
#include <new>

#include "backend/backend-x86.h"
#include "decl/bucket.h"
#include "decl/declarator.h"
#include "decl/fdecl.h"
#include "driver/message.h"
#include "driver/options.h"
#include "front/gram.h"
#include "front/scanner.h"
#include "symtab/symtab.h"
#include "symtab/utils.h"
#include "types/types.h"

// Memory that operator new cannot supply (a record, a growing table) ends
// the run through fatal, never by an uncaught exception.
[[noreturn]] static void out_of_memory() { fatal("out of memory"); }

int main(int argc, char** argv) {
  // A reader that has gone away (a closed pipe) is one more output that
  // cannot be written: the write fails with EPIPE and msg_exit reports it,
  // rather than the process dying of SIGPIPE.
  signal(SIGPIPE, SIG_IGN);
  // So is an output file that reaches the file size limit (EFBIG), rather
  // than the process dying of SIGXFSZ in the middle of a write.
  signal(SIGXFSZ, SIG_IGN);
  std::set_new_handler(out_of_memory);
  msg_establish_flush_func(b_flush_output);
  if (!drv_read_command_line(argc, argv)) {
    fprintf(stderr, "%s: bad command line argument(s)\n", argv[0] != nullptr ? argv[0] : "onecc");
    msg_exit(1);
  }
  errfp = stderr;
  if (object_requested()) b_set_object_output(true);
  if (debug_requested()) {
    b_set_debug_info(true);
    yy_read_line_markers(true);
  }
  // -g describes the stack machine's code line by line; the optimiser's
  // code has no line information yet, so -g keeps the default code.
  if (optimise_requested() && !debug_requested()) b_set_optimise(true);
  ty_types_init();
  st_init_symtab();
  init_bucket_module();
  // No release functions: bound records live until the process ends.
  st_establish_data_dump_func(stdr_dump);
  st_establish_tdata_dump_func(stdr_dump);
  int result = yyparse();
  if (result == 0) {
    fdecl_finish_unit();
    write_tentative_definitions();
  }
  if (result == 0 && (dump_requested() || dump_all_requested())) st_dump();
  if (object_requested()) {
    if (result == 0 && msg_error_count() == 0) b_finish_object();
    else if (result == 0) result = 1;
  }
  msg_exit(result);
}
