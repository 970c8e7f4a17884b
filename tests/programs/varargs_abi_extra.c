/* The gcc side of varargs_abi.c. */
#include <stdarg.h>
#include <stdio.h>

double o_mixed(const char *kinds, ...);
int o_vsum(int n, va_list ap);
float o_scale(float x, int k);

int g_vlog(const char *fmt, va_list ap) {
  char buf[100];
  int n = vsnprintf(buf, sizeof buf, fmt, ap);
  printf("g_vlog[%s]\n", buf);
  return n;
}

/* A plain sum, so o_count(3, 10, 20, 30) gives 60; o_vsum instead multiplies by 10 at each step,
   which makes g_forward(4, 1, 2, 3, 4) give 1234. */
int g_vsum(int n, va_list ap) {
  int s = 0;
  while (n-- > 0) s += va_arg(ap, int);
  return s;
}

double g_mixed(const char *kinds, ...) {
  va_list ap;
  double s = 0;
  va_start(ap, kinds);
  for (; *kinds; kinds++) {
    switch (*kinds) {
      case 'i': s = s * 2 + va_arg(ap, int); break;
      case 'd': s = s * 2 + va_arg(ap, double); break;
      /* A char comes through the `...' as an int and a float as a double, so each is read in its
         promoted type and then narrowed. */
      case 'c': s = s * 2 + (char)va_arg(ap, int); break;
      case 'f': s = s * 2 + (float)va_arg(ap, double); break;
      case 's':
        for (const char *t = va_arg(ap, const char *); *t; t++) s = s + 1;
        break;
      case 'l': s = s * 2 + va_arg(ap, long); break;
      case 'u': s = s * 2 + va_arg(ap, unsigned); break;
      case 'p': s = s * 2 + *va_arg(ap, int *); break;
    }
  }
  va_end(ap);
  return s;
}

int g_forward(int n, ...) {
  va_list ap;
  va_start(ap, n);
  int r = o_vsum(n, ap);
  va_end(ap);
  return r;
}

double g_fscale(float x, short k) { return x * k; }

void g_call_onecc(void) {
  int nine = 9;
  printf("%.3f\n", o_mixed("idcfslup", 1, 2.5, 'x', 0.25f, "four", 123456789L, 3000000000u, &nine));
  printf("%.3f\n", o_mixed(""));
  /* Doubling before each addition makes the order count: s goes 1, 0, 3, 2. */
  printf("%.3f\n", o_mixed("dddd", 1.0, -2.0, 3.0, -4.0));
  printf("%.3f\n", o_scale(2.5f, -3));
}
