/* Uses a dereferenced void pointer as an operand of an addition. */
int f() { int x; void *p; return *p + x; }
