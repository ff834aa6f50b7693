#ifndef INSTALLER_SETUP_APP_RUNTIME_APP_INSTALL_ABI_WIN_H_
#define INSTALLER_SETUP_APP_RUNTIME_APP_INSTALL_ABI_WIN_H_

// The Windows Runtime interfaces of the Store's install control that setup
// calls or implements, declared by hand from their documented ids and method
// order: MinGW-w64 declares none of them. An interface that setup calls is a
// table of slots, read through the object's first pointer; a slot before the
// last one called only holds its place. Nothing here can be tried under
// Wine, so each slot's position is asserted against the documented order.

#include <asyncinfo.h>
#include <hstring.h>
#include <objidl.h>
#include <unknwn.h>

#include <cstddef>

namespace installer::app_install_abi {

using UnusedSlot = void*;

// IUnknown's three slots, then IInspectable's three.
struct InspectableSlots {
  UnusedSlot query_interface;
  UnusedSlot add_ref;
  UnusedSlot release;
  UnusedSlot get_iids;
  UnusedSlot get_runtime_class_name;
  UnusedSlot get_trust_level;
};
constexpr size_t kFirstOwnSlot = 6;

constexpr size_t SlotOffset(size_t slot) { return slot * sizeof(void*); }

// The slots of the interface `object` points to.
template <typename Slots>
const Slots& SlotsOf(IUnknown* object) {
  return **reinterpret_cast<const Slots* const*>(object);
}

// IAppInstallManager6. Documented order: SearchForAllUpdatesAsync,
// SearchForAllUpdatesForUserAsync, SearchForUpdatesAsync,
// SearchForUpdatesForUserAsync, StartProductInstallAsync, ...
inline constexpr IID kAppInstallManager6Iid = {
    0xC9E7D408,
    0xF27A,
    0x4471,
    {0xB2, 0xF4, 0xE7, 0x6E, 0xFC, 0xBE, 0xBC, 0xCA}};
struct AppInstallManager6Slots {
  InspectableSlots inspectable;
  UnusedSlot search_for_all_updates;
  UnusedSlot search_for_all_updates_for_user;
  UnusedSlot search_for_updates;
  UnusedSlot search_for_updates_for_user;
  // The operation is an IAsyncOperation<IVectorView<AppInstallItem*>*>.
  HRESULT(STDMETHODCALLTYPE* StartProductInstallAsync)
  (IUnknown* self, HSTRING product_id, HSTRING flight_id, HSTRING client_id,
   HSTRING correlation_vector, IUnknown* install_options, IUnknown** operation);
};
static_assert(offsetof(AppInstallManager6Slots, StartProductInstallAsync) ==
              SlotOffset(kFirstOwnSlot + 4));

// IAppInstallOptions2. Documented order, a get and a put each:
// PinToDesktopAfterInstall, PinToStartAfterInstall, PinToTaskbarAfterInstall,
// CompletedInstallToastNotificationMode,
// InstallInProgressToastNotificationMode, InstallForAllUsers, ...
inline constexpr IID kAppInstallOptions2Iid = {
    0x8A04C0D7,
    0xC94B,
    0x425E,
    {0x95, 0xB4, 0xBF, 0x27, 0xFA, 0xEA, 0xEE, 0x89}};
struct AppInstallOptions2Slots {
  InspectableSlots inspectable;
  UnusedSlot get_pin_to_desktop_after_install;
  UnusedSlot put_pin_to_desktop_after_install;
  UnusedSlot get_pin_to_start_after_install;
  UnusedSlot put_pin_to_start_after_install;
  UnusedSlot get_pin_to_taskbar_after_install;
  UnusedSlot put_pin_to_taskbar_after_install;
  UnusedSlot get_completed_install_toast_notification_mode;
  UnusedSlot put_completed_install_toast_notification_mode;
  UnusedSlot get_install_in_progress_toast_notification_mode;
  UnusedSlot put_install_in_progress_toast_notification_mode;
  UnusedSlot get_install_for_all_users;
  HRESULT(STDMETHODCALLTYPE* put_InstallForAllUsers)
  (IUnknown* self, boolean value);
};
static_assert(offsetof(AppInstallOptions2Slots, put_InstallForAllUsers) ==
              SlotOffset(kFirstOwnSlot + 11));

// IAsyncOperation<IVectorView<AppInstallItem*>*>. Documented order:
// put_Completed, get_Completed, GetResults.
struct AppInstallOperationSlots {
  InspectableSlots inspectable;
  HRESULT(STDMETHODCALLTYPE* put_Completed)(IUnknown* self, IUnknown* handler);
  UnusedSlot get_completed;
  // The results are an IVectorView<AppInstallItem*>.
  HRESULT(STDMETHODCALLTYPE* GetResults)(IUnknown* self, IUnknown** results);
};
static_assert(offsetof(AppInstallOperationSlots, put_Completed) ==
              SlotOffset(kFirstOwnSlot));
static_assert(offsetof(AppInstallOperationSlots, GetResults) ==
              SlotOffset(kFirstOwnSlot + 2));

// IVectorView<AppInstallItem*>. Documented order: GetAt, get_Size, IndexOf,
// GetMany.
struct AppInstallItemsSlots {
  InspectableSlots inspectable;
  // The item is an IAppInstallItem.
  HRESULT(STDMETHODCALLTYPE* GetAt)
  (IUnknown* self, UINT32 index, IUnknown** item);
  HRESULT(STDMETHODCALLTYPE* get_Size)(IUnknown* self, UINT32* size);
};
static_assert(offsetof(AppInstallItemsSlots, GetAt) ==
              SlotOffset(kFirstOwnSlot));
static_assert(offsetof(AppInstallItemsSlots, get_Size) ==
              SlotOffset(kFirstOwnSlot + 1));

// IAppInstallItem. Documented order: get_ProductId, ...
struct AppInstallItemSlots {
  InspectableSlots inspectable;
  HRESULT(STDMETHODCALLTYPE* get_ProductId)(IUnknown* self, HSTRING* value);
};
static_assert(offsetof(AppInstallItemSlots, get_ProductId) ==
              SlotOffset(kFirstOwnSlot));

// IAsyncOperationCompletedHandler<IVectorView<AppInstallItem*>*>, which setup
// implements: a delegate, so IUnknown's three slots and then Invoke, whose
// operation is the IAsyncOperation above.
inline constexpr IID kAppInstallCompletedHandlerIid = {
    0xF92BFE4E,
    0xCF96,
    0x54CF,
    {0xAB, 0x89, 0x38, 0x8C, 0xA0, 0x04, 0xB5, 0xA9}};
struct AppInstallCompletedHandler : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(IUnknown* operation,
                                           AsyncStatus status) = 0;
};

}  // namespace installer::app_install_abi

#endif  // INSTALLER_SETUP_APP_RUNTIME_APP_INSTALL_ABI_WIN_H_
