/* The calling convention with gcc's code, both ways: structures and unions
   of 1 to 100 bytes as arguments and results, among int and double
   arguments, called directly and through function pointers.  onecc
   compiles this file; tests/programs/struct_abi_extra.c is gcc's. */
int printf(char *fmt, ...);
/* struct_abi_extra.c declares the same structures and unions again. The two sets must stay equal
   member for member, since values cross between the files by layout alone. */
struct s1 { char c; };
struct s2 { char a, b; };
struct s3 { char c[3]; };
struct s4 { short a; char b, c; };
struct s8 { int a; float f; };
/* This is 12 bytes only where a double inside a structure is aligned to 4, as gcc does for 32-bit
   x86; with 8-byte alignment it would be 16. */
struct s12 { int a; double d; };
struct s16 { double x, y; };
struct s100 { int v[25]; };
union u3 { char c[3]; };
union u4 { int i; char c[4]; };
union u8 { double d; int i; };
union u12 { int v[3]; char c; };
/* A variadic function must be called with its prototype in sight, so these two stand before main. */
int theirs_varargs(int n, ...);
struct s12 theirs_varargs_s12(int n, ...);
/* The ours_ functions share one pattern: v and w are structures on either side of a double, so a
   wrong size for one argument shifts those after it and shows in the printed line. The result is
   computed from i and the truncated d alone, never from v or w, so a bad result points at the
   return path. Each has a theirs_ twin with the same formulas, which must be changed along with
   it. */
struct s1 ours_s1(int i, struct s1 v, double d, struct s1 w) {
  struct s1 r;
  r.c = i + (int)d + 1;
  printf("ours_s1 %d %d %d %g\n", i, v.c, w.c, d);
  return r;
}
/* The two chars are printed as tens and units, so swapped members show: 3 and 5 give 35, not 53. */
struct s2 ours_s2(int i, struct s2 v, double d, struct s2 w) {
  struct s2 r;
  r.a = i + (int)d; r.b = i + (int)d + 2;
  printf("ours_s2 %d %d %d %g\n", i, v.a * 10 + v.b, w.a * 10 + w.b, d);
  return r;
}
/* The weights 1, 3 and 7 make the sum depend on which byte holds which value: 3, 4, 5 give 3 + 12
   + 35 = 50. */
struct s3 ours_s3(int i, struct s3 v, double d, struct s3 w) {
  struct s3 r;
  r.c[0] = i + (int)d; r.c[1] = i + (int)d + 1; r.c[2] = i + (int)d + 2;
  printf("ours_s3 %d %d %d %g\n", i, v.c[0] + v.c[1] * 3 + v.c[2] * 7, w.c[0] + w.c[1] * 3 + w.c[2] * 7, d);
  return r;
}
/* The cast binds before the product, so only d is scaled by 100: i = 3 and d = 1.0 give a = 103, b
   = 4, c = 7. */
struct s4 ours_s4(int i, struct s4 v, double d, struct s4 w) {
  struct s4 r;
  r.a = i + (int)d * 100; r.b = i + (int)d; r.c = i + (int)d + 3;
  printf("ours_s4 %d %d %d %g\n", i, v.a + v.b + v.c, w.a + w.b + w.c, d);
  return r;
}
/* The float is a whole number plus a quarter, so f * 4 is exact and the cast to int loses nothing:
   3.25 gives 13. */
struct s8 ours_s8(int i, struct s8 v, double d, struct s8 w) {
  struct s8 r;
  r.a = i + (int)d * 7; r.f = i + (int)d + 0.25f;
  printf("ours_s8 %d %d %d %g\n", i, v.a + (int)(v.f * 4), w.a + (int)(w.f * 4), d);
  return r;
}
/* The negated i puts a sign into the int member. The double is a multiple of one half, so doubling
   it gives an exact integer. */
struct s12 ours_s12(int i, struct s12 v, double d, struct s12 w) {
  struct s12 r;
  r.a = -i + (int)d; r.d = i + (int)d * 1.5;
  printf("ours_s12 %d %d %d %g\n", i, v.a + (int)(v.d * 2), w.a + (int)(w.d * 2), d);
  return r;
}
/* Eighths in x and whole numbers in y are exact in binary, so x * 8 + y can be compared as an int. */
struct s16 ours_s16(int i, struct s16 v, double d, struct s16 w) {
  struct s16 r;
  r.x = i + (int)d / 8.0; r.y = -i + (int)d * 2.0;
  printf("ours_s16 %d %d %d %g\n", i, (int)(v.x * 8) + (int)(v.y), (int)(w.x * 8) + (int)(w.y), d);
  return r;
}
/* The checksum takes the first, middle and last element, enough to show a copy that stops early or
   starts at the wrong place. With i + (int)d = 4 it is 4 + 148 + 580 = 732. */
struct s100 ours_s100(int i, struct s100 v, double d, struct s100 w) {
  struct s100 r;
  { int k; for (k = 0; k < 25; k++) r.v[k] = i + (int)d + k * k; }
  printf("ours_s100 %d %d %d %g\n", i, v.v[0] + v.v[12] + v.v[24], w.v[0] + w.v[12] + w.v[24], d);
  return r;
}
union u3 ours_u3(int i, union u3 v, double d, union u3 w) {
  union u3 r;
  r.c[0] = i + (int)d; r.c[1] = 2 * i + (int)d; r.c[2] = 3 * i + (int)d;
  printf("ours_u3 %d %d %d %g\n", i, v.c[0] + v.c[1] + v.c[2], w.c[0] + w.c[1] + w.c[2], d);
  return r;
}
/* Only i is written and read; c shares its storage and is there for the type's shape. */
union u4 ours_u4(int i, union u4 v, double d, union u4 w) {
  union u4 r;
  r.i = i + (int)d * 1000 + 1;
  printf("ours_u4 %d %d %d %g\n", i, v.i, w.i, d);
  return r;
}
/* The double is the member in use, so all 8 bytes must travel, not just the 4 that i covers. */
union u8 ours_u8(int i, union u8 v, double d, union u8 w) {
  union u8 r;
  r.d = i + (int)d + 0.5;
  printf("ours_u8 %d %d %d %g\n", i, (int)(v.d * 2), (int)(w.d * 2), d);
  return r;
}
union u12 ours_u12(int i, union u12 v, double d, union u12 w) {
  union u12 r;
  r.v[0] = i + (int)d; r.v[1] = i + (int)d + 10; r.v[2] = i + (int)d + 20;
  printf("ours_u12 %d %d %d %g\n", i, v.v[0] + v.v[1] + v.v[2], w.v[0] + w.v[1] + w.v[2], d);
  return r;
}

/* The calls go both ways: main calls the theirs_ functions, and gcc_calls_us calls back into the
   ours_ functions defined above. */
void gcc_calls_us(void);
struct s1 theirs_s1(int i, struct s1 v, double d, struct s1 w);
struct s2 theirs_s2(int i, struct s2 v, double d, struct s2 w);
struct s3 theirs_s3(int i, struct s3 v, double d, struct s3 w);
struct s4 theirs_s4(int i, struct s4 v, double d, struct s4 w);
struct s8 theirs_s8(int i, struct s8 v, double d, struct s8 w);
struct s12 theirs_s12(int i, struct s12 v, double d, struct s12 w);
struct s16 theirs_s16(int i, struct s16 v, double d, struct s16 w);
struct s100 theirs_s100(int i, struct s100 v, double d, struct s100 w);
union u3 theirs_u3(int i, union u3 v, double d, union u3 w);
union u4 theirs_u4(int i, union u4 v, double d, union u4 w);
union u8 theirs_u8(int i, union u8 v, double d, union u8 w);
union u12 theirs_u12(int i, union u12 v, double d, union u12 w);

/* Our variadic functions, reading structures and unions with va_arg (the
   compiler's built-ins, the names <stdarg.h> maps va_list and va_arg onto). */
int ours_varargs(int n, ...) {
  /* The va_arg reads below must name the types in the order the callers pass them. Each read moves
     ap on by the size of its type, so one wrong type would spoil all the values after it. */
  __builtin_va_list ap;
  struct s3 a;
  struct s12 b;
  struct s100 c;
  union u8 u;
  double d;
  int i, k, sum = 0;
  __builtin_va_start(ap, n);
  a = __builtin_va_arg(ap, struct s3);
  d = __builtin_va_arg(ap, double);
  b = __builtin_va_arg(ap, struct s12);
  i = __builtin_va_arg(ap, int);
  c = __builtin_va_arg(ap, struct s100);
  u = __builtin_va_arg(ap, union u8);
  __builtin_va_end(ap);
  /* The sum covers all 25 elements; with main's k * 3 it comes to 900. */
  for (k = 0; k < 25; k++) sum += c.v[k];
  printf("ours_varargs %d %d %d %g %d %d %g %d %d\n", n, a.c[0], a.c[2], d, b.a, (int)(b.d * 4), u.d, i, sum);
  return n + i;
}
struct s12 ours_varargs_s12(int n, ...) {
  __builtin_va_list ap;
  struct s12 r;
  int b;
  __builtin_va_start(ap, n);
  /* The member is taken straight from the value va_arg yields. This read has to come before the
     one for s1, which is why they are separate statements; b of the s2 is not looked at. */
  r.a = n * 100 + __builtin_va_arg(ap, struct s2).a;
  b = __builtin_va_arg(ap, struct s1).c;
  __builtin_va_end(ap);
  r.d = b + 0.5;
  return r;
}
int main(void) {
  {
    /* The blocks for the twelve types have the same three steps: a direct call into the other
       file, a call to the same function through fp, and a call to our own function through fp. The
       second call swaps a and b, so an argument taken from the wrong place does not go unnoticed. */
    struct s1 a, b, r, (*fp)(int, struct s1, double, struct s1);
    /* The arguments follow the callee's own formula for i + (int)d = 3 and 5. The direct call
       passes 1 and 2.5, which also add up to 3 after truncation, so here r equals a. */
    a.c = 3 + 1;
    b.c = 5 + 1;
    r = theirs_s1(1, a, 2.5, b);
    printf("main_s1 %d\n", r.c);
    fp = theirs_s1;
    printf("main_ptr_s1 %d\n", fp(2, b, 4.0, a).c);
    fp = ours_s1;
    r = fp(3, a, 1.0, b);
    printf("main_ours_s1 %d\n", r.c);
  }
  {
    struct s2 a, b, r, (*fp)(int, struct s2, double, struct s2);
    a.a = 3; a.b = 3 + 2;
    b.a = 5; b.b = 5 + 2;
    r = theirs_s2(1, a, 2.5, b);
    printf("main_s2 %d\n", r.a * 10 + r.b);
    fp = theirs_s2;
    /* The function is called once for each member read, so its own line appears twice before this
       one. Both calls have the same arguments, so their order makes no difference. */
    printf("main_ptr_s2 %d\n", fp(2, b, 4.0, a).a * 10 + fp(2, b, 4.0, a).b);
    fp = ours_s2;
    r = fp(3, a, 1.0, b);
    printf("main_ours_s2 %d\n", r.a * 10 + r.b);
  }
  {
    struct s3 a, b, r, (*fp)(int, struct s3, double, struct s3);
    a.c[0] = 3; a.c[1] = 3 + 1; a.c[2] = 3 + 2;
    b.c[0] = 5; b.c[1] = 5 + 1; b.c[2] = 5 + 2;
    r = theirs_s3(1, a, 2.5, b);
    printf("main_s3 %d\n", r.c[0] + r.c[1] * 3 + r.c[2] * 7);
    fp = theirs_s3;
    /* Three calls, each giving 6, 7, 8: the line shows 6 + 21 + 56 = 83. */
    printf("main_ptr_s3 %d\n", fp(2, b, 4.0, a).c[0] + fp(2, b, 4.0, a).c[1] * 3 + fp(2, b, 4.0, a).c[2] * 7);
    fp = ours_s3;
    r = fp(3, a, 1.0, b);
    printf("main_ours_s3 %d\n", r.c[0] + r.c[1] * 3 + r.c[2] * 7);
  }
  {
    struct s4 a, b, r, (*fp)(int, struct s4, double, struct s4);
    a.a = 3 * 100; a.b = 3; a.c = 3 + 3;
    b.a = 5 * 100; b.b = 5; b.c = 5 + 3;
    /* Here r differs from a, since d is scaled and i is not: r.a is 1 + 2 * 100 = 201 against 300,
       and the line shows 210. */
    r = theirs_s4(1, a, 2.5, b);
    printf("main_s4 %d\n", r.a + r.b + r.c);
    fp = theirs_s4;
    printf("main_ptr_s4 %d\n", fp(2, b, 4.0, a).a + fp(2, b, 4.0, a).b + fp(2, b, 4.0, a).c);
    fp = ours_s4;
    r = fp(3, a, 1.0, b);
    printf("main_ours_s4 %d\n", r.a + r.b + r.c);
  }
  {
    struct s8 a, b, r, (*fp)(int, struct s8, double, struct s8);
    a.a = 3 * 7; a.f = 3 + 0.25f;
    b.a = 5 * 7; b.f = 5 + 0.25f;
    r = theirs_s8(1, a, 2.5, b);
    printf("main_s8 %d\n", r.a + (int)(r.f * 4));
    fp = theirs_s8;
    printf("main_ptr_s8 %d\n", fp(2, b, 4.0, a).a + (int)(fp(2, b, 4.0, a).f * 4));
    fp = ours_s8;
    r = fp(3, a, 1.0, b);
    printf("main_ours_s8 %d\n", r.a + (int)(r.f * 4));
  }
  {
    struct s12 a, b, r, (*fp)(int, struct s12, double, struct s12);
    a.a = -3; a.d = 3 * 1.5;
    b.a = -5; b.d = 5 * 1.5;
    r = theirs_s12(1, a, 2.5, b);
    printf("main_s12 %d\n", r.a + (int)(r.d * 2));
    fp = theirs_s12;
    /* The direct results are a = -2 + 4 = 2 and d = 2 + 4 * 1.5 = 8, so the line shows 18. */
    printf("main_ptr_s12 %d\n", fp(2, b, 4.0, a).a + (int)(fp(2, b, 4.0, a).d * 2));
    fp = ours_s12;
    r = fp(3, a, 1.0, b);
    printf("main_ours_s12 %d\n", r.a + (int)(r.d * 2));
  }
  {
    struct s16 a, b, r, (*fp)(int, struct s16, double, struct s16);
    a.x = 3 / 8.0; a.y = -3 * 2.0;
    b.x = 5 / 8.0; b.y = -5 * 2.0;
    r = theirs_s16(1, a, 2.5, b);
    printf("main_s16 %d\n", (int)(r.x * 8) + (int)(r.y));
    fp = theirs_s16;
    printf("main_ptr_s16 %d\n", (int)(fp(2, b, 4.0, a).x * 8) + (int)(fp(2, b, 4.0, a).y));
    fp = ours_s16;
    r = fp(3, a, 1.0, b);
    printf("main_ours_s16 %d\n", (int)(r.x * 8) + (int)(r.y));
  }
  {
    struct s100 a, b, r, (*fp)(int, struct s100, double, struct s100);
    { int k; for (k = 0; k < 25; k++) a.v[k] = 3 + k * k; }
    { int k; for (k = 0; k < 25; k++) b.v[k] = 5 + k * k; }
    /* Two arguments of 100 bytes each and a result of the same size make this the largest call
       here; r's checksum is 3 + 147 + 579 = 729. */
    r = theirs_s100(1, a, 2.5, b);
    printf("main_s100 %d\n", r.v[0] + r.v[12] + r.v[24]);
    fp = theirs_s100;
    printf("main_ptr_s100 %d\n", fp(2, b, 4.0, a).v[0] + fp(2, b, 4.0, a).v[12] + fp(2, b, 4.0, a).v[24]);
    fp = ours_s100;
    r = fp(3, a, 1.0, b);
    printf("main_ours_s100 %d\n", r.v[0] + r.v[12] + r.v[24]);
  }
  {
    union u3 a, b, r, (*fp)(int, union u3, double, union u3);
    a.c[0] = 3; a.c[1] = 2 * 3; a.c[2] = 3 * 3;
    b.c[0] = 5; b.c[1] = 2 * 5; b.c[2] = 3 * 5;
    r = theirs_u3(1, a, 2.5, b);
    printf("main_u3 %d\n", r.c[0] + r.c[1] + r.c[2]);
    fp = theirs_u3;
    printf("main_ptr_u3 %d\n", fp(2, b, 4.0, a).c[0] + fp(2, b, 4.0, a).c[1] + fp(2, b, 4.0, a).c[2]);
    fp = ours_u3;
    /* i = 3 and d = 1.0 give 4, 7 and 10, so the next line shows 21. */
    r = fp(3, a, 1.0, b);
    printf("main_ours_u3 %d\n", r.c[0] + r.c[1] + r.c[2]);
  }
  {
    union u4 a, b, r, (*fp)(int, union u4, double, union u4);
    a.i = 3 * 1000 + 1;
    b.i = 5 * 1000 + 1;
    r = theirs_u4(1, a, 2.5, b);
    printf("main_u4 %d\n", r.i);
    fp = theirs_u4;
    printf("main_ptr_u4 %d\n", fp(2, b, 4.0, a).i);
    fp = ours_u4;
    r = fp(3, a, 1.0, b);
    printf("main_ours_u4 %d\n", r.i);
  }
  {
    union u8 a, b, r, (*fp)(int, union u8, double, union u8);
    a.d = 3 + 0.5;
    b.d = 5 + 0.5;
    r = theirs_u8(1, a, 2.5, b);
    printf("main_u8 %d\n", (int)(r.d * 2));
    fp = theirs_u8;
    printf("main_ptr_u8 %d\n", (int)(fp(2, b, 4.0, a).d * 2));
    fp = ours_u8;
    r = fp(3, a, 1.0, b);
    printf("main_ours_u8 %d\n", (int)(r.d * 2));
  }
  {
    union u12 a, b, r, (*fp)(int, union u12, double, union u12);
    a.v[0] = 3; a.v[1] = 3 + 10; a.v[2] = 3 + 20;
    b.v[0] = 5; b.v[1] = 5 + 10; b.v[2] = 5 + 20;
    r = theirs_u12(1, a, 2.5, b);
    printf("main_u12 %d\n", r.v[0] + r.v[1] + r.v[2]);
    fp = theirs_u12;
    printf("main_ptr_u12 %d\n", fp(2, b, 4.0, a).v[0] + fp(2, b, 4.0, a).v[1] + fp(2, b, 4.0, a).v[2]);
    fp = ours_u12;
    r = fp(3, a, 1.0, b);
    printf("main_ours_u12 %d\n", r.v[0] + r.v[1] + r.v[2]);
  }
  {
    struct s3 a;
    struct s12 b, r;
    struct s100 c;
    struct s2 v;
    union u8 u;
    /* The pointer type keeps the ellipsis, so calls through fp are made as variadic ones; it suits
       theirs_varargs and ours_varargs alike. */
    int (*fp)(int, ...) = theirs_varargs;
    int k;
    a.c[0] = 7; a.c[1] = 8; a.c[2] = 9;
    b.a = -4; b.d = 2.25;
    for (k = 0; k < 25; k++) c.v[k] = k * 3;
    u.d = 6.5;
    /* The variable arguments must come as s3, double, s12, int, s100, u8, the order the callee
       reads them in. The result is n plus the int: 1 + 11 = 12. */
    printf("main_varargs %d\n", theirs_varargs(1, a, 1.5, b, 11, c, u));
    printf("main_ptr_varargs %d\n", fp(2, a, -1.0, b, 12, c, u));
    v.a = 3; v.b = 4;
    r = theirs_varargs_s12(5, v);
    printf("main_varargs_s12 %d %g\n", r.a, r.d);
    printf("main_ours_varargs %d\n", ours_varargs(3, a, 2.5, b, 13, c, u));
    fp = ours_varargs;
    printf("main_ptr_ours_varargs %d\n", fp(4, a, 0.5, b, 14, c, u));
    {
      struct s1 w;
      w.c = 6;
      /* n = 7, v.a = 3 and w.c = 6 give a = 703 and d = 6.5. */
      r = ours_varargs_s12(7, v, w);
      printf("main_ours_varargs_s12 %d %g\n", r.a, r.d);
    }
  }
  /* Runs last, so its output follows all of main's. */
  gcc_calls_us();
  return 0;
}
