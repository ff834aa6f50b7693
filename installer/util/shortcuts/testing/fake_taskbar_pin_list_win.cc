#include "installer/util/shortcuts/testing/fake_taskbar_pin_list_win.h"

namespace installer::test_support {

HRESULT FakeTaskbarPinList::Modify(const kit::PathName* unpin,
                                   const kit::PathName* pin, int reason) {
  calls_.push_back(
      {unpin ? *unpin : kit::PathName(), pin ? *pin : kit::PathName(), reason});
  return result_;
}

}  // namespace installer::test_support
