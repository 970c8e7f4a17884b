/* Designators and compound literals that do not fit the object's type, its bounds or the
   constant-expression rules. */
struct P { int x, y; } p = { .z = 1, [0] = 2, .x.y = 3 };
int a[2] = { [2] = 1, [-1] = 2, .x = 3, [0][1] = 4 };
int n;
int b[3] = { [n] = 1, [1.5] = 2 };
int c = { [0] = 1, .x = 2 };
int *d = (int(void)){ 1 };
struct S;
int f(int m) { int e[2] = { [m] = 1 }; return (int){ 1, 2 } + ((int[m]){ 1 })[0] + (struct S){ 1 }; }
int g = { .x = (int[]){ [5] = 1 } };
