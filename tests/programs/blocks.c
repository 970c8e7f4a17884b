/* Blocks skipped and repeated: blocks with their own variables behind if, else and continue, entered
   on every iteration of long loops, nested, and variables that must survive calls and nested
   expressions while other blocks were skipped. */
int printf();

int deep(int a, int b, int c) { return a * 100 + b * 10 + c; }

int sum_blocks(int n) {
  int i;
  int s;
  s = 0;
  for (i = 0; i < n; i++) {
    int sq;
    double half;
    sq = i * i;
    half = sq / 2.0;
    if (i % 2) {
      int odd;
      odd = sq + 1;
      s = s + odd;
      continue;
    }
    {
      int even;
      even = half;
      s = s + even;
    }
  }
  return s;
}

int main() {
  int i;
  int total;
  total = 0;
  if (total) {
    int skipped;
    double also_skipped;
    skipped = 1;
    also_skipped = 2.0;
    total = skipped + also_skipped;
  } else {
    int kept;
    int other;
    kept = 7;
    other = 3;
    total = deep(kept, other, deep(1, 2, 3) % 10) + kept * other;
    printf("%d %d %d\n", kept, other, total);
  }
  {
    int a;
    int b;
    a = 11;
    if (a > 100) {
      int never;
      never = 0;
      a = never;
    }
    b = deep(a, a + 1, deep(a, 0, 0) / 1000);
    printf("%d %d\n", a, b);
  }
  printf("%d\n", sum_blocks(10));
  total = 0;
  for (i = 0; i < 10000000; i++) {
    int step;
    step = i % 7;
    total = total + step;
  }
  printf("%d\n", total);
  i = 0;
  while (i < 1000000) {
    double x;
    int y;
    x = i;
    y = x * 2.0;
    i = y / 2 + 1;
  }
  printf("%d\n", i);
  return 0;
}
