/* Pointer walks: through arrays and strings, pointer differences, pointers to pointers, swapping through pointers. */
int printf();

int data[8] = {4, 8, 15, 16, 23, 42, 7, 1};
char text[12] = {'p', 'o', 'i', 'n', 't', 'e', 'r', 's', 0};
double ds[3] = {1.5, 2.5, 3.5};

void swap(int *a, int *b) {
  int t;
  t = *a;
  *a = *b;
  *b = t;
}

/* Walks p to the terminating zero; the difference of the two char pointers is the length, 8 for
   text. */
int length(char *s) {
  char *p;
  p = s;
  while (*p) p++;
  return p - s;
}

/* The first element is read before the loop, so n must be at least 1; end is one past the last
   element and is not read. */
int max_of(int *p, int n) {
  int *end;
  int best;
  end = p + n;
  best = *p;
  while (p < end) {
    if (*p > best) best = *p;
    p++;
  }
  return best;
}

/* hi points at the last element, not past it; the ends swap and close in until they meet or cross. */
void reverse(int *lo, int *hi) {
  while (lo < hi) {
    swap(lo, hi);
    lo++;
    hi--;
  }
}

int main() {
  int x;
  int y;
  int *p;
  int **pp;
  double *dp;
  char *s;
  x = 1;
  y = 2;
  swap(&x, &y);
  printf("%d %d\n", x, y);
  printf("len %d\n", length(text));
  s = "a literal string";
  printf("len %d\n", length(s));
  printf("max %d\n", max_of(data, 8));
  reverse(data, data + 7);
  for (p = data; p < data + 8; p++) printf("%d ", *p);
  printf("\n");
  p = &data[2];
  /* Through pp the next two lines set data[2] to 100, then move p itself to data[3], so 100, 23
     and 3 are printed. */
  pp = &p;
  **pp = 100;
  *pp = *pp + 1;
  printf("%d %d %d\n", data[2], *p, p - data);
  dp = ds;
  dp++;
  printf("%f %f\n", *dp, dp[1]);
  s = text;
  while (*s) {
    /* text has just lower-case letters before its zero, so subtracting 32 gives ASCII capitals. */
    printf("%c", *s - 32);
    s++;
  }
  printf("\n");
  return 0;
}
