// The scanner: source text on standard input to the parser's tokens.
#pragma once

#include <cstddef>
#include <cstdint>

#include "front/gram_tokens.h"
#include "front/gram_value.h"
#include "types/types.h"

// The next token's code (gram.h); 0 (END) at the end of the input.
int yylex();
// The value of the token just returned, as yylex left it: the text of an
// IDENTIFIER in the input buffer (valid until the next yylex call and not
// terminated: yy_identifier_key gives its length), the saved text of a
// STRING_LITERAL, the value of an INT_CONSTANT or FLOAT_CONSTANT (see
// yy_constant_type).
YYSTYPE yy_lval();
// Where yylex leaves that value, the same for the whole run: the parser
// fetches the address once and reads each token's value from it, with no
// call per token.
const YYSTYPE* yy_lval_slot();
// The C type of the INT_CONSTANT or FLOAT_CONSTANT just returned: int,
// unsigned int, long, unsigned long, long long or unsigned long long for an
// integer constant (int for a character constant), float (with the f or F
// suffix), long double (with l or L) or double for a floating one.  Like
// the text of an IDENTIFIER it is good until the next yylex call: the parser
// reduces a constant before it reads another token.  The token's value is
// `ival` for the 32-bit integer types, `llval` for long long, `dval` for
// float and double, and yy_long_double_constant() for a long double.
TYPETAG yy_constant_type();
long double yy_long_double_constant();
// The length of an identifier's text and its st_text_hash (symtab.h).
struct yy_id_key {
  size_t len;
  uint64_t hash;
};
// The key of `text`: as the scanner measured and hashed it when `text` is the
// text of the last IDENTIFIER it returned, else computed (`text` must then
// be terminated).
yy_id_key yy_identifier_key(const char* text);
// The text of the token just returned, terminated, valid until the next
// yylex call.
const char* yy_text();
// The current line: 1 plus the newlines consumed so far.
int yy_lineno();
// Columns consumed on the current line up to the end of the last lexeme
// (tabs expanded to stops every 8 columns); 0 right after a newline.
int yy_column();

// With -g the preprocessor's line markers ("# N \"FILE\" FLAGS", "#line N
// \"FILE\"") at the start of a line are read, not scanned: each names the
// source place of the line after it (b_source_marker) and counts as a line
// of its own, as every line does.  Without it a '#' is a token, which the
// grammar rejects.
void yy_read_line_markers(bool on);

// Test hook: starts the scanner afresh on file descriptor `fd` (line 1,
// column 0, empty buffer), reading at most `block_size` bytes per read
// (0 for the default size).
void yy_test_restart(int fd, size_t block_size);
