// Holding a function under -O: each operation the optimiser knows becomes a
// node of the function's list; everything else the operations write while
// the function is held is kept in its place as a chunk of lines.
//
// The lines are held where they are written.  In the text, the function's
// lines go into a store of their own, which is the emitter's buffer while
// the function is held (b_emit::out_store_begin): a node's routine cuts the
// bytes written since the last cut as a chunk (offsets into the store), and
// the generated code later goes into the output buffer after what came
// before the function.  For an object the lines are kept as calls
// (backend/obj_capture.h).  A chunk is an N_UNKNOWN node when it comes from
// operations the optimiser does not know, whose stack-machine code needs
// the values in slots; the lines of the operations run here because they
// keep the back end's state or give a value (the prologue, a parameter's
// place, a block's storage, a call's argument area) are an N_CODE node or
// are dropped where the generated code says the same its own way.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "backend/emit.h"
#include "backend/opt.h"
#include "backend/opt_ir.h"

namespace b_opt {

bool knows(const Node& n);  // opt_gen.cpp: whether the generator translates the node

namespace {

Held current;

// Copies of the texts the nodes name, in blocks that do not move.
std::vector<std::unique_ptr<char[]>> string_blocks;
char* block = nullptr;  // the block being filled
size_t block_used = 0, block_size = 0;
constexpr size_t kBlock = 1 << 16;
constexpr size_t kStoreKept = size_t{16} << 20;
constexpr size_t kNodesKept = size_t{1} << 18;

// Text: the function's lines are written into `text_store` (the emitter's
// buffer while the function is held), and `taken` is where the bytes not
// yet cut begin.  Object: the first capture record not yet cut.
std::vector<char> text_store;
size_t taken = 0;
size_t records_from = 0;

// What was written since the last cut, as a chunk of the function's store.
Chunk take_output() {
  Chunk c;
  if (b_emit::object_output) {
    c.begin = uint32_t(records_from);
    c.end = uint32_t(b_obj_capture_mark());
    records_from = c.end;
    return c;
  }
  c.begin = uint32_t(taken);
  taken = size_t(b_emit::out_cur - b_emit::out_buf);
  c.end = uint32_t(taken);
  return c;
}

void add(const Node& n) { current.nodes.push_back(n); }

void add_chunk(NodeKind kind, const Chunk& c) {
  if (c.empty()) return;
  Node n;
  n.kind = kind;
  n.chunk = c;
  add(n);
  if (kind == N_UNKNOWN) current.has_unknown = true;
}

// Lines written since the last node come from operations the optimiser does
// not know.
void cut_unknown() { add_chunk(N_UNKNOWN, take_output()); }

// The stack machine's operation runs as called (the calls it makes do not
// come back here).
struct Paused {
  Paused() { holding = false; }
  ~Paused() { holding = true; }
  Paused(const Paused&) = delete;
  Paused& operator=(const Paused&) = delete;
};

// A node the generator knows, or else the stack machine's operation run at
// once, its code held as an N_UNKNOWN chunk.
template <typename Default>
void record(const Node& n, Default run_default) {
  cut_unknown();
  {
    Paused p;
    run_default();
  }
  const Chunk c = take_output();
  if (knows(n)) {
    Node m = n;
    m.plain = c;
    add(m);
    return;
  }
  add_chunk(N_UNKNOWN, c);
}

Node node(NodeKind kind) {
  Node n;
  n.kind = kind;
  return n;
}

Node tagged(NodeKind kind, TYPETAG t) {
  Node n = node(kind);
  n.t = uint8_t(t);
  return n;
}

void start_holding(const char* name) {
  // The node list keeps its room from the last function.
  current.nodes.clear();
  current.has_unknown = false;
  current.lowest_offset = 0;
  current.name = keep_string(name);
  current.is_main = strcmp(name, "main") == 0;
  taken = 0;
  if (b_emit::object_output) {
    b_obj_capture_clear();
    records_from = 0;
    b_obj_capturing = true;
  } else {
    b_emit::out_store_begin(&text_store);
  }
  active = true;
  holding = true;
}

void stop_holding() {
  holding = false;
  active = false;
  if (b_emit::object_output) {
    b_obj_capturing = false;
  } else {
    b_emit::out_store_end();
  }
}

}  // namespace

Held& held() { return current; }

const char* keep_string(const char* s) {
  if (s == nullptr) return nullptr;
  const size_t len = strlen(s) + 1;
  if (len > kBlock) {
    // A block of its own, apart from the one being filled.
    string_blocks.emplace_back(new char[len]);
    memcpy(string_blocks.back().get(), s, len);
    return string_blocks.back().get();
  }
  if (block_used + len > block_size) {
    string_blocks.emplace_back(new char[kBlock]);
    block = string_blocks.back().get();
    block_used = 0;
    block_size = kBlock;
  }
  char* p = block + block_used;
  memcpy(p, s, len);
  block_used += len;
  return p;
}

void write_chunk(const Chunk& c) {
  if (c.empty()) return;
  if (b_emit::object_output) {
    b_obj_capture_replay(c.begin, c.end);
    return;
  }
  b_emit::out_put(text_store.data() + c.begin, c.end - c.begin);
}

// ---------------------------------------------------------------------------
// The function's boundaries

void func_prologue(const char* name, bool is_static) {
  start_holding(name);
  {
    Paused p;
    if (is_static) b_static_func_prologue(name);
    else b_func_prologue(name);
  }
  add_chunk(N_PROLOGUE, take_output());
}

void func_epilogue(const char* name) {
  cut_unknown();
  {
    Paused p;
    b_func_epilogue(name);
  }
  Node n = node(N_EPILOGUE);
  n.chunk = take_output();
  add(n);
  current.lowest_offset = b_loc_var_offset();
  stop_holding();
  generate(current);
  current.nodes.clear();
  if (current.nodes.capacity() > kNodesKept) current.nodes.shrink_to_fit();
  // The store stays for the next function unless this one was very large.
  if (text_store.size() > kStoreKept) {
    text_store.clear();
    text_store.shrink_to_fit();
  }
  string_blocks.clear();
  block = nullptr;
  block_used = block_size = 0;
  if (b_emit::object_output) b_obj_capture_clear();
}

void lineno_comment(int line) {
  cut_unknown();
  Node n = node(N_LINE);
  n.i = line;
  add(n);
}

// ---------------------------------------------------------------------------
// Operations on values

void label(const char* label) {
  Node n = node(N_LABEL);
  n.s = keep_string(label);
  record(n, [&] { b_label(label); });
}

void internal_pop(bool write_comment) {
  Node n = node(N_POP);
  n.a = write_comment;
  record(n, [&] { b_internal_pop(write_comment); });
}

void push_ext_addr(const char* name) {
  Node n = node(N_PUSH_EXT);
  n.s = keep_string(name);
  record(n, [&] { b_push_ext_addr(name); });
}

void push_loc_addr(int32_t offset) {
  Node n = node(N_PUSH_LOC);
  n.i = offset;
  record(n, [&] { b_push_loc_addr(offset); });
}

void deref(TYPETAG tag) {
  record(tagged(N_DEREF, tag), [&] { b_deref(tag); });
}

void push_const_int(int32_t value) {
  Node n = node(N_PUSH_INT);
  n.i = value;
  record(n, [&] { b_push_const_int(value); });
}

void push_const_double(double value) {
  Node n = node(N_PUSH_DOUBLE);
  n.d = value;
  record(n, [&] { b_push_const_double(value); });
}

void push_const_string(const char* text) {
  Node n = node(N_PUSH_STRING);
  n.s = keep_string(text);
  record(n, [&] { b_push_const_string(text); });
}

void assign(TYPETAG tag) {
  record(tagged(N_ASSIGN, tag), [&] { b_assign(tag); });
}

void convert(TYPETAG from, TYPETAG to) {
  Node n = tagged(N_CONVERT, from);
  n.t2 = uint8_t(to);
  record(n, [&] { b_convert(from, to); });
}

void negate(TYPETAG tag) {
  record(tagged(N_NEGATE, tag), [&] { b_negate(tag); });
}

void inc_dec(TYPETAG tag, IDOP kind, uint32_t step) {
  Node n = tagged(N_INC_DEC, tag);
  n.a = uint8_t(kind);
  n.u = step;
  if (static_cast<uint32_t>(kind) > POST_DEC) n.a = 0xFF;  // refused by the stack machine's routine
  record(n, [&] { b_inc_dec(tag, kind, step); });
}

void arith_rel_op(B_ARITH_REL_OP op, TYPETAG tag) {
  Node n = tagged(N_ARITH, tag);
  n.a = static_cast<uint32_t>(op) <= B_NE ? uint8_t(op) : 0xFF;
  record(n, [&] { b_arith_rel_op(op, tag); });
}

void ptr_arith_op(B_ARITH_REL_OP op, TYPETAG tag, uint32_t size) {
  Node n = tagged(N_PTR_ARITH, tag);
  n.a = static_cast<uint32_t>(op) <= B_NE ? uint8_t(op) : 0xFF;
  n.u = size;
  record(n, [&] { b_ptr_arith_op(op, tag, size); });
}

void bit_op(B_BIT_OP op, TYPETAG tag) {
  Node n = tagged(N_BIT, tag);
  n.a = static_cast<uint32_t>(op) <= B_OR ? uint8_t(op) : 0xFF;
  record(n, [&] { b_bit_op(op, tag); });
}

void bit_not(TYPETAG tag) {
  record(tagged(N_BIT_NOT, tag), [&] { b_bit_not(tag); });
}

void log_not(TYPETAG tag) {
  record(tagged(N_LOG_NOT, tag), [&] { b_log_not(tag); });
}

void duplicate() {
  record(node(N_DUP), [&] { b_duplicate(); });
}

void jump(const char* label) {
  Node n = node(N_JUMP);
  n.s = keep_string(label);
  record(n, [&] { b_jump(label); });
}

void cond_jump(TYPETAG tag, bool jump_on_nonzero, const char* label) {
  Node n = tagged(N_COND_JUMP, tag);
  n.a = jump_on_nonzero;
  n.s = keep_string(label);
  record(n, [&] { b_cond_jump(tag, jump_on_nonzero, label); });
}

// The generator takes integer words only (whose values are 32-bit ones); a
// long long's dispatch stays the stack machine's.
void dispatch(B_ARITH_REL_OP op, TYPETAG tag, int64_t value, const char* label, bool pop_on_jump) {
  Node n = tagged(N_DISPATCH, tag);
  n.a = static_cast<uint32_t>(op) <= B_NE ? uint8_t(op) : 0xFF;
  n.i = static_cast<int32_t>(value);
  n.s = keep_string(label);
  n.u = pop_on_jump;
  record(n, [&] { b_dispatch(op, tag, value, label, pop_on_jump); });
}

// ---------------------------------------------------------------------------
// Frames and calls: the stack machine's routine runs for its state and its
// result; the generator writes its own code for what it knows.

int32_t store_formal_param(TYPETAG tag) {
  cut_unknown();
  Node n = tagged(N_PARAM, tag);
  n.u = uint32_t(b_next_param_offset());
  Paused p;
  n.i = b_store_formal_param(tag);
  if (knows(n)) {
    n.plain = take_output();
    add(n);
  } else {
    cut_unknown();
  }
  return n.i;
}

// A float parameter the caller passed as a double: a double's copy,
// narrowed in place (a = 1).
int32_t store_promoted_float_param() {
  cut_unknown();
  Node n = tagged(N_PARAM, TYFLOAT);
  n.a = 1;
  n.u = uint32_t(b_next_param_offset());
  Paused p;
  n.i = b_store_promoted_float_param();
  n.plain = take_output();
  add(n);
  return n.i;
}

int32_t alloc_local_vars(int32_t size) {
  cut_unknown();
  Node n = node(N_LOCALS);
  n.u = uint32_t(size);
  Paused p;
  n.i = b_alloc_local_vars(size);
  if (knows(n)) {
    n.plain = take_output();
    add(n);
  } else {
    cut_unknown();
  }
  return n.i;
}

void restore_stack(int32_t offset) {
  Node n = node(N_RESTORE);
  n.i = offset;
  record(n, [&] { b_restore_stack(offset); });
}

void zero_fill(int32_t offset, uint32_t size) {
  Node n = node(N_ZERO_FILL);
  n.i = offset;
  n.u = size;
  record(n, [&] { b_zero_fill(offset, size); });
}

void encode_return(TYPETAG tag) {
  cut_unknown();
  Node n = tagged(N_RETURN, tag);
  if (!knows(n)) {
    Paused p;
    b_encode_return(tag);
    cut_unknown();
    return;
  }
  {
    Paused p;
    b_encode_return(tag);
  }
  n.plain = take_output();
  {
    Paused p;
    b_void_return();
  }
  n.chunk = take_output();
  add(n);
}

// The argument areas are the stack machine's state: its routines keep it.
template <typename Default>
void record_call_step(const Node& n, Default run_default) {
  cut_unknown();
  Paused p;
  run_default();
  if (knows(n)) {
    Node m = n;
    m.plain = take_output();
    add(m);
  } else {
    cut_unknown();
  }
}

void alloc_arglist(int32_t size) {
  Node n = node(N_ARGLIST);
  n.i = size;
  record_call_step(n, [&] { b_alloc_arglist(size); });
}

void load_arg(TYPETAG tag) {
  record_call_step(tagged(N_LOAD_ARG, tag), [&] { b_load_arg(tag); });
}

void funcall_by_name(const char* name, TYPETAG tag) {
  Node n = tagged(N_CALL, tag);
  n.s = keep_string(name);
  record_call_step(n, [&] { b_funcall_by_name(name, tag); });
}

void funcall_by_ptr(TYPETAG tag) {
  record_call_step(tagged(N_CALL_PTR, tag), [&] { b_funcall_by_ptr(tag); });
}

// ---------------------------------------------------------------------------
// Data

void pass_begin() {
  cut_unknown();
  holding = false;
}

void pass_end() {
  holding = true;
  add_chunk(N_CODE, take_output());
}

}  // namespace b_opt

void b_set_optimise(bool on) { b_opt::enabled = on; }
void b_volatile_seen() { b_opt::volatile_seen = true; }
