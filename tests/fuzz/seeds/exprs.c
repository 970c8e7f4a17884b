/* Applies arithmetic, bitwise, comparison, logical and comma operators to a few variables and
   prints them. */
int printf();
int g;
int main() {
  int a;
  int b;
  double x;
  char c;
  unsigned u;
  a = 5;
  /* 5 * 3 / 2 % 7 is 0, so b becomes 0 + 5 + ~5, which is -1. */
  b = a * 3 / 2 % 7 - -a + ~a;
  b += a; b -= 1; b *= 2; b /= 3; b %= 5; b <<= 2; b >>= 1; b &= 7; b |= 8; b ^= 3;
  x = a + 0.5;
  x = x * x - x / 2.0;
  c = 'z' - 1;
  u = a;
  a = a < b && b > 0 || !a;
  a = a == b ? a : b != 0;
  a = (a, b);
  a = sizeof(int) + sizeof a;
  a = (char)a + (int)x;
  g++; ++g; g--; --g;
  printf("%d %d %f %c %u %d\n", a, b, x, c, u, g);
  return a <= b >= 0;
}
