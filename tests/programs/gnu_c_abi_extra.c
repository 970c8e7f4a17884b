/* gcc's side of gnu_c_abi.c: it defines the names onecc's code reaches
   through its asm labels, and reaches onecc's through theirs. */
int gnu_shared_word = 5;
int gnu_impl_twice (int x) { return 2 * x; }
int gnu_onecc_mine (int);
extern double gnu_onecc_ours;
int call_back (void) { return gnu_onecc_mine (gnu_shared_word) + (int) (gnu_onecc_ours * 2); }
