#include "installer/setup/entry/setup_com_scope_win.h"

namespace installer {

SetupComScope::SetupComScope()
    : library_(kit::GetComLibrary()),
      result_(library_.CoInitializeEx(COINIT_APARTMENTTHREADED |
                                      COINIT_DISABLE_OLE1DDE)) {}

SetupComScope::~SetupComScope() {
  if (Succeeded()) library_.CoUninitialize();
}

}  // namespace installer
