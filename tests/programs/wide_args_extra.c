/* The gcc side of wide_args.c. */
#include <stdarg.h>
#include <stdio.h>

long double o_wide(const char *kinds, ...);
long double o_vwide(const char *kinds, va_list ap);
void o_show(int n, ...);
long double o_mix(float a, long double b, float c, long double d, float e);
/* With no parameter types given here, calls promote a float to double and a char or _Bool to int,
   as the old-style definitions expect. */
long double o_kr();
long long o_krq();

long double g_vwide(const char *kinds, va_list ap) {
  long double s = 0;
  for (; *kinds; kinds++) {
    switch (*kinds) {
      case 'q': s = s * 3 + va_arg(ap, long long); break;
      /* The remainder is taken in unsigned long long before the sum turns into long double, so the
         top bit of the argument counts as value and not as sign. */
      case 'Q': s = s * 3 + va_arg(ap, unsigned long long) % 1000003; break;
      case 'L': s = s * 3 + va_arg(ap, long double); break;
      case 'd': s = s * 3 + va_arg(ap, double); break;
      case 'i': s = s * 3 + va_arg(ap, int); break;
      case 'f': s = s * 3 + (float)va_arg(ap, double); break;
      case 'b': s = s * 3 + (_Bool)va_arg(ap, int); break;
    }
  }
  return s;
}

long double g_wide(const char *kinds, ...) {
  va_list ap;
  va_start(ap, kinds);
  long double s = g_vwide(kinds, ap);
  va_end(ap);
  return s;
}

long double g_forward(const char *kinds, ...) {
  va_list ap;
  va_start(ap, kinds);
  long double s = o_vwide(kinds, ap);
  va_end(ap);
  return s;
}

long double g_mix(float a, long double b, float c, long double d, float e) {
  printf("g_mix %.9g %.21Lg %.9g %.21Lg %.9g\n", a, b, c, d, e);
  return (((a * 10 + b) * 10 + c) * 10 + d) * 10 + e;
}

long double g_kr(c, q, x, f, b, u) char c; long long q; long double x; float f; _Bool b; unsigned long long u;
{
  return ((c * 3 + q) * 3 + x) * 3 + f + b * 1000 + u % 7777;
}

/* The parameters have the promoted types, double for a float and int for a char, because main
   calls this without a prototype. There q * 4 - 7 + 3 + 0 gives -4938271560496. */
long long g_np(double f, long long q, int c, long double x) { return q * 4 + c + (long long)(f * 8) + (long long)x; }

void g_call_onecc(void) {
  long long q = 987654321098765LL;
  long double x = -2.0L / 7;
  printf("%.21Lg\n", o_wide("bfidLQq", 0, 1.25f, 100, -0.125, x, 12345678901234567ULL, q));
  printf("%.21Lg\n", o_wide(""));
  /* o_show reads its arguments in a fixed order: long long, long double, unsigned long long, int.
     0ULL - 1 is the largest unsigned long long. */
  o_show(2, -q, x * 1e10L, 0ULL - 1, -5);
  /* 1e4000L is beyond the range of a double, so passing it through one would lose it. */
  printf("%.21Lg\n", o_mix(-1.5f, x, 3.25f, 1e4000L, 0.0625f));
  printf("%.21Lg\n", o_kr('a', q, x, 2.5f, 0, 99999999999ULL));
  printf("%lld\n", o_krq(3, q));
}
