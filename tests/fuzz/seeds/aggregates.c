/* Structures, unions, enumerations and bit-fields in valid use: nested and anonymous members,
   brace initializers, and aggregates passed, returned, assigned and read from variable arguments. */
typedef int T;
typedef struct node { T v; struct node *l, *r; } node;
union u { char c[5]; int i; double d; };
/* C follows B and is 8. */
enum e { A, B = 7, C, };
struct bits { char a; int b : 4; unsigned c : 3; int : 0; char d; unsigned e : 20; };
struct flex { int n; char d[]; };
struct outer { int k; union { int x; float y; }; struct { char p, q; }; };
struct big { int w[25]; };
struct big pass(struct big b, int n, double d) { b.w[n] += (int)d; return b; }
union u mk(void) { union u r = {{1, 2}}; return r; }
static struct outer o = {1, {2}, {3, 4}};
node nodes[2] = {{1, 0, 0}, {2}};
int f(node *p, enum e k) {
  struct bits s = {1, -2, 5};
  struct big b, (*fp)(struct big, int, double) = pass;
  /* The variable T hides the typedef T from its declarator to the end of the block. */
  T T = 3;
  s.b++; s.c += T; --s.e;
  b = fp(b, 1, 2.5);
  switch (k) { case A: return p->l->v; case C: return mk().c[1] + o.x + o.p; default: return s.b + b.w[1]; }
}
int v(int n, ...) {
  __builtin_va_list ap;
  struct big b;
  __builtin_va_start(ap, n);
  b = __builtin_va_arg(ap, struct big);
  n += __builtin_va_arg(ap, union u).i + __builtin_va_arg(ap, node).v;
  __builtin_va_end(ap);
  return n + b.w[3];
}
