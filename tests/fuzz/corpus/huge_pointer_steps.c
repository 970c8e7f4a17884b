/* Steps pointers by huge amounts: 2147483647 ints of four bytes are 8589934588 bytes, past 32
   bits. */
int main() {
  int *p;
  int (*q)[1000000000][100];
  double *r;
  int x;
  p = p + 2147483647;
  p = p - -2147483648;
  q++;
  --q;
  q = q + 1000;
  x = r - r;
  x = sizeof(char[2147483647][2]);
  switch (x) { case -2147483647 - 1: ; case 2147483647: ; }
  return x;
}
