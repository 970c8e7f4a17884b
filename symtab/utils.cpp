// Helpers shared by several subsystems: the symbol data records bound to
// names and their dump (the symbol table's dump hook), the parameter-list
// nodes of function types, and the i386 sizes of the data types.
#include "symtab/utils.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "driver/message.h"
#include "types/aggregates.h"

// Released records, linked through their first bytes.
namespace {
struct free_stdr {
  free_stdr* next;
};
static_assert(sizeof(free_stdr) <= sizeof(stdr));
free_stdr* stdr_free_list = nullptr;
}  // namespace

stdr* stdr_alloc() {
  if (stdr_free_list != nullptr) {
    void* p = stdr_free_list;
    stdr_free_list = stdr_free_list->next;
    return static_cast<stdr*>(memset(p, 0, sizeof(stdr)));
  }
  auto* r = static_cast<stdr*>(calloc(1, sizeof(stdr)));
  if (r == nullptr) fatal("Ran out of mem in \"stdr_alloc\"\n");
  return r;
}

void stdr_release_local(stdr* r) {
  if (r == nullptr || r->tag == GDECL || r->tag == FDECL) return;
  stdr_free_list = new (r) free_stdr{stdr_free_list};
}

void print_boolean(int32_t b) { msgn(b != 0 ? "TRUE" : "FALSE"); }

// The tag line's text of a record kind.
static const char* stdr_tag_line(STDR_TAG tag) {
  switch (tag) {
    case ECONST:
      return "\tECONST";
    case GDECL:
      return "\tGDECL";
    case LDECL:
      return "\tLDECL";
    case PDECL:
      return "\tPDECL";
    case FDECL:
      return "\tFDECL";
    case TAG:
      return "\tTAG";
    case TYPENAME:
      return "\tTYPENAME";
  }
  bug("illegal tag in \"stdr_dump\"");
}

// The tag line, the type line, then by kind the value line or the storage
// class and the two flag lines, e.g. for a global int:
//   "\tGDECL", "\t\ttype = signed int", "\t\tstorage class = <no storage class>",
//   "\t\treference parameter = FALSE", "\t\terror = FALSE".
void stdr_dump(stdr* r) {
  if (r == nullptr) {
    msg("<null>");
    return;
  }
  msg("%s", stdr_tag_line(r->tag));
  msgn("\t\ttype = ");
  ty_print_type(r->type);
  msg("%s", "");
  switch (r->tag) {
    case ECONST:
      msg("\t\tvalue = %d", r->value);
      return;
    case GDECL:
    case LDECL:
    case PDECL:
    case FDECL:
      msgn("\t\tstorage class = ");
      ty_print_class(r->sc);
      msg("%s", "");
      msgn("\t\treference parameter = ");
      print_boolean(r->is_ref);
      msg("%s", "");
      msgn("\t\terror = ");
      print_boolean(r->err);
      msg("%s", "");
      return;
    case TAG:
    case TYPENAME:
      return;
  }
  bug("illegal tag in \"stdr_dump\"");
}

plist* plist_alloc() {
  auto* p = static_cast<plist*>(calloc(1, sizeof(plist)));
  if (p == nullptr) fatal("Ran out of mem in \"plist_alloc\"\n");
  return p;
}

void plist_free(plist* p) { free(p); }

uint32_t get_size_basic(TYPETAG tag) {
  if (const uint32_t size = ty_basic_size(tag); size != 0) return size;
  if (tag == TYFUNC) bug("get_size_basic: TYFUNC is not a data type");
  if (tag == TYERROR) bug("get_size_basic: TYERROR is not a data type");
  bug("get_size_basic: nonbasic or unknown type: %d", static_cast<int>(tag));
}

// Arrays multiply out: an array of 3 arrays of 4 ints is 3 * (4 * 4) = 48.
uint32_t ty_sizeof(type_rec* t) {
  TYPETAG tag = ty_query(t);
  if (tag == TYSTRUCT || tag == TYUNION || tag == TYENUM) {
    if (ty_is_complete(t)) return tag == TYENUM ? 4 : t->size;
    error("no defined size for incomplete type `%s'", ty_tag_text(t));
    return 0;
  }
  if (const uint32_t size = ty_basic_size(tag); size != 0) return size;
  if (tag != TYARRAY) bug("ty_size_of: unsupported typetag");
  DIMFLAG dimflag = NO_DIMENSION;
  int32_t dim = 0;
  type_rec* element = ty_query_array(t, &dimflag, &dim);
  if (dimflag == NO_DIMENSION) {
    error("no defined size for incomplete array type");
    return 0;
  }
  // A variable-length array's size is read at run time (make_type_size_expr),
  // never asked for here.
  if (dimflag == DIMENSION_VARIABLE) bug("ty_size_of: variable-length array");
  return static_cast<uint32_t>(dim) * ty_sizeof(element);
}
