/* Gives a body to a plain data name, between two ordinary globals. */
int x;
int y { x++; return g(1.5, "s"); }
int z;
