#ifndef KIT_TESTING_FAKE_LINK_PROPERTY_STORE_WIN_H_
#define KIT_TESTING_FAKE_LINK_PROPERTY_STORE_WIN_H_

// Test support: a link property store that records what the shortcut writer
// asks of it, since the shell under test keeps none of it.

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "kit/win/link_property_store.h"

namespace kit::test_support {

// Put in place with ScopedLinkPropertyStoreOverride. Every call is kept;
// after Fail() every call fails (and is still kept).
class FakeLinkPropertyStore : public LinkPropertyStore {
 public:
  struct Call {
    std::optional<std::wstring> app_id;
    std::optional<CLSID> toast_activator_clsid;
  };

  bool SetAppProperties(
      IShellLinkW* link, const std::optional<std::wstring>& app_id,
      const std::optional<CLSID>& toast_activator_clsid) override;

  void Fail() { fail_ = true; }
  const std::vector<Call>& calls() const { return calls_; }

 private:
  bool fail_ = false;
  std::vector<Call> calls_;
};

}  // namespace kit::test_support

#endif  // KIT_TESTING_FAKE_LINK_PROPERTY_STORE_WIN_H_
