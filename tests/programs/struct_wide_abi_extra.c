/* gcc's half of struct_wide_abi.c. */
#include <stdarg.h>
int printf(const char *fmt, ...);
struct w1 { char c; long long x; };
struct w2 { _Bool b; long double x; unsigned long long u; };
struct w3 { _Bool b : 1; short s; long double v[2]; };
union w4 { long double x; long long y; };
struct w1 ours_w1(int i, struct w1 a, long double d, struct w1 b);
struct w2 ours_w2(struct w2 a, long long k, struct w2 b);
struct w3 ours_w3(double d, struct w3 a);
union w4 ours_w4(union w4 a, int which);
long long ours_va(int n, ...);
/* The formulas are those of ours_w1, so both directions exercise the same arithmetic and differ
   only in who calls whom. */
struct w1 theirs_w1(int i, struct w1 a, long double d, struct w1 b) {
  struct w1 r;
  printf("theirs_w1 %d %d %lld %Lg %d %lld\n", i, a.c, a.x, d, b.c, b.x);
  r.c = a.c + b.c;
  r.x = a.x * i - b.x;
  return r;
}
struct w2 theirs_w2(struct w2 a, long long k, struct w2 b) {
  struct w2 r;
  printf("theirs_w2 %d %Lg %llu %lld %d %Lg %llu\n", a.b, a.x, a.u, k, b.b, b.x, b.u);
  /* The conversion to _Bool makes this 1 for any nonzero k, such as the -(1LL << 35) passed by
     main, whose low 32 bits are all zero. */
  r.b = k;
  r.x = a.x / b.x;
  r.u = a.u + b.u + k;
  return r;
}
struct w3 theirs_w3(double d, struct w3 a) {
  struct w3 r = a;
  printf("theirs_w3 %g %d %d %Lg %Lg\n", d, a.b, a.s, a.v[0], a.v[1]);
  r.b = !a.b;
  r.v[1] = a.v[0] * d;
  return r;
}
/* The union travels whole, with which passed after it; a wrong size for the union would make the
   callee pick the wrong branch. */
union w4 theirs_w4(union w4 a, int which) {
  union w4 r;
  if (which) {
    printf("theirs_w4 %lld\n", a.y);
    r.y = a.y - 1;
  } else {
    printf("theirs_w4 %Lg\n", a.x);
    r.x = a.x + 1;
  }
  return r;
}
/* The types and order of the va_arg reads must follow the caller's arguments exactly, because each
   read advances ap by the size of its type. */
long long theirs_va(int n, ...) {
  va_list ap;
  long long t = 0;
  va_start(ap, n);
  for (int i = 0; i < n; i++) {
    struct w2 s = va_arg(ap, struct w2);
    union w4 u = va_arg(ap, union w4);
    long long k = va_arg(ap, long long);
    printf("theirs_va %d %Lg %llu %lld %lld\n", s.b, s.x, s.u, u.y, k);
    t += u.y + k + (long long)s.u;
  }
  va_end(ap);
  return t;
}
/* Calls the ours_ functions with gcc as the caller; main runs it last, after the calls in the
   other direction. */
void run_theirs(void) {
  struct w1 a = {5, -(1LL << 45)}, b = {6, 77};
  struct w2 p = {1, 0x1.8p100L, 1ULL << 63}, q = {1, 2.0L, 3};
  struct w3 v = {0, 12, {-1.25L, 3.0L}};
  union w4 u, x;
  /* Expected are c = 5 + 6 = 11 and x = -3 * 2^45 - 77 = -105553116266573. */
  struct w1 r = ours_w1(3, a, -2.75L, b);
  printf("run w1 %d %lld\n", r.c, r.x);
  struct w2 s = ours_w2(p, 1234567890123LL, q);
  printf("run w2 %d %Lg %llu\n", s.b, s.x, s.u);
  /* b turns from 0 to 1, s stays 12 and v[1] becomes -1.25 * -0.5 = 0.625. */
  struct w3 w = ours_w3(-0.5, v);
  printf("run w3 %d %d %Lg %Lg\n", w.b, w.s, w.v[0], w.v[1]);
  u.y = -99;
  x = ours_w4(u, 1);
  printf("run w4 %lld\n", x.y);
  /* 1e4000 fits a long double but not a double. Adding 1 in ours_w4 is lost in rounding, so the
     value comes back unchanged. */
  u.x = 1e4000L;
  x = ours_w4(u, 0);
  printf("run w4 %Lg\n", x.x);
  printf("run va %lld\n", ours_va(2, q, x, -5LL, p, u, 1LL << 50));
}
