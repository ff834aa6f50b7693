#include "kit/system_calls.h"

#include <windows.h>

#include <string_view>

#include "kit/logging.h"
#include "kit/string_conversions.h"

namespace kit {

std::string RawSystemErrorText(unsigned long error) {
  std::string text;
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
  return text;
}

unsigned long CurrentProcessId() { return ::GetCurrentProcessId(); }

LocalTimeOfDay LocalTimeNow() {
  SYSTEMTIME now;
  ::GetLocalTime(&now);
  return {now.wMonth,  now.wDay,    now.wHour,
          now.wMinute, now.wSecond, now.wMilliseconds};
}

void WriteToDebuggerLog(const std::string& line) {
  ::OutputDebugStringA(line.c_str());
}

FILE* OpenFileToAppend(const std::string& path) {
  return _wfopen(UTF8ToWide(path).c_str(), L"ab");
}

unsigned long GetLastSystemErrorCode() { return ::GetLastError(); }

void SetLastSystemErrorCode(unsigned long error) { ::SetLastError(error); }

}  // namespace kit
