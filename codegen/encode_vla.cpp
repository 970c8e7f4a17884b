// Blocks and variable-length arrays.
//
// The frame keeps every block's variables at fixed offsets from %ebp,
// taken downward as the blocks are compiled, and %esp below the storage
// in use.  A variable-length array is taken from the machine stack at run
// time, so it must lie below every fixed offset the function will ever
// use: the first array that lives moves %esp down to the frame's lowest
// offset (b_vla_base, known at the function's end), and each array is
// taken below the one before.  While arrays live %esp stays at the newest
// one's lowest byte: block storage taken meanwhile lies above them all
// and does not move it.  The arrays living are kept here in the order
// allocated, with the frame slot that holds each one's address; a block
// remembers how many lived when it opened, and gives back the rest when
// it closes (the slot of the newest one that stays, or the block storage
// when none stays).
#include "codegen/encode.h"

#include <cstdint>
#include <vector>

#include "backend/backend-x86.h"
#include "decl/expr.h"
#include "driver/message.h"

namespace {

struct live_vla {
  int32_t id;              // its number in the function
  int32_t pointer_offset;  // the frame slot holding its address
};
std::vector<live_vla> living;
// The number of arrays that lived when each open block opened.
std::vector<int32_t> block_marks;
int32_t allocated = 0;

}  // namespace

void encode_block_enter() { block_marks.push_back(static_cast<int32_t>(living.size())); }

void encode_block_exit() {
  if (block_marks.empty()) bug("encode_block_exit: no block open");
  const int32_t mark = block_marks.back();
  block_marks.pop_back();
  encode_vla_unwind(mark);
  living.resize(static_cast<size_t>(mark));
}

void encode_vla_function_start() {
  living.clear();
  block_marks.clear();
  allocated = 0;
}

int32_t encode_reserve_block_storage(int32_t size) {
  return living.empty() ? b_alloc_local_vars(size) : b_reserve_local_vars(size);
}

void encode_vla_allocate(expr* size, int32_t pointer_offset) {
  if (living.empty()) b_vla_base();
  if (size->tag != EX_ERROR) {
    encode_expr(size);
  } else {
    b_push_const_int(0);  // reported already
  }
  free_expr_tree(size);
  b_vla_alloc(pointer_offset);
  living.push_back({allocated++, pointer_offset});
}

int32_t vla_live_count() { return static_cast<int32_t>(living.size()); }

int32_t vla_allocated_count() { return allocated; }

int32_t vla_newest() { return living.empty() ? -1 : living.back().id; }

bool vla_lives_at(int32_t id, int32_t count) {
  return count > 0 && count <= vla_live_count() && living[static_cast<size_t>(count - 1)].id == id;
}

void encode_vla_unwind(int32_t count) {
  if (count >= vla_live_count()) return;
  if (count > 0) {
    b_vla_restore(living[static_cast<size_t>(count - 1)].pointer_offset);
  } else {
    b_restore_stack(b_loc_var_offset());
  }
}

bool encode_vla_reset_stack() {
  if (living.empty()) return false;
  b_vla_restore(living.back().pointer_offset);
  return true;
}
