#include "kit/system_error.h"

#include <cstring>
#include <string_view>

#include "kit/string_conversions.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace kit {

std::string SystemErrorText(unsigned long error) {
  std::string text;
#if defined(_WIN32)
  wchar_t* buffer = nullptr;
  // The system allocates the buffer, so no message is ever cut short.
  DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
          FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(error), 0,
      reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  if (buffer) {
    text = WideToUTF8(std::wstring_view(buffer, length));
    ::LocalFree(buffer);
  }
#else
  text = std::strerror(static_cast<int>(error));
#endif
  while (!text.empty() &&
         (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
    text.pop_back();
  }
  return text.empty() ? "Unknown error" : text;
}

}  // namespace kit
