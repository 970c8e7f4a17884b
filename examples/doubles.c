/* Doubles: square roots by Newton's method, and conversions between int,
   float and double. */
int printf();

double root(double x) {
  double r;
  int i;
  r = x;
  for (i = 0; i < 30; i++) r = (r + x / r) / 2;
  return r;
}

int main() {
  int i;
  float f;
  for (i = 1; i <= 5; i++) printf("sqrt(%d) = %.6f\n", i, root(i * 1.0));
  f = root(2.0);
  i = f * 1000;
  printf("as float %f, times 1000 truncated %d\n", f, i);
  return 0;
}
