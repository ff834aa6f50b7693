#ifndef INSTALLER_SETUP_USER_CLEANUP_VOSTREL_PRODUCT_STATE_WIN_H_
#define INSTALLER_SETUP_USER_CLEANUP_VOSTREL_PRODUCT_STATE_WIN_H_

// Removal of everything the promotion-tracking records keep about one
// product for the current user, so that none of it outlives an uninstall.

#include <cstdint>
#include <vector>

namespace installer {

// Under a store lock, and only when the store may be written: the product's
// events and stateful events, its ping time and the codes of
// `access_points` (in order) go, then every key left empty. Without the lock
// within five seconds nothing changes. The single steps' results are not
// looked at.
void ClearVostrelProductState(int32_t product,
                              const std::vector<int32_t>& access_points);

}  // namespace installer

#endif  // INSTALLER_SETUP_USER_CLEANUP_VOSTREL_PRODUCT_STATE_WIN_H_
