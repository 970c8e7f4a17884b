/* Variable-length arrays: sized by parameters and expressions, sizeof read
   at run time, several dimensions and pointers to them, parameters of
   variably modified type, and storage given back at the end of each block
   and on every jump out of it: a loop of a million iterations that declares
   one keeps its stack (the array's address stays the same), and so do
   continue, break, goto and return out of such blocks. */
int printf(char *fmt, ...);

int calls;
int next(int v) { calls++; return v; }

int sum(int n) {
  int a[n];
  for (int i = 0; i < n; i++) a[i] = i * 2;
  int s = 0;
  for (int i = 0; i < n; i++) s += a[i];
  printf("sum: sizeof a %u, sizeof a[0] %u\n", (unsigned)sizeof a, (unsigned)sizeof a[0]);
  return s;
}

unsigned long million(int n) {
  unsigned long first = 0, moved = 0, checksum = 0;
  for (int k = 0; k < 1000000; k++) {
    char buf[n];
    unsigned long here = (unsigned long)buf;
    if (k == 0) first = here;
    if (here != first) moved++;
    buf[0] = (char)k;
    buf[n - 1] = 1;
    checksum += (unsigned char)buf[0] + buf[n - 1];
    if (k % 5 == 0) continue;
    checksum++;
  }
  printf("million: moved %lu times\n", moved);
  return checksum;
}

int matrix(int n, int m) {
  int b[n][m];
  for (int i = 0; i < n; i++)
    for (int j = 0; j < m; j++) b[i][j] = i * 10 + j;
  int (*p)[m] = b;
  p++;
  printf("matrix: %u %u %d %d\n", (unsigned)sizeof b, (unsigned)sizeof b[0], p[0][1], (int)(p - b));
  p += 1;
  printf("matrix: %d %d\n", (*p)[m - 1], (int)(p - b));
  p--;
  int (*q)[m] = b + (n - 1);
  printf("matrix: %d %d %u\n", (int)(q - p), q[0][0], (unsigned)sizeof(int[n][m]));
  int c = 0;
  for (int i = 0; i < n; i++) c += b[i][m - 1];
  return c;
}

void fill(int n, int m, int a[n][m]) {
  for (int i = 0; i < n; i++)
    for (int j = 0; j < m; j++) a[i][j] = i * 100 + j;
  printf("fill: sizeof a[0] %u\n", (unsigned)sizeof a[0]);
}

double trace(int n, double t[n][n]) {
  double s = 0;
  for (int i = 0; i < n; i++) s += t[i][i];
  return s;
}

int jumps(int n) {
  int total = 0;
  for (int i = 0; i < 200000; i++) {
    char a[n];
    a[0] = 1;
    {
      int x = 5;
      char b[n + 1];
      b[n] = 2;
      x += b[n];
      for (int j = 0; j < 3; j++) {
        char c[j + 1];
        c[j] = 1;
        if (j == 1) continue;
        if (j == 2) break;
        total += c[j];
      }
      if (i % 3 == 0) continue;
      total += x + a[0];
    }
    if (i % 7 == 0) goto again;
    total++;
  again:;
  }
  return total;
}

int back(int n) {
  int t = 0, k = 0;
top:
  if (k < 100000) {
    int v[n];
    v[n - 1] = k;
    t += v[n - 1] & 1;
    k++;
    goto top;
  }
  return t;
}

int early(int n, int which) {
  int m[n];
  for (int i = 0; i < n; i++) m[i] = i * i;
  switch (which) {
    case 0:
      return m[0];
    case 1: {
      int q[n];
      q[0] = m[n - 1];
      return q[0];
    }
    default:
      break;
  }
  return -1;
}

void order(void) {
  int r[next(2)][next(3)];
  printf("order: %u %d\n", (unsigned)sizeof r, calls);
  unsigned s = sizeof(double[next(4)][2]);
  printf("order: %u %d\n", s, calls);
  int (*w)[next(5)] = (int (*)[next(5)])r;
  printf("order: %u %d\n", (unsigned)sizeof *w, calls);
}

int main() {
  printf("%d\n", sum(5));
  printf("%lu\n", million(1000));
  printf("%d\n", matrix(3, 4));
  int x[3][4];
  fill(3, 4, x);
  printf("%d %d %d\n", x[0][0], x[1][2], x[2][3]);
  int k = 5;
  int v[k][k];
  fill(k, k, v);
  printf("%d\n", v[4][4]);
  double d[2][2] = {{1.5, 2}, {3, 4.25}};
  printf("%g\n", trace(2, d));
  printf("%d\n", jumps(10));
  printf("%d\n", back(64));
  printf("%d %d %d\n", early(5, 0), early(5, 1), early(5, 2));
  order();
  return 0;
}
