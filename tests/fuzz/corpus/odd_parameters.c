/* Mixes void, array, function pointer, double and long double parameters. */
int f(void v, int a[], int (*g)(), double d) { return a[0] + *a; }
int h(long double x) { return 1; }
