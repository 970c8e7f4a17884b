/* Structures through old-style definitions, calls without a prototype, a
   structure result of an old-style definition, and an inline function
   taking a structure. */
int printf(char *fmt, ...);
struct S { int a; double d; char c; };
typedef struct S S;
int old(s, n, p) S s; int n; struct S *p; { return s.a + n + p->c; }
struct S make();
int noproto();
static inline int in_line(S s) { return s.c * 2; }
int main(void) {
  S x = {1, 2.5, 3}, y;
  y = make(4);
  printf("%d %d %d %d\n", old(x, 10, &x), noproto(x, 2), y.a, in_line(y));
  return 0;
}
struct S make(v) int v; { S r; r.a = v; r.d = v; r.c = v + 1; return r; }
int noproto(s, k) struct S s; int k; { return (int)s.d * k + s.c; }
