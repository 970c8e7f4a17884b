#include "backend/opt_ir.h"
#include "backend/opt.h"
#include "backend/emit.h"
namespace b_opt {
bool knows(const Node&) { return false; }
void generate(Held& h) {
  for (const Node& n : h.nodes) {
    switch (n.kind) {
      case N_LINE: b_lineno_comment(n.i); break;
      case N_CODE: case N_UNKNOWN: case N_PROLOGUE: case N_EPILOGUE: write_chunk(n.chunk); break;
      default: break;
    }
  }
}
}
