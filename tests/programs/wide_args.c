/* long long, unsigned long long and long double across calls of every
   kind, this file onecc's and wide_args_extra.c gcc's: through a `...'
   (read with va_arg both ways, and by the C library's vsnprintf), as
   parameters of old-style definitions and arguments of calls without a
   prototype (the default argument promotions leave them alone, and widen
   a float, a char and a _Bool beside them), and as a prototype's long
   double parameters between 4-byte float ones. */
int printf(char *fmt, ...);
int vsnprintf(char *buf, unsigned n, char *fmt, __builtin_va_list ap);
long double g_wide(char *kinds, ...);
long double g_vwide(char *kinds, __builtin_va_list ap);
long double g_forward(char *kinds, ...);
long double g_mix(float a, long double b, float c, long double d, float e);
long double g_kr();
long long g_np();
void g_call_onecc(void);

/* The arguments as the letters of `kinds` say: q long long, Q unsigned
   long long, L long double, d double, i int, f float, b _Bool. */
long double o_vwide(char *kinds, __builtin_va_list ap) {
  long double s = 0;
  for (; *kinds; kinds++) {
    switch (*kinds) {
      case 'q': s = s * 3 + __builtin_va_arg(ap, long long); break;
      case 'Q': s = s * 3 + __builtin_va_arg(ap, unsigned long long) % 1000003; break;
      case 'L': s = s * 3 + __builtin_va_arg(ap, long double); break;
      case 'd': s = s * 3 + __builtin_va_arg(ap, double); break;
      case 'i': s = s * 3 + __builtin_va_arg(ap, int); break;
      case 'f': s = s * 3 + (float)__builtin_va_arg(ap, double); break;
      case 'b': s = s * 3 + (_Bool)__builtin_va_arg(ap, int); break;
    }
  }
  return s;
}

long double o_wide(char *kinds, ...) {
  __builtin_va_list ap;
  long double s;
  __builtin_va_start(ap, kinds);
  s = o_vwide(kinds, ap);
  __builtin_va_end(ap);
  return s;
}

/* The wide values one at a time, each va_arg's value itself. */
void o_show(int n, ...) {
  __builtin_va_list ap, aq;
  char buf[200];
  long long q;
  unsigned long long u;
  long double x;
  __builtin_va_start(ap, n);
  __builtin_va_copy(aq, ap);
  q = __builtin_va_arg(ap, long long);
  x = __builtin_va_arg(ap, long double);
  u = __builtin_va_arg(ap, unsigned long long);
  printf("o_show %d %lld %.21Lg %llu %d\n", n, q, x, u, __builtin_va_arg(ap, int));
  vsnprintf(buf, 200, "%lld %.21Lg %llu %d", aq);
  printf("o_show vsnprintf %s\n", buf);
  __builtin_va_end(aq);
  __builtin_va_end(ap);
}

long double o_forward(char *kinds, ...) {
  __builtin_va_list ap;
  long double s;
  __builtin_va_start(ap, kinds);
  s = g_vwide(kinds, ap);
  __builtin_va_end(ap);
  return s;
}

/* Old-style definitions: long long and long double stay as they are,
   the char, float and _Bool beside them come promoted. */
long double o_kr(c, q, x, f, b, u) char c; long long q; long double x; float f; _Bool b; unsigned long long u;
{
  return ((c * 3 + q) * 3 + x) * 3 + f + b * 1000 + u % 7777;
}

long long o_krq(a, q) long long q; { return q * 10 + a; }

/* long double parameters between float ones, as a prototype passes them. */
long double o_mix(float a, long double b, float c, long double d, float e) {
  printf("o_mix %.9g %.21Lg %.9g %.21Lg %.9g\n", a, b, c, d, e);
  return (((a * 10 + b) * 10 + c) * 10 + d) * 10 + e;
}

float o_mixf(long double a, float b, long double c) { return b + (float)(a - c); }

int main(void) {
  long long q = -1234567890123LL;
  unsigned long long u = 18446744073709551557ULL;
  long double x = 1.0L / 3;
  float f = 0.375f;
  char c = -7;
  _Bool b = 1;
  g_call_onecc();
  printf("%.21Lg\n", g_wide("qQLdifb", q, u, x, 0.5, -9, f, b));
  printf("%.21Lg\n", o_wide("qQLdifb", q, u, x, 0.5, -9, f, b));
  printf("%.21Lg\n", g_forward("LqLQ", -x, 9223372036854775807LL, 2.5L, 1ULL << 63));
  printf("%.21Lg\n", o_forward("qLiL", -q, x * x, 3, -1e300L * 1e300L));
  o_show(1, q, x, u, 77);
  printf("%.21Lg\n", g_mix(f, x, -f, 1e-4000L, 2.5f));
  printf("%.21Lg\n", o_mix(f, x, -f, 1e-4000L, 2.5f));
  printf("%.9g\n", o_mixf(1e18L + 1, 0.25f, 1e18L));
  /* Without a prototype: promoted as the callee, an old-style
     definition, reads them. */
  printf("%.21Lg\n", g_kr(c, q, x, f, b, u));
  printf("%.21Lg\n", o_kr(c, q, x, f, b, u));
  printf("%lld\n", g_np(f, q, c, x));
  printf("%lld\n", o_krq(c, -q));
  return 0;
}
