/* Chars: arithmetic with wrap-around on assignment, comparisons, char parameters and results, strings
   walked as char arrays, unsigned chars stored and read back. */
int printf();
int putchar();

/* Codes from 'a' to 'z' move to capitals, so 'x' gives 'X'; other characters come back unchanged. */
char upper(char c) {
  if (c >= 'a')
    if (c <= 'z') return c - 'a' + 'A';
  return c;
}

/* Digits have consecutive codes, so '4' gives 4; the argument must be a digit. */
int digit_value(char c) { return c - '0'; }

char buf[32];
unsigned char ubytes[4] = {200, 100, 255, 0};

void put_string(char *s) {
  while (*s) {
    putchar(*s);
    s++;
  }
  putchar('\n');
}

int main() {
  char c;
  char *s;
  int i;
  int n;
  unsigned char u;
  c = 'x';
  printf("%c %d\n", upper(c), c);
  c = 127;
  /* The sum 128 is an int and wraps to -128 when stored in a signed 8-bit char. */
  c = c + 1;
  printf("%d\n", c);
  /* 300 is 256 + 44, so c keeps 44. */
  c = 300;
  printf("%d\n", c);
  s = "4096";
  n = 0;
  while (*s) {
    /* The number grows digit by digit: 4, 40, 409, 4096. */
    n = n * 10 + digit_value(*s);
    s++;
  }
  printf("%d\n", n);
  s = "Hello, World";
  i = 0;
  while (*s) {
    buf[i] = upper(*s);
    s++;
    i++;
  }
  /* The loop stops before copying the zero, and put_string needs one to stop at. */
  buf[i] = 0;
  put_string(buf);
  for (c = 'a'; c < 'g'; c++) putchar(c);
  putchar('\n');
  u = 300;
  i = u;
  printf("%d\n", i);
  u = ubytes[0];
  n = u;
  i = ubytes[2];
  printf("%d %d\n", n, i);
  if (ubytes[3]) printf("zero byte is true\n");
  if (ubytes[2]) printf("byte 255 is true\n");
  c = -5;
  if (c < 0) printf("negative %d\n", c);
  printf("%c%c%c\n", 'o', 'k', '!');
  return 0;
}
