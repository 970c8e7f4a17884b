/* Puts a stray dollar sign between two declarations. */
int x = 1;
$ int y;
