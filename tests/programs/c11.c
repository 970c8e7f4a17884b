/* C11's small additions: _Generic selecting by the controlling expression's
   type after lvalue conversion only (no promotions), on every arithmetic
   type and on pointers; _Alignof; _Alignas on file-scope, static and block
   objects; _Static_assert that holds (also among a structure's members);
   _Noreturn; and C99's array parameters with static, qualifiers and [*];
   and all of it beside long long, _Bool and long double. */
int printf(char *fmt, ...);
void exit(int status);

_Static_assert(sizeof(int) == 4, "int is four bytes");
_Static_assert(1, "");

_Alignas(16) int g16;
char gap1;
_Alignas(64) char g64[3];
char gap2;
_Alignas(double) char gd;
static _Alignas(32) short s32;

_Noreturn void stop(int code) { exit(code); }

/* Structures and unions: a static assertion among the members, _Generic
   telling them, their pointers and their typedef names apart, _Alignof. */
struct point {
  int x;
  _Static_assert(sizeof(int) == 4, "members of four bytes");
  double y;
};
union number {
  char c;
  double d;
};
typedef struct point point_t;

int kind(void) {
  struct point p = {1, 2};
  union number n;
  point_t q;
  struct point *pp = &p;
  n.c = 0;
  q.x = 0;
  return _Generic(p, struct point: 1, union number: 2, default: 9) * 1000 +
         _Generic(n, struct point: 1, union number: 2, default: 9) * 100 +
         _Generic(q, point_t: 3, default: 9) * 10 + _Generic(pp, struct point *: 4, union number *: 5, default: 9) +
         (int)_Alignof(struct point) * 10000 + (int)_Alignof(union number) * 100000;
}

int sum(int n, int a[static n]) {
  int s = 0;
  for (int i = 0; i < n; i++) s += a[i];
  return s;
}
int first(int a[const 3]) { return a[0]; }
int last(int n, int a[*]);
int last(int n, int a[n]) { return a[n - 1]; }
int corner(int n, int a[][*]);
int corner(int n, int a[][n]) { return a[n - 1][n - 1]; }

/* C99's wide types beside the blocks and C11's additions: a variable-length
   array of long long (with a long long size) and of long double, for loops
   declaring them, _Generic telling long long, unsigned long long, _Bool and
   long double apart, _Alignof and _Alignas with them. */
_Alignas(32) long long g32ll;
char gap3;
_Alignas(long double) char gld;
_Alignas(16) long double g16ld;
struct wide_aligned {
  char c;
  _Alignas(8) long long x;
  _Bool b;
  long double d;
};
_Static_assert(sizeof(long long) == 8 && 0x7fffffffffffffffLL > 0, "long long is eight bytes");
_Static_assert(sizeof(struct wide_aligned) == 32, "a member aligned to 8");

long long wide_vla(long long n) {
  long long a[n];
  for (long long i = 0; i < n; i++) a[i] = (i << 40) - i * 3;
  long long s = 0;
  for (long long i = n - 1; i >= 0; i--) s = s * 7 + a[i];
  return s + (long long)sizeof a;
}

long double wide_matrix(int rows, unsigned long long cols) {
  long double m[rows][cols];
  long double t = 0;
  for (int r = 0; r < rows; r++)
    for (unsigned long long c = 0; c < cols; c++) m[r][c] = r * 1.5L + c / 4.0L;
  for (long double x = 0.5L; x < rows; x *= 2) t += m[(int)x][cols - 1] * x;
  return t + sizeof m[0] + sizeof m;
}

void wide_main(void) {
  long long ll = -5;
  unsigned long long ull = 5;
  _Bool b = 7;
  long double ld = 2.5L;
  const char *names[] = {"int", "unsigned", "long", "long long", "unsigned long long", "_Bool", "double",
                         "long double", "other"};
  printf("%s %s %s %s %s %s\n", names[_Generic(ll, long: 2, long long: 3, unsigned long long: 4, default: 8)],
         names[_Generic(ull, long long: 3, unsigned long long: 4, default: 8)],
         names[_Generic(b, int: 0, _Bool: 5, unsigned char: 8, default: 8)],
         names[_Generic(ld, double: 6, long double: 7, default: 8)],
         names[_Generic(b + 0, int: 0, _Bool: 5, default: 8)],
         names[_Generic(ll * 2u, long long: 3, unsigned long long: 4, default: 8)]);
  printf("%s %s %s %s %s %s\n", names[_Generic(2147483648, long: 2, long long: 3, default: 8)],
         names[_Generic(0xffffffffffffffff, long long: 3, unsigned long long: 4, default: 8)],
         names[_Generic(4294967295u, unsigned: 1, long long: 3, default: 8)],
         names[_Generic(1.0L * 2, double: 6, long double: 7, default: 8)],
         names[_Generic((_Bool)ll, _Bool: 5, default: 8)],
         names[_Generic(ull + ld, double: 6, long double: 7, default: 8)]);
  printf("alignof %u %u %u %u %u %u\n", (unsigned)_Alignof(long long), (unsigned)_Alignof(unsigned long long[3]),
         (unsigned)_Alignof(long double), (unsigned)_Alignof(_Bool), (unsigned)_Alignof(struct wide_aligned),
         (unsigned)_Alignof(long double[2][2]));
  _Alignas(16) long long l16 = ll;
  char pad = 0;
  _Alignas(long double) _Bool lb = b;
  _Alignas(8) long double l8 = ld;
  _Alignas(long long) char lc = pad;
  printf("aligned %u %u %u %u %u %u %u\n", (unsigned)((unsigned long)&g32ll % 32),
         (unsigned)((unsigned long)&gld % 4), (unsigned)((unsigned long)&g16ld % 16),
         (unsigned)((unsigned long)&l16 % 16), (unsigned)((unsigned long)&l8 % 8),
         (unsigned)((unsigned long)&lb % 4), (unsigned)((unsigned long)&lc % 4));
  printf("%lld %d %Lf %d\n", l16, lb, l8, lc);
  printf("%lld %lld %Lf\n", wide_vla(6), wide_vla(1), wide_matrix(5, 3));
  struct wide_aligned w;
  int sum = 0;
  for (long long i = 4294967290LL; i < 4294967300LL; i += 3) sum += (int)(i % 1000);
  for (_Bool once = 1; once; once = 0) sum += once;
  printf("%d %u %u\n", sum, (unsigned)sizeof(struct wide_aligned), (unsigned)((char *)&w.d - (char *)&w));
}

int main() {
  char c = 1;
  signed char sc = 2;
  unsigned char uc = 3;
  short s = 4;
  unsigned short us = 5;
  int i = 6;
  unsigned u = 7;
  long l = 8;
  unsigned long ul = 9;
  float f = 1;
  double d = 2;
  long double ld;
  char *cp = 0;
  int *ip = 0;
  int arr[3] = {1, 2, 3};
  double *dp = 0;
  const char *names[] = {"char", "signed char", "unsigned char", "short", "unsigned short", "int", "unsigned",
                         "long", "unsigned long", "float", "double", "long double", "char *", "int *",
                         "double *", "other"};
  printf("%s %s %s %s %s %s\n", names[_Generic(c, char: 0, signed char: 1, unsigned char: 2, default: 15)],
         names[_Generic(sc, char: 0, signed char: 1, unsigned char: 2, default: 15)],
         names[_Generic(uc, char: 0, signed char: 1, unsigned char: 2, default: 15)],
         names[_Generic(s, short: 3, unsigned short: 4, int: 5, default: 15)],
         names[_Generic(us, short: 3, unsigned short: 4, int: 5, default: 15)],
         names[_Generic(i, int: 5, unsigned: 6, long: 7, default: 15)]);
  printf("%s %s %s %s %s %s\n", names[_Generic(u, int: 5, unsigned: 6, long: 7, default: 15)],
         names[_Generic(l, int: 5, long: 7, unsigned long: 8, default: 15)],
         names[_Generic(ul, long: 7, unsigned long: 8, default: 15)],
         names[_Generic(f, float: 9, double: 10, long double: 11, default: 15)],
         names[_Generic(d, float: 9, double: 10, long double: 11, default: 15)],
         names[_Generic(ld, float: 9, double: 10, long double: 11, default: 15)]);
  /* After lvalue conversion: an array is a pointer, a string literal a
     char *; no promotion: c + 1 is an int, f * f a float. */
  printf("%s %s %s %s %s %s %s\n", names[_Generic(cp, char *: 12, int *: 13, double *: 14, default: 15)],
         names[_Generic(ip, char *: 12, int *: 13, double *: 14, default: 15)],
         names[_Generic(dp, char *: 12, int *: 13, double *: 14, default: 15)],
         names[_Generic(arr, char *: 12, int *: 13, default: 15)],
         names[_Generic("lit", char *: 12, int *: 13, default: 15)],
         names[_Generic(c + 1, char: 0, int: 5, default: 15)], names[_Generic(f * f, float: 9, double: 10)]);
  printf("%s %s\n", names[_Generic(i, double: 10, default: 15)], names[_Generic(f * 2.0, float: 9, double: 10)]);
  printf("%d\n", _Generic(i, int: i * 100, default: 0) + _Generic(_Generic(d, double: 1, default: 2), int: 3));
  printf("alignof %u %u %u %u %u %u %u\n", (unsigned)_Alignof(char), (unsigned)_Alignof(short),
         (unsigned)_Alignof(int), (unsigned)_Alignof(double), (unsigned)_Alignof(int *),
         (unsigned)_Alignof(int[4]), (unsigned)_Alignof(double[2][3]));
  _Alignas(16) int l16;
  char pad;
  _Alignas(16) char buf[3];
  _Alignas(8) short l8;
  static _Alignas(64) int st64;
  pad = 0;
  printf("aligned %u %u %u %u %u %u %u %u\n", (unsigned)((unsigned long)&g16 % 16),
         (unsigned)((unsigned long)g64 % 64), (unsigned)((unsigned long)&gd % 4),
         (unsigned)((unsigned long)&s32 % 32), (unsigned)((unsigned long)&l16 % 16),
         (unsigned)((unsigned long)buf % 16), (unsigned)((unsigned long)&l8 % 8),
         (unsigned)((unsigned long)&st64 % 64));
  printf("%d %d %d %d\n", sum(3, arr), first(arr), last(3, arr), pad);
  int sq[2][2] = {{1, 2}, {3, 4}};
  printf("%d\n", corner(2, sq));
  printf("%d\n", kind());
  _Static_assert(sizeof(double) == 8, "doubles are eight bytes");
  wide_main();
  stop(0);
}
