/* Jumps into, within and out of blocks, loops and a switch. */
int printf(char *fmt, ...);
int g(int n) {
  int i;
  i = 0;
  goto start;
  {
    int a; double d;
  /* The goto above enters the block here, past its declarations, so a and d are set after the
     label. */
  start:
    a = i + n;
    d = a * 0.5;
  again: back:
    if (d < 10) { d = d + a; goto again; }
    switch (a) {
      int t;
      l1: case 1: t = 2; goto out;
      default: t = 3; break;
    }
  }
out:
  while (i < 3) { i++; if (i == 2) goto out; }
  do { x: ; } while (0);
  for (;;) { goto y; }
y: return i;
}
int h() { goto nowhere; dup: ; dup: ; return 0; }
int main() { i: printf("%d\n", g(4)); return h(); }
