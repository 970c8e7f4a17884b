// The command line: onecc takes no argument, or exactly one of -d, --dump,
// -da, --dump-all.
#pragma once

// Reads the arguments after the program name; false when they are not one
// of the accepted command lines (options are compared as whole strings).
bool drv_read_command_line(int argc, const char* const* argv);

// Nonzero when -d / --dump was given: the symbol table is printed after a
// successful parse.
int dump_requested();
// Nonzero when -da / --dump-all was given: the symbol table is printed after
// each function header, after each block's local declarations and after a
// successful parse.
int dump_all_requested();
