/* <stdnoreturn.h> for onecc: C11's name for _Noreturn.  */

#ifndef _STDNORETURN_H
#define _STDNORETURN_H 1

#define noreturn _Noreturn

#endif
