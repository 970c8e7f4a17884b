/* Declares a reference whose declarator carries two separate ampersands. */
int & &r;
