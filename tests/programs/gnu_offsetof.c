/* __builtin_offsetof, what <stddef.h>'s offsetof is: members, members of
   members, array elements, as constants (a static table, an array size, a
   case label) and values, beside gcc's build. */
int printf(const char *, ...);
struct In { char a; double d[3]; };
struct S { char c; int i; struct In in[4]; union { short s; int t; } u; };
static unsigned table[] = { __builtin_offsetof(struct S, i), __builtin_offsetof(struct S, in[2].d[1]),
                            __builtin_offsetof(struct S, u.t) };
typedef struct S S_t;
int main(void) {
  int a[__builtin_offsetof(struct S, in)];
  printf("%u %u %u %d %d %d\n", table[0], table[1], table[2], (int)sizeof(a), (int)__builtin_offsetof(struct In, d[2]),
         (int)__builtin_offsetof(S_t, in[1 + 2].a));
  switch (4) { case __builtin_offsetof(struct S, i): printf("case\n"); }
  return 0;
}
