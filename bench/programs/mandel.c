/* Double arithmetic: the Mandelbrot set on a grid. */
int printf(const char *, ...);

int iterations(double cr, double ci, int limit) {
  double zr;
  double zi;
  double t;
  int k;
  zr = 0.0;
  zi = 0.0;
  for (k = 0; k < limit; k++) {
    /* The squared modulus is compared with 4, which spares a square root. */
    if (zr * zr + zi * zi > 4.0) return k;
    /* The new real part waits in t because the next line still needs the old zr. */
    t = zr * zr - zi * zi + cr;
    zi = 2.0 * zr * zi + ci;
    zr = t;
  }
  return limit;
}

int main(void) {
  int x;
  int y;
  int inside;
  int total;
  inside = 0;
  total = 0;
  for (y = 0; y < 600; y++) {
    for (x = 0; x < 800; x++) {
      int k;
      k = iterations(-2.2 + x * 0.004, -1.2 + y * 0.004, 200);
      total += k;
      /* A k of 200 means the point never escaped. */
      if (k == 200) inside++;
    }
  }
  printf("%d %d\n", inside, total);
  return 0;
}
