#include "kit/testing/fake_event_trace_win.h"

namespace kit::test_support {
namespace {

constexpr REGHANDLE kHandle = 0x5EED;

}  // namespace

ULONG FakeEventTrace::Register(const GUID& provider, REGHANDLE* handle) {
  if (register_result_ != ERROR_SUCCESS) return register_result_;
  registered_.push_back(provider);
  *handle = kHandle;
  return ERROR_SUCCESS;
}

ULONG FakeEventTrace::Unregister(REGHANDLE handle) {
  if (handle != kHandle) return ERROR_INVALID_HANDLE;
  ++unregistered_;
  return ERROR_SUCCESS;
}

bool FakeEventTrace::IsEnabled(REGHANDLE handle, UCHAR level) {
  return handle == kHandle && level <= listening_level_;
}

ULONG FakeEventTrace::WriteString(REGHANDLE handle, UCHAR level,
                                  const std::wstring& text) {
  if (handle != kHandle) return ERROR_INVALID_HANDLE;
  events_.push_back({level, text});
  return ERROR_SUCCESS;
}

}  // namespace kit::test_support
