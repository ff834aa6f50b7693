#include "installer/setup/launch/machine_registration_win.h"

#include <windows.h>

#include <memory>

#include "install_modes/install_details.h"
#include "installer/util/work_items/work_item.h"
#include "installer/util/work_items/work_item_list.h"
#include "kit/logging.h"
#include "kit/string_conversions.h"

namespace installer {

std::wstring GetEventLogProviderKeyPath() {
  return std::wstring(
             L"SYSTEM\\CurrentControlSet\\Services\\EventLog\\Application\\"
             L"Kestrav") +
         install_modes::GetInstallDetails()->mode()->install_suffix;
}

void RegisterEventLogProvider(const kit::PathName& install_directory,
                              const kit::VersionNumber& version) {
  const std::wstring key = GetEventLogProviderKeyPath();
  VLOG(1) << "Registering Tresk's event log provider at " << key;
  const std::wstring message_file =
      install_directory.Append(kit::UTF8ToWide(version.ToString()))
          .Append(L"eventlog_provider.dll")
          .value();
  std::unique_ptr<WorkItemList> list = WorkItem::CreateWorkItemList();
  list->set_log_message("Register event log provider");
  list->AddCreateRegKeyWorkItem(HKEY_LOCAL_MACHINE, key, 0);
  list->AddSetRegDwordValueWorkItem(HKEY_LOCAL_MACHINE, key, 0,
                                    L"CategoryCount", 1, true);
  list->AddSetRegDwordValueWorkItem(HKEY_LOCAL_MACHINE, key, 0,
                                    L"TypesSupported", 7, true);
  for (const wchar_t* name :
       {L"CategoryMessageFile", L"EventMessageFile", L"ParameterMessageFile"}) {
    list->AddSetRegStringValueWorkItem(HKEY_LOCAL_MACHINE, key, 0, name,
                                       message_file, true);
  }
  if (!list->Do()) list->Rollback();
}

}  // namespace installer
