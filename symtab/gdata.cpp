// The data dispatch: one initializer value of a global object becomes the
// back end's data directive for the object's (or element's) type.
#include "symtab/utils.h"

#include "backend/backend-x86.h"
#include "driver/message.h"

// The value directive of each data tag: floats as their single-precision
// pattern, doubles as two words, long doubles as three (the 80 bits and two
// bytes of padding), long ints from their 64-bit widening, long longs as two
// words, pointers as text.
void b_alloc_gdata(TYPETAG tag, const gdata_value& value) {
  switch (ty_class(tag)) {
    case TC_FLOAT:
      b_alloc_float(static_cast<float>(value.ldval));
      return;
    case TC_DOUBLE:
      b_alloc_double(static_cast<double>(value.ldval));
      return;
    case TC_LONG_DOUBLE:
      b_alloc_long_double(value.ldval);
      return;
    case TC_LONG_LONG:
      b_alloc_long_long(value.lval);
      return;
    case TC_WORD:
      // long's words come from their 64-bit widening, int's as they are.
      if (tag == TYSIGNEDLONGINT || tag == TYUNSIGNEDLONGINT) {
        b_alloc_long(value.lval);
      } else {
        b_alloc_int(value.ival);
      }
      return;
    case TC_SHORT:
      b_alloc_short(value.ival);
      return;
    case TC_CHAR:
    case TC_BOOL:
      b_alloc_char(value.ival);
      return;
    case TC_POINTER:
      b_alloc_ptr(value.text);
      return;
    TC_NOT_SCALAR_CASES:
      break;
  }
  bug("alloc_gdata: cannot allocate global data of this type");
}
