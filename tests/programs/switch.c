/* Switch: fall-through, default in the middle, break, no default, negative and character cases,
   switch inside a loop with continue, nested switches. */
int printf();

/* Case 1 falls into case 2 and gives 11; the default falls into case -3 and gives 99, while -3
   itself gives 100. */
int classify(int n) {
  int r;
  r = 0;
  switch (n) {
    case 1:
      r = r + 1;
    case 2:
      r = r + 10;
      break;
    default:
      r = -1;
    case -3:
      r = r + 100;
      break;
    case 4:
      return 44;
  }
  return r;
}

int vowels(char *s) {
  int n;
  n = 0;
  while (*s) {
    switch (*s) {
      case 'a':
      case 'e':
      case 'i':
      case 'o':
      case 'u':
        n++;
        break;
      case ' ':
        /* continue goes straight to the while test and skips the s++ below, so a space must be
           stepped over here. */
        s++;
        continue;
    }
    s++;
  }
  return n;
}

int nested(int a, int b) {
  switch (a) {
    case 0:
      switch (b) {
        case 0: return 0;
        case 1: return 1;
      }
      return 2;
    case 1:
      switch (b) {
        default: return 3;
        /* This break leaves just the inner switch, so b of 5 goes on to return 4, although the
           default stands first. */
        case 5: break;
      }
      return 4;
  }
  return 5;
}

int main() {
  int i;
  int j;
  for (i = -4; i <= 5; i++) printf("%d:%d ", i, classify(i));
  printf("\n");
  printf("%d\n", vowels("a quick brown fox jumps over the lazy dog"));
  /* j takes 0 and 5, so the calls print 023455. */
  for (i = 0; i < 3; i++)
    for (j = 0; j < 6; j = j + 5) printf("%d", nested(i, j));
  printf("\n");
  i = 0;
  j = 0;
  while (i < 10) {
    switch (i % 3) {
      case 0:
        j = j + 1;
        break;
      case 1:
        /* continue skips the i++ below, so i visits 0, 1, 3, 4, 6, 7 and 9, and the loop ends with
           i at 10 and j at 4. */
        i = i + 2;
        continue;
    }
    i++;
  }
  printf("%d %d\n", i, j);
  return 0;
}
