// The analysis of a held function: a walk over its nodes that follows the
// stack machine's stack, not the values but where each entry came from.
//
// The entries that are the address of a frame slot (b_push_loc_addr, and
// copies of one) show how each slot is used: loaded (b_deref), stored to
// (b_assign), incremented, or handed to anything else, which takes its
// address.  A slot of a word type whose address is never taken, loaded and
// stored as that type only, can live in a callee-saved register; the most
// used ones, weighted by the depth of the loops they are used in, get the
// three (%ebx, %esi, %edi).  A slot stored to and never read has dead
// stores.
//
// At a label the paths that meet bring the same stack depth (the stack
// machine's discipline); each entry either came from the same operation on
// every path (pushed before the paths parted: it stays as it is) or not (a
// value of ?:, && or ||: the paths must leave it in the same place).  The
// walk is repeated until the labels' plans stop changing, since a jump back
// (a loop) brings its state to a label already passed.
#include "backend/opt_analyse.h"

#include <algorithm>
#include <cstring>

#include "backend/opt.h"
#include "types/types.h"

namespace b_opt {

namespace {

// Where an entry of the stack came from: the node that pushed it (or, at a
// label where the paths bring different entries, the label), and the frame
// slot it is the address of.
// (The slot is its number in the function, Walk::slot_offset_.)
struct Entry {
  uint32_t from = 0;
  int32_t slot = 0;
  bool is_slot = false;
  bool operator==(const Entry& o) const { return from == o.from && is_slot == o.is_slot && slot == o.slot; }
};

// The walk's stack: its room only grows, so that a push is a store.
struct EntryStack {
  std::vector<Entry> room;
  size_t n = 0;
  bool empty() const { return n == 0; }
  size_t size() const { return n; }
  Entry& back() { return room[n - 1]; }
  Entry& operator[](size_t k) { return room[k]; }
  const Entry* begin() const { return room.data(); }
  const Entry* end() const { return room.data() + n; }
  void pop_back() { --n; }
  void clear() { n = 0; }
  void push_back(const Entry& e) {
    if (n == room.size()) [[unlikely]]
      room.resize(room.size() * 2 + 64);
    room[n++] = e;
  }
  void assign(const std::vector<Entry>& v) {
    if (room.size() < v.size()) room.resize(v.size());
    std::copy(v.begin(), v.end(), room.begin());
    n = v.size();
  }
};

struct SlotUse {
  uint32_t reads = 0, writes = 0;
  double weight = 0;
  bool escaped = false;
  bool mixed = false;      // accessed as something other than a word
  bool param = false;
};

constexpr uint32_t kLabelOrigin = 0x80000000u;

// The label numbers of a function: ".LC<n>" by n, other texts by content.
struct LabelNames {
  std::unordered_map<uint32_t, uint32_t> numbered;
  std::unordered_map<std::string_view, uint32_t> named;
  uint32_t count = 0;
  uint32_t of(const char* s) {
    if (s[0] == '.' && s[1] == 'L' && s[2] == 'C' && s[3] >= '0' && s[3] <= '9') {
      uint32_t n = 0;
      const char* p = s + 3;
      bool ok = true;
      while (*p != '\0') {
        if (*p < '0' || *p > '9' || n > 400000000u) {
          ok = false;
          break;
        }
        n = n * 10 + uint32_t(*p - '0');
        ++p;
      }
      if (ok) {
        auto [it, fresh] = numbered.try_emplace(n, count);
        if (fresh) ++count;
        return it->second;
      }
    }
    auto [it, fresh] = named.try_emplace(std::string_view(s), count);
    if (fresh) ++count;
    return it->second;
  }
};

bool is_word_tag(uint8_t t) { return ty_is_word_value(static_cast<TYPETAG>(t)); }

bool has_label(NodeKind k) { return k == N_LABEL || k == N_JUMP || k == N_COND_JUMP || k == N_DISPATCH; }

class Walk {
 public:
  Walk(const Held& h, Analysis& a) : h_(h), a_(a) {}

  void run() {
    number_labels();
    number_slots();
    loop_weights();
    mark_args_with_unknown();
    // The plans settle after a few walks; a function whose plans do not (or
    // whose walks would copy too much) is written as the stack machine
    // keeps its slots.
    a_.static_mode = !h_.has_unknown;
    for (int pass = 0; pass < 8; ++pass) {
      changed_ = false;
      uses_.assign(slot_offset_.size(), SlotUse());
      escaped_all_.clear();
      walk();
      if (!changed_) break;
      if (pass == 7) a_.static_mode = false;
    }
    if (work_ > kWorkBudget) a_.static_mode = false;
    if (a_.static_mode) {
      for (const LabelPlan& p : a_.labels) {
        if (p.depth > 0 && !p.edge_before) a_.static_mode = false;
      }
    }
    if (!a_.static_mode) {
      // Every join keeps its values in the stack machine's slots: slot
      // addresses on the stack there are taken.
      uses_.assign(slot_offset_.size(), SlotUse());
      escaped_all_.clear();
      dynamic_ = true;
      walk();
    }
    choose();
  }

 private:
  static constexpr uint64_t kWorkBudget = 20000000;

  const Held& h_;
  Analysis& a_;
  EntryStack stack_;
  bool reachable_ = true;
  bool changed_ = false;
  bool dynamic_ = false;
  uint64_t work_ = 0;
  std::vector<double> weight_;
  // The frame slots the function's nodes name, numbered: each one's
  // offset, and each node's slot number.
  std::vector<int32_t> slot_offset_;
  std::vector<uint32_t> slot_of_;
  std::vector<SlotUse> uses_;  // by slot number
  std::vector<int32_t> escaped_all_;  // slots zero-filled as a whole range: [offset, offset + size)
  std::vector<std::pair<int32_t, uint32_t>> fills_;

  void number_labels() {
    LabelNames names;
    a_.label_of.assign(h_.nodes.size(), kNoLabel);
    for (size_t i = 0, count = h_.nodes.size(); i < count; ++i) {
      const Node& n = h_.nodes[i];
      if (has_label(n.kind)) a_.label_of[i] = names.of(n.s);
    }
    a_.labels.assign(names.count, LabelPlan());
  }

  // The loops: a jump back to a label spans the nodes between them; each
  // node weighs 8 to the power of the loops around it (up to 4).
  void mark_args_with_unknown() {
    a_.args_with_unknown.assign(h_.nodes.size(), 0);
    std::vector<size_t> open;
    for (size_t i = 0, count = h_.nodes.size(); i < count; ++i) {
      switch (h_.nodes[i].kind) {
        case N_ARGLIST: open.push_back(i); break;
        case N_CALL:
        case N_CALL_PTR:
          if (!open.empty()) open.pop_back();
          break;
        case N_UNKNOWN:
          for (size_t k : open) a_.args_with_unknown[k] = 1;
          break;
        default: break;
      }
    }
  }

  void loop_weights() {
    std::vector<int64_t> placed(a_.labels.size(), -1);
    std::vector<int32_t> delta(h_.nodes.size() + 1, 0);
    for (size_t i = 0, count = h_.nodes.size(); i < count; ++i) {
      const uint32_t l = a_.label_of[i];
      if (l == kNoLabel) continue;
      if (h_.nodes[i].kind == N_LABEL) {
        placed[l] = int64_t(i);
      } else if (placed[l] >= 0) {
        ++delta[size_t(placed[l])];
        --delta[i + 1];
      }
    }
    weight_.assign(h_.nodes.size(), 1);
    int32_t depth = 0;
    for (size_t i = 0, count = h_.nodes.size(); i < count; ++i) {
      depth += delta[i];
      double w = 1;
      for (int32_t k = 0; k < std::min(depth, 4); ++k) w *= 8;
      weight_[i] = w;
    }
  }

  SlotUse& use(int32_t slot) { return uses_[size_t(slot)]; }

  void number_slots() {
    std::unordered_map<int32_t, uint32_t> number;
    slot_of_.assign(h_.nodes.size(), 0);
    for (size_t i = 0, count = h_.nodes.size(); i < count; ++i) {
      const Node& n = h_.nodes[i];
      if (n.kind != N_PUSH_LOC && n.kind != N_PARAM) continue;
      auto [it, fresh] = number.try_emplace(n.i, uint32_t(slot_offset_.size()));
      if (fresh) slot_offset_.push_back(n.i);
      slot_of_[i] = it->second;
    }
  }

  // Whether this walk's uses count: a walk after which another follows
  // (a plan changed behind it) counts none.
  bool counting() const { return dynamic_ || !changed_; }

  void escape(const Entry& e) {
    if (e.is_slot && counting()) use(e.slot).escaped = true;
  }

  Entry pop() {
    if (stack_.empty()) return Entry{};
    Entry e = stack_.back();
    stack_.pop_back();
    return e;
  }

  // An entry used as a value: a slot's address taken.
  void pop_value() { escape(pop()); }

  void push(uint32_t from) { stack_.push_back(Entry{from, 0, false}); }

  void access(const Entry& e, uint8_t tag, size_t i, bool read, bool write) {
    if (!e.is_slot || !counting()) return;
    SlotUse& u = use(e.slot);
    if (read) ++u.reads;
    if (write) ++u.writes;
    u.weight += weight_[i];
    if (!is_word_tag(tag)) u.mixed = true;
  }

  // All entries on the stack go to the stack machine's slots (a join of the
  // stack machine's kind, or an operation the optimiser does not know).
  void all_escape() {
    if (!counting()) return;
    for (const Entry& e : stack_) escape(e);
  }

  // A path into label l with the current stack.
  void edge(uint32_t l, bool before) {
    LabelPlan& p = a_.labels[l];
    work_ += stack_.size();
    if (dynamic_) all_escape();
    const int32_t depth = int32_t(stack_.size());
    // A plan that changes after the walk passed its label calls for
    // another walk; before it, the walk goes on with the plan as it is now.
    if (p.depth < 0) {
      p.depth = depth;
      p.merge.assign(stack_.size(), 0);
      if (placed_[l]) changed_ = true;
    } else if (p.depth != depth) {
      a_.static_mode = false;  // the stack machine's discipline is broken: keep its slots
      return;
    }
    ++edges_[l];
    if (before) edge_before_[l] = true;
    auto& known = seen_[l];
    if (!known.has_value) {
      known.has_value = true;
      known.entries.assign(stack_.begin(), stack_.end());
      return;
    }
    for (size_t k = 0; k < stack_.size(); ++k) {
      if (!(known.entries[k] == stack_[k]) && p.merge[k] == 0) {
        p.merge[k] = 1;
        if (placed_[l]) changed_ = true;
      }
    }
  }

  struct Seen {
    bool has_value = false;
    std::vector<Entry> entries;
  };
  std::vector<Seen> seen_;
  std::vector<uint32_t> edges_;
  std::vector<uint8_t> edge_before_;
  std::vector<uint8_t> placed_;

  void walk() {
    stack_.clear();
    reachable_ = true;
    seen_.assign(a_.labels.size(), Seen());
    edges_.assign(a_.labels.size(), 0);
    edge_before_.assign(a_.labels.size(), 0);
    placed_.assign(a_.labels.size(), 0);
    fills_.clear();
    uint32_t deepest = 0;
    for (size_t i = 0, count = h_.nodes.size(); i < count; ++i) {
      step(i);
      deepest = std::max(deepest, uint32_t(stack_.size()));
      if (work_ > kWorkBudget) a_.static_mode = false;
    }
    a_.deepest = deepest;
    for (size_t l = 0; l < a_.labels.size(); ++l) {
      a_.labels[l].edges = edges_[l];
      a_.labels[l].edge_before = edge_before_[l] != 0;
    }
  }

  // At label l the walk goes on with the plan's stack: the entries the
  // paths share, and the label's own entries where they differ.
  void place(uint32_t l, size_t i) {
    if (reachable_) edge(l, true);
    placed_[l] = 1;
    const LabelPlan& p = a_.labels[l];
    const Seen& known = seen_[l];
    stack_.clear();
    reachable_ = p.depth >= 0;
    if (!known.has_value) {
      // Reached only by later jumps: the plan of the previous walk.
      for (int32_t k = 0; k < p.depth; ++k) stack_.push_back(Entry{kLabelOrigin | uint32_t(i), 0, false});
      return;
    }
    stack_.assign(known.entries);
    for (size_t k = 0; k < stack_.size() && k < p.merge.size(); ++k) {
      if (p.merge[k]) {
        escape(stack_[k]);
        stack_[k] = Entry{kLabelOrigin | uint32_t(i), 0, false};
      }
    }
    work_ += stack_.size();
  }

  void jump_to(uint32_t l) { edge(l, placed_[l] == 0 ? true : false); }

  void step(size_t i) {
    const Node& n = h_.nodes[i];
    const uint32_t me = uint32_t(i);
    switch (n.kind) {
      case N_LINE:
      case N_ARGLIST:
        if (a_.args_with_unknown[i]) all_escape();
        return;
      case N_CODE:
      case N_PROLOGUE:
      case N_LOCALS:
      case N_RESTORE:
        return;
      case N_PARAM:
        if (is_word_tag(n.t) && counting()) use(int32_t(slot_of_[i])).param = true;
        return;
      case N_ZERO_FILL:
        fills_.push_back({n.i, n.u});
        return;
      case N_UNKNOWN:
        all_escape();
        stack_.clear();
        return;
      case N_EPILOGUE:
        stack_.clear();
        return;
      case N_LABEL: place(a_.label_of[i], i); return;
      case N_POP: pop(); return;
      case N_PUSH_LOC: stack_.push_back(Entry{me, int32_t(slot_of_[i]), true}); return;
      case N_PUSH_EXT:
      case N_PUSH_INT:
      case N_PUSH_DOUBLE:
      case N_PUSH_STRING: push(me); return;
      case N_DEREF: {
        Entry e = pop();
        access(e, n.t, i, true, false);
        push(me);
        return;
      }
      case N_ASSIGN: {
        pop_value();
        Entry target = pop();
        access(target, n.t, i, false, true);
        push(me);
        return;
      }
      case N_INC_DEC: {
        Entry target = pop();
        access(target, n.t, i, true, true);
        push(me);
        return;
      }
      case N_CONVERT:
      case N_NEGATE:
      case N_BIT_NOT:
      case N_LOG_NOT:
        pop_value();
        push(me);
        return;
      case N_ARITH:
      case N_PTR_ARITH:
      case N_BIT:
        pop_value();
        pop_value();
        push(me);
        return;
      case N_DUP:
        if (stack_.empty()) {
          push(me);
        } else {
          Entry e = stack_.back();
          e.from = me;
          stack_.push_back(e);
        }
        return;
      case N_JUMP:
        if (reachable_) jump_to(a_.label_of[i]);
        stack_.clear();
        reachable_ = false;
        return;
      case N_COND_JUMP:
        pop_value();
        if (reachable_) jump_to(a_.label_of[i]);
        return;
      case N_DISPATCH: {
        if (!stack_.empty()) escape(stack_.back());
        if (!reachable_) return;
        if (n.u != 0 && !stack_.empty()) {
          Entry top = stack_.back();
          stack_.pop_back();
          jump_to(a_.label_of[i]);
          stack_.push_back(top);
        } else {
          jump_to(a_.label_of[i]);
        }
        return;
      }
      case N_RETURN:
        if (n.t != TYVOID) pop_value();
        stack_.clear();
        reachable_ = false;
        return;
      case N_LOAD_ARG: pop_value(); return;
      case N_CALL:
        if (n.t != TYVOID) push(me);
        return;
      case N_CALL_PTR:
        pop_value();
        if (n.t != TYVOID) push(me);
        return;
    }
  }

  // The registers go to the most used slots that may have them.
  void choose() {
    a_.vars.clear();
    a_.var_at.clear();
    a_.unread.clear();
    a_.escaped.clear();
    struct Candidate {
      int32_t slot;
      double score;
      bool param;
    };
    std::vector<Candidate> candidates;
    for (size_t k = 0; k < uses_.size(); ++k) {
      const int32_t slot = slot_offset_[k];
      const SlotUse& u = uses_[k];
      if (u.escaped) {
        a_.escaped.insert(slot);
        continue;
      }
      bool filled = false;
      for (const auto& [off, size] : fills_) {
        if (slot >= off && int64_t(slot) < int64_t(off) + int64_t(size)) filled = true;
      }
      if (filled || is_volatile_offset(slot)) continue;
      if (a_.static_mode && u.reads == 0 && u.writes > 0) a_.unread.insert(slot);
      if (u.mixed || u.reads + u.writes == 0) continue;
      const double cost = u.param ? 6 : 2;
      if (u.weight < cost) continue;
      candidates.push_back({slot, u.weight, u.param});
    }
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& x, const Candidate& y) {
      return x.score != y.score ? x.score > y.score : x.slot < y.slot;
    });
    static constexpr Reg kVarRegs[] = {EBX, ESI, EDI};
    for (const Candidate& c : candidates) {
      if (a_.vars.size() == 3) break;
      a_.var_at[c.slot] = uint8_t(a_.vars.size());
      a_.vars.push_back(RegVar{c.slot, kVarRegs[a_.vars.size()], c.param});
    }
  }
};

}  // namespace

bool is_volatile_offset(int32_t) { return volatile_seen; }

void analyse(const Held& h, Analysis& a) {
  a = Analysis();
  Walk w(h, a);
  w.run();
}

}  // namespace b_opt
