/* Enumerations: constants with explicit values and the implicit increment,
   a trailing comma, constants in case labels, array sizes, initializers
   and folding, objects compatible with unsigned int (no negative
   enumerator) or with int, tags in blocks. */
int printf(char *fmt, ...);

enum color { RED, GREEN = 5, BLUE, };
enum sign { MINUS = -1, ZERO, PLUS };
enum { COUNT = 4, TWICE = COUNT * 2 };
enum big { HIGH = 2147483647 };
int table[TWICE];
int sized[BLUE - GREEN + 2] = { RED, GREEN, BLUE };
enum color favourite = BLUE;
enum sign global_sign;

const char *name(enum color c) {
  switch (c) {
    case RED: return "red";
    case GREEN: return "green";
    case BLUE: return "blue";
  }
  return "?";
}

enum sign compare(int a, int b) { return a < b ? MINUS : a > b ? PLUS : ZERO; }

int main(void) {
  enum color c;
  enum sign s;
  enum color colors[3];
  int i;
  c = GREEN;
  s = compare(1, 2);
  printf("%d %d %d %d %d %d\n", RED, GREEN, BLUE, MINUS, ZERO, PLUS);
  printf("%s %s %s\n", name(c), name(favourite), name(RED));
  printf("%d %d %d\n", (int)sizeof table / (int)sizeof table[0], (int)sizeof sized, (int)sizeof(enum color));
  printf("%d %d\n", s, compare(3, 3));
  /* P - 2 < 0 for a constant is 1 (int); for an object holding 1 of an
     enumeration compatible with unsigned int it is 0. */
  c = 1;
  printf("%d %d %d\n", GREEN - 10 < 0, c - 2 < 0, s - 2 < 0);
  colors[0] = BLUE; colors[1] = RED; colors[2] = colors[0];
  for (i = 0; i < 3; i++) printf("%s ", name(colors[i]));
  printf("\n");
  c = BLUE; c++; printf("%d\n", c);
  c += 2; printf("%d\n", c);
  global_sign = PLUS;
  printf("%d %d %d\n", global_sign, HIGH, sized[2]);
  {
    enum color { CYAN = 10, MAGENTA };
    enum color inner = MAGENTA;
    printf("%d %d\n", inner, RED);
  }
  printf("%d\n", (int)(enum sign)3);
  return 0;
}
