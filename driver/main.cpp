// The driver: the whole life of one compilation.
#include "driver/message.h"

int main(int, char**) {
  errfp = stderr;
  msg_exit(0);
}
