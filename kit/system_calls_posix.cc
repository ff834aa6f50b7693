#include "kit/system_calls.h"

#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "kit/logging.h"

namespace kit {

std::string RawSystemErrorText(unsigned long error) {
  return std::strerror(static_cast<int>(error));
}

unsigned long CurrentProcessId() {
  return static_cast<unsigned long>(::getpid());
}

LocalTimeOfDay LocalTimeNow() {
  timeval tv;
  gettimeofday(&tv, nullptr);
  tm local;
  localtime_r(&tv.tv_sec, &local);
  return {local.tm_mon + 1, local.tm_mday, local.tm_hour,
          local.tm_min,     local.tm_sec,  static_cast<int>(tv.tv_usec / 1000)};
}

void WriteToDebuggerLog(const std::string& line) {}

FILE* OpenFileToAppend(const std::string& path) {
  return fopen(path.c_str(), "ab");
}

unsigned long GetLastSystemErrorCode() {
  return static_cast<unsigned long>(errno);
}

void SetLastSystemErrorCode(unsigned long error) {
  errno = static_cast<int>(error);
}

}  // namespace kit
