/* Global arrays: an initialised table sorted in place with insertion sort,
   and a sieve of Eratosthenes over a zero-filled array. */
int printf();

int table[10] = {31, 4, 15, 92, 65, 35, 89, 79, 32, 38};
char composite[100];

void sort(int n) {
  int i;
  int j;
  int key;
  for (i = 1; i < n; i++) {
    key = table[i];
    j = i - 1;
    while (j >= 0) {
      if (table[j] <= key) break;
      table[j + 1] = table[j];
      j--;
    }
    table[j + 1] = key;
  }
}

int main() {
  int i;
  int j;
  sort(10);
  for (i = 0; i < 10; i++) printf("%d ", table[i]);
  printf("\n");
  for (i = 2; i < 100; i++)
    if (composite[i] == 0)
      for (j = i * i; j < 100; j = j + i) composite[j] = 1;
  for (i = 2; i < 100; i++)
    if (composite[i] == 0) printf("%d ", i);
  printf("\n");
  return 0;
}
