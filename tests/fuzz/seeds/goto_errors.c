/* Mixes repeated labels, gotos without a target and labels named like variables. */
int x { a: goto a; goto b; }
int f(int f) { f: f = f - 1; if (f) goto f; { int f; f: ; } return f; }
int g(double d) { switch ((int)d) { int t; l: case 1: m: n: default: t = 1; goto l; } goto m; goto q; p: p: return 0; }
void h() { for (;;) { do { while (1) { switch (1) { case 1: goto out; } } } while (1); } out: ; }
