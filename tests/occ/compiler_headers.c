/* What the compiler's headers give, printed so that two builds of this
   file can be compared line by line: the types of <stddef.h> and
   <stdint.h> by size, signedness, alignment (and from C11 on by name),
   every limit of <limits.h>, <stdint.h> and <float.h> by value and type,
   and <stdarg.h>, <stdbool.h>, <stdalign.h>, <stdnoreturn.h> and
   <iso646.h> at work.  It includes no header of the C library, so it also
   builds freestanding. */

/* <stddef.h> asked for wint_t alone, as a library header may. */
#define __need_wint_t
#include <stddef.h>
/* Keeps the type that the request for wint_t alone yields, before the full <stddef.h> is included
   below. */
typedef wint_t wint_alone;

#include <float.h>
#include <iso646.h>
#include <limits.h>
#include <stdarg.h>
#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>
#if defined __STDC_VERSION__ && __STDC_VERSION__ >= 201112L
#include <stdalign.h>
#include <stdnoreturn.h>
#endif

int printf(const char *format, ...);

/* The extra step expands the argument before # turns it into text: STR(and) gives "&&", where
   STR2(and) would give "and". */
#define STR(x) STR2(x)
#define STR2(x) #x

/* The types the issue names, exactly: a pointer to one converts to a
   pointer to the other without a warning (-Werror). */
static unsigned int *size_t_is_unsigned_int = (size_t *)0;
static int *ptrdiff_t_is_int = (ptrdiff_t *)0;
static long int *wchar_t_is_long_int = (wchar_t *)0;
static unsigned int *wint_t_is_unsigned_int = (wint_alone *)0;

#if defined __STDC_VERSION__ && __STDC_VERSION__ >= 201112L
/* The choice rests on the type of x alone, and x is not evaluated. A typedef counts as the type it
   stands for, so a size_t shows as "unsigned" here. Plain, signed and unsigned char are three
   distinct types and need a branch each. */
#define NAME(x)                                                                               \
  _Generic((x), _Bool: "_Bool", char: "char", signed char: "signed char",                    \
           unsigned char: "unsigned char", short: "short", unsigned short: "unsigned short", \
           int: "int", unsigned: "unsigned", long: "long", unsigned long: "unsigned long",   \
           long long: "long long", unsigned long long: "unsigned long long",                 \
           float: "float", double: "double", long double: "long double", default: "other")
#else
/* _Generic came with C11, so earlier modes print a dash and keep the column. */
#define NAME(x) "-"
#endif

/* c comes first, so the offset of d is the alignment a double has inside a structure, which can be
   smaller than its size. */
struct offsets {
  char c;
  double d;
  short s[3];
  long long ll;
};

/* Prints one line for a type. (T)-1 < (T)0 is 1 only for a signed T, because -1 becomes the
   largest value of an unsigned one. The offset of t behind a single char is the alignment of T
   inside a structure. #T prints the name as the caller wrote it, since # stops its expansion. */
#define TYPE(T)                                                                           \
  printf("%-16s size %u signed %d align %u %s\n", #T, (unsigned)sizeof(T), (T)-1 < (T)0, \
         (unsigned)offsetof(struct { char c; T t; }, t), NAME((T)0))

/* Both 64-bit forms are printed so that no limit is cut: UINT64_MAX shows as -1 and as
   18446744073709551615. M - M - 1 is negative unless M is still unsigned after the integer
   promotions. Size and name are taken from M itself, so a limit of the right value but the wrong
   type still shows. M is evaluated more than once. */
#define LIMIT(M)                                                                       \
  printf("%-18s %lld %llu size %u signed %d %s\n", #M, (long long)(M), (unsigned long long)(M), \
         (unsigned)sizeof(M), (M) - (M) - 1 < 0, NAME(M))

/* %La writes the value in hexadecimal, exactly, so a difference in the last bit cannot vanish in
   decimal rounding. Widening to long double loses nothing, while size and name still describe M's
   own type. */
#define REAL(M) printf("%-18s %La size %u %s\n", #M, (long double)(M), (unsigned)sizeof(M), NAME(M))

static void types(void)
{
  TYPE(size_t);
  TYPE(ptrdiff_t);
  TYPE(wchar_t);
  TYPE(wint_alone);
  /* The size depends on how NULL is written, as an integer 0 or as a pointer; the comparison holds
     for both. */
  printf("NULL %u %d\n", (unsigned)sizeof(NULL), NULL == (void *)0);
  /* s[2] lies two shorts after s, so the third number is the second plus 4. */
  printf("offsetof %u %u %u %u\n", (unsigned)offsetof(struct offsets, d), (unsigned)offsetof(struct offsets, s),
         (unsigned)offsetof(struct offsets, s[2]), (unsigned)offsetof(struct offsets, ll));
  printf("va_list %u\n", (unsigned)sizeof(va_list));
#if defined __STDC_VERSION__ && __STDC_VERSION__ >= 201112L
  printf("max_align_t %u %u\n", (unsigned)sizeof(max_align_t), (unsigned)_Alignof(max_align_t));
#endif
  TYPE(int8_t);
  TYPE(int16_t);
  TYPE(int32_t);
  TYPE(int64_t);
  TYPE(uint8_t);
  TYPE(uint16_t);
  TYPE(uint32_t);
  TYPE(uint64_t);
  TYPE(int_least8_t);
  TYPE(int_least16_t);
  TYPE(int_least32_t);
  TYPE(int_least64_t);
  TYPE(uint_least8_t);
  TYPE(uint_least16_t);
  TYPE(uint_least32_t);
  TYPE(uint_least64_t);
  /* The fast types promise only a minimum width, so int_fast16_t may well be as wide as int. */
  TYPE(int_fast8_t);
  TYPE(int_fast16_t);
  TYPE(int_fast32_t);
  TYPE(int_fast64_t);
  TYPE(uint_fast8_t);
  TYPE(uint_fast16_t);
  TYPE(uint_fast32_t);
  TYPE(uint_fast64_t);
  TYPE(intptr_t);
  TYPE(uintptr_t);
  TYPE(intmax_t);
  TYPE(uintmax_t);
}

static void integer_limits(void)
{
  LIMIT(CHAR_BIT);
  LIMIT(MB_LEN_MAX);
  LIMIT(SCHAR_MIN);
  LIMIT(SCHAR_MAX);
  LIMIT(UCHAR_MAX);
  /* These two follow the signedness of plain char: -128 and 127, or 0 and 255. */
  LIMIT(CHAR_MIN);
  LIMIT(CHAR_MAX);
  LIMIT(SHRT_MIN);
  LIMIT(SHRT_MAX);
  LIMIT(USHRT_MAX);
  /* 2147483648 does not fit a 32-bit int, so a header that wrote -2147483648 here would give the
     limit another type, which the name column shows. */
  LIMIT(INT_MIN);
  LIMIT(INT_MAX);
  LIMIT(UINT_MAX);
  LIMIT(LONG_MIN);
  LIMIT(LONG_MAX);
  LIMIT(ULONG_MAX);
#if defined __STDC_VERSION__ && __STDC_VERSION__ >= 199901L
  LIMIT(LLONG_MIN);
  LIMIT(LLONG_MAX);
  LIMIT(ULLONG_MAX);
#endif
  /* The limits of the narrow types have the promoted type, so INT8_MIN and UINT8_MAX are both
     plain int. */
  LIMIT(INT8_MIN);
  LIMIT(INT8_MAX);
  LIMIT(UINT8_MAX);
  LIMIT(INT16_MIN);
  LIMIT(INT16_MAX);
  LIMIT(UINT16_MAX);
  LIMIT(INT32_MIN);
  LIMIT(INT32_MAX);
  LIMIT(UINT32_MAX);
  LIMIT(INT64_MIN);
  LIMIT(INT64_MAX);
  LIMIT(UINT64_MAX);
  LIMIT(INT_LEAST8_MIN);
  LIMIT(INT_LEAST8_MAX);
  LIMIT(UINT_LEAST8_MAX);
  LIMIT(INT_LEAST16_MIN);
  LIMIT(INT_LEAST16_MAX);
  LIMIT(UINT_LEAST16_MAX);
  LIMIT(INT_LEAST32_MIN);
  LIMIT(INT_LEAST32_MAX);
  LIMIT(UINT_LEAST32_MAX);
  LIMIT(INT_LEAST64_MIN);
  LIMIT(INT_LEAST64_MAX);
  LIMIT(UINT_LEAST64_MAX);
  LIMIT(INT_FAST8_MIN);
  LIMIT(INT_FAST8_MAX);
  LIMIT(UINT_FAST8_MAX);
  LIMIT(INT_FAST16_MIN);
  LIMIT(INT_FAST16_MAX);
  LIMIT(UINT_FAST16_MAX);
  LIMIT(INT_FAST32_MIN);
  LIMIT(INT_FAST32_MAX);
  LIMIT(UINT_FAST32_MAX);
  LIMIT(INT_FAST64_MIN);
  LIMIT(INT_FAST64_MAX);
  LIMIT(UINT_FAST64_MAX);
  LIMIT(INTPTR_MIN);
  LIMIT(INTPTR_MAX);
  LIMIT(UINTPTR_MAX);
  LIMIT(INTMAX_MIN);
  LIMIT(INTMAX_MAX);
  LIMIT(UINTMAX_MAX);
  LIMIT(PTRDIFF_MIN);
  LIMIT(PTRDIFF_MAX);
  LIMIT(SIG_ATOMIC_MIN);
  LIMIT(SIG_ATOMIC_MAX);
  LIMIT(SIZE_MAX);
  LIMIT(WCHAR_MIN);
  LIMIT(WCHAR_MAX);
  LIMIT(WINT_MIN);
  LIMIT(WINT_MAX);
  LIMIT(INT8_C(-100));
  LIMIT(INT16_C(-30000));
  LIMIT(INT32_C(-2000000000));
  LIMIT(INT64_C(-9000000000000000000));
  LIMIT(UINT8_C(200));
  LIMIT(UINT16_C(60000));
  LIMIT(UINT32_C(4000000000));
  /* The value is above 9223372036854775807, the largest signed 64-bit number, so the constant must
     be unsigned; the signed column shows it as -446744073709551616. */
  LIMIT(UINT64_C(18000000000000000000));
  LIMIT(INTMAX_C(-9000000000000000000));
  LIMIT(UINTMAX_C(18000000000000000000));
}

static void float_limits(void)
{
  LIMIT(FLT_RADIX);
  LIMIT(FLT_ROUNDS);
  LIMIT(FLT_MANT_DIG);
  LIMIT(DBL_MANT_DIG);
  LIMIT(LDBL_MANT_DIG);
  LIMIT(FLT_DIG);
  LIMIT(DBL_DIG);
  LIMIT(LDBL_DIG);
  /* The exponent limits are stated for a fraction between 0.5 and 1, so an IEEE double has
     DBL_MAX_EXP 1024 although its largest value lies just below 2^1024. */
  LIMIT(FLT_MIN_EXP);
  LIMIT(DBL_MIN_EXP);
  LIMIT(LDBL_MIN_EXP);
  LIMIT(FLT_MIN_10_EXP);
  LIMIT(DBL_MIN_10_EXP);
  LIMIT(LDBL_MIN_10_EXP);
  LIMIT(FLT_MAX_EXP);
  LIMIT(DBL_MAX_EXP);
  LIMIT(LDBL_MAX_EXP);
  LIMIT(FLT_MAX_10_EXP);
  LIMIT(DBL_MAX_10_EXP);
  LIMIT(LDBL_MAX_10_EXP);
  REAL(FLT_MAX);
  REAL(DBL_MAX);
  REAL(LDBL_MAX);
  REAL(FLT_EPSILON);
  REAL(DBL_EPSILON);
  REAL(LDBL_EPSILON);
  REAL(FLT_MIN);
  REAL(DBL_MIN);
  REAL(LDBL_MIN);
#if defined __STDC_VERSION__ && __STDC_VERSION__ >= 199901L
  LIMIT(DECIMAL_DIG);
  /* The one value onecc gives deliberately otherwise (its own evaluation). */
  printf("FLT_EVAL_METHOD %d\n", FLT_EVAL_METHOD);
#endif
#if defined __STDC_VERSION__ && __STDC_VERSION__ >= 201112L
  LIMIT(FLT_DECIMAL_DIG);
  LIMIT(DBL_DECIMAL_DIG);
  LIMIT(LDBL_DECIMAL_DIG);
  LIMIT(FLT_HAS_SUBNORM);
  LIMIT(DBL_HAS_SUBNORM);
  LIMIT(LDBL_HAS_SUBNORM);
  /* These count subnormal numbers: for an IEEE float 2^-149, where FLT_MIN is 2^-126. */
  REAL(FLT_TRUE_MIN);
  REAL(DBL_TRUE_MIN);
  REAL(LDBL_TRUE_MIN);
#endif
}

/* The sum of `count` ints, then of as many doubles. */
static double sum(int count, ...)
{
  va_list ap, again;
  double total = 0;
  int i;
  va_start(ap, count);
#ifdef va_copy
  /* The copy must be made before ap moves, so that again still starts at the first int once ap has
     reached the doubles. */
  va_copy(again, ap);
#else
  /* Modes before C99 may leave va_copy undefined, so the reserved spelling is used. */
  __va_copy(again, ap);
#endif
  for (i = 0; i < count; i++) total += va_arg(ap, int);
  /* Each double is read only to step ap along and is then multiplied by 0, while again rereads the
     ints, times 100. The call in macros gives 6 + 600 = 606. */
  for (i = 0; i < count; i++) total += va_arg(ap, double) * 0 + va_arg(again, int) * 100;
  va_end(again);
  va_end(ap);
  return total;
}

#if defined __STDC_VERSION__ && __STDC_VERSION__ >= 201112L
/* The endless loop keeps the promise of noreturn: returning would be undefined. */
static noreturn void forever(void)
{
  for (;;) {
  }
}
#endif

static void macros(void)
{
  /* Conversion to bool turns any nonzero value into 1, so yes prints as 1 and not 5. */
  bool yes = 5, no = 0;
  printf("stdarg %g\n", sum(3, 1, 2, 3, 0.5, 1.5, 2.5));
  printf("stdbool %u %d %d %d %d %d\n", (unsigned)sizeof(bool), yes, no, true, false, __bool_true_false_are_defined);
  printf("iso646 %s %s %s %s %s %s %s %s %s %s %s\n", STR(and), STR(and_eq), STR(bitand), STR(bitor), STR(compl),
         STR(not), STR(not_eq), STR(or), STR(or_eq), STR(xor), STR(xor_eq));
  /* Prints 2, -1 and 1. */
  printf("iso646 at work %d %d %d\n", 6 bitand 3, compl 0, 1 and not 0);
#if defined __STDC_VERSION__ && __STDC_VERSION__ >= 201112L
  {
    /* The alignment is far above what a char needs, so the last number of the next line is 0 only
       if alignas took effect or by chance. */
    alignas(16) char buffer[3];
    printf("stdalign %d %d %u %u %u\n", __alignas_is_defined, __alignof_is_defined, (unsigned)alignof(double),
           (unsigned)alignof(long long), (unsigned)((unsigned long)buffer % 16));
    /* yes is 1 and no is 0, so the call is compiled but never made. */
    if (yes == no) forever();
    printf("stdnoreturn %s\n", STR(noreturn));
  }
#endif
}

int main(void)
{
  /* All four pointers are null; printing them also counts as a use of these static variables. */
  printf("%p %p %p %p\n", (void *)size_t_is_unsigned_int, (void *)ptrdiff_t_is_int, (void *)wchar_t_is_long_int,
         (void *)wint_t_is_unsigned_int);
  types();
  integer_limits();
  float_limits();
  macros();
  return 0;
}
