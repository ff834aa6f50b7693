#include "kit/com/com_init_scope_win.h"

namespace kit {

ComInitScope::ComInitScope(Apartment apartment)
    : library_(GetComLibrary()),
      result_(library_.CoInitializeEx((apartment == Apartment::kMultiThreaded
                                           ? COINIT_MULTITHREADED
                                           : COINIT_APARTMENTTHREADED) |
                                      COINIT_DISABLE_OLE1DDE)) {}

ComInitScope::~ComInitScope() {
  if (Succeeded()) library_.CoUninitialize();
}

}  // namespace kit
