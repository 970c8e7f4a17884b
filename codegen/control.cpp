// The control stack.  Statements are compiled while they are parsed, so a
// statement whose labels are needed in several places (a function's exit, a
// loop's continue and break targets, a switch's dispatch and exit) keeps them
// in a record from the moment its head is read until its end.  A switch
// evaluates its value at its head and jumps to a dispatch written after the
// body, once every case is known: [e], jump D, [S], jump break, D: compare
// with each case (newest first), pop, jump default, break:.  User labels
// are kept per function, by identifier record, beside the control stack.
#include "codegen/control.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "backend/backend-x86.h"
#include "codegen/encode.h"
#include "decl/expr.h"
#include "driver/message.h"
#include "front/gram_value.h"
#include "symtab/symtab.h"
#include "types/types.h"

namespace {

// The case values of the open switches, keyed by switch number and value, so
// that a switch with many cases finds a duplicate at once.
struct case_key {
  uint32_t switch_number;
  int64_t value;
  bool operator==(const case_key&) const = default;
};
struct case_key_hash {
  size_t operator()(const case_key& k) const {
    return std::hash<uint64_t>()(uint64_t(k.value) * 0x9e3779b97f4a7c15u ^ k.switch_number);
  }
};
std::unordered_set<case_key, case_key_hash> case_values;

case_key key_of(const control_rec* sw, int64_t value) { return case_key{sw->switch_number, value}; }

}  // namespace

// ---------------------------------------------------------------------------
// switch

char* start_switch(expr* e) {
  char* dispatch = new_symbol();
  push_control(CT_SWITCH);
  control_top()->stack_offset = b_loc_var_offset();
  expr* v = make_unary_conversion(rvalue(e));
  control_top()->value_tag = TYSIGNEDINT;
  if (v->tag != EX_ERROR) {
    // The integer words (int, unsigned int, long and unsigned long) and long
    // long of either signedness.
    const TYPETAG t = ty_query(v->type);
    if (!ty_is_promoted_integer(t)) {
      error("switch expression not of integral type");
    } else {
      control_top()->value_tag = t;
      encode_expr(v);
      encode_jump(dispatch);
    }
  }
  free_expr_tree(v);
  return dispatch;
}

void end_switch(char* dispatch_label) {
  check_control(CT_SWITCH, "end_switch");
  control_rec* r = control_top();
  encode_jump(r->break_label);
  encode_label(dispatch_label);
  encode_switch_dispatch(r->cases, r->default_label, static_cast<TYPETAG>(r->value_tag));
  encode_label(r->break_label);
  for (case_rec* k = r->cases; k != nullptr; k = k->next) case_values.erase(key_of(r, k->value));
  pop_control();
}

void add_case_to_switch(expr* c, char* label) {
  if (c->tag == EX_ERROR) {
    free_expr_tree(c);
    return;
  }
  if (c->tag != EX_INTCONST) {
    error("case label must be an integer constant");
    free_expr_tree(c);
    return;
  }
  const int64_t constant = const_int_value(c);
  free_expr_tree(c);
  control_rec* sw = control_find(CT_SWITCH);
  if (sw == nullptr) {
    error("case label not inside switch");
    return;
  }
  // The value converted to the switch value's type: a word keeps the low
  // 32 bits (and is named by their signed value), a long long the value.
  const bool wide = ty_is_long_long(static_cast<TYPETAG>(sw->value_tag));
  const int64_t value = wide ? constant : int64_t(int32_t(uint32_t(uint64_t(constant))));
  if (!case_values.insert(key_of(sw, value)).second) {
    error("duplicate value in case label: %lld", static_cast<long long>(value));
    return;
  }
  case_rec* k = l_alloc();
  k->label = label;
  k->value = value;
  k->next = sw->cases;
  sw->cases = k;
}

void add_default_to_switch(char* label) {
  control_rec* sw = control_find(CT_SWITCH);
  if (sw == nullptr) {
    error("default label not inside switch");
    return;
  }
  if (sw->default_label != nullptr) {
    error("duplicate default label inside switch");
    return;
  }
  sw->default_label = label;
}

// The dispatch reaches a label from after the body, where %esp lies just
// below the storage of the switch's own block.  When the body opened blocks
// with storage before this label (switch (x) { int t; case 1: ... }), their
// variables would lie below %esp, so the stack pointer is lowered past them.
//
// A variable-length array allocated since the switch's head may not be
// jumped past; one that lived there lives here too, and %esp goes back to
// the newest one.
void restore_stack_at_case() {
  control_rec* sw = control_find(CT_SWITCH);
  if (sw == nullptr) return;
  if (vla_newest() >= sw->vla_allocated)
    error("switch jumps into scope of identifier with variably modified type");
  if (encode_vla_reset_stack()) return;
  int32_t now = b_loc_var_offset();
  if (now < sw->stack_offset) b_restore_stack(now);
}

// ---------------------------------------------------------------------------
// for

char* start_for_loop(expr* e1, expr* e2) {
  push_control(CT_LOOP);
  control_rec* loop = control_top();
  if (e1 != nullptr) {
    expr* v = rvalue(e1);
    encode_expr_statement(v);
    free_expr_tree(v);
  }
  char* test = new_symbol();
  encode_label(test);
  if (e2 != nullptr) {
    expr* c = condition_value(e2);
    if (c->tag != EX_ERROR) {
      encode_expr(c);
      encode_cond_jump(c, 0, loop->break_label);
    }
    free_expr_tree(c);
  }
  return test;
}

void end_for_loop(expr* e3, char* test_label) {
  check_control(CT_LOOP, "end_for_loop");
  control_rec* loop = control_top();
  encode_label(loop->continue_label);
  if (e3 != nullptr) {
    encode_expr_statement(e3);
    free_expr_tree(e3);
  }
  encode_jump(test_label);
  encode_label(loop->break_label);
  pop_control();
}

// ---------------------------------------------------------------------------
// labels and goto

namespace {

struct user_label {
  hash_rec* id;
  char* name;   // its ".LC" name
  bool placed;
  bool used;    // named by a goto
  // The variable-length arrays living where it is placed (their count and
  // the newest one's number), and the arrays allocated in the function at
  // the first goto that comes before it.
  int32_t vla_live = 0;
  int32_t vla_newest = -1;
  int32_t vla_at_goto = 0;
};

// The labels of the function being compiled, in the order they were first
// named, and where each one is kept.
std::vector<user_label> labels;
std::unordered_map<const hash_rec*, size_t> label_index;

// The labels placed at the start of a statement whose `identifier ':'
// statement` is not reduced yet, innermost last.
std::vector<hash_rec*> open_labels;

// The live statement marks: the fixed one and the label texts of the
// markers still on the parse stack.
char fixed_mark;

// The label texts among them, in an open-addressing table (linear probing,
// a power-of-two size, at most half full with the entries left by erased
// texts): a mark is made and dropped at nearly every if, loop and switch,
// and a node-based set would allocate each time.
char erased_mark;
std::vector<const void*> mark_table(64, nullptr);
size_t mark_slots_used = 0;  // live texts and erased entries

size_t mark_slot(const void* value) {
  return (reinterpret_cast<uintptr_t>(value) >> 4) * 0x9E3779B97F4A7C15u >> 20 & (mark_table.size() - 1);
}

// The slot holding `value`, or the empty slot where the search ends.
size_t find_mark(const void* value) {
  size_t i = mark_slot(value);
  while (mark_table[i] != nullptr && mark_table[i] != value) i = (i + 1) & (mark_table.size() - 1);
  return i;
}

void insert_mark(const void* value) {
  if (2 * (mark_slots_used + 1) > mark_table.size()) {
    // Rebuilt without the erased entries, twice as large if still half full.
    std::vector<const void*> live;
    for (const void* v : mark_table)
      if (v != nullptr && v != &erased_mark) live.push_back(v);
    size_t size = mark_table.size();
    if (4 * (live.size() + 1) > size) size *= 2;
    mark_table.assign(size, nullptr);
    for (const void* v : live) mark_table[find_mark(v)] = v;
    mark_slots_used = live.size();
  }
  const size_t i = find_mark(value);
  if (mark_table[i] == nullptr) {
    mark_table[i] = value;
    ++mark_slots_used;
  }
}

// Whether `value` was a mark; it is one no more.
bool erase_mark(const void* value) {
  const size_t i = find_mark(value);
  if (mark_table[i] == nullptr) return false;
  mark_table[i] = &erased_mark;
  return true;
}

user_label& label_of(hash_rec* id) {
  auto [it, fresh] = label_index.try_emplace(id, labels.size());
  if (fresh) labels.push_back({id, new_symbol(), false, false, 0, -1, 0});
  return labels[it->second];
}

bool is_mark(const YYSTYPE& v) {
  return v.ptr == &fixed_mark || (v.ptr != nullptr && mark_table[find_mark(v.ptr)] != nullptr);
}

// Places the label of `id`, then lowers %esp below every block storage
// taken so far, so that a jump from anywhere, into or out of blocks, finds
// the variables of the blocks around the label above %esp; while
// variable-length arrays live, %esp goes back to the newest one instead.
// A goto before it may not jump past the allocation of an array living
// here.  The storage a declaration after the label takes in a block around
// it lies below %esp when a goto comes back to the label: such a variable
// lives on (C gives it the whole block), but it can only be reached there
// through a pointer taken before the jump, and what the code between the
// label and the declaration pushes may overwrite it.
void place_user_label(hash_rec* id) {
  user_label& l = label_of(id);
  if (l.placed) {
    error("duplicate label `%s'", st_get_id_str(id));
    return;
  }
  l.placed = true;
  encode_label(l.name);
  l.vla_live = vla_live_count();
  l.vla_newest = vla_newest();
  if (l.used && l.vla_newest >= l.vla_at_goto) error("jump into scope of identifier with variably modified type");
  if (encode_vla_reset_stack()) return;
  control_rec* fn = control_find(CT_FUNCTION);
  int32_t now = b_loc_var_offset();
  if (fn != nullptr && now < fn->stack_offset) b_restore_stack(now);
}

}  // namespace

void* statement_mark(void* value) {
  insert_mark(value);
  return value;
}

void* statement_mark() { return &fixed_mark; }

// The marked value is a label text from new_symbol, and by now the label has
// been placed and every jump to it written: the text is released.
void statement_unmark(void* value) {
  if (value == &fixed_mark || !erase_mark(value)) return;
  free(value);
}

// Below a statement the parse stack holds either a mark (the value of a
// marker or of a statement list), or the '{' of a block, whose left
// neighbour is the mark of enter_block or of a function's opening, or the
// ':' of a label, whose left neighbour is the label's identifier record.  A
// token's value is whatever the scanner last set (for the ':' the text of
// the label itself, in the scanner's buffer), never a mark, so two entries
// that are not marks are a label's identifier and ':'.  Nothing writes code
// between a label's ':' and the first action of its statement: expressions
// are encoded by their statement's action.
void place_statement_labels(const YYSTYPE* before) {
  // L1: L2: s leaves L1 ':' L2 ':' below s; the walk meets L2 first.
  // No label, the common case: most statements sit on the fixed mark,
  // which is told without a lookup.
  if (before[0].ptr == &fixed_mark || is_mark(before[0])) return;
  size_t first = open_labels.size();
  for (const YYSTYPE* v = before; !is_mark(v[0]) && !is_mark(v[-1]); v -= 2) open_labels.push_back(v[-1].id);
  std::reverse(open_labels.begin() + std::ptrdiff_t(first), open_labels.end());
  for (size_t i = first; i < open_labels.size(); ++i) place_user_label(open_labels[i]);
}

void end_labeled_statement(hash_rec* id) {
  if (open_labels.empty() || open_labels.back() != id)
    bug("labeled statement: label `%s' was not placed before its statement", st_get_id_str(id));
  open_labels.pop_back();
}

// A goto back to a label gives back the variable-length arrays allocated
// since the label (the arrays living there must still live); one ahead of
// its label leaves that to the label.
void encode_goto(hash_rec* id) {
  user_label& l = label_of(id);
  if (l.placed) {
    if (l.vla_live > 0 && !vla_lives_at(l.vla_newest, l.vla_live)) {
      error("jump into scope of identifier with variably modified type");
    } else {
      encode_vla_unwind(l.vla_live);
    }
  } else if (!l.used) {
    l.vla_at_goto = vla_allocated_count();
  }
  l.used = true;
  encode_jump(l.name);
}

void close_user_labels() {
  for (const user_label& l : labels)
    if (l.used && !l.placed) error("label `%s' used but not defined", st_get_id_str(l.id));
  // The function is complete: no jump to its labels is written any more.
  for (const user_label& l : labels) free(l.name);
  labels.clear();
  label_index.clear();
}
