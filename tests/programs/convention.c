/* The calling convention both ways: functions compiled by gcc called with int, double and pointer
   arguments, and functions compiled here called from gcc's code, one of them with a short parameter. */
int printf();
double weigh();
int call_back();
char *greeting();

int store_short();

int cb(int x, double y) { return x * 2 + y * 10; }

short kept;

void keep(short s) { kept = s; }

int main() {
  printf("%f\n", weigh(3, 2.5, 4));
  printf("%d\n", call_back(cb, 10));
  printf("%s\n", greeting());
  printf("%d\n", store_short());
  return 0;
}
