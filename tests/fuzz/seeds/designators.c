/* Designators and compound literals in valid use, at file scope and in a function. */
struct P { int x, y; };
union U { int i; char c; };
struct Q { char s[6]; struct P p; int b : 3, c : 4; union U u; struct { int ax, ay; }; };
/* After [1] = 2 the plain 3 goes to index 2, so a has four elements: 0, 2, 3, 1. */
int a[] = { [3] = 1, [1] = 2, 3 };
struct Q q = { .p.y = 1, .s = "ab", .s[4] = 'z', .c = 2, .b = 1, .u.c = 3, .ay = 4 };
struct P *ps[] = { [1] = &(struct P){ .y = 2 }, &(struct P){ 1, 2 } };
int *lit = (int[]){ 1, 2, 3 } + 1;
int f(int n) {
  int l[4] = { [2] = n, [0] = n + 1, [2] = n + 2 };
  struct Q lq = { .p = { .x = n }, .s = "x", .u.i = n };
  int *c = (int[]){ [1] = n, n * 2 };
  struct P v = (struct P){ .y = n };
  char *s = (char[8]){ "abc" };
  for (int i = 0; i < n; i++) v.x += ((int[]){ i, i + 1 })[1] + *(int *)&(int){ i };
  return l[0] + lq.p.x + c[2] + v.x + s[1];
}
