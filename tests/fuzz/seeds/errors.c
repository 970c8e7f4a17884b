/* Collects declarations and statements that break language rules, such as repeated names and stray
   labels. */
int x;
int x;
int f(int a, int a);
int g() { int b; int b; return y; }
int h() { case 1: ; default: ; break; continue; return; }
int k() { switch (1.5) { case 1.0: ; case 2: ; case 2: ; default: ; default: ; } }
double z[];
int v = undefined;
char *p = 3.5;
