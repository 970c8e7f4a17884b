/* Bit-fields: where their bits lie (the bytes of each structure, read
   through a union), reads that sign- or zero-extend, writes that keep the
   neighbouring bits, increments, compound assignments, the value of an
   assignment, and fields in arrays, through pointers and in values. */
int printf(char *fmt, ...);

struct flags { unsigned a : 1; unsigned b : 3; int c : 4; unsigned d : 8; int e : 16; };
struct mixed { char tag; int small : 4; short mid : 9; unsigned char u : 3; char last; };
struct wide { int lo : 31; unsigned hi : 31; int full : 32; unsigned ufull : 32; };
struct ch { signed char s : 5; unsigned char u : 5; char plain : 5; };
union bytes_f { struct flags f; unsigned char b[8]; };
union bytes_m { struct mixed m; unsigned char b[8]; };

void dump(unsigned char *b, int n) {
  int i;
  for (i = 0; i < n; i++) printf("%02x", b[i]);
  printf("\n");
}

struct flags make(int v) {
  struct flags f;
  f.a = v; f.b = v; f.c = v; f.d = v; f.e = v;
  return f;
}

int main(void) {
  union bytes_f uf;
  union bytes_m um;
  struct wide w;
  struct ch c;
  struct flags arr[3], *p;
  int i, x;
  for (i = 0; i < 8; i++) { uf.b[i] = 0; um.b[i] = 0xff; }
  uf.f.a = 1; uf.f.b = 5; uf.f.c = -3; uf.f.d = 200; uf.f.e = -1234;
  dump(uf.b, (int)sizeof(struct flags));
  printf("%d %d %d %d %d\n", uf.f.a, uf.f.b, uf.f.c, uf.f.d, uf.f.e);
  um.m.tag = 'x'; um.m.small = 7; um.m.mid = -200; um.m.u = 6; um.m.last = 'y';
  dump(um.b, (int)sizeof(struct mixed));
  printf("%d %d %d %d %d\n", um.m.tag, um.m.small, um.m.mid, um.m.u, um.m.last);
  um.m.small = 9;   /* 9 does not fit 4 signed bits: -7 */
  printf("%d %d %d\n", um.m.small, um.m.mid, um.m.u);
  w.lo = -5; w.hi = 2147483647; w.full = -7; w.ufull = 4000000000u;
  printf("%d %u %d %u\n", w.lo, w.hi, w.full, w.ufull);
  printf("%d %d\n", w.hi - 2147483648u > 0, w.lo < 0);
  c.s = -9; c.u = 31; c.plain = 17;
  printf("%d %d %d\n", c.s, c.u, c.plain);
  x = (uf.f.b = 13);   /* the value stored: 13 keeps 3 bits, 5 */
  printf("%d %d\n", x, uf.f.b);
  uf.f.c = 7; uf.f.c++; printf("%d\n", uf.f.c);
  uf.f.c = -8; x = uf.f.c--; printf("%d %d\n", x, uf.f.c);
  uf.f.d = 250; x = ++uf.f.d; printf("%d %d\n", x, uf.f.d);
  uf.f.d += 10; printf("%d\n", uf.f.d);
  uf.f.e *= -3; printf("%d\n", uf.f.e);
  uf.f.b |= 2; uf.f.b ^= 7; printf("%d\n", uf.f.b);
  for (i = 0; i < 3; i++) { arr[i].a = i; arr[i].b = i * 3; arr[i].c = -i; arr[i].d = 100 + i; arr[i].e = i * 1000; }
  p = arr;
  for (i = 0; i < 3; i++, p++) printf("%d %d %d %d %d;", p->a, p->b, p->c, p->d, p->e);
  printf("\n");
  printf("%d %d %d %d\n", make(6).b, make(6).c, make(-1).d, make(-1).e);
  printf("%d\n", uf.f.b - 10 < 0);
  return 0;
}
