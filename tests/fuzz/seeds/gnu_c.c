/* The GNU C of the C library's headers and of portable programs: attribute
   lists, asm labels, __extension__, the GNU spellings of the keywords,
   __func__, the built-ins and statement expressions.  Built by gcc, it
   prints the same.  (onecc reads preprocessed C: no macros here.) */
extern int printf (const char *__restrict __format, ...) __attribute__ ((__nothrow__ , __leaf__)) __attribute__ ((__format__ (__printf__, 1, 2)));
/* The two strings join to "puts", so calls to say link to the C library's puts, which adds the
   newline. */
extern int say (const char *__s) __asm__ ("" "puts") __attribute__ ((__nonnull__ (1)));
__extension__ extern int abs (int __x) __attribute__ ((__nothrow__ , __leaf__)) __attribute__ ((__const__)) __attribute__ ((__warn_unused_result__));
extern void *malloc (unsigned int __size) __attribute__ ((__nothrow__ , __leaf__)) __attribute__ ((__malloc__)) __attribute__ ((__alloc_size__ (1))) ;
extern void free (void *__ptr) __attribute__ ((__nothrow__ , __leaf__));
extern void *memcpy (void *__restrict __dest, const void *__restrict __src, unsigned int __n) __attribute__ ((__nothrow__ , __leaf__)) __attribute__ ((__nonnull__ (1, 2)));
extern unsigned int strlen (const char *__s) __attribute__ ((__nothrow__ , __leaf__)) __attribute__ ((__pure__)) __attribute__ ((__nonnull__ (1)));
extern void __assert_fail (const char *__assertion, const char *__file, unsigned int __line, const char *__function) __attribute__ ((__nothrow__ , __leaf__)) __attribute__ ((__noreturn__));
__attribute__ ((__noreturn__)) void exit (int);

/* The mode sets the width, whatever integer type the typedef starts from: __word__ is the machine
   word, __HI__ two bytes and __QI__ one. main prints the three sizes. */
typedef int register_like __attribute__ ((__mode__ (__word__)));
typedef unsigned int half_word __attribute__ ((__mode__ (__HI__)));
typedef int byte_like __attribute__ ((__mode__ (__QI__)));

/* The label changes only the assembler symbol; C code still says counter. */
int __attribute__ ((__unused__)) counter __asm__ ("gnu_c_counter") = 41;
static __inline__ int twice (int x) { return 2 * x; }
static __inline int thrice (__signed__ int x) { return 3 * x; }
struct __attribute__ ((__unused__)) pair { int a; __extension__ int b __attribute__ ((__unused__)); };
int old (a) int a; { return a + 1; }

/* assert (k == 3) as <assert.h> writes it in the GNU dialects, and a max
   macro of the usual kind, max (a, b), written out. */

int calls;
/* The first call returns 1. The count lasts for the whole run, so the values main prints depend on
   how many calls came before. */
int next (void) { return ++calls; }
/* A statement expression has the value of its last expression, here h, so half (5.0) is 2.5. */
double half (double x) { return ({ double h = x / 2; h; }); }
/* In C all three names give "name_it", and sizeof counts the terminator too: 8. */
void name_it (void) { printf ("%s %s %s %d\n", __func__, __FUNCTION__, __PRETTY_FUNCTION__, (int) sizeof (__func__)); }

/* mzero compares equal to zero and differs only in its sign bit. */
double zero = 0.0, mzero = -0.0, one = 1.0;

int main (void) {
  __const int k = 3;
  __volatile__ int v = 1;
  char *__restrict p = "said";
  register_like r = 7;
  struct pair pr = { 1, 2 };
  counter++;
  say (p);
  /* Prints 42 6 9 1 10 10; the last is 1 + 2 + 7. */
  printf ("%d %d %d %d %d %d\n", counter, twice (k), thrice (k), abs (-v), old (9), pr.a + pr.b + r);
  printf ("%d %d %d\n", (int) sizeof (register_like), (int) sizeof (half_word), (int) sizeof (byte_like));
  name_it ();

  /* The built-ins. */
  double inf = __builtin_inf (), nan = __builtin_nan ("");
  unsigned x = 0x00f0;
  printf ("%f %f %f %f\n", inf, -inf, (double) __builtin_inff (), __builtin_huge_val ());
  /* A NaN is unequal even to itself, so this prints 1 0. */
  printf ("%d %d\n", nan != nan, nan == nan);
  printf ("%d %d %d %d\n", __builtin_signbit (mzero), __builtin_signbit (one), __builtin_signbitf (-1.0f), __builtin_signbit (-nan));
  /* With a NaN operand the ordered comparisons give 0 and isunordered gives 1, so this prints 1 0
     1 1 1 1. */
  printf ("%d %d %d %d %d %d\n", __builtin_isgreater (one, zero), __builtin_isgreater (nan, zero), __builtin_isless (zero, one),
          __builtin_islessequal (one, one), __builtin_islessgreater (one, zero), __builtin_isunordered (nan, one));
  printf ("%d %d %d %d %d\n", __builtin_isgreaterequal (nan, nan), __builtin_islessgreater (nan, one),
          __builtin_isunordered (one, zero), __builtin_islessgreater (one, one), __builtin_isless (nan, one));
  /* 0xf0 has bits 4 to 7 set: 24 leading zeros in 32 bits, 4 trailing zeros, 4 ones, parity 0, and
     ffs counts from one, giving 5. */
  printf ("%d %d %d %d %d\n", __builtin_clz (x), __builtin_ctz (x), __builtin_popcount (x), __builtin_parity (x), __builtin_ffs (x));
  /* With a 32-bit long this prints 31 31 32 0. ffsl is defined for zero, while clzl and ctzl are
     not. */
  printf ("%d %d %d %d\n", __builtin_clzl (1ul), __builtin_ctzl (0x80000000ul), __builtin_popcountl (~0ul), __builtin_ffsl (0l));
  printf ("%x %x\n", __builtin_bswap32 (0x12345678u), __builtin_bswap16 (0x1234));
  printf ("%d %d %d\n", __builtin_expect (k == 3, 1), __builtin_constant_p (3), __builtin_constant_p (k));
  /* The second argument is only a branch hint: k is 3, so the branch is taken. */
  if (__builtin_expect (k, 0)) printf ("expected\n");
  char *m = (char *) __builtin_malloc (4);
  /* Four bytes include the terminator that the %s and strlen below rely on. */
  __builtin_memcpy (m, "abc", 4);
  printf ("%s %d\n", m, (int) __builtin_strlen (m));
  __builtin_free (m);

  /* Statement expressions. */
  int y;
  ((void) sizeof ((k == 3) ? 1 : 0), __extension__ ({ if (k == 3) ; else __assert_fail ("k == 3", "gnu_c.c", 77, __extension__ __PRETTY_FUNCTION__); }));
  y = ({ int _a = (k), _b = (7); _a > _b ? _a : _b; });
  printf ("%d\n", y);
  /* The operands of + may be evaluated in either order: y is 12 if the left one runs first and 21
     if the right one does. calls is 2 either way. */
  y = ({ int t = next (); t * 10; }) + ({ next (); });
  printf ("%d %d\n", y, calls);
  if (({ int q = k; q > 2; })) printf ("big\n");
  /* Each next () runs once, into _a or _b, so the calls give 3 and 4 and the larger, 4, is
     printed. */
  printf ("%g %d\n", half (5.0), ({ int _a = (next ()), _b = (next ()); _a > _b ? _a : _b; }));
  ({ printf ("void\n"); });
  char c = ({ 'a'; });
  printf ("%c %d %d\n", c, (int) sizeof (({ c; })), ({ int n = 0; for (int i = 0; i < 5; i++) n += i; n; }));
  for (int i = 0; i < 2; i++) y += ({ int j = i; j * j; });
  printf ("%d\n", y);
  switch (({ k + 1; })) { case 4: printf ("four\n"); break; }
  /* The jump stays inside the statement expression, whose value is the labelled last expression,
     5. */
  printf ("%d\n", ({ goto over; over: 5; }));
  return ({ 0; });
}
