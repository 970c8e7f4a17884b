/* GNU C's zero-length arrays, as gcc -m32 lays them out: members of no
   bytes anywhere in a structure (glibc's struct file_handle ends in one),
   in unions, in packed structures, and objects of no bytes; sizes, offsets
   and the values read and written through them. */
int printf (const char *, ...);
struct fh { unsigned int handle_bytes; int handle_type; unsigned char f_handle[0]; };
/* z takes no bytes but still brings int alignment: it starts at offset 4, d shares that offset,
   and the size rounds up to 8. */
struct mid { char c; int z[0]; char d; };
struct dz { char c; double z[0]; };
struct onlyz { int z[0]; };
/* Three chars round up to 4 bytes because the empty int array sets the alignment. */
union uz { char c[3]; int z[0]; };
struct nest { char c; struct fh h; short s[0]; };
struct twoz { char a[0]; short b[0][3]; char c; long long d[0]; };
#pragma pack(1)
/* Packing removes the padding, so z and s both start at offset 1 and the size is 3. */
struct pz { char c; int z[0]; short s; };
#pragma pack()
int g[0];
/* Sits beside an object of no bytes; it must still print as 7. */
int after = 7;
/* The designator steps over z, so 'b' reaches d. */
struct mid gm = { 'a', .d = 'b' };
struct mid ga[3] = { { 'x', .d = 'y' }, { 'p', .d = 'q' } };
static char sz[0][4];
int main (void)
{
  int a[0];
  char b[0][4];
  struct fh *p;
  struct mid lm = { 'l', .d = 'm' }, copy;
  /* Read through struct fh, little-endian, the first eight bytes are 1 and 2, and f_handle begins
     at buf[8] with 9, 8, 7. */
  unsigned char buf[16] = { 1, 0, 0, 0, 2, 0, 0, 0, 9, 8, 7 };
  printf ("%u %u %u %u\n", ((unsigned) sizeof (struct fh)), ((unsigned) __builtin_offsetof (struct fh, f_handle)), ((unsigned) sizeof (struct mid)), ((unsigned) __builtin_offsetof (struct mid, d)));
  printf ("%u %u %u %u\n", ((unsigned) __builtin_offsetof (struct mid, z)), ((unsigned) sizeof (struct dz)), ((unsigned) __builtin_offsetof (struct dz, z)), ((unsigned) sizeof (struct onlyz)));
  printf ("%u %u %u %u\n", ((unsigned) sizeof (union uz)), ((unsigned) sizeof (struct nest)), ((unsigned) __builtin_offsetof (struct nest, s)), ((unsigned) sizeof (int[0])));
  /* The null pointer is not followed, as sizeof only needs the type of its operand. */
  printf ("%u %u %u %u %u\n", ((unsigned) sizeof (struct twoz)), ((unsigned) __builtin_offsetof (struct twoz, b)), ((unsigned) __builtin_offsetof (struct twoz, c)), ((unsigned) __builtin_offsetof (struct twoz, d)),
          ((unsigned) sizeof (((struct twoz *) 0)->b)));
  printf ("%u %u %u\n", ((unsigned) sizeof (struct pz)), ((unsigned) __builtin_offsetof (struct pz, z)), ((unsigned) __builtin_offsetof (struct pz, s)));
  /* The arrays with no elements measure 0, but the row type b[0] is still 4 bytes, and ga takes 3
     * 8 = 24. */
  printf ("%u %u %u %u %u %u\n", ((unsigned) sizeof (a)), ((unsigned) sizeof (b)), ((unsigned) sizeof (g)), ((unsigned) sizeof (b[0])), ((unsigned) sizeof (sz)), ((unsigned) sizeof (ga)));
  p = (struct fh *) buf;
  printf ("%u %d %d %d\n", p->handle_bytes, p->handle_type, p->f_handle[0], p->f_handle[2]);
  /* f_handle[1] is buf[9], which the next line prints as 5. */
  p->f_handle[1] = 5;
  printf ("%d %c %c %d\n", buf[9], gm.c, gm.d, after);
  printf ("%d %d\n", (int) (&gm.d - (char *) gm.z), (int) ((char *) &ga[1] - (char *) &ga[0]));
  printf ("%c%c %c%c %c%c\n", ga[0].c, ga[0].d, ga[1].c, ga[1].d, ga[2].c ? '?' : '-', ga[2].d ? '?' : '-');
  copy = lm;
  /* Pointer steps in z still use the size of int, so z + 1 is 4 + 4 = 8 bytes from the start, the
     end of lm. */
  printf ("%c %c %d\n", copy.c, copy.d, (int) ((char *) (lm.z + 1) - (char *) &lm));
  return 0;
}
