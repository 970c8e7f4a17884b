int x __attribute__((frobnicate, __frob__(1, "s", a + b)));
typedef int t1 __attribute__((mode(DI)));
typedef double t2 __attribute__((mode(SI)));
int y __asm__("z" : );
__asm__(".globl q");
int v = ({ 1; });
#pragma pack(3)
#pragma pack(push, 1)
struct P { char c; int b : 28; int e : 30; };
#pragma pack(pop)
#pragma pack(pop)
int g(int);
struct S { int m; } s;
void f(int c) {
  int a = ({ c; });
  while (({ c--; })) a++;
  do a++; while (({ c--; }));
  for (; a; ({ a--; })) ;
  a = c && ({ g(1); });
  a = c ? 1 : ({ g(1); });
  a = (g(1), ({ 2; }));
  a = ({ s; }).m;
  a = __builtin_frob(1) + __builtin_clz() + __builtin_isunordered(g(1), a);
  a = __builtin_nan(1);
  asm volatile ("nop" ::: "memory");
  a = sizeof(__func__);
}
int w __attribute__((
