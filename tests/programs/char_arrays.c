/* Char arrays from string literals in every form: sized by the literal,
   longer than it (zero-filled), exactly as long as its characters (no
   zero), tables of strings, wide strings; at file scope, static in a
   block and automatic in a block. */
int printf(const char *fmt, ...);

char fit[] = "abc";
char room[8] = "abc";
char exact[3] = "abc";
unsigned char bytes[] = "\x01\xff";
char rows[3][6] = {"one", "two", "three"};
char grid[][4] = {"ab", "cde", ""};
long wide[] = L"wide";
long wide_room[6] = L"ab";
/* A literal in braces, and literals for the char arrays of structures. */
char braced[] = {"br"};
char braced_room[5] = {"b"};
struct named { char name[6]; int n; } named_ones[] = {{"one", 1}, "two", 2, {{"three"}, 3}};

void dump(const char *name, const char *p, int n) {
  int i;
  printf("%s:", name);
  for (i = 0; i < n; i++) printf(" %d", p[i]);
  printf("\n");
}

int filled(int k) {
  char auto_fit[] = "auto";
  char auto_room[6] = "ab";
  char auto_exact[2] = "xy";
  char auto_rows[2][5] = {"up", "down"};
  long auto_wide[4] = L"w";
  char auto_braced[] = {"ab"};
  struct named auto_named[2] = {{"x", 1}, "yz", 2};
  static char kept[] = "kept";
  static char kept_room[5] = "k";
  kept[0] = kept[0] + k;
  dump("auto_fit", auto_fit, sizeof auto_fit);
  dump("auto_room", auto_room, sizeof auto_room);
  dump("auto_exact", auto_exact, sizeof auto_exact);
  dump("auto_rows", auto_rows[0], sizeof auto_rows);
  printf("auto_wide: %ld %ld %ld %d\n", auto_wide[0], auto_wide[1], auto_wide[3], (int)sizeof auto_wide);
  printf("%s %s %d\n", kept, kept_room, (int)sizeof kept_room);
  dump("auto_braced", auto_braced, sizeof auto_braced);
  dump("auto_named[0]", auto_named[0].name, sizeof auto_named[0].name);
  dump("auto_named[1]", auto_named[1].name, sizeof auto_named[1].name);
  printf("%d %d\n", auto_named[0].n, auto_named[1].n);
  auto_room[0] = 'z';
  auto_rows[1][0] = 'D';
  return auto_room[0] + auto_rows[1][0];
}

int main(void) {
  int i;
  dump("fit", fit, sizeof fit);
  dump("room", room, sizeof room);
  dump("exact", exact, sizeof exact);
  dump("bytes", (char *)bytes, sizeof bytes);
  dump("rows", rows[0], sizeof rows);
  dump("grid", grid[0], sizeof grid);
  printf("%ls %d %ld %ld %ld %d\n", wide, (int)sizeof wide, wide_room[1], wide_room[2], wide_room[5],
         (int)sizeof wide_room);
  dump("braced", braced, sizeof braced);
  dump("braced_room", braced_room, sizeof braced_room);
  dump("named_ones", (char *)named_ones, sizeof named_ones);
  for (i = 0; i < 2; i++) printf("%d\n", filled(i));
  return 0;
}
