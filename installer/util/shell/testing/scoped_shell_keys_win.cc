#include "installer/util/shell/testing/scoped_shell_keys_win.h"

#include <gtest/gtest.h>

#include <utility>

#include "install_modes/install_modes.h"
#include "install_modes/install_util.h"
#include "install_modes/testing/install_details_for_test.h"
#include "installer/util/product_paths/product_registry_paths.h"
#include "installer/util/registration/registration_entry.h"
#include "installer/util/registration/registration_names.h"
#include "installer/util/registration/registration_suffix_win.h"
#include "installer/util/testing/registry_test_util_win.h"
#include "kit/string_conversions.h"
#include "kit/win/registry_key.h"

namespace installer::test_support {

std::vector<std::wstring> BrowserRegistrationClasses() {
  std::vector<std::wstring> suffixes = {L""};
  std::wstring suffix;
  if (GetNewStyleUserSuffix(&suffix)) suffixes.push_back(suffix);
  if (GetOldStyleUserSuffix(&suffix)) suffixes.push_back(suffix);

  std::vector<std::wstring> classes;
  for (const std::wstring& each : suffixes) {
    classes.push_back(GetBrowserProgId(each));
    classes.push_back(GetPdfProgId(each));
  }
  classes.push_back(GetFileProgIdPrefix());
  for (const wchar_t* extension : kCandidateFileExtensions) {
    classes.push_back(extension);
  }
  classes.push_back(L".pdf");
  classes.push_back(L"http");
  classes.push_back(L"https");
  const std::wstring scheme =
      kit::ASCIIToWide(install_modes::GetDirectLaunchUrlScheme());
  if (!scheme.empty()) classes.push_back(scheme);
  return classes;
}

ScopedShellKeys::ScopedShellKeys(
    const std::wstring& program_file_name,
    const std::vector<std::wstring>& extra_classes) {
  install_modes::test_support::UseInstallDetails(install_modes::kStableIndex,
                                                 L"");
  std::vector<std::wstring> classes = extra_classes;
  for (std::wstring& name : BrowserRegistrationClasses()) {
    classes.push_back(std::move(name));
  }

  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    for (const std::wstring& name : classes) {
      Keep(root, L"Software\\Classes\\" + name, 0);
    }
    Keep(root, L"Software\\Clients\\StartMenuInternet", 0);
    Keep(root, L"Software\\RegisteredApplications", 0);
    Keep(root,
         L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\" +
             program_file_name,
         0);
    Keep(root, GetClientStateKeyPath(), KEY_WOW64_32KEY);
    Keep(root, GetClientStateMediumKeyPath(), KEY_WOW64_32KEY);
  }
}

ScopedShellKeys::~ScopedShellKeys() {
  for (const Tree& tree : trees_) {
    if (DumpRegistryTree(tree.root, tree.path, tree.view) == tree.dump) {
      continue;
    }
    kit::RegistryKey key(tree.root, tree.path, KEY_QUERY_VALUE | tree.view);
    if (key.Valid()) {
      EXPECT_EQ(key.DeleteKeyAndSubkeys(), ERROR_SUCCESS);
    }
    EXPECT_TRUE(tree.backup->WriteTo(tree.root, tree.path, tree.view));
  }
}

void ScopedShellKeys::Keep(HKEY root, std::wstring path, REGSAM view) {
  Tree tree{root, std::move(path), view, std::string(),
            std::make_unique<RegistryKeyBackup>()};
  tree.dump = DumpRegistryTree(root, tree.path, view);
  EXPECT_TRUE(tree.backup->Initialize(root, tree.path, view));
  trees_.push_back(std::move(tree));
}

}  // namespace installer::test_support
