/* comment with * and ** and / inside */
int x;
f() { return 1; }
int main() {
  int a;
lab:
  a = f() ? 1 : 2;
  if (a == 3) goto lab;
  a = 0x1fUL + 077 + 0779 + 'ab' + '\x41' + '\101' + '\q';
  a = 1.5e+3 + .5 + 3. + 1e-2f;
  return a;
}
