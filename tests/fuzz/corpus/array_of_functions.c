/* Declares an array of three function pointers, then an array of references to functions. */
int (*ops[3])(int a);
int (&refs[3])(int a);
