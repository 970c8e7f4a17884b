/* A switch whose body and a nested block declare variables, entered at each of its labels: the
   variables of the blocks the dispatch jumped into must survive calls and nested expressions. */
int printf();

int id(int x) { return x; }

int entered(int which) {
  int result;
  result = 0;
  switch (which) {
    int t;
    double d;
    case 1:
      t = 10;
      d = 0.5;
      result = id(t) + id(id(t) * 2) + d * 4;
      break;
    case 2: {
      int inner;
      int more;
      inner = 20;
      more = id(inner + 1);
      t = id(3);
      result = inner + more * id(t);
      break;
    }
    default:
      t = 40;
      {
        int n;
        n = 5;
        case 3:
          n = id(6);
          t = n * 7;
          result = id(t) + n;
      }
      break;
    case 4:
      d = id(2);
      t = d * id(50);
      result = t + id(t);
  }
  return result;
}

int main() {
  int i;
  for (i = 0; i < 6; i++) printf("%d: %d\n", i, entered(i));
  return 0;
}
