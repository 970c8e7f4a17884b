/* Chains the loop forms and a switch: f(20) sums the even numbers up to 10 to 30, leaves n at 3,
   and case 3 makes it 32. */
int printf();
int f(int n) {
  int i;
  int s;
  s = 0;
  for (i = 0; i < n; i++) {
    if (i % 2) continue;
    if (i > 10) break;
    s = s + i;
  }
  while (n > 0) n--;
  do { n++; } while (n < 3);
  switch (n) {
    case 1: s++;
    case 3: { int k; k = 2; s = s + k; } break;
    default: s--;
  }
  for (;;) { break; }
  if (s) return s; else return -s;
}
int main() { printf("%d\n", f(20)); return 0; }
