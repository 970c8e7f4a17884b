/* Wide integers and long doubles: factorials and Fibonacci numbers in 64
   bits, e summed at the x87's 64-bit precision, and a sieve of _Bool. */
int printf(char *fmt, ...);

unsigned long long factorial(int n) {
  unsigned long long f;
  f = 1;
  while (n > 1) f *= n--;
  return f;
}

long double e_by_series(int terms) {
  long double sum, term;
  int k;
  sum = 1;
  term = 1;
  for (k = 1; k < terms; k++) {
    term /= k;
    sum += term;
  }
  return sum;
}

_Bool composite[100];

int main() {
  long long a, b, t;
  int i, n;
  printf("20! = %llu\n", factorial(20));
  a = 0;
  b = 1;
  for (i = 0; i < 90; i++) {
    t = a + b;
    a = b;
    b = t;
  }
  printf("fib(90) = %lld, fib(90) %% 1000000007 = %lld\n", a, a % 1000000007);
  printf("e = %.18Lf (as a double %.18f)\n", e_by_series(25), (double)e_by_series(25));
  for (i = 2; i < 100; i++)
    if (!composite[i])
      for (n = i * i; n < 100; n += i) composite[n] = 1;
  n = 0;
  for (i = 2; i < 100; i++) n += !composite[i];
  printf("%d primes below 100; 2^40 = %lld\n", n, 1LL << 40);
  return 0;
}
