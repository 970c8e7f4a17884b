/* gcc's half of struct_qsort.c: a variadic function taking structures. */
#include <stdarg.h>

struct point { int x, y; };

int sum_points(int count, ...) {
  va_list ap;
  int sum = 0;
  va_start(ap, count);
  while (count-- > 0) {
    struct point p = va_arg(ap, struct point);
    sum += p.x * 10 + p.y;
  }
  va_end(ap);
  return sum;
}
