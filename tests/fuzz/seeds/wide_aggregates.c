/* Structures and unions holding long long, long double and wide bit-fields are initialized,
   copied, returned and passed through variable arguments. */
int printf(char *fmt, ...);
typedef long long ll;
struct w { char c; ll x; long double y; _Bool b : 1; unsigned long long u : 40; long long s : 33; };
union v { long double x; ll y; char c[13]; };
struct w g = {'a', -1LL << 62, 0x1.8p-3L, 2, 0xffffffffffULL, -4294967296LL};
union v h = {1e4000L};
/* g.u holds 40 one bits, so r.u++ wraps it to 0. */
struct w make(ll x) { struct w r = g; r.x = x; r.u++; r.s -= x; return r; }
ll va(int n, ...) {
  __builtin_va_list ap;
  struct w s;
  __builtin_va_start(ap, n);
  s = __builtin_va_arg(ap, struct w);
  __builtin_va_end(ap);
  return s.x + s.s + n;
}
int main(void) {
  struct w l = make(5);
  l.b = l.u;
  printf("%lld %Lg %d %llx %lld %lld\n", l.x, l.y, l.b, l.u, l.s, va(1, make(-7)));
  return sizeof(struct w) + sizeof h + make(1).u;
}
struct e { _Bool b : 2; long long t : 65; long double d : 3; };
