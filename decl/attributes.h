// GNU attributes: the lists written as __attribute__ ((...)) in
// declarations, as the scanner reads them, and what the declarations make
// of them.  Part of the decl module.
#pragma once

#include <cstddef>
#include <cstdint>

#include "types/types.h"

// One argument of an attribute, as written.
enum ATTR_ARG_KIND : int32_t {
  AA_WORD = 0,    // an identifier or keyword: `text`, e.g. __printf__
  AA_INT = 1,     // an integer constant: `value`
  AA_STRING = 2,  // adjacent string literals, joined: `text`
  AA_OTHER = 3,   // anything else (an expression); not read
};

struct attr_arg {
  ATTR_ARG_KIND kind;
  int32_t value;
  const char* text;
};

// One attribute of a list.  Records live until the process ends.
struct gnu_attr {
  const char* name;  // without the underscores gcc allows around it: "aligned"
  int32_t nargs;
  attr_arg* args;
  gnu_attr* next;  // the next attribute written, or null
};

// The name of the attribute record that stands for an asm operand: it holds
// the joined string literals as its one argument when the parentheses held
// nothing else (a declarator's symbol name), and no argument otherwise (an
// asm statement's operands).  No attribute written in the source has a
// name with a blank.
inline constexpr const char kAsmLabel[] = "asm label";

// A new attribute named `name` (its surrounding "__" already removed) with
// no arguments, and the same with one more argument at its end.
gnu_attr* attr_make(const char* name, size_t len);
void attr_add_arg(gnu_attr* a, attr_arg arg);
// `list` with `more` attached after its last attribute (either may be null).
gnu_attr* attr_join(gnu_attr* list, gnu_attr* more);
// The first attribute of `list` named `name`, or null.
const gnu_attr* attr_find(const gnu_attr* list, const char* name);

// Checks an attribute once its list is read: one onecc does not know, or
// knows and does not honour, is reported with gcc's warning ("'NAME'
// attribute directive ignored") and removed, so that the declarations see
// only the attributes they act on.  The list without them.
gnu_attr* attr_check(gnu_attr* list);

// The alignment the attribute aligned in `list` asks for (aligned alone:
// 16, the i386's largest; aligned (n): n, a power of two), 0 without one.
// An argument that is not such a number is reported and gives 0.
uint32_t attr_alignment(const gnu_attr* list);

// The type that the attribute mode in `list` gives an integer type `t`
// (QI, byte: char; HI: short; SI, word, pointer: int; signedness kept);
// `t` itself without one.  A mode onecc has no type for, or a mode on a type
// that is not an integer, is reported and leaves `t` alone.
type_rec* attr_apply_mode(const gnu_attr* list, type_rec* t);
