/* C99's inline across two files: inline_extra.c, built by gcc, defines
   square, calls cube and tri, and is linked in.  An inline definition
   gives no external symbol (square's calls go to gcc's, and there is no
   second definition to clash with it); a later declaration without inline
   makes cube's external; extern inline makes tri's; a static inline
   function is written once it is used, also by a function read after it.
   Held code keeps its strings, static data, constants and jumps where it
   is written (name_of, half_sum). */
int printf(char *fmt, ...);
int from_gcc(int x);

inline int square(int x) { return x * x; }

inline int cube(int x) { return x * x * x; }

extern inline int tri(int n) { return n * (n + 1) / 2; }

static inline int twice(int x) { return 2 * x; }

static inline int never(void) { return 0; }

static inline int quad(int x);

static inline char *name_of(int k) {
  static int calls = 0;
  static double scale = 2.5;
  calls = calls + 1;
  switch (k) {
    case 0: return "zero";
    case 1: return "one";
    default: break;
  }
  return calls * scale > 7.0 ? "many" : "other";
}

inline double half_sum(int n) {
  double s = 0.0;
  int i;
  for (i = 0; i < n; i++)
    if (i % 2 == 0) s = s + i * 0.5;
  return s;
}

int main(void) {
  int i;
  printf("%d %d %d\n", square(7), cube(3), tri(10));
  printf("%d %d\n", twice(21), quad(5));
  printf("%d\n", from_gcc(4));
  for (i = 0; i < 4; i++) printf("%s ", name_of(i));
  printf("%f\n", half_sum(9));
  return 0;
}

static inline int quad(int x) { return twice(twice(x)); }

int cube(int x);
double half_sum(int n);
