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
//
// Most reductions are of productions without an action (gram.y lists them
// in %no-action), above all the unit productions of the expression chain
// (postfix_expression -> unary_expression -> ... -> expression, a dozen for
// every operand): such a production passes its first value on, and that
// value already sits in the slot of the entry that replaces the right side,
// so the engine calls no action and only changes the state on top.  A chain
// of such unit reductions reads no token and runs no action, and where it
// ends depends only on the state below, the nonterminal reduced to and the
// lookahead: the generator tabulates that end, and the engine goes there in
// one step after every reduction.  With the test hook set, the engine makes
// each of those reductions one by one, so that the hook sees them all.
#include "front/gram.h"

#include <cstddef>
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
// The parse loop keeps pointers to the top entries in locals and comes here
// only to enlarge the stacks.
struct ParseStack {
  int16_t* states = nullptr;
  YYSTYPE* values = nullptr;  // values[kGuard] is the bottom entry
  int capacity = 0;

  ~ParseStack() {
    free(states);
    free(values);
  }

  // False when the stacks are at their limit or cannot be enlarged.  Out of
  // line: it runs a few times per parse at most.
  [[gnu::noinline]] bool grow() {
    if (capacity == kMaxDepth) return false;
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
};

int column_of(int code) {
  if (code < 0 || code > yy_tables::kMaxCode) return yy_tables::kNoTerminal;
  return yy_tables::translate[code];
}

int exhausted() {
  yyerror("memory exhausted");
  return 2;
}

// The parse loop, compiled twice: without the test hook, and with it, where
// the hook sees every reduction (also those without an action) before it
// happens and may skip the action.
template <bool kHooked>
int parse(ParseStack& stack) {
  int16_t* sp = stack.states;          // the top entry's state
  YYSTYPE* vp = stack.values + kGuard;  // and its value
  int16_t* fill = stack.states + stack.capacity - 1;  // the entry that fills the stacks
  *sp = 0;  // the start state
  *vp = YYSTYPE{};
  // After an entry was pushed: the entry that fills the stacks enlarges
  // them; false when they are full at their limit or cannot be enlarged.
  auto room_after_push = [&]() {
    if (sp < fill) return true;
    const ptrdiff_t top = sp - stack.states;
    if (!stack.grow()) return false;
    sp = stack.states + top;
    vp = stack.values + kGuard + top;
    fill = stack.states + stack.capacity - 1;
    return true;
  };
  int term = yy_tables::kNoLookahead;  // the lookahead's column
  YYSTYPE lookahead_value{};
  int state = 0;  // the state on top of the stack
  for (;;) {
    int action = yy_tables::action[state][term];
    if (action == yy_tables::kRead) {
      term = column_of(yylex());
      lookahead_value = yy_lval();
      action = yy_tables::action[state][term];
    }
    if (action < 0) {
      const int prod = -action;
      const yy_tables::Prod rule = yy_tables::prods[prod];
      YYSTYPE* v = vp - rule.length;
      bool run_action = rule.has_action;
      if constexpr (kHooked) run_action = reduce_hook(prod, v) && run_action;
      // The new entry takes the place of the right side's first symbol.  A
      // production without an action passes that symbol's value on, and it
      // already stands there.
      if (run_action) {
        YYSTYPE result = rule.length > 0 ? v[1] : YYSTYPE{};
        gram_action(prod, v, result);
        v[1] = result;
      } else if (rule.length == 0) {
        v[1] = YYSTYPE{};
      }
      sp += 1 - rule.length;
      vp = v + 1;
      const int below = sp[-1];
      if constexpr (kHooked) {
        state = yy_tables::go[below][rule.lhs];
      } else {
        // Where the unit productions without an action that follow end: the
        // hook must see each of them, the plain parse goes there at once.
        const int chain = yy_tables::chain_row[below][rule.lhs];
        state = yy_tables::go[below][yy_tables::chain_end[chain][term]];
      }
      *sp = int16_t(state);
      if (rule.length == 0 && !room_after_push()) return exhausted();
      continue;
    }
    if (action < yy_tables::kStates) {
      *++sp = int16_t(action);
      *++vp = lookahead_value;
      if (!room_after_push()) return exhausted();
      state = action;
      term = yy_tables::kNoLookahead;
      continue;
    }
    // Production 1, `accept : translation_unit END`: END has been shifted.
    if (action == yy_tables::kAccept) return 0;
    yyerror("syntax error");
    return 1;
  }
}
}  // namespace

void yy_set_reduce_hook(yy_reduce_hook hook) { reduce_hook = hook; }

void yyerror(const char* text) { error("%s (column %d)", text, yy_column()); }

int yyparse() {
  ParseStack stack;
  if (!stack.grow()) return exhausted();
  return reduce_hook == nullptr ? parse<false>(stack) : parse<true>(stack);
}
