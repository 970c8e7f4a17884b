/* Passes variables to reference parameters with & at the call and prints them to show the callee's
   changes. */
int printf();

void inc(int &r) { r = r + 1; }

void swap(int &a, int &b) {
  int t;
  t = a;
  a = b;
  b = t;
}

void scale(double &d, double f) { d = d * f; }

/* Adds 1 to n onto what total already holds, so 100 with n of 4 becomes 110. */
int sum_into(int &total, int n) {
  int i;
  for (i = 1; i <= n; i++) total = total + i;
  return total;
}

int main() {
  int x;
  int y;
  double d;
  x = 5;
  y = 9;
  inc(&x);
  inc(&x);
  printf("%d\n", x);
  swap(&x, &y);
  printf("%d %d\n", x, y);
  d = 1.5;
  scale(&d, 4.0);
  printf("%f\n", d);
  x = 100;
  printf("%d %d\n", sum_into(&x, 4), x);
  return 0;
}
