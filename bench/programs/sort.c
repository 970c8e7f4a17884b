/* Sorting: quicksort and a heap sort of pseudo-random integers. */
int printf(const char *, ...);

int data[1000000];
int copy[1000000];
unsigned seed;

int next_random(void) {
  seed = seed * 1103515245u + 12345u;
  /* Dropping the lowest bit leaves 31 bits, so the result is never negative and the remainder in
     main stays within 0 to 999999. */
  return (int)(seed >> 1);
}

void quicksort(int *a, int lo, int hi) {
  int i;
  int j;
  int pivot;
  int t;
  while (lo < hi) {
    /* The pivot is copied by value, since the swaps may move its element. */
    pivot = a[lo + (hi - lo) / 2];
    i = lo;
    j = hi;
    while (i <= j) {
      while (a[i] < pivot) i++;
      while (a[j] > pivot) j--;
      if (i <= j) {
        t = a[i];
        a[i] = a[j];
        a[j] = t;
        i++;
        j--;
      }
    }
    /* Recursing into the smaller part and looping on the larger keeps the depth near log2 of the
       length, about 20 for a million elements. */
    if (j - lo < hi - i) {
      quicksort(a, lo, j);
      lo = i;
    } else {
      quicksort(a, i, hi);
      hi = j;
    }
  }
}

void sift(int *a, int root, int n) {
  int child;
  int t;
  while (root * 2 + 1 < n) {
    child = root * 2 + 1;
    if (child + 1 < n && a[child] < a[child + 1]) child++;
    if (a[root] >= a[child]) return;
    t = a[root];
    a[root] = a[child];
    a[child] = t;
    root = child;
  }
}

void heapsort(int *a, int n) {
  int i;
  int t;
  /* Elements from n / 2 on have no children, so building the heap starts at the last parent. */
  for (i = n / 2 - 1; i >= 0; i--) sift(a, i, n);
  for (i = n - 1; i > 0; i--) {
    t = a[0];
    a[0] = a[i];
    a[i] = t;
    /* Passing i as the size keeps the sorted tail out of the heap. */
    sift(a, 0, i);
  }
}

int main(void) {
  int n;
  int i;
  int bad;
  unsigned check;
  n = 1000000;
  seed = 42;
  for (i = 0; i < n; i++) {
    data[i] = next_random() % 1000000;
    copy[i] = data[i];
  }
  quicksort(data, 0, n - 1);
  heapsort(copy, n);
  bad = 0;
  check = 0;
  for (i = 0; i < n; i++) {
    if (data[i] != copy[i]) bad++;
    if (i > 0 && data[i - 1] > data[i]) bad++;
    /* The multiplier makes the checksum depend on order. */
    check = check * 7u + (unsigned)data[i];
  }
  printf("%d %u\n", bad, check);
  return 0;
}
