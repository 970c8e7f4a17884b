// The GNU words the scanner reads whole (gnu_words.cpp): an attribute list
// and an asm operand, each one token for the parser.
#pragma once

#include <string_view>

#include "decl/attributes.h"
#include "front/gram_tokens.h"
#include "front/gram_value.h"

// After the word __attribute__: reads "((" attribute, ... "))" and sets
// `value` to the checked list (attr_check); ATTRIBUTE, or BAD_CHAR for a
// malformed list (a syntax error at the parser).
int yy_read_attribute(YYSTYPE* value);
// After the word __asm__: reads its qualifiers and its parenthesised
// operand and sets `value` to a kAsmLabel record; ASM, or BAD_CHAR.
int yy_read_asm(YYSTYPE* value);
// The text of a #pragma line after the word pragma.  #pragma pack (n),
// pack (push[, n]), pack (pop) and pack () set the packing of the
// structures that follow as gcc does (ty_set_pack); every other pragma is
// ignored.
void yy_pragma(std::string_view text);
