// The optimiser's list of one function's operations, shared by the files of
// backend/opt_*.  Only they include it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "backend/backend-x86.h"

namespace b_opt {

// One held operation.  The kinds follow backend-x86.h; N_CODE and N_UNKNOWN
// are held-back lines.
enum NodeKind : uint8_t {
  N_CODE,         // lines of an operation run when it was called, written as they are
  N_UNKNOWN,      // stack-machine code of operations the optimiser does not know
  N_PROLOGUE,     // the prologue's lines (its label, the frame pointer)
  N_EPILOGUE,     // the epilogue's lines: the last return and the function's size
  N_LINE,         // a line marker: i = the line
  N_LABEL,        // s = the label
  N_POP,          // a = 1: the expression statement's pop, with its comment
  N_PUSH_EXT,     // s = the symbol
  N_PUSH_LOC,     // i = the frame offset
  N_DEREF,        // t
  N_PUSH_INT,     // i
  N_PUSH_DOUBLE,  // d
  N_PUSH_STRING,  // s
  N_ASSIGN,       // t
  N_CONVERT,      // t -> t2
  N_NEGATE,       // t
  N_INC_DEC,      // t, a = IDOP, u = step
  N_ARITH,        // a = B_ARITH_REL_OP, t
  N_PTR_ARITH,    // a = B_ADD or B_SUB, t = the second operand's tag, u = size
  N_BIT,          // a = B_BIT_OP, t
  N_BIT_NOT,      // t
  N_LOG_NOT,      // t
  N_DUP,          //
  N_JUMP,         // s
  N_COND_JUMP,    // t, a = jump on non-zero, s
  N_DISPATCH,     // a = B_ARITH_REL_OP, t, i = the constant, s, u = pop on jump
  N_PARAM,        // t, i = the offset, u = the incoming word's offset (a double's copy); a = 1: a float passed as a double
  N_LOCALS,       // i = the offset of the block's storage, u = its size
  N_RESTORE,      // i = the offset
  N_ZERO_FILL,    // i = the offset, u = the size
  N_RETURN,       // t; chunk = the lines of its leave and ret
  N_ARGLIST,      // i = the arguments' bytes
  N_LOAD_ARG,     // t
  N_CALL,         // s, t = the result's tag
  N_CALL_PTR,     // t
};

struct Chunk {
  uint32_t begin = 0, end = 0;  // text: bytes of the function's text store; object: capture records
  bool empty() const { return begin == end; }
};

struct Node {
  NodeKind kind;
  uint8_t a = 0;
  uint8_t t = 0;
  uint8_t t2 = 0;
  int32_t i = 0;
  uint32_t u = 0;
  union {
    double d;
    const char* s;
    Chunk chunk;
  };
  // The stack machine's own code for the operation, kept so that a
  // function with operations the optimiser does not know is written as
  // the stack machine writes it.
  Chunk plain;
  Node() : kind(N_CODE), d(0) {}
  TYPETAG tag() const { return static_cast<TYPETAG>(t); }
  TYPETAG tag2() const { return static_cast<TYPETAG>(t2); }
};

// The function being held.
struct Held {
  std::vector<Node> nodes;
  const char* name = "";
  bool is_main = false;
  bool has_unknown = false;  // an N_UNKNOWN node: slots are the stack machine's
  int32_t lowest_offset = 0;  // the frame's lowest offset the stack machine handed out
};

// The function held now.
Held& held();

// Writes a chunk of held-back lines into the output (text or object).
void write_chunk(const Chunk& c);
// Copies a text into the function's store (valid until the function is written).
const char* keep_string(const char* s);

// Translates the held function into code and writes it (opt_gen.cpp).
void generate(Held& h);

}  // namespace b_opt
