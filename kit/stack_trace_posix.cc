#include "kit/stack_trace.h"

#include <dlfcn.h>
#include <execinfo.h>

#include <cstdint>
#include <string>

#include "absl/strings/str_format.h"

namespace kit {

// Not inlined, so that the frame skipped below is always this one.
__attribute__((noinline)) std::string CurrentStackTrace() {
  void* frames[kMaxStackFrames + 1];
  const int count = ::backtrace(frames, kMaxStackFrames + 1);
  std::string text;
  for (int i = 1; i < count; ++i) {
    if (i > 1) text += ' ';
    const auto address = reinterpret_cast<uintptr_t>(frames[i]);
    Dl_info info;
    if (::dladdr(frames[i], &info) != 0 && info.dli_fname != nullptr &&
        info.dli_fbase != nullptr) {
      const std::string_view file = info.dli_fname;
      const size_t slash = file.rfind('/');
      absl::StrAppendFormat(
          &text, "#%d %s+0x%x", i - 1,
          slash == std::string_view::npos ? file : file.substr(slash + 1),
          address - reinterpret_cast<uintptr_t>(info.dli_fbase));
    } else {
      absl::StrAppendFormat(&text, "#%d 0x%x", i - 1, address);
    }
  }
  return text;
}

}  // namespace kit
