/* Loops built from goto, and goto out of nested loops and switches, and
   into a switch's case body from outside it. */
int printf(char *fmt, ...);

/* Euclid's method replaces b by a remainder until it is 0; gcd(0, 9) first becomes 9 and 0, then
   returns 9. */
int gcd(int a, int b) {
  int t;
again:
  if (b == 0) goto done;
  t = a % b;
  a = b;
  b = t;
  goto again;
done:
  return a;
}

/* Counts the k from 2 up to n - 1 that have no divisor d with d * d <= k. */
int primes_below(int n) {
  int count;
  int k;
  count = 0;
  k = 2;
next_k:
  if (k >= n) return count;
  {
    int d;
    d = 2;
  try_d:
    if (d * d > k) goto prime;
    if (k % d == 0) goto composite;
    d++;
    goto try_d;
  }
/* A prime counts and falls through to composite, so both paths share the k++. */
prime:
  count++;
composite:
  k++;
  goto next_k;
}

/* Returns i, j and hits packed into one number as soon as t + hits passes the limit, or -1 if it
   does not. */
int search(int limit) {
  int i;
  int j;
  int hits;
  hits = 0;
  for (i = 0; i < 10; i++) {
    for (j = 0; j < 10; j++) {
      int t;
      t = i * j;
      switch (t % 7) {
        case 3:
          while (1) {
            do {
              int u;
              u = t + hits;
              if (u > limit) goto found;
              hits++;
              /* Leaves the do, the while and the switch in one jump; a break would end just the do
                 loop. */
              goto next;
            } while (1);
          }
        case 5:
          hits = hits + 2;
          break;
        default:
          break;
      }
    next:
      ;
    }
  }
  return -1;
found:
  return i * 100 + j * 10 + hits;
}

int classify(int v) {
  int r;
  r = 0;
  /* Enters the switch at a label inside case 1, past the dispatch: -4 gives scratch -12 and the
     result -6. */
  if (v < 0) goto negative;
  switch (v) {
    int scratch;
    case 0:
      r = 100;
      break;
    case 1:
    negative:
      scratch = v * 3;
      r = scratch + gcd(12, 18);
      break;
    default:
      scratch = v;
      r = -scratch;
  }
  return r;
}

int main() {
  int x;
  int total;
  printf("%d %d %d\n", gcd(48, 36), gcd(17, 5), gcd(0, 9));
  printf("%d %d\n", primes_below(30), primes_below(100));
  printf("%d %d %d\n", search(10), search(25), search(1000));
  printf("%d %d %d %d\n", classify(0), classify(1), classify(-4), classify(7));
  x = 0;
  total = 0;
outer:
  if (x == 4) goto end;
  {
    int y;
    y = 0;
  inner:
    /* The inner loop adds x * (0 + 1 + 2), so x from 0 to 3 gives 0 + 3 + 6 + 9 = 18. */
    total = total + x * y;
    y++;
    if (y < 3) goto inner;
  }
  x++;
  goto outer;
end:
  printf("total %d\n", total);
  x = 0;
  /* Labels have their own name space, so this label and the variable x do not clash; the loop ends
     with x at 5. */
  x: x++;
  if (x < 5) goto x;
  printf("x %d\n", x);
  return 0;
}
