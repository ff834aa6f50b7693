#include "kit/stack_trace.h"

#include <windows.h>

#include <cstdint>
#include <string>

#include "absl/strings/str_format.h"
#include "kit/path_name.h"
#include "kit/string_conversions.h"

namespace kit {
namespace {

std::string ModuleBaseName(HMODULE module) {
  wchar_t path[MAX_PATH];
  const DWORD length = ::GetModuleFileNameW(module, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return "?";
  return WideToUTF8(
      PathName(std::wstring_view(path, length)).BaseName().value());
}

}  // namespace

// Not inlined, so that the frame skipped below is always this one.
__attribute__((noinline)) std::string CurrentStackTrace() {
  void* frames[kMaxStackFrames];
  const USHORT count =
      ::RtlCaptureStackBackTrace(1, kMaxStackFrames, frames, nullptr);
  std::string text;
  for (USHORT i = 0; i < count; ++i) {
    if (i > 0) text += ' ';
    const auto address = reinterpret_cast<uintptr_t>(frames[i]);
    HMODULE module = nullptr;
    if (::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                 GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                             static_cast<LPCWSTR>(frames[i]), &module)) {
      absl::StrAppendFormat(&text, "#%d %s+0x%x", i, ModuleBaseName(module),
                            address - reinterpret_cast<uintptr_t>(module));
    } else {
      absl::StrAppendFormat(&text, "#%d 0x%x", i, address);
    }
  }
  return text;
}

}  // namespace kit
