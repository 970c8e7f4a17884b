// The scanner: a hand-written longest-match tokenizer for preprocessed C.
//
// Standard input is read incrementally into one buffer that always ends in
// a NUL sentinel, a line at a time from a terminal and in large blocks
// otherwise.  The hot loops classify bytes through 256-entry tables in which
// NUL belongs to none of the classes a run continues over, so a run stops at
// the sentinel without a bounds test; only then does the scanner ask whether
// it stands at the end of the data (and reads more) or on a NUL byte of the
// input.  When the buffer is refilled, the lexeme being recognised moves to
// its front and the text before it is dropped; the buffer doubles when one
// lexeme needs more room, so a lexeme may be of any length.
//
// At each point the scanner takes the longest lexeme any rule accepts, ties
// going to the earlier rule: keywords before identifiers, octal before
// decimal, integer before floating.  Every newline it consumes advances the
// line counter and asks the back end for a line-number comment at once.  The
// column is not counted byte by byte: it is the distance of the position
// from an origin that only newlines, tabs and refills move.
//
// The common lexemes take fast paths that do in one pass what the general
// rules do in several: a byte's kind picks its case in one table look-up,
// runs of spaces are counted eight bytes at a time, a word is hashed in
// whole words as the symbol table hashes it, and that hash both finds its
// keyword (a perfect hash) and goes with an identifier to the parser
// (yy_identifier_key), so interning neither measures nor hashes it again;
// plain decimal integers and short fractions are converted in the loop that
// finds their end; a newline and the next line's indentation are taken in
// one step.  No token's text is left terminated in the buffer (yy_text
// makes a terminated copy).  Whatever a fast path cannot finish within the
// buffer, or cannot convert exactly, goes to the general code, which reads
// more input as it needs.
#include "front/scanner.h"

#include <unistd.h>

#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <string_view>

#include "backend/backend-x86.h"
#include "driver/message.h"
#include "symtab/literal.h"
#include "symtab/symtab.h"

namespace {

// ---------------------------------------------------------------------------
// Character classes

enum : uint16_t {
  C_LETTER = 1,       // a-z A-Z _
  C_DIGIT = 2,        // 0-9
  C_HEX = 4,          // 0-9 a-f A-F
  C_OCT = 8,          // 0-7
  C_INT_SUFFIX = 16,  // u U l L
  C_STR_PLAIN = 32,   // a string item by itself: not \, ", newline, NUL
  C_CMT_PLAIN = 64,   // nothing to do in a comment: not newline, tab, *, NUL
  C_NUM_MORE = 128,   // may go on with a number after its digits: letters, period, NUL
  C_OP_MORE = 256,    // may be the second byte of an operator: = > < + - & |, and NUL
};

constexpr uint16_t C_IDCHAR = C_LETTER | C_DIGIT;

// What the scanner does with a byte at the start of a lexeme.  The first
// four may be layout: white space, and the end of the data read so far.
enum CHAR_KIND : uint8_t {
  K_BLANK,     // space, vertical tab, form feed: one column
  K_TAB,
  K_NEWLINE,
  K_NUL,       // the sentinel at the end of the data, or a NUL byte of the input
  K_BAD,       // no rule starts with it: BAD_CHAR
  K_LETTER,    // an identifier or keyword
  K_DIGIT,     // a number
  K_PERIOD,    // a number, ELLIPSIS or '.'
  K_SLASH,     // a comment or an operator
  K_OPERATOR,  // the first byte of an operator that may have more
  K_PUNCT,     // a one-byte token by itself
  K_HASH,      // '#': a one-byte token, or with -g a line marker at the start of a line
  K_QUOTE,
  K_DQUOTE,
};

struct ClassTable {
  uint16_t c[256];
  CHAR_KIND kind[256];
  constexpr ClassTable() : c(), kind() {
    for (int i = 0; i < 256; ++i) {
      uint16_t k = 0;
      bool lower = i >= 'a' && i <= 'z', upper = i >= 'A' && i <= 'Z', digit = i >= '0' && i <= '9';
      if (lower || upper || i == '_') k |= C_LETTER | C_NUM_MORE;
      if (digit) k |= C_DIGIT | C_HEX;
      if ((i >= 'a' && i <= 'f') || (i >= 'A' && i <= 'F')) k |= C_HEX;
      if (i >= '0' && i <= '7') k |= C_OCT;
      if (i == 'u' || i == 'U' || i == 'l' || i == 'L') k |= C_INT_SUFFIX;
      if (i != '\\' && i != '"' && i != '\n' && i != 0) k |= C_STR_PLAIN;
      if (i != '\n' && i != '\t' && i != '*' && i != 0) k |= C_CMT_PLAIN;
      if (i == '.' || i == 0) k |= C_NUM_MORE;
      if (i == '=' || i == '>' || i == '<' || i == '+' || i == '-' || i == '&' || i == '|' || i == 0) k |= C_OP_MORE;
      c[i] = k;
      kind[i] = (k & C_LETTER) ? K_LETTER : digit ? K_DIGIT : K_BAD;
    }
    kind[uint8_t(' ')] = kind[uint8_t('\v')] = kind[uint8_t('\f')] = K_BLANK;
    kind[uint8_t('\t')] = K_TAB;
    kind[uint8_t('\n')] = K_NEWLINE;
    kind[0] = K_NUL;
    kind[uint8_t('.')] = K_PERIOD;
    kind[uint8_t('/')] = K_SLASH;
    for (char ch : {'>', '<', '+', '-', '*', '%', '^', '=', '!', '&', '|'}) kind[uint8_t(ch)] = K_OPERATOR;
    for (char ch : {';', '{', '}', ',', ':', '(', ')', '[', ']', '~', '?'}) kind[uint8_t(ch)] = K_PUNCT;
    kind[uint8_t('#')] = K_HASH;
    kind[uint8_t('\'')] = K_QUOTE;
    kind[uint8_t('"')] = K_DQUOTE;
  }
};
constexpr ClassTable kClass;

constexpr bool every_byte_has_a_kind() {
  for (CHAR_KIND k : kClass.kind)
    if (k > K_DQUOTE) return false;
  return true;
}
static_assert(every_byte_has_a_kind(), "yylex's switch relies on it");

inline uint16_t cls(char ch) { return kClass.c[static_cast<unsigned char>(ch)]; }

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
    {"inline", INLINE},     {"int", INT},           {"long", LONG},         {"register", REGISTER},
    {"restrict", RESTRICT}, {"return", RETURN},
    {"short", SHORT},       {"signed", SIGNED},     {"sizeof", SIZEOF},     {"static", STATIC},
    {"struct", STRUCT},     {"switch", SWITCH},     {"typedef", TYPEDEF},   {"union", UNION},
    {"unsigned", UNSIGNED}, {"void", VOID},         {"volatile", VOLATILE}, {"while", WHILE},
    {"_Alignas", ALIGNAS},  {"_Alignof", ALIGNOF},  {"_Generic", GENERIC},  {"_Bool", BOOL},
};

// The keywords longer than a word, C11's and the compiler's own names, all
// beginning with "_": a word of that length and start is compared with each.
constexpr Keyword kLongKeywords[] = {
    {"_Noreturn", NORETURN},
    {"_Static_assert", STATIC_ASSERT},
    {"__builtin_va_list", BUILTIN_VA_LIST}, {"__builtin_va_start", BUILTIN_VA_START},
    {"__builtin_va_arg", BUILTIN_VA_ARG},   {"__builtin_va_end", BUILTIN_VA_END},
    {"__builtin_va_copy", BUILTIN_VA_COPY},
};

// The token of a word longer than eight bytes: one of kLongKeywords, or
// IDENTIFIER.
[[gnu::noinline]] int long_keyword(const char* p, size_t len) {
  for (const Keyword& k : kLongKeywords)
    if (k.text.size() == len && memcmp(k.text.data(), p, len) == 0) return k.token;
  return IDENTIFIER;
}

// Eight bytes as one word, in the machine's byte order, so that words read
// from the buffer compare with these.
constexpr size_t kWordBytes = 8;
constexpr uint64_t as_word(const unsigned char (&bytes)[kWordBytes]) {
  std::array<unsigned char, kWordBytes> a{};
  for (size_t i = 0; i < kWordBytes; ++i) a[i] = bytes[i];
  return std::bit_cast<uint64_t>(a);
}

// A word of at most eight bytes, padded with zero bytes to a whole word, has
// the hash st_text_hash_step(0, word) (symtab.h), which the scanner computes
// anyway to intern an identifier; the hash's top six bits are the word's
// slot in the keyword table.  A slot holds at most two keywords (checked
// below), so a word is a keyword exactly when it equals one of the two
// words of its slot.  Words hold no zero bytes, so equal padded words have
// equal lengths too.
constexpr size_t kKeywordSlots = 64;
constexpr size_t kSlotWays = 2;
constexpr size_t keyword_slot(uint64_t hash) { return size_t(hash >> 58); }

// The keywords by slot, each as the padded word of its bytes (no keyword is
// longer than a word; an empty place holds 0, which no word equals), and the
// masks that keep the first n bytes of a word.
struct KeywordTable {
  struct Slot {
    uint64_t text[kSlotWays] = {};
    int token[kSlotWays] = {};
  };
  Slot slot[kKeywordSlots];
  uint64_t first_bytes[kWordBytes + 1] = {};
  bool fits = true;
  constexpr KeywordTable() {
    for (const Keyword& k : kKeywords) {
      unsigned char bytes[kWordBytes] = {};
      if (k.text.size() > kWordBytes) fits = false;
      for (size_t i = 0; i < k.text.size() && i < kWordBytes; ++i) bytes[i] = static_cast<unsigned char>(k.text[i]);
      uint64_t word = as_word(bytes);
      Slot& s = slot[keyword_slot(st_text_hash_step(0, word))];
      size_t way = 0;
      while (way < kSlotWays && s.text[way] != 0) ++way;
      if (way == kSlotWays) {
        fits = false;
        continue;
      }
      s.text[way] = word;
      s.token[way] = k.token;
    }
    for (size_t n = 0; n <= kWordBytes; ++n) {
      unsigned char bytes[kWordBytes] = {};
      for (size_t i = 0; i < n; ++i) bytes[i] = 0xff;
      first_bytes[n] = as_word(bytes);
    }
  }
};
constexpr KeywordTable kKeywordTable;
static_assert(kKeywordTable.fits, "three keywords share a slot: choose another multiplier");


// ---------------------------------------------------------------------------
// The input buffer

constexpr size_t kDefaultBlock = size_t{64} << 10;
constexpr size_t kSlack = 7;  // bytes after the sentinel: 8 bytes may be read at any position up to it

// The buffer before the first read: no data, only the sentinel.
char no_input[1 + kSlack] = {};

struct Input {
  int fd = 0;
  bool started = false;
  bool interactive = false;
  bool at_eof = false;
  size_t block = kDefaultBlock;
  char* buf = no_input;  // cap bytes of room, the sentinel, kSlack (allocated once cap > 0)
  size_t cap = 0;
  size_t lim = 0;  // end of the data read; buf[lim] is the sentinel
  // The scanner's position, pos (a pointer, so that the hot paths need not
  // add it to buf).  It moves past whole lexemes only (and through a comment
  // as it is read), so on a refill everything before it can go: the lexeme
  // being recognised starts at pos.
  char* pos = no_input;
  uint64_t base = 0;  // stream offset of buf[0]
  // A character constant or string literal that failed to close stopped at
  // these stream offsets; a quote passed by that scan fails the same way,
  // so it is not scanned again (this keeps the scanner linear).
  uint64_t quote_fail_end = 0;
  uint64_t dquote_fail_end = 0;
};

Input in;

int yylineno = 1;
bool read_markers = false;  // -g: line markers are read (line_marker)
// The column is not counted token by token: it is the distance of pos from
// column_origin, the address where column 0 of the current line would
// stand if every byte were one column.  A newline puts the origin just
// after it; a tab, which is more than one column, moves it back by the
// difference; a refill that moves pos moves it along.
uintptr_t column_origin = reinterpret_cast<uintptr_t>(no_input);

// The column at `at`, on the current line.
inline int column_at(const char* at) { return int(uint32_t(reinterpret_cast<uintptr_t>(at) - column_origin)); }
YYSTYPE yylval{};
const char* yytext = "";  // not terminated: it ends at pos
// The C type of the last INT_CONSTANT or FLOAT_CONSTANT (yy_constant_type).
TYPETAG constant_type = TYSIGNEDINT;
// The value of the last FLOAT_CONSTANT of type long double.
long double long_double_value = 0;

// The last IDENTIFIER returned: its text, length and st_text_hash.
const char* id_text = nullptr;
size_t id_len = 0;
uint64_t id_hash = 0;

[[noreturn]] void input_failure(const char* what) {
  fprintf(stderr, "onecc: %s\n", what);
  msg_exit(2);
}

// Makes room for `want` more bytes after lim.
void reserve(size_t want) {
  if (in.cap - in.lim >= want) return;
  size_t cap = in.cap == 0 ? in.block : in.cap;
  while (cap - in.lim < want) {
    if (cap > SIZE_MAX / 4) input_failure("out of memory for the input buffer");
    cap *= 2;
  }
  char* b = static_cast<char*>(realloc(in.cap == 0 ? nullptr : in.buf, cap + 1 + kSlack));
  if (b == nullptr) input_failure("out of memory for the input buffer");
  in.buf = b;
  in.cap = cap;
}

void start() {
  in.started = true;
  in.interactive = isatty(in.fd) == 1;
}

// Reads more input after lim, first dropping the text before pos, the
// start of the current lexeme (offsets from pos stay valid).  False at the
// end of the input.  The first call sets the scanner up.
bool refill() {
  if (!in.started) start();
  if (in.at_eof) return false;
  const int column = column_at(in.pos);
  if (size_t start = size_t(in.pos - in.buf); start > 0) {
    memmove(in.buf, in.pos, in.lim - start);
    in.base += start;
    in.lim -= start;
  }
  reserve(in.block);
  in.pos = in.buf;  // the buffer may have moved, and the column's origin with it
  column_origin = reinterpret_cast<uintptr_t>(in.pos) - uintptr_t(uint32_t(column));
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
  memset(in.buf + in.lim, 0, 1 + kSlack);  // the sentinel, and defined bytes after it
  return n > 0;
}

// The number of bytes of data from pos to lim.
inline size_t data_after_pos() { return size_t(in.buf + in.lim - in.pos); }

// The byte at pos + k, reading as needed; -1 beyond the end of the input.
int peek(size_t k) {
  while (k >= data_after_pos())
    if (!refill()) return -1;
  return static_cast<unsigned char>(in.pos[k]);
}

// peek(k) when pos + k is at most lim: a byte other than NUL is a byte of
// the data, so only a NUL needs the question whether more input follows.
inline int look(size_t k) {
  unsigned char c = static_cast<unsigned char>(in.pos[k]);
  return c != 0 ? c : peek(k);
}

// The offset after the run of bytes of class `mask` starting at pos + k.
size_t run(size_t k, uint16_t mask) {
  for (;;) {
    while (cls(in.pos[k]) & mask) ++k;
    if (k < data_after_pos() || !refill()) return k;
  }
}

// The length of the run of spaces at p; the sentinel ends it at the
// latest.  Eight bytes at a time: the first byte that is not a space is
// the first nonzero byte of the word XOR eight spaces.
size_t spaces_at(const char* p) {
  constexpr uint64_t kEightSpaces = 0x2020202020202020;
  for (size_t n = 0;; n += 8) {
    uint64_t word;
    memcpy(&word, p + n, 8);
    uint64_t diff = word ^ kEightSpaces;
    if (diff == 0) continue;
    int bits = std::endian::native == std::endian::little ? std::countr_zero(diff) : std::countl_zero(diff);
    return n + size_t(bits / 8);
  }
}

// ---------------------------------------------------------------------------
// Position counting

// A newline ending just before `after` has been consumed.
void newline(const char* after) {
  ++yylineno;
  b_lineno_comment(yylineno);
  column_origin = reinterpret_cast<uintptr_t>(after);
}

// A tab ending just before `after` has been consumed: it counted one
// column, it moves to the next multiple of 8 strictly greater.
void tab(const char* after) {
  int before = column_at(after - 1);
  column_origin -= uintptr_t(7 - before % 8);
}

// Advances line and column over the byte c that ends just before `after`
// (any other byte is one column, which the distance from the origin counts).
void advance_column(int c, const char* after) {
  if (c == '\n')
    newline(after);
  else if (c == '\t')
    tab(after);
}

// Advances line and column over the `len` bytes at pos.
void count(size_t len) {
  for (size_t i = 0; i < len; ++i) advance_column(static_cast<unsigned char>(in.pos[i]), in.pos + i + 1);
}

// Makes the `len` bytes at pos yytext (not terminated) and moves past
// them.
inline void mark(size_t len) {
  yytext = in.pos;
  in.pos += len;
}

// The C library's conversion `convert` of yytext, terminated in place at
// pos for the call (the byte there is put back at once).
template <typename Convert>
auto converted(Convert convert) {
  char* end = in.pos;
  char saved = *end;
  *end = 0;
  auto value = convert(yytext);
  *end = saved;
  return value;
}

// Takes the lexeme of `len` bytes at pos as `token`, when it holds no
// newline or tab: each byte is then one column.
inline int take(size_t len, int token) {
  mark(len);
  return token;
}

// Takes a lexeme that may hold newlines and tabs, counting it byte by byte.
int take_counted(size_t len, int token) {
  count(len);
  mark(len);
  return token;
}

// ---------------------------------------------------------------------------
// Comments

// Skips a comment whose /* is at pos.  The text is dropped as it is read:
// pos moves along the comment, so a refill (in peek) keeps nothing of it,
// and a comment of any length takes no more than one block of the buffer.
void comment() {
  in.pos += 2;
  for (;;) {
    while (cls(*in.pos) & C_CMT_PLAIN) ++in.pos;
    int c = peek(0);
    if (c <= 0) {
      error("open comment at EOF");
      if (c == 0) {  // a NUL byte: scanning goes on after it, which takes no column
        ++in.pos;
        ++column_origin;
      }
      return;
    }
    ++in.pos;
    if (c != '*') {
      advance_column(c, in.pos);
      continue;
    }
    if (peek(0) == '/') {
      ++in.pos;
      return;
    }
    // The asterisk alone; the byte after it is looked at afresh.
  }
}

// ---------------------------------------------------------------------------
// Constants

int digit_value(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
  return c - 55;
}

// The suffix of an integer constant, a run of u U l L: which letters it
// holds, or false when the run is no suffix of C's (uu, lul, lL, ...).
struct int_suffix {
  bool is_unsigned;
  int longs;  // 0, 1 (l) or 2 (ll)
};

bool read_int_suffix(std::string_view s, int_suffix* out) {
  *out = {false, 0};
  size_t i = 0;
  if (i < s.size() && (s[i] == 'u' || s[i] == 'U')) out->is_unsigned = true, ++i;
  if (i < s.size() && (s[i] == 'l' || s[i] == 'L')) {
    // ll and LL are one suffix; lL and Ll are none.
    if (i + 1 < s.size() && s[i + 1] == s[i]) {
      out->longs = 2;
      i += 2;
    } else {
      out->longs = 1;
      ++i;
    }
  }
  if (!out->is_unsigned && i < s.size() && (s[i] == 'u' || s[i] == 'U')) out->is_unsigned = true, ++i;
  return i == s.size();
}

// An integer constant's value and type from its digits and suffix, as C99
// gives them with a 32-bit long: the first of the types its suffix allows
// that holds the value (int, unsigned int for an octal or hexadecimal
// constant, long, unsigned long, long long, unsigned long long for an octal
// or hexadecimal one), so 2147483647 is an int, 2147483648 a long long,
// 0x80000000 an unsigned int and 4000000000u an unsigned int.  A decimal
// constant without u that not even long long holds is an unsigned long long,
// with a warning.  A value beyond 64 bits is an error; it is taken as all
// ones.
uint64_t typed_int_const(uint64_t v, bool overflow, bool decimal, std::string_view suffix) {
  int_suffix sf;
  if (!read_int_suffix(suffix, &sf)) {
    error("invalid suffix \"%.*s\" on integer constant", int(suffix.size()), suffix.data());
    sf = {false, 0};
  }
  const bool word = sf.longs < 2;  // int or long may hold it
  if (overflow) {
    error("integer constant is too large for its type");
    constant_type = TYUNSIGNEDLONGLONGINT;
  } else if (sf.is_unsigned) {
    constant_type = !word || v > UINT32_MAX ? TYUNSIGNEDLONGLONGINT
                    : sf.longs > 0          ? TYUNSIGNEDLONGINT
                                            : TYUNSIGNEDINT;
  } else if (word && v <= uint64_t(INT32_MAX)) {
    constant_type = sf.longs > 0 ? TYSIGNEDLONGINT : TYSIGNEDINT;
  } else if (word && !decimal && v <= UINT32_MAX) {
    constant_type = sf.longs > 0 ? TYUNSIGNEDLONGINT : TYUNSIGNEDINT;
  } else if (v <= uint64_t(INT64_MAX)) {
    constant_type = TYSIGNEDLONGLONGINT;
  } else {
    if (decimal) warning("integer constant is so large that it is unsigned");
    constant_type = TYUNSIGNEDLONGLONGINT;
  }
  return v;
}

// The integer constant of base `radix` whose lexeme is the terminated
// `text`: its digits (after 0x, or after the leading 0 of an octal one) and
// then its suffix.  A lexeme that begins with 0 and was read as decimal is
// an octal constant with a digit 8 or 9 in it: an error.
uint64_t convert_int_const(const char* text, int radix) {
  const char* p = text + (radix == 16 ? 2 : radix == 8 ? 1 : 0);
  if (radix == 10 && text[0] == '0') {
    const char* bad = text;
    while (*bad != '8' && *bad != '9') ++bad;
    error("invalid digit \"%c\" in octal constant", *bad);
  }
  uint64_t v = 0;
  bool overflow = false;
  for (;; ++p) {
    uint16_t k = cls(*p);
    bool is_digit = radix == 16 ? (k & C_HEX) != 0 : radix == 8 ? (k & C_OCT) != 0 : (k & C_DIGIT) != 0;
    if (!is_digit) break;
    uint64_t d = uint64_t(digit_value(static_cast<unsigned char>(*p)));
    if (v > (UINT64_MAX - d) / uint64_t(radix)) overflow = true;
    if (!overflow) v = v * uint64_t(radix) + d;
  }
  if (overflow) v = UINT64_MAX;  // beyond 64 bits: all ones, as formatted input reads it
  return typed_int_const(v, overflow, radix == 10, p);
}

// Stores an integer constant's value where its type says: a long long in
// the token's 64-bit value, any other type as its low 32 bits.
void set_int_value(uint64_t v) {
  if (ty_is_long_long(constant_type)) {
    yylval.llval = int64_t(v);
  } else {
    yylval.ival = int32_t(uint32_t(v));
  }
}

// The value of the escape sequence after a backslash at `p` (inside a
// complete character constant, so a closing quote ends every digit run).
int32_t escchar(const char* p) {
  int c = static_cast<unsigned char>(*p);
  switch (c) {
    case '"': case '\'': case '?': case '\\': return int32_t(int8_t(c));
    case 'a': return 7;
    case 'x': {
      uint32_t v = 0;  // unsigned: many digits wrap, only the low byte counts
      for (++p; cls(*p) & C_HEX; ++p) v = v * 16 + uint32_t(digit_value(static_cast<unsigned char>(*p)));
      return int32_t(int8_t(uint8_t(v)));
    }
    default:
      if (const int32_t named = lit_named_escape(char(c)); named >= 0) return named;
      break;
  }
  if (!(cls(*p) & C_OCT)) return 0;
  uint32_t v = 0;
  for (int n = 0; n < 3 && (cls(*p) & C_OCT); ++n, ++p) v = v * 8 + uint32_t(*p - '0');
  return int32_t(int8_t(uint8_t(v)));
}

// The offset after an exponent at pos + k (`letter` e for a decimal
// constant, p for a hexadecimal one, either case; an optional sign; decimal
// digits), or 0 when there is none.
size_t exponent(size_t k, char letter = 'e') {
  int c = peek(k);
  if (c != letter && c != letter - ('a' - 'A')) return 0;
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

// The floating constant just taken, its type and value by its suffix: with
// f or F a float, its value rounded once to single precision (1.1f is
// 1.10000002384185791015625); with l or L a long double, read at the x87's
// 64-bit precision; otherwise a double.  Decimal and hexadecimal constants
// alike are read by the C library, which rounds a hexadecimal one exactly
// (0x1.0p-100f is 2^-100).
int floating_constant(int token) {
  const char last = in.pos[-1];
  if (last == 'f' || last == 'F') {
    constant_type = TYFLOAT;
    yylval.dval = converted([](const char* text) { return double(strtof(text, nullptr)); });
  } else if (last == 'l' || last == 'L') {
    constant_type = TYLONGDOUBLE;
    long_double_value = converted([](const char* text) { return strtold(text, nullptr); });
    yylval.dval = double(long_double_value);
  } else {
    constant_type = TYDOUBLE;
    yylval.dval = converted([](const char* text) { return strtod(text, nullptr); });
  }
  return token;
}

// A hexadecimal floating constant at pos, which begins with 0x: hexadecimal
// digits with an optional period among them (at least one digit), then the
// binary exponent that such a constant must have, then FS.  Its length, or
// 0 when the text is no such constant (0x1.5 is the integer 0x1, then .5).
size_t hex_float_length() {
  size_t digits = run(2, C_HEX);
  size_t k = digits;
  if (peek(k) == '.') k = run(k + 1, C_HEX);
  if (k == 2 || (k == 3 && digits == 2)) return 0;  // no digit: 0x or 0x.
  size_t e = exponent(k, 'p');
  return e == 0 ? 0 : e + float_suffix(e);
}

// A number at pos: a digit, or a period followed by a digit.
int number() {
  int c0 = peek(0);
  // Looks no further than the lexeme needs, so a terminal is not read early.
  if (c0 == '0' && (peek(1) == 'x' || peek(1) == 'X') && peek(2) > 0 &&
      ((cls(char(peek(2))) & C_HEX) != 0 || peek(2) == '.')) {
    if (size_t len = hex_float_length(); len > 0) return floating_constant(take(len, FLOAT_CONSTANT));
  }
  if (c0 == '0' && (peek(1) == 'x' || peek(1) == 'X') && peek(2) > 0 && (cls(char(peek(2))) & C_HEX)) {
    size_t k = run(run(2, C_HEX), C_INT_SUFFIX);
    int token = take(k, INT_CONSTANT);
    set_int_value(converted([](const char* text) { return convert_int_const(text, 16); }));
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
  if (radix == 0) return floating_constant(take(best, FLOAT_CONSTANT));
  int token = take(best, INT_CONSTANT);
  set_int_value(converted([radix](const char* text) { return convert_int_const(text, radix); }));
  return token;
}

// Exact powers of ten: 1e22 is the last one a double holds exactly.
constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
constexpr size_t kMaxExactDigits = 15;  // 10^15 - 1 < 2^53: every such value is an exact double

// A number at pos that begins with a digit.  Unless it is a 0 followed by
// a digit (octal, or decimal such as 0779), the fast path reads its digits
// once and converts them on the way, and it takes two forms whole:
// - a decimal integer up to 2147483647, an int, followed by a byte that
//   cannot continue a number (no suffix, period or exponent);
// - digits, a period and digits, 15 digits in all, followed by a byte that
//   cannot continue a number (no exponent or suffix).  Its value is the
//   integer of all the digits divided by a power of ten, both exact
//   doubles, so the one rounding of the division gives the correctly
//   rounded value, which is what strtod gives.
// Anything else, and a number that reaches the end of the data read so far
// (the NUL sentinel), goes to number().
int digit_number() {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(in.pos);
  if (p[0] == '0' && p[1] - unsigned{'0'} <= 9) return number();
  // The first byte is a digit (yylex comes here for no other).
  const unsigned char* q = p + 1;
  uint64_t v = *p - unsigned{'0'};  // wraps for very long numbers, which are not taken here
  for (unsigned d; (d = *q - unsigned{'0'}) <= 9; ++q) v = v * 10 + d;
  size_t digits = size_t(q - p);
  if (!(kClass.c[*q] & C_NUM_MORE)) {
    if (digits > 10 || v > uint64_t(INT32_MAX)) return number();
    int token = take(digits, INT_CONSTANT);
    constant_type = TYSIGNEDINT;
    yylval.ival = int32_t(v);
    return token;
  }
  if (*q != '.') return number();
  const unsigned char* f = q + 1;
  for (unsigned d; (d = *f - unsigned{'0'}) <= 9; ++f) v = v * 10 + d;
  size_t fraction = size_t(f - q - 1);
  if ((kClass.c[*f] & C_NUM_MORE) || digits + fraction > kMaxExactDigits) return number();
  int token = take(size_t(f - p), FLOAT_CONSTANT);
  constant_type = TYDOUBLE;
  yylval.dval = double(v) / kPowersOfTen[fraction];
  return token;
}

// A quoted literal whose opening quote is at pos + `at`: the offset after
// its closing quote, or 0 when it does not close (an item is a backslash and
// any byte but newline, or any byte but backslash and the quote).
// `min_items` is 1 for a character constant, 0 for a string literal.  A
// string literal cannot hold a newline either: when `newline` is given, a
// newline before the closing quote ends the scan, which gives the newline's
// offset and sets *newline.
size_t quoted(char quote, size_t at, size_t min_items, uint64_t& fail_end, bool* newline = nullptr) {
  const uint64_t opening = in.base + size_t(in.pos - in.buf) + at;
  if (opening < fail_end) return 0;
  size_t k = at + 1, items = 0;
  for (;;) {
    if (quote == '"') k = run(k, C_STR_PLAIN);  // the long stretches of a string
    int c = peek(k);
    if (c == quote) {
      if (items >= min_items) return k + 1;
      break;
    }
    if (c < 0) break;
    if (c == '\n' && newline != nullptr) {
      *newline = true;
      return k;
    }
    if (c == '\\') {
      int c2 = peek(k + 1);
      if (c2 < 0 || c2 == '\n') break;
      k += 2;
    } else {
      ++k;
    }
    ++items;
  }
  fail_end = in.base + size_t(in.pos - in.buf) + k;
  return 0;
}

inline int take_word(size_t len);
bool skip_layout();

[[gnu::noinline]] int char_constant() {  // out of line: see yylex
  size_t len = quoted('\'', 0, 1, in.quote_fail_end);
  if (len == 0) return take(1, BAD_CHAR);
  int token = take_counted(len, INT_CONSTANT);
  constant_type = TYSIGNEDINT;
  yylval.ival = yytext[1] == '\\' ? escchar(yytext + 2) : int32_t(int8_t(yytext[1]));
  return token;
}

// L'x': a wchar_t (long int) constant whose value is the code point of its
// character in the UTF-8 source, or of its escape; of several characters
// the last counts, with a warning.  When no constant closes, the L is an
// identifier.
[[gnu::noinline]] int wide_char_constant() {
  size_t len = quoted('\'', 1, 1, in.quote_fail_end);
  if (len == 0) return take_word(1);
  int token = take_counted(len, INT_CONSTANT);
  constant_type = TYSIGNEDLONGINT;
  const char* end = yytext + len - 1;  // the closing quote, which ends every escape
  int32_t value = 0;
  size_t count = 0;
  bool all_valid = true;
  for (const char* p = yytext + 2; p < end; ++count) {
    bool valid = true;
    p = lit_next(p, true, &value, &valid);
    all_valid = all_valid && valid;
  }
  if (!all_valid) error("converting to execution character set: Invalid or incomplete multibyte or wide character");
  if (count > 1) warning("character constant too long for its type");
  yylval.ival = value;
  return token;
}

// The text of the string literal being read: its pieces joined, and where
// the last piece begins in it.
std::string literal_text;
size_t literal_piece_start = 0;

// The piece of a string literal whose opening quote is at pos + `at` (after
// an L): the offset after its closing quote, or 0 when it does not close.
// A newline ends a literal that is not closed on its line: that is
// reported, and the literal is what the line holds (`*unclosed` is set and
// the offset is the newline's).
size_t literal_piece(size_t at, bool* unclosed) {
  *unclosed = false;
  size_t len = quoted('"', at, 0, in.dquote_fail_end, unclosed);
  if (len != 0 && *unclosed) error("missing terminating \" character");
  return len;
}

// Joins the text of the piece of `len` bytes at pos (quote at `at`) to
// literal_text and takes it.
void take_piece(size_t at, size_t len, bool unclosed) {
  const size_t text_end = unclosed ? len : len - 1;
  lit_join(literal_text, literal_piece_start, in.pos + at + 1, text_end - at - 1);
  count(len);
  mark(len);
}

// The offset of the first byte after the white space and comments at pos +
// k, looked at without taking them (an unclosed comment is not layout).
size_t layout_end(size_t k) {
  for (;;) {
    int c = peek(k);
    if (c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f') {
      ++k;
      continue;
    }
    if (c != '/' || peek(k + 1) != '*') return k;
    size_t j = k + 2;
    for (;; ++j) {
      int d = peek(j);
      if (d <= 0) return k;
      if (d == '*' && peek(j + 1) == '/') break;
    }
    k = j + 2;
  }
}

// A string literal at pos (after an L, `at` 1: a wide one), with the
// literals that follow it, as adjacent literals are one: their texts
// joined, wide when any piece is.  Each piece is looked past before it is
// taken, and the layout after it is taken only when another literal
// follows, so the token's text (yytext) is its last piece.  A narrow text
// is made to mean to GNU as what it means in C; a wide one is checked for
// UTF-8.  The token's value is the saved text, and yy_constant_type gives
// its element type.
[[gnu::noinline]] int string_literal(size_t at) {  // out of line: see yylex
  literal_text.clear();
  literal_piece_start = 0;
  bool unclosed;
  size_t len = literal_piece(at, &unclosed);
  if (len == 0) return at == 0 ? take(1, BAD_CHAR) : take_word(1);
  bool wide = at == 1;
  for (;;) {
    // The next piece, if a literal that closes or that a newline ends
    // follows the layout after this one (a literal a newline ended is
    // complete).
    size_t next = 2;
    if (!unclosed) {
      const size_t k = layout_end(len);
      const int c = peek(k);
      next = c == '"' ? 0 : c == 'L' && peek(k + 1) == '"' ? 1 : 2;
      bool ends_at_newline;
      if (next != 2 && quoted('"', k + next, 0, in.dquote_fail_end, &ends_at_newline) == 0) next = 2;
    }
    take_piece(at, len, unclosed);
    if (next == 2) break;
    skip_layout();
    at = next;
    wide = wide || at == 1;
    len = literal_piece(at, &unclosed);
  }
  constant_type = wide ? TYSIGNEDLONGINT : TYSIGNEDCHAR;
  if (wide) {
    bool all_valid = true;
    int32_t v;
    for (const char* p = literal_text.c_str(); *p != '\0' && all_valid;) p = lit_next(p, true, &v, &all_valid);
    if (!all_valid) error("converting to execution character set: Invalid or incomplete multibyte or wide character");
    yylval.text = st_save_string(literal_text.c_str());
  } else {
    yylval.text = st_save_string(lit_gas_safe(literal_text).c_str());
  }
  return STRING_LITERAL;
}

// ---------------------------------------------------------------------------
// Operators

// An operator of one, two or three bytes at pos beginning with `c`.
int op(int c) {
  int c1 = look(1);
  switch (c) {
    case '>':
      if (c1 == '>') return look(2) == '=' ? take(3, SHR_ASSIGN) : take(2, SHR);
      return c1 == '=' ? take(2, GE) : take(1, '>');
    case '<':
      if (c1 == '<') return look(2) == '=' ? take(3, SHL_ASSIGN) : take(2, SHL);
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
      if (c1 == '.' && look(2) == '.') return take(3, ELLIPSIS);
      return take(1, '.');
    default:
      return take(1, c);
  }
}

// Consumes white space and comments from pos to the start of the next
// lexeme, reading more input as needed; false at the end of the input.
bool line_marker();

bool skip_layout() {
  for (;;) {
    const char* p = in.pos;
    size_t k;
    switch (kClass.kind[static_cast<unsigned char>(*p)]) {
      case K_NEWLINE:
        ++in.pos;
        newline(in.pos);
        p = in.pos;
        if (*p != ' ') continue;
        [[fallthrough]];  // the indentation of the new line
      case K_BLANK:
        // One column each; a run of spaces (the indentation after a
        // newline) is counted in one step.
        k = *p == ' ' ? spaces_at(p) : 1;
        in.pos += k;
        continue;
      case K_TAB:
        ++in.pos;
        tab(in.pos);
        continue;
      case K_NUL:
        if (in.pos < in.buf + in.lim) return true;  // a NUL byte of the input: BAD_CHAR
        if (!refill()) return false;
        continue;
      case K_SLASH:
        if (look(1) != '*') return true;
        comment();
        continue;
      case K_BAD:
      case K_LETTER:
      case K_DIGIT:
      case K_PERIOD:
      case K_OPERATOR:
      case K_HASH:
        if (line_marker()) continue;
        return true;
      case K_PUNCT:
      case K_QUOTE:
      case K_DQUOTE:
        return true;
    }
    bug("scanner: byte %d of no kind", *p);
  }
}

int token_after_layout();
int token_after_newline();

// With -g, a line marker of the preprocessor at pos: "# N", "# N \"FILE\"
// FLAGS...", "#line N \"FILE\"" at the start of a line.  The back end is
// told the place of the next line, and pos moves to the newline that ends
// the marker (which is then counted like any other).  False, with nothing
// consumed, for anything else: the '#' is then a token as without -g.
bool line_marker() {
  if (!read_markers || column_at(in.pos) != 0) return false;
  size_t k = 1;
  for (;; ++k) {
    int c = peek(k);
    if (c == '\n' || c < 0) break;
    if (c == 0) return false;
  }
  std::string_view line(in.pos + 1, k - 1);
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  auto skip_blanks = [&] {
    while (!line.empty() && blank(line.front())) line.remove_prefix(1);
  };
  skip_blanks();
  if (line.size() > 4 && line.substr(0, 4) == "line" && blank(line[4])) {
    line.remove_prefix(4);
    skip_blanks();
  }
  if (line.empty() || line.front() < '0' || line.front() > '9') return false;
  long number = 0;
  while (!line.empty() && line.front() >= '0' && line.front() <= '9') {
    if (number < 1000000000L) number = number * 10 + (line.front() - '0');
    line.remove_prefix(1);
  }
  if (!line.empty() && !blank(line.front())) return false;
  skip_blanks();
  // The name between quotes, with its escapes as written.
  const char* name = nullptr;
  size_t name_len = 0;
  if (!line.empty() && line.front() == '"') {
    size_t i = 1;
    while (i < line.size() && line[i] != '"') i += line[i] == '\\' && i + 1 < line.size() ? 2 : 1;
    if (i < line.size()) {
      name = line.data() + 1;
      name_len = i - 1;
    }
  }
  b_source_marker(name, name_len, number);
  in.pos += k;
  return true;
}

// A '#': with -g a line marker and the token after it, else the token '#'.
[[gnu::noinline]] int hash() {  // out of line: see yylex
  if (line_marker()) return token_after_layout();
  return take(1, '#');
}

// Takes the word of `len` bytes at pos: a keyword's token, or IDENTIFIER
// with its text (not terminated), its length and its hash.  The word lies
// in the input buffer, which can always be read a whole word past the end
// of the data (see kSlack), so it is read in whole words, the last one
// masked to the word's bytes.
inline int take_word(size_t len) {
  const char* p = in.pos;
  uint64_t w;
  memcpy(&w, p, kWordBytes);
  uint64_t h;
  if (len <= kWordBytes) {
    w &= kKeywordTable.first_bytes[len];
    h = st_text_hash_step(0, w);
    const KeywordTable::Slot& s = kKeywordTable.slot[keyword_slot(h)];
    for (size_t k = 0; k < kSlotWays; ++k) {
      if (s.text[k] != w) continue;
      // Types carry no qualifiers: -O hears of volatile here.
      if (s.token[k] == VOLATILE) [[unlikely]] b_volatile_seen();
      return take(len, s.token[k]);
    }
  } else {
    h = st_text_hash_step(0, w);
    size_t i = kWordBytes;
    for (; i + kWordBytes <= len; i += kWordBytes) {
      memcpy(&w, p + i, kWordBytes);
      h = st_text_hash_step(h, w);
    }
    if (i < len) {
      memcpy(&w, p + i, kWordBytes);
      h = st_text_hash_step(h, w & kKeywordTable.first_bytes[len - i]);
    }
    if (p[0] == '_') [[unlikely]] {
      if (int token = long_keyword(p, len); token != IDENTIFIER) return take(len, token);
    }
  }
  id_text = p;
  id_len = len;
  id_hash = h;
  yylval.text = const_cast<char*>(p);
  return take(len, IDENTIFIER);  // letters and digits only: no newline or tab
}

// An L before a quote: a wide character constant or string literal.
[[gnu::noinline]] int wide_literal() { return peek(1) == '"' ? string_literal(1) : wide_char_constant(); }

// A word whose first `len` bytes end at a NUL: the end of the data read,
// after which it may go on, or a NUL byte of the input.
[[gnu::noinline]] int word_at_end(size_t len) {
  len = run(len, C_IDCHAR);
  if (len == 1 && in.pos[0] == 'L' && (peek(1) == '"' || peek(1) == '\'')) return wide_literal();
  return take_word(len);
}

// A lexeme at a period: a floating constant such as .5, ELLIPSIS or '.'.
[[gnu::noinline]] int period() {  // out of line: see yylex
  int c1 = look(1);
  if (c1 >= '0' && c1 <= '9') return number();
  return op('.');
}

// A lexeme at a slash: a comment (then the token after it) or an operator.
[[gnu::noinline]] int slash() {  // out of line: see yylex
  if (look(1) == '*') return token_after_layout();
  return op('/');
}

}  // namespace

// The hot cases are written out here; the others are calls in tail
// position to functions kept out of line, so that yylex itself calls
// nothing and saves no registers.
int yylex() {
  const char* p = in.pos;
  if (*p == ' ') {
    // Blanks are consumed one byte at a time, one column each; a run of
    // spaces, the commonest layout before a token (mostly just one), is
    // counted in one step.
    size_t n = p[1] != ' ' ? 1 : spaces_at(p);
    in.pos += n;
    p += n;
  }
  int c = static_cast<unsigned char>(*p);
  switch (kClass.kind[c]) {
    case K_NUL:
      if (in.pos < in.buf + in.lim) return take(1, BAD_CHAR);  // a NUL byte of the input
      [[fallthrough]];
    case K_BLANK:
    case K_TAB:
      return token_after_layout();
    case K_NEWLINE:
      return token_after_newline();
    case K_BAD:
      return take(1, BAD_CHAR);
    case K_LETTER: {
      const char* q = p + 1;
      while (cls(*q) & C_IDCHAR) ++q;
      if (*q == 0) return word_at_end(size_t(q - p));
      if (q == p + 1 && (*q == '"' || *q == '\'') && *p == 'L') return wide_literal();
      return take_word(size_t(q - p));
    }
    case K_DIGIT:
      return digit_number();
    case K_PERIOD:
      return period();
    case K_SLASH:
      return slash();
    case K_OPERATOR:
      // Followed by a byte that no operator has second: a one-byte token.
      if (!(cls(p[1]) & C_OP_MORE)) return take(1, c);
      return op(c);
    case K_PUNCT:
      return take(1, c);
    case K_HASH:
      return hash();
    case K_QUOTE:
      return char_constant();
    case K_DQUOTE:
      return string_literal(0);
  }
  // The table gives every byte one of the kinds above (checked where it is
  // built), so the switch needs no test of the range first.
  __builtin_unreachable();
}

namespace {

// The token after the layout at pos: white space, comments, the end of the
// data read.  Out of line, so that yylex itself is lean.  After
// skip_layout, pos is at a lexeme, so the yylex called here returns its
// token without coming back.
[[gnu::noinline]] int token_after_layout() {
  if (skip_layout()) return yylex();
  yytext = in.pos;  // "": the sentinel
  return END;
}

// The token after the newline at pos, the commonest layout: the newline and
// the spaces that indent the next line are consumed here (as skip_layout
// would), and yylex goes on from there with whatever follows.
[[gnu::noinline]] int token_after_newline() {
  ++in.pos;
  newline(in.pos);
  const char* p = in.pos;
  if (*p == ' ') in.pos += spaces_at(p);
  return yylex();
}

}  // namespace

YYSTYPE yy_lval() { return yylval; }
TYPETAG yy_constant_type() { return constant_type; }
long double yy_long_double_constant() { return long_double_value; }
const YYSTYPE* yy_lval_slot() { return &yylval; }
const char* yy_text() {
  static std::string text;  // a copy: yytext is not terminated
  text.assign(yytext, size_t(in.pos - yytext));
  return text.c_str();
}
namespace {

// The key of a text the scanner did not just return.  Out of line, so that
// the common case saves no registers.
[[gnu::noinline]] yy_id_key computed_key(const char* text) {
  size_t len = strlen(text);
  return {len, st_text_hash(text, len)};
}

}  // namespace

yy_id_key yy_identifier_key(const char* text) {
  if (text == id_text) return {id_len, id_hash};
  return computed_key(text);
}
int yy_lineno() { return yylineno; }
void yy_read_line_markers(bool on) { read_markers = on; }
int yy_column() { return column_at(in.pos); }

void yy_test_restart(int fd, size_t block_size) {
  if (in.cap > 0) free(in.buf);
  in = Input();
  in.fd = fd;
  in.block = block_size == 0 ? kDefaultBlock : block_size;
  yylineno = 1;
  column_origin = reinterpret_cast<uintptr_t>(in.pos);
  yylval = YYSTYPE{};
  constant_type = TYSIGNEDINT;
  yytext = "";
  id_text = nullptr;
}
