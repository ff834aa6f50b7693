#include "kit/com/com_init_scope.h"

namespace kit {

ComInitScope::ComInitScope(Apartment apartment)
    : result_(::CoInitializeEx(nullptr, (apartment == Apartment::kMultiThreaded
                                             ? COINIT_MULTITHREADED
                                             : COINIT_APARTMENTTHREADED) |
                                            COINIT_DISABLE_OLE1DDE)) {}

ComInitScope::~ComInitScope() {
  if (Succeeded()) ::CoUninitialize();
}

}  // namespace kit
