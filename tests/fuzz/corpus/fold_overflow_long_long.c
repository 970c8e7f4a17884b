/* Constant expressions at and beyond the limits of long long, unsigned long long and long double,
   as global initializers and then inside main: overflow, odd shift counts, zero divisors and
   out-of-range conversions. */
long long a = -9223372036854775807LL - 1;
long long b = (-9223372036854775807LL - 1) / -1;
long long c = (-9223372036854775807LL - 1) % -1;
long long d = 9223372036854775807LL + 1;
long long e = 9223372036854775807LL * 2;
long long f = -(-9223372036854775807LL - 1);
long long g = 1LL << 64;
long long h = 1LL << -1;
long long i = -1LL >> 100;
unsigned long long j = 0x8000000000000000 * 0x8000000000000000;
unsigned long long k = 18446744073709551615ULL + 1;
long long l = 1LL / 0;
long long m = 1ULL % 0;
long long n = (long long)1e30;
unsigned long long o = (unsigned long long)-1e30;
unsigned long long p = (unsigned long long)1e300L;
long double q = 1e4932L * 10;
long double r = 1.0L / 0;
_Bool s = 0.0L / 1;
long long t = 99999999999999999999999999999;
long long u = 9223372036854775808;
int v = 4294967296;
int main() {
  long long x;
  unsigned long long y;
  long double z;
  _Bool w;
  x = (-9223372036854775807LL - 1) / -1;
  y = 18446744073709551615ULL / 0;
  z = 1e4932L * 1e4932L;
  w = z;
  /* The last two labels are both 4294967297 (2^32 + 1); cut to 32 bits they would also equal the
     first, 1. */
  switch (x) { case 1: case 4294967297LL: case 1LL << 32 | 1: break; }
  return x % 0 + w++ + w-- + --w;
}
