/* Declarations as C has them: prototypes repeated and followed by their
   definitions, extern declarations before and after definitions, tentative
   definitions in every order, extern in blocks, and inline, restrict,
   const and volatile wherever C allows them. */
int printf(const char *fmt, ...);
int printf(const char *fmt, ...);

int twice(int x);
int twice(int);
int thrice(int x) { return 3 * x; }
int thrice(int x);

int a;                 /* tentative, then defined: a is 3 */
int a = 3;
int b;                 /* tentative twice: b is 0 */
int b;
extern int c;          /* extern, then tentative */
int c;
int d;                 /* tentative, then extern */
extern int d;
extern int e;          /* extern, defined, extern again */
int e = 5;
extern int e;
static int s;          /* static tentative, then defined */
static int s = 7;
static int t;
extern int t;          /* extern keeps the static linkage */
int table[];           /* an array tentatively defined, then sized */
int table[4];
int list[3];
extern int list[];
int late_use(void);

inline int square(int x) { return x * x; }
int square(int x);
static inline int cube(int x) { return x * square(x); }

int sum(const int *restrict v, int n) {
  int total = 0;
  while (n-- > 0) total += *v++;
  return total;
}

volatile int ticks;

int main(void) {
  extern int late;
  extern int twice(int);
  int *const p = table;
  const int k = 4;
  volatile int i;
  char *const *none = 0;
  for (i = 0; i < k; i++) {
    p[i] = twice(i) + thrice(i);
    ticks++;
  }
  list[2] = late_use();
  printf("%d %d %d %d %d %d %d\n", a, b, c, d, e, s, t);
  printf("%d %d %d %d %d\n", sum(table, 4), ticks, late, list[2], none == 0);
  printf("%d %d %d %d\n", square(5), cube(3), (int)sizeof table, (int)sizeof list);
  return 0;
}

int late = 11;
int twice(int x) { return x + x; }
int late_use(void) { extern int late; return late + 1; }
int b;
