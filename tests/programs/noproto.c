/* Calls of functions declared without a prototype: each argument passes
   with the default argument promotions (char and short as int, float as
   double), whatever the definition further down writes, and a function
   pointer without a prototype takes any function of its result type whose
   parameters the promotions leave as they are. */
int printf(char *fmt, ...);
double scale();
int count();
void show();
int mid();

int apply(op, a, b) int (*op)(); int a, b; { return op(a, b); }

int plus(int a, int b) { return a + b; }
int minus(a, b) { return a - b; }

int main() {
  char c = 'A';
  short s = -7;
  float f = 0.25f;
  int (*fp)();
  int (*proto)(int, int);
  printf("%.3f\n", scale(f, c));
  printf("%.3f\n", scale(1.5, s));
  printf("%d\n", count(1, 2, 3, 4));
  show(c, s, f, 2.5, "text");
  printf("%d\n", mid(s, c));
  fp = plus;
  printf("%d %d\n", fp(2, 3), apply(minus, 9, 4));
  fp = minus;
  proto = fp;
  printf("%d %d\n", proto(10, 1), apply(fp, 1, 10));
  printf("%d\n", fp == minus && proto == minus);
  return 0;
}

double scale(x, k) double x; int k; { return x * k; }

int count(n, a, b, c) int n, a, b, c; { return n == 0 ? 0 : n + a + b + c; }

void show(c, s, f, d, p) int c, s; double f, d; char *p; { printf("%c %d %.2f %.2f %s\n", c, s, f, d, p); }

int mid(int a, int b) { return (a + b) / 2; }
