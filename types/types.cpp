// Type records and their sharing, queries, equality and printed form.
//
// Each basic type is one static record.  Derived types (pointers, arrays,
// functions) are kept in one storage list per kind, and a request for a type
// whose components are already in a list returns that record, so identical
// types are one record and most comparisons are pointer comparisons.  Since
// components are themselves shared, comparing them by identity amounts to
// comparing them by structure.
#include "types/types.h"

#include <cstdlib>

#include "driver/message.h"
#include "symtab/symtab.h"

namespace {

constexpr int32_t kStorageSize = 500;

type_rec plain_char;
type_rec basic_void, basic_float, basic_double, basic_long_double, basic_signed_long_int, basic_signed_short_int,
    basic_signed_int, basic_unsigned_long_int, basic_unsigned_short_int, basic_unsigned_int, basic_unsigned_char,
    basic_signed_char, basic_error, basic_signed_long_long_int, basic_unsigned_long_long_int, basic_bool;

// The basic records indexed by tag: 0 to 11, and the C99 types 22 to 24
// (the gap holds the derived kinds and the error type, which have none).
type_rec* const basic_records[kTypeTagCount] = {
    &basic_void,
    &basic_float,
    &basic_double,
    &basic_long_double,
    &basic_signed_long_int,
    &basic_signed_short_int,
    &basic_signed_int,
    &basic_unsigned_long_int,
    &basic_unsigned_short_int,
    &basic_unsigned_int,
    &basic_unsigned_char,
    &basic_signed_char,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    &basic_signed_long_long_int,
    &basic_unsigned_long_long_int,
    &basic_bool,
};

// The names of the basic tags, as the type printer writes them.
constexpr const char* basic_names[kTypeTagCount] = {
    "void",
    "float",
    "double",
    "long double",
    "signed long int",
    "signed short int",
    "signed int",
    "unsigned long int",
    "unsigned short int",
    "unsigned int",
    "unsigned char",
    "signed char",
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    "signed long long int",
    "unsigned long long int",
    "_Bool",
};

// One list of derived types of a kind, in order of creation.
struct storage_list {
  type_rec* recs[kStorageSize];
  int32_t count;
  const char* overflow;  // the message when a 501st record is asked for
};

storage_list storage_list_ptr = {{}, 0, "overflow in storage list ptr \"add_storage_list\"\n"};
storage_list storage_list_arr = {{}, 0, "overflow in storage list arr \"add_storage_list\"\n"};
storage_list storage_list_func = {{}, 0, "overflow in storage list func \"add_storage_list\"\n"};

bool is_basic(TYPETAG tag) { return ty_is_tag(tag) && basic_records[tag] != nullptr; }

// Recent answers of ty_build_ptr; emptied with the storage lists.
constexpr size_t kPtrCacheSize = 16;
struct ptr_cache_entry {
  type_rec* target;
  TYPE_QUALIFIER qual;
  type_rec* ptr;
};
ptr_cache_entry ptr_cache[kPtrCacheSize];

size_t ptr_cache_slot(const type_rec* target) { return (reinterpret_cast<uintptr_t>(target) >> 4) % kPtrCacheSize; }

// A zero-filled record of `tag` appended to `list`.
type_rec* add_storage_list(storage_list& list, TYPETAG tag) {
  if (list.count == kStorageSize) fatal("%s", list.overflow);
  auto* t = static_cast<type_rec*>(calloc(1, sizeof(type_rec)));
  if (t == nullptr) fatal("Ran out of mem in \"add_storage_list\"\n");
  t->tag = tag;
  list.recs[list.count++] = t;
  return t;
}

// The pointer record of `target` and `qual` from the list, added if new,
// and remembered in the cache.
[[gnu::noinline]] type_rec* find_or_add_ptr(type_rec* target, TYPE_QUALIFIER qual) {
  type_rec* found = nullptr;
  for (int32_t i = 0; i < storage_list_ptr.count && found == nullptr; ++i) {
    type_rec* t = storage_list_ptr.recs[i];
    if (t->target == target && t->qualifier == qual) found = t;
  }
  if (found == nullptr) {
    found = add_storage_list(storage_list_ptr, TYPTR);
    found->qualifier = qual;
    found->target = target;
  }
  ptr_cache[ptr_cache_slot(target)] = {target, qual, found};
  return found;
}

// Prototype lists share a type when they have the same length and the same
// type record at each position; names and reference flags do not count.
bool same_param_types(const plist* a, const plist* b) {
  for (; a != nullptr && b != nullptr; a = a->next, b = b->next)
    if (a->type != b->type) return false;
  return a == nullptr && b == nullptr;
}

bool check_params_equality(plist* a, plist* b) {
  for (; a != nullptr && b != nullptr; a = a->next, b = b->next)
    if (!ty_test_equality(a->type, b->type)) return false;
  return a == nullptr && b == nullptr;
}

const char* id_text(const hash_rec* id) {
  const char* text = st_get_id_str(id);
  return text == nullptr ? "(null)" : text;
}

// The tag of a structure, union or enumeration, or "<untagged>".
const char* tag_text(const type_rec* t) { return t->tag_id != nullptr ? id_text(t->tag_id) : "<untagged>"; }

void print_members(const memlist* m) {
  if (m == nullptr) {
    msg("%s", "");
    msg("\tmember list is <null>");
    return;
  }
  for (; m != nullptr; m = m->next) {
    msg("%s", "");
    msgn("\tmember: id %s; type ", id_text(m->id));
    print_type_c(m->type, 0);
  }
}

}  // namespace

void ty_types_init() {
  for (int32_t tag = 0; tag < kTypeTagCount; ++tag)
    if (basic_records[tag] != nullptr) basic_records[tag]->tag = static_cast<TYPETAG>(tag);
  basic_error.tag = TYERROR;
  plain_char.tag = TYSIGNEDCHAR;
  storage_list_ptr.count = 0;
  for (auto& c : ptr_cache) c = {};
  storage_list_arr.count = 0;
  storage_list_func.count = 0;
}

type_rec* ty_build_basic(TYPETAG tag) {
  if (is_basic(tag)) return basic_records[tag];
  if (tag == TYERROR) return &basic_error;
  bug("illegal tag in \"ty_build_basic\" \n");
}

type_rec* ty_build_ptr(type_rec* target, TYPE_QUALIFIER qual) {
  // Most requests are repeats (the pointer an array becomes in every
  // expression that uses it): a small cache of recent answers, keyed by the
  // target record, saves the scan.  It holds only records of the list.
  const ptr_cache_entry& c = ptr_cache[ptr_cache_slot(target)];
  if (c.target == target && c.qual == qual && c.ptr != nullptr) return c.ptr;
  return find_or_add_ptr(target, qual);
}

type_rec* ty_build_array(type_rec* element, DIMFLAG dimflag, int32_t dim) {
  if (ty_is_variably_sized(element)) {
    type_rec* t = static_cast<type_rec*>(calloc(1, sizeof(type_rec)));
    if (t == nullptr) fatal("Ran out of mem in \"add_storage_list\"\n");
    t->tag = TYARRAY;
    t->dimflag = dimflag;
    t->dim = dim;
    t->element = element;
    return t;
  }
  for (int32_t i = 0; i < storage_list_arr.count; ++i) {
    type_rec* t = storage_list_arr.recs[i];
    if (t->element == element && t->dimflag == dimflag && (dimflag != DIMENSION_PRESENT || t->dim == dim)) return t;
  }
  type_rec* t = add_storage_list(storage_list_arr, TYARRAY);
  t->dimflag = dimflag;
  t->dim = dim;
  t->element = element;
  return t;
}

type_rec* ty_build_func(type_rec* result, PARAMSTYLE style, plist* params) {
  for (int32_t i = 0; i < storage_list_func.count; ++i) {
    type_rec* t = storage_list_func.recs[i];
    if (t->result == result && t->paramstyle == style && (style == OLDSTYLE || same_param_types(t->params, params)))
      return t;
  }
  type_rec* t = add_storage_list(storage_list_func, TYFUNC);
  t->paramstyle = style;
  t->params = params;
  t->result = result;
  return t;
}

type_rec* ty_build_vla(type_rec* element) {
  auto* t = static_cast<type_rec*>(calloc(1, sizeof(type_rec)));
  if (t == nullptr) fatal("Ran out of mem in \"ty_build_vla\"\n");
  t->tag = TYARRAY;
  t->dimflag = DIMENSION_VARIABLE;
  t->dim = 0;
  t->element = element;
  return t;
}

void ty_set_vla_slot(type_rec* vla, int32_t offset) {
  if (vla == nullptr || vla->tag != TYARRAY || vla->dimflag != DIMENSION_VARIABLE) bug("ty_set_vla_slot: not a variable-length array");
  vla->dim = offset;
}

bool ty_is_variably_sized(type_rec* t) {
  for (; t != nullptr && t->tag == TYARRAY; t = t->element)
    if (t->dimflag == DIMENSION_VARIABLE) return true;
  return false;
}

bool ty_is_variably_modified(type_rec* t) {
  while (t != nullptr && t->tag == TYPTR) t = t->target;
  return ty_is_variably_sized(t);
}

type_rec* ty_build_plain_char() { return &plain_char; }

// The message names the line of the check in this file as it has always
// read (164), so that its text does not change when code above it moves.
void ty_query_null_type() { fatal("NULL type in ty_query (%d %s).", 164, __FILE_NAME__); }

void ty_query_array_not_array() { bug("illegal type in \"ty_query_array\""); }

type_rec* ty_query_func(type_rec* t, PARAMSTYLE* style, plist** params) {
  if (ty_query(t) != TYFUNC) bug("not passed a function in \"ty_query_func\"");
  if (style != nullptr) *style = t->paramstyle;
  if (params != nullptr) *params = t->params;
  return t->result;
}

void ty_query_pointer_not_pointer() { bug("illegal type in \"ty_query_pointer\""); }

// The tests run in this order; for functions the results are compared
// before the parameter styles.  An array with a dimension equals one of an
// equal element type without a dimension.
int ty_test_equality(type_rec* a, type_rec* b) {
  if (a == nullptr || b == nullptr) bug("Null argument(s) to \"ty_test_equality\"");
  if (a == b) return 1;
  // An enumeration is compatible with its compatible integer type.
  if (a->tag == TYENUM && a->compat == b) return 1;
  if (b->tag == TYENUM && b->compat == a) return 1;
  if (a->tag != b->tag) return 0;
  if (is_basic(a->tag)) return 1;  // plain char and signed char
  if (a->tag == TYFUNC) {
    if (!ty_test_equality(a->result, b->result) || a->paramstyle != b->paramstyle) return 0;
    if (a->paramstyle == OLDSTYLE) return 1;
    return check_params_equality(a->params, b->params) ? 1 : 0;
  }
  if (a->tag == TYPTR) return a->qualifier == b->qualifier && ty_test_equality(a->target, b->target) ? 1 : 0;
  if (a->tag == TYARRAY) {
    if (!ty_test_equality(a->element, b->element)) return 0;
    return a->dimflag == DIMENSION_PRESENT && b->dimflag == DIMENSION_PRESENT && a->dim != b->dim ? 0 : 1;
  }
  // Structures, unions and enumerations are one record per definition,
  // and the other kinds are never built twice: distinct records are unequal.
  return 0;
}

bool ty_generic_compatible(type_rec* a, type_rec* b) {
  if (a == nullptr || b == nullptr) bug("Null argument(s) to \"ty_generic_compatible\"");
  if (a == b) return true;
  if (a->tag != b->tag || is_basic(a->tag)) return false;
  switch (a->tag) {
    case TYPTR:
      return a->qualifier == b->qualifier && ty_generic_compatible(a->target, b->target);
    case TYARRAY:
      if (a->dimflag == DIMENSION_PRESENT && b->dimflag == DIMENSION_PRESENT && a->dim != b->dim) return false;
      return ty_generic_compatible(a->element, b->element);
    case TYFUNC: {
      if (!ty_generic_compatible(a->result, b->result) || a->paramstyle != b->paramstyle) return false;
      if (a->paramstyle == OLDSTYLE) return true;
      const plist* p = a->params;
      const plist* q = b->params;
      for (; p != nullptr && q != nullptr; p = p->next, q = q->next)
        if (!ty_generic_compatible(p->type, q->type)) return false;
      return p == nullptr && q == nullptr;
    }
    default:
      return ty_test_equality(a, b) != 0;
  }
}

bool ty_is_unpromoted(type_rec* t) {
  const TYPETAG tag = ty_query(t);
  return ty_default_promoted(tag) == tag;
}

namespace {
// A prototype's parameters against a function without a prototype.
bool prototype_fits_oldstyle(const type_rec* proto) {
  if (proto->paramstyle == ELLIPSIS_PROTO) return false;
  for (const plist* p = proto->params; p != nullptr; p = p->next)
    if (!ty_is_unpromoted(p->type)) return false;
  return true;
}
}  // namespace

// As ty_test_equality, the kinds in the same order; only function types
// of different styles differ from it.
bool ty_compatible(type_rec* a, type_rec* b) {
  if (a == nullptr || b == nullptr) bug("Null argument(s) to \"ty_compatible\"");
  if (a == b) return true;
  if (a->tag != b->tag) return false;
  if (is_basic(a->tag)) return true;  // plain char and signed char
  if (a->tag == TYFUNC) {
    if (!ty_compatible(a->result, b->result)) return false;
    if (a->paramstyle == OLDSTYLE && b->paramstyle == OLDSTYLE) return true;
    if (a->paramstyle == OLDSTYLE) return prototype_fits_oldstyle(b);
    if (b->paramstyle == OLDSTYLE) return prototype_fits_oldstyle(a);
    if (a->paramstyle != b->paramstyle) return false;
    const plist* p = a->params;
    const plist* q = b->params;
    for (; p != nullptr && q != nullptr; p = p->next, q = q->next)
      if (!ty_compatible(p->type, q->type)) return false;
    return p == nullptr && q == nullptr;
  }
  if (a->tag == TYPTR) return a->qualifier == b->qualifier && ty_compatible(a->target, b->target);
  if (a->tag == TYARRAY) {
    if (!ty_compatible(a->element, b->element)) return false;
    return !(a->dimflag == DIMENSION_PRESENT && b->dimflag == DIMENSION_PRESENT && a->dim != b->dim);
  }
  // Kinds of which no two records are built: distinct records differ.
  return false;
}

void ty_print_type(type_rec* t) { print_type_c(t, 1); }

// From the outside in: a pointer to an array of 3 ints prints
// "<no qual>", " pointer to ", "array of 3 ", "signed int".
void print_type_c(type_rec* t, int32_t member_flag) {
  if (t == nullptr) {
    msgn("<null>");
    return;
  }
  if (is_basic(t->tag)) {
    msgn("%s", basic_names[t->tag]);
    return;
  }
  switch (t->tag) {
    case TYERROR:
      msgn("error");
      return;
    case TYARRAY:
      if (t->dimflag == DIMENSION_PRESENT)
        msgn("array of %d ", t->dim);
      else if (t->dimflag == DIMENSION_VARIABLE)
        msgn("variable-length array of ");
      else
        msgn("array of ");
      print_type_c(t->element, member_flag);
      return;
    case TYPTR:
      ty_print_qualifier(t->qualifier);
      msgn(" pointer to ");
      print_type_c(t->target, member_flag);
      return;
    case TYFUNC:
      if (t->paramstyle == OLDSTYLE) {
        msgn("function returning ");
      } else {
        msgn("function prototype");
        if (t->paramstyle == ELLIPSIS_PROTO) msgn(" (elipsis)");
        ty_print_paramlist(t->params);
        msgn("\t\treturning ");
      }
      print_type_c(t->result, member_flag);
      return;
    case TYSTRUCT:
    case TYUNION:
      msg(t->tag == TYSTRUCT ? "structure %s" : "union %s", tag_text(t));
      if (member_flag != 0) print_members(t->members);
      return;
    case TYENUM:
      msgn("enumeration %s", tag_text(t));
      return;
    case TYBITFIELD:
      print_type_c(t->base, member_flag);
      msgn(" bitfield : %d", t->width);
      return;
    case TYVOID:
    case TYFLOAT:
    case TYDOUBLE:
    case TYLONGDOUBLE:
    case TYSIGNEDLONGINT:
    case TYSIGNEDSHORTINT:
    case TYSIGNEDINT:
    case TYUNSIGNEDLONGINT:
    case TYUNSIGNEDSHORTINT:
    case TYUNSIGNEDINT:
    case TYUNSIGNEDCHAR:
    case TYSIGNEDCHAR:
    case TYSIGNEDLONGLONGINT:
    case TYUNSIGNEDLONGLONGINT:
    case TYBOOL:
    case TYSET:
    case TYSUBRANGE:
      break;
  }
  bug("illegal typetag (%d) in \"ty_print_type\"", static_cast<int>(t->tag));
}

void ty_print_qualifier(TYPE_QUALIFIER q) {
  switch (q) {
    case NO_QUAL:
      msgn("<no qual>");
      return;
    case CONST_QUAL:
      msgn("const");
      return;
    case VOLATILE_QUAL:
      msgn("volatile");
      return;
    case CONST_VOLATILE_QUAL:
      msgn("const volatile");
      return;
  }
  bug("illegal tag in \"ty_print_qualifier\"");
}

void ty_print_class(STORAGE_CLASS sc) {
  switch (sc) {
    case STATIC_SC:
      msgn("static");
      return;
    case EXTERN_SC:
      msgn("extern");
      return;
    case AUTO_SC:
      msgn("auto");
      return;
    case TYPEDEF_SC:
      msgn("typedef");
      return;
    case REGISTER_SC:
      msgn("register");
      return;
    case NO_SC:
      msgn("<no storage class>");
      return;
  }
  bug("illegal storage class in \"ty_print_class\"");
}

// A null list gives a line of its own, so "\t\treturning " starts a new line;
// otherwise one line per parameter and the closing "\t\t)" shares its line
// with what follows.
void ty_print_paramlist(plist* p) {
  if (p == nullptr) {
    msg("%s", "");
    msg("\t<parameter list is null>");
    return;
  }
  msgn(" (");
  for (; p != nullptr; p = p->next) {
    msg("%s", "");
    msgn("\tparam: id %s; type ", id_text(p->id));
    if (p->is_ref != 0) msgn("reference to ");
    ty_print_type(p->type);
  }
  msg("%s", "");
  msgn("\t\t)");
}
