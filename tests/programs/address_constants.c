/* Address constants in file-scope and static initializers: pointers to
   objects and into arrays, tables of strings and of functions, pointers to
   functions, literals with an offset, null pointers. */
int printf(const char *fmt, ...);

int counter = 40;
int values[5] = {10, 20, 30, 40, 50};
int grid[2][3] = {{1, 2, 3}, {4, 5, 6}};
static int hidden = 7;

int *to_counter = &counter;
int *third = values + 2;
int *last = &values[4];
int *before_last = &values[4] - 1;
int *corner = &grid[1][2];
int (*second_row)[3] = grid + 1;
int *to_hidden = &hidden;
void *anything = &values[1];
int *nothing = 0;
int *also_nothing = (void *)0;
char *raw_address = (char *)16;

const char *names[] = {"zero", "one", "two", "three"};
const char *const colours[3] = {"red", "green"};
char *tail = "abcdef" + 3;
long *wide_word = L"wide";
char hex[] = "0123456789abcdef";
char *upper = hex + 10;

int add(int a, int b) { return a + b; }
int sub(int a, int b) { return a - b; }
int mul(int a, int b) { return a * b; }

int (*op)(int, int) = mul;
int (*ops[])(int, int) = {add, sub, &mul, 0};
int (**first_op)(int, int) = ops;

/* Structures in address-constant tables: members' addresses, elements of
   arrays of structures, and a table of names and functions. */
struct point { int x, y; } points[3] = {{1, 2}, {3, 4}, {5, 6}};
int *second_y = &points[1].y;
struct point *last_point = points + 2;
struct entry { const char *name; int (*fn)(int, int); char tag[4]; } table[] = {
    {"add", add, "a"}, {"mul", mul, {"m"}}, {0, 0, ""}};
struct holder { int *member; struct point *whole; } held = {&points[2].x, &points[0]};
static struct point origin;
struct point *to_origin = &origin;

void structures(void) {
  static int *third_y = &points[2].y;
  struct entry local = {"sub", sub, "s"};
  struct entry *e;
  for (e = table; e->name; e++) printf("%s %d %s\n", e->name, e->fn(7, 2), e->tag);
  printf("%d %d %d %d %d %s %d %d\n", *second_y, last_point->y, *held.member, held.whole->y, *third_y, local.tag,
         local.fn(9, 4), to_origin == &origin);
}

int main(void) {
  static int *kept = &counter;
  static const char *word = "static";
  static int (*local_op)(int, int) = sub;
  int i;
  printf("%d %d %d %d %d %d %d\n", *to_counter, *third, *last, *before_last, *corner, (*second_row)[0], *to_hidden);
  printf("%d %d %d %d\n", *(int *)anything, nothing == 0, also_nothing == 0, (int)raw_address);
  for (i = 0; i < 4; i++) printf("%s ", names[i]);
  printf("%s %s %d %s %ls %s\n", colours[0], colours[1], colours[2] == 0, tail, wide_word, upper);
  for (i = 0; ops[i] != 0; i++) printf("%d ", ops[i](6, 3));
  printf("%d %d %d\n", op(2, 5), (*first_op)(1, 1), (int)(sizeof ops / sizeof ops[0]));
  printf("%d %s %d\n", *kept, word, local_op(9, 4));
  structures();
  return 0;
}
