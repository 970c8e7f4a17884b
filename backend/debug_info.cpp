// Line information for a debugger (-g): the source place of each line the
// scanner reads, the .file/.loc lines of the text and the CFI directives.
//
// The place.  Without line markers the input is one file, "<stdin>", and
// its line N is the scanner's line N.  A marker ("# 12 \"file.h\" 2")
// says that the line after it is line 12 of file.h; the lines after that
// count up from there, until the next marker.
#include "backend/debug_info.h"

#include <string>
#include <string_view>
#include <vector>

#include "backend/backend-x86.h"
#include "backend/emit.h"
#include "backend/obj_debug.h"

namespace b_debug {

namespace {

struct File {
  std::string name;  // as the marker writes it between its quotes
  int number = 0;    // its number in .file and .loc; 0 until a .loc names it
};
std::vector<File> files = {File{"<stdin>", 0}};
int next_number = 1;

int current_file = 0;
long current_line = 1;
// A marker was read; from the next line on this is the place.
bool marker_pending = false;
int marker_file = 0;
long marker_line = 0;

// The file named by a marker, entered at its first mention (a linear
// search from the last: markers mostly name the file of the one before or
// a few others).
int file_named(std::string_view name) {
  for (size_t i = files.size(); i-- > 0;) {
    if (files[i].name == name) return int(i);
  }
  files.push_back(File{std::string(name), 0});
  return int(files.size() - 1);
}

int file_number(int file) {
  File& f = files[size_t(file)];
  if (f.number == 0) {
    f.number = next_number++;
    if (!b_emit::object_output) {
      // Held code may be written after code that names the file later.
      std::string* held = b_emit::out_hold_pause();
      b_emit::put_line<"\t.file\t%d \"%.*s\"", true>(f.number, int(f.name.size()), f.name.data());
      b_emit::out_hold_resume(held);
    } else {
      // A file's number is given at once, held code or not.
      b_obj_debug_file(f.number, f.name);
    }
  }
  return f.number;
}

// GNU as takes line numbers up to 2^32 - 1; a marker's number is kept in
// that range.
int loc_line() { return int(current_line > 0x7fffffffL ? 0x7fffffffL : current_line); }

}  // namespace

void new_line(int) {
  if (marker_pending) {
    current_file = marker_file;
    current_line = marker_line;
    marker_pending = false;
  } else {
    ++current_line;
  }
  loc_pending = true;
}

void text_loc() {
  loc_pending = false;
  const int number = file_number(current_file);
  b_emit::put_line<"\t.loc\t%d %d", true>(number, loc_line());
}

void object_loc() {
  loc_pending = false;
  b_obj_debug_line(file_number(current_file), uint32_t(loc_line()));
}

void cfi(CfiStep step) {
  if (!enabled) return;
  if (b_emit::object_output) {
    b_obj_debug_cfi(step);
    return;
  }
  using b_emit::put_line;
  switch (step) {
    case CFI_START: put_line<"\t.cfi_startproc", true>(); return;
    case CFI_PUSHED_EBP:
      put_line<"\t.cfi_def_cfa_offset 8", true>();
      put_line<"\t.cfi_offset 5, -8", true>();
      return;
    case CFI_FRAME_EBP: put_line<"\t.cfi_def_cfa_register 5", true>(); return;
    case CFI_INNER_LEFT:
      put_line<"\t.cfi_remember_state", true>();
      [[fallthrough]];
    case CFI_LAST_LEFT:
      put_line<"\t.cfi_restore 5", true>();
      put_line<"\t.cfi_def_cfa 4, 4", true>();
      return;
    case CFI_INNER_RETURNED: put_line<"\t.cfi_restore_state", true>(); return;
    case CFI_END: put_line<"\t.cfi_endproc", true>(); return;
  }
}

}  // namespace b_debug

void b_set_debug_info(bool on) {
  b_debug::enabled = on;
  b_debug::loc_pending = on;
}

void b_source_marker(const char* name, size_t len, long line) {
  if (!b_debug::enabled) return;
  using namespace b_debug;
  marker_pending = true;
  // A marker without a name goes on in the current file.
  marker_file = name != nullptr ? file_named(std::string_view(name, len)) : current_file;
  marker_line = line;
}
