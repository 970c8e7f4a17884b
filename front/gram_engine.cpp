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

#include <cstdint>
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

// The generated tables list the actions and gotos of each state sorted by
// key.  The engine looks them up in dense copies instead, one entry per
// (state, terminal) and per (state, nonterminal), filled once from the lists
// before the first parse: one array read per decision where a binary search
// would take several unpredictable branches.
constexpr int16_t kDenseNoAction = INT16_MIN;
static_assert(yy_tables::kStates <= INT16_MAX && yy_tables::kProductions < -(INT16_MIN + 1));

// The action table has one column more than there are terminals, for a
// token code that is no terminal (which has no action anywhere).  A state
// whose only action is a reduction gets that reduction in every column, so
// that with a lookahead in hand one read decides; without one the engine
// consults default_reduction first and reads no token for such a state.
constexpr int kNoTerminal = yy_tables::kTerminals;

struct DenseTables {
  int16_t action[yy_tables::kStates][yy_tables::kTerminals + 1];
  int16_t go[yy_tables::kStates][yy_tables::kNonterminals];
};
DenseTables dense;
bool dense_ready = false;

void fill_dense_tables() {
  for (int state = 0; state < yy_tables::kStates; ++state) {
    const int16_t fill = yy_tables::default_reduction[state] != 0
                             ? int16_t(-yy_tables::default_reduction[state])
                             : kDenseNoAction;
    for (int term = 0; term <= kNoTerminal; ++term) dense.action[state][term] = fill;
    if (fill != kDenseNoAction) continue;
    for (int i = yy_tables::action_start[state]; i < yy_tables::action_start[state + 1]; ++i) {
      int term = yy_tables::actions[i].key;
      if (term >= 0 && term < yy_tables::kTerminals) dense.action[state][term] = yy_tables::actions[i].value;
    }
  }
  for (int nonterminal = 0; nonterminal < yy_tables::kNonterminals; ++nonterminal) {
    for (int state = 0; state < yy_tables::kStates; ++state)
      dense.go[state][nonterminal] = yy_tables::goto_default[nonterminal];
    for (int i = yy_tables::goto_start[nonterminal]; i < yy_tables::goto_start[nonterminal + 1]; ++i) {
      int state = yy_tables::gotos[i].key;
      if (state >= 0 && state < yy_tables::kStates) dense.go[state][nonterminal] = yy_tables::gotos[i].value;
    }
  }
  dense_ready = true;
}

int find_action(int state, int term) {
  int action = dense.action[state][term];
  return action == kDenseNoAction ? kNoAction : action;
}

int find_goto(int state, int nonterminal) { return dense.go[state][nonterminal]; }

int terminal_of(int code) {
  if (code < 0 || code > yy_tables::kMaxCode) return kNoTerminal;
  int term = yy_tables::translate[code];
  return term < 0 || term >= yy_tables::kTerminals ? kNoTerminal : term;
}

int exhausted() {
  yyerror("memory exhausted");
  return 2;
}
}  // namespace

void yy_set_reduce_hook(yy_reduce_hook hook) { reduce_hook = hook; }

void yyerror(const char* text) { error("%s (column %d)", text, yy_column()); }

int yyparse() {
  if (!dense_ready) fill_dense_tables();
  ParseStack stack;
  if (!stack.grow()) return exhausted();
  YYSTYPE zero{};  // all bits zero: the pointer member spans the union
  if (!stack.push(0, zero)) return exhausted();
  bool have_lookahead = false;
  int term = kNoTerminal;
  YYSTYPE lookahead_value = zero;
  int state = 0;  // the state on top of the stack
  for (;;) {
    int prod = 0;
    if (!have_lookahead) {
      prod = yy_tables::default_reduction[state];
      if (prod == 0) {
        int code = yylex();
        term = terminal_of(code);
        lookahead_value = yy_lval();
        have_lookahead = true;
      }
    }
    if (prod == 0) {
      int action = find_action(state, term);
      if (action == kNoAction) {
        yyerror("syntax error");
        return 1;
      }
      if (action >= 0) {
        if (!stack.push(action, lookahead_value)) return exhausted();
        state = action;
        have_lookahead = false;
        continue;
      }
      prod = -action;
    }
    // Production 1 is `accept : translation_unit END`: END has been shifted.
    if (prod == 1) return 0;
    const yy_tables::Prod rule = yy_tables::prods[prod];
    YYSTYPE* v = stack.values + kGuard + stack.top - rule.length;
    YYSTYPE result = rule.length > 0 ? v[1] : zero;
    if (reduce_hook == nullptr || reduce_hook(prod, v)) gram_action(prod, v, result);
    stack.top -= rule.length;
    state = find_goto(stack.states[stack.top], rule.lhs);
    if (!stack.push(state, result)) return exhausted();
  }
}
