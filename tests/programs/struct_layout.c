/* sizeof and member offsets of structures and unions mixing every scalar
   type, arrays, nested aggregates and bit-fields, as gcc -m32 lays them out
   (the offsets are differences of addresses inside an object). */
int printf(char *fmt, ...);

struct c_i { char c; int i; };
struct i_c { int i; char c; };
struct c_s_c { char a; short s; char b; };
/* A double is aligned to 4 inside a structure under -m32, so d lies at 4 and the size is 12, not
   16. */
struct c_d { char c; double d; };
struct d_c { double d; char c; };
struct f_c_p { float f; char c; char *p; };
struct l_u { long l; unsigned char u; unsigned short us; unsigned long ul; };
/* n moves from 5 up to 8 and s covers 12 to 17; the size is rounded to 20 to keep n aligned in
   every element of an array. */
struct arr { char name[5]; int n; short s[3]; };
struct nest { char c; struct c_d inner; char tail; };
/* With 20 bytes for each struct arr, a starts at 4, a[1].s[2] is at 4 + 20 + 12 + 4 = 40, last is
   at 44 and the size is 48. */
struct nest2 { short s; struct arr a[2]; char last; };
/* The longest member has 5 bytes, but the alignment of b rounds the size up to 8. */
union u1 { char a[5]; int b; };
union u2 { char c; double d; short s[3]; };
union u3 { struct c_i ci; char k; };
struct with_union { char c; union u2 u; char d; };
struct b1 { char a; int b : 4; };
/* The zero-width field moves b to the next int boundary, offset 4, yet being unnamed it does not
   raise the alignment of the structure: the size is 5. */
struct b2 { char a; int : 0; char b; };
struct b3 { int a : 3, b : 5, c : 24; int d; };
/* Nine bits from bit 8 would cross a 16-bit boundary, so b starts at bit 16 and ends at bit 24; c
   takes byte 4, and the size is rounded to 6. */
struct b4 { char a; short b : 9; char c; };
struct b5 { unsigned a : 4; unsigned : 4; unsigned char b; };
struct b6 { int x; char c : 3; char d : 7; };
/* An unnamed field takes its bits without imposing the alignment of int: it uses bits 8 to 10, d
   is byte 2 and the size is 3. */
struct b7 { char c; int : 3; char d; };
struct b8 { char c; int :0; };
/* b cannot fit in the first int after a, so it fills bits 32 to 62; the two bits of c would cross
   bit 64 and start there, for a size of 12. */
struct b9 { char a; int b : 31; int c : 2; };
struct b10 { short s; int : 3; char c; };
union ub { int a : 3; char c; };
struct fam { int n; char d[]; };
struct fam2 { char c; double d[]; };


int main(void) {
  /* These objects stay uninitialized because only their addresses are used, never their values. */
  struct c_i ci; struct i_c ic; struct c_s_c csc; struct c_d cd; struct d_c dc;
  struct f_c_p fcp; struct l_u lu; struct arr ar; struct nest ne; struct nest2 n2;
  union u1 u1; union u2 u2; union u3 u3; struct with_union wu;
  struct fam fa; struct fam2 f2;
  printf("c_i %d %d\n", (int)sizeof(struct c_i), (int)((char *)&ci.i - (char *)&ci));
  printf("i_c %d %d\n", (int)sizeof(struct i_c), (int)((char *)&ic.c - (char *)&ic));
  printf("c_s_c %d %d %d\n", (int)sizeof(struct c_s_c), (int)((char *)&csc.s - (char *)&csc), (int)((char *)&csc.b - (char *)&csc));
  printf("c_d %d %d\n", (int)sizeof(struct c_d), (int)((char *)&cd.d - (char *)&cd));
  printf("d_c %d %d\n", (int)sizeof(struct d_c), (int)((char *)&dc.c - (char *)&dc));
  printf("f_c_p %d %d %d\n", (int)sizeof(struct f_c_p), (int)((char *)&fcp.c - (char *)&fcp), (int)((char *)&fcp.p - (char *)&fcp));
  printf("l_u %d %d %d %d\n", (int)sizeof(struct l_u), (int)((char *)&lu.u - (char *)&lu), (int)((char *)&lu.us - (char *)&lu), (int)((char *)&lu.ul - (char *)&lu));
  printf("arr %d %d %d\n", (int)sizeof(struct arr), (int)((char *)&ar.n - (char *)&ar), (int)((char *)ar.s - (char *)&ar));
  printf("nest %d %d %d %d\n", (int)sizeof(struct nest), (int)((char *)&ne.inner - (char *)&ne), (int)((char *)&ne.inner.d - (char *)&ne), (int)((char *)&ne.tail - (char *)&ne));
  printf("nest2 %d %d %d %d\n", (int)sizeof(struct nest2), (int)((char *)n2.a - (char *)&n2), (int)((char *)&n2.a[1].s[2] - (char *)&n2), (int)((char *)&n2.last - (char *)&n2));
  printf("u1 %d %d\n", (int)sizeof(union u1), (int)((char *)&u1.b - (char *)&u1));
  printf("u2 %d %d\n", (int)sizeof(union u2), (int)((char *)&u2.s[2] - (char *)&u2));
  printf("u3 %d %d\n", (int)sizeof(union u3), (int)((char *)&u3.ci.i - (char *)&u3));
  printf("with_union %d %d %d\n", (int)sizeof(struct with_union), (int)((char *)&wu.u - (char *)&wu), (int)((char *)&wu.d - (char *)&wu));
  printf("bits %d %d %d %d %d %d %d %d %d %d %d\n", (int)sizeof(struct b1), (int)sizeof(struct b2),
         (int)sizeof(struct b3), (int)sizeof(struct b4), (int)sizeof(struct b5), (int)sizeof(struct b6),
         (int)sizeof(struct b7), (int)sizeof(struct b8), (int)sizeof(struct b9), (int)sizeof(struct b10),
         (int)sizeof(union ub));
  printf("fam %d %d %d %d\n", (int)sizeof(struct fam), (int)((char *)fa.d - (char *)&fa), (int)sizeof(struct fam2), (int)((char *)f2.d - (char *)&f2));
  printf("arrays %d %d %d\n", (int)sizeof(struct c_d[3]), (int)sizeof(union u1[2]), (int)sizeof(struct nest2[2]));
  return 0;
}
