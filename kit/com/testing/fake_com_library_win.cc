#include "kit/com/testing/fake_com_library_win.h"

namespace kit::test_support {

HRESULT FakeComLibrary::CoInitializeEx(DWORD flags) {
  initialize_flags_.push_back(flags);
  return initialize_result_;
}

void FakeComLibrary::CoUninitialize() { ++uninitialize_calls_; }

}  // namespace kit::test_support
