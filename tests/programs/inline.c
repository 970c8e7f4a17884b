/* C99's inline across two files: inline_extra.c, built by gcc, defines
   square, calls cube and tri, and is linked in.  An inline definition
   gives no external symbol (square's calls go to gcc's, and there is no
   second definition to clash with it); a later declaration without inline
   makes cube's external; extern inline makes tri's; a static inline
   function is written once it is used, also by a function read after it. */
int printf(char *fmt, ...);
int from_gcc(int x);

inline int square(int x) { return x * x; }

inline int cube(int x) { return x * x * x; }

extern inline int tri(int n) { return n * (n + 1) / 2; }

static inline int twice(int x) { return 2 * x; }

static inline int never(void) { return 0; }

static inline int quad(int x);

int main(void) {
  printf("%d %d %d\n", square(7), cube(3), tri(10));
  printf("%d %d\n", twice(21), quad(5));
  printf("%d\n", from_gcc(4));
  return 0;
}

static inline int quad(int x) { return twice(twice(x)); }

int cube(int x);
