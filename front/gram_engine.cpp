// The parse engine: a table-driven LALR(1) parser over the tables that
// tools/lalrgen generates from gram.y.  It also tells typedef names from
// other identifiers (identifier_token, below).
//
// The engine keeps a stack of automaton states and a parallel stack of
// semantic values.  A state whose only action is one reduction reduces
// without reading a token; every other state reads the lookahead first, and
// a token with no action in the state is a syntax error at once.  So an
// IDENTIFIER is reduced to `identifier` before the next token is scanned,
// while its text still stands in the scanner's buffer, and the empty markers
// that need no lookahead run before the token after them is read.  A state
// is named by the offset of its rows in the tables, so no step multiplies.
//
// Most reductions are of productions without an action (gram.y marks them
// %pass), above all the unit productions of the expression chain
// (postfix_expression -> unary_expression -> ... -> expression, a dozen for
// every operand): such a production passes its first value on, and that
// value already sits in the slot of the entry that replaces the right side,
// so the engine calls no action and only changes the state on top.  A chain
// of such unit reductions reads no token and runs no action, and where it
// ends depends only on the state below, the nonterminal reduced to and the
// lookahead: the generator tabulates that end, and the engine goes there in
// one step after every reduction.
//
// A shift into a state whose only action is a reduction (an IDENTIFIER, a
// constant, a closing parenthesis) needs no look at that state: the
// generator lists what follows as a run, the actions of the reductions of
// length 1 over the shifting state, all known beforehand, and the state
// where they end, or the one reduction that pops further.  The actions run
// in the same order, on the same values, before the same token is read.
// With the test hook set, the engine makes every step one by one, so that
// the hook sees each reduction.
#include "front/gram.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "driver/message.h"
#include "front/scanner.h"
#include "symtab/symtab.h"
#include "symtab/utils.h"

namespace {
#include "front/gram_tables.inc"

// The scanner returns every identifier as IDENTIFIER; the engine interns it
// as it reads it and decides whether it is a TYPEDEF_NAME, from the symbol
// table and its own state.  An identifier bound to a type name where it is
// read (the innermost binding visible, as the actions left the table before
// the token was read) is a TYPEDEF_NAME where the automaton can take one and
// not an IDENTIFIER.  Where it can take both, a declarator is being begun
// (int T; hides a type name T) when the symbols on the stack are a
// declaration's type specifier (with qualifiers or a storage class after
// it), a pointer's '*' (with its qualifiers), or the tag of a structure,
// union or enumeration; anywhere else (the start of a declaration or a
// statement, after a '(' that may begin a cast) it is the type name.
using namespace yy_tables;

const int kIdentifierColumn = translate[IDENTIFIER];
const int kTypedefNameColumn = translate[TYPEDEF_NAME];

int16_t symbol_of(int32_t state) { return accessing[state / kRowWidth]; }

bool declarator_expected(const int32_t* sp, const int32_t* bottom) {
  int16_t s = symbol_of(*sp);
  while (sp > bottom && (s == ~NT_type_qualifier || s == ~NT_storage_class_specifier)) s = symbol_of(*--sp);
  if (s == ~NT_type_specifier || s == '*') return true;
  if (s != ~NT_identifier || sp == bottom) return false;
  const int16_t below = symbol_of(sp[-1]);
  return below == ~NT_struct_or_union || below == ENUM;
}

// The token of the identifier whose scanned text `value` holds; for a
// TYPEDEF_NAME the value becomes its type.  An identifier is interned when
// it is reduced (production 225), not here: one never seen before names no
// type.
[[gnu::always_inline]] inline int identifier_token(YYSTYPE& value, const uint32_t* row, const int32_t* sp,
                                                   const int32_t* bottom) {
  const yy_id_key key = yy_identifier_key(value.text);
  const stdr* r = st_lookup(st_find_id_hashed(value.text, key.len, key.hash), nullptr);
  if (r == nullptr || r->tag != TYPENAME) [[likely]]
    return IDENTIFIER;
  if (row[kTypedefNameColumn] == kError) return IDENTIFIER;
  if (row[kIdentifierColumn] != kError && declarator_expected(sp, bottom)) return IDENTIFIER;
  value.type = r->type;
  return TYPEDEF_NAME;
}

constexpr int kInitialDepth = 200;
constexpr int kMaxDepth = 10000;
// Zeroed entries below the bottom of the value stack, so that an action of a
// production that starts at the bottom may still read v[0] and v[-1].
constexpr int kGuard = 2;

yy_reduce_hook reduce_hook = nullptr;

int last_token = END;  // the code of the last token read

// The two stacks, grown together: 200, 400, ... 6400, then 10000 entries.
// The parse loop keeps pointers to the top entries in locals and comes here
// only to enlarge the stacks.
struct ParseStack {
  int32_t* states = nullptr;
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
    auto* s = static_cast<int32_t*>(realloc(states, sizeof(int32_t) * size_t(cap)));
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
  if (unsigned(code) > unsigned(yy_tables::kMaxCode)) return yy_tables::kNoTerminal;
  return yy_tables::translate[code];
}

int exhausted() {
  yyerror("memory exhausted");
  return 2;
}

// The parse loop, compiled twice: without the test hook, and with it, where
// the hook sees every reduction (also those without an action) before it
// happens and may skip the action.  The hooked parse makes every step of the
// automaton one at a time; the plain parse takes the shortcuts the generator
// worked out (runs after a shift, and the ends of unit chains).  States are
// the offsets of their rows in the tables.
template <bool kHooked>
int parse(ParseStack& stack) {
  using namespace yy_tables;
  int32_t* sp = stack.states;           // the top entry's state
  YYSTYPE* vp = stack.values + kGuard;  // and its value
  int32_t* fill = stack.states + stack.capacity - 1;  // the entry that fills the stacks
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
  ptrdiff_t term = kNoLookahead;  // the lookahead's column
  YYSTYPE lookahead_value{};
  const YYSTYPE* const token_value = yy_lval_slot();  // what yylex leaves
  const uint32_t* row = action;  // the top state's actions
  for (;;) {
    unsigned entry = row[term];
    if (entry == kRead) {
      int code = yylex();
      lookahead_value = *token_value;
      if (code == IDENTIFIER) code = identifier_token(lookahead_value, row, sp, stack.states);
      last_token = code;
      term = column_of(code);
      entry = row[term];
    }
    ptrdiff_t prod = 0;
    if (entry >= kReduceBase) {
      prod = entry - kReduceBase;
    } else if (entry >= kUnitBase) {
      prod = entry - kUnitBase;
      if constexpr (!kHooked) {
        // A unit production without an action: its value stays, and only
        // the state on top changes, to the end of the chain of such
        // reductions that follows with this lookahead.
        const int below = sp[-1];
        int state = go_chain[below + prods[prod].lhs];
        if (state < 0) state = go[below + chain_end[~state + term]];
        *sp = int32_t(state);
        row = action + state;
        continue;
      }
    } else if (entry >= kRunBase) {
      const Run& run = runs[entry - kRunBase];
      if constexpr (kHooked) {
        entry = unsigned(run.shifted);
      } else {
        // The state the shift enters has a single reduction and reads no
        // token, so it is not written: the reduction pops its entry before
        // anything reads it.  The token's value is pushed, and the stacks
        // grow as for any shift.
        ++sp;
        *++vp = lookahead_value;
        if (!room_after_push()) return exhausted();
        term = kNoLookahead;
        // Reductions of length 1 over the state that shifted: each action
        // sees its one symbol's value on top and leaves its result there.
        if (run.actions[0] != 0) {
          *vp = gram_action(run.actions[0], vp - 1, *vp);
          if (run.actions[1] != 0) *vp = gram_action(run.actions[1], vp - 1, *vp);
        }
        if (run.reduce == 0) {
          *sp = run.state;
          row = action + run.state;
          continue;
        }
        prod = run.reduce;
      }
    }
    if (entry < kShiftEnd) {
      *++sp = int32_t(entry);
      *++vp = lookahead_value;
      if (!room_after_push()) return exhausted();
      row = action + entry;
      term = kNoLookahead;
      continue;
    }
    if (entry < kRunBase) {
      // Production 1, `accept : translation_unit END`: END has been shifted.
      if (entry == kAccept) return 0;
      yyerror("syntax error");
      return 1;
    }
    // Reduce by production `prod`.
    const Prod rule = prods[prod];
    const ptrdiff_t length = rule.length;
    YYSTYPE* v = vp - length;
    // The new entry takes the place of the right side's first symbol, in the
    // state reached from the state below by the production's left side, and
    // past the unit productions without an action that follow there with this
    // lookahead (the hook must see each of them, so the hooked parse takes
    // the plain goto).  The action reads only values, so the state is settled
    // first.
    sp -= length;
    const int below = *sp;
    int state;
    if constexpr (kHooked) {
      state = go[below + rule.lhs];
    } else {
      state = go_chain[below + rule.lhs];
      if (state < 0) state = go[below + chain_end[~state + term]];
    }
    *++sp = int32_t(state);
    row = action + state;
    vp = v + 1;
    bool run_action = rule.has_action;
    if constexpr (kHooked) run_action = reduce_hook(int(prod), v) && run_action;
    // A production without an action passes its first symbol's value on,
    // and it already stands in the new entry.
    if (run_action) {
      v[1] = gram_action(int(prod), v, length > 0 ? v[1] : YYSTYPE{});
    } else if (length == 0) {
      v[1] = YYSTYPE{};
    }
    if (length == 0 && !room_after_push()) return exhausted();
  }
}
}  // namespace

void yy_set_reduce_hook(yy_reduce_hook hook) { reduce_hook = hook; }

int yy_lookahead() { return last_token; }

void yyerror(const char* text) { error("%s (column %d)", text, yy_column()); }

int yyparse() {
  ParseStack stack;
  if (!stack.grow()) return exhausted();
  return reduce_hook == nullptr ? parse<false>(stack) : parse<true>(stack);
}
