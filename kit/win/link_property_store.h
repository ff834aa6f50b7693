#ifndef KIT_WIN_LINK_PROPERTY_STORE_H_
#define KIT_WIN_LINK_PROPERTY_STORE_H_

// The app properties of a shell link (its app user model id and the class a
// toast activates), written through the link's property store. A seam, since
// some shells (Wine's) accept them and keep none.

#include <windows.h>
// shobjidl.h needs the types of windows.h.
#include <shobjidl.h>

#include <optional>
#include <string>

namespace kit {

class LinkPropertyStore {
 public:
  virtual ~LinkPropertyStore() = default;

  // The IPropertyStore of `link`: SetValue of PKEY_AppUserModel_ID with
  // `app_id` and of PKEY_AppUserModel_ToastActivatorCLSID with
  // `toast_activator_clsid`, each when given, then Commit. False, with the
  // link unchanged or partly changed, when the link has no store or a call
  // fails. Nothing reaches the disk until the link is saved.
  virtual bool SetAppProperties(
      IShellLinkW* link, const std::optional<std::wstring>& app_id,
      const std::optional<CLSID>& toast_activator_clsid) = 0;
};

// The store in use: the real one unless a test has put another in place.
LinkPropertyStore& GetLinkPropertyStore();

// Puts `store` in place for the scope's lifetime (tests only; not
// thread-safe).
class ScopedLinkPropertyStoreOverride {
 public:
  explicit ScopedLinkPropertyStoreOverride(LinkPropertyStore* store);
  ScopedLinkPropertyStoreOverride(const ScopedLinkPropertyStoreOverride&) =
      delete;
  ScopedLinkPropertyStoreOverride& operator=(
      const ScopedLinkPropertyStoreOverride&) = delete;
  ~ScopedLinkPropertyStoreOverride();

 private:
  LinkPropertyStore* previous_;
};

}  // namespace kit

#endif  // KIT_WIN_LINK_PROPERTY_STORE_H_
