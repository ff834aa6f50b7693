#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "installer/util/service_item/install_service_work_item_win.h"
#include "installer/util/testing/service_config_win.h"
#include "kit/string_conversions.h"
#include "kit/testing/scoped_test_registry_key_win.h"

namespace installer {
namespace {

// One install, upgrade and rollback against the system's own Service
// Control Manager.
TEST(InstallServiceWorkItemScmTest, InstallsUpgradesAndRollsBack) {
  const std::wstring name =
      L"KestravScmTest" + std::to_wstring(::GetCurrentProcessId());
  const kit::test_support::ScopedTestRegistryKey test_key(L"ServiceScm");
  const std::wstring& registry_path = test_key.path();
  auto make_item = [&](const wchar_t* program) {
    kit::CommandLineArgs cmd_line{std::wstring(program)};
    cmd_line.AppendSwitch("service");
    return std::make_unique<InstallServiceWorkItem>(
        name, L"Kestrav Test", L"A test service", SERVICE_DEMAND_START,
        cmd_line, cmd_line, registry_path, std::vector<GUID>{},
        std::vector<GUID>{}, std::vector<GUID>{});
  };
  const std::wstring v1 = L"C:\\Program Files\\Kestrav Test\\1\\svc.exe";
  const std::wstring v2 = L"C:\\Program Files\\Kestrav Test\\2\\svc.exe";

  auto install = make_item(v1.c_str());
  ASSERT_TRUE(install->Do());
  EXPECT_EQ(test_support::QueryServiceBinaryPath(name),
            L"\"" + v1 + L"\" --service");

  auto upgrade = make_item(v2.c_str());
  ASSERT_TRUE(upgrade->Do());
  EXPECT_EQ(test_support::QueryServiceBinaryPath(name),
            L"\"" + v2 + L"\" --service");
  upgrade->Rollback();
  EXPECT_EQ(test_support::QueryServiceBinaryPath(name),
            L"\"" + v1 + L"\" --service");

  install->Rollback();
  install.reset();
  upgrade.reset();
  EXPECT_EQ(test_support::QueryServiceBinaryPath(name), L"(missing)");
}

}  // namespace
}  // namespace installer
