// The scanner: a hand-written longest-match tokenizer for preprocessed C.
//
// Standard input is read incrementally into one buffer that always ends in
// a NUL sentinel, a line at a time from a terminal and in large blocks
// otherwise.  The hot loops classify bytes through a 256-entry table in which
// NUL belongs to no class, so a run stops at the sentinel without a bounds
// test; only then does the scanner ask whether it stands at the end of the
// data (and reads more) or on a NUL byte of the input.  When the buffer is
// refilled, the lexeme being recognised moves to its front and the text
// before it is dropped; the buffer doubles when one lexeme needs more room,
// so a lexeme may be of any length.
//
// At each point the scanner takes the longest lexeme any rule accepts, ties
// going to the earlier rule: keywords before identifiers, octal before
// decimal, integer before floating.  Every newline it consumes advances the
// line counter and asks the back end for a line-number comment at once.
#include "front/scanner.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "backend/backend-x86.h"
#include "driver/message.h"
#include "symtab/symtab.h"

namespace {

// ---------------------------------------------------------------------------
// Character classes

enum : uint8_t {
  C_LETTER = 1,       // a-z A-Z _
  C_DIGIT = 2,        // 0-9
  C_HEX = 4,          // 0-9 a-f A-F
  C_OCT = 8,          // 0-7
  C_INT_SUFFIX = 16,  // u U l L
  C_STR_PLAIN = 32,   // a string item by itself: not \, ", NUL
  C_CMT_PLAIN = 64,   // nothing to do in a comment: not newline, tab, *, NUL
};

constexpr uint8_t C_IDCHAR = C_LETTER | C_DIGIT;

struct ClassTable {
  uint8_t c[256];
  constexpr ClassTable() : c() {
    for (int i = 0; i < 256; ++i) {
      uint8_t k = 0;
      bool lower = i >= 'a' && i <= 'z', upper = i >= 'A' && i <= 'Z', digit = i >= '0' && i <= '9';
      if (lower || upper || i == '_') k |= C_LETTER;
      if (digit) k |= C_DIGIT | C_HEX;
      if ((i >= 'a' && i <= 'f') || (i >= 'A' && i <= 'F')) k |= C_HEX;
      if (i >= '0' && i <= '7') k |= C_OCT;
      if (i == 'u' || i == 'U' || i == 'l' || i == 'L') k |= C_INT_SUFFIX;
      if (i != '\\' && i != '"' && i != 0) k |= C_STR_PLAIN;
      if (i != '\n' && i != '\t' && i != '*' && i != 0) k |= C_CMT_PLAIN;
      c[i] = k;
    }
  }
};
constexpr ClassTable kClass;

inline uint8_t cls(char ch) { return kClass.c[static_cast<unsigned char>(ch)]; }

// ---------------------------------------------------------------------------
// Keywords

struct Keyword {
  std::string_view text;
  int token;
};

constexpr Keyword kKeywords[] = {
    {"auto", AUTO},         {"break", BREAK},       {"case", CASE},         {"char", CHAR},
    {"const", CONST},       {"continue", CONTINUE}, {"default", DEFAULT},   {"do", DO},
    {"double", DOUBLE},     {"else", ELSE},         {"enum", ENUM},         {"extern", EXTERN},
    {"float", FLOAT},       {"for", FOR},           {"goto", GOTO},         {"if", IF},
    {"int", INT},           {"long", LONG},         {"register", REGISTER}, {"return", RETURN},
    {"short", SHORT},       {"signed", SIGNED},     {"sizeof", SIZEOF},     {"static", STATIC},
    {"struct", STRUCT},     {"switch", SWITCH},     {"typedef", TYPEDEF},   {"union", UNION},
    {"unsigned", UNSIGNED}, {"void", VOID},         {"volatile", VOLATILE}, {"while", WHILE},
};

// The keyword token for `word`, or IDENTIFIER.  The table is sorted, so the
// keywords with one first letter are adjacent.
int keyword_or_identifier(std::string_view word) {
  if (word.size() < 2 || word.size() > 8 || word[0] < 'a' || word[0] > 'w') return IDENTIFIER;
  for (const Keyword& k : kKeywords) {
    if (k.text[0] > word[0]) break;
    if (k.text == word) return k.token;
  }
  return IDENTIFIER;
}

// ---------------------------------------------------------------------------
// The input buffer

constexpr size_t kDefaultBlock = size_t{64} << 10;
constexpr size_t kNoHold = SIZE_MAX;

struct Input {
  int fd = 0;
  bool started = false;
  bool interactive = false;
  bool at_eof = false;
  size_t block = kDefaultBlock;
  char* buf = nullptr;  // cap bytes of room plus the sentinel
  size_t cap = 0;
  size_t lim = 0;  // end of the data read; buf[lim] is the sentinel
  size_t pos = 0;  // the scanner's position
  size_t tok = 0;  // start of the lexeme being recognised: kept on refill
  uint64_t base = 0;  // stream offset of buf[0]
  // A character constant or string literal that failed to close stopped at
  // these stream offsets; a quote passed by that scan fails the same way,
  // so it is not scanned again (this keeps the scanner linear).
  uint64_t quote_fail_end = 0;
  uint64_t dquote_fail_end = 0;
  size_t hold_pos = kNoHold;  // where yytext's terminator replaced hold_char
  char hold_char = 0;
};

Input in;

int yylineno = 1;
int column = 0;
YYSTYPE yylval{};
const char* yytext = "";

[[noreturn]] void input_failure(const char* what) {
  fprintf(stderr, "onecc: %s\n", what);
  msg_exit(2);
}

void start() {
  in.started = true;
  in.interactive = isatty(in.fd) == 1;
}

// Makes room for `want` more bytes after lim.
void reserve(size_t want) {
  if (in.cap - in.lim >= want) return;
  size_t cap = in.cap == 0 ? in.block : in.cap;
  while (cap - in.lim < want) {
    if (cap > SIZE_MAX / 4) input_failure("out of memory for the input buffer");
    cap *= 2;
  }
  char* b = static_cast<char*>(realloc(in.buf, cap + 1));
  if (b == nullptr) input_failure("out of memory for the input buffer");
  in.buf = b;
  in.cap = cap;
}

// Reads more input after lim, first dropping the text before the current
// lexeme (offsets from pos stay valid).  False at the end of the input.
bool refill() {
  if (in.at_eof) return false;
  if (in.tok > 0) {
    memmove(in.buf, in.buf + in.tok, in.lim - in.tok);
    in.base += in.tok;
    in.pos -= in.tok;
    in.lim -= in.tok;
    in.tok = 0;
  }
  reserve(in.block);
  ssize_t n;
  do {
    n = read(in.fd, in.buf + in.lim, in.block);
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    char text[200];
    snprintf(text, sizeof text, "cannot read standard input: %s", strerror(errno));
    input_failure(text);
  }
  if (n == 0) in.at_eof = true;
  in.lim += size_t(n);
  in.buf[in.lim] = 0;
  return n > 0;
}

// The byte at pos + k, reading as needed; -1 beyond the end of the input.
int peek(size_t k) {
  while (in.pos + k >= in.lim)
    if (!refill()) return -1;
  return static_cast<unsigned char>(in.buf[in.pos + k]);
}

// The offset after the run of bytes of class `mask` starting at pos + k.
size_t run(size_t k, uint8_t mask) {
  for (;;) {
    while (cls(in.buf[in.pos + k]) & mask) ++k;
    if (in.pos + k < in.lim || !refill()) return k;
  }
}

// ---------------------------------------------------------------------------
// Position counting

void newline() {
  ++yylineno;
  b_lineno_comment(yylineno);
  column = 0;
}

void advance_column(int c) {
  if (c == '\n')
    newline();
  else if (c == '\t')
    column += 8 - column % 8;
  else
    ++column;
}

// Advances line and column over buf[from, to).
void count(size_t from, size_t to) {
  for (size_t i = from; i < to; ++i) advance_column(static_cast<unsigned char>(in.buf[i]));
}

// Makes the `len` bytes at pos yytext, terminated in place (the byte the
// terminator covers comes back on the next call), and moves past them.
void terminate(size_t len) {
  yytext = in.buf + in.pos;
  in.pos += len;
  in.hold_pos = in.pos;
  in.hold_char = in.buf[in.pos];
  in.buf[in.pos] = 0;
}

// Takes the lexeme of `len` bytes at pos as `token`, counting it first.
int take(size_t len, int token) {
  count(in.pos, in.pos + len);
  terminate(len);
  return token;
}

// ---------------------------------------------------------------------------
// Comments

// Skips a comment whose /* is at pos.  The text is dropped as it is read.
void comment() {
  column += 2;
  in.pos += 2;
  for (;;) {
    in.tok = in.pos;
    size_t k = run(0, C_CMT_PLAIN);
    column += int(k);
    in.pos += k;
    in.tok = in.pos;
    int c = peek(0);
    if (c <= 0) {
      error("open comment at EOF");
      if (c == 0) ++in.pos;  // a NUL byte: scanning goes on after it
      return;
    }
    ++in.pos;
    if (c != '*') {
      advance_column(c);
      continue;
    }
    if (peek(0) == '/') {
      ++in.pos;
      column += 2;
      return;
    }
    ++column;  // the asterisk; the byte after it is looked at afresh
  }
}

// ---------------------------------------------------------------------------
// Constants

int digit_value(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
  return c - 55;
}

// The value of the digits of base `radix` at `p`, read as formatted input
// reads them into an int: conversion stops at the first non-digit (the
// suffix letters), the result keeps the low 32 bits.  Values beyond the
// conversion's 64-bit range read as all ones.
int32_t convert_int_const(const char* p, int radix) {
  uint64_t limit = radix == 10 ? uint64_t(INT64_MAX) : UINT64_MAX;
  uint64_t v = 0;
  bool overflow = false;
  for (;; ++p) {
    uint8_t k = cls(*p);
    bool is_digit = radix == 16 ? (k & C_HEX) != 0 : radix == 8 ? (k & C_OCT) != 0 : (k & C_DIGIT) != 0;
    if (!is_digit) break;
    uint64_t d = uint64_t(digit_value(static_cast<unsigned char>(*p)));
    if (v > (limit - d) / uint64_t(radix)) overflow = true;
    if (!overflow) v = v * uint64_t(radix) + d;
  }
  if (overflow) v = limit;
  return int32_t(uint32_t(v));
}

// The value of the escape sequence after a backslash at `p` (inside a
// complete character constant, so a closing quote ends every digit run).
int32_t escchar(const char* p) {
  int c = static_cast<unsigned char>(*p);
  switch (c) {
    case '"': case '\'': case '?': case '\\': return int32_t(int8_t(c));
    case 'a': return 7;
    case 'b': return 8;
    case 'f': return 12;
    case 'n': return 10;
    case 'r': return 13;
    case 't': return 9;
    case 'v': return 11;
    case 'x': {
      uint32_t v = 0;  // unsigned: many digits wrap, only the low byte counts
      for (++p; cls(*p) & C_HEX; ++p) v = v * 16 + uint32_t(digit_value(static_cast<unsigned char>(*p)));
      return int32_t(int8_t(uint8_t(v)));
    }
    default:
      break;
  }
  if (!(cls(*p) & C_OCT)) return 0;
  uint32_t v = 0;
  for (int n = 0; n < 3 && (cls(*p) & C_OCT); ++n, ++p) v = v * 8 + uint32_t(*p - '0');
  return int32_t(int8_t(uint8_t(v)));
}

// The offset after an exponent (e or E, optional sign, digits) at pos + k,
// or 0 when there is none.
size_t exponent(size_t k) {
  int c = peek(k);
  if (c != 'e' && c != 'E') return 0;
  size_t j = k + 1;
  c = peek(j);
  if (c == '+' || c == '-') c = peek(++j);
  if (c < '0' || c > '9') return 0;
  return run(j, C_DIGIT);
}

size_t float_suffix(size_t k) {
  int c = peek(k);
  return c == 'f' || c == 'F' || c == 'l' || c == 'L' ? 1 : 0;
}

// A number at pos: a digit, or a period followed by a digit.
int number() {
  int c0 = peek(0);
  // Looks no further than the lexeme needs, so a terminal is not read early.
  if (c0 == '0' && (peek(1) == 'x' || peek(1) == 'X') && peek(2) > 0 && (cls(char(peek(2))) & C_HEX)) {
    size_t k = run(run(2, C_HEX), C_INT_SUFFIX);
    int token = take(k, INT_CONSTANT);
    yylval.ival = convert_int_const(yytext + 2, 16);
    return token;
  }
  size_t digits = run(0, C_DIGIT);
  size_t best = 0;
  int radix = 0;  // 0: floating
  if (c0 == '0') {
    best = run(run(1, C_OCT), C_INT_SUFFIX);
    radix = 8;
  }
  if (digits > 0) {
    size_t k = run(digits, C_INT_SUFFIX);
    if (k > best) best = k, radix = 10;
    size_t e = exponent(digits);
    if (e > 0 && e + float_suffix(e) > best) best = e + float_suffix(e), radix = 0;
  }
  if (peek(digits) == '.') {
    size_t frac = run(digits + 1, C_DIGIT);
    if (digits > 0 || frac > digits + 1) {
      size_t k = frac;
      if (size_t e = exponent(k); e > 0) k = e;
      k += float_suffix(k);
      if (k > best) best = k, radix = 0;
    }
  }
  if (radix == 0) {
    int token = take(best, FLOAT_CONSTANT);
    yylval.dval = strtod(yytext, nullptr);
    return token;
  }
  int token = take(best, INT_CONSTANT);
  yylval.ival = convert_int_const(radix == 8 ? yytext + 1 : yytext, radix);
  return token;
}

// A quoted literal at pos: the offset after its closing quote, or 0 when it
// does not close (an item is a backslash and any byte but newline, or any
// byte but backslash and the quote).  `min_items` is 1 for a character
// constant, 0 for a string literal.
size_t quoted(char quote, size_t min_items, uint64_t& fail_end) {
  if (in.base + in.pos < fail_end) return 0;
  size_t k = 1, items = 0;
  for (;;) {
    if (quote == '"') k = run(k, C_STR_PLAIN);  // the long stretches of a string
    int c = peek(k);
    if (c == quote) {
      if (items >= min_items) return k + 1;
      break;
    }
    if (c < 0) break;
    if (c == '\\') {
      int c2 = peek(k + 1);
      if (c2 < 0 || c2 == '\n') break;
      k += 2;
    } else {
      ++k;
    }
    ++items;
  }
  fail_end = in.base + in.pos + k;
  return 0;
}

int char_constant() {
  size_t len = quoted('\'', 1, in.quote_fail_end);
  if (len == 0) return take(1, BAD_CHAR);
  int token = take(len, INT_CONSTANT);
  yylval.ival = yytext[1] == '\\' ? escchar(yytext + 2) : int32_t(int8_t(yytext[1]));
  return token;
}

int string_literal() {
  size_t len = quoted('"', 0, in.dquote_fail_end);
  if (len == 0) return take(1, BAD_CHAR);
  int token = take(len, STRING_LITERAL);
  // Saved without the quotes, exactly as written.
  char* close = const_cast<char*>(yytext) + len - 1;
  *close = 0;
  yylval.text = st_save_string(yytext + 1);
  *close = '"';
  return token;
}

// ---------------------------------------------------------------------------
// Operators

// An operator of one, two or three bytes at pos beginning with `c`.
int op(int c) {
  int c1 = peek(1);
  switch (c) {
    case '>':
      if (c1 == '>') return peek(2) == '=' ? take(3, SHR_ASSIGN) : take(2, SHR);
      return c1 == '=' ? take(2, GE) : take(1, '>');
    case '<':
      if (c1 == '<') return peek(2) == '=' ? take(3, SHL_ASSIGN) : take(2, SHL);
      return c1 == '=' ? take(2, LE) : take(1, '<');
    case '+':
      if (c1 == '+') return take(2, INC);
      return c1 == '=' ? take(2, ADD_ASSIGN) : take(1, '+');
    case '-':
      if (c1 == '-') return take(2, DEC);
      if (c1 == '>') return take(2, ARROW);
      return c1 == '=' ? take(2, SUB_ASSIGN) : take(1, '-');
    case '*': return c1 == '=' ? take(2, MUL_ASSIGN) : take(1, '*');
    case '/': return c1 == '=' ? take(2, DIV_ASSIGN) : take(1, '/');
    case '%': return c1 == '=' ? take(2, MOD_ASSIGN) : take(1, '%');
    case '^': return c1 == '=' ? take(2, XOR_ASSIGN) : take(1, '^');
    case '=': return c1 == '=' ? take(2, EQ) : take(1, '=');
    case '!': return c1 == '=' ? take(2, NE) : take(1, '!');
    case '&':
      if (c1 == '&') return take(2, AND_AND);
      return c1 == '=' ? take(2, AND_ASSIGN) : take(1, '&');
    case '|':
      if (c1 == '|') return take(2, OR_OR);
      return c1 == '=' ? take(2, OR_ASSIGN) : take(1, '|');
    case '.':
      if (c1 == '.' && peek(2) == '.') return take(3, ELLIPSIS);
      return take(1, '.');
    default:
      return take(1, c);
  }
}

}  // namespace

int yylex() {
  if (!in.started) start();
  if (in.hold_pos != kNoHold) {
    in.buf[in.hold_pos] = in.hold_char;
    in.hold_pos = kNoHold;
  }
  for (;;) {
    in.tok = in.pos;
    int c = peek(0);
    switch (c) {
      case -1:
        yytext = "";
        return END;
      case ' ': case '\t': case '\n': case '\v': case '\f':
        advance_column(c);
        ++in.pos;
        continue;
      case '/':
        if (peek(1) == '*') {
          comment();
          continue;
        }
        return op(c);
      case '>': case '<': case '+': case '-': case '*': case '%': case '^': case '=': case '!': case '&': case '|':
        return op(c);
      case '.':
        if (peek(1) >= '0' && peek(1) <= '9') return number();
        return op(c);
      case ';': case '{': case '}': case ',': case ':': case '(': case ')': case '[': case ']': case '~':
      case '?': case '#':
        return take(1, c);
      case '\'':
        return char_constant();
      case '"':
        return string_literal();
      default:
        break;
    }
    uint8_t k = cls(char(c));
    if (k & C_LETTER) {
      size_t len = run(1, C_IDCHAR);
      column += int(len);  // letters and digits only: no newline or tab
      int token = keyword_or_identifier(std::string_view(in.buf + in.pos, len));
      terminate(len);
      if (token == IDENTIFIER) yylval.text = const_cast<char*>(yytext);
      return token;
    }
    if (k & C_DIGIT) return number();
    return take(1, BAD_CHAR);
  }
}

YYSTYPE yy_lval() { return yylval; }
const char* yy_text() { return yytext; }
int yy_lineno() { return yylineno; }
int yy_column() { return column; }

void yy_test_restart(int fd, size_t block_size) {
  free(in.buf);
  in = Input();
  in.fd = fd;
  in.block = block_size == 0 ? kDefaultBlock : block_size;
  start();
  yylineno = 1;
  column = 0;
  yylval = YYSTYPE{};
  yytext = "";
}
