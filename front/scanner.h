// The scanner: source text to tokens.
#pragma once

// The current source line: 1 plus the newlines consumed so far.
int yy_lineno();
