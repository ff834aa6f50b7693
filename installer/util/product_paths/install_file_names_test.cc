// The install folder's file names, pinned: the updater, the shell and older
// installs look for these exact names.

#include "installer/util/product_paths/install_file_names.h"

#include <gtest/gtest.h>

#include <string_view>

namespace installer {
namespace {

TEST(InstallFileNamesTest, EveryNameIsTheOneOlderInstallsUse) {
  const struct {
    std::wstring_view name;
    std::wstring_view expected;
  } cases[] = {
      {kBrowserExe, L"kestrav.exe"},
      {kNewBrowserExe, L"new_tresk.exe"},
      {kOldBrowserExe, L"old_tresk.exe"},
      {kProxyExe, L"tresk_proxy.exe"},
      {kNewProxyExe, L"new_tresk_proxy.exe"},
      {kOldProxyExe, L"old_tresk_proxy.exe"},
      {kSetupExe, L"setup.exe"},
      {kActiveSetupExe, L"trskstp.exe"},
      {kPayloadArchive, L"tresk.7z"},
      {kPackedPayloadArchive, L"tresk.packed.7z"},
  };
  for (const auto& entry : cases) EXPECT_EQ(entry.name, entry.expected);
}

}  // namespace
}  // namespace installer
