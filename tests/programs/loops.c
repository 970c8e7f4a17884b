/* Nested loops: while, do and for nested in each other, break and continue at each level, loops with
   empty bodies and omitted clauses, and a comma in the third clause of a for. */
int printf();

int main() {
  int i;
  int j;
  int k;
  int n;
  n = 0;
  for (i = 0; i < 5; i++)
    for (j = 0; j < 5; j++) {
      if (j > i) break;
      if (j == 2) continue;
      n = n + i * j;
    }
  printf("%d\n", n);
  i = 0;
  n = 0;
  while (i < 4) {
    j = 0;
    do {
      k = 0;
      for (;;) {
        k++;
        if (k >= j) break;
      }
      n = n + k;
      j++;
    } while (j < i);
    i++;
  }
  printf("%d\n", n);
  for (i = 2, n = 0; i < 50; i++) {
    for (j = 2; j * j <= i; j++)
      if (i % j == 0) break;
    if (j * j <= i) continue;
    printf("%d ", i);
    n++;
  }
  printf("(%d primes)\n", n);
  for (i = 0, j = 10; i < j; i++, j--) ;
  printf("%d %d\n", i, j);
  i = 100;
  while (i > 1)
    if (i % 2 == 0) i = i / 2;
    else i = 3 * i + 1;
  printf("%d\n", i);
  k = 0;
  i = 0;
  do {
    i++;
    if (i % 3) continue;
    k = k + i;
  } while (i < 30);
  printf("%d\n", k);
  return 0;
}
