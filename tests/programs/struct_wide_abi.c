/* The calling convention with gcc's code, both ways, for structures and
   unions holding long long, unsigned long long, long double and _Bool
   members: arguments, results and va_arg.  onecc compiles this file;
   tests/programs/struct_wide_abi_extra.c is gcc's. */
int printf(char *fmt, ...);
/* These definitions must match those in the gcc half member for member, since both sides pass the
   structures by value. */
struct w1 { char c; long long x; };
struct w2 { _Bool b; long double x; unsigned long long u; };
struct w3 { _Bool b : 1; short s; long double v[2]; };
union w4 { long double x; long long y; };
struct w1 theirs_w1(int i, struct w1 a, long double d, struct w1 b);
struct w2 theirs_w2(struct w2 a, long long k, struct w2 b);
struct w3 theirs_w3(double d, struct w3 a);
union w4 theirs_w4(union w4 a, int which);
long long theirs_va(int n, ...);
/* Every argument is printed before it is used, so a misplaced one shows up by itself and not just
   through the result. */
struct w1 ours_w1(int i, struct w1 a, long double d, struct w1 b) {
  struct w1 r;
  printf("ours_w1 %d %d %lld %Lg %d %lld\n", i, a.c, a.x, d, b.c, b.x);
  r.c = a.c + b.c;
  r.x = a.x * i - b.x;
  return r;
}
struct w2 ours_w2(struct w2 a, long long k, struct w2 b) {
  struct w2 r;
  printf("ours_w2 %d %Lg %llu %lld %d %Lg %llu\n", a.b, a.x, a.u, k, b.b, b.x, b.u);
  /* Any nonzero k stores 1, even one whose low byte is zero. */
  r.b = k;
  r.x = a.x / b.x;
  r.u = a.u + b.u + k;
  return r;
}
struct w3 ours_w3(double d, struct w3 a) {
  /* Starting from a copy lets s and v[0] return unchanged, while b and v[1] show that the result
     is separate from the argument. */
  struct w3 r = a;
  printf("ours_w3 %g %d %d %Lg %Lg\n", d, a.b, a.s, a.v[0], a.v[1]);
  r.b = !a.b;
  r.v[1] = a.v[0] * d;
  return r;
}
/* which tells the member in use; the caller must read that same member from the result. */
union w4 ours_w4(union w4 a, int which) {
  union w4 r;
  if (which) {
    printf("ours_w4 %lld\n", a.y);
    r.y = a.y - 1;
  } else {
    printf("ours_w4 %Lg\n", a.x);
    r.x = a.x + 1;
  }
  return r;
}
/* Each round takes a struct w2, a union w4 and a long long. u.y is read whichever member was
   stored; for a long double it shows the 64-bit significand. */
long long ours_va(int n, ...) {
  __builtin_va_list ap;
  long long t = 0;
  int i;
  __builtin_va_start(ap, n);
  for (i = 0; i < n; i++) {
    struct w2 s = __builtin_va_arg(ap, struct w2);
    union w4 u = __builtin_va_arg(ap, union w4);
    long long k = __builtin_va_arg(ap, long long);
    printf("ours_va %d %Lg %llu %lld %lld\n", s.b, s.x, s.u, u.y, k);
    t += u.y + k + (long long)s.u;
  }
  __builtin_va_end(ap);
  return t;
}
void run_theirs(void);
int main(void) {
  struct w1 a, b, r;
  struct w2 p, q, s;
  struct w3 v, w;
  union w4 u, x;
  struct w1 (*f1)(int, struct w1, long double, struct w1) = theirs_w1;
  a.c = 3; a.x = 1LL << 40;
  b.c = -4; b.x = -123456789012345LL;
  r = theirs_w1(7, a, 0.5L, b);
  printf("w1 %d %lld\n", r.c, r.x);
  /* The same function is called through a pointer with a and b exchanged: c is -1 again, and x is
     246913578024690 - 2^40 = 245814066396914. */
  r = f1(-2, b, 1e-300L, a);
  printf("w1 %d %lld\n", r.c, r.x);
  p.b = 1; p.x = 1.0L / 3; p.u = 0xffffffffffffffffULL;
  q.b = 0; q.x = -7.5L; q.u = 5;
  /* The unsigned sum wraps: (2^64 - 1) + 5 - 2^35 leaves 18446744039349813252. */
  s = theirs_w2(p, -(1LL << 35), q);
  printf("w2 %d %Lg %llu\n", s.b, s.x, s.u);
  /* 2 to the power -16000 is far below the range of double, so it prints as nonzero only if all of
     the long double is passed. */
  v.b = 1; v.s = -300; v.v[0] = 2.5L; v.v[1] = 0x1p-16000L;
  w = theirs_w3(4.0, v);
  printf("w3 %d %d %Lg %Lg\n", w.b, w.s, w.v[0], w.v[1]);
  u.y = 0x123456789abcdefLL;
  x = theirs_w4(u, 1);
  printf("w4 %lld\n", x.y);
  u.x = -0.125L;
  x = theirs_w4(u, 0);
  printf("w4 %Lg\n", x.x);
  printf("va %lld\n", theirs_va(2, p, u, 9LL, q, x, -(1LL << 60)));
  /* Now the direction turns: gcc's code calls the ours_ functions above. */
  run_theirs();
  return 0;
}
