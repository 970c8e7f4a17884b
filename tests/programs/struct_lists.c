/* A linked list and a binary search tree built with malloc, walked,
   searched and freed. */
int printf(char *fmt, ...);
void *malloc(unsigned long size);
void free(void *p);

struct node { int value; struct node *next; };
typedef struct tree { int key; int count; struct tree *left, *right; } tree;

/* The new node goes in front, so the caller must keep the returned head; an empty list is a null
   head. */
struct node *push(struct node *head, int value) {
  struct node *n;
  n = (struct node *)malloc(sizeof(struct node));
  n->value = value;
  n->next = head;
  return n;
}

struct node *reverse(struct node *head) {
  struct node *done, *next;
  done = 0;
  /* next is saved before the link is turned round, since the rest of the list would otherwise be
     lost. */
  while (head) { next = head->next; head->next = done; done = head; head = next; }
  return done;
}

/* Returns the root of the subtree, which the caller must store back: that is how a new node gets
   linked to its parent. A repeated key only raises count. */
tree *insert(tree *t, int key) {
  if (t == 0) {
    t = (tree *)malloc(sizeof *t);
    t->key = key; t->count = 1; t->left = t->right = 0;
    return t;
  }
  if (key < t->key) t->left = insert(t->left, key);
  else if (key > t->key) t->right = insert(t->right, key);
  else t->count++;
  return t;
}

void walk(tree *t) {
  if (!t) return;
  walk(t->left);
  printf("%d:%d ", t->key, t->count);
  walk(t->right);
}

int depth(tree *t) {
  int l, r;
  if (!t) return 0;
  l = depth(t->left); r = depth(t->right);
  return 1 + (l > r ? l : r);
}

void release(tree *t) {
  if (!t) return;
  release(t->left); release(t->right);
  free(t);
}

int main(void) {
  struct node *list, *p;
  tree *root;
  int i, sum;
  list = 0;
  for (i = 1; i <= 10; i++) list = push(list, i * i);
  list = reverse(list);
  sum = 0;
  for (p = list; p != 0; p = p->next) { printf("%d ", p->value); sum += p->value; }
  printf("= %d\n", sum);
  /* The link is read before its node is freed. */
  while (list) { p = list->next; free(list); list = p; }
  root = 0;
  /* 37 and 23 have no common factor, so the first 23 steps give each key from 0 to 22 once; the
     other 17 raise counts to 2. */
  for (i = 0; i < 40; i++) root = insert(root, (i * 37) % 23);
  walk(root);
  printf("\ndepth %d\n", depth(root));
  release(root);
  return 0;
}
