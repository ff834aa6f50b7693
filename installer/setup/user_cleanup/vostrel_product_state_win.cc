#include "installer/setup/user_cleanup/vostrel_product_state_win.h"

#include <cstdint>
#include <vector>

#include "installer/setup/user_cleanup/vostrel_store_lock_win.h"
#include "installer/setup/user_cleanup/vostrel_value_store_win.h"

namespace installer {

void ClearVostrelProductState(int32_t product,
                              const std::vector<int32_t>& access_points) {
  VostrelStoreLock lock;
  VostrelValueStore* store = lock.store();
  if (!store || !store->CanAccess(VostrelAccess::kWrite)) return;

  {
    // The events go under a lock of their own, as every user of the store
    // takes one per use; on this thread it is held at once.
    VostrelStoreLock events_lock;
    VostrelValueStore* events_store = events_lock.store();
    if (events_store && events_store->CanAccess(VostrelAccess::kWrite)) {
      events_store->RemoveAllEvents(product);
      events_store->RemoveAllStatefulEvents(product);
    }
  }

  store->RemovePingTime(product);
  for (const int32_t access_point : access_points) {
    store->RemoveAccessPointCode(access_point);
  }
  store->RemoveEmptyKeys();
}

}  // namespace installer
