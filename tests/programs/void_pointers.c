/* void * as C has it: malloc, qsort and memcpy (declared by hand), null
   pointer constants, ?: with void *, qualified pointers, and function
   pointers kept in void *. */
int printf(const char *fmt, ...);
void *malloc(unsigned long size);
void free(void *p);
void *memcpy(void *dst, const void *src, unsigned long n);
void qsort(void *base, unsigned long n, unsigned long size, int (*cmp)(const void *, const void *));

/* The subtraction cannot overflow here, because the values sorted lie between -2 and 4. */
int ascending(const void *a, const void *b) {
  const int *x = a, *y = b;
  return *x - *y;
}

int descending(const void *a, const void *b) { return *(const int *)b - *(const int *)a; }

double twice(double d) { return 2 * d; }

/* Returns its argument, a void * of any object. */
void *same(void *p) { return p; }

const char *pick(int i, const char *a, char *b) { return i ? a : b; }

int main(void) {
  int n = 7, i;
  int *v = malloc(n * sizeof *v);
  int *copy;
  char *bytes;
  void *any = v;
  const int *view = v;
  void *fn = twice;
  double (*back)(double) = fn;
  int (*order)(const void *, const void *) = ascending;
  /* As 5 and 7 have no common factor, the remainders are all different: v becomes 1 -1 4 2 0 -2 3,
     and the sorts meet no equal elements. */
  for (i = 0; i < n; i++) v[i] = (i * 5 + 3) % n - 2;
  qsort(v, n, sizeof(int), descending);
  for (i = 0; i < n; i++) printf("%d ", view[i]);
  printf("\n");
  qsort(any, n, sizeof *v, order);
  copy = malloc(n * sizeof(int));
  memcpy(copy, v, n * sizeof *copy);
  for (i = 0; i < n; i++) printf("%d ", copy[i]);
  printf("\n");
  bytes = same(copy);
  bytes = bytes + sizeof(int);
  /* After the ascending sort bytes points at the second int, so this prints -1 and 0. */
  printf("%d %d\n", *(int *)bytes, *(int *)(void *)(bytes + 4));
  /* i is still 7 from the last loop, so copy takes the address in any, which is v. */
  copy = i > 100 ? 0 : any;
  printf("%d %d %d\n", copy == v, copy == any, (void *)copy != (void *)0);
  copy = i > 100 ? (void *)0 : v;
  any = n ? (void *)copy : (void *)view;
  printf("%d %d %d\n", copy == v, any == v, view - copy);
  printf("%.1f %s\n", back(1.25), pick(0, "a", "b"));
  /* copy is not null and equals v at this point, so the block freed is the one v points to. */
  free(copy == 0 ? any : copy);
  copy = 0;
  printf("%d\n", copy == (void *)0);
  return 0;
}
