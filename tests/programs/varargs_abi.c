/* The calling convention across compilers: this file is onecc's, and
   varargs_abi_extra.c, built by gcc, calls into it and is called from it.
   onecc's variadic functions are called from gcc's code with mixed
   arguments; gcc's variadic functions and the C library's v*printf are
   called from here, given onecc's va_list; gcc's va_list is read here with
   va_arg; and a prototype's float parameters go both ways in one word. */
int printf(char *fmt, ...);
int vsnprintf(char *buf, unsigned n, char *fmt, __builtin_va_list ap);
int g_vlog(char *fmt, __builtin_va_list ap);
int g_vsum(int n, __builtin_va_list ap);
double g_mixed(char *kinds, ...);
int g_forward(int n, ...);
void g_call_onecc(void);
double g_fscale(float x, short k);

/* The arguments as the letters of `kinds` say: i int, d double, c char,
   f float, s string, l long, u unsigned, p pointer to int. */
double o_mixed(char *kinds, ...) {
  __builtin_va_list ap;
  double s = 0;
  char *t;
  __builtin_va_start(ap, kinds);
  for (; *kinds; kinds++) {
    switch (*kinds) {
      case 'i': s = s * 2 + __builtin_va_arg(ap, int); break;
      case 'd': s = s * 2 + __builtin_va_arg(ap, double); break;
      case 'c': s = s * 2 + (char)__builtin_va_arg(ap, int); break;
      case 'f': s = s * 2 + (float)__builtin_va_arg(ap, double); break;
      case 's':
        for (t = __builtin_va_arg(ap, char *); *t; t++) s = s + 1;
        break;
      case 'l': s = s * 2 + __builtin_va_arg(ap, long); break;
      case 'u': s = s * 2 + __builtin_va_arg(ap, unsigned); break;
      case 'p': s = s * 2 + *__builtin_va_arg(ap, int *); break;
    }
  }
  __builtin_va_end(ap);
  return s;
}

/* Reads the va_list that gcc's code made. */
int o_vsum(int n, __builtin_va_list ap) {
  int s = 0;
  while (n-- > 0) s = s * 10 + __builtin_va_arg(ap, int);
  return s;
}

/* Hands its own va_list to gcc's code and to the C library. */
int o_log(char *fmt, ...) {
  __builtin_va_list ap, aq;
  char buf[100];
  int n;
  __builtin_va_start(ap, fmt);
  __builtin_va_copy(aq, ap);
  n = g_vlog(fmt, ap);
  vsnprintf(buf, 100, fmt, aq);
  printf("o_log[%s] %d\n", buf, n);
  __builtin_va_end(aq);
  __builtin_va_end(ap);
  return n;
}

int o_count(int n, ...) {
  __builtin_va_list ap;
  int r;
  __builtin_va_start(ap, n);
  r = g_vsum(n, ap);
  __builtin_va_end(ap);
  return r;
}

float o_scale(float x, int k) { return x * k; }

int main(void) {
  int seven = 7;
  g_call_onecc();
  printf("%.3f\n", g_mixed("idcfslup", -3, 0.5, 'z', 1.5f, "abc", 100000L, 4000000000u, &seven));
  printf("%d\n", g_forward(4, 1, 2, 3, 4));
  o_log("%s=%d %.2f %c", "answer", 42, 0.75, '!');
  printf("%d\n", o_count(3, 10, 20, 30));
  printf("%.3f\n", g_fscale(0.125f, 3));
  return 0;
}
