// Compiled by the tests with TEMPLATE_CASE set: case 0 is a template the
// encoder takes and must compile; every other case is a template line the
// encoder cannot take, which must be a compile error (so no template of
// the back end can lack its encoding).
#include "backend/x86_encode.h"

#ifndef TEMPLATE_CASE
#define TEMPLATE_CASE 0
#endif

void write_one_line() {
#if TEMPLATE_CASE == 0
  b_obj_line<"\tmovl\t%d(%%ebp), %%eax">(8);
#elif TEMPLATE_CASE == 1
  b_obj_line<"\tmov%s\t(%%esp), %%eax">("zbl");  // a mnemonic chosen at run time
#elif TEMPLATE_CASE == 2
  b_obj_line<"\tfrobl\t%%eax">();  // no such instruction
#elif TEMPLATE_CASE == 3
  b_obj_line<"\tmovl\t%%eax">();  // operands that do not fit
#elif TEMPLATE_CASE == 4
  b_obj_line<"\tmovl\t%%eax, %%cx">();  // sizes that do not fit
#elif TEMPLATE_CASE == 5
  b_obj_line<"\t.weak\t%s">("x");  // a directive the object writer has no meaning for
#elif TEMPLATE_CASE == 6
  b_obj_line<")">();  // the rest of a comment line written in pieces
#elif TEMPLATE_CASE == 7
  b_obj_line<"\tmovl\t%%eax, %%exx">();  // no such register
#endif
}
