/* <stddef.h> for onecc: the types and macros of the i386, where size_t
   is unsigned int, ptrdiff_t int and wchar_t long int (4 bytes, the code
   points of wide literals).

   The C library's headers ask for parts of it: they define __need_size_t,
   __need_ptrdiff_t, __need_wchar_t, __need_wint_t or __need_NULL and
   include this file to get only those.  Each type is declared once,
   whoever asks first, and marked with the macro (_SIZE_T, ...) that the
   library checks for it; the whole header also brings offsetof and, from
   C11 on, max_align_t.  */

#if !defined __need_size_t && !defined __need_ptrdiff_t && !defined __need_wchar_t && \
    !defined __need_wint_t && !defined __need_NULL
#define _STDDEF_H 1
#define __need_size_t
#define __need_ptrdiff_t
#define __need_wchar_t
#define __need_NULL
#define __ONECC_STDDEF_WHOLE
#endif

#ifdef __need_size_t
#undef __need_size_t
#ifndef _SIZE_T
#define _SIZE_T 1
typedef __SIZE_TYPE__ size_t;
#endif
#endif

#ifdef __need_ptrdiff_t
#undef __need_ptrdiff_t
#ifndef _PTRDIFF_T
#define _PTRDIFF_T 1
typedef __PTRDIFF_TYPE__ ptrdiff_t;
#endif
#endif

#ifdef __need_wchar_t
#undef __need_wchar_t
#ifndef _WCHAR_T
#define _WCHAR_T 1
typedef __WCHAR_TYPE__ wchar_t;
#endif
#endif

/* Not in the C standard's <stddef.h>: only for a header that asks.  */
#ifdef __need_wint_t
#undef __need_wint_t
#ifndef _WINT_T
#define _WINT_T 1
typedef __WINT_TYPE__ wint_t;
#endif
#endif

#ifdef __need_NULL
#undef __need_NULL
#undef NULL
#define NULL ((void *)0)
#endif

#ifdef __ONECC_STDDEF_WHOLE
#undef __ONECC_STDDEF_WHOLE

#undef offsetof
#define offsetof(type, member) __builtin_offsetof(type, member)

#if defined __STDC_VERSION__ && __STDC_VERSION__ >= 201112L && !defined _ONECC_MAX_ALIGN_T
#define _ONECC_MAX_ALIGN_T 1
/* The strictest alignment of the i386's objects, 16, which glibc's malloc
   gives every block: a long long and a long double at their own
   alignment, then a long double at 16, in the 48 bytes that gcc's
   max_align_t takes, so that structs holding one have one layout.  */
typedef struct {
  long long __max_align_ll __attribute__((__aligned__(8)));
  long double __max_align_ld;
  long double __max_align_16 __attribute__((__aligned__(16)));
} max_align_t;
#endif

#endif
