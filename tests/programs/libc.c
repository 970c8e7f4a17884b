/* Calls to the C library: printf with int, char, string and double arguments, puts, putchar, strlen,
   strcmp, strcpy, sprintf, atoi, abs, and qsort calling back a comparison function compiled here. */
int printf();
int puts();
int putchar();
int strlen();
int strcmp();
char *strcpy();
int sprintf();
int atoi();
int abs();
void qsort();

char buf[64];
int numbers[8] = {42, -7, 19, 0, 3, 3, -100, 8};

int compare(int *a, int *b) { return *a - *b; }

int main() {
  int i;
  double d;
  char c;
  d = 2.5;
  c = 'Z';
  printf("%d %s %c %f %5.2f|%-4d|\n", 12, "str", c, d, d * d, -3);
  puts("from puts");
  putchar('!');
  putchar('\n');
  printf("%d %d\n", strlen("twelve chars"), strlen(""));
  printf("%d %d %d\n", strcmp("abc", "abd") < 0, strcmp("b", "a") > 0, strcmp("same", "same"));
  strcpy(buf, "copied");
  printf("%s %d\n", buf, strlen(buf));
  sprintf(buf, "%d-%s-%f", 7, "x", 0.25);
  puts(buf);
  printf("%d %d %d\n", atoi("1234"), atoi("-56"), abs(-9));
  qsort(numbers, 8, 4, compare);
  for (i = 0; i < 8; i++) printf("%d ", numbers[i]);
  printf("\n");
  return 0;
}
