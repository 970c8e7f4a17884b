/* Function pointers: global and local pointer variables, calls through them written fp(x) and (*fp)(x),
   functions passed as arguments and returned, a table of function pointers. */
int printf();

int add(int a, int b) { return a + b; }
int sub(int a, int b) { return a - b; }
int mul(int a, int b) { return a * b; }

int (*global_op)(int a, int b);
int (*ops[3])(int a, int b);

int apply(int (*f)(int a, int b), int x, int y) { return f(x, y); }

/* Folds from the left with acc as first operand: add from 0 gives 15 over the five values, mul
   from 1 gives 120. */
int fold(int (*f)(int a, int b), int *v, int n, int start) {
  int i;
  int acc;
  acc = start;
  for (i = 0; i < n; i++) acc = (*f)(acc, v[i]);
  return acc;
}

/* Takes an int and returns a pointer to a function of two ints; a value other than 0 or 1 selects
   mul. */
int (*pick(int which))(int a, int b) {
  if (which == 0) return add;
  if (which == 1) return sub;
  return mul;
}

double scale(double x) { return x * 3.0; }

/* The second call gets the first one's result: scale turns 1.5 into 4.5 and then 13.5. */
double twice(double (*g)(double x), double x) { return g(g(x)); }

int values[5] = {1, 2, 3, 4, 5};

int main() {
  int (*op)(int a, int b);
  int i;
  /* A function name converts to its address, so no & is needed; the two call forms below print 7
     and -7. */
  op = sub;
  printf("%d %d\n", op(10, 3), (*op)(3, 10));
  global_op = mul;
  printf("%d\n", global_op(6, 7));
  printf("%d %d %d\n", apply(add, 2, 3), apply(sub, 2, 3), apply(mul, 2, 3));
  printf("%d %d\n", fold(add, values, 5, 0), fold(mul, values, 5, 1));
  ops[0] = add;
  ops[1] = sub;
  ops[2] = mul;
  /* The table must be filled before this loop, which prints 10, 6 and 16. */
  for (i = 0; i < 3; i++) printf("%d ", ops[i](8, 2));
  printf("\n");
  for (i = 0; i < 3; i++) printf("%d ", pick(i)(5, 4));
  printf("\n");
  printf("%f\n", twice(scale, 1.5));
  return 0;
}
