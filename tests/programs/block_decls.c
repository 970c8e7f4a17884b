/* C99's blocks: declarations after statements, each name in scope from its
   declarator on and initialized where it stands; the declaration of a for
   loop, scoped to the loop; shadowing in both; goto forwards past a
   declaration and backwards before one; declarations between the cases of
   a switch. */
int printf(char *fmt, ...);

int twice(int v) { return v + v; }

int mixed(int n) {
  int s = n;
  s = twice(s);
  int t = s + 1, u = t * 2;  /* t is in scope for u's initializer */
  s = s + t + u;
  double d = s / 4.0;
  printf("mixed %d %d %d %.2f\n", s, t, u, d);
  int n2 = n * n;
  return s + n2;
}

int loops(void) {
  int total = 0;
  for (int i = 0; i < 4; i++) total += i;
  for (int i = 10, j = 0; i > j; i -= 3, j++) total += i * j;
  int i = 100;  /* the loops' i are gone */
  for (int i = 0; i < 2; i++) {
    int i = 7;  /* the body is a block of its own */
    total += i;
  }
  for (int k = twice(2); k; k--) {
    total += k;
    int sq = k * k;
    total += sq;
  }
  printf("loops %d %d\n", total, i);
  return total;
}

int shadow(void) {
  int x = 1;
  int r = x;
  {
    r = r * 10 + x;
    int x = 2;
    r = r * 10 + x;
    {
      r = r * 10 + x;
      int x = 3;
      r = r * 10 + x;
    }
    r = r * 10 + x;
  }
  r = r * 10 + x;
  return r;
}

int jumps(int n) {
  int visits = 0;
  goto first;
  int skipped = 99;
first:
  skipped = 5;  /* its storage exists though its initializer was jumped over */
  visits += skipped;
again:
  visits++;
  int k = visits * 2;
  if (k < 20 && n > 0) {
    n--;
    goto again;
  }
  printf("jumps %d %d %d\n", visits, k, n);
  return visits;
}

int cases(int which) {
  int r = 0;
  switch (which) {
    case 0:
      r = 1;
      int y = 10;
      r += y;
      break;
    case 1:
      y = 20;  /* jumped past y's initializer: y is assigned before use */
      r = y + 2;
      int z = r * 3;
      r += z;
      /* fall through */
    default:
      r += 1000;
  }
  return r;
}

int main() {
  printf("%d\n", mixed(3));
  printf("%d\n", loops());
  printf("%d\n", shadow());
  int j3 = jumps(3);
  int j0 = jumps(0);
  printf("%d %d\n", j3, j0);
  printf("%d %d %d\n", cases(0), cases(1), cases(2));
  int last = 0;
  for (int round = 0; round < 3; round++) {
    int here = round * 11;
    last += here;
  }
  printf("last %d\n", last);
  return 0;
}
