// The output writer: the emitter's full buffers are written to standard
// output by a thread of their own while the compiler fills the next one,
// so that producing the text and copying it into the kernel overlap.  Back
// end only (backend/emit.cpp hands it the buffers).
//
// The bytes reach the output exactly as handed over, in order.  The thread
// starts with the first full buffer, so a small output is written by the
// compiler itself at exit, as is every output when no thread can be had.
// Each exit leaves through b_writer_finish (msg_exit flushes the output),
// which writes what is pending and joins the thread.
#pragma once

#include <cstddef>

// Hands over `n` bytes at `buf`, a buffer of b_writer_capacity bytes that
// the emitter filled, and returns the buffer to fill next (the same one
// when the writing was done at once).  It waits while every buffer is
// pending, so at most kWriterBuffers buffers are ever in use.
char* b_writer_hand_off(char* buf, size_t n);
// Waits until everything handed over is written.
void b_writer_sync();
// Writes `n` bytes at once, after everything handed over (for the rare
// block that is larger than a buffer).
void b_writer_write_now(const char* p, size_t n);
// Writes what is pending and ends the thread (a later hand-off starts it
// again).
void b_writer_finish();
// The errno of the first failed write, 0 while all is well; after a
// failure nothing more is written.
int b_writer_error();
// Records a failure found elsewhere (the object writer's own writes).
void b_writer_failed(int err);

constexpr size_t kWriterBuffers = 8;  // the one being filled, and those being written
