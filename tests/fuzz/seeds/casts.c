/* Converts between char, short, int, long, double and pointers by cast, assignment, argument and
   mixed arithmetic. */
int g(); double h(double v); void r(int &k);
int main() {
  int i, *p, a[3]; double d; char *cp; short s; unsigned short us; unsigned u; long l;
  d = (double)i / 2; i = (int)d; cp = (char *)p; i = (int)p; p = (int *)0; (void)g();
  i = sizeof i + sizeof(int) + sizeof a + sizeof(char *) + sizeof(int [3][4]) + sizeof "x\n";
  /* (char)300 keeps the low byte, 44, and (short)70000 keeps 70000 - 65536 = 4464. */
  i = (char)300 + (short)70000 + (unsigned)-1 / 2 + (int)2.9 + (1 ? 2 : 3.5);
  s = i; us = s; u = us; l = u; d = u; u = d; s++; --us; i = s << 2;
  d = h(2); r(i); r(a[1]);
  i = sizeof(int ()) + sizeof g + sizeof(int []) + (double)p + ~1.5 + (d << 1);
  return i;
}
