#include "installer/setup/registration_removal/browser_registration_removal_win.h"

#include <string>
#include <vector>

#include "install_modes/install_util.h"
#include "installer/setup/launch/machine_registration_win.h"
#include "installer/setup/state/installer_state_win.h"
#include "installer/util/operations/install_identity_win.h"
#include "installer/util/product_paths/install_file_names.h"
#include "installer/util/product_paths/product_registry_paths.h"
#include "installer/util/product_paths/product_service_names.h"
#include "installer/util/registration/registration_entry.h"
#include "installer/util/registration/registration_names.h"
#include "installer/util/registration/registration_suffix_win.h"
#include "installer/util/service_item/install_service_work_item_win.h"
#include "installer/util/work_items/program_path_matcher_win.h"
#include "installer/util/work_items/registry_util_win.h"
#include "kit/logging.h"
#include "kit/path_lookup.h"
#include "kit/string_conversions.h"
#include "kit/win/file_util.h"
#include "kit/win/registry_key.h"
#include "kit/win/windows_paths.h"

namespace installer {
namespace {

constexpr wchar_t kClasses[] = L"Software\\Classes";
constexpr wchar_t kStartMenuInternet[] =
    L"Software\\Clients\\StartMenuInternet";
constexpr wchar_t kOpenCommand[] = L"\\shell\\open\\command";
constexpr wchar_t kPdf[] = L".pdf";

// Windows' own ProgIds that a machine-wide file type falls back to once the
// browser's is gone.
struct Replacement {
  const wchar_t* extension;
  const wchar_t* prog_id;
};
constexpr Replacement kReplacementProgIds[] = {
    {L".htm", L"htmlfile"},
    {L".html", L"htmlfile"},
    {L".xht", L"xhtmlfile"},
    {L".xhtml", L"xhtmlfile"},
};

std::wstring ClassPath(std::wstring_view name) {
  return std::wstring(kClasses) + L"\\" + std::wstring(name);
}

bool KeyExists(HKEY root, std::wstring_view path) {
  kit::RegistryKey key;
  return key.Open(root, path, KEY_QUERY_VALUE) == ERROR_SUCCESS;
}

void DeleteBrowserService(const std::wstring& name, const GUID& clsid,
                          const GUID& iid) {
  if (!InstallServiceWorkItem::DeleteService(name, GetClientStateKeyPath(),
                                             {clsid}, {iid})) {
    LOG(WARNING) << "Failed to delete " << name;
  }
}

// The services only a system-level install registers, and the state the
// tracing service leaves in the machine's protected temporary directory.
void RemoveServices() {
  DeleteBrowserService(GetElevationServiceName(),
                       install_modes::GetElevatorClsid(),
                       install_modes::GetElevatorIid());
  // The tracing identifiers are all zero in every mode; they go to the
  // service item as they are, which decides what that means for COM keys.
  DeleteBrowserService(GetTracingServiceName(),
                       install_modes::GetTracingServiceClsid(),
                       install_modes::GetTracingServiceIid());

  kit::PathName system_temp;
  if (!kit::GetPathLookup().Get(kit::PATH_SYSTEM_TEMP, &system_temp)) return;
  const kit::PathName state_dir = system_temp.Append(
      std::wstring(L"Kestrav") +
      install_modes::GetInstallMode().install_suffix + L"Tracing");
  if (kit::RemoveTree(state_dir)) {
    VLOG(1) << "Deleted elevated_tracing_service state in "
            << state_dir.value();
  } else {
    PLOG(WARNING) << "Error deleting elevated_tracing_service state in "
                  << state_dir.value();
  }
}

// A client key goes only when its open command runs `program`; the default
// client (also the one new users get, under HKLM) goes with it.
void RemoveStartMenuClients(HKEY root, const kit::PathName& program) {
  std::vector<std::wstring> names;
  {
    // The names are taken first, so that deleting skips none.
    kit::RegistryKey clients;
    if (clients.Open(root, kStartMenuInternet,
                     KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE) !=
            ERROR_SUCCESS ||
        clients.GetSubkeyNames(&names) != ERROR_SUCCESS) {
      return;
    }
  }
  const ProgramPathMatcher runs_program(program);
  for (const std::wstring& name : names) {
    const std::wstring client = std::wstring(kStartMenuInternet) + L"\\" + name;
    if (DeleteRegistryKeyIf(root, client, client + kOpenCommand, 0, L"",
                            runs_program) == NOT_FOUND) {
      continue;
    }
    const ValueEqualsMatcher names_client(name);
    DeleteRegistryValueIf(root, kStartMenuInternet, 0, nullptr, names_client);
    if (root == HKEY_LOCAL_MACHINE) {
      DeleteRegistryValueIf(HKEY_USERS,
                            std::wstring(L".DEFAULT\\") + kStartMenuInternet, 0,
                            nullptr, names_client);
    }
  }
}

// Deletes the file types that name this browser's ProgIds; returns the
// extensions whose default value went.
std::vector<std::wstring> RemoveFileTypes(HKEY root,
                                          const std::wstring& browser_prog_id,
                                          std::wstring_view suffix) {
  std::vector<std::wstring> deleted;
  const ValueEqualsMatcher names_browser(browser_prog_id);
  for (const wchar_t* extension : kCandidateFileExtensions) {
    if (DeleteRegistryValueIf(root, ClassPath(extension), 0, nullptr,
                              names_browser) == DELETED) {
      deleted.emplace_back(extension);
    }
  }
  if (DeleteRegistryValueIf(root, ClassPath(kPdf), 0, nullptr,
                            ValueEqualsMatcher(GetPdfProgId(suffix))) ==
      DELETED) {
    deleted.emplace_back(kPdf);
  }
  return deleted;
}

// Gives each machine-wide file type in `extensions` back to Windows' own
// ProgId, when that ProgId is there.
void RestoreMachineFileTypes(const std::vector<std::wstring>& extensions) {
  for (const std::wstring& extension : extensions) {
    const Replacement* replacement = nullptr;
    for (const Replacement& candidate : kReplacementProgIds) {
      if (extension == candidate.extension) replacement = &candidate;
    }
    if (!replacement) {
      LOG(WARNING) << "No known replacement ProgID for " << extension
                   << " files.";
      continue;
    }
    if (!KeyExists(HKEY_LOCAL_MACHINE, ClassPath(replacement->prog_id))) {
      continue;
    }
    kit::RegistryKey key;
    if (key.Open(HKEY_LOCAL_MACHINE, ClassPath(extension), KEY_SET_VALUE) !=
            ERROR_SUCCESS ||
        key.WriteValue(L"", std::wstring_view(replacement->prog_id)) !=
            ERROR_SUCCESS) {
      LOG(ERROR) << "Failed to restore system-level filetype association "
                 << extension << " = " << replacement->prog_id;
    }
  }
}

}  // namespace

void DeleteClassesKey(HKEY root, std::wstring_view name) {
  CHECK(!name.empty());
  DeleteRegistryKey(root, ClassPath(name), 0);
}

void RemoveBrowserRegistrationAt(const kit::PathName& target_path,
                                 bool system_level, HKEY root,
                                 std::wstring_view suffix) {
  const kit::PathName program = target_path.Append(kBrowserExe);
  const std::wstring browser_prog_id = GetBrowserProgId(suffix);

  DeleteClassesKey(root, browser_prog_id);
  // The PDF document type registered with the browser's: left behind, it
  // would name a program that no longer exists.
  DeleteClassesKey(root, GetPdfProgId(suffix));
  DeleteClassesKey(root, install_modes::GetBaseAppId() + std::wstring(suffix));
  const std::wstring scheme =
      kit::ASCIIToWide(install_modes::GetDirectLaunchUrlScheme());
  if (!scheme.empty()) DeleteClassesKey(root, scheme);

  DeleteRegistryKey(root, GetClsidRegistryPath(), 0);

  if (system_level) RemoveServices();

  RemoveStartMenuClients(root, program);

  DeleteRegistryValue(root, L"Software\\RegisteredApplications", 0,
                      install_modes::GetBaseAppName() + std::wstring(suffix));
  DeleteRegistryKey(root, ClassPath(L"Applications\\") + kBrowserExe, 0);
  DeleteRegistryKey(
      root,
      std::wstring(
          L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\") +
          kBrowserExe,
      0);
  for (const wchar_t* extension : kCandidateFileExtensions) {
    const std::wstring extension_path = ClassPath(extension);
    DeleteRegistryKey(root, extension_path + L"\\OpenWithList\\" + kBrowserExe,
                      0);
    DeleteRegistryValue(root, extension_path + L"\\OpenWithProgids", 0,
                        browser_prog_id);
  }
  DeleteRegistryValue(root, ClassPath(kPdf) + L"\\OpenWithProgids", 0,
                      GetPdfProgId(suffix));
  DeleteRegistryValueIf(root, kStartMenuInternet, 0, nullptr,
                        ValueEqualsMatcher(install_modes::GetBaseAppName() +
                                           std::wstring(suffix)));

  const ProgramPathMatcher runs_program(program);
  for (const wchar_t* protocol : kCandidateProtocols) {
    const std::wstring protocol_path = ClassPath(protocol);
    DeleteRegistryKeyIf(root, protocol_path, protocol_path + kOpenCommand, 0,
                        L"", runs_program);
  }

  // A user-level run without a suffix shares its ProgId's name with a
  // system-level install; when that install is there, the file types are
  // its own.
  if (!system_level && suffix.empty() &&
      KeyExists(HKEY_LOCAL_MACHINE, ClassPath(browser_prog_id))) {
    return;
  }
  const std::vector<std::wstring> deleted =
      RemoveFileTypes(root, browser_prog_id, suffix);
  if (root == HKEY_LOCAL_MACHINE) RestoreMachineFileTypes(deleted);
}

bool RemoveBrowserRegistration(const InstallerState& state, HKEY root,
                               std::wstring_view suffix,
                               InstallStatus* status) {
  RemoveBrowserRegistrationAt(state.target_path(), state.IsSystemLevel(), root,
                              suffix);
  *status = kUninstallDone;
  return true;
}

void RemoveLegacyCrxAssociation(const kit::PathName& browser) {
  for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
    const std::wstring suffix = root == HKEY_LOCAL_MACHINE
                                    ? GetBrowserRegistrationSuffix(browser)
                                    : std::wstring();
    DeleteRegistryKey(root, ClassPath(L"TreskonExt" + suffix), 0);
    DeleteRegistryKey(root, ClassPath(L".crx"), 0);
  }
}

void UnregisterEventLogProvider() {
  DeleteRegistryKey(HKEY_LOCAL_MACHINE, GetEventLogProviderKeyPath(), 0);
}

}  // namespace installer
