/* Compound literals: automatic in blocks (initialized each time the
   expression runs, living until the block ends), static at file scope and
   usable there as address constants. */
int printf(const char *, ...);

struct P { int x, y; };
struct S { int n; int *p; const char *s; struct P *pt; };

int *pa = (int[]){ 10, 20, 30 };
struct P *pp = &(struct P){ .y = 8 };
int *pi = &(int){ 42 };
struct S table[] = {
  [1] = { .p = (int[]){ 4, 5 }, .s = "x", .n = 1 },
  [0] = { 2, (int[3]){ [2] = 6 }, "y", &(struct P){ 11, 12 } },
};
char *word = (char[]){ "text" };
int *middle = (int[]){ 1, 2, 3, 4 } + 2;

int sum(const int *v, int n) {
  int s = 0;
  for (int i = 0; i < n; i++) s += v[i];
  return s;
}

struct P swap(struct P p) { return (struct P){ p.y, p.x }; }

int calls;
int next(void) { return ++calls; }

int main(void) {
  printf("file: %d %d %d %d %d %s %d\n", pa[0], pa[2], pp->x, pp->y, *pi, word, *middle);
  printf("table: %d %d %s | %d %d %d %s %d\n", table[1].n, table[1].p[1], table[1].s, table[0].n, table[0].p[0],
         table[0].p[2], table[0].s, table[0].pt->y);

  int n = 0;
  for (int i = 0; i < 3; i++) {
    int *c = (int[]){ i, i * 2, [3] = i * 3 };
    n += c[0] + c[1] + c[2] + c[3];
    struct P v = (struct P){ .x = i };
    n += v.x + v.y;
  }
  printf("loop: %d\n", n);

  char *s = (char[]){ "lit" };
  char *t = (char[8]){ "ab" };
  printf("strings: %s %s %d %d\n", s, t, t[5], ((char[]){ "xyz" })[1]);
  printf("scalars: %d %d\n", ((int[]){ 1, 2, 3 })[2] + (int){ 4 }, (struct P){ 5, 6 }.y);

  int *ip = &(int){ 7 };
  *ip += 1;
  printf("lvalue: %d %d\n", *ip, (int)sizeof((int[]){ 1, 2, 3 }));

  printf("argument: %d %d\n", sum((int[]){ 1, 2, 3, 4 }, 4), sum((int[10]){ [9] = 5 }, 10));
  struct P w = swap((struct P){ .x = 1, .y = 2 });
  printf("swap: %d %d\n", w.x, w.y);

  /* Run where it stands: not when the other side of && decides. */
  int zero = 0;
  if (zero && (int[]){ next() }[0]) printf("never\n");
  int got = 1 && ((int[]){ next(), next() })[1];
  printf("calls: %d %d\n", calls, got);

  /* Inside an initializer of its own kind, and one literal in another. */
  struct S local = { .p = (int[]){ 9, 8 }, .pt = &(struct P){ .x = 3 } };
  int *nested = ((int *[]){ (int[]){ 1 }, (int[]){ 2, 3 } })[1];
  printf("nested: %d %d %d %d\n", local.p[1], local.pt->x, local.pt->y, nested[1]);

  /* Items that read the block's own variables. */
  int x = 3;
  int *px = (int[]){ x, x + 1 };
  int y = px[1] + ((int[]){ [1] = x })[1];
  struct P *sp = &(struct P){ .y = y };
  printf("locals: %d %d %d %d %d\n", px[0], px[1], y, sp->x, sp->y);

  struct P q;
  q = (struct P){ .y = 9 };
  printf("assigned: %d %d\n", q.x, q.y);

  int i = 0;
  while (*(int[]){ i++ } < 3) n++;
  printf("condition: %d %d\n", i, n);
  return 0;
}
