/* Declarations and uses that break C's rules for structures, unions, enumerations and bit-fields:
   incomplete types, duplicate members, mismatched tags and bad operands. */
struct S; struct S s;
struct A { int a; int a; int d[]; int n; };
struct A { int b; };
union A *u;
struct B { int b : 40; int c : -1; int : 0; double d : 3; int f(void); struct S t; };
enum E { X = 1.5, X };
typedef int T = 1;
int g(struct S x) { int i; return i.a + i->a + T; }
struct C { int a; } c;
int h(void) { return c == c || c + 1 || c->a || c.z || &c.a == 0 || sizeof(struct S); }
struct D { struct D { int a; } b; };
