#ifndef INSTALLER_SETUP_USER_CLEANUP_VOSTREL_BRAND_SCOPE_WIN_H_
#define INSTALLER_SETUP_USER_CLEANUP_VOSTREL_BRAND_SCOPE_WIN_H_

// A scope in which the promotion-tracking records of one brand are used:
// every record key gains "\_" + the brand while it lives.

#include <string>

#include "installer/setup/user_cleanup/vostrel_store_lock_win.h"

namespace installer {

// Holds a store lock of its own for its lifetime. With the lock held, no
// brand in force yet and a non-empty `brand` (which may be null), `brand`
// becomes the process's brand; the scope's end clears the brand whenever its
// lock was held.
class VostrelBrandScope {
 public:
  explicit VostrelBrandScope(const char* brand);
  VostrelBrandScope(const VostrelBrandScope&) = delete;
  VostrelBrandScope& operator=(const VostrelBrandScope&) = delete;
  ~VostrelBrandScope();

 private:
  VostrelStoreLock lock_;
};

// The brand in force; empty outside every scope. Read under a store lock.
const std::string& GetVostrelBrand();

}  // namespace installer

#endif  // INSTALLER_SETUP_USER_CLEANUP_VOSTREL_BRAND_SCOPE_WIN_H_
