/* qsort from the C library with comparators compiled by onecc, over an
   array of structures; structures passed through a variadic function of
   gcc's (tests/programs/struct_qsort_extra.c) and through a pointer to it. */
int printf(char *fmt, ...);
void qsort(void *base, unsigned long count, unsigned long size, int (*compare)(const void *, const void *));

struct person { char name[12]; int age; double height; };
struct point { int x, y; };

int sum_points(int count, ...);

/* Equal ages are ordered by height, where the last comparison itself yields 1 or 0. Thus carla
   (1.58) comes before ada (1.65), both aged 36. */
int by_age(const void *a, const void *b) {
  const struct person *p, *q;
  p = (const struct person *)a;
  q = (const struct person *)b;
  if (p->age != q->age) return p->age - q->age;
  return p->height < q->height ? -1 : p->height > q->height;
}

/* Stops at the first difference or at the end of s, so a name that is a prefix of another sorts
   first. For "ada" and "ann" the result is 'd' - 'n', or -10. */
int by_name(const void *a, const void *b) {
  const char *s, *t;
  s = ((const struct person *)a)->name;
  t = ((const struct person *)b)->name;
  while (*s && *s == *t) { s++; t++; }
  return *s - *t;
}

/* name may have at most 11 characters, as the terminating zero must also fit in the array. */
void set(struct person *p, char *name, int age, double height) {
  int i;
  for (i = 0; name[i]; i++) p->name[i] = name[i];
  p->name[i] = 0;
  p->age = age;
  p->height = height;
}

void show(struct person *people, int n) {
  int i;
  for (i = 0; i < n; i++) printf("%s %d %.2f; ", people[i].name, people[i].age, people[i].height);
  printf("\n");
}

int main(void) {
  struct person people[6];
  struct point a, b, c;
  int (*variadic)(int, ...);
  set(&people[0], "ada", 36, 1.65);
  set(&people[1], "brian", 29, 1.80);
  set(&people[2], "carla", 36, 1.58);
  set(&people[3], "dmitri", 51, 1.75);
  set(&people[4], "edsger", 29, 1.90);
  set(&people[5], "ann", 18, 1.70);
  qsort(people, 6, sizeof(struct person), by_age);
  show(people, 6);
  qsort(people, 6, sizeof people[0], by_name);
  show(people, 6);
  a.x = 1; a.y = 2; b.x = 30; b.y = 40; c.x = 500; c.y = 600;
  /* Each point adds x * 10 + y: 12 + 340 + 5600 = 5952. The call through the pointer below gives
     5600 + 12 = 5612. */
  printf("%d\n", sum_points(3, a, b, c));
  variadic = sum_points;
  printf("%d\n", variadic(2, c, a));
  return 0;
}
