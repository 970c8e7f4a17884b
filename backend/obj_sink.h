// The object sink: what the back end's templates mean in an object file,
// collected while the operations run and written out as an ELF32
// relocatable object at the end (b_obj_finish).
//
// This header belongs to the back end.  The compile-time encodings of
// backend/x86_encode.h store instruction and data bytes straight into the
// current section through b_obj_room and b_obj_commit, and call the rest
// for what needs the sink's books: labels and symbols, references to them
// (fixups), jumps, section switches and the directives.  Jumps take no
// bytes until the end: then each gets its short form where the target is
// in reach, found by iterating to a fixed point as GNU as does, and the
// code between them moves up in place.
#pragma once

#include <cstddef>
#include <cstdint>

#include "backend/debug_info.h"

enum ObjSectionId : uint8_t { OBJ_TEXT = 0, OBJ_DATA = 1, OBJ_BSS = 2, OBJ_RODATA = 3 };

// A reference to a symbol in a 4-byte field: its address, or its distance
// from the end of the field (calls).
enum ObjReloc : uint8_t { OBJ_ABS32 = 0, OBJ_PC32 = 1 };

enum ObjSymType : uint8_t { OBJ_NOTYPE = 0, OBJ_OBJECT = 1, OBJ_FUNC = 2 };

// The free space of the current section.  Nothing else may hold on to a
// pointer into it across a call of the sink.
struct ObjCursor {
  uint8_t* cur = nullptr;
  uint8_t* limit = nullptr;
};
inline ObjCursor b_obj_out;

// Makes room for n more bytes in the current section (ending the run
// through fatal when the section would outgrow an ELF32 object, or for any
// byte in .bss, which has none).
uint8_t* b_obj_room_slow(size_t n);

// Room for n bytes at the end of the current section; the caller stores
// them and passes their end to b_obj_commit.
[[gnu::always_inline]] inline uint8_t* b_obj_room(size_t n) {
  uint8_t* p = b_obj_out.cur;
  if (size_t(b_obj_out.limit - p) < n) [[unlikely]]
    p = b_obj_room_slow(n);
  return p;
}

[[gnu::always_inline]] inline void b_obj_commit(uint8_t* end) { b_obj_out.cur = end; }

// Counts everything the sink is told that is not bytes stored through
// b_obj_room (symbols, references, jumps, sections, directives): while it
// stays the same, what the current section gains is exactly those bytes,
// which a caller may keep and store again later.
inline uint64_t b_obj_events = 0;

// The current section's size so far.
uint64_t b_obj_offset();

// A mark at the current position of .text, which moves with the code as
// the jumps before it are relaxed (for the line table and the call frame
// information of -g).  Its final offset is known once its function's code
// is final, and for every mark after b_obj_finish has settled the code.
uint32_t b_obj_mark();
uint32_t b_obj_mark_offset(uint32_t mark);

// A reference to the symbol `name` in the 4-byte field at `field`, which
// lies in the room of the current section: resolved or turned into a
// relocation at the end, as GNU as does.
void b_obj_fixup(const uint8_t* field, const char* name, size_t len, ObjReloc kind);

// A jump to `name` at the current position of .text: condition code 0 to
// 15 (jo ... jg), or 16 for jmp.
void b_obj_jump(uint8_t cond, const char* name, size_t len);

void b_obj_label(const char* name, size_t len);  // "NAME:"
void b_obj_section(ObjSectionId id);             // .text, .data, .bss, .section .rodata
void b_obj_align(int64_t bytes);                 // .align N
void b_obj_global(const char* name, size_t len);  // .globl NAME
void b_obj_local(const char* name, size_t len);   // .local NAME
void b_obj_type(const char* name, size_t len, ObjSymType type);  // .type NAME, @...
void b_obj_size(const char* name, size_t len, int64_t size);      // .size NAME, N
// .size NAME, .-BASE: the distance from BASE to the current position.
void b_obj_size_dot(const char* name, size_t len, const char* base, size_t base_len);
// .long TEXT, for an address constant written as text: a number, or a
// symbol with an optional + or - number.
void b_obj_data_text(const char* text, size_t len);
void b_obj_zero(int64_t bytes);  // .zero N
// .string "TEXT" (nul) or .ascii "TEXT": the text's escapes read as GNU as
// reads them.
void b_obj_string(const char* text, size_t len, bool nul);
void b_obj_comm(const char* name, size_t len, int64_t size, int64_t align);  // .comm NAME, SIZE, ALIGN
// .set NAME, N for a name beginning with ".L": an absolute value that the
// references to it (before or after, within the function) take as they are.
void b_obj_set(const char* name, size_t len, int64_t value);

// Held output.  What the lines of a stretch of code mean (a function whose
// symbol is decided only later) can be held back: from b_obj_hold_begin to
// b_obj_hold_end the sink records what it is told, bytes and all, and
// changes nothing of the object; b_obj_release later tells the sink the
// same things in the same order, as if the lines came there, and
// b_obj_discard forgets them.  Either frees the hold.
struct ObjHeld;
ObjHeld* b_obj_hold_begin();
void b_obj_hold_end();
void b_obj_release(ObjHeld* held);
void b_obj_discard(ObjHeld* held);
// While a hold is recorded, a row of the line table (`file`, `line`) or,
// when `is_cfi`, a CFI step is recorded with it, to be noted where the
// hold is released (true); false when nothing is held.
bool b_obj_hold_debug(int file, uint32_t line, b_debug::CfiStep step, bool is_cfi);

// Where the object goes: put appends bytes (buffered), flush writes out
// what put holds, failed records a failed write (its errno), and fd is the
// output's descriptor.  When it is a regular file the code of each function
// is written out as soon as its jumps are settled, and the ELF header and
// the few fields that needed later knowledge are written in place at the
// end (pwrite); otherwise the object is written at the end.
struct ObjOutput {
  void (*put)(const void* bytes, size_t len);
  void (*flush)();
  void (*failed)(int err);
  int fd;
};

// Called once, before the first line.
void b_obj_start(const ObjOutput& output);

// Relaxes the remaining jumps, resolves what can be resolved, and writes
// the rest of the object.  Ends the run through fatal, before anything
// more is written, when the object does not fit ELF32's 32-bit sizes and
// offsets.
void b_obj_finish();

// For a compilation that failed: whatever the object writer wrote is taken
// back (the output file is cut to where it began), so no object is left.
void b_obj_abandon();
