// GNU attributes.  The scanner reads each __attribute__ ((...)) into a list
// of these records; attr_check then sorts the list against the table of
// attributes onecc knows: those that change nothing in onecc's code (the
// hints gcc uses for warnings and optimisation) and those it acts on stay
// silent, the rest are reported as gcc reports an unknown one and dropped.
#include "decl/attributes.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "driver/message.h"

namespace {

// What onecc does with an attribute it knows.
enum ATTR_USE : int32_t {
  AU_IGNORED = 0,  // accepted: changes nothing in onecc's code
  AU_HONOURED = 1, // acted on where it stands
};

// One row of the table below; the name is compared whole, so it is written without the underscores
// that may surround it in a source.
struct KnownAttr {
  std::string_view name;
  ATTR_USE use;
};

// Searched from the front by known, so the order of the rows does not affect the result. A name
// missing here makes attr_check warn and drop the attribute.
constexpr KnownAttr kKnown[] = {
    {"access", AU_IGNORED},       {"aligned", AU_HONOURED},
    {"alloc_align", AU_IGNORED},
    {"alloc_size", AU_IGNORED},   {"always_inline", AU_IGNORED},
    {"artificial", AU_IGNORED},   {"assume_aligned", AU_IGNORED},
    {"cold", AU_IGNORED},         {"const", AU_IGNORED},
    {"deprecated", AU_IGNORED},   {"error", AU_IGNORED},
    {"externally_visible", AU_IGNORED},
    {"fallthrough", AU_IGNORED},  {"flatten", AU_IGNORED},
    {"format", AU_IGNORED},       {"format_arg", AU_IGNORED},
    {"hot", AU_IGNORED},          {"leaf", AU_IGNORED},
    {"malloc", AU_IGNORED},       {"may_alias", AU_IGNORED},
    {"mode", AU_HONOURED},        {"no_instrument_function", AU_IGNORED},
    {"noclone", AU_IGNORED},      {"noinline", AU_IGNORED},
    {"nonnull", AU_IGNORED},      {"nonstring", AU_IGNORED},
    {"noreturn", AU_IGNORED},     {"nothrow", AU_IGNORED},
    {"optimize", AU_IGNORED},     {"pure", AU_IGNORED},
    {"returns_nonnull", AU_IGNORED},
    {"returns_twice", AU_IGNORED},
    {"sentinel", AU_IGNORED},     {"unavailable", AU_IGNORED},
    {"unused", AU_IGNORED},       {"used", AU_IGNORED},
    {"warn_unused_result", AU_IGNORED},
    {"warning", AU_IGNORED},
};

const KnownAttr* known(const char* name) {
  for (const KnownAttr& k : kKnown)
    if (k.name == name) return &k;
  return nullptr;
}

// A machine mode's size in bytes, or 0 for one without an integer type here.
uint32_t mode_size(std::string_view mode) {
  // The length test keeps something between the underscores: "__QI__" has 6 characters and leaves
  // the 2 of "QI", while "____" stays as it is and matches no mode.
  if (mode.size() > 4 && mode.substr(0, 2) == "__" && mode.substr(mode.size() - 2) == "__")
    mode = mode.substr(2, mode.size() - 4);
  if (mode == "QI" || mode == "byte") return 1;
  if (mode == "HI") return 2;
  if (mode == "SI" || mode == "word" || mode == "pointer") return 4;
  return 0;
}

}  // namespace

gnu_attr* attr_make(const char* name, size_t len) {
  // The zero fill matters: attr_add_arg relies on nargs being 0 and args null for the first
  // argument, and attr_join on next being null.
  auto* a = static_cast<gnu_attr*>(calloc(1, sizeof(gnu_attr)));
  auto* text = static_cast<char*>(malloc(len + 1));
  if (a == nullptr || text == nullptr) fatal("out of memory for an attribute");
  // Exactly len bytes are copied and the terminator is added here, so name need not end in a zero
  // byte.
  memcpy(text, name, len);
  text[len] = 0;
  a->name = text;
  return a;
}

void attr_add_arg(gnu_attr* a, attr_arg arg) {
  // For the first argument args is null and realloc acts as malloc. Later calls may move the
  // array, so a pointer into it does not outlast the next call.
  auto* args = static_cast<attr_arg*>(realloc(a->args, sizeof(attr_arg) * size_t(a->nargs + 1)));
  if (args == nullptr) fatal("out of memory for an attribute");
  args[a->nargs++] = arg;
  a->args = args;
}

// Links the records themselves without copying, so list is changed in place and more becomes its
// tail.
gnu_attr* attr_join(gnu_attr* list, gnu_attr* more) {
  if (list == nullptr) return more;
  gnu_attr* last = list;
  while (last->next != nullptr) last = last->next;
  last->next = more;
  return list;
}

const gnu_attr* attr_find(const gnu_attr* list, const char* name) {
  for (; list != nullptr; list = list->next)
    if (strcmp(list->name, name) == 0) return list;
  return nullptr;
}

gnu_attr* attr_check(gnu_attr* list) {
  gnu_attr* kept = nullptr;
  // tail is the address of the link to fill next, first kept itself and then the next field of the
  // last record kept, which preserves the written order without a special case for the first.
  gnu_attr** tail = &kept;
  for (gnu_attr* a = list; a != nullptr;) {
    gnu_attr* next = a->next;
    // Cut only after next is saved; otherwise the last record kept could still lead to a dropped
    // one. From unused, foo, aligned the result is unused, aligned.
    a->next = nullptr;
    if (known(a->name) != nullptr) {
      *tail = a;
      tail = &a->next;
    } else {
      warning("'%s' attribute directive ignored", a->name);
    }
    a = next;
  }
  return kept;
}

type_rec* attr_apply_mode(const gnu_attr* list, type_rec* t) {
  const gnu_attr* a = attr_find(list, "mode");
  if (a == nullptr) return t;
  if (a->nargs != 1 || a->args[0].kind != AA_WORD) {
    error("the attribute mode needs the name of a mode");
    return t;
  }
  TYPETAG tag = ty_query(t);
  // An enumeration is refused by name, apart from the integer test.
  if (!ty_is_integer(tag) || tag == TYENUM) {
    error("mode `%s' applied to a type that is not an integer", a->args[0].text);
    return t;
  }
  bool is_unsigned = ty_is_unsigned(tag);
  // Only the size comes from the mode, the sign from t: HI on an unsigned int gives unsigned
  // short. Size 0, as for DI, reaches the default and leaves t unchanged.
  switch (mode_size(a->args[0].text)) {
    case 1:
      return ty_build_basic(is_unsigned ? TYUNSIGNEDCHAR : TYSIGNEDCHAR);
    case 2:
      return ty_build_basic(is_unsigned ? TYUNSIGNEDSHORTINT : TYSIGNEDSHORTINT);
    case 4:
      return ty_build_basic(is_unsigned ? TYUNSIGNEDINT : TYSIGNEDINT);
    default:
      error("no integer type of mode `%s'", a->args[0].text);
      return t;
  }
}

// The largest valid request wins, so aligned (4) with aligned (32) gives 32; a rejected one adds
// nothing and the rest still count.
uint32_t attr_alignment(const gnu_attr* list) {
  uint32_t align = 0;
  for (const gnu_attr* a = list; a != nullptr; a = a->next) {
    if (strcmp(a->name, "aligned") != 0) continue;
    if (a->nargs == 0) {
      align = std::max(align, uint32_t{16});
      continue;
    }
    const int32_t n = a->args[0].value;
    // A power of two shares no bit with the number below it: 8 & 7 is 0, but 12 & 11 is 8. The
    // test n <= 0 comes first because 0 would pass the bit test and the lowest int would overflow
    // in n - 1.
    if (a->nargs != 1 || a->args[0].kind != AA_INT || n <= 0 || (n & (n - 1)) != 0 || n > (1 << 28)) {
      error("requested alignment is not an integer constant power of 2");
      continue;
    }
    align = std::max(align, uint32_t(n));
  }
  return align;
}
