/* The smallest program: a call to printf.  There is no preprocessor, so the
   C library's functions are declared by hand. */
int printf();

int main() {
  printf("Hello from onecc!\n");
  return 0;
}
