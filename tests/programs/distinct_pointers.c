/* Reduced from csmith's programs (seed 1): pointers compared with == and
   != whose targets differ below the first level in qualifiers, or in the
   signedness of integers, and pointers to integers of the other signedness
   assigned, initialized and returned.  C asks for a diagnostic; the
   addresses compare and convert as they are. */
int printf(const char *fmt, ...);
short g_670[2];
short *g_rows[3] = {&g_670[0], &g_670[1], 0};
short **g_row = &g_rows[1];
unsigned int g_50 = 7;
unsigned short g_us = 9;
short g_113 = 5;
short *toshort(unsigned short *p) {
  return p;
}
int main(void) {
  short *const **const l_2883[3] = {0, 0, (short *const **)&g_row};
  short *const ***const l_2882 = (short *const ***)&l_2883[2];
  short ***l_2884 = &g_row;
  short ****l_2885 = &l_2884;
  short *l_124[3] = {&g_113, (short *)&g_us, 0};
  unsigned short *l_131 = &g_us;
  int *p = 0, *q;
  int r = l_2882 != l_2885;
  int s = *l_2882 == l_2884;
  int t = (l_131 != l_124[2]) + (l_131 == l_124[1]) * 2;
  unsigned int *u = p;
  q = &g_50;
  u = q;
  printf("%d %d %d %u %d %d\n", r, s, t, *u, *toshort(&g_us), (*l_2882)[0][0][0]);
  return !(u == &g_50);
}
