/* Designated initializers: arrays, structures and unions, at file scope and
   in blocks, nested, mixed with positional items, later items replacing
   earlier ones, the rest zero. */
int printf(const char *, ...);

struct P { int x, y; };
struct Q { char name[8]; struct P p; int k : 3, j : 5; union { int i; char c; } u; double d; };
struct B { int a : 3, b : 5; int c; unsigned d : 4; };
union U { int i; char c; double d; };
/* The inner structure and union have no names, so their members are initialized and read as if
   they belonged to T itself: .y, .uf, tt.x. */
struct T { int k; struct { int x, y; }; union { int ui; float uf; }; };

/* An item without a designator continues after the last one placed, so 7 lands in a[3] and the
   array is 1 0 5 7 0 0. */
int a[6] = { [2] = 5, 7, [0] = 1 };
/* The highest index sets the length, not the last item or the item count: [4] gives five elements. */
int sized_by_index[] = { [4] = 9, [1] = 2 };
struct P ps[3] = { [2].y = 4, [0] = { .y = 1, .x = 2 }, [1].x = 3 };
/* Designators may reach into members and come back to one already set: .name[5] writes a single
   char past the end of "abc" and leaves the string intact, so q.name[5] prints as 120. */
struct Q q = { .p.y = 6, .name = "abc", .j = 3, .k = 1, .u.c = 'z', .name[5] = 'x', .d = 1.25 };
/* The reverse order of q: the whole-array item comes last and replaces the earlier element, so
   name[5] is 0 again. */
struct Q q2 = { .name[5] = 'x', .name = "abc" };
/* m[0][0] stays zero, so m[0] prints as an empty string although m[0][2] holds 'q'. */
char m[2][4] = { [1] = "hi", [0][2] = 'q' };
char *names[] = { [2] = "two", [0] = "zero" };
int over[3] = { 1, 2, 3, [1] = 9 };
/* After [0][1] = 1 the bare 2 goes to grid[0][2], and [1][0] = 4 adds to row 1 without clearing
   its 5. The rows are 0 1 2, 4 0 5 and 7 0 0. */
int grid[3][3] = { [1] = { [2] = 5 }, [0][1] = 1, 2, [2] = { 7 }, [1][0] = 4 };
struct B bb = { .c = 9, .b = 7, .a = 2, .d = 5 };
/* Positional items fill a to d, then .b replaces only the 2, giving 1 6 3 4. */
struct B bo = { 1, 2, 3, 4, .b = 6 };
/* u2 names two members of one union; the later .c item is the one that takes effect. */
union U u1 = { .c = 'A' }, u2 = { .i = 0x12345678, .c = 1 }, u3 = { .d = 2.5 };
struct T tt = { .y = 3, .k = 1, .uf = 1.5f };
static int st[4] = { [3] = 1, [1] = 2 };
long wide[] = { [3] = L'w', [1] = 'n' };
struct P *where[] = { [1] = &ps[2], [0] = &ps[0] };
struct P whole = { .y = 1, .x = 2, .y = 3 };
struct P unsized_ps[] = { [2].x = 1 };
char strs[][4] = { [2] = "ab", [0] = "c" };
/* C99's wider types: long long elements and bit-fields, long double, _Bool. */
struct W { long double d; _Bool b; long long x : 40; unsigned long long y : 20; };
long long lls[3] = { [2] = 1LL << 40, [0] = -5 };
/* The x value needs 33 bits, so it shows whether the 40-bit field keeps more than an int, and
   0xfffff fills all 20 bits of y. The last item goes back to element 0. */
struct W ws[2] = { [1] = { .y = 0xfffff, .x = 0x123456789LL, .b = 1, .d = 2.5L }, [0].x = -2 };

/* Takes a flat run of ints, so a caller can pass one row of a table or, as with lgrid[0] and a
   count of 6, the whole table in row order. */
void print_ints(const char *what, const int *v, int n) {
  printf("%s:", what);
  for (int i = 0; i < n; i++) printf(" %d", v[i]);
  printf("\n");
}

int main(void) {
  print_ints("a", a, 6);
  printf("sized %d: %d %d %d\n", (int)(sizeof sized_by_index / sizeof sized_by_index[0]), sized_by_index[0],
         sized_by_index[1], sized_by_index[4]);
  for (int i = 0; i < 3; i++) printf("ps[%d] = %d,%d\n", i, ps[i].x, ps[i].y);
  printf("q: %s %d %d %d %d %c %d %g\n", q.name, q.name[5], q.p.x, q.p.y, q.k, q.u.c, q.j, q.d);
  printf("q2: %s %d\n", q2.name, q2.name[5]);
  printf("m: %c %s %s\n", m[0][2], m[1], m[0]);
  printf("names: %s %p %s %d\n", names[0], (void *)names[1], names[2], (int)(sizeof names / sizeof names[0]));
  print_ints("over", over, 3);
  for (int i = 0; i < 3; i++) print_ints("grid", grid[i], 3);
  printf("bb: %d %d %d %d, bo: %d %d %d %d\n", bb.a, bb.b, bb.c, bb.d, bo.a, bo.b, bo.c, bo.d);
  printf("unions: %d %x %g\n", u1.c, u2.i, u3.d);
  printf("tt: %d %d %d %g\n", tt.k, tt.x, tt.y, tt.uf);
  print_ints("st", st, 4);
  printf("wide: %ld %ld %ld %d\n", wide[1], wide[2], wide[3], (int)(sizeof wide / sizeof wide[0]));
  printf("where: %d %d, whole: %d %d\n", where[0]->x, where[1]->y, whole.x, whole.y);

  static int sl[5] = { [4] = 4, [0] = 1 };
  static struct B sb = { .d = 3, .a = -1 };
  print_ints("sl", sl, 5);
  printf("sb: %d %d %d\n", sb.a, sb.c, sb.d);

  /* In blocks: zeroed first, then assigned in order. */
  int n = 3;
  /* Index 3 is given twice and the later n + 1 wins; a[2] is read at run time, so the result is 0
     5 0 4 0. */
  int la[5] = { [3] = n, [1] = a[2], [3] = n + 1 };
  struct P lp = { .y = n };
  /* name[2] stays zero and ends the string, so %s prints zz while name[3] still holds 'w' (119). */
  struct Q lq = { .name = "zz", .p = { .y = 2 }, .j = 7, .name[3] = 'w' };
  struct T lt = { .y = 5, .uf = 2.5f };
  union U lu = { .c = 'B' };
  int lgrid[2][3] = { [1][2] = 6, [0] = { 1, 2 } };
  char lm[3][4] = { [2] = "ab", [0][1] = 'c' };
  print_ints("la", la, 5);
  printf("lp: %d %d, lq: %s %d %d %d %d\n", lp.x, lp.y, lq.name, lq.name[3], lq.p.y, lq.j, lq.k);
  printf("lt: %d %d %g, lu: %c\n", lt.x, lt.y, lt.uf, lu.c);
  print_ints("lgrid", lgrid[0], 6);
  printf("lm: %d%c %s\n", lm[0][0], lm[0][1], lm[2]);
  printf("wide types: %lld %lld %lld | %Lg %d %lld %llx %lld\n", lls[0], lls[1], lls[2], ws[1].d, ws[1].b,
         (long long)ws[1].x, (unsigned long long)ws[1].y, (long long)ws[0].x);
  struct W lw = { .x = -3, .d = 1.5L, .x = 7 };
  printf("local wide: %Lg %lld\n", lw.d, (long long)lw.x);
  int lu_sized[] = { [3] = 1, [1] = 5 };
  struct P lps[] = { [1].y = 7 };
  char ls[][3] = { [1] = "z" };
  printf("unsized: %d %d %s %s | %d %d %d %d %d %s\n", (int)(sizeof unsized_ps / sizeof *unsized_ps), unsized_ps[2].x,
         strs[2], strs[0], (int)sizeof lu_sized, lu_sized[1], lu_sized[3], (int)sizeof lps, lps[1].y, ls[1]);
  for (int i = 0; i < 3; i++) {
    /* The items depend on i and the row is built anew in each pass, with i + 20 replacing i + 10:
       for i = 1 it is 1 0 21 0. */
    int row[4] = { [2] = i + 10, [0] = i, [2] = i + 20 };
    print_ints("row", row, 4);
  }
  return 0;
}
