// The command-line options and the two dump flags they set.  The flags
// live here rather than in main so that the modules that print the symbol
// table during the parse can ask for them.
#include "driver/options.h"

#include <cstring>

static int dump_flag = 0;
static int dump_all_flag = 0;

bool drv_read_command_line(int argc, const char* const* argv) {
  if (argc <= 1) return true;
  if (argc > 2) return false;
  const char* arg = argv[1];
  if (strcmp(arg, "-d") == 0 || strcmp(arg, "--dump") == 0) {
    dump_flag = 1;
    return true;
  }
  if (strcmp(arg, "-da") == 0 || strcmp(arg, "--dump-all") == 0) {
    dump_all_flag = 1;
    return true;
  }
  return false;
}

int dump_requested() { return dump_flag; }
int dump_all_requested() { return dump_all_flag; }
