/* Declares a global of type void, which has no size. */
void v;
