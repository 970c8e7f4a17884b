// The output writer's thread and its hand-over of buffers.
//
// The emitter fills one buffer while the thread writes the others: a
// queue of full buffers (in the order handed over) and a stack of free
// ones, under one mutex.  The thread takes the oldest full buffer, writes
// it with write(2) until all of it is out or a write fails, and puts it
// back on the free stack; a hand-off that finds no free buffer waits for
// one.  The first failure is kept (an atomic, read without the lock), and
// after it the bytes are dropped: the compilation goes on, and msg_exit
// reports the failure with status 2, as without the thread.  SIGPIPE is
// ignored by main, so a reader that went away is a failed write (EPIPE)
// here too.
#include "backend/out_writer.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "backend/emit.h"

namespace {

std::atomic<int> write_error{0};

// Writes n bytes to standard output, as many write calls as it takes.
void write_all(const char* p, size_t n) {
  if (write_error.load(std::memory_order_relaxed) != 0) return;
  const int fd = fileno(stdout);
  while (n > 0) {
    ssize_t k = write(fd, p, n);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) {
      b_writer_failed(k < 0 && errno != 0 ? errno : EIO);
      return;
    }
    p += k;
    n -= size_t(k);
  }
}

struct Pending {
  char* buf;
  size_t len;
};

struct Writer {
  pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
  pthread_cond_t work = PTHREAD_COND_INITIALIZER;  // a buffer is pending, or the end
  pthread_cond_t done = PTHREAD_COND_INITIALIZER;  // a buffer is written
  Pending queue[kWriterBuffers] = {};
  size_t head = 0, count = 0;
  char* free_bufs[kWriterBuffers] = {};
  size_t free_count = 0;
  bool busy = false;  // the thread holds a buffer
  bool stop = false;
  bool running = false;
  bool unavailable = false;  // no thread could be started: written at once
  char* spare = nullptr;     // the buffers besides the emitter's first, made once
  pthread_t thread{};
};
Writer w;

void* writer_main(void*) {
  pthread_mutex_lock(&w.lock);
  for (;;) {
    while (w.count == 0 && !w.stop) pthread_cond_wait(&w.work, &w.lock);
    if (w.count == 0) break;
    Pending p = w.queue[w.head];
    w.head = (w.head + 1) % kWriterBuffers;
    --w.count;
    w.busy = true;
    pthread_mutex_unlock(&w.lock);
    write_all(p.buf, p.len);
    pthread_mutex_lock(&w.lock);
    w.busy = false;
    w.free_bufs[w.free_count++] = p.buf;
    pthread_cond_broadcast(&w.done);
  }
  pthread_mutex_unlock(&w.lock);
  return nullptr;
}

// Starts the thread with its spare buffers; false when either cannot be
// had (the output is then written at once, as it always was).
bool start(char* filling) {
  if (w.unavailable) return false;
  if (w.spare == nullptr) {
    w.spare = static_cast<char*>(malloc((kWriterBuffers - 1) * b_emit::kOutCapacity));
    if (w.spare == nullptr) {
      w.unavailable = true;
      return false;
    }
  }
  // Every buffer but the one being filled is free.
  w.free_count = 0;
  for (size_t i = 0; i < kWriterBuffers; ++i) {
    char* b = i == 0 ? b_emit::out_first : w.spare + (i - 1) * b_emit::kOutCapacity;
    if (b != filling) w.free_bufs[w.free_count++] = b;
  }
  w.head = w.count = 0;
  w.busy = w.stop = false;
  pthread_attr_t attr;
  bool ok = pthread_attr_init(&attr) == 0;
  if (ok) {
    pthread_attr_setstacksize(&attr, size_t{256} << 10);  // it calls write(2) and nothing else
    ok = pthread_create(&w.thread, &attr, writer_main, nullptr) == 0;
    pthread_attr_destroy(&attr);
  }
  if (!ok) {
    w.unavailable = true;
    return false;
  }
  w.running = true;
  return true;
}

}  // namespace

char* b_writer_hand_off(char* buf, size_t n) {
  if (n == 0) return buf;
  if (!w.running && !start(buf)) {
    write_all(buf, n);
    return buf;
  }
  pthread_mutex_lock(&w.lock);
  w.queue[(w.head + w.count) % kWriterBuffers] = Pending{buf, n};
  ++w.count;
  pthread_cond_signal(&w.work);
  while (w.free_count == 0) pthread_cond_wait(&w.done, &w.lock);
  char* next = w.free_bufs[--w.free_count];
  pthread_mutex_unlock(&w.lock);
  return next;
}

void b_writer_sync() {
  if (!w.running) return;
  pthread_mutex_lock(&w.lock);
  while (w.count > 0 || w.busy) pthread_cond_wait(&w.done, &w.lock);
  pthread_mutex_unlock(&w.lock);
}

void b_writer_write_now(const char* p, size_t n) {
  b_writer_sync();
  write_all(p, n);
}

void b_writer_finish() {
  if (!w.running) return;
  pthread_mutex_lock(&w.lock);
  w.stop = true;
  pthread_cond_signal(&w.work);
  pthread_mutex_unlock(&w.lock);
  pthread_join(w.thread, nullptr);
  w.running = false;
}

int b_writer_error() { return write_error.load(); }

void b_writer_failed(int err) {
  int none = 0;
  write_error.compare_exchange_strong(none, err);
}
