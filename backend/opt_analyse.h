// What the optimiser learns about a held function before it writes any of
// its code (opt_analyse.cpp): which scalars stay in registers, which stores
// are dead, and how values meet at each label.  Only the opt_* files
// include it.
#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "backend/opt_insn.h"

namespace b_opt {

// A scalar kept in a callee-saved register for the whole function: a local
// or parameter of a word type whose address is never taken.
struct RegVar {
  int32_t offset = 0;  // its frame offset (the parameter's incoming word)
  Reg reg = NO_REG;
  bool param = false;
};

// How the values on the stack meet at a label.
struct LabelPlan {
  int32_t depth = -1;         // values on the stack there; -1: no path reaches it
  uint32_t edges = 0;         // paths into it: jumps, and the code before it
  bool edge_before = false;   // a path into it comes before it in the list
  std::vector<uint8_t> merge;  // per stack position: 1 when the paths bring different values
};

struct Analysis {
  // Labels: static (the generator keeps values in registers and frame
  // temporaries across jumps, as the plans say) unless the function has
  // operations the optimiser does not know, or a label no plan fits.
  bool static_mode = true;
  std::vector<RegVar> vars;
  std::unordered_map<int32_t, uint8_t> var_at;  // frame offset -> index in vars
  // Frame offsets stored to but never read, whose address is not taken:
  // their stores are dead.
  std::unordered_set<int32_t> unread;
  // Frame offsets whose address is taken (or that an operation the
  // optimiser does not know may reach): memory anything may change.
  std::unordered_set<int32_t> escaped;
  std::vector<uint32_t> label_of;  // per node: its label's number, or kNoLabel
  std::vector<LabelPlan> labels;
  uint32_t deepest = 0;  // the deepest stack
  // Per node: 1 for an argument list in which an operation the optimiser
  // does not know runs before its call.  The values below such a list are
  // put into the stack machine's slots first, where that operation's code
  // expects them.
  std::vector<uint8_t> args_with_unknown;
};

constexpr uint32_t kNoLabel = UINT32_MAX;

// Whether the frame slot at `offset` may be volatile: its every read and
// store must happen.  Types carry no qualifiers, so once the qualifier has
// appeared in the translation unit every slot may be.
bool is_volatile_offset(int32_t offset);

void analyse(const Held& h, Analysis& a);

}  // namespace b_opt
