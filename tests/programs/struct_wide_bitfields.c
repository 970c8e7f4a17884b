/* long long and unsigned long long bit-fields as gcc -m32 lays them out (a
   field fits in the 8 bytes from a multiple of 4, else it starts at the
   next multiple of 4), read, written, incremented and initialized, in
   objects and in structure values; wider than 32 bits they are long long
   values, narrower ones int values. */
int printf(char *fmt, ...);
/* After a, 60 more bits would end at bit 68, past the first 8 bytes, so b starts at byte 4 and the
   structure takes 12 bytes. */
struct b1 { char a; long long b : 60; };
/* b takes bits 8 to 40 and c starts right behind it at bit 41: 41 + 33 = 74 still lies within the
   8 bytes that begin at byte 4. */
struct b2 { char a; long long b : 33; unsigned long long c : 33; };
struct b3 { int i; unsigned long long u : 40; long long s : 24; char c; };
struct b4 { short h; long long x : 20; long long y : 20; unsigned long long z : 64; };
struct b5 { char c; unsigned long long : 0; char d; long long e : 1; };
struct b6 { unsigned long long u : 32; long long v : 31; _Bool w : 1; };
union b7 { long long x : 40; char c[3]; };
struct b3 g3 = {-1, 0xfedcba9876ULL, -5000000, 'g'};
struct b4 g4[2] = {{1, -1, 524287, 0xffffffffffffffffULL}, {2, -524288, 3, 1ULL << 63}};
struct b2 g2 = {9, -4294967296LL, 8589934591ULL};

/* The fields x and y keep only the low 20 bits, while z is the product of the full parameters: for
   1 << 19 and -1, the field x holds -524288. */
struct b4 make_b4(long long x, long long y) {
  struct b4 r;
  r.h = 7;
  r.x = x;
  r.y = y;
  r.z = x * y;
  return r;
}

int main(void) {
  struct b1 s1;
  struct b2 s2;
  struct b3 s3;
  struct b4 s4;
  struct b6 s6;
  union b7 u7;
  char buf[32];
  char *p = buf;
  long long t;
  printf("sizes %d %d %d %d %d %d %d\n", (int)sizeof(struct b1), (int)sizeof(struct b2), (int)sizeof(struct b3),
         (int)sizeof(struct b4), (int)sizeof(struct b5), (int)sizeof(struct b6), (int)sizeof(union b7));
  printf("offsets %d %d %d\n", (int)((char *)&((struct b3 *)p)->c - p), (int)((char *)&((struct b5 *)p)->d - p),
         (int)sizeof(s1.b + 0) * 10 + (int)sizeof(s4.x + 0));
  s1.a = 'a';
  s1.b = -1;
  printf("b1 %c %lld\n", s1.a, s1.b);
  s1.b = 0x7ffffffffffffffLL;
  s1.b++;
  printf("b1 %lld %d\n", s1.b, s1.a);
  s2.a = 1;
  s2.b = 4294967295LL;
  s2.c = 0x1ffffffffULL;
  /* A signed 33-bit field ends at 4294967295, so adding 1 wraps to -4294967296. */
  s2.b += 1;
  printf("b2 %d %lld %llu\n", s2.a, s2.b, s2.c);
  s2.c++;
  s2.b--;
  t = s2.b++;
  printf("b2 %lld %llu %lld\n", s2.b, s2.c, t);
  s3.i = 3;
  s3.u = 0xffffffffffULL;
  s3.s = -8388608;
  s3.c = 'c';
  printf("b3 %d %llx %d %c\n", s3.i, s3.u, s3.s, s3.c);
  /* The value of the inner assignment is the field after truncation to 40 bits, so t also gets
     0x345678abcd. */
  t = s3.u = 0x12345678abcdULL;
  printf("b3 %llx %llx", t, s3.u);
  printf(" %d\n", --s3.s);
  s4.h = -2;
  /* Twenty signed bits keep 1000000 - 1048576 = -48576; the next line's -1000000 becomes 48576 in
     the same way. */
  s4.x = 1000000;
  s4.y = -1000000;
  s4.z = 0;
  s4.z--;
  printf("b4 %d %d %d %llu\n", s4.h, s4.x, s4.y, s4.z);
  s4.x ^= 0xfffff;
  s4.y++;
  printf("b4 %d %d\n", s4.x, s4.y);
  s6.u = 0xffffffffu;
  s6.v = -1;
  s6.w = 1;
  /* The sum wraps to 1 within 32 bits, and no carry may reach v, which starts at the next bit. */
  s6.u += 2;
  printf("b6 %llu %d %d\n", (unsigned long long)s6.u, s6.v, s6.w);
  u7.x = -2;
  printf("b7 %lld %d\n", (long long)u7.x, u7.c[0]);
  printf("g3 %d %llx %d %c\n", g3.i, g3.u, g3.s, g3.c);
  printf("g4 %d %d %d %llx\n", g4[0].h, g4[0].x, g4[0].y, g4[0].z);
  printf("g4 %d %d %d %llx\n", g4[1].h, g4[1].x, g4[1].y, g4[1].z);
  printf("g2 %d %lld %llu\n", g2.a, g2.b, g2.c);
  printf("value %d %d %llu\n", make_b4(5, -6).x, make_b4(-300, 2).y, make_b4(1 << 19, -1).z);
  {
    struct b3 l = {7, 1ULL << 39, -1, 'l'};
    struct b2 m = {2, 1LL << 32, 1};
    printf("local %d %llx %d %c %lld %llu\n", l.i, l.u, l.s, l.c, m.b, m.c);
  }
  return 0;
}
