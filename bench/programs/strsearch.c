/* String searching: every occurrence of several words in a long text, by
   the naive method and by Horspool's. */
int printf(const char *, ...);

char text[4000001];
int shift[256];

int length(char *s) {
  int n;
  n = 0;
  while (s[n] != 0) n++;
  return n;
}

int naive(char *t, int n, char *w, int m) {
  int i;
  int j;
  int count;
  count = 0;
  for (i = 0; i + m <= n; i++) {
    j = 0;
    while (j < m && t[i + j] == w[j]) j++;
    if (j == m) count++;
  }
  return count;
}

int horspool(char *t, int n, char *w, int m) {
  int i;
  int j;
  int count;
  for (i = 0; i < 256; i++) shift[i] = m;
  /* Later occurrences overwrite earlier ones, keeping the smallest shift. The word's last
     character is left out, as it would give a shift of 0 and stall the search. For "abcab", a gets
     1, b gets 3 and c gets 2; others keep 5. */
  for (i = 0; i < m - 1; i++) shift[w[i] & 255] = m - 1 - i;
  count = 0;
  i = 0;
  while (i + m <= n) {
    j = m - 1;
    while (j >= 0 && t[i + j] == w[j]) j--;
    if (j < 0) count++;
    /* The text character under the window's end picks the shift, after a match too, so overlapping
       occurrences count. The mask keeps the index non-negative where char is signed. */
    i += shift[t[i + m - 1] & 255];
  }
  return count;
}

int main(void) {
  int n;
  int i;
  unsigned seed;
  int a;
  int b;
  char *words[4];
  char *letters;
  letters = "abcab";
  n = 4000000;
  seed = 7;
  for (i = 0; i < n; i++) {
    seed = seed * 1664525u + 1013904223u;
    text[i] = letters[(seed >> 24) % 5u];
  }
  /* The naive call measures the text with length, which stops at this zero. */
  text[n] = 0;
  words[0] = "abcab";
  words[1] = "aabbcc";
  words[2] = "cabbacab";
  words[3] = "bca";
  a = 0;
  b = 0;
  for (i = 0; i < 4; i++) {
    a = a * 3 + naive(text, length(text), words[i], length(words[i]));
    b = b * 3 + horspool(text, n, words[i], length(words[i]));
  }
  printf("%d %d\n", a, b);
  return 0;
}
