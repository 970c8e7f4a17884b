/* The attribute aligned on members and objects (file-scope, local), as gcc -m32
   lays them out: it raises an alignment, never lowers it. */
int printf(const char *, ...);
struct M { char c; int x __attribute__((__aligned__(8))); char d; double y __attribute__((aligned(16))); };
struct N { char c; int x __attribute__((aligned(2))); };
int g __attribute__((aligned(32))) = 5;
char h __attribute__((aligned)) = 1;
int main(void) {
  int loc __attribute__((aligned(16))) = 3;
  struct M m;
  printf("%d %d %d %d\n", (int)sizeof(struct M), (int)((char*)&m.x - (char*)&m), (int)((char*)&m.y - (char*)&m), (int)sizeof(struct N));
  printf("%d %d %d %d\n", (int)((unsigned)&g % 32), (int)((unsigned)&h % 16), (int)((unsigned)&loc % 16), loc + g + h);
  return 0;
}
