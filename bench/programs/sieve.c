/* Integer loops over arrays: the sieve of Eratosthenes, many times over. */
int printf(const char *, ...);

char composite[2000000];
int primes[200000];

int sieve(int n) {
  int i;
  int j;
  int count;
  /* Marks left by the previous round must be cleared first. */
  for (i = 0; i < n; i++) composite[i] = 0;
  count = 0;
  for (i = 2; i < n; i++) {
    if (composite[i]) continue;
    /* Beyond the array's capacity primes are still counted, just not stored. */
    if (count < 200000) primes[count] = i;
    count++;
    /* Smaller primes have already marked the composites below i, so an unmarked i is prime. */
    for (j = i + i; j < n; j += i) composite[j] = 1;
  }
  return count;
}

int main(void) {
  int round;
  int total;
  int sum;
  int i;
  total = 0;
  for (round = 0; round < 12; round++) total += sieve(2000000 - round);
  sum = 0;
  for (i = 0; i < 200000; i++) sum = sum * 31 + primes[i];
  printf("%d %d\n", total, sum);
  return 0;
}
