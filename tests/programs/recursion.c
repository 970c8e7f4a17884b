/* Recursion: factorial, Fibonacci, Euclid's gcd, Ackermann, mutual recursion. */
int printf();

/* main goes up to 12, whose factorial 479001600 is the last to fit a 32-bit int. */
int fact(int n) {
  if (n <= 1) return 1;
  return n * fact(n - 1);
}

int fib(int n) {
  if (n < 2) return n;
  return fib(n - 1) + fib(n - 2);
}

/* The arguments may come in either order: gcd(0, 9) becomes gcd(9, 0) and returns 9. */
int gcd(int a, int b) {
  if (b == 0) return a;
  return gcd(b, a % b);
}

/* The inner call's result becomes an argument of the outer call; ack(2, 3) is 9. */
int ack(int m, int n) {
  if (m == 0) return n + 1;
  if (n == 0) return ack(m - 1, 1);
  return ack(m - 1, ack(m, n - 1));
}

int is_odd(int n);

/* Each step lowers n by one and changes function, so n must not be negative; is_even(7) ends in
   is_odd(0), giving 0. */
int is_even(int n) {
  if (n == 0) return 1;
  return is_odd(n - 1);
}

int is_odd(int n) {
  if (n == 0) return 0;
  return is_even(n - 1);
}

/* n must not be negative, since the recursion stops at exactly 0. */
double power(double x, int n) {
  if (n == 0) return 1.0;
  return x * power(x, n - 1);
}

/* local is set before the nested call and returned after it, so each frame needs its own copy;
   depth(1000) gives 3000. */
int depth(int n) {
  int local;
  local = n * 3;
  if (n > 0) depth(n - 1);
  return local;
}

int main() {
  int i;
  for (i = 0; i <= 12; i++) printf("fact(%d) = %d\n", i, fact(i));
  for (i = 0; i < 20; i++) printf("%d ", fib(i));
  printf("\n");
  printf("gcd %d %d %d\n", gcd(1071, 462), gcd(17, 5), gcd(0, 9));
  printf("ack %d %d %d\n", ack(2, 3), ack(3, 3), ack(1, 0));
  printf("even %d %d odd %d %d\n", is_even(10), is_even(7), is_odd(7), is_odd(10));
  printf("power %f %f\n", power(2.0, 10), power(0.5, 3));
  printf("depth %d\n", depth(1000));
  return 0;
}
