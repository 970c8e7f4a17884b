/* Pointers: walking a string, swapping through pointers, and a reference
   parameter (declared with &; the caller passes the address). */
int printf();

int length(char *s) {
  char *p;
  p = s;
  while (*p) p++;
  return p - s;
}

void swap(int *a, int *b) {
  int t;
  t = *a;
  *a = *b;
  *b = t;
}

void twice(int &r) { r = r * 2; }

int main() {
  int x;
  int y;
  x = 3;
  y = 4;
  swap(&x, &y);
  twice(&x);
  printf("x = %d, y = %d\n", x, y);
  printf("length = %d\n", length("pointers"));
  return 0;
}
