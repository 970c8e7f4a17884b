// The command-line options and the flags they set.  The flags live here
// rather than in main so that the modules that print the symbol table
// during the parse can ask for them.
#include "driver/options.h"

#include <cstring>

static int dump_flag = 0;
static int dump_all_flag = 0;
static int object_flag = 0;
static int debug_flag = 0;
static int optimise_flag = 0;

// The flags are set only for an accepted command line.
bool drv_read_command_line(int argc, const char* const* argv) {
  int dumps = 0, dump = 0, dump_all = 0, object = 0, debug = 0, optimise = 0;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (strcmp(arg, "-d") == 0 || strcmp(arg, "--dump") == 0) {
      dump = 1;
      ++dumps;
    } else if (strcmp(arg, "-da") == 0 || strcmp(arg, "--dump-all") == 0) {
      dump_all = 1;
      ++dumps;
    } else if (strcmp(arg, "-c") == 0 && object == 0) {
      object = 1;
    } else if (strcmp(arg, "-g") == 0 && debug == 0) {
      debug = 1;
    } else if (strcmp(arg, "-O") == 0 && optimise == 0) {
      optimise = 1;
    } else {
      return false;
    }
  }
  if (dumps > 1) return false;
  dump_flag = dump;
  dump_all_flag = dump_all;
  object_flag = object;
  debug_flag = debug;
  optimise_flag = optimise;
  return true;
}

int dump_requested() { return dump_flag; }
int dump_all_requested() { return dump_all_flag; }
int object_requested() { return object_flag; }
int debug_requested() { return debug_flag; }
int optimise_requested() { return optimise_flag; }
