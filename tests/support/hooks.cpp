// Test support: every test program links the whole compiler and runs parts
// of it in place of main, so it installs what main installs before its
// first step: the back end's output flush, which msg_exit calls on the way
// out of fatal and bug.
#include "backend/backend-x86.h"
#include "driver/message.h"

namespace {
[[maybe_unused]] const bool flush_installed = [] {
  msg_establish_flush_func(b_flush_output);
  return true;
}();
}  // namespace
