/* <stdarg.h> for onecc: variable argument lists on onecc's built-ins.
   On the i386 a va_list points into the caller's argument area, and
   __builtin_va_list is that pointer's type.  The C library's headers
   include this file with __need___va_list defined to get only
   __gnuc_va_list, the type they declare vprintf and the like with.  */

#ifndef __GNUC_VA_LIST
#define __GNUC_VA_LIST 1
typedef __builtin_va_list __gnuc_va_list;
#endif

#ifdef __need___va_list
#undef __need___va_list
#elif !defined _STDARG_H
#define _STDARG_H 1

/* glibc's <stdio.h> declares va_list too, and says so with
   _VA_LIST_DEFINED.  */
#ifndef _VA_LIST_DEFINED
#define _VA_LIST_DEFINED 1
typedef __gnuc_va_list va_list;
#endif

#define va_start(ap, last) __builtin_va_start(ap, last)
#define va_arg(ap, type) __builtin_va_arg(ap, type)
#define va_end(ap) __builtin_va_end(ap)
#if !defined __STRICT_ANSI__ || (defined __STDC_VERSION__ && __STDC_VERSION__ >= 199901L)
#define va_copy(dest, src) __builtin_va_copy(dest, src)
#endif
/* The name the C library and older programs use in every dialect.  */
#define __va_copy(dest, src) __builtin_va_copy(dest, src)

#endif
