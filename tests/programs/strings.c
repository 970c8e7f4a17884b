/* String literals are arrays of char: subscripted, added to, dereferenced,
   compared with pointers and measured with sizeof; adjacent literals are
   one; wide literals hold the code points of the source. */
int printf(const char *fmt, ...);
int puts(const char *s);

/* The lowest four bits of v as a hex digit, and the next four. */
char low_digit(unsigned v) { return "0123456789abcdef"[v & 15]; }
char high_digit(unsigned v) { return "0123456789ABCDEF"[v >> 4 & 15]; }

const char *weekday(int d) {
  return d == 0 ? "Sunday" : d == 1 ? "Monday" : "some other day";
}

/* The length of s, counted through its pointer. */
int length(const char *s) {
  const char *p = s;
  while (*p) p++;
  return p - s;
}

int main(void) {
  const char *greeting = "hello, " "world"
                         "!";
  const char *tail = "abcdef" + 3;
  long *wide = L"wide" L" text";
  char c = *"xyz";
  int i;
  for (i = 0; i < 256; i += 37) printf("%c%c ", high_digit(i), low_digit(i));
  printf("\n%s %s %c %c\n", greeting, tail, c, "xyz"[2]);
  printf("%d %d %d %d\n", (int)sizeof "abc", (int)sizeof "", (int)sizeof("a" "bc"), (int)sizeof L"ab");
  printf("%d %d %d\n", (int)sizeof("\x41" "B"), (int)sizeof("\1" "23"), length("\x41" "B" "\1" "23"));
  printf("%s|%s|%d\n", "\x41" "B", "\061" "2", "\1" "23"[0]);
  printf("%d %d %d\n", greeting == greeting + 0, tail > greeting || tail <= greeting, "abc" != 0);
  printf("%s %s %s\n", weekday(0), weekday(1), weekday(5));
  printf("%ls|%d|%d|%ld|%ld\n", wide, length("tab\there"), (int)sizeof(L'x'), wide[3], wide[9]);
  printf("%ld %ld %ld %ld\n", (long)L'a', (long)L'\x41', (long)L"\u00e9\U0001F600"[0], (long)L"\u00e9\U0001F600"[1]);
  printf("%d %d %d %d\n", "\a"[0], "\x7f"[0], "\177"[0], "\18"[0]);
  printf("%d %d\n", (int)sizeof "caf\u00e9", "\u00e9"[0]);
  puts("a literal" " in two pieces");
  return 0;
}
