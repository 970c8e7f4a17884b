/* Function definitions, calls and variable-argument built-ins that break C's rules, among them a
   repeated parameter, conflicting parameter types and missing arguments. */
int f(int n) { __builtin_va_list ap; __builtin_va_start(ap, n); return __builtin_va_arg(ap, char); }
int g(int a, int b, ...) { __builtin_va_list ap; __builtin_va_start(ap, a); __builtin_va_arg(ap, void); return 0; }
int h(a, a) int a; int b; static int a; { return 0; }
int k(int, int); int k(a) double a; { return 0; }
inline int x;
int m(void); void n() { m(1); k(); __builtin_va_end(); __builtin_va_copy(1, 2); }
