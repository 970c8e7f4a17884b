// The parse engine: a table-driven LALR(1) parser over the tables that
// tools/lalrgen generates from gram.y.
//
// The engine keeps a stack of automaton states and a parallel stack of
// semantic values.  A state whose only action is one reduction reduces
// without reading a token; every other state reads the lookahead first, and
// a token with no action in the state is a syntax error at once.  So an
// IDENTIFIER is reduced to `identifier` before the next token is scanned,
// while its text still stands in the scanner's buffer, and the empty markers
// that need no lookahead run before the token after them is read.
#include "front/gram.h"

#include <cstdlib>
#include <cstring>

#include "driver/message.h"
#include "front/scanner.h"

namespace {
#include "front/gram_tables.inc"

constexpr int kInitialDepth = 200;
constexpr int kMaxDepth = 10000;
// Zeroed entries below the bottom of the value stack, so that an action of a
// production that starts at the bottom may still read v[0] and v[-1].
constexpr int kGuard = 2;

yy_reduce_hook reduce_hook = nullptr;

// The two stacks, grown together: 200, 400, ... 6400, then 10000 entries.
struct ParseStack {
  int16_t* states = nullptr;
  YYSTYPE* values = nullptr;  // values[kGuard] is the bottom entry
  int capacity = 0;
  int top = -1;  // index of the top entry

  ~ParseStack() {
    free(states);
    free(values);
  }

  bool grow() {
    int cap = capacity == 0 ? kInitialDepth : capacity * 2;
    if (cap > kMaxDepth) cap = kMaxDepth;
    auto* s = static_cast<int16_t*>(realloc(states, sizeof(int16_t) * size_t(cap)));
    if (s == nullptr) return false;
    states = s;
    auto* v = static_cast<YYSTYPE*>(realloc(values, sizeof(YYSTYPE) * size_t(cap + kGuard)));
    if (v == nullptr) return false;
    if (capacity == 0) memset(v, 0, sizeof(YYSTYPE) * kGuard);
    values = v;
    capacity = cap;
    return true;
  }

  // Pushes one entry; false when the stacks are full at their limit or
  // cannot be enlarged.  The entry that fills the stacks enlarges them.
  bool push(int state, YYSTYPE value) {
    ++top;
    states[top] = int16_t(state);
    values[kGuard + top] = value;
    if (top + 1 < capacity) return true;
    return capacity < kMaxDepth && grow();
  }
};

// The action of `state` on terminal `term`: >= 0 shift, < 0 reduce, or
// kNoAction.
constexpr int kNoAction = 1 << 20;

int find_action(int state, int term) {
  int lo = yy_tables::action_start[state];
  int hi = yy_tables::action_start[state + 1];
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    int key = yy_tables::actions[mid].key;
    if (key == term) return yy_tables::actions[mid].value;
    if (key < term)
      lo = mid + 1;
    else
      hi = mid;
  }
  return kNoAction;
}

int find_goto(int state, int nonterminal) {
  int lo = yy_tables::goto_start[nonterminal];
  int hi = yy_tables::goto_start[nonterminal + 1];
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    int key = yy_tables::gotos[mid].key;
    if (key == state) return yy_tables::gotos[mid].value;
    if (key < state)
      lo = mid + 1;
    else
      hi = mid;
  }
  return yy_tables::goto_default[nonterminal];
}

int terminal_of(int code) {
  if (code < 0 || code > yy_tables::kMaxCode) return -1;
  return yy_tables::translate[code];
}

int exhausted() {
  yyerror("memory exhausted");
  return 2;
}
}  // namespace

void yy_set_reduce_hook(yy_reduce_hook hook) { reduce_hook = hook; }

void yyerror(const char* text) { error("%s (column %d)", text, yy_column()); }

int yyparse() {
  ParseStack stack;
  if (!stack.grow()) return exhausted();
  YYSTYPE zero{};  // all bits zero: the pointer member spans the union
  if (!stack.push(0, zero)) return exhausted();
  bool have_lookahead = false;
  int term = -1;
  YYSTYPE lookahead_value = zero;
  for (;;) {
    int state = stack.states[stack.top];
    int prod = yy_tables::default_reduction[state];
    if (prod == 0) {
      if (!have_lookahead) {
        int code = yylex();
        term = terminal_of(code);
        lookahead_value = yy_lval();
        have_lookahead = true;
      }
      int action = term < 0 ? kNoAction : find_action(state, term);
      if (action == kNoAction) {
        yyerror("syntax error");
        return 1;
      }
      if (action >= 0) {
        if (!stack.push(action, lookahead_value)) return exhausted();
        have_lookahead = false;
        continue;
      }
      prod = -action;
    }
    // Production 1 is `accept : translation_unit END`: END has been shifted.
    if (prod == 1) return 0;
    int length = yy_tables::prods[prod].length;
    YYSTYPE* v = stack.values + kGuard + stack.top - length;
    YYSTYPE result = length > 0 ? v[1] : zero;
    if (reduce_hook == nullptr || reduce_hook(prod, v)) gram_action(prod, v, result);
    stack.top -= length;
    int target = find_goto(stack.states[stack.top], yy_tables::prods[prod].lhs);
    if (!stack.push(target, result)) return exhausted();
  }
}
