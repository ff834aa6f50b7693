#ifndef KIT_COM_TESTING_FAKE_COM_LIBRARY_WIN_H_
#define KIT_COM_TESTING_FAKE_COM_LIBRARY_WIN_H_

// A COM library that records how it is entered and left, and refuses entry
// when a test asks, which Wine's never does.

#include <objbase.h>

#include <vector>

#include "kit/com/com_library_win.h"

namespace kit::test_support {

// Put in place with ScopedComLibraryOverride.
class FakeComLibrary : public ComLibrary {
 public:
  explicit FakeComLibrary(HRESULT initialize_result = S_OK)
      : initialize_result_(initialize_result) {}

  HRESULT CoInitializeEx(DWORD flags) override;
  void CoUninitialize() override;

  // The flags of every CoInitializeEx, in order.
  const std::vector<DWORD>& initialize_flags() const {
    return initialize_flags_;
  }
  int uninitialize_calls() const { return uninitialize_calls_; }

 private:
  const HRESULT initialize_result_;
  std::vector<DWORD> initialize_flags_;
  int uninitialize_calls_ = 0;
};

}  // namespace kit::test_support

#endif  // KIT_COM_TESTING_FAKE_COM_LIBRARY_WIN_H_
