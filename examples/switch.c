/* Switch: a tiny calculator over a program of characters. */
int printf();

int run(char *prog) {
  int acc;
  acc = 0;
  while (*prog) {
    switch (*prog) {
      case 'i':
        acc++;
        break;
      case 'd':
        acc--;
        break;
      case 's':
        acc = acc * acc;
        break;
      case 'o':
        printf("%d\n", acc);
        break;
      case ' ':
        break;
      default:
        printf("unknown command %c\n", *prog);
    }
    /* A break above leaves only the switch, so even an unknown command advances here and the loop
       ends. */
    prog++;
  }
  return acc;
}

int main() {
  /* Prints 4 (2 squared), 625 (5 squared twice) and 622, then reports x as unknown. */
  run("iiso isso dddo x");
  return 0;
}
