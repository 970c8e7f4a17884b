// Lines for the object held back to be written later, in their place.
//
// Under -O the back end holds one function's operations and writes its code
// when the function ends (backend/opt.h).  Some of them run when they are
// called, as the stack machine's own operations, because they keep state or
// return a value (a prologue, a block's storage), or because the optimiser
// does not know them; what their templates mean in an object is kept here
// while b_obj_capturing is on: each line as the call that writes it (the
// template's own replay routine and a copy of its arguments, texts copied
// too), each kept text's bytes as a copy.  b_obj_capture_replay writes a
// range of them into the object, exactly as the calls would have.
//
// Included by backend/x86_encode.h, after b_obj_line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <type_traits>
#include <utility>

#include "backend/asm_template.h"

// The records kept so far (a position to replay or drop from).
size_t b_obj_capture_mark();
// Writes the records [from, to) into the object (b_obj_capturing off).
void b_obj_capture_replay(size_t from, size_t to);
// Forgets the records from `from` on; b_obj_capture_clear forgets them all,
// with their texts.
void b_obj_capture_drop(size_t from);
void b_obj_capture_clear();
// Keeps the bytes of a kept text (backend/emit.h) as a record.
void b_obj_capture_bytes(const void* bytes, size_t len);

namespace obj_capture_detail {

// Appends a record: the routine that writes it again, and its argument
// bytes.
void push(void (*replay)(const uint8_t* args), const void* bytes, size_t len);
// Copies a text into the store; its offset there.
uint32_t keep_text(const char* text, size_t len);
// The store's texts, while a record is written again.
const char* text_at(uint32_t offset);

constexpr uint32_t kNullText = UINT32_MAX;

template <typename A>
inline constexpr bool is_text_v = std::is_same_v<std::decay_t<A>, const char*> || std::is_same_v<std::decay_t<A>, char*>;

template <typename A>
using Stored = std::conditional_t<is_text_v<A>, uint32_t, std::decay_t<A>>;

// For argument I of template T: -1 when it is not a text, -2 for a text of
// "%s", or the index of the argument that holds its length ("%.*s").
template <BTemplate T, size_t I>
constexpr int text_length_arg() {
  namespace d = b_template_detail;
  constexpr auto& parsed = d::kParsed<T>;
  for (size_t k = 0; k < parsed.convs; ++k) {
    const d::Piece& p = parsed.piece[k];
    if (p.conv == d::Conv::STRING && p.arg == I) return -2;
    if (p.conv == d::Conv::STRING_VIEW && p.arg + 1 == I) return int(p.arg);
  }
  return -1;
}

template <BTemplate T, size_t I, typename Tuple>
inline auto store_arg(const Tuple& args) {
  using A = std::tuple_element_t<I, Tuple>;
  if constexpr (is_text_v<A> || std::is_array_v<std::remove_cvref_t<A>>) {
    const char* s = std::get<I>(args);
    constexpr int len_arg = text_length_arg<T, I>();
    if (s == nullptr) return kNullText;
    if constexpr (len_arg >= 0) return keep_text(s, static_cast<size_t>(std::get<len_arg>(args)));
    else return keep_text(s, strlen(s));
  } else {
    return static_cast<std::decay_t<A>>(std::get<I>(args));
  }
}

template <typename A>
using StoredOf = std::conditional_t<std::is_array_v<std::remove_cvref_t<A>>, uint32_t, Stored<A>>;

template <typename S>
inline S read_value(const uint8_t*& p) {
  S v;
  memcpy(&v, p, sizeof v);
  p += sizeof v;
  return v;
}

template <typename A>
inline auto restore(const uint8_t*& p) {
  if constexpr (is_text_v<A> || std::is_array_v<std::remove_cvref_t<A>>) {
    uint32_t off = read_value<uint32_t>(p);
    return off == kNullText ? static_cast<const char*>(nullptr) : text_at(off);
  } else {
    return read_value<std::decay_t<A>>(p);
  }
}

template <BTemplate T, typename... A>
void replay_line(const uint8_t* p) {
  // The arguments in order (a braced list is evaluated left to right).
  std::tuple<decltype(restore<A>(p))...> values{restore<A>(p)...};
  std::apply([](const auto&... v) { b_obj_line<T>(v...); }, values);
}

}  // namespace obj_capture_detail

template <BTemplate T, typename... A>
void b_obj_capture_line(const A&... args) {
  namespace d = obj_capture_detail;
  const std::tuple<const A&...> tuple(args...);
  uint8_t bytes[(sizeof(d::StoredOf<A>) + ... + 1)] = {};
  size_t at = 0;
  [&]<size_t... I>(std::index_sequence<I...>) {
    ((void)[&] {
       const d::StoredOf<std::tuple_element_t<I, std::tuple<A...>>> v = d::store_arg<T, I>(tuple);
       memcpy(bytes + at, &v, sizeof v);
       at += sizeof v;
     }(),
     ...);
  }(std::index_sequence_for<A...>{});
  d::push(&d::replay_line<T, A...>, bytes, at);
}
