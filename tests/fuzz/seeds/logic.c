/* Nests short-circuit, conditional and compound assignment operators over several operand types. */
int x, y, *p; double d; unsigned u; short s; char c;
int f(int a) { return a && x || !y && (a ? x : y); }
int main() {
  /* 1 && 2 already gives 1, so || skips its right side and y becomes 0. */
  x = 1 && 2 || 0; y = !x; u = ~u >> 3 << 2 & 255 ^ 7 | 8;
  x = (x > 1 ? d : u) && p || (s ? c : 'z');
  x += y; x -= 1; x *= 3; x /= 2; x %= 5; x <<= 2; x >>= 1; x &= 7; x ^= 1; x |= 16;
  p += 1; p -= 1; c += 1; s *= 2; d /= 3;
  return f(x) ? x : y;
}
