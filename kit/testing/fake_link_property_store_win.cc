#include "kit/testing/fake_link_property_store_win.h"

namespace kit::test_support {

bool FakeLinkPropertyStore::SetAppProperties(
    IShellLinkW* link, const std::optional<std::wstring>& app_id,
    const std::optional<CLSID>& toast_activator_clsid) {
  calls_.push_back({app_id, toast_activator_clsid});
  return !fail_;
}

}  // namespace kit::test_support
