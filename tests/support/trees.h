// Test support for the compiler's parts run in the test process: type and
// tree builders over names declared in the symbol table, a compact text of
// types and trees, and the capture of what a step writes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "decl/tree.h"
#include "types/types.h"

// The type records.
type_rec* T(TYPETAG tag);
type_rec* ptr(type_rec* t);
type_rec* arr(type_rec* t, int32_t n);
// A function declared without a prototype (int g();): called with any
// arguments, each passed with the default argument promotions.
type_rec* fn(type_rec* result);

// Sets up the type module and the symbol table, once per test program.
void init_types_and_symtab_once();
// Binds `name` in the current block: a GDECL by name, or with AUTO_SC an
// LDECL (a PDECL when `is_ref`) at frame offset `offset`.
void declare_name(const char* name, type_rec* t, STORAGE_CLASS sc = NO_SC, int32_t offset = 0, int32_t is_ref = 0);

// Trees through the constructors, over declared names.
expr* var(const char* name);
expr* num(int32_t v);
expr* dbl(double v);
expr* str(const char* s);
expr* bin(expr* l, EXPR_OP op, expr* r);
expr* un(EXPR_OP op, expr* e);
expr* call(expr* f, std::vector<expr*> args);

// A compact text of a type: int, uint, long, ulong, char, uchar, short,
// ushort, float, double, void, ptr(int), arr[3](int), func(int).
std::string tname(type_rec* t);
// The shape of a tree: variables by name, constants by value (an int
// constant of type char as 44:char), operators as OP:type(operands), a call
// as CALL:type(callee; arguments in order).
std::string shape(expr* e);
// The same with every integer constant's type (2:uint) and an OP_TARGET
// node without its shared operand (TARGET:int).
std::string typed_shape(expr* e);

// What a step writes: the assembly (through the back end's buffer, flushed
// before and after) and the diagnostics, in this process.
struct Written {
  std::string out;
  std::string err;
};
Written written_by(const std::function<void()>& step);
// The diagnostics alone, each line without its "line N: " prefix.
std::string diagnostics(const std::function<void()>& step);
