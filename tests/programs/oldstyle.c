/* Old-style (K&R) definitions: parameters declared between the declarator
   and the body, char, short and float among them (passed with the default
   argument promotions: char and short as int, float as double), those
   declared by nothing defaulting to int, arrays and functions as pointers,
   and definitions that follow a prototype of their name. */
int printf(char *fmt, ...);

int add(a, b, c) char a; short b; float c; { return a + b + (int)(c * 4); }

double half(x) float x; { return x / 2; }

times(a, b) { return a * b; }

long pick(p, n, d) char *p; int n; double d; { return p[n] + (long)d; }

unsigned widen(c, s) unsigned char c; unsigned short s; { return c * 65536u + s; }

int first(v, f) int v[]; int f(); { return f(v[0]) + v[1]; }

int twice(int x) { return 2 * x; }

/* The parameters declared in another order than the list, two in one
   declaration, and register. */
double order(a, b, c, d) double d; register int c; char *b, a; { return a + b[0] + c + d; }

/* After a prototype: int for a char (the promoted type), double for a
   float; a float as the prototype writes it is passed as a float. */
int narrow(int, double);
int narrow(a, d) char a; float d; { return a + (int)(d * 2); }

float keep(float);
float keep(x) float x; { return x * 3; }

/* Called before its definition, declared without a prototype. */
int later();

int main() {
  char c = 100;
  short s = 1000;
  float f = 2.75f;
  int v[2];
  v[0] = 5;
  v[1] = 6;
  printf("%d %d\n", add(c, s, f), add(-1, -2, 0.5));
  printf("%.3f %.3f\n", half(5.0), half(f));
  printf("%d\n", times(6, 7));
  printf("%ld\n", pick("abc", 1, 2.9));
  printf("%u\n", widen(255, 65535));
  printf("%d\n", first(v, twice));
  printf("%.1f\n", order('a', "b", 3, 0.5));
  printf("%d %d\n", narrow(7, 8.9), narrow(300, -1.25));
  printf("%.2f\n", keep(1.5f));
  printf("%d\n", later(3, 4.5, 'x'));
  return 0;
}

int later(a, d, c) int a; double d; char c; { return a + (int)d + c; }
