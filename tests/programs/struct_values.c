/* Structure values on every road: chained assignment, elements of arrays,
   members that are structures, ?: and the comma, results of one byte, and
   bit-fields of every width under compound assignment and increment. */
int printf(char *fmt, ...);
struct in { char c; short s; };
struct S { int a; struct in in; double d; unsigned u : 32; int b : 5; unsigned c : 3; };
struct T { char x; };
struct S mk(int v) { struct S s; s.a = v; s.in.c = v + 1; s.in.s = v * 2; s.d = v / 2.0; s.u = 4000000000u; s.b = -v; s.c = v; return s; }
struct T t1(char c) { struct T t; t.x = c; return t; }
struct in getin(struct S s) { return s.in; }
int main(void) {
  struct S a, b, c, arr[3];
  struct S *p = arr;
  int i, k = 1;
  a = b = c = mk(3);
  printf("%d %d %d %g %u %d %u\n", a.a, a.in.c, a.in.s, a.d, a.u, a.b, a.c);
  arr[1] = mk(5);
  arr[2] = arr[1];
  arr[0].in = getin(mk(7));
  printf("%d %d %d\n", arr[2].a, arr[0].in.c, (p + 2)->in.s);
  printf("%d\n", (k ? a : arr[1]).a);
  printf("%d\n", (k = 0, mk(9)).in.s);
  printf("%d %d\n", t1('A').x, (int)sizeof(t1('B')));
  a.b += 20; a.c *= 3; a.u >>= 4;
  printf("%d %u %u\n", a.b, a.c, a.u);
  for (i = 0; i < 3; i++) arr[i].b = i - 1;
  printf("%d %d %d\n", arr[0].b < 0, arr[1].b ? 1 : 2, arr[2].b == 1);
  p = &arr[1];
  printf("%d %d\n", (int)(p - arr), (int)((char *)(p + 1) - (char *)p));
  b.in = arr[0].in;
  printf("%d %d\n", b.in.c, (int)sizeof b);
  c.b = 15; printf("%d\n", c.b);
  c.c = 9; printf("%u\n", c.c);
  printf("%d\n", --c.c);
  return 0;
}
