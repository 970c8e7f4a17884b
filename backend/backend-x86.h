// The i386 back end: one routine per stack-machine operation, each writing
// its comment line and then its instructions.
#pragma once

#include <cstddef>
#include <cstdint>

#include "types/types.h"

// ---------------------------------------------------------------------------
// The emitter, labels and the evaluation stack

// The evaluation stack: every value takes one 8-byte slot (an int or a
// pointer in its low word, a long long in both words, low word first, a
// double in all 8 bytes, a float, short, char or _Bool in its low bytes),
// except a long double, which takes two slots: its 10 bytes at the lower
// address, as fstpt stores them, and 6 bytes of padding.  An address (the
// value of an lvalue before it is loaded) takes one slot.
//
// The line writer.  All assembly goes through one large buffer that is
// written to standard output when full and by b_flush_output at exit.  The
// back end's own operations write their lines from templates compiled into
// code; emit and emitn take any printf format at run time.
[[gnu::format(printf, 1, 2)]] void emit(const char* fmt, ...);   // text + newline
[[gnu::format(printf, 1, 2)]] void emitn(const char* fmt, ...);  // text only

// The object writer instead of the text: every line after this call means
// its machine code, data and symbols in an ELF32 relocatable object, which
// b_finish_object writes to standard output at the end of a compilation
// that succeeded.  Called before anything is written.
void b_set_object_output(bool on);
void b_finish_object();

// -O: the code of each function keeps values in registers (backend/opt.h).
// Called before anything is written.
void b_set_optimise(bool on);
// The front end met the qualifier volatile.  Types carry no qualifiers, so
// from here to the end of the translation unit -O keeps every frame slot in
// memory and makes each of its reads and stores (no variable in a register,
// no store left out).
void b_volatile_seen();

// Writes out what the buffer holds.  Returns 0, or the errno of the first
// failed write (after which nothing more is written).
int b_flush_output();

// Writes " #%5d" with the number of the source line that begins.
void b_lineno_comment(int line);

// -g: the output tells a debugger where each piece of code came from
// (.file and .loc directives before the code of each source line, CFI
// directives in each function; in an object the .debug_line, .debug_info,
// .debug_abbrev, .debug_aranges, .debug_str and .eh_frame sections GNU as
// makes from them).  Called before anything is written.
void b_set_debug_info(bool on);
// The scanner read a line marker of the preprocessor: the line after it is
// line `line` of the file `name` (`len` bytes as written between the
// marker's quotes, escapes and all), or of the current file when `name` is
// null.  Ignored without -g.
void b_source_marker(const char* name, size_t len, long line);

// The operator codes of the arithmetic, relational and dispatch operations.
enum B_ARITH_REL_OP : int32_t {
  B_ADD = 0,
  B_SUB = 1,
  B_MULT = 2,
  B_DIV = 3,
  B_MOD = 4,
  B_LT = 5,
  B_LE = 6,
  B_GT = 7,
  B_GE = 8,
  B_EQ = 9,
  B_NE = 10,
};

// The four increments and decrements of b_inc_dec.
enum IDOP : int32_t { PRE_INC = 0, POST_INC = 1, PRE_DEC = 2, POST_DEC = 3 };

// The assembler section the emitter believes it is in.
enum ASM_SECTION : int32_t { SECTION_NONE = 0, SECTION_TEXT = 1, SECTION_DATA = 2 };

void b_label(const char* label);  // "%s:"
// A fresh ".LC%d" label from the one counter; the caller keeps the text.
char* new_symbol();
void b_push();                             // one slot more
void b_internal_pop(bool write_comment);   // one slot less
// Drops the value on top, of type `tag`: one slot, two for a long double
// (the comment "# b_pop ()" either way, "# b_pop (long double)" for two).
void b_pop_value(TYPETAG tag);
void my_print_typetag(TYPETAG tag);        // the tag's name, no newline
const char* b_arith_rel_op_string(B_ARITH_REL_OP op);  // " + ", " <= ", ...
int32_t next_multiple(int32_t n, int32_t m);            // n rounded up to a multiple of m
void set_fpu_control();      // truncating x87 rounding, over a scratch slot
void restore_fpu_control();  // the saved rounding back, scratch slot gone

// ---------------------------------------------------------------------------
// Loads, stores and constants

void b_push_ext_addr(const char* name);
void b_push_loc_addr(int32_t offset);
void b_deref(TYPETAG tag);
void b_push_const_int(int32_t value);
void b_push_const_long_long(int64_t value);
void b_push_const_double(double value);
void b_push_const_long_double(long double value);
void b_push_const_string(const char* text);  // text between the quotes, escapes as written
// A wide string literal (text as written, for the comment) from its
// elements, wchar_t words, which come after the text's label with the zero.
void b_push_const_wide_string(const char* text, const int32_t* elements, size_t count);
void b_assign(TYPETAG tag);

// ---------------------------------------------------------------------------
// Arithmetic, comparisons and conversions

void b_convert(TYPETAG from, TYPETAG to);
void b_negate(TYPETAG tag);
void b_inc_dec(TYPETAG tag, IDOP kind, uint32_t step);
void b_arith_rel_op(B_ARITH_REL_OP op, TYPETAG tag);
void b_ptr_arith_op(B_ARITH_REL_OP op, TYPETAG tag, uint32_t size);
void divide_by_size(uint32_t size);  // %eax /= size, exactly (internal to b_ptr_arith_op)

// The operator codes of b_bit_op.
enum B_BIT_OP : int32_t { B_SHL = 0, B_SHR = 1, B_AND = 2, B_XOR = 3, B_OR = 4 };
const char* b_bit_op_string(B_BIT_OP op);  // " << ", " & ", ...; "NO SUCH OP" for others
// Pops the right operand (a shift count for the shifts) and replaces the
// left one, an integer word of type `tag`, by the result; >> is arithmetic
// for the signed tags and logical for the unsigned ones.
void b_bit_op(B_BIT_OP op, TYPETAG tag);
void b_bit_not(TYPETAG tag);  // ~ of the integer word on top
// Replaces the top value (an integer word, a pointer or a double) by the
// int 1 when it equals zero, else 0; a NaN gives 0.
void b_log_not(TYPETAG tag);
// Pushes a copy of the address on top (a compound assignment's target).
void b_duplicate();

// ---------------------------------------------------------------------------
// Jumps and switch dispatch

void b_jump(const char* label);
void b_cond_jump(TYPETAG tag, bool jump_on_nonzero, const char* label);
// The value is an integer word (as a 32-bit value) or a long long; a long
// long takes B_EQ only.
void b_dispatch(B_ARITH_REL_OP op, TYPETAG tag, int64_t value, const char* label, bool pop_on_jump);

// ---------------------------------------------------------------------------
// Function frames and calls

void b_func_prologue(const char* name);
// The prologue of a static function: b_func_prologue's without the ".global"
// line, so the name stays local to the assembled file.
void b_static_func_prologue(const char* name);
int32_t b_store_formal_param(TYPETAG tag);  // the parameter's frame offset
// The frame offset of a float parameter that the caller passed as a double
// (a function defined without a prototype).
int32_t b_store_promoted_float_param();
// The frame offset of the argument word after the parameters placed so
// far: where the arguments of a `...' begin.
int32_t b_next_param_offset();
// Takes block storage; the result is the frame offset where it starts, and
// %esp is set just below it.
int32_t b_alloc_local_vars(int32_t size);
// Takes block storage as b_alloc_local_vars does, without moving %esp
// (which lies below variable-length arrays, below all block storage).
int32_t b_reserve_local_vars(int32_t size);
// Sets %esp to `offset` below %ebp (the innermost entered block's storage).
void b_restore_stack(int32_t offset);
// Variable-length arrays.  b_vla_base moves %esp below all of the frame's
// block storage (before the first array that lives); b_vla_alloc takes the
// bytes in the top slot (popped) from the stack, aligned down to 16, and
// stores the address in the frame slot at `offset`; b_vla_restore sets
// %esp to the address in that slot, giving back the arrays below it.
void b_vla_base();
void b_vla_alloc(int32_t offset);
void b_vla_restore(int32_t offset);
// Zeroes `size` bytes of frame storage from frame offset `offset` up (a
// local array whose brace list leaves elements out); registers other than
// the scratch ones and the evaluation stack are left as they were.
void b_zero_fill(int32_t offset, uint32_t size);
// Pops the address on top and copies `size` bytes from it to frame storage
// from frame offset `offset` up (a local array initialized from a
// literal); registers other than the scratch ones are kept.
void b_copy_to_local(int32_t offset, uint32_t size);
int32_t b_loc_var_offset();  // the lowest frame offset taken so far
int32_t b_next_param_offset();  // the frame offset of the next incoming argument word
void b_encode_return(TYPETAG tag);
void b_void_return();
void b_func_epilogue(const char* name);
void b_alloc_arglist(int32_t size);
void b_load_arg(TYPETAG tag);
// A call of a function that returns a structure or union (`tag` TYSTRUCT or
// TYUNION, as the call operations get it): the result's slots are pushed
// before b_alloc_arglist, and their address is the hidden first argument,
// stored right after it (b_load_result_arg); the callee pops that argument
// (ret $4), and the result is in its slots when the call returns.
void b_alloc_struct_result(uint32_t size);
void b_load_result_arg();
// Pops a structure or union value into the next words of the argument area
// (its size rounded up to a multiple of 4).
void b_load_arg_struct(uint32_t size);
void b_funcall_by_name(const char* name, TYPETAG tag);
void b_funcall_by_ptr(TYPETAG tag);
void post_call_clean_up(TYPETAG tag, bool by_name);  // internal to the two calls
// va_start: the va_list whose address is in the top slot (popped) points at
// frame offset `offset`, the first argument of a `...'.
void b_va_start(int32_t offset);
// va_arg: the va_list's address in the top slot becomes the value of type
// `tag` (an integer word, a pointer or a double) it points at, and the
// va_list steps past that argument.
void b_va_arg(TYPETAG tag);
// va_arg of a structure or union of `size` bytes: the value the va_list
// points at, which then steps past its words (x86_struct.cpp).
void b_va_arg_struct(uint32_t size);

// ---------------------------------------------------------------------------
// Held output

// What is written from b_hold_begin to b_hold_end (a function's code, with
// its constants and static data) is held back, in the text or in what the
// object writer is told, and given a handle; b_hold_release writes it at
// the point where it is called (outside any function), as if it had been
// written there, and b_hold_drop forgets it.  One hold at a time.
void b_hold_begin();
int32_t b_hold_end();
void b_hold_release(int32_t handle);
void b_hold_drop(int32_t handle);

// A function that returns a structure or union: its hidden first parameter,
// the address of the caller's result area (at 8(%ebp)); its returns copy
// the value there, return the address in %eax and pop the parameter.
int32_t b_result_pointer_param();
// A structure or union parameter, in the caller's argument words (its size
// rounded up to a multiple of 4): its frame offset.
int32_t b_store_formal_struct_param(uint32_t size);
void b_return_struct(uint32_t size);

// ---------------------------------------------------------------------------
// Structures, unions and bit-fields (x86_struct.cpp)
//
// A structure or union value takes as many slots as its bytes need (12
// bytes take two), its bytes from (%esp) up.

void b_member_offset(int32_t offset);  // the address on top moves `offset` bytes on
void b_load_struct(uint32_t size);     // the address on top becomes the value it points to
// The value on top goes to the object whose address is beneath it; the
// value stays as the result.
void b_assign_struct(uint32_t size);
// The source object's address on top, the target's beneath: copies, pops both.
void b_copy_struct(uint32_t size);
void b_pop_struct(uint32_t size);  // drops a value
// The value of `size` bytes on top becomes its member at `offset`: a scalar
// of type `tag`, a structure or union of `member_size` bytes, or a bit-field.
void b_value_member(uint32_t size, int32_t offset, TYPETAG tag);
void b_value_member_struct(uint32_t size, int32_t offset, uint32_t member_size);
void b_value_bitfield(uint32_t size, int32_t offset, TYPETAG unit, int32_t shift, int32_t width);
// The index on top, an array value of `size` bytes beneath it: both become
// the element of `element_size` bytes and type `tag` (a scalar, or an
// aggregate or array copied whole).
void b_value_element(uint32_t size, uint32_t element_size, TYPETAG tag);
// A bit-field of `width` bits from bit `shift` of the unit of type `unit` at
// the address on top: read (sign-extended for a signed unit type, as an
// int), written (the value on top, the address beneath; the result is the
// field's new value) and incremented or decremented in place.
void b_deref_bitfield(TYPETAG unit, int32_t shift, int32_t width);
void b_assign_bitfield(TYPETAG unit, int32_t shift, int32_t width);
void b_inc_dec_bitfield(TYPETAG unit, IDOP kind, int32_t shift, int32_t width);

// ---------------------------------------------------------------------------
// Global data directives

void b_global_decl(const char* name, int32_t alignment, uint32_t size);
// The header of a file-scope static object: b_global_decl's without the
// ".globl" line.
void b_static_decl(const char* name, int32_t alignment, uint32_t size);
// Back to the code after the data of a static local, which a function's
// code surrounds: the text section.
void b_resume_text();
void b_alloc_char(int32_t value);
void b_alloc_short(int32_t value);
void b_alloc_int(int32_t value);
void b_alloc_long(int64_t value);
void b_alloc_long_long(int64_t value);  // two words, low first
void b_alloc_ptr(const char* text);
void b_alloc_float(double value);
void b_alloc_double(double value);
void b_alloc_long_double(long double value);  // the 80 bits as three words, low first
void b_skip(uint32_t bytes);
// A char array's data from a literal's text: .string "TEXT" with the zero
// byte, or .ascii "TEXT" without it.
void b_alloc_string(const char* text, bool with_zero);
// A literal that data points to (char *p = "abc";): its text, or a wide
// one's elements and zero word, in the read-only data under a fresh label,
// which is returned (the caller keeps it); then back to the section the
// data goes to.
char* b_data_string(const char* text);
char* b_data_wide_string(const char* text, const int32_t* elements, size_t count);
