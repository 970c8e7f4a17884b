/* Matrix product: doubles, and integers, in row-major arrays. */
int printf(const char *, ...);

/* Each array holds 300 * 300 elements, so n may be at most 300 in both products. */
double a[90000];
double b[90000];
double c[90000];
int ia[90000];
int ib[90000];
int ic[90000];

void product(int n) {
  int i;
  int j;
  int k;
  double s;
  for (i = 0; i < n; i++) {
    for (j = 0; j < n; j++) {
      s = 0.0;
      /* Row i of a is read consecutively, but column j of b is read n elements apart, 2400 bytes
         when n is 300 and a double takes 8. */
      for (k = 0; k < n; k++) s += a[i * n + k] * b[k * n + j];
      c[i * n + j] = s;
    }
  }
}

void int_product(int n) {
  int i;
  int j;
  int k;
  int s;
  for (i = 0; i < n; i++) {
    for (j = 0; j < n; j++) {
      s = 0;
      for (k = 0; k < n; k++) s += ia[i * n + k] * ib[k * n + j];
      ic[i * n + j] = s;
    }
  }
}

int main(void) {
  int n;
  int i;
  double trace;
  int itrace;
  n = 300;
  for (i = 0; i < n * n; i++) {
    a[i] = (i % 17) * 0.25 - 1.0;
    b[i] = (i % 13) * 0.5 - 2.0;
    /* Factors stay within 9 and 11 in magnitude, so an element of ic is at most 300 * 99 = 29700. */
    ia[i] = i % 19 - 9;
    ib[i] = i % 23 - 11;
  }
  product(n);
  int_product(n);
  trace = 0.0;
  itrace = 0;
  for (i = 0; i < n; i++) {
    trace += c[i * n + i];
    itrace += ic[i * n + i];
  }
  printf("%.3f %d\n", trace, itrace);
  return 0;
}
