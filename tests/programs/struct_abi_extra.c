/* gcc's half of struct_abi.c. */
#include <stdarg.h>
/* Holds the other side of the calling-convention test: functions that struct_abi.c calls, and a
   driver that calls back into that file. The theirs_ functions print a digest of their arguments
   and build a result from i and d, with the same formulas as their ours_ twins, so the two sides
   can be compared line by line. Control starts in main in struct_abi.c, which calls the theirs_
   functions first and gcc_calls_us at the end. The type declarations must match those in
   struct_abi.c, because nothing checks them across the two files. */
int printf(char *fmt, ...);
struct s1 { char c; };
struct s2 { char a, b; };
struct s3 { char c[3]; };
struct s4 { short a; char b, c; };
struct s8 { int a; float f; };
struct s12 { int a; double d; };
struct s16 { double x, y; };
struct s100 { int v[25]; };
union u3 { char c[3]; };
union u4 { int i; char c[4]; };
union u8 { double d; int i; };
union u12 { int v[3]; char c; };
/* Each ours_ prototype stands next to its theirs_ twin; gcc_calls_us further down needs them for
   its calls. */
struct s1 ours_s1(int i, struct s1 v, double d, struct s1 w);
struct s1 theirs_s1(int i, struct s1 v, double d, struct s1 w) {
  struct s1 r;
  /* The cast cuts d towards zero before the addition: 1 and 2.5 give 1 + 2 + 1 = 4. */
  r.c = i + (int)d + 1;
  printf("theirs_s1 %d %d %d %g\n", i, v.c, w.c, d);
  return r;
}
struct s2 ours_s2(int i, struct s2 v, double d, struct s2 w);
struct s2 theirs_s2(int i, struct s2 v, double d, struct s2 w) {
  struct s2 r;
  r.a = i + (int)d; r.b = i + (int)d + 2;
  printf("theirs_s2 %d %d %d %g\n", i, v.a * 10 + v.b, w.a * 10 + w.b, d);
  return r;
}
struct s3 ours_s3(int i, struct s3 v, double d, struct s3 w);
struct s3 theirs_s3(int i, struct s3 v, double d, struct s3 w) {
  struct s3 r;
  /* Three consecutive values, so a lost or shifted byte changes the weighted sum that main prints. */
  r.c[0] = i + (int)d; r.c[1] = i + (int)d + 1; r.c[2] = i + (int)d + 2;
  printf("theirs_s3 %d %d %d %g\n", i, v.c[0] + v.c[1] * 3 + v.c[2] * 7, w.c[0] + w.c[1] * 3 + w.c[2] * 7, d);
  return r;
}
struct s4 ours_s4(int i, struct s4 v, double d, struct s4 w);
struct s4 theirs_s4(int i, struct s4 v, double d, struct s4 w) {
  struct s4 r;
  /* Only a takes the scaled d, so the short and the two chars hold clearly different values: 201,
     3 and 6 for i = 1, d = 2.5. */
  r.a = i + (int)d * 100; r.b = i + (int)d; r.c = i + (int)d + 3;
  printf("theirs_s4 %d %d %d %g\n", i, v.a + v.b + v.c, w.a + w.b + w.c, d);
  return r;
}
struct s8 ours_s8(int i, struct s8 v, double d, struct s8 w);
struct s8 theirs_s8(int i, struct s8 v, double d, struct s8 w) {
  struct s8 r;
  /* For i = 1 and d = 2.5 this gives a = 15 and f = 3.25, which main folds into 15 + 13 = 28. */
  r.a = i + (int)d * 7; r.f = i + (int)d + 0.25f;
  printf("theirs_s8 %d %d %d %g\n", i, v.a + (int)(v.f * 4), w.a + (int)(w.f * 4), d);
  return r;
}
struct s12 ours_s12(int i, struct s12 v, double d, struct s12 w);
struct s12 theirs_s12(int i, struct s12 v, double d, struct s12 w) {
  struct s12 r;
  /* For i = 1 and d = 2.5 this gives a = 1 and d = 4, printed by main as 1 + 8 = 9. */
  r.a = -i + (int)d; r.d = i + (int)d * 1.5;
  printf("theirs_s12 %d %d %d %g\n", i, v.a + (int)(v.d * 2), w.a + (int)(w.d * 2), d);
  return r;
}
struct s16 ours_s16(int i, struct s16 v, double d, struct s16 w);
struct s16 theirs_s16(int i, struct s16 v, double d, struct s16 w) {
  struct s16 r;
  /* The division is done in double because of 8.0; with an int 8 the fraction would be lost. i = 1
     and d = 2.5 give x = 1.25 and y = 3. */
  r.x = i + (int)d / 8.0; r.y = -i + (int)d * 2.0;
  printf("theirs_s16 %d %d %d %g\n", i, (int)(v.x * 8) + (int)(v.y), (int)(w.x * 8) + (int)(w.y), d);
  return r;
}
struct s100 ours_s100(int i, struct s100 v, double d, struct s100 w);
struct s100 theirs_s100(int i, struct s100 v, double d, struct s100 w) {
  struct s100 r;
  { int k; for (k = 0; k < 25; k++) r.v[k] = i + (int)d + k * k; }
  printf("theirs_s100 %d %d %d %g\n", i, v.v[0] + v.v[12] + v.v[24], w.v[0] + w.v[12] + w.v[24], d);
  return r;
}
union u3 ours_u3(int i, union u3 v, double d, union u3 w);
union u3 theirs_u3(int i, union u3 v, double d, union u3 w) {
  union u3 r;
  /* i is multiplied by 1, 2 and 3, so the bytes differ: 3, 4 and 5 for i = 1, d = 2.5. */
  r.c[0] = i + (int)d; r.c[1] = 2 * i + (int)d; r.c[2] = 3 * i + (int)d;
  printf("theirs_u3 %d %d %d %g\n", i, v.c[0] + v.c[1] + v.c[2], w.c[0] + w.c[1] + w.c[2], d);
  return r;
}
union u4 ours_u4(int i, union u4 v, double d, union u4 w);
union u4 theirs_u4(int i, union u4 v, double d, union u4 w) {
  union u4 r;
  /* The product comes first: 1 + 2 * 1000 + 1 = 2002. */
  r.i = i + (int)d * 1000 + 1;
  printf("theirs_u4 %d %d %d %g\n", i, v.i, w.i, d);
  return r;
}
union u8 ours_u8(int i, union u8 v, double d, union u8 w);
union u8 theirs_u8(int i, union u8 v, double d, union u8 w) {
  union u8 r;
  r.d = i + (int)d + 0.5;
  printf("theirs_u8 %d %d %d %g\n", i, (int)(v.d * 2), (int)(w.d * 2), d);
  return r;
}
union u12 ours_u12(int i, union u12 v, double d, union u12 w);
union u12 theirs_u12(int i, union u12 v, double d, union u12 w) {
  union u12 r;
  /* Steps of 10 tell the three words apart; c overlaps the first of them and is not used. */
  r.v[0] = i + (int)d; r.v[1] = i + (int)d + 10; r.v[2] = i + (int)d + 20;
  printf("theirs_u12 %d %d %d %g\n", i, v.v[0] + v.v[1] + v.v[2], w.v[0] + w.v[1] + w.v[2], d);
  return r;
}

int ours_varargs(int n, ...);
struct s12 ours_varargs_s12(int n, ...);
/* First the variadic functions, then one block for each type with a direct call and a call through
   a pointer. The values differ from main's, so the output lines of the two directions can be told
   apart. */
void gcc_calls_us(void) {
  {
    struct s3 a;
    struct s12 b, r;
    struct s100 c;
    struct s2 v;
    struct s1 w;
    union u8 u;
    int k;
    a.c[0] = 1; a.c[1] = 2; a.c[2] = 3;
    /* Negative and fractional values check that the sign and the low bits come through; b.d * 4 is
       exactly -3 in the callee. */
    b.a = 9; b.d = -0.75;
    for (k = 0; k < 25; k++) c.v[k] = 100 - k;
    u.d = -2.5;
    /* The order must match the va_arg reads in ours_varargs. It returns 5 + 15 = 20, and its sum
       over c is 2500 - 300 = 2200. */
    printf("gcc_ours_varargs %d\n", ours_varargs(5, a, 3.25, b, 15, c, u));
    v.a = 8; v.b = 1;
    w.c = -3;
    /* Two small structures follow each other among the variable arguments, so the callee must step
       over the first by the right amount to find w. The result is a = 208 and d = -3 + 0.5 = -2.5. */
    r = ours_varargs_s12(2, v, w);
    printf("gcc_ours_varargs_s12 %d %g\n", r.a, r.d);
  }
  {
    struct s1 a, b, r, (*fp)(int, struct s1, double, struct s1);
    /* In these blocks a and b are built for the values 4 and 6, while the calls give 7 (7 and 0.5)
       and 9 (8 and 1.5). The result therefore never equals an argument, and an argument handed
       back by mistake would show. */
    a.c = 4 + 1;
    b.c = 6 + 1;
    r = ours_s1(7, a, 0.5, b);
    printf("gcc_s1 %d\n", r.c);
    fp = ours_s1;
    printf("gcc_ptr_s1 %d\n", fp(8, b, 1.5, a).c);
  }
  {
    struct s2 a, b, r, (*fp)(int, struct s2, double, struct s2);
    a.a = 4; a.b = 4 + 2;
    b.a = 6; b.b = 6 + 2;
    r = ours_s2(7, a, 0.5, b);
    printf("gcc_s2 %d\n", r.a * 10 + r.b);
    fp = ours_s2;
    /* 9 and 11 give 9 * 10 + 11 = 101; the second member no longer fits one digit, which does no
       harm to the sum. The callee prints its line twice, once for each call. */
    printf("gcc_ptr_s2 %d\n", fp(8, b, 1.5, a).a * 10 + fp(8, b, 1.5, a).b);
  }
  {
    struct s3 a, b, r, (*fp)(int, struct s3, double, struct s3);
    a.c[0] = 4; a.c[1] = 4 + 1; a.c[2] = 4 + 2;
    b.c[0] = 6; b.c[1] = 6 + 1; b.c[2] = 6 + 2;
    r = ours_s3(7, a, 0.5, b);
    printf("gcc_s3 %d\n", r.c[0] + r.c[1] * 3 + r.c[2] * 7);
    fp = ours_s3;
    printf("gcc_ptr_s3 %d\n", fp(8, b, 1.5, a).c[0] + fp(8, b, 1.5, a).c[1] * 3 + fp(8, b, 1.5, a).c[2] * 7);
  }
  {
    struct s4 a, b, r, (*fp)(int, struct s4, double, struct s4);
    a.a = 4 * 100; a.b = 4; a.c = 4 + 3;
    b.a = 6 * 100; b.b = 6; b.c = 6 + 3;
    /* d = 0.5 truncates to 0, so the scaled part vanishes: r is 7, 7, 10 and the line shows 24. */
    r = ours_s4(7, a, 0.5, b);
    printf("gcc_s4 %d\n", r.a + r.b + r.c);
    fp = ours_s4;
    printf("gcc_ptr_s4 %d\n", fp(8, b, 1.5, a).a + fp(8, b, 1.5, a).b + fp(8, b, 1.5, a).c);
  }
  {
    struct s8 a, b, r, (*fp)(int, struct s8, double, struct s8);
    a.a = 4 * 7; a.f = 4 + 0.25f;
    b.a = 6 * 7; b.f = 6 + 0.25f;
    r = ours_s8(7, a, 0.5, b);
    printf("gcc_s8 %d\n", r.a + (int)(r.f * 4));
    fp = ours_s8;
    printf("gcc_ptr_s8 %d\n", fp(8, b, 1.5, a).a + (int)(fp(8, b, 1.5, a).f * 4));
  }
  {
    struct s12 a, b, r, (*fp)(int, struct s12, double, struct s12);
    a.a = -4; a.d = 4 * 1.5;
    b.a = -6; b.d = 6 * 1.5;
    r = ours_s12(7, a, 0.5, b);
    printf("gcc_s12 %d\n", r.a + (int)(r.d * 2));
    fp = ours_s12;
    /* a = -8 + 1 = -7 and d = 8 + 1.5 = 9.5, so the line shows -7 + 19 = 12. */
    printf("gcc_ptr_s12 %d\n", fp(8, b, 1.5, a).a + (int)(fp(8, b, 1.5, a).d * 2));
  }
  {
    struct s16 a, b, r, (*fp)(int, struct s16, double, struct s16);
    a.x = 4 / 8.0; a.y = -4 * 2.0;
    b.x = 6 / 8.0; b.y = -6 * 2.0;
    r = ours_s16(7, a, 0.5, b);
    printf("gcc_s16 %d\n", (int)(r.x * 8) + (int)(r.y));
    fp = ours_s16;
    printf("gcc_ptr_s16 %d\n", (int)(fp(8, b, 1.5, a).x * 8) + (int)(fp(8, b, 1.5, a).y));
  }
  {
    struct s100 a, b, r, (*fp)(int, struct s100, double, struct s100);
    { int k; for (k = 0; k < 25; k++) a.v[k] = 4 + k * k; }
    { int k; for (k = 0; k < 25; k++) b.v[k] = 6 + k * k; }
    r = ours_s100(7, a, 0.5, b);
    printf("gcc_s100 %d\n", r.v[0] + r.v[12] + r.v[24]);
    fp = ours_s100;
    /* Each of the three calls passes two 100-byte structures and returns a third; the sum is 9 +
       153 + 585 = 747. */
    printf("gcc_ptr_s100 %d\n", fp(8, b, 1.5, a).v[0] + fp(8, b, 1.5, a).v[12] + fp(8, b, 1.5, a).v[24]);
  }
  {
    union u3 a, b, r, (*fp)(int, union u3, double, union u3);
    a.c[0] = 4; a.c[1] = 2 * 4; a.c[2] = 3 * 4;
    b.c[0] = 6; b.c[1] = 2 * 6; b.c[2] = 3 * 6;
    r = ours_u3(7, a, 0.5, b);
    printf("gcc_u3 %d\n", r.c[0] + r.c[1] + r.c[2]);
    fp = ours_u3;
    /* The bytes are 9, 17 and 25, which add up to 51. */
    printf("gcc_ptr_u3 %d\n", fp(8, b, 1.5, a).c[0] + fp(8, b, 1.5, a).c[1] + fp(8, b, 1.5, a).c[2]);
  }
  {
    union u4 a, b, r, (*fp)(int, union u4, double, union u4);
    a.i = 4 * 1000 + 1;
    b.i = 6 * 1000 + 1;
    r = ours_u4(7, a, 0.5, b);
    printf("gcc_u4 %d\n", r.i);
    fp = ours_u4;
    printf("gcc_ptr_u4 %d\n", fp(8, b, 1.5, a).i);
  }
  {
    union u8 a, b, r, (*fp)(int, union u8, double, union u8);
    a.d = 4 + 0.5;
    b.d = 6 + 0.5;
    r = ours_u8(7, a, 0.5, b);
    printf("gcc_u8 %d\n", (int)(r.d * 2));
    fp = ours_u8;
    /* The double is 8 + 1 + 0.5 = 9.5, shown as 19. */
    printf("gcc_ptr_u8 %d\n", (int)(fp(8, b, 1.5, a).d * 2));
  }
  {
    union u12 a, b, r, (*fp)(int, union u12, double, union u12);
    a.v[0] = 4; a.v[1] = 4 + 10; a.v[2] = 4 + 20;
    b.v[0] = 6; b.v[1] = 6 + 10; b.v[2] = 6 + 20;
    r = ours_u12(7, a, 0.5, b);
    printf("gcc_u12 %d\n", r.v[0] + r.v[1] + r.v[2]);
    fp = ours_u12;
    printf("gcc_ptr_u12 %d\n", fp(8, b, 1.5, a).v[0] + fp(8, b, 1.5, a).v[1] + fp(8, b, 1.5, a).v[2]);
  }
}

/* Structures and unions among the variable arguments: each lies in the
   argument words as a named one would. */
int theirs_varargs(int n, ...) {
  /* The reads mirror ours_varargs, here through <stdarg.h>. Their order and types must match the
     calls in main, and va_end has to come after the last read. */
  va_list ap;
  struct s3 a;
  struct s12 b;
  struct s100 c;
  union u8 u;
  double d;
  int i, k, sum = 0;
  va_start(ap, n);
  a = va_arg(ap, struct s3);
  d = va_arg(ap, double);
  b = va_arg(ap, struct s12);
  i = va_arg(ap, int);
  c = va_arg(ap, struct s100);
  u = va_arg(ap, union u8);
  va_end(ap);
  for (k = 0; k < 25; k++) sum += c.v[k];
  printf("theirs_varargs %d %d %d %g %d %d %g %d %d\n", n, a.c[0], a.c[2], d, b.a, (int)(b.d * 4), u.d, i, sum);
  return n + i;
}
struct s12 theirs_varargs_s12(int n, ...) {
  va_list ap;
  struct s12 r;
  struct s2 v;
  va_start(ap, n);
  /* The whole structure is read into v before va_end, so both members can be used afterwards. */
  v = va_arg(ap, struct s2);
  va_end(ap);
  r.a = n * 100 + v.a;
  r.d = v.b + 0.5;
  return r;
}
