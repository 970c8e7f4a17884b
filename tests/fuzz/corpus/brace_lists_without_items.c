/* Brace initializers for aggregates that are incomplete or have no named member. */
int f(void) { struct P p = {1}; struct Q q[2] = {1, {2}}; union R r = {{3}}; return 0; }
struct S s = {1}, t[] = {2};
struct E { int : 3; } e[] = {1, 2};
union V { int : 3; } v[] = {1};
int f(void) { struct E e[] = {1}; return 0; }
