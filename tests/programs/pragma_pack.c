/* #pragma pack and the structures it lays out, as gcc -m32 lays them:
   sizes, member offsets and the values that go through them, bit-fields
   among them. */
int printf (const char *, ...);
/* A pointer needs only the tag, so B and D are still incomplete here. Their layout comes from the
   pack setting in force where each body stands further down. */
struct B *b0;
struct D *d0;
#pragma GCC diagnostic push
#pragma pack(push, 1)
struct A { char c; int i; short s; };
/* With pack(1) the bit-fields run straight on from c: 8 + 5 + 20 = 33 bits take 5 bytes, so s
   starts at offset 5 and the size is 7. */
struct P1 { char c; int b : 5; int d : 20; short s; };
struct P2 { char c; int x : 12; int y : 12; int z : 12; };
struct Q1 { char c; int b : 9; };
struct Q3 { char c; unsigned u : 20; char tail; };
#pragma pack(2)
/* pack(2) replaces the 1 but leaves the saved setting for the pop: i lies at 2, d at 6, e at 14,
   and the size is rounded up to 16. */
struct B { char c; int i; double d; char e; };
struct P3 { char c; int b : 30; char e; };
#pragma pack(pop)
struct C { char c; int i; };
#pragma pack(push, 4)
struct D { char c; double d; short x; };
#pragma pack()
struct E { char c; double d; };
#pragma weird stuff that gcc ignores
#pragma pack(push, 2)
struct F { char c; int i; };
union U { char c[5]; int i; };
#pragma pack(pop)
#pragma GCC diagnostic pop
#pragma pack(8)
struct G { char c; double d; };
#pragma pack()
/* The member structures are all packed to one byte, so no gaps arise: 7 + 1 + 3 + 1 + 5 + 1 + 6 =
   24. A bit-field store that spilled over its structure would show in the guard after it. */
struct Outer { struct A a; char guard; struct Q1 q; char guard2; struct Q3 r; char g3; struct P2 p; };

int main (void) {
  struct Outer o;
  struct B b;
  struct D d;
  b0 = &b;
  d0 = &d;
  printf ("%d %d %d %d %d %d %d %d %d\n", (int) sizeof (struct A), (int) sizeof (struct B), (int) sizeof (struct C),
          (int) sizeof (struct D), (int) sizeof (struct E), (int) sizeof (struct F), (int) sizeof (union U),
          (int) sizeof (struct G), (int) sizeof (struct Outer));
  printf ("%d %d %d %d %d %d %d\n", (int) sizeof (struct P1), (int) sizeof (struct P2), (int) sizeof (struct P3),
          (int) sizeof (struct Q1), (int) sizeof (struct Q3), (int) ((char *) &b0->d - (char *) b0), (int) ((char *) &d0->x - (char *) d0));
  o.a.c = 1; o.a.i = 0x12345678; o.a.s = 7; o.guard = 'G'; o.guard2 = 'H'; o.g3 = 'I';
  /* The values fit their fields: 9 signed bits hold -256 to 255, and 20 unsigned bits hold up to
     1048575. */
  o.q.c = 2; o.q.b = -200; o.r.c = 3; o.r.u = 1000000; o.r.tail = 4;
  o.p.c = 5; o.p.x = 1000; o.p.y = -5; o.p.z = 77;
  printf ("%d %x %d %c %d %d %c %d %u %d %c %d %d %d %d\n", o.a.c, o.a.i, o.a.s, o.guard, o.q.c, o.q.b, o.guard2,
          o.r.c, o.r.u, o.r.tail, o.g3, o.p.c, o.p.x, o.p.y, o.p.z);
  return 0;
}
