/* Recursion: factorials and the towers of Hanoi. */
int printf();

int fact(int n) {
  /* Zero and negative n also stop here, giving 1. */
  if (n <= 1) return 1;
  return n * fact(n - 1);
}

int moves;

/* Takes 2^n - 1 moves, so 63 for n = 6; n must not be negative. */
void hanoi(int n, int from, int to, int via) {
  if (n == 0) return;
  hanoi(n - 1, from, via, to);
  moves++;
  if (n == 6) printf("move disk 6 from %d to %d\n", from, to);
  hanoi(n - 1, via, to, from);
}

int main() {
  int i;
  for (i = 1; i <= 10; i++) printf("%d! = %d\n", i, fact(i));
  hanoi(6, 1, 3, 2);
  printf("%d moves\n", moves);
  return 0;
}
