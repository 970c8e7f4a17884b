// The elements of string literals.  A literal travels as its text: the
// characters between its quotes as the scanner keeps them (escapes
// unread), which a narrow literal's .string directive hands to GNU as
// unchanged.  The scanner rewrites the few escapes that GNU as would read
// otherwise than C does (lit_gas_safe), so the text's bytes are the same for
// both; these readers give them, or a wide literal's code points.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One element of the text at `p` (not at its end): a byte of a narrow
// literal as GNU as reads it, or a code point of a wide one, as C reads it
// from a UTF-8 source.  Sets `*value`; returns the text after the element.
// A wide element that is no valid UTF-8 is its first byte, with `*valid`
// cleared (the caller reports it); `valid` may be null.
const char* lit_next(const char* p, bool wide, int32_t* value, bool* valid);
// The value of the escape \`c` for the letters b f n r t v, which C and GNU
// as read alike; -1 for any other character.
int32_t lit_named_escape(char c);
// The number of elements of a literal's text, without the final zero:
// "a\n\101" has 3.
uint32_t lit_length(const char* text, bool wide);
// The elements of a literal's text, without the final zero.
std::vector<int32_t> lit_elements(const char* text, bool wide);
// `text` with the escapes rewritten that GNU as reads otherwise than C
// (the text is returned unchanged when it has none): \a and gcc's \e are
// octal escapes, \u and \U the octal escapes of their UTF-8 bytes, \8, \9
// and \X (no escapes in C) the letter or digit alone, and an octal escape
// of fewer than three digits before an 8 or a 9 three digits long.
std::string lit_gas_safe(const std::string& text);
// Appends the text `next` to a literal's text `joined`, as adjacent literals
// are one: an escape at the end of `joined` that the first character of
// `next` would lengthen (\x41 before 'b', \1 before '2') is written so that
// it ends where it ends (\101, or \U... for a value above 255).  `piece` is
// where the last piece joined begins (0 for the first), and is moved on to
// `next`'s start, so that a join looks at no more than the last piece.
void lit_join(std::string& joined, size_t& piece, const char* next, size_t len);
