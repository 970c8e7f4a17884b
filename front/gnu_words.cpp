// The GNU words that the scanner reads whole: an attribute list
// __attribute__ ((...)) and an asm operand __asm__ (...) become one token
// each, so that the grammar places them without seeing what they hold (the
// names and arguments of attributes are words of their own, keywords
// among them, and say nothing to the grammar).  The scanner calls these
// after it has taken the word; they read the tokens after it with yylex.
#include "front/gnu_words.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "driver/message.h"
#include "front/scanner.h"
#include "types/aggregates.h"

namespace {

// A word for an attribute's name or argument: an identifier or a keyword.
bool is_word(int token) {
  if (token == IDENTIFIER) return true;
  const char* t = yy_text();
  return (t[0] >= 'a' && t[0] <= 'z') || (t[0] >= 'A' && t[0] <= 'Z') || t[0] == '_';
}

// The name of an attribute as gcc compares it: __name__ is name.
gnu_attr* named_attr(const char* text) {
  size_t len = strlen(text);
  if (len > 4 && text[0] == '_' && text[1] == '_' && text[len - 2] == '_' && text[len - 1] == '_')
    return attr_make(text + 2, len - 4);
  return attr_make(text, len);
}

// Reads one argument up to the ',' or ')' that ends it, which is returned
// (or -1 for an input that ends first).
int read_arg(gnu_attr* a) {
  int depth = 0;
  int count = 0;
  attr_arg arg{AA_OTHER, 0, nullptr};
  std::string joined;
  bool strings = true;
  for (;;) {
    int t = yylex();
    if (t == END || t == BAD_CHAR) return -1;
    if (depth == 0 && (t == ',' || t == ')')) {
      if (count == 0) return t == ')' && a->nargs == 0 ? t : -1;
      if (strings) arg = {AA_STRING, 0, strdup(joined.c_str())};
      if (count > 1 && !strings) arg = {AA_OTHER, 0, nullptr};
      attr_add_arg(a, arg);
      return t;
    }
    ++count;
    if (t == '(') ++depth;
    if (t == ')') --depth;
    if (t == STRING_LITERAL) {
      joined += yy_lval().text;
      continue;
    }
    strings = false;
    if (count > 1) continue;
    if (t == INT_CONSTANT) arg = {AA_INT, yy_lval().ival, nullptr};
    else if (is_word(t)) arg = {AA_WORD, 0, strdup(yy_text())};
  }
}

// Reads one attribute of a list, from its name to the ',' or ')' after it,
// which is returned (or -1 when the list is malformed).  An empty item
// (two commas) is allowed, as gcc allows it.
int read_attr(gnu_attr** list) {
  int t = yylex();
  if (t == ',' || t == ')') return t;
  if (!is_word(t) || t == END) return -1;
  gnu_attr* a = named_attr(yy_text());
  *list = attr_join(*list, a);
  t = yylex();
  if (t != '(') return t;
  for (;;) {
    t = read_arg(a);
    if (t != ',') break;
  }
  if (t != ')') return -1;
  return yylex();
}

}  // namespace

int yy_read_attribute(YYSTYPE* value) {
  if (yylex() != '(' || yylex() != '(') return BAD_CHAR;
  gnu_attr* list = nullptr;
  int t;
  do {
    t = read_attr(&list);
  } while (t == ',');
  if (t != ')' || yylex() != ')') return BAD_CHAR;
  value->ptr = attr_check(list);
  return ATTRIBUTE;
}

int yy_read_asm(YYSTYPE* value) {
  bool plain = true;
  int t = yylex();
  while (t == VOLATILE || t == INLINE || t == GOTO) {
    plain = false;
    t = yylex();
  }
  if (t != '(') return BAD_CHAR;
  std::string name;
  for (int depth = 1; depth > 0;) {
    t = yylex();
    if (t == END || t == BAD_CHAR) return BAD_CHAR;
    if (t == '(') ++depth;
    if (t == ')') --depth;
    if (t == STRING_LITERAL) name += yy_lval().text;
    else if (depth > 0) plain = false;
  }
  gnu_attr* a = attr_make(kAsmLabel, strlen(kAsmLabel));
  if (plain) attr_add_arg(a, {AA_STRING, 0, strdup(name.c_str())});
  value->ptr = a;
  return ASM;
}

namespace {

// The packing in force and the values pushed before it (0: none).
std::vector<uint32_t> pack_stack;
uint32_t pack_now = 0;

void skip_blanks(std::string_view& s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
}

// The word or number at the front of `s`, taken off it.
std::string_view take_item(std::string_view& s) {
  skip_blanks(s);
  size_t n = 0;
  while (n < s.size() && (isalnum(static_cast<unsigned char>(s[n])) || s[n] == '_')) ++n;
  std::string_view item = s.substr(0, n);
  s.remove_prefix(n);
  skip_blanks(s);
  return item;
}

// Sets the packing to the number `item`; false for one gcc does not take
// (it warns and leaves the packing alone).
bool set_pack(std::string_view item) {
  uint32_t n = 0;
  for (char c : item) {
    if (c < '0' || c > '9' || n > 1000) return false;
    n = n * 10 + uint32_t(c - '0');
  }
  if (n == 0 || n > 16 || (n & (n - 1)) != 0) {
    warning("alignment must be a small power of two, not %.*s", int(item.size()), item.data());
    return false;
  }
  pack_now = n;
  return true;
}

}  // namespace

void yy_pragma(std::string_view text) {
  if (take_item(text) != "pack" || text.empty() || text.front() != '(') return;
  text.remove_prefix(1);
  std::string_view first = take_item(text);
  if (first == "push" || first == "pop") {
    if (first == "push") {
      pack_stack.push_back(pack_now);
    } else if (!pack_stack.empty()) {
      pack_now = pack_stack.back();
      pack_stack.pop_back();
    }
    // An optional identifier, then an optional number: pack (push, id, 4).
    while (!text.empty() && text.front() == ',') {
      text.remove_prefix(1);
      std::string_view item = take_item(text);
      if (!item.empty() && item.front() >= '0' && item.front() <= '9' && first == "push") set_pack(item);
    }
  } else if (first.empty()) {
    pack_now = 0;
  } else {
    set_pack(first);
  }
  ty_set_pack(pack_now);
}
