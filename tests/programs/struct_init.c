/* Brace-list initializers of structures (members in order), unions (the
   first member), arrays of structures, nested braces and brace elision,
   partial lists (the rest is zero), bit-fields and padding, at file scope
   and in blocks, and structures initialized from structure values. */
int printf(char *fmt, ...);

struct point { int x, y; };
struct rect { struct point lo, hi; char tag; };
struct mix { char c; double d; short s; int *p; float f; };
union val { int i; char c[4]; };
struct bits { unsigned a : 3; int b : 5; char c; unsigned d : 12; };
struct named { char name[8]; int id; };

struct point p1 = { 1, 2 };
struct point p2 = { 3 };
struct rect r1 = { { 1, 2 }, { 3, 4 }, 'r' };
/* The bare values descend into the nested points: 5 and 6 fill lo, 7 and 8 fill hi, and 's' is
   left for tag. */
struct rect r2 = { 5, 6, 7, 8, 's' };
/* The brace around 9 closes lo with y at zero; 10 and 11 then fill hi, and tag stays zero. */
struct rect r3 = { { 9 }, 10, 11 };
struct mix m1 = { 'm', 2.5, -3, 0, 1.25f };
/* On a little-endian machine the low byte 0x44 comes first in c, so main prints DCBA. */
union val v1 = { 0x41424344 };
/* The list sets the length, four: (1,1), (2,2), (3,0) and (4,0). The braces end the third point
   after one value, and the last point runs out of values. */
struct point pts[] = { { 1, 1 }, 2, 2, { 3 }, 4 };
struct point grid[2][2] = { 1, 2, 3, 4, 5, 6, 7, 8 };
struct bits b1 = { 5, -7, 'z', 4000 };
/* Without inner braces, name takes the first eight values, so the five zeros are needed before 2
   can reach id. */
struct named nm[2] = { { { 'a', 'b' }, 1 }, { 'x', 'y', 'z', 0, 0, 0, 0, 0, 2 } };
static struct point sp = { -1, -2 };

void show_rect(const char *label, struct rect r) {
  /* A zero tag is shown as the digit 0, so r3 and lr2 print a visible character instead of a null
     byte. */
  printf("%s %d %d %d %d %c\n", label, r.lo.x, r.lo.y, r.hi.x, r.hi.y, r.tag ? r.tag : '0');
}

int main(void) {
  struct point l1 = { 10, 20 };
  struct point l2 = { 30 };
  struct rect lr = { 1, 2, { 3, 4 }, 'L' };
  struct rect lr2 = { { 5 } };
  /* The address of an automatic variable is not a constant, so this initializer is possible only
     in a block, after l1. */
  struct mix lm = { 'q', -1.5, 7, &l1.x, 2.0f };
  union val lv = { 0x31323334 };
  struct point lpts[3] = { 7, 8, { 9, 10 } };
  struct bits lb = { 7, 15, 'k', 4095 };
  struct point copy = l1;
  struct rect from_call = lr;
  static struct point counted = { 100, 200 };
  int i;
  printf("%d %d %d %d\n", p1.x, p1.y, p2.x, p2.y);
  show_rect("r1", r1); show_rect("r2", r2); show_rect("r3", r3);
  printf("%c %g %d %d %g\n", m1.c, m1.d, m1.s, m1.p == 0, m1.f);
  printf("%c%c%c%c\n", v1.c[0], v1.c[1], v1.c[2], v1.c[3]);
  printf("%d:", (int)(sizeof pts / sizeof pts[0]));
  for (i = 0; i < 4; i++) printf(" %d,%d", pts[i].x, pts[i].y);
  printf("\n%d %d %d %d\n", grid[0][0].x, grid[0][1].y, grid[1][0].x, grid[1][1].y);
  printf("%d %d %c %d\n", b1.a, b1.b, b1.c, b1.d);
  printf("%c%c %d %c%c%c %d\n", nm[0].name[0], nm[0].name[1], nm[0].id, nm[1].name[0], nm[1].name[1], nm[1].name[2], nm[1].id);
  printf("%d %d\n", sp.x, sp.y);
  printf("%d %d %d %d\n", l1.x, l1.y, l2.x, l2.y);
  show_rect("lr", lr); show_rect("lr2", lr2);
  printf("%c %g %d %d %g\n", lm.c, lm.d, lm.s, *lm.p, lm.f);
  printf("%c%c%c%c\n", lv.c[0], lv.c[1], lv.c[2], lv.c[3]);
  for (i = 0; i < 3; i++) printf(" %d,%d", lpts[i].x, lpts[i].y);
  printf("\n%d %d %c %d\n", lb.a, lb.b, lb.c, lb.d);
  printf("%d %d %d\n", copy.x, copy.y, from_call.hi.y);
  counted.x++;
  printf("%d %d\n", counted.x, counted.y);
  return 0;
}
