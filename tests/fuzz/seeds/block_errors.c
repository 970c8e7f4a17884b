/* File-scope and block declarations that break the rules on array sizes, static assertions,
   alignment, jumps past variable-length arrays and _Generic selections. */
int n = 3;
int a[n];
_Static_assert(0, "boom");
_Static_assert(n, "not constant");
_Alignas(3) int b;
_Noreturn int x;
int f(int m) {
  goto in;
  { char v[m]; in: v[0] = 1; }
  switch (m) { int w[m]; case 1: w[0] = 1; }
  static int s[m];
  int i[m] = {1};
  for (static int k = 0; k < 1; k++) ;
  return _Generic(m, int: 1, int: 2) + _Generic(m, void: 1) + _Generic(1.5, int: 3);
}
void g(int c[static]);
void h(int c[const 3][static 3]);
int q[*];
