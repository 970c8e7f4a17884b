/* Member access on every path (objects and values, through pointers and
   arrays, nested), the address of a member, and whole-structure and union
   assignment of every size. */
int printf(char *fmt, ...);

struct in { char c; short s; double d; };
struct out { int n; struct in in; int a[3]; struct in arr[2]; };
struct big { char bytes[100]; };
union num { int i; float f; char c[4]; };
struct out g_out;
struct out *g_ptr = 0;

/* Each member gets its own function of k, so a read from a wrong offset shows. filled(3) has n =
   3, in = 'd', 30, 0.75, a = 3, 4, 5 and arr[1].s = 4. */
struct out filled(int k) {
  struct out o;
  int i;
  o.n = k;
  o.in.c = 'a' + k; o.in.s = k * 10; o.in.d = k / 4.0;
  for (i = 0; i < 3; i++) o.a[i] = k + i;
  for (i = 0; i < 2; i++) { o.arr[i].c = 'A' + i; o.arr[i].s = i + k; o.arr[i].d = i + 0.5; }
  return o;
}

struct in pick(struct out *o, int which) { return o->arr[which]; }
int read_param(struct out o) { return o.n + o.a[2] + o.arr[1].s; }
double via_pointer(struct in *p) { return p->d + p->s; }

int main(void) {
  struct out local, other, *p, array[4];
  struct big b1, b2;
  union num u, v;
  static struct in st;
  int i, *ip;
  short *sp;
  local = filled(3);
  printf("%d %c %d %g %d %d %d\n", local.n, local.in.c, local.in.s, local.in.d, local.a[0], local.a[2], local.arr[1].s);
  p = &local;
  printf("%d %c %d %g\n", p->n, p->in.c, p->arr[0].s, p->arr[1].d);
  /* Both pointers lead into local, so the stores through them must show when local is read by
     name. */
  ip = &local.a[1]; sp = &p->arr[1].s;
  *ip = 77; *sp = 88;
  printf("%d %d\n", local.a[1], local.arr[1].s);
  g_out = local;
  g_ptr = &g_out;
  /* Changes the copy only: g_out.in.s becomes 5 while local.in.s stays 30. */
  g_ptr->in.s = 5;
  printf("%d %d %d\n", g_out.n, g_out.in.s, local.in.s);
  for (i = 0; i < 4; i++) array[i] = filled(i);
  printf("%d %d %c %g\n", array[2].n, array[3].a[1], array[1].arr[0].c, array[3].in.d);
  printf("%d %d %g\n", filled(5).n, filled(6).in.s, filled(7).in.d);
  printf("%d %g\n", pick(&local, 1).s, pick(&array[2], 0).d);
  /* Uses the values stored through ip and sp: 3 + 5 + 88 = 96, then 0.75 + 30 = 30.75. */
  printf("%d %g\n", read_param(local), via_pointer(&local.in));
  /* The assignment groups from the right: local takes array[1], and other takes the value of that
     assignment. */
  other = local = array[1];
  printf("%d %d\n", other.n, local.n);
  printf("%d\n", (local = array[2]).in.s);
  printf("%d\n", local.n);
  /* i is 4 after the loop that filled array, so array[0] is chosen and 0 is printed. */
  printf("%d\n", (i > 2 ? array[0] : array[3]).n);
  /* The comma yields array[3] as a value, whose in.c is 'd', printed as 100. */
  printf("%d\n", (i = 1, array[3]).in.c);
  st = local.in;
  printf("%c %d\n", st.c, st.s);
  for (i = 0; i < 100; i++) b1.bytes[i] = i;
  b2 = b1;
  /* Written after the copy, so b2.bytes[50] must still be 50. */
  b1.bytes[50] = 0;
  printf("%d %d %d\n", b2.bytes[0], b2.bytes[50], b2.bytes[99]);
  u.i = 0x41424344;
  v = u;
  /* On a little-endian machine c[0] is the lowest byte, 0x44, so this prints D and A. */
  printf("%c%c %d\n", v.c[0], v.c[3], v.i == u.i);
  u.f = 1.5;
  printf("%g %d\n", u.f, (int)sizeof u);
  printf("%d %d\n", (int)sizeof local.arr, (int)sizeof(local.in.d));
  printf("%d\n", (int)(&array[1] - &array[0]));
  p = array;
  p++;
  /* p steps by whole structures: it stands at array[1], and p + 2 is array[3], giving 1 and 3. */
  printf("%d %d\n", p->n, (p + 2)->n);
  return 0;
}
