/* Block-scope arrays: one and two dimensions beside scalars, in the function's block and in nested
   blocks, passed to functions, and block-scope function declarations. */
int printf();

int total(int *v, int n) {
  int i;
  int s;
  s = 0;
  for (i = 0; i < n; i++) s = s + v[i];
  return s;
}

int main() {
  char c;
  int m[2][3];
  double d[4];
  int i;
  int j;
  int square(int x);
  c = 'q';
  for (i = 0; i < 2; i++)
    for (j = 0; j < 3; j++) m[i][j] = square(i + j);
  for (i = 0; i < 4; i++) d[i] = i * 0.25;
  printf("%c %d %d %d\n", c, m[0][2], m[1][2], total(m[1], 3));
  printf("%f %f\n", d[1] + d[3], d[2]);
  {
    char word[6];
    int k[3];
    word[0] = 'a';
    word[1] = 'r';
    word[2] = 'r';
    word[3] = 'a';
    word[4] = 'y';
    word[5] = 0;
    for (i = 0; i < 3; i++) k[i] = total(m[0], i + 1);
    printf("%s %d %d %d\n", word, k[0], k[1], k[2]);
  }
  return 0;
}

int square(int x) { return x * x; }
