/* Doubles and floats: arithmetic, comparisons, conversions to and from int and between float and double,
   float parameters and results, negation, conditions on doubles and floats. */
int printf();

float half(float x) { return x / 2.0; }

double mix(int i, double d, float f, char c) { return i + d * f - c; }

int to_int(double d) { return d; }

double average(double a, double b) { return (a + b) / 2; }

int main() {
  double d;
  double e;
  float f;
  int i;
  int n;
  d = 7.75;
  i = d;
  printf("%d\n", i);
  d = -7.75;
  i = d;
  printf("%d %d\n", i, to_int(9.99));
  i = 3;
  d = i;
  e = d / 2;
  printf("%f %f\n", d, e);
  f = 0.1;
  d = f;
  printf("%.10f %.10f\n", f, d);
  f = half(5.0);
  printf("%f\n", f);
  printf("%f\n", mix(2, 1.5, f, 'A'));
  printf("%f\n", average(1.0, 4.0));
  d = 1.0;
  n = 0;
  while (d < 1000.0) {
    d = d * 1.5;
    n++;
  }
  printf("%d %f\n", n, d);
  d = 0.0;
  if (d) printf("zero is true\n");
  else printf("zero is false\n");
  d = 0.5;
  if (d) printf("half is true\n");
  d = -d;
  printf("%f %d %d %d\n", d, d < 0.0, d == -0.5, d != 0.5);
  e = 2.0;
  do e = e - 0.5; while (e);
  printf("%f\n", e);
  f = 1.5;
  f = f * f + 1;
  printf("%f %d\n", f, f > 3.0);
  if (f) printf("float is true\n");
  n = 0;
  while (f) {
    f = f - 0.8125;
    n++;
  }
  printf("%d %f\n", n, f);
  i = 10;
  e = i / 4;
  d = i / 4.0;
  printf("%f %f\n", e, d);
  return 0;
}
