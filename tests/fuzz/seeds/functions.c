/* Prototyped, old-style, variadic and inline functions, defined and called in one program. */
int printf(char *fmt, ...);
int vprintf(char *fmt, __builtin_va_list ap);
int sum(int n, ...) {
  __builtin_va_list ap, aq;
  int s = 0;
  __builtin_va_start(ap, n);
  __builtin_va_copy(aq, ap);
  while (n-- > 0) s += __builtin_va_arg(ap, int) + (int)__builtin_va_arg(aq, double);
  __builtin_va_end(aq);
  __builtin_va_end(ap);
  return s;
}
/* b has no declaration, so it defaults to int. */
int old(a, b, c) char a; float c; { return a + b + (int)c; }
int proto(int, double);
/* Agrees with the prototype above because char and float promote to int and double. */
int proto(a, d) char a; float d; { return a + (int)d; }
int none();
inline int square(int x) { return x * x; }
static inline int twice(int x) { return x + x; }
extern inline int cube(int x) { return x * square(x); }
static inline int unused(void) { return 0; }
int main() {
  int (*fp)() = old;
  printf("%d %d %d\n", sum(2, 1, 2.5, 3, 4.5), fp(1, 2, 3.0), proto(4, 5.5));
  return twice(none(1, 2)) + cube(2);
}
int none(a, b) { return a - b; }
/* This declaration without inline makes the file provide square's external definition. */
int square(int x);
