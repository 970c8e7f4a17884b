// The command line: onecc takes no argument, or any of its options, each at
// most once and in any order, with at most one of -d, --dump, -da,
// --dump-all: those four, -c (an object instead of assembly) and -g (line
// information for a debugger).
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
// Nonzero when -c was given: standard output gets an ELF32 relocatable
// object for the i386 instead of assembly text, written at the end of a
// compilation that reported no error.
int object_requested();
// Nonzero when -g was given: the input's line markers name the source
// files and lines, and the output describes them for a debugger (.file,
// .loc and CFI directives, or in an object the sections they make).
int debug_requested();
// Nonzero when -O was given: the back end holds each function's operations
// and writes code that keeps values in registers (backend/opt.h).
int optimise_requested();
