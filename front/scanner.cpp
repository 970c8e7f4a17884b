// Placeholder scanner state until the real scanner lands.
#include "front/scanner.h"

static int yylineno = 1;

int yy_lineno() { return yylineno; }
