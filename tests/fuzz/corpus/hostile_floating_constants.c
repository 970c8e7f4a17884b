/* Hexadecimal and decimal floating constants with huge exponents, long mantissas and values near
   the overflow and underflow limits of their types. */
double a = 0x1p99999999999999999999;
double b = 0x1p-99999999999999999999;
float c = 0x1.fffffffffffffffffffffffffffffffffffffffffp127f;
long double d = 0x1p16384L;
long double e = 0x.0000000000000000000000000000001p-16400L;
long double f = 1e99999L + 1e-99999L;
long double g = 0x1.fffffffffffffffep16383L * 2;
float h = 0x1p-150f;
int main() { long double x = 0x1p-16446L; double y = 0x1p-1075; return x == y; }
double i = 0x1.5;
