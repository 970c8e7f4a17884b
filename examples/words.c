/* The larger language: prototypes with ..., unsigned arithmetic, ?:, && and ||,
   compound assignment, casts, sizeof, local initializers, static, goto. */
int printf(char *fmt, ...);
double sqrt(double);
static int counter = 0;
unsigned hash(char *s)
{
  unsigned h = 5381;
  while (*s)
    h = h * 33u ^ (unsigned char)*s++;
  return h;
}
int classify(int n) { return n < 0 ? -1 : n > 0; }
int main(void)
{
  int i, total = 0;
  char *words[3];
  words[0] = "alpha"; words[1] = "beta"; words[2] = "gamma";
  for (i = 0; i < 3; i++) {
    total += hash(words[i]) % 1000;
    if (i == 1 && total > 10 || !counter) counter++;
  }
  printf("%d %d %d %u\n", total, counter, classify(-5), hash("x") >> 3);
  printf("%.3f %d\n", sqrt(2), (int)sizeof(words));
  i = 0;
again:
  if (++i < 5) goto again;
  printf("%d\n", i);
  return 0;
}
