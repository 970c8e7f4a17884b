/* Double arithmetic: a small n-body simulation in arrays of coordinates. */
int printf(const char *, ...);
double sqrt(double);

double x[5];
double y[5];
double z[5];
double vx[5];
double vy[5];
double vz[5];
double mass[5];

void advance(int n, double dt) {
  int i;
  int j;
  double dx;
  double dy;
  double dz;
  double d2;
  double mag;
  for (i = 0; i < n; i++) {
    /* Starting at i + 1 visits each pair once, 10 pairs for five bodies, and updates both
       velocities there. */
    for (j = i + 1; j < n; j++) {
      dx = x[i] - x[j];
      dy = y[i] - y[j];
      dz = z[i] - z[j];
      d2 = dx * dx + dy * dy + dz * dz;
      /* This is dt over the cubed distance; multiplying by the unnormalised dx, dy and dz leaves
         an inverse-square pull. Two bodies at the same point would make the divisor zero. */
      mag = dt / (d2 * sqrt(d2));
      vx[i] -= dx * mass[j] * mag;
      vy[i] -= dy * mass[j] * mag;
      vz[i] -= dz * mass[j] * mag;
      /* The opposite sign and the other body's mass keep total momentum constant, apart from
         rounding. */
      vx[j] += dx * mass[i] * mag;
      vy[j] += dy * mass[i] * mag;
      vz[j] += dz * mass[i] * mag;
    }
  }
  /* Positions move only after every pair is done, so all pulls use the same positions. */
  for (i = 0; i < n; i++) {
    x[i] += dt * vx[i];
    y[i] += dt * vy[i];
    z[i] += dt * vz[i];
  }
}

double energy(int n) {
  double e;
  int i;
  int j;
  double dx;
  double dy;
  double dz;
  e = 0.0;
  for (i = 0; i < n; i++) {
    e += 0.5 * mass[i] * (vx[i] * vx[i] + vy[i] * vy[i] + vz[i] * vz[i]);
    for (j = i + 1; j < n; j++) {
      dx = x[i] - x[j];
      dy = y[i] - y[j];
      dz = z[i] - z[j];
      e -= mass[i] * mass[j] / sqrt(dx * dx + dy * dy + dz * dz);
    }
  }
  return e;
}

int main(void) {
  int i;
  double before;
  for (i = 0; i < 5; i++) {
    x[i] = i * 1.5 - 3.0;
    y[i] = (i % 2) * 2.0 - 1.0;
    z[i] = (i % 3) * 0.5;
    vx[i] = (i % 2) * 0.1;
    vy[i] = 0.05 * i;
    vz[i] = -0.02 * i;
    mass[i] = 1.0 + i * 0.25;
  }
  /* Taken before the first step, for comparison with the final energy. */
  before = energy(5);
  for (i = 0; i < 1500000; i++) advance(5, 0.001);
  printf("%.9f %.9f\n", before, energy(5));
  return 0;
}
