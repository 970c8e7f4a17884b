// Assembly line templates, taken apart at compile time.  A template such as
// "\tmovl\t$%d, %%eax" is a template argument (BTemplate); constexpr code
// splits it into its literal runs ("%%" already collapsed to "%") and its
// conversions, so writing the line is a few stores of constant text and one
// typed conversion per argument, all inlined: no format is read at run time.
//
// The conversions are the ones the back end's templates use, written exactly
// as printf writes them: "%d", "%u", "%ld", "%lu" and "%s", each with an
// optional field width (right-aligned, padded with blanks), "%.*s" for a
// std::string_view's length and text (a length, never negative, within which
// the text holds no NUL), and "%.16e", which is left to snprintf (through a
// small cache of its texts).  A template with any other conversion does not
// compile.
//
// This header belongs to the back end (backend-x86.cpp) and its tests.
// b_format_line writes into memory the caller has made room for (at least
// b_line_bound bytes); the back end owns the output buffer around it.  The
// printf check of a template against its arguments is B_TEMPLATE_CHECK, an
// unevaluated call of a printf-like declaration, so the compiler checks every
// template exactly as it checks a printf call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <tuple>
#include <type_traits>
#include <utility>

// Never defined and never called: B_TEMPLATE_CHECK names it only inside
// sizeof, where the compiler checks the format and its arguments.
[[gnu::format(printf, 1, 2)]] int b_template_check(const char* fmt, ...);
#define B_TEMPLATE_CHECK(fmt, ...) static_cast<void>(sizeof(b_template_check(fmt __VA_OPT__(, ) __VA_ARGS__)))

// The text of a template, usable as a template argument.
template <size_t N>
struct BTemplate {
  char text[N];
  consteval BTemplate(const char (&s)[N]) {  // implicit: a literal is the template
    for (size_t i = 0; i < N; ++i) text[i] = s[i];
  }
};

namespace b_template_detail {

enum class Conv : uint8_t { NONE, INT, LONG, UNSIGNED, UNSIGNED_LONG, STRING, STRING_VIEW, DOUBLE_E16 };

// One literal run and the conversion after it (NONE after the last run).
struct Piece {
  size_t lit_begin = 0;  // where the run starts in Parsed::lit
  size_t lit_len = 0;
  Conv conv = Conv::NONE;
  size_t width = 0;  // the field width, 0 for none
  size_t arg = 0;    // the index of the conversion's (first) argument
};

template <size_t N>
struct Parsed {
  char lit[N + 1] = {};  // the runs back to back, then a newline
  Piece piece[N] = {};   // piece[convs] is the last run
  size_t convs = 0;
  size_t lit_total = 0;  // the length of all runs, without the newline
};

// Called only for a template the writer cannot take: in constant evaluation
// that is a compile error naming this function.
inline void unsupported_conversion_in_template() {}

template <size_t N>
consteval Parsed<N> parse(const BTemplate<N>& t) {
  Parsed<N> p;
  size_t i = 0, args = 0;
  const char* s = t.text;
  for (;;) {
    Piece& piece = p.piece[p.convs];
    piece.lit_begin = p.lit_total;
    while (s[i] != '\0' && !(s[i] == '%' && s[i + 1] != '%')) {
      if (s[i] == '%') ++i;  // "%%": one percent sign
      p.lit[p.lit_total++] = s[i++];
    }
    piece.lit_len = p.lit_total - piece.lit_begin;
    if (s[i] == '\0') break;
    ++i;
    if (s[i] == '.' && s[i + 1] == '1' && s[i + 2] == '6' && s[i + 3] == 'e') {
      piece.conv = Conv::DOUBLE_E16;
      i += 4;
    } else if (s[i] == '.' && s[i + 1] == '*' && s[i + 2] == 's') {
      piece.conv = Conv::STRING_VIEW;
      i += 3;
    } else {
      if (s[i] == '0') unsupported_conversion_in_template();  // the flag for padding with zeros
      while (s[i] >= '0' && s[i] <= '9') piece.width = piece.width * 10 + size_t(s[i++] - '0');
      if (piece.width > 64) unsupported_conversion_in_template();
      bool is_long = s[i] == 'l';
      if (is_long) ++i;
      char c = s[i++];
      if (c == 'd') piece.conv = is_long ? Conv::LONG : Conv::INT;
      else if (c == 'u') piece.conv = is_long ? Conv::UNSIGNED_LONG : Conv::UNSIGNED;
      else if (c == 's' && !is_long) piece.conv = Conv::STRING;
      else unsupported_conversion_in_template();
    }
    piece.arg = args;
    args += piece.conv == Conv::STRING_VIEW ? 2 : 1;
    ++p.convs;
  }
  p.lit[p.lit_total] = '\n';
  return p;
}

template <BTemplate T>
inline constexpr Parsed<sizeof T.text> kParsed = parse(T);

// A string argument with its length.
struct Text {
  const char* text;
  size_t len;
};

// A "%.*s" text that lies in an array of K bytes (a multiple of 16): all K
// bytes may be read, so it is copied as a whole block, of which the line
// keeps len bytes.  Its line has a fixed bound, like one of numbers.
template <size_t K>
struct BlockText {
  const char* text;
  size_t len;
};

template <typename V>
inline constexpr size_t kBlockSize = 0;  // not a block
template <size_t K>
inline constexpr size_t kBlockSize<BlockText<K>> = K;

// "00" "01" ... "99": two digits per store.
inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The number of decimal digits of v (1 for 0).  Most numbers in the output
// have one or two; for longer ones bits * log10(2) estimates the count and
// one comparison corrects the estimate.
inline size_t digit_count(uint32_t v) {
  static constexpr uint32_t kLow[] = {0,      10,      100,      1000,      10000,
                                      100000, 1000000, 10000000, 100000000, 1000000000};
  if (v < 100) return v < 10 ? 1 : 2;
  size_t bits = size_t(32 - __builtin_clz(v | 1));
  size_t t = (bits * 1233) >> 12;
  return t + 1 - (v < kLow[t] ? 1 : 0);
}

// Writes the n digits of v at dst, two at a time from the right.
inline char* put_digits(char* dst, uint32_t v, size_t n) {
  char* p = dst + n;
  while (v >= 100) {
    p -= 2;
    memcpy(p, &kDigitPairs[(v % 100) * 2], 2);
    v /= 100;
  }
  if (v >= 10) {
    memcpy(p - 2, &kDigitPairs[v * 2], 2);
  } else {
    p[-1] = char('0' + v);
  }
  return dst + n;
}

// Blanks before a field of `len` characters in a width of W.
// A narrow field stores all W blanks at once (the bound counts W bytes) and
// lets the text overwrite the ones it covers.
template <size_t W>
inline char* pad(char* dst, size_t len) {
  if constexpr (W > 0 && W <= 16) {
    memset(dst, ' ', W);
    if (W > len) dst += W - len;
  } else if constexpr (W > 16) {
    if (W > len) {
      memset(dst, ' ', W - len);
      dst += W - len;
    }
  }
  return dst;
}

template <size_t W>
inline char* put_int(char* dst, int32_t v) {
  uint32_t magnitude = v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
  size_t n = digit_count(magnitude);
  dst = pad<W>(dst, n + (v < 0 ? 1 : 0));
  if (v < 0) *dst++ = '-';
  return put_digits(dst, magnitude, n);
}

template <size_t W>
inline char* put_unsigned(char* dst, uint32_t v) {
  size_t n = digit_count(v);
  return put_digits(pad<W>(dst, n), v, n);
}

// 64-bit values (rare: a long initializer) in the plain way.
template <size_t W>
inline char* put_unsigned_long(char* dst, unsigned long v, bool negative) {
  char digits[24];
  char* end = digits + sizeof digits;
  char* start = end;
  do {
    *--start = char('0' + v % 10);
    v /= 10;
  } while (v != 0);
  if (negative) *--start = '-';
  size_t len = size_t(end - start);
  dst = pad<W>(dst, len);
  memcpy(dst, start, len);
  return dst + len;
}

// Copies n bytes with a few loads and stores for the short texts of names
// and labels; none of them reads or writes outside the n bytes.
//
// GCC at -O3 inlines this where n is the length of a short constant text
// and still warns about the branches for longer texts that such an n never
// takes ("array subscript is partly outside array bounds"), so the warning
// is off for these lines.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
[[gnu::always_inline]] inline char* put_text(char* dst, const char* s, size_t n) {
  if (n > 32) {
    memcpy(dst, s, n);
  } else if (n >= 16) {
    char a[16], b[16];
    memcpy(a, s, 16);
    memcpy(b, s + n - 16, 16);
    memcpy(dst, a, 16);
    memcpy(dst + n - 16, b, 16);
  } else if (n >= 8) {
    uint64_t a, b;
    memcpy(&a, s, 8);
    memcpy(&b, s + n - 8, 8);
    memcpy(dst, &a, 8);
    memcpy(dst + n - 8, &b, 8);
  } else if (n >= 4) {
    uint32_t a, b;
    memcpy(&a, s, 4);
    memcpy(&b, s + n - 4, 4);
    memcpy(dst, &a, 4);
    memcpy(dst + n - 4, &b, 4);
  } else if (n > 0) {
    dst[0] = s[0];
    dst[n / 2] = s[n / 2];
    dst[n - 1] = s[n - 1];
  }
  return dst + n;
}
#pragma GCC diagnostic pop

// The value a conversion takes from the arguments: a string gets its
// length here, once, for both the bound and the copy.  printf writes
// "(null)" for a null string.  "%.*s" takes a std::string_view's length and
// text: its text holds no NUL within that length, so copying exactly that
// many bytes is what printf writes.
template <BTemplate T, size_t I, typename Args>
inline auto take(const Args& args) {
  constexpr Piece p = kParsed<T>.piece[I];
  using A = std::remove_cvref_t<std::tuple_element_t<p.arg, Args>>;
  const auto& a = std::get<p.arg>(args);
  if constexpr (p.conv == Conv::INT) {
    static_assert(std::is_integral_v<A> || std::is_enum_v<A>);
    return static_cast<int32_t>(a);
  } else if constexpr (p.conv == Conv::UNSIGNED) {
    static_assert(std::is_integral_v<A>);
    return static_cast<uint32_t>(a);
  } else if constexpr (p.conv == Conv::LONG) {
    static_assert(std::is_integral_v<A>);
    return static_cast<long>(a);
  } else if constexpr (p.conv == Conv::UNSIGNED_LONG) {
    static_assert(std::is_integral_v<A>);
    return static_cast<unsigned long>(a);
  } else if constexpr (p.conv == Conv::STRING) {
    const char* s = a;
    if (s == nullptr) s = "(null)";
    return Text{s, strlen(s)};
  } else if constexpr (p.conv == Conv::STRING_VIEW) {
    using P = std::remove_cvref_t<std::tuple_element_t<p.arg + 1, Args>>;
    const char* s = std::get<p.arg + 1>(args);
    if constexpr (std::is_array_v<P> && std::extent_v<P> % 16 == 0 && std::extent_v<P> <= 64) {
      return BlockText<std::extent_v<P>>{s, static_cast<size_t>(a)};
    } else {
      return Text{s, static_cast<size_t>(a)};
    }
  } else {
    static_assert(p.conv == Conv::DOUBLE_E16);
    return static_cast<double>(a);
  }
}

[[gnu::always_inline]] inline char* put_text(char* dst, const Text& t) { return put_text(dst, t.text, t.len); }
// A length within the array is what printf would copy; a longer one (for
// which printf would read past the array) is cut at the block's end.
template <size_t K>
[[gnu::always_inline]] inline char* put_text(char* dst, const BlockText<K>& t) {
  memcpy(dst, t.text, K);
  return dst + (t.len < K ? t.len : K);
}

// "%.16e" of a double, from a small cache of the texts snprintf gave, keyed
// by the value's bit pattern: programs repeat their constants (0.5, 1.0,
// ...), and the same bits always give the same text, so a hit copies exactly
// what the C library would write.  A miss formats with snprintf and keeps
// the text in the entry the bits hash to (the longest text, a sign, 17
// digits, the point, "e", the exponent's sign and three digits, is 24 bytes).
struct DoubleText {
  uint64_t bits;
  uint32_t len;  // 0: the entry is empty
  char text[24];
};
inline DoubleText double_texts[256];

// A miss: snprintf writes the text in place (the bound counts 32 bytes, its
// NUL included), and the entry keeps it.
[[gnu::noinline]] inline char* format_double_e16(char* dst, DoubleText& e, uint64_t bits, double v) {
  int n = snprintf(dst, 32, "%.16e", v);
  if (n <= 0) return dst;
  if (size_t(n) <= sizeof e.text) {
    memcpy(e.text, dst, size_t(n));
    e.bits = bits;
    e.len = uint32_t(n);
  }
  return dst + n;
}

inline char* put_double_e16(char* dst, double v) {
  uint64_t bits;
  memcpy(&bits, &v, sizeof bits);
  DoubleText& e = double_texts[(bits * 0x9E3779B97F4A7C15ULL) >> 56];
  if (e.len == 0 || e.bits != bits) return format_double_e16(dst, e, bits, v);
  memcpy(dst, e.text, sizeof e.text);  // within the bound; the line keeps len bytes
  return dst + e.len;
}

// The most bytes a conversion of a value of type V writes whatever the
// value (for "%.16e" with snprintf's NUL), or 0 when that depends on the
// length of a string.
template <BTemplate T, size_t I, typename V>
constexpr size_t fixed_bound() {
  constexpr Piece p = kParsed<T>.piece[I];
  constexpr size_t w = p.width;
  if constexpr (p.conv == Conv::INT) return w > 11 ? w : 11;
  else if constexpr (p.conv == Conv::UNSIGNED) return w > 10 ? w : 10;
  else if constexpr (p.conv == Conv::LONG || p.conv == Conv::UNSIGNED_LONG) return w > 20 ? w : 20;
  else if constexpr (p.conv == Conv::STRING_VIEW) return kBlockSize<std::remove_cv_t<V>>;  // no width
  else if constexpr (p.conv == Conv::STRING) return 0;
  else return 32;
}

// The most bytes a conversion writes for the value at hand.
template <BTemplate T, size_t I, typename V>
inline size_t bound(const V& v) {
  if constexpr (fixed_bound<T, I, V>() > 0) {
    return fixed_bound<T, I, V>();
  } else {
    constexpr size_t w = kParsed<T>.piece[I].width;
    return v.len > w ? v.len : w;
  }
}

template <BTemplate T, size_t I, typename V>
inline char* convert(char* dst, const V& v) {
  constexpr Piece p = kParsed<T>.piece[I];
  constexpr size_t w = p.width;
  if constexpr (p.conv == Conv::INT) {
    return put_int<w>(dst, v);
  } else if constexpr (p.conv == Conv::UNSIGNED) {
    return put_unsigned<w>(dst, v);
  } else if constexpr (p.conv == Conv::LONG) {
    unsigned long magnitude = v < 0 ? 0UL - static_cast<unsigned long>(v) : static_cast<unsigned long>(v);
    return put_unsigned_long<w>(dst, magnitude, v < 0);
  } else if constexpr (p.conv == Conv::UNSIGNED_LONG) {
    return put_unsigned_long<w>(dst, v, false);
  } else if constexpr (p.conv == Conv::STRING || p.conv == Conv::STRING_VIEW) {
    return put_text(pad<w>(dst, v.len), v);
  } else {
    return put_double_e16(dst, v);
  }
}

template <BTemplate T, size_t I>
inline char* literal(char* dst) {
  constexpr Piece p = kParsed<T>.piece[I];
  if constexpr (p.lit_len > 0) memcpy(dst, kParsed<T>.lit + p.lit_begin, p.lit_len);
  return dst + p.lit_len;
}

// The values of the conversions, in order.
template <BTemplate T, typename Args, size_t... I>
inline auto take_all(const Args& args, std::index_sequence<I...>) {
  return std::tuple{take<T, I>(args)...};
}

template <BTemplate T, bool Newline, typename Values, size_t... I>
inline size_t bound_all(const Values& v, std::index_sequence<I...>) {
  return kParsed<T>.lit_total + (Newline ? 1 : 0) + (size_t{0} + ... + bound<T, I>(std::get<I>(v)));
}

template <BTemplate T, bool Newline, typename Values, size_t... I>
inline char* format_all(char* dst, const Values& v, std::index_sequence<I...>) {
  ((dst = literal<T, I>(dst), dst = convert<T, I>(dst, std::get<I>(v))), ...);
  constexpr Piece last = kParsed<T>.piece[sizeof...(I)];
  constexpr size_t n = last.lit_len + (Newline ? 1 : 0);
  if constexpr (n > 0) memcpy(dst, kParsed<T>.lit + last.lit_begin, n);
  return dst + n;
}

}  // namespace b_template_detail

// The values a template's conversions take from its arguments (strings with
// their lengths), for b_line_bound and b_format_line.
template <BTemplate T, typename... A>
inline auto b_line_values(const A&... args) {
  namespace d = b_template_detail;
  return d::take_all<T>(std::tuple<const A&...>(args...), std::make_index_sequence<d::kParsed<T>.convs>{});
}

// Whether a line of the template with these values can be longer than any
// fixed bound (it copies strings other than blocks).
template <BTemplate T, typename Values>
constexpr bool b_line_unbounded() {
  namespace d = b_template_detail;
  return []<size_t... I>(std::index_sequence<I...>) {
    return ((d::fixed_bound<T, I, std::tuple_element_t<I, Values>>() == 0) || ...);
  }(std::make_index_sequence<d::kParsed<T>.convs>{});
}

// For a line that is not unbounded, the most bytes it can take whatever the
// values, with its newline.
template <BTemplate T, typename Values>
constexpr size_t b_line_fixed_bound() {
  namespace d = b_template_detail;
  return d::kParsed<T>.lit_total + 1 + []<size_t... I>(std::index_sequence<I...>) {
    return (size_t{0} + ... + d::fixed_bound<T, I, std::tuple_element_t<I, Values>>());
  }(std::make_index_sequence<d::kParsed<T>.convs>{});
}

// The most bytes b_format_line may write for these values.
template <BTemplate T, bool Newline, typename Values>
inline size_t b_line_bound(const Values& values) {
  namespace d = b_template_detail;
  return d::bound_all<T, Newline>(values, std::make_index_sequence<d::kParsed<T>.convs>{});
}

// Writes the line at dst (with a newline when asked) and returns its end.
template <BTemplate T, bool Newline, typename Values>
inline char* b_format_line(char* dst, const Values& values) {
  namespace d = b_template_detail;
  return d::format_all<T, Newline>(dst, values, std::make_index_sequence<d::kParsed<T>.convs>{});
}
