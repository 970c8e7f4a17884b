/* The gcc side of inline.c: the external definition of square, which
   inline.c's inline definition leaves to another file, and calls of the
   external definitions inline.c gives. */
int square(int x) { return x * x + 1000; }
int cube(int x);
int tri(int n);
int from_gcc(int x) { return cube(x) * 100 + tri(x); }
