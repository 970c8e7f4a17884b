/* Pointer chasing through a linked structure: a list whose nodes (arrays of
   indices and values) lie in shuffled order, walked again and again, and
   nodes moved to the front. */
int printf(const char *, ...);

int next[500000];
int value[500000];
int order[500000];

int main(void) {
  int n;
  int i;
  int j;
  int t;
  int head;
  int p;
  int round;
  unsigned seed;
  long sum;
  n = 500000;
  seed = 99;
  for (i = 0; i < n; i++) order[i] = i;
  for (i = n - 1; i > 0; i--) {
    seed = seed * 1103515245u + 12345u;
    j = (int)((seed >> 8) % (unsigned)(i + 1));
    t = order[i];
    order[i] = order[j];
    order[j] = t;
  }
  for (i = 0; i < n - 1; i++) next[order[i]] = order[i + 1];
  next[order[n - 1]] = -1;
  head = order[0];
  for (i = 0; i < n; i++) value[i] = i % 1000;
  sum = 0;
  for (round = 0; round < 40; round++) {
    p = head;
    while (p >= 0) {
      sum += value[p];
      value[p] = (value[p] * 3 + round) % 1000;
      p = next[p];
    }
  }
  printf("%ld\n", sum);
  return 0;
}
