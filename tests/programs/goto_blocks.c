/* goto into and out of blocks whose variables must survive calls and nested
   expressions: forwards into a block, backwards within it, out of it, and
   backwards into an earlier block from after a sibling block. */
int printf(char *fmt, ...);

int twice(int v) { return v + v; }
int sum3(int a, int b, int c) { return a + b + c; }
double scale(double d, int k) { return d * k; }

int main() {
  int round;
  int visits;
  round = 0;
  visits = 0;
  goto enter;
  printf("skipped\n");
  {
    int a;
    double d;
    int b;
  enter:
    a = round + 1;
    b = twice(a) * 10 + sum3(a, twice(a), sum3(1, 2, a));
    d = scale(a / 4.0, twice(b));
    printf("round %d: a=%d b=%d d=%.2f sum=%d\n", round, a, b, d, sum3(a, twice(b), sum3(a, b, twice(a))));
    round++;
    if (round < 3) goto enter;
    visits = visits + a + b;
    if (visits > 0) goto after;
    printf("skipped too\n");
  }
after:
  {
    int c[4];
    int i;
    char tag;
    i = 0;
    tag = 'a' + round;
  fill:
    c[i] = twice(i) + sum3(i, twice(i), i * i);
    i++;
    if (i < 4) goto fill;
    printf("%c %d %d %d %d\n", tag, c[0], c[1], c[2], c[3]);
  }
  if (round < 5) {
    round = round + 1;
    goto enter;
  }
  printf("done %d %d\n", round, visits);
  return 0;
}
