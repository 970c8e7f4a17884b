/* Declares objects by storage class, with unsized arrays, nested initialisers and an inner block
   that hides outer names. */
extern int counter;
extern int table[];
static int hidden = 3;
static double ratio;
int sized[] = {1, 2, 3};
int grid[][2] = {{1}, {2, 3}};
int lonely[];
int add(int, int);
int none(void);
int apply(int f(int), int v[], char *argv[]);
int second(int, int b) { return b; }
int main(void) {
  int a = 1, b = a + 1;
  int v[4] = {a, b};
  int m[2][3] = {{1}, {4, 5, 6}};
  int u[] = {7, 8};
  double d = b;
  extern int counter;
  {
    int c = a;
    /* c was read from the outer a and is 1; from here this a hides it and becomes 2. */
    int a = c * 2;
    int w[2] = {a, c, 9};
    int x = {1};
  }
  return v[1] + m[1][2] + u[1] + second(a, b) + (int)d;
}
