/* typedef names: at file scope and in blocks, hidden by an inner
   declaration (a variable, a parameter), redeclared as a member name,
   T * x; at the start of a block, type names of pointers, arrays and
   functions, and a typedef repeated with its type. */
int printf(char *fmt, ...);

typedef int T;
typedef T *TP;
typedef int ARR[3];
typedef int FN(int);
typedef struct pair { T first, second; } pair;
typedef unsigned long ulong;
typedef int T;

int twice(int v) { return 2 * v; }
int apply(FN *f, T v) { return f(v); }
int hidden(void) { int T = 41; return T + 1; }
int param(T T) { return T * 3; }
struct holder { T T; ARR values; };

int main(void) {
  T * x;
  T a = 5;
  TP p;
  ARR arr;
  pair pr;
  struct holder h;
  ulong big;
  x = &a;
  p = x;
  arr[0] = 1; arr[1] = 2; arr[2] = 3;
  pr.first = 10; pr.second = 20;
  h.T = 7; h.values[2] = 9;
  big = 4000000000u;
  printf("%d %d %d %d %d\n", *x, *p, arr[2], pr.first + pr.second, (int)sizeof(ARR));
  printf("%d %d %d %d %d\n", hidden(), param(4), apply(twice, 21), h.T, h.values[2]);
  printf("%lu %d\n", big, (int)sizeof(pair));
  {
    typedef double T;
    T d = 2.5;
    printf("%g %d\n", d, (int)sizeof(T));
    {
      int T;
      T = 3;
      printf("%d\n", T * 2);
    }
    printf("%d\n", (int)sizeof(T));
  }
  {
    T T = 8;
    printf("%d\n", T);
  }
  printf("%d\n", (int)sizeof(T));
  return 0;
}
