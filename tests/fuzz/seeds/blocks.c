/* Block-level C11 in valid use: variable-length arrays, pointers to them, loop declarations,
   jumps, static assertions and _Generic. */
int printf(char *fmt, ...);
_Static_assert(sizeof(long) == 4, "long");
_Alignas(16) int g;
_Noreturn void stop(void);
int sum(int n, int a[static n], int m, double b[][*]);
int sum(int n, int a[static n], int m, double b[][m]) {
  int s = 0;
  for (int i = 0; i < n; i++) s += a[i];
  char buf[n + m];
  buf[0] = 1;
  int (*p)[m] = (int (*)[m])buf;
  p++;
  /* Both sizes are found at run time, n + m and m * sizeof(int); after p++ the pointer difference
     is 1. */
  s += (int)sizeof buf + (int)sizeof *p + (int)(p - (int (*)[m])buf);
  again:
  for (int k = 0, c[k + 2]; k < 3; k++) {
    c[k] = k;
    if (k == 1) continue;
    if (s > 1000) goto again;
  }
  return s + _Generic(s, int: 1, default: 2) + _Alignof(double[3]);
}
