/* Moves float, double, int and char values through parameters, results, assignments and printf. */
int printf();
float half(float x) { return x / 2; }
double mix(int i, float f, double d, char c) { return i + f + d + c; }
int main() {
  double d;
  float f;
  int i;
  d = 3.75;
  f = d;
  i = d;
  d = -d;
  d++;
  printf("%f %f %d %f\n", half(f), mix(i, f, d, 'a'), d > f, 1e10);
  return 0;
}
