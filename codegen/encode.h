// Code generation: expression trees, statements and global data become
// back-end operations.
#pragma once

#include "types/types.h"

// ---- expression encoding (encode_expr.cpp) ----

struct expr;

// Writes the code of a finished tree, leaving its result in one slot on top
// of the evaluation stack (none for a call of a void function).  The tree
// must not contain EX_ERROR nodes; a call node can be encoded only once.
// Works with an explicit stack, so deep trees do not deepen the C++ stack.
void encode_expr(expr* e);

// ---- function bodies and statements (encode_stmt.cpp) ----

struct case_rec;
struct type_rec;

// Remembers the function's name and writes its prologue; a function that is
// not `exported` (a static one) has a symbol local to its file.
void encode_fcn_entry(const char* name, bool exported);
// Names the function being compiled without writing anything ("" for a body
// whose declaration was in error).
void encode_set_fcn_name(const char* name);
// Places the next parameter (a reference parameter as a pointer, a
// structure or union in the caller's words); returns the frame offset at
// which the body finds it.
int32_t store_formal_param(type_rec* type, int32_t is_ref);
// The hidden first parameter of a function that returns a structure or
// union: the address of the caller's result area.
int32_t store_result_pointer();
// Places the next parameter, a float that the caller passed as a double
// (no prototype gave its type); returns its frame offset.
int32_t store_promoted_float_param();
// The frame offset of the first argument after the parameters placed so
// far: where a `...' begins.
int32_t next_param_offset();
// The epilogue, for the remembered name.
void encode_fcn_exit();
// Holds back the code of the function that begins (from before its entry
// code to after its exit code): encode_hold_end gives it a handle, and
// encode_hold_release writes it later where it is called (between
// functions), or encode_hold_drop forgets it.
void encode_hold_begin();
int32_t encode_hold_end();
void encode_hold_release(int32_t held);
void encode_hold_drop(int32_t held);

// Evaluates `e` (or nothing for none or an error) and drops its value; a call
// of a void function leaves nothing to drop, and an assignment of a whole
// structure from an object copies it without making its value.
void encode_expr_statement(expr* e);
void encode_label(const char* label);
void encode_jump(const char* label);
// Jumps to `label` when the value on the stack is non-zero (`nonzero` set) or
// zero; writes nothing for an erroneous `e`.
void encode_cond_jump(expr* e, int32_t nonzero, const char* label);
// The value of a condition, of a type the conditional jump tests.
expr* condition_value(expr* e);
void encode_break();
void encode_continue();
// return e; or return; with e converted to the function's result type.
void encode_return(expr* e);
// Compares the switch value (of type `tag`, one of the integer words) with
// each case, newest first, then pops it and jumps to the default label if
// there is one.
void encode_switch_dispatch(case_rec* cases, const char* default_label, TYPETAG tag);

// ---- global data and initializers (encode_data.cpp) ----

// Writes a global object's header and, when no initializer follows (`init`
// 0), its zero fill; nothing for a function or an object of a type without
// a size.  int a[3][4]; is aligned to 4 and 48 bytes long; struct { char c;
// double d; } s; to 4 (its largest member alignment) and 12.  `align`, when
// larger, replaces the alignment (_Alignas).
void encode_global_decl(const char* name, type_rec* type, int32_t init, uint32_t align = 0);
// The checks of encode_global_decl, writing nothing: an object whose
// storage is written later (a tentative definition) is refused where it
// is declared.
void encode_check_global(const char* name, type_rec* type);
// The same for a file-scope static object: no export.
void encode_static_decl(const char* name, type_rec* type, int32_t init, uint32_t align = 0);
// The assembler name of the static local `name` numbered `number`, as gcc
// names them: n.0, n.1, ... (valid until the next call).
const char* encode_static_local_label(const char* name, int32_t number);
// The storage of a static local, written where it is declared, inside the
// function's code: its header as encode_static_decl's, then (without an
// initializer) the zero fill and the way back to the code.  After an
// initializer's data, encode_end_static_local_data goes back.
void encode_static_local_decl(const char* label, type_rec* type, int32_t init, uint32_t align = 0);
void encode_end_static_local_data();
// The zero fill of the elements an initializer list leaves out.
void encode_init_skip(uint32_t bytes);
// Holds back the data of the initializer that follows until
// encode_write_deferred_data (after the object's header) or
// encode_drop_deferred_data.
void encode_defer_init_data();
void encode_write_deferred_data();
void encode_drop_deferred_data();
// One initializer value for an object or element of type `tag`, checked
// against it: a value directive (true), or a diagnostic and nothing written.
// An integer constant's value is that of its type (an unsigned constant's is
// not negative; an unsigned long long's 64 bits, `value_unsigned` set, may
// read as negative); an integer object of 32 bits or fewer takes its low
// bits, a _Bool 0 or 1.
bool encode_simple_init_int(TYPETAG tag, int64_t value, bool value_unsigned = false);
bool encode_simple_init_double(TYPETAG tag, long double value);
// Whether the string literal `str` may initialize the char (or wchar_t)
// array of type `array`: the literal's element count with its zero, or -1
// after reporting a literal of the wrong kind or one longer than the array.
int32_t encode_check_string_init(type_rec* array, const expr* str);
// The data of a char (or wchar_t) array of type `array` from the string
// literal `str`: its characters, with the zero byte unless the array is
// exactly as long as they are, and the zero fill of the rest.  Returns the
// literal's element count with its zero (the size of an array declared
// without one), or -1 after reporting a literal of the wrong kind or one
// longer than the array, when nothing is written.
int32_t encode_string_init(type_rec* array, const expr* str);
// The data of a pointer initialized by the address constant `value`
// (already converted to the pointer's type): "\t.long\tx+8" for &a[2] with
// an int array a, a literal's label for "abc", a function's name.  False,
// writing nothing, when `value` is no address constant.
bool encode_address_init(const expr* value);
// The data of one object's initializer, after its header: the values at
// their byte offsets from the object's start, in order of offset.  The
// bytes before an offset that nothing has written become a zero fill, as do
// those up to the offset given to encode_init_fill_to (the end of a brace
// list's element or member).  A bit-field's bits (`width` bits, up to 64,
// from bit `shift` of the unit at `offset`) are gathered into the bytes they
// share with the bit-fields beside them, and written as bytes.
void encode_init_begin();
void encode_init_int(uint32_t offset, TYPETAG tag, int64_t value, bool value_unsigned = false);
void encode_init_double(uint32_t offset, TYPETAG tag, long double value);
void encode_init_bits(uint32_t offset, int32_t shift, int32_t width, uint64_t value);
void encode_init_fill_to(uint32_t offset);
// A char (or wchar_t) array of type `array` at `offset` from the string
// literal `str` (encode_string_init), and a pointer at `offset` from the
// address constant `value` (encode_address_init): as those, with the bytes
// before `offset` zero-filled first.
int32_t encode_init_string(uint32_t offset, type_rec* array, const expr* str);
bool encode_init_address(uint32_t offset, const expr* value);
// Reserves `size` bytes of block storage in the current frame; the result is
// the frame offset of the lowest reserved byte.
int32_t alloc_local_vars(int32_t size);
// A local char (or wchar_t) array's element of `element` bytes at frame
// offset `offset`, initialized from the string literal `str`: its first
// `copy` bytes copied, the rest zeroed.
void encode_local_string_copy(const expr* str, int32_t offset, uint32_t copy, uint32_t element);
// The frame offset of the lowest block storage taken so far.
int32_t frame_lowest_offset();
// Zeroes `bytes` bytes of block storage from frame offset `offset` up.
void encode_local_zero_fill(int32_t offset, uint32_t bytes);

// ---- blocks and variable-length arrays (encode_vla.cpp) ----
//
// A variable-length array lives below all of its function's block storage
// (the first one of a function moves %esp down to the frame's lowest
// offset, which the function's end makes known), and while one lives,
// %esp stays at the lowest byte of the newest one: block storage taken
// meanwhile does not move it, and a label or case reached while arrays
// live sets it there again.  Leaving a block gives back the arrays the
// block allocated; a jump out of blocks (break, continue, a goto back)
// gives back those it leaves; return leaves the frame whole.

// At the opening and the closing of each block (a function's own, a
// compound statement, the scope of a for loop's declaration).
void encode_block_enter();
void encode_block_exit();
// At a function's start and end: nothing lives.
void encode_vla_function_start();
// Reserves `size` bytes of block storage for a block's variables or a
// declaration's hidden words, as alloc_local_vars does, without moving
// %esp while an array lives; the frame offset of the lowest byte.
int32_t encode_reserve_block_storage(int32_t size);
// Allocates a variable-length array: `size` (an unsigned int value, the
// bytes) is computed, the storage taken and its address stored in the
// frame slot at `pointer_offset`.  The array lives until its block ends.
void encode_vla_allocate(expr* size, int32_t pointer_offset);
// How many arrays live now, and the number of arrays allocated so far in
// the function (each has its number, in the order allocated).
int32_t vla_live_count();
int32_t vla_allocated_count();
// The number of the newest living array, or -1.
int32_t vla_newest();
// Whether array number `id` lives as the `count`-th living one (so that
// the arrays living where it was the newest still live).
bool vla_lives_at(int32_t id, int32_t count);
// Writes the code that gives back the arrays allocated since `count` lived
// (a jump out of their blocks); they still live for the code that follows.
void encode_vla_unwind(int32_t count);
// At a label or case reached while arrays live: %esp back at the newest
// one.  False (nothing written) when none lives.
bool encode_vla_reset_stack();
