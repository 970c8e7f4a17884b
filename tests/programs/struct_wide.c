/* Structures and unions with the C99 arithmetic types: long long,
   unsigned long long, long double and _Bool members laid out as gcc -m32
   lays them (each aligned to 4 inside a structure), _Bool bit-fields, long
   long and long double in unions, initializers with 64-bit, long double and
   hexadecimal floating constants, member values of calls, va_arg of such
   structures, and typedef names and enumeration constants beside long
   long. */
int printf(char *fmt, ...);
typedef long long ll;
typedef unsigned long long ull;
typedef long double ld;
struct a1 { char c; long long x; };
struct a2 { char c; unsigned long long x; char d; };
struct a3 { short s; long double x; };
/* x takes 12 bytes from offset 4, d is at 16 and y is aligned to 20, for a size of 28. */
struct a4 { char c; long double x; char d; long long y; };
struct a5 { _Bool b; char c; _Bool d; };
/* The four fields share six bits of one byte, but the int field gives the structure the alignment
   and size of an int, 4. */
struct a6 { _Bool b : 1; _Bool c : 1; int i : 3; _Bool d : 1; };
struct a7 { char c; _Bool b : 1; long long y; };
struct a8 { long double v[2]; char c; };
struct a9 { int i; struct a3 in; _Bool b; };
union u1 { char c; long long x; };
union u2 { long double x; int i; };
/* The 13 characters outgrow the 12-byte long double, and alignment to 4 rounds the size to 16. */
union u3 { long double x; long long y; char c[13]; };
union u4 { unsigned long long x; unsigned int w[2]; unsigned char b[8]; };
enum e { E_SMALL = -3, E_BIG = 2147483647 };
struct all { ll a; ull b; ld c; _Bool d; double e; float f; enum e g; };
/* The lowest long long is written as a subtraction because 9223372036854775808 does not fit the
   type. The 2 for d becomes 1, and the hexadecimal constants are 0.1875, 2 to the 60th and 2.5. */
struct all g_all = {-9223372036854775807LL - 1, 18446744073709551615ULL, 0x1.8p-3L, 2, 0x1p+60, 0x1.4p1f, E_BIG};
/* The second x is the negated largest finite 80-bit value, far outside the range of double, so a
   detour through double would lose it. */
struct a4 g_a4[2] = {{'a', 1.0L / 3, 'b', 0x7fffffffffffffffLL}, {'c', -0x1.fffffffffffffffep+16383L, 'd', -1}};
union u3 g_u3 = {0x1.23456789abcdef01p+1000L};
union u1 g_u1 = {'z'};
struct a6 g_a6 = {1, 0, -2, 7};
/* Conversion to _Bool tests for nonzero, so the last 2 is stored as 1; keeping just its low bit
   would give 0. */
struct a5 g_a5 = {1, 'q', 2};

struct a4 make_a4(ll y, ld x) {
  struct a4 r;
  r.c = 'm';
  r.x = x * 2;
  r.d = 'n';
  r.y = y + 1;
  return r;
}
struct a1 make_a1(ll x) {
  struct a1 r;
  r.c = 1;
  r.x = x;
  return r;
}
/* The structures surround an int, so a wrong size for s would misplace k and t. The call in
   values() gives -126 + 7000000000000 + 0 + 109 + 1 = 6999999999984, since x of 0.5 truncates to
   0. */
ll sum_a4(struct a4 s, int k, struct a1 t) { return s.y + t.x * k + (ll)s.x + s.c + t.c; }

void layout(void) {
  char buf[64];
  /* The casts of p serve only to form member addresses; nothing is read from buf, whose 64 bytes
     exceed the largest structure measured, 48. */
  char *p = buf;
  printf("sizes %d %d %d %d %d %d %d %d %d\n", (int)sizeof(struct a1), (int)sizeof(struct a2), (int)sizeof(struct a3),
         (int)sizeof(struct a4), (int)sizeof(struct a5), (int)sizeof(struct a6), (int)sizeof(struct a7),
         (int)sizeof(struct a8), (int)sizeof(struct a9));
  printf("unions %d %d %d %d all %d\n", (int)sizeof(union u1), (int)sizeof(union u2), (int)sizeof(union u3),
         (int)sizeof(union u4), (int)sizeof(struct all));
  printf("offsets %d %d %d %d %d %d %d %d\n", (int)((char *)&((struct a1 *)p)->x - (char *)p), (int)((char *)&((struct a2 *)p)->d - (char *)p), (int)((char *)&((struct a3 *)p)->x - (char *)p), (int)((char *)&((struct a4 *)p)->d - (char *)p),
         (int)((char *)&((struct a4 *)p)->y - (char *)p), (int)((char *)&((struct a7 *)p)->y - (char *)p), (int)((char *)&((struct a8 *)p)->c - (char *)p), (int)((char *)&((struct a9 *)p)->b - (char *)p));
  printf("all %d %d %d %d %d %d\n", (int)((char *)&((struct all *)p)->b - (char *)p), (int)((char *)&((struct all *)p)->c - (char *)p), (int)((char *)&((struct all *)p)->d - (char *)p), (int)((char *)&((struct all *)p)->e - (char *)p),
         (int)((char *)&((struct all *)p)->f - (char *)p), (int)((char *)&((struct all *)p)->g - (char *)p));
}

void members(void) {
  struct a4 s;
  struct a2 t;
  struct a5 b;
  struct a6 f;
  struct a4 arr[3];
  union u4 u;
  union u2 v;
  int i;
  s.c = 'x';
  s.x = 1.5L;
  s.d = 'y';
  s.y = 1LL << 40;
  s.y += 3;
  s.x *= 3;
  printf("a4 %c %Lf %c %lld\n", s.c, s.x, s.d, s.y);
  t.c = 1;
  t.x = 0xfedcba9876543210ULL;
  t.d = 2;
  /* The shift is unsigned and crosses the two 32-bit halves: zeros enter at the top, giving
     fedcba987654321. */
  t.x >>= 4;
  printf("a2 %d %llx %d\n", t.c, t.x, t.d);
  b.b = 5;
  b.c = 'c';
  b.d = 0.0;
  printf("a5 %d %c %d\n", b.b, b.c, b.d);
  f.b = 3;
  f.c = 0;
  f.i = -1;
  f.d = 1;
  printf("a6 %d %d %d %d\n", f.b, f.c, f.i, f.d);
  f.c++;
  /* The field is already 1; 1 + 1 is converted to _Bool and stays 1, where a one-bit unsigned
     field would wrap to 0. */
  f.c++;
  f.b--;
  printf("a6 ++ %d %d\n", f.c, f.b);
  /* f.b is 0 here, and 0 - 1 = -1 is nonzero, so the decrement turns it back to 1. */
  f.b--;
  printf("a6 -- %d\n", f.b);
  for (i = 0; i < 3; i++) {
    arr[i].y = -(ll)i * 5000000000LL;
    arr[i].x = i / 4.0L;
  }
  printf("arr %lld %Lf %lld\n", arr[2].y, arr[1].x + arr[2].x, arr[0].y + arr[1].y);
  u.x = 0x0102030405060708ULL;
  /* Little-endian order puts the low half in w[0]: 5060708, then 1020304, with bytes 8 and 1 at
     the ends. */
  printf("u4 %x %x %d %d\n", u.w[0], u.w[1], u.b[0], u.b[7]);
  u.w[1] = 0xffffffffu;
  printf("u4 %llu\n", u.x);
  v.i = 0;
  v.x = -2.25L;
  /* The low 32 bits of the significand of -2.25 are zero, so v.i reads as 0. */
  printf("u2 %Lf %x\n", v.x, (unsigned)v.i);
}

void data(void) {
  printf("all %lld %llu %Lg %d %g %g %d\n", g_all.a, g_all.b, g_all.c, g_all.d, g_all.e, g_all.f, g_all.g);
  /* Twenty decimals show whether 1.0L / 3 kept its extended precision or was rounded to double. */
  printf("a4 %c %.20Lf %c %lld\n", g_a4[0].c, g_a4[0].x, g_a4[0].d, g_a4[0].y);
  printf("a4 %c %Lg %c %lld\n", g_a4[1].c, g_a4[1].x, g_a4[1].d, g_a4[1].y);
  printf("u3 %La %d\n", g_u3.x, g_u1.c);
  printf("a6 %d %d %d %d a5 %d %c %d\n", g_a6.b, g_a6.c, g_a6.i, g_a6.d, g_a5.b, g_a5.c, g_a5.d);
  {
    /* -0x1p-16400L lies below the smallest normal 80-bit value and must survive as a subnormal;
       0.25 becomes 1 in d, not 0 as in a conversion to int. */
    struct all l = {-5, 0x8000000000000000ULL, -0x1p-16400L, 0.25, 1e300, 3.5f, E_SMALL};
    /* k[1] has no initializer and is all zero; adding '0' to its c makes it printable. */
    struct a4 k[2] = {{'p', 0.1L, 'q', 123456789012LL}};
    union u1 lu = {'w'};
    printf("local %lld %llu %Lg %d %g %g %d\n", l.a, l.b, l.c, l.d, l.e, l.f, l.g);
    printf("local %c %.20Lf %c %lld %c %Lf %lld %d\n", k[0].c, k[0].x, k[0].d, k[0].y, k[1].c + '0', k[1].x, k[1].y,
           lu.c);
  }
}

void values(void) {
  struct a4 r = make_a4(41, 0.25L);
  struct a4 q;
  printf("call %c %Lf %c %lld\n", r.c, r.x, r.d, r.y);
  /* Members are read straight from call results, with no named object: -99, -6 and 1. */
  printf("member %lld %Lf %d\n", make_a4(-100, 1.0L).y, make_a4(0, -3.0L).x, make_a1(1LL << 33).c);
  printf("member %lld\n", make_a1(-(1LL << 50)).x);
  q = r;
  /* Only the copy changes: q.y becomes -126 while r.y remains 42. */
  q.y *= -3;
  printf("copy %lld %lld %lld\n", q.y, r.y, sum_a4(q, 7, make_a1(1000000000000LL)));
  printf("cond %lld\n", (r.y > 0 ? r : q).y);
}

/* Each round expects a struct a4, a struct a1 and a long double, in that order; n counts rounds,
   not arguments. The call in main totals (6 - 7) + (-1 + 2^62) = 4611686018427387902. */
ll read_va(int n, ...) {
  __builtin_va_list ap;
  ll total = 0;
  int i;
  __builtin_va_start(ap, n);
  for (i = 0; i < n; i++) {
    struct a4 s = __builtin_va_arg(ap, struct a4);
    struct a1 t = __builtin_va_arg(ap, struct a1);
    ld x = __builtin_va_arg(ap, ld);
    printf("va %c %Lg %c %lld %d %lld %Lf\n", s.c, s.x, s.d, s.y, t.c, t.x, x);
    total += s.y + t.x;
  }
  __builtin_va_end(ap);
  return total;
}

enum { K = 3 };
int main(void) {
  ll big[K];
  ll e = E_BIG;
  layout();
  members();
  data();
  values();
  printf("va total %lld\n", read_va(2, make_a4(5, 1.5L), make_a1(-7), 2.5L, g_a4[1], make_a1(1LL << 62), -1.0L));
  /* e is long long, so the product is computed in 64 bits; two int operands would overflow. */
  big[0] = e * E_BIG;
  big[1] = E_SMALL * 4000000000LL;
  /* -3 wraps to 2^64 - 3 as unsigned and comes back as -3 when stored in the signed element. */
  big[2] = (ull)E_SMALL;
  printf("enum %lld %lld %lld %d\n", big[0], big[1], big[2], (int)sizeof(ll) * K);
  return 0;
}
