// The elements of string literals: the readers of a literal's text (bytes
// for a narrow literal as GNU as reads its .string text, code points for a
// wide one as C reads a UTF-8 source), the rewriting that makes a narrow
// text mean the same to both, and the joining of adjacent literals.
#include "symtab/literal.h"

#include <cstring>

namespace {

bool is_octal(char c) { return c >= '0' && c <= '7'; }
bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
uint32_t hex_value(char c) { return c <= '9' ? uint32_t(c - '0') : uint32_t((c | 0x20) - 'a' + 10); }


// A code point from the UTF-8 sequence at p; the length taken, or 0 when
// the bytes are no valid sequence (an overlong form, a surrogate, beyond
// U+10FFFF, a missing continuation byte).
size_t utf8_sequence(const unsigned char* p, int32_t* value) {
  const unsigned c = p[0];
  size_t n;
  uint32_t v, min;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2, v = c & 0x1F, min = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3, v = c & 0x0F, min = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4, v = c & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  for (size_t i = 1; i < n; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;  // also the terminating zero
    v = v << 6 | (p[i] & 0x3F);
  }
  if (v < min || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
  *value = int32_t(v);
  return n;
}

// Up to `max` hex digits at p, accumulated (wrapping at 32 bits).
const char* hex_digits(const char* p, size_t max, uint32_t* v) {
  *v = 0;
  for (size_t n = 0; n < max && is_hex(*p); ++n, ++p) *v = *v * 16 + hex_value(*p);
  return p;
}

// The value of a C escape at p (after the backslash) in a wide literal.
const char* wide_escape(const char* p, int32_t* value) {
  const char c = *p;
  if (int32_t v = lit_named_escape(c); v >= 0) {
    *value = v;
    return p + 1;
  }
  uint32_t v = 0;
  switch (c) {
    case 'a': *value = 7; return p + 1;
    case 'e': case 'E': *value = 27; return p + 1;
    case 'x': p = hex_digits(p + 1, SIZE_MAX, &v); *value = int32_t(v); return p;
    case 'u': p = hex_digits(p + 1, 4, &v); *value = int32_t(v); return p;
    case 'U': p = hex_digits(p + 1, 8, &v); *value = int32_t(v); return p;
    default: break;
  }
  if (is_octal(c)) {
    for (int n = 0; n < 3 && is_octal(*p); ++n, ++p) v = v * 8 + uint32_t(*p - '0');
    *value = int32_t(v);
    return p;
  }
  *value = static_cast<unsigned char>(c);
  return p + 1;
}

// The value of a GNU as escape at p (after the backslash) in a narrow
// literal: up to three digits read as octal (8 and 9 too), \x and \X with
// every hex digit after them, and any other character standing for itself.
const char* gas_escape(const char* p, int32_t* value) {
  const char c = *p;
  if (int32_t v = lit_named_escape(c); v >= 0) {
    *value = v;
    return p + 1;
  }
  uint32_t v = 0;
  if (c == 'x' || c == 'X') {
    p = hex_digits(p + 1, SIZE_MAX, &v);
    *value = int32_t(v & 0xFF);
    return p;
  }
  if (c >= '0' && c <= '9') {
    for (int n = 0; n < 3 && *p >= '0' && *p <= '9'; ++n, ++p) v = v * 8 + uint32_t(*p - '0');
    *value = int32_t(v & 0xFF);
    return p;
  }
  *value = static_cast<unsigned char>(c);
  return p + 1;
}

void append_octal(std::string& out, uint32_t byte) {
  out += '\\';
  out += char('0' + (byte >> 6 & 7));
  out += char('0' + (byte >> 3 & 7));
  out += char('0' + (byte & 7));
}

// The UTF-8 bytes of a code point (a value beyond U+10FFFF as U+FFFD, as no
// character can be), each as an octal escape.
void append_utf8(std::string& out, uint32_t v) {
  if (v > 0x10FFFF) v = 0xFFFD;
  if (v < 0x80) {
    append_octal(out, v);
  } else if (v < 0x800) {
    append_octal(out, 0xC0 | v >> 6);
    append_octal(out, 0x80 | (v & 0x3F));
  } else if (v < 0x10000) {
    append_octal(out, 0xE0 | v >> 12);
    append_octal(out, 0x80 | (v >> 6 & 0x3F));
    append_octal(out, 0x80 | (v & 0x3F));
  } else {
    append_octal(out, 0xF0 | v >> 18);
    append_octal(out, 0x80 | (v >> 12 & 0x3F));
    append_octal(out, 0x80 | (v >> 6 & 0x3F));
    append_octal(out, 0x80 | (v & 0x3F));
  }
}

// Whether the backslash at s[i] begins an escape: it is the last of an odd
// run of backslashes (in "\\x" the x is a character of its own).  The run
// is counted back to `from` at most, the start of the piece: a piece ends
// with no backslash of its own open.
bool starts_escape(const std::string& s, size_t i, size_t from) {
  size_t run = 0;
  while (run <= i - from && s[i - run] == '\\') ++run;
  return run % 2 == 1;
}

}  // namespace

const char* lit_next(const char* p, bool wide, int32_t* value, bool* valid) {
  if (valid != nullptr) *valid = true;
  const unsigned char c = static_cast<unsigned char>(*p);
  if (c == '\\' && p[1] != '\0') return wide ? wide_escape(p + 1, value) : gas_escape(p + 1, value);
  if (wide && c >= 0x80) {
    if (size_t n = utf8_sequence(reinterpret_cast<const unsigned char*>(p), value); n > 0) return p + n;
    if (valid != nullptr) *valid = false;
  }
  *value = c;
  return p + 1;
}

uint32_t lit_length(const char* text, bool wide) {
  uint32_t n = 0;
  int32_t v;
  for (const char* p = text; *p != '\0'; p = lit_next(p, wide, &v, nullptr)) ++n;
  return n;
}

std::vector<int32_t> lit_elements(const char* text, bool wide) {
  std::vector<int32_t> out;
  int32_t v;
  for (const char* p = text; *p != '\0';) {
    p = lit_next(p, wide, &v, nullptr);
    out.push_back(v);
  }
  return out;
}

std::string lit_gas_safe(const std::string& text) {
  if (text.find('\\') == std::string::npos) return text;
  std::string out;
  out.reserve(text.size());
  const char* p = text.c_str();
  while (*p != '\0') {
    if (*p != '\\' || p[1] == '\0') {
      out += *p++;
      continue;
    }
    const char c = p[1];
    uint32_t v = 0;
    if (c == 'a') {
      append_octal(out, 7);
      p += 2;
    } else if (c == 'e' || c == 'E') {
      append_octal(out, 27);
      p += 2;
    } else if (c == '8' || c == '9' || c == 'X') {
      out += c;  // in C no escape: the character itself
      p += 2;
    } else if (c == 'u' || c == 'U') {
      p = hex_digits(p + 2, c == 'u' ? 4 : 8, &v);
      append_utf8(out, v);
    } else if (is_octal(c)) {
      const char* q = p + 1;
      int n = 0;
      for (; n < 3 && is_octal(*q); ++n, ++q) v = v * 8 + uint32_t(*q - '0');
      if (n < 3 && (*q == '8' || *q == '9')) {
        append_octal(out, v & 0xFF);  // GNU as would read the 8 or 9 into it
      } else {
        out.append(p, size_t(q - p));
      }
      p = q;
    } else {
      out += '\\';
      out += c;
      p += 2;
    }
  }
  return out;
}

void lit_join(std::string& joined, size_t& piece, const char* next, size_t len) {
  if (len > 0 && joined.size() > piece) {
    // The unfinished escape at the end of `joined`, if the first character
    // of `next` would continue it: hex digits after \x, or one or two octal
    // digits after a backslash.  Its backslash is in the last piece (one
    // that the piece before had left open was ended when it was joined), so
    // the look back goes no further.
    const size_t end = joined.size();
    size_t start = std::string::npos;
    if (is_hex(next[0])) {
      size_t i = end;
      while (i > piece && is_hex(joined[i - 1])) --i;
      if (i >= piece + 2 && joined[i - 1] == 'x' && joined[i - 2] == '\\' && starts_escape(joined, i - 2, piece))
        start = i - 2;
    }
    if (start == std::string::npos && is_octal(next[0])) {
      for (size_t k = 1; k <= 2 && end - piece > k; ++k) {
        if (!is_octal(joined[end - k])) break;
        if (joined[end - k - 1] == '\\' && starts_escape(joined, end - k - 1, piece)) {
          start = end - k - 1;
          break;
        }
      }
    }
    if (start != std::string::npos) {
      int32_t v;
      wide_escape(joined.c_str() + start + 1, &v);
      joined.resize(start);
      if (uint32_t(v) <= 0xFF) {
        append_octal(joined, uint32_t(v));
      } else {
        static const char kHex[] = "0123456789ABCDEF";
        joined += "\\U";
        for (int shift = 28; shift >= 0; shift -= 4) joined += kHex[uint32_t(v) >> shift & 0xF];
      }
    }
  }
  piece = joined.size();
  joined.append(next, len);
}

int32_t lit_named_escape(char c) {
  switch (c) {
    case 'b': return 8;
    case 'f': return 12;
    case 'n': return 10;
    case 'r': return 13;
    case 't': return 9;
    case 'v': return 11;
    default: return -1;
  }
}
