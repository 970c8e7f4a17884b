// The store of held-back object lines: records in order, each the routine
// that writes it again and the offset of its argument bytes, and one block
// of bytes for the arguments and the texts they name.  The store is emptied
// after each function, so it holds at most one function's worth.
#include "backend/x86_encode.h"

#include <vector>

#include "backend/obj_sink.h"

namespace {
struct Record {
  void (*replay)(const uint8_t* args);
  size_t at;  // in `bytes`
};
std::vector<Record> records;
std::vector<uint8_t> bytes;

// A kept text's bytes: its length, then the bytes.
void replay_raw(const uint8_t* p) {
  size_t len;
  memcpy(&len, p, sizeof len);
  uint8_t* room = b_obj_room(len);
  memcpy(room, p + sizeof len, len);
  b_obj_commit(room + len);
}
}  // namespace

namespace obj_capture_detail {

void push(void (*replay)(const uint8_t* args), const void* data, size_t len) {
  records.push_back(Record{replay, bytes.size()});
  const uint8_t* p = static_cast<const uint8_t*>(data);
  bytes.insert(bytes.end(), p, p + len);
  // What the sink is told changes: no operation keeps these lines' bytes.
  ++b_obj_events;
}

uint32_t keep_text(const char* text, size_t len) {
  const size_t at = bytes.size();
  bytes.insert(bytes.end(), text, text + len);
  bytes.push_back(0);
  return static_cast<uint32_t>(at);
}

const char* text_at(uint32_t offset) { return reinterpret_cast<const char*>(bytes.data()) + offset; }

}  // namespace obj_capture_detail

size_t b_obj_capture_mark() { return records.size(); }

void b_obj_capture_replay(size_t from, size_t to) {
  const bool was = b_obj_capturing;
  b_obj_capturing = false;
  for (size_t i = from; i < to && i < records.size(); ++i) records[i].replay(bytes.data() + records[i].at);
  b_obj_capturing = was;
}

void b_obj_capture_drop(size_t from) {
  if (from >= records.size()) return;
  bytes.resize(records[from].at);
  records.resize(from);
}

void b_obj_capture_clear() {
  records.clear();
  bytes.clear();
}

void b_obj_capture_bytes(const void* data, size_t len) {
  uint8_t head[sizeof len];
  memcpy(head, &len, sizeof len);
  records.push_back(Record{replay_raw, bytes.size()});
  bytes.insert(bytes.end(), head, head + sizeof len);
  const uint8_t* p = static_cast<const uint8_t*>(data);
  bytes.insert(bytes.end(), p, p + len);
  ++b_obj_events;
}
