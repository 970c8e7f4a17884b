/* Reads and writes ints through references, pointers and a pointer to a pointer. */
int printf();
int arr[10];
void swap(int &a, int &b) { int t; t = a; a = b; b = t; }
int sum(int *p, int n) { int s; s = 0; while (n--) s += *p++; return s; }
int main() {
  int x;
  int y;
  int *p;
  int **pp;
  char *s;
  x = 1; y = 2;
  swap(x, y);
  p = &x;
  pp = &p;
  **pp = 7;
  p = arr + 3;
  *p = 4;
  /* p is arr + 3, so this sets arr[4], the element printed last. */
  p[1] = 5;
  s = "abc";
  printf("%d %d %d %d %c %d\n", x, y, sum(arr, 10), p - arr, s[1], *(arr + 4));
  return 0;
}
