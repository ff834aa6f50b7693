#include "installer/setup/update_items/notification_items_win.h"

#include <objbase.h>
#include <unknwn.h>

#include <string>

#include "absl/strings/str_format.h"
#include "install_modes/install_util.h"
#include "installer/util/operations/install_identity_win.h"
#include "installer/util/work_items/callback_work_item.h"
#include "kit/logging.h"

namespace installer {

void AddNativeNotificationWorkItems(HKEY root, const kit::PathName& helper_path,
                                    WorkItemList* list) {
  const std::wstring clsid_key = GetClsidRegistryPath();
  // A registration left in either view would answer for the class.
  list->AddDeleteRegKeyWorkItem(root, clsid_key, KEY_WOW64_32KEY);
  list->AddDeleteRegKeyWorkItem(root, clsid_key, KEY_WOW64_64KEY);

  // Asked between the removal and the new registration, COM may still hold
  // the old server; the answer only goes to the log.
  list->AddCallbackWorkItem(
          [](const CallbackWorkItem&) {
            return ProbeNotificationActivator(
                install_modes::GetToastActivatorClsid());
          },
          [](const CallbackWorkItem&) {
            ProbeNotificationActivator(install_modes::GetToastActivatorClsid());
          })
      ->set_best_effort(true);

  const std::wstring server_key = clsid_key + L"\\LocalServer32";
  list->AddCreateRegKeyWorkItem(root, server_key, 0);
  list->AddSetRegStringValueWorkItem(root, server_key, 0, L"",
                                     L"\"" + helper_path.value() + L"\"", true);
  list->AddSetRegStringValueWorkItem(root, server_key, 0, L"ServerExecutable",
                                     helper_path.value(), true);
}

bool ProbeNotificationActivator(const CLSID& clsid) {
  IUnknown* object = nullptr;
  const HRESULT hr =
      ::CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown,
                         reinterpret_cast<void**>(&object));
  if (object) object->Release();
  if (hr == REGDB_E_CLASSNOTREG) return true;
  LOG(ERROR) << "Unexpected result creating NotificationActivator; hr=0x"
             << absl::StrFormat("%lx", static_cast<unsigned long>(hr));
  return false;
}

}  // namespace installer
