/* Pushes array bounds to extremes: 2147483647 rows of two chars make 4294967294 bytes. */
char a[2147483647][2];
int b[4294967296];
int c[-1];
int d[0];
