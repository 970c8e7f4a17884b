/* Structures, unions, enumerations and typedef names: a sorted list of
   records built with malloc, a tagged union, bit-fields, and structures
   passed and returned by value. */
int printf(char *fmt, ...);
void *malloc(unsigned long);
void free(void *);

typedef enum { CIRCLE, RECT, POINT = 10 } Kind;

typedef struct Shape {
  Kind kind;
  union {
    struct { double r; } circle;
    struct { int w, h; } rect;
  } u;
  struct Shape *next;
} Shape;

struct flags {
  unsigned visible : 1;
  unsigned layer : 3;
  int delta : 4;
};

typedef struct { int x, y; } Point;

Point add(Point a, Point b)
{
  Point r;
  r.x = a.x + b.x;
  r.y = a.y + b.y;
  return r;
}

double area(const Shape *s)
{
  switch (s->kind) {
  case CIRCLE: return 3.0 * s->u.circle.r * s->u.circle.r;
  case RECT: return s->u.rect.w * s->u.rect.h;
  default: return 0;
  }
}

/* Inserts s into the list at *head, keeping it sorted by area. */
void insert(Shape **head, Shape *s)
{
  while (*head && area(*head) < area(s))
    head = &(*head)->next;
  s->next = *head;
  *head = s;
}

static Point corners[] = {{0, 0}, {2, 3}, {-1, 4}};

int main(void)
{
  Shape *list = 0, *s;
  struct flags f = {1, 5, -3};
  Point p = {0, 0};
  int i;
  for (i = 0; i < 4; i++) {
    s = (Shape *)malloc(sizeof *s);
    s->kind = i % 2 ? CIRCLE : RECT;
    if (s->kind == CIRCLE)
      s->u.circle.r = i;
    else {
      s->u.rect.w = 4 - i;
      s->u.rect.h = i + 1;
    }
    insert(&list, s);
  }
  for (s = list; s; s = list) {
    printf("%s %.1f\n", s->kind == CIRCLE ? "circle" : "rect", area(s));
    list = s->next;
    free(s);
  }
  for (i = 0; i < (int)(sizeof corners / sizeof corners[0]); i++)
    p = add(p, corners[i]);
  f.layer++;
  f.delta -= 5;
  printf("%d %d %u %u %d %d %d\n", p.x, p.y, f.visible, f.layer, f.delta, (int)sizeof(Shape), POINT);
  return 0;
}
