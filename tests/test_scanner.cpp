// The scanner: token streams with their values, lines and columns, the
// constant conversions, comments, bad characters, any lexeme length, the
// block size of the input, line markers and read failures.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "driver/message.h"
#include "front/gram.h"
#include "front/scanner.h"
#include "symtab/symtab.h"
#include "tests/support/run.h"
#include "tests/support/cases.h"

namespace {

using test_support::PrintTo;

struct Tok {
  std::string what;  // as describe() prints it
  int line;
  int column;
};

const std::map<int, std::string> kNames = {
    {SIZEOF, "SIZEOF"},         {ARROW, "ARROW"},           {INC, "INC"},
    {DEC, "DEC"},               {SHL, "SHL"},               {SHR, "SHR"},
    {LE, "LE"},                 {GE, "GE"},                 {EQ, "EQ"},
    {NE, "NE"},                 {AND_AND, "AND_AND"},       {OR_OR, "OR_OR"},
    {MUL_ASSIGN, "MUL_ASSIGN"}, {DIV_ASSIGN, "DIV_ASSIGN"}, {MOD_ASSIGN, "MOD_ASSIGN"},
    {ADD_ASSIGN, "ADD_ASSIGN"}, {SUB_ASSIGN, "SUB_ASSIGN"}, {SHL_ASSIGN, "SHL_ASSIGN"},
    {SHR_ASSIGN, "SHR_ASSIGN"}, {AND_ASSIGN, "AND_ASSIGN"}, {XOR_ASSIGN, "XOR_ASSIGN"},
    {OR_ASSIGN, "OR_ASSIGN"},   {TYPEDEF, "TYPEDEF"},       {EXTERN, "EXTERN"},
    {STATIC, "STATIC"},         {AUTO, "AUTO"},             {REGISTER, "REGISTER"},
    {CHAR, "CHAR"},             {SHORT, "SHORT"},           {INT, "INT"},
    {LONG, "LONG"},             {SIGNED, "SIGNED"},         {UNSIGNED, "UNSIGNED"},
    {FLOAT, "FLOAT"},           {DOUBLE, "DOUBLE"},         {CONST, "CONST"},
    {VOLATILE, "VOLATILE"},     {VOID, "VOID"},             {STRUCT, "STRUCT"},
    {UNION, "UNION"},           {ENUM, "ENUM"},             {ELLIPSIS, "ELLIPSIS"},
    {CASE, "CASE"},             {DEFAULT, "DEFAULT"},       {IF, "IF"},
    {ELSE, "ELSE"},             {SWITCH, "SWITCH"},         {WHILE, "WHILE"},
    {DO, "DO"},                 {FOR, "FOR"},               {GOTO, "GOTO"},
    {CONTINUE, "CONTINUE"},     {BREAK, "BREAK"},           {RETURN, "RETURN"},
    {BAD_CHAR, "BAD_CHAR"},     {STATIC_ASSERT, "STATIC_ASSERT"}, {ALIGNAS, "ALIGNAS"},
    {ALIGNOF, "ALIGNOF"},       {NORETURN, "NORETURN"},     {GENERIC, "GENERIC"},
    {INLINE, "INLINE"},         {RESTRICT, "RESTRICT"},
};

// The text of the IDENTIFIER just returned, as its value points to it (not
// terminated) with the length the scanner measured.
std::string identifier_text() {
  const char* text = yy_lval().text;
  return std::string(text, yy_identifier_key(text).len);
}

std::string describe(int code, const YYSTYPE& v) {
  char text[64];
  switch (code) {
    case IDENTIFIER: return "id:" + identifier_text();
    case STRING_LITERAL: return std::string(yy_constant_type() == TYSIGNEDLONGINT ? "wstr:" : "str:") + v.text;
    case INT_CONSTANT: return "int:" + std::to_string(v.ival);
    case FLOAT_CONSTANT:
      snprintf(text, sizeof text, "float:%g", v.dval);
      return text;
    default: break;
  }
  if (code > 0 && code < 256) return std::string("'") + char(code) + "'";
  auto it = kNames.find(code);
  return it != kNames.end() ? it->second : "code " + std::to_string(code);
}

// A file descriptor reading `input` from the start (an unlinked temp file).
int input_fd(const std::string& input) {
  char path[] = "/tmp/onecc_scan_XXXXXX";
  int fd = mkstemp(path);
  EXPECT_GE(fd, 0);
  unlink(path);
  EXPECT_EQ(write(fd, input.data(), input.size()), ssize_t(input.size()));
  lseek(fd, 0, SEEK_SET);
  return fd;
}

// Scans all of `input` with reads of at most `block` bytes; diagnostics go
// to *diag when given.
std::vector<Tok> scan(const std::string& input, size_t block = 0, std::string* diag = nullptr) {
  int fd = input_fd(input);
  yy_test_restart(fd, block);
  FILE* saved = errfp;
  FILE* err = tmpfile();
  errfp = err;
  std::vector<Tok> toks;
  for (size_t guard = 0; guard <= input.size() + 1; ++guard) {
    int code = yylex();
    if (code == END) break;
    toks.push_back({describe(code, yy_lval()), yy_lineno(), yy_column()});
  }
  errfp = saved;
  if (diag != nullptr) {
    diag->clear();
    rewind(err);
    for (int c; (c = fgetc(err)) != EOF;) *diag += char(c);
  }
  fclose(err);
  close(fd);
  return toks;
}

std::vector<std::string> whats(const std::vector<Tok>& toks) {
  std::vector<std::string> out;
  for (const Tok& t : toks) out.push_back(t.what);
  return out;
}

struct StreamCase {
  const char* name;
  std::string input;
  std::vector<std::string> tokens;
};

// The tokens and values the rules give, case by case.
const StreamCase kStreams[] = {
    {"keywords_and_identifiers", "int integer int_ Int _x9 sizeof",
     {"INT", "id:integer", "id:int_", "id:Int", "id:_x9", "SIZEOF"}},
    {"all_keywords",
     "auto break case char const continue default do double else enum extern float for goto if inline int long "
     "register restrict return short signed sizeof static struct switch typedef union unsigned void volatile while",
     {"AUTO",   "BREAK",  "CASE",     "CHAR",   "CONST",    "CONTINUE", "DEFAULT",  "DO",       "DOUBLE",
      "ELSE",   "ENUM",   "EXTERN",   "FLOAT",  "FOR",      "GOTO",     "IF",       "INLINE",   "INT",
      "LONG",   "REGISTER", "RESTRICT", "RETURN", "SHORT", "SIGNED",  "SIZEOF",   "STATIC",   "STRUCT",
      "SWITCH", "TYPEDEF", "UNION",   "UNSIGNED", "VOID",  "VOLATILE", "WHILE"}},
    {"longest_operator_first", "x+++y a---b >>>= .... .. ->",
     {"id:x", "INC", "'+'", "id:y", "id:a", "DEC", "'-'", "id:b", "SHR", "GE", "ELLIPSIS", "'.'", "'.'", "'.'",
      "ARROW"}},
    {"all_operators", ">>= <<= += -= *= /= %= &= ^= |= >> << ++ -- -> && || <= >= == !=",
     {"SHR_ASSIGN", "SHL_ASSIGN", "ADD_ASSIGN", "SUB_ASSIGN", "MUL_ASSIGN", "DIV_ASSIGN", "MOD_ASSIGN",
      "AND_ASSIGN", "XOR_ASSIGN", "OR_ASSIGN", "SHR", "SHL", "INC", "DEC", "ARROW", "AND_AND", "OR_OR", "LE",
      "GE", "EQ", "NE"}},
    {"single_characters", ";{},:=()[].&!~-+*/%<>^|?#",
     {"';'", "'{'", "'}'", "','", "':'", "'='", "'('", "')'", "'['", "']'", "'.'", "'&'", "'!'", "'~'", "'-'",
      "'+'", "'*'", "'/'", "'%'", "'<'", "'>'", "'^'", "'|'", "'?'", "'#'"}},
    {"integer_bases_and_suffixes", "12UL 012L 0779 08 0 07 0X1f 0xaBu 123lLuU",
     {"int:12", "int:10", "int:779", "int:8", "int:0", "int:7", "int:31", "int:171", "int:123"}},
    {"integers_wrap_to_32_bits", "0xFFFFFFFF 4294967296 4294967297 2147483648 0x123456789 037777777777",
     {"int:-1", "int:0", "int:1", "int:-2147483648", "int:591751049", "int:-1"}},
    // 18 digits and 19 digits: the low 32 bits of the 64-bit value either way.
    {"long_decimals_keep_low_32_bits",
     "999999999999999999 123456789012345678 1000000000000000000 1234567890123456789 9223372036854775807",
     {"int:-1486618625", "int:-1506741426", "int:-1486618624", "int:2112454933", "int:-1"}},
    {"zeros_and_octal", "0 00 000 0; 010 0x0 0u", {"int:0", "int:0", "int:0", "int:0", "';'", "int:8", "int:0", "int:0"}},
    {"hex_prefix_without_digits", "0x 0xg",
     {"int:0", "id:x", "int:0", "id:xg"}},
    {"hex_then_fraction", "0x1.5", {"int:1", "float:0.5"}},
    {"floating_forms", "1e5 1E-2 .5 5. 1.5e3f 2.5L 1.e2 09.5 3e+1",
     {"float:100000", "float:0.01", "float:0.5", "float:5", "float:1500", "float:2.5", "float:100", "float:9.5",
      "float:30"}},
    {"floating_suffix_is_one_letter", "1.5ff", {"float:1.5", "id:f"}},
    {"two_periods_split", "1..2", {"float:1", "float:0.2"}},
    {"incomplete_exponent", "1e+ 2E", {"int:1", "id:e", "'+'", "int:2", "id:E"}},
    {"character_constants", "'\\377' '\\xff' '\\101' '\\x41' '\\q' 'ab' 'a'",
     {"int:-1", "int:-1", "int:65", "int:65", "int:0", "int:97", "int:97"}},
    {"escape_table", "'\\a' '\\b' '\\f' '\\n' '\\r' '\\t' '\\v' '\\\"' '\\'' '\\?' '\\\\'",
     {"int:7", "int:8", "int:12", "int:10", "int:13", "int:9", "int:11", "int:34", "int:39", "int:63", "int:92"}},
    {"numeric_escapes", "'\\x' '\\x100' '\\x1ff' '\\x00000041' '\\0' '\\1234' '\\8' '\\18'",
     {"int:0", "int:0", "int:-1", "int:65", "int:0", "int:83", "int:0", "int:1"}},
    {"high_byte_is_negative", "'\xc8' '\x80'", {"int:-56", "int:-128"}},
    {"string_kept_raw", "\"a\\nb\"; \"\"; \"say \\\"hi\\\"\"; \"'\"",
     {"str:a\\nb", "';'", "str:", "';'", "str:say \\\"hi\\\"", "';'", "str:'"}},
    // Adjacent literals are one, across lines and comments; an escape that
    // the next piece would lengthen ends where it ended (\x41 before B).
    {"adjacent_strings_are_one", "\"a\"\"b\" \"c\"\n\t\"d\" /* x */ \"e\" /* y */ f",
     {"str:abcde", "id:f"}},
    {"adjacent_escapes_keep_their_ends",
     "\"\\x41\" \"B\"; \"\\1\" \"23\"; \"\\12\" \"3\"; \"\\\\x\" \"41\"; \"\\x4\" \"g\"; \"\\123\" \"4\"",
     {"str:\\101B", "';'", "str:\\00123", "';'", "str:\\0123", "';'", "str:\\\\x41", "';'", "str:\\x4g", "';'",
      "str:\\1234"}},
    // The escapes GNU as reads otherwise than C: \a and gcc's \e as octal,
    // \8 \9 \X as the character, an octal escape before an 8 as three digits,
    // \u as the octal escapes of its UTF-8 bytes.
    {"escapes_made_safe_for_the_assembler", "\"\\a\\e\\8\\9\\X\\18\\u00e9\\U0001F600\\n\"",
     {"str:\\007\\03389X\\0018\\303\\251\\360\\237\\230\\200\\n"}},
    // Wide literals; a narrow piece joins a wide one.  A character constant
    // of several characters has the last one's value.
    {"wide_literals", "L\"ab\" \"c\" L'x' L'\\x41' L'\xc3\xa9' L'ab' L x L\"", 
     {"wstr:abc", "int:120", "int:65", "int:233", "int:98", "id:L", "id:x", "id:L", "BAD_CHAR"}},
    {"narrow_then_wide_is_wide", "\"a\" L\"b\"", {"wstr:ab"}},
    // A newline ends a string literal that is not closed on its line.
    {"newline_ends_an_unclosed_string", "\"ab\ncd\"\n\"x\" \"y",
     {"str:ab", "id:cd", "str:", "str:x", "BAD_CHAR", "id:y"}},
    {"string_continued_by_backslash_newline", "\"abc\\\n\"",
     {"BAD_CHAR", "id:abc", "BAD_CHAR", "BAD_CHAR"}},
    {"empty_character_constant", "''", {"BAD_CHAR", "BAD_CHAR"}},
    {"unclosed_character_constant", "'a", {"BAD_CHAR", "id:a"}},
    {"unclosed_string", "\"x", {"BAD_CHAR", "id:x"}},
    {"char_constant_across_a_newline", "'\n'", {"int:10"}},
    {"bad_characters", std::string("$@`\\\r\x7f\x80\xff") + '\0' + "x",
     {"BAD_CHAR", "BAD_CHAR", "BAD_CHAR", "BAD_CHAR", "BAD_CHAR", "BAD_CHAR", "BAD_CHAR", "BAD_CHAR", "BAD_CHAR",
      "id:x"}},
    {"comments", "a/* x */b/**/c/* ** / ***/d/*/ x */e//f",
     {"id:a", "id:b", "id:c", "id:d", "id:e", "'/'", "'/'", "id:f"}},
    {"comments_do_not_nest", "/* /* */ */", {"'*'", "'/'"}},
    {"white_space", " \t\n\v\fx", {"id:x"}},
};

class ScannerStream : public testing::TestWithParam<StreamCase> {};

TEST_P(ScannerStream, GivesTokensAndValues) {
  const StreamCase& c = GetParam();
  EXPECT_EQ(whats(scan(c.input)), c.tokens);
}

INSTANTIATE_TEST_SUITE_P(Rules, ScannerStream, testing::ValuesIn(kStreams),
                         [](const testing::TestParamInfo<StreamCase>& info) { return std::string(info.param.name); });

struct PositionCase {
  const char* name;
  std::string input;
  std::vector<std::pair<int, int>> line_column;  // after each token
};

// After a token, the column is the 1-based column of its last character.
const PositionCase kPositions[] = {
    {"tab_at_column_0", "\tx", {{1, 9}}},
    {"tab_at_column_5", "     \tx", {{1, 9}}},
    {"tab_at_column_8", "abcdefgh\tx", {{1, 8}, {1, 17}}},
    {"tab_after_tab", "\t\tx", {{1, 17}}},
    {"comment_advances_11", "/* a * b */x", {{1, 12}}},
    {"tabs_in_comment", "/*\t*/x", {{1, 11}}},
    {"lines_and_columns", "ab\ncd  e", {{1, 2}, {2, 2}, {2, 5}}},
    {"runs_of_spaces", "a b  c       d        e         f                 g",
     {{1, 1}, {1, 3}, {1, 6}, {1, 14}, {1, 23}, {1, 33}, {1, 51}}},
    {"indentation_after_newlines", "a\n b\n        c\n                 d\n\n\t e",
     {{1, 1}, {2, 2}, {3, 9}, {4, 18}, {6, 10}}},
    {"blanks_then_tab", "  \v\f \tx", {{1, 9}}},
    {"newline_ends_a_string", "\"a\nb x", {{1, 2}, {2, 1}, {2, 3}}},
    {"adjacent_strings_end_at_the_last", "\"a\"\n  \"b\" x", {{2, 5}, {2, 7}}},
    {"newline_in_comment", "/*\n\n*/x", {{3, 3}}},
    {"operators", "a>>=b", {{1, 1}, {1, 4}, {1, 5}}},
    {"bad_char_column", "x\r", {{1, 1}, {1, 2}}},
    // The NUL byte that ends an open comment is consumed but takes no column.
    {"nul_ending_a_comment", std::string("/* a") + '\0' + "x\tb", {{1, 5}, {1, 9}}},
};

class ScannerPosition : public testing::TestWithParam<PositionCase> {};

TEST_P(ScannerPosition, CountsLinesAndColumns) {
  const PositionCase& c = GetParam();
  std::vector<std::pair<int, int>> got;
  for (const Tok& t : scan(c.input)) got.push_back({t.line, t.column});
  EXPECT_EQ(got, c.line_column);
}

INSTANTIATE_TEST_SUITE_P(Rules, ScannerPosition, testing::ValuesIn(kPositions),
                         [](const testing::TestParamInfo<PositionCase>& info) { return std::string(info.param.name); });

TEST(Scanner, OpenCommentAtEndReportsOnceThenEnds) {
  std::string diag;
  EXPECT_EQ(whats(scan("a\n/* x *", 0, &diag)), std::vector<std::string>{"id:a"});
  EXPECT_EQ(diag, "line 2: ERROR -- open comment at EOF\n");
}

TEST(Scanner, StringThatANewlineEndsIsReported) {
  std::string diag;
  EXPECT_EQ(whats(scan("x\n\"ab\ncd", 0, &diag)), (std::vector<std::string>{"id:x", "str:ab", "id:cd"}));
  EXPECT_EQ(diag, "line 2: ERROR -- missing terminating \" character\n");
}

TEST(Scanner, WideLiteralsAreTypedAndChecked) {
  std::string diag;
  // wchar_t is long int; a byte that begins no UTF-8 sequence is reported.
  std::vector<Tok> toks = scan("L'\xff' L\"a\xc3(\" L'ab'", 0, &diag);
  EXPECT_EQ(whats(toks), (std::vector<std::string>{"int:255", "wstr:a\xc3(", "int:98"}));
  EXPECT_EQ(diag,
            "line 1: ERROR -- converting to execution character set: Invalid or incomplete multibyte or wide character\n"
            "line 1: ERROR -- converting to execution character set: Invalid or incomplete multibyte or wide character\n"
            "line 1: WARNING -- character constant too long for its type\n");
  int fd = input_fd("L'x' \"s\"; L\"w\" 'c'");
  yy_test_restart(fd, 0);
  EXPECT_EQ(yylex(), INT_CONSTANT);
  EXPECT_EQ(yy_constant_type(), TYSIGNEDLONGINT);
  EXPECT_EQ(yylex(), STRING_LITERAL);
  EXPECT_EQ(yy_constant_type(), TYSIGNEDCHAR);
  EXPECT_EQ(yylex(), ';');
  EXPECT_EQ(yylex(), STRING_LITERAL);
  EXPECT_EQ(yy_constant_type(), TYSIGNEDLONGINT);
  EXPECT_EQ(yylex(), INT_CONSTANT);
  EXPECT_EQ(yy_constant_type(), TYSIGNEDINT);
  close(fd);
}

TEST(Scanner, NulInCommentEndsItAndScanningGoesOn) {
  std::string diag;
  EXPECT_EQ(whats(scan(std::string("a /* x") + '\0' + "b", 0, &diag)), (std::vector<std::string>{"id:a", "id:b"}));
  EXPECT_EQ(diag, "line 1: ERROR -- open comment at EOF\n");
}

TEST(Scanner, TextOfTheTokenIsTerminatedAfterIt) {
  // Every kind of lexeme, with and without asking for the text of the one
  // before: the text is terminated after its last byte, and the byte that
  // follows is still there for the next token.
  const std::string input = "alpha+=12;while(x)-1.5 0x1f\"s t\"'c'@ e1 .5 x";
  const char* expected[] = {"alpha", "+=", "12", ";", "while", "(", "x", ")", "-", "1.5", "0x1f",
                            "\"s t\"", "'c'", "@", "e1", ".5", "x"};
  for (bool every_other : {false, true}) {
    for (size_t block : {size_t(0), size_t(1)}) {
      int fd = input_fd(input);
      yy_test_restart(fd, block);
      bool ask = true;
      for (const char* e : expected) {
        EXPECT_NE(yylex(), END) << e;
        if (ask) {
          EXPECT_STREQ(yy_text(), e);
        }
        if (every_other) ask = !ask;
      }
      EXPECT_EQ(yylex(), END);
      EXPECT_STREQ(yy_text(), "");
      close(fd);
    }
  }
}

// A floating constant is the double that the C library reads from its text,
// to the last bit, however many digits it has and wherever its period is.
TEST(Scanner, FloatingConstantsAreReadAsTheCLibraryReadsThem) {
  uint32_t seed = 2024;
  auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  std::vector<std::string> texts = {"0.1", "0.3", "1.", "0.", "00.5", "123456789012345.", "12345678901234.5",
                                    "1234567890123456.", "0.000000000000001", "0.0000000000000001",
                                    "9007199254740993.", "4.35", "2.675", "1e23", "8.5e-5", "0.5f", "7.25L"};
  for (int i = 0; i < 3000; ++i) {
    std::string t;
    uint32_t whole = next(18), fraction = next(18);
    for (uint32_t k = 0; k < whole; ++k) t += char('0' + next(10));
    if (whole == 0) t += char('0' + next(10));
    t += '.';
    for (uint32_t k = 0; k < fraction; ++k) t += char('0' + next(10));
    texts.push_back(t);
  }
  std::string input;
  for (const std::string& t : texts) input += t + " ";
  int fd = input_fd(input);
  yy_test_restart(fd, 0);
  for (const std::string& t : texts) {
    ASSERT_EQ(yylex(), FLOAT_CONSTANT) << t;
    double want = strtod(t.c_str(), nullptr);
    double got = yy_lval().dval;
    EXPECT_EQ(memcmp(&got, &want, sizeof got), 0) << t << ": " << got << " instead of " << want;
  }
  EXPECT_EQ(yylex(), END);
  close(fd);
}

// Every keyword, and the words next to it that are not keywords: one byte
// changed, one more or one fewer, another case.
TEST(Scanner, KeywordsAndTheWordsNextToThem) {
  const std::vector<std::string> keywords = {
      "auto",  "break", "case",   "char",   "const",    "continue", "default",  "do",
      "double", "else", "enum",   "extern", "float",    "for",      "goto",     "if",
      "int",   "long",  "register", "return", "short",  "signed",   "sizeof",   "static",
      "struct", "switch", "typedef", "union", "unsigned", "void",   "volatile", "while"};
  std::string input;
  std::vector<std::string> tokens;
  for (const std::string& k : keywords) {
    std::vector<std::string> near = {k + "x", k + "9", k.substr(0, k.size() - 1), "_" + k};
    for (size_t i = 0; i < k.size(); ++i) {
      std::string changed = k;
      changed[i] = k[i] == 'z' ? 'y' : char(k[i] + 1);
      near.push_back(changed);
      changed[i] = char(k[i] - 'a' + 'A');
      near.push_back(changed);
    }
    std::string upper = k;
    for (char& ch : upper) ch = char(ch - 'a' + 'A');
    input += k + " ";
    tokens.push_back(upper);  // the keyword's token is named as the keyword in capitals
    for (const std::string& w : near) {
      input += w + " ";
      tokens.push_back("id:" + w);
    }
  }
  EXPECT_EQ(whats(scan(input)), tokens);
  EXPECT_EQ(whats(scan(input, 1)), tokens);
}

// C11's keywords, of eight bytes and more (those beyond a word take the
// path of long identifiers), and the words next to them.
TEST(Scanner, C11KeywordsAndTheWordsNextToThem) {
  const std::vector<std::pair<std::string, std::string>> keywords = {
      {"_Alignas", "ALIGNAS"},   {"_Alignof", "ALIGNOF"},          {"_Generic", "GENERIC"},
      {"_Noreturn", "NORETURN"}, {"_Static_assert", "STATIC_ASSERT"}};
  std::string input;
  std::vector<std::string> tokens;
  for (const auto& [k, token] : keywords) {
    std::vector<std::string> near = {k + "x", k + "_", k.substr(0, k.size() - 1), "_" + k, k.substr(1)};
    for (size_t i = 1; i < k.size(); ++i) {
      std::string changed = k;
      if (k[i] == '_') continue;
      changed[i] = char(k[i] ^ 0x20);  // the letter in the other case
      near.push_back(changed);
    }
    input += k + " ";
    tokens.push_back(token);
    for (const std::string& w : near) {
      input += w + " ";
      tokens.push_back("id:" + w);
    }
  }
  EXPECT_EQ(whats(scan(input)), tokens);
  EXPECT_EQ(whats(scan(input, 1)), tokens);
}

// The scanner hashes an identifier as it reads it, in whole words from its
// buffer; the hash must be the symbol table's for the same text, for every
// length and wherever the word ends (also at a buffer boundary).
TEST(Scanner, IdentifierKeyIsTheTextsLengthAndHash) {
  std::vector<std::string> words;
  std::string input;
  for (size_t len = 1; len <= 40; ++len) {
    std::string w(1, "abcXYZ_"[len % 7]);
    for (size_t i = 1; i < len; ++i) w += "abcXYZ_9"[(i * 5 + len) % 8];
    words.push_back(w);
    input += w + (len % 2 ? "+" : " ");
  }
  for (size_t block : {size_t(0), size_t(1), size_t(7)}) {
    int fd = input_fd(input);
    yy_test_restart(fd, block);
    for (const std::string& w : words) {
      ASSERT_EQ(yylex(), IDENTIFIER) << w;
      const char* text = yy_lval().text;
      yy_id_key key = yy_identifier_key(text);
      EXPECT_EQ(std::string(text, key.len), w);
      EXPECT_EQ(key.hash, st_text_hash(w.data(), w.size())) << w;
      if (w.size() % 2) {
        EXPECT_EQ(yylex(), '+');
      }
    }
    EXPECT_EQ(yylex(), END);
    close(fd);
  }
  // A text the scanner did not just return is measured and hashed afresh.
  yy_id_key other = yy_identifier_key("count");
  EXPECT_EQ(other.len, 5u);
  EXPECT_EQ(other.hash, st_text_hash("count", 5));
}

TEST(Scanner, LineStartsAtOneAndTextBeforeAnyNewlineIsLineOne) {
  int fd = input_fd("x");
  yy_test_restart(fd, 0);
  EXPECT_EQ(yy_lineno(), 1);
  EXPECT_EQ(yy_column(), 0);
  yylex();
  EXPECT_EQ(sc_line(), 1);
  close(fd);
}

// A mix of every kind of lexeme, so that each rule meets a buffer boundary.
std::string mixed_input() {
  std::string s;
  for (const StreamCase& c : kStreams) s += c.input + "\n";
  s += "/* a long\n comment ** */ x1 = 0x1fUL + 1.5e-3f - '\\x41' \"str\\\"ing\" ... >>= \t\tid_end\n";
  return s;
}

TEST(Scanner, BlockSizeDoesNotChangeTheTokens) {
  std::string input = mixed_input();
  std::vector<Tok> whole = scan(input);
  ASSERT_GT(whole.size(), 200u);
  for (size_t block : {size_t(1), size_t(2), size_t(3), size_t(7), size_t(64)}) {
    std::vector<Tok> pieces = scan(input, block);
    ASSERT_EQ(pieces.size(), whole.size()) << "block " << block;
    for (size_t i = 0; i < whole.size(); ++i) {
      EXPECT_EQ(pieces[i].what, whole[i].what) << "block " << block << " token " << i;
      EXPECT_EQ(pieces[i].line, whole[i].line) << "block " << block << " token " << i;
      EXPECT_EQ(pieces[i].column, whole[i].column) << "block " << block << " token " << i;
    }
  }
}

// Byte soup rich in what makes the scanner look ahead and back up (quotes
// that do not close, backslashes, exponents without digits, comment ends),
// from a fixed pseudo-random sequence.
TEST(Scanner, BlockSizeDoesNotChangeTheTokensOfByteSoup) {
  const std::string alphabet = std::string("'\"\\\n\t */.0x1e+-><=&|abzL_9") + '\0' + "\x80\xff\r#";
  uint32_t seed = 12345;
  std::string soup;
  for (int i = 0; i < 20000; ++i) {
    seed = seed * 1103515245u + 12345u;
    soup += alphabet[(seed >> 16) % alphabet.size()];
  }
  std::string diag_whole, diag_pieces;
  std::vector<Tok> whole = scan(soup, 0, &diag_whole);
  ASSERT_GT(whole.size(), 1000u);
  for (size_t block : {size_t(1), size_t(5)}) {
    std::vector<Tok> pieces = scan(soup, block, &diag_pieces);
    ASSERT_EQ(pieces.size(), whole.size()) << "block " << block;
    for (size_t i = 0; i < whole.size(); ++i) {
      ASSERT_EQ(pieces[i].what, whole[i].what) << "block " << block << " token " << i;
      ASSERT_EQ(pieces[i].line, whole[i].line) << "block " << block << " token " << i;
      ASSERT_EQ(pieces[i].column, whole[i].column) << "block " << block << " token " << i;
    }
    EXPECT_EQ(diag_pieces, diag_whole);
  }
}

TEST(Scanner, LexemesOfAnyLength) {
  const size_t n = size_t(10) << 20;
  std::string id(n, 'a');
  id[n - 1] = '9';
  std::string body(n, 'q');
  body[n / 2] = '\t';
  for (size_t block : {size_t(0), size_t(4096)}) {
    int fd = input_fd(id + " \"" + body + "\" x");
    yy_test_restart(fd, block);
    ASSERT_EQ(yylex(), IDENTIFIER);
    EXPECT_EQ(identifier_text(), id);
    ASSERT_EQ(yylex(), STRING_LITERAL);
    EXPECT_EQ(std::string(yy_lval().text), body);
    ASSERT_EQ(yylex(), IDENTIFIER);
    EXPECT_EQ(identifier_text(), "x");
    EXPECT_EQ(yylex(), END);
    close(fd);
  }
}

// A quote that does not close makes the scanner look ahead to the end of the
// input; the quotes it passed on the way must not each look again.
TEST(Scanner, UnclosedQuotesScanInLinearTime) {
  // ' then \' \' \' ... to the end: every quote is the start of a constant
  // that would run to the end of the input.
  std::string s = "'";
  for (int i = 0; i < 200000; ++i) s += "\\'";
  std::string d = "\"";
  for (int i = 0; i < 200000; ++i) d += "\\\"";
  for (const std::string& input : {s, d}) {
    std::vector<Tok> toks = scan(input);
    ASSERT_EQ(toks.size(), input.size());
    for (const Tok& t : toks) ASSERT_EQ(t.what, "BAD_CHAR");
  }
}

// The line markers that the back end writes into the assembly: " #%5d".
std::string markers(const std::string& assembly) {
  std::string out;
  size_t start = 0;
  while (start < assembly.size()) {
    size_t end = assembly.find('\n', start);
    if (end == std::string::npos) end = assembly.size();
    std::string line = assembly.substr(start, end - start);
    if (line.size() == 7 && line.compare(0, 2, " #") == 0) out += line + "\n";
    start = end + 1;
  }
  return out;
}

TEST(Scanner, EveryNewlineConsumedWritesAMarkerAtOnce) {
  // A newline in a comment counts; the string, which a newline ends, is a
  // syntax error at once, so that newline is never consumed.
  RunResult r = run_onecc("/*\n*/ \"a\nb\" \n\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "line 2: ERROR -- missing terminating \" character\nline 2: ERROR -- syntax error (column 5)\n");
  EXPECT_EQ(markers(r.out), " #    2\n");
}

TEST(Scanner, EmptyLinesOnlyGiveMarkersAndSyntaxError) {
  RunResult r = run_onecc("\n\n\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "line 4: ERROR -- syntax error (column 0)\n");
  EXPECT_EQ(markers(r.out), " #    2\n #    3\n #    4\n");
}

TEST(Scanner, CarriageReturnIsASyntaxErrorOnTheFirstLine) {
  RunResult r = run_onecc("int x;\r\nint y;\r\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "line 1: ERROR -- syntax error (column 7)\n");
}

TEST(Scanner, ReadFailureGivesOneLineAndStatus2) {
  RunResult r = run_command(std::string("'") + ONECC_PATH + "' < /");
  EXPECT_EQ(r.status, 2);
  ASSERT_FALSE(r.err.empty());
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  EXPECT_EQ(r.err.rfind("line ", 0), std::string::npos) << r.err;
}

}  // namespace
