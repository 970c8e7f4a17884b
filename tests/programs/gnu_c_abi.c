/* Asm labels across objects: the names onecc's code gives its symbols and
   the names it calls, linked with gcc's build of gnu_c_abi_extra.c. */
int printf (const char *, ...);
extern int twice (int) __asm__ ("gnu_impl_twice");
extern int shared __asm__ ("gnu_shared_word");
int mine (int x) __asm__ ("gnu_onecc_mine");
int mine (int x) { return x + 100; }
double ours __asm__ ("gnu_onecc_ours") = 2.5;
int call_back (void);
int main (void) {
  printf ("%d %d %d\n", twice (21), shared, call_back ());
  shared = 9;
  printf ("%d\n", call_back ());
  return 0;
}
