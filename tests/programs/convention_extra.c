/* Holds the side of the calls that gcc compiles: mixed arguments, a callback and a short set
   through keep. */
double weigh(int a, double b, int c) { return a * b + c; }
/* With cb and 10 the calls give 25 and -7 (cut from -7.5), so 18. */
int call_back(int (*f)(int, double), int x) { return f(x, 0.5) + f(-x, 1.25); }
char *greeting(void) { return "hello from gcc"; }
extern short kept;
void keep(short s);
int store_short(void) { keep(-1234); return kept; }
