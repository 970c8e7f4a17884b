/* Global arrays: initialised and zero-filled, one and two dimensions, element types int, char, double;
   an array parameter. */
int printf();

/* Six values are given and the other four elements start at zero, so sum(6) and sum(10) are both
   41. */
int primes[10] = {2, 3, 5, 7, 11, 13};
int grid[3][4];
char letters[5] = {'h', 'e', 'l', 'l', 'o'};
double weights[4] = {0.5, 1.25, -2.0};
int counts[8];

int sum(int n) {
  int i;
  int s;
  s = 0;
  for (i = 0; i < n; i++) s = s + primes[i];
  return s;
}

/* v is a pointer despite the 3, so the longer primes (giving 10) or a row of grid (giving 63) can
   be passed. */
int sum3(int v[3]) { return v[0] + v[1] + v[2]; }

int main() {
  int i;
  int j;
  double total;
  printf("sum %d %d\n", sum(6), sum(10));
  for (i = 0; i < 3; i++)
    for (j = 0; j < 4; j++) grid[i][j] = i * 10 + j;
  for (i = 0; i < 3; i++) {
    for (j = 0; j < 4; j++) printf("%3d", grid[i][j]);
    printf("\n");
  }
  for (i = 0; i < 5; i++) printf("%c", letters[i]);
  printf("\n");
  /* 32 is the ASCII distance between lower and upper case, so 'h' becomes 'H'. */
  letters[0] = letters[0] - 32;
  printf("%c%c\n", letters[0], letters[4]);
  total = 0.0;
  /* 0.5 + 1.25 - 2.0 plus the zero-filled last element gives -0.25. */
  for (i = 0; i < 4; i++) total = total + weights[i];
  printf("total %f\n", total);
  /* 100 is 12 * 8 + 4, so the first four counters reach 13 and the others 12. */
  for (i = 0; i < 100; i++) counts[i % 8]++;
  for (i = 0; i < 8; i++) printf("%d ", counts[i]);
  printf("\n");
  printf("%d %d\n", sum3(primes), sum3(grid[2]));
  primes[9] = primes[5] * 2;
  printf("%d %d\n", primes[9], primes[8]);
  return 0;
}
