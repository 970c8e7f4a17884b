/* A hash table: open addressing with linear probing, inserts and look-ups. */
int printf(const char *, ...);

int keys[1048576];
int values[1048576];
char used[1048576];

unsigned hash(int key) {
  unsigned h;
  h = (unsigned)key * 2654435761u;
  /* The callers mask off all but the low 20 bits, so the high bits of the product are folded down
     to take part in choosing a slot. */
  return h ^ (h >> 15);
}

/* Storing a key again overwrites its value. The probe ends only at that key or an unused slot, so
   the table must never fill up: main puts 600000 keys in 1048576 slots. */
void insert(int key, int value) {
  unsigned i;
  i = hash(key) & 1048575u;
  while (used[i] && keys[i] != key) i = (i + 1u) & 1048575u;
  used[i] = 1;
  keys[i] = key;
  values[i] = value;
}

int lookup(int key) {
  unsigned i;
  i = hash(key) & 1048575u;
  while (used[i]) {
    if (keys[i] == key) return values[i];
    i = (i + 1u) & 1048575u;
  }
  /* Minus one can mean a miss because main stores no negative value. */
  return -1;
}

int main(void) {
  int i;
  int round;
  int found;
  int missing;
  int sum;
  found = 0;
  missing = 0;
  sum = 0;
  for (i = 0; i < 600000; i++) insert(i * 7 + 3, i);
  for (round = 0; round < 8; round++) {
    for (i = 0; i < 600000; i++) {
      int v;
      v = lookup(i * 5 + round);
      if (v < 0) missing++;
      else {
        found++;
        sum += v;
      }
    }
  }
  printf("%d %d %d\n", found, missing, sum);
  return 0;
}
