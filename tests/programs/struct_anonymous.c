/* C11 anonymous structure and union members, and C99 flexible array
   members: a structure whose last member is an array of unknown size,
   allocated with room for its elements. */
int printf(char *fmt, ...);
void *malloc(unsigned long size);

struct shape {
  int kind;
  union {
    struct { int w, h; };
    struct { int radius; };
    double area;
  };
  struct { char a, b; };
};

struct packet { int len; char data[]; };
struct samples { short count; double values[]; };

struct shape square(int side) {
  struct shape s;
  s.kind = 1; s.w = side; s.h = side; s.a = 'x'; s.b = 'y';
  return s;
}

int main(void) {
  struct shape s, t, *p;
  struct packet *pk;
  struct samples *sm;
  int i;
  s.kind = 2;
  s.radius = 7;
  p = &s;
  printf("%d %d %d %d\n", s.kind, s.radius, s.w, p->radius);
  s.area = 1.5;
  printf("%g %d\n", p->area, (int)sizeof(struct shape));
  t = square(4);
  printf("%d %d %d %c%c %d\n", t.kind, t.w, t.h, t.a, t.b, square(9).h);
  pk = (struct packet *)malloc(sizeof(struct packet) + 6);
  pk->len = 6;
  for (i = 0; i < pk->len; i++) pk->data[i] = 'a' + i;
  for (i = 0; i < pk->len; i++) printf("%c", pk->data[i]);
  printf(" %d %d\n", (int)sizeof(struct packet), (int)sizeof *pk);
  sm = (struct samples *)malloc(sizeof(struct samples) + 3 * sizeof(double));
  sm->count = 3;
  for (i = 0; i < sm->count; i++) sm->values[i] = i * 0.5;
  printf("%g %g %d\n", sm->values[1], sm->values[2], (int)sizeof(struct samples));
  return 0;
}
