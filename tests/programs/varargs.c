/* Variable arguments read with the compiler's built-ins (the names a
   <stdarg.h> maps va_list, va_start, va_arg, va_end and va_copy onto):
   sums over int and double arguments, a printf-like formatter built on
   va_arg and va_copy, the C library's vprintf and vsprintf given a va_list
   made here, va_arg of every scalar type, and a va_list handed on by value
   and by address. */
int printf(char *fmt, ...);
int vprintf(char *fmt, __builtin_va_list ap);
int vsprintf(char *buf, char *fmt, __builtin_va_list ap);
int putchar(int c);

int isum(int n, ...) {
  __builtin_va_list ap;
  int s = 0;
  __builtin_va_start(ap, n);
  while (n-- > 0) s += __builtin_va_arg(ap, int);
  __builtin_va_end(ap);
  return s;
}

double dsum(int n, ...) {
  __builtin_va_list ap;
  double s = 0;
  int i;
  __builtin_va_start(ap, n);
  for (i = 0; i < n; i++) s += __builtin_va_arg(ap, double);
  __builtin_va_end(ap);
  return s;
}

/* int and double arguments mixed, as the letters of `kinds` say. */
double mixed(char *kinds, ...) {
  __builtin_va_list ap;
  double s = 0;
  __builtin_va_start(ap, kinds);
  for (; *kinds; kinds++) {
    if (*kinds == 'i')
      s = s * 10 + __builtin_va_arg(ap, int);
    else
      s = s * 10 + __builtin_va_arg(ap, double);
  }
  __builtin_va_end(ap);
  return s;
}

void put_unsigned(unsigned v, unsigned base) {
  char *digits = "0123456789abcdef";
  if (v >= base) put_unsigned(v / base, base);
  putchar(digits[v % base]);
}

void put_int(int v) {
  if (v < 0) {
    putchar('-');
    put_unsigned(-(unsigned)v, 10);
    return;
  }
  put_unsigned(v, 10);
}

/* A formatter of its own: %d %u %x %s %c %f and %%.  A copy of the list,
   taken before the arguments are read, reads the first one again: the
   result is the first argument when it is an int, else -1. */
int format(char *fmt, ...) {
  __builtin_va_list ap, again;
  char *p;
  char *s;
  int first = -1;
  __builtin_va_start(ap, fmt);
  __builtin_va_copy(again, ap);
  for (p = fmt; *p; p++) {
    if (*p != '%') {
      putchar(*p);
      continue;
    }
    switch (*++p) {
      case 'd': put_int(__builtin_va_arg(ap, int)); break;
      case 'u': put_unsigned(__builtin_va_arg(ap, unsigned), 10); break;
      case 'x': put_unsigned(__builtin_va_arg(ap, unsigned), 16); break;
      case 's':
        for (s = __builtin_va_arg(ap, char *); *s; s++) putchar(*s);
        break;
      case 'c': putchar(__builtin_va_arg(ap, int)); break;
      case 'f': printf("%.3f", __builtin_va_arg(ap, double)); break;
      default: putchar(*p); break;
    }
  }
  if (fmt[0] == '%' && fmt[1] == 'd') first = __builtin_va_arg(again, int);
  __builtin_va_end(again);
  __builtin_va_end(ap);
  return first;
}

int say(char *fmt, ...) {
  __builtin_va_list ap;
  int n;
  __builtin_va_start(ap, fmt);
  n = vprintf(fmt, ap);
  __builtin_va_end(ap);
  return n;
}

int into(char *buf, char *fmt, ...) {
  __builtin_va_list ap;
  int n;
  __builtin_va_start(ap, fmt);
  n = vsprintf(buf, fmt, ap);
  __builtin_va_end(ap);
  return n;
}

/* Every scalar type through the `...': the promoted ones (char, short,
   float) are read as the int or double they were passed as. */
void kinds(int tag, ...) {
  __builtin_va_list ap;
  long l;
  unsigned long ul;
  unsigned u;
  int *ip;
  char *cp;
  double d;
  char c;
  unsigned char uc;
  short s;
  unsigned short us;
  float f;
  __builtin_va_start(ap, tag);
  l = __builtin_va_arg(ap, long);
  ul = __builtin_va_arg(ap, unsigned long);
  u = __builtin_va_arg(ap, unsigned int);
  ip = __builtin_va_arg(ap, int *);
  cp = __builtin_va_arg(ap, char *);
  d = __builtin_va_arg(ap, double);
  c = __builtin_va_arg(ap, int);
  uc = __builtin_va_arg(ap, int);
  s = __builtin_va_arg(ap, int);
  us = __builtin_va_arg(ap, int);
  f = __builtin_va_arg(ap, double);
  __builtin_va_end(ap);
  printf("%d: %ld %lu %u %d %s %.2f %d %d %d %d %.3f\n", tag, l, ul, u, *ip, cp, d, c, uc, s, us, f);
}

/* A va_list passed by value reads on its own copy; one passed by address
   is the caller's. */
int vsum(int n, __builtin_va_list ap) {
  int s = 0;
  while (n-- > 0) s += __builtin_va_arg(ap, int);
  return s;
}

int take_two(__builtin_va_list *ap) {
  int a = __builtin_va_arg(*ap, int);
  return a * 10 + __builtin_va_arg(*ap, int);
}

int both(int n, ...) {
  __builtin_va_list ap;
  int first, rest, again;
  __builtin_va_start(ap, n);
  first = take_two(&ap);
  rest = vsum(n - 2, ap);
  again = vsum(n - 2, ap);
  __builtin_va_end(ap);
  return first * 10000 + rest * 100 + again;
}

/* The last named parameter a double, then a float: the variable
   arguments begin after its 8 or 4 bytes. */
int after_double(double x, ...) {
  __builtin_va_list ap;
  int r;
  __builtin_va_start(ap, x);
  r = (int)x + __builtin_va_arg(ap, int);
  __builtin_va_end(ap);
  return r;
}

int after_float(char c, float x, ...) {
  __builtin_va_list ap;
  double d;
  __builtin_va_start(ap, x);
  d = __builtin_va_arg(ap, double);
  __builtin_va_end(ap);
  return c + (int)(x * 10) + (int)(d * 100);
}

int main(void) {
  char buf[100];
  int x = 42;
  char c = 'q';
  short sh = -300;
  float fl = 1.25f;
  int n;
  printf("%d %d %d\n", isum(0), isum(1, 7), isum(5, 1, 2, 3, 4, -5));
  printf("%.2f %.2f\n", dsum(1, 0.5), dsum(4, 1.5, 2.25, -3.0, 1e3));
  printf("%.1f\n", mixed("idid", 1, 2.0, 3, 4.0));
  printf("%.1f\n", mixed("ddii", 9.0, 8.0, 7, 6));
  n = format("%d: %u %x [%s] %c %f %%\n", -17, 3000000000u, 255u, "text", 'Z', 2.5);
  printf("first %d\n", n);
  n = format("none %s\n", "here");
  printf("first %d\n", n);
  n = say("%s %d %.3f %c %x\n", "vprintf", -5, 0.125, 'k', 48879);
  printf("wrote %d\n", n);
  n = into(buf, "[%5d|%-4s|%g]", 12, "ab", 0.5);
  printf("%s %d\n", buf, n);
  kinds(1, -123456789L, 4000000000UL, 65535u, &x, "str", -2.75, c, 200, sh, 65000, fl);
  kinds(2, 0L, 0UL, 0u, &x, "", 0.0, 'A', 0, 0, 0, -0.5f);
  printf("%d\n", both(5, 1, 2, 3, 4, 5));
  printf("%d %d\n", after_double(2.5, 40), after_float('a', 0.5f, 0.25));
  return 0;
}
