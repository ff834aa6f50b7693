// One start of the built tunnelkeep as the service under Wine's own COM and
// Service Control Manager: the browser's creation starts it, a call arrives
// through the type library's marshalling, and the last release ends it.

#include <gtest/gtest.h>
#include <objbase.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "kit/com/com_init_scope_win.h"
#include "kit/testing/scratch_dir.h"
#include "vpn/common/vpn_service_identity.h"
#include "vpn/tunnelkeep/e2e/manager_service_win.h"
#include "vpn/tunnelkeep/service/wireguard_manager.h"

namespace vpn {
namespace {

std::string ReadFile(const kit::PathName& path) {
  std::ifstream in(std::filesystem::path(path.value()), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ManagerServiceE2eTest, ACreationStartsTheServiceAndTheLastReleaseEndsIt) {
  const kit::test_support::ScratchDir scratch;
  const kit::PathName log = scratch.Append(L"service.log");
  const test_support::ManagerService service(KESTRAV_TUNNELKEEP_PROGRAM,
                                             log.value());
  ASSERT_TRUE(service.registered());
  const kit::ComInitScope com(kit::ComInitScope::Apartment::kMultiThreaded);
  ASSERT_TRUE(com.Succeeded());

  IOrvaneVpnWireguardManager2* const manager = service.CreateManager();
  ASSERT_TRUE(manager);
  std::optional<SERVICE_STATUS_PROCESS> status = service.QueryStatus();
  ASSERT_TRUE(status);
  EXPECT_EQ(status->dwCurrentState, static_cast<DWORD>(SERVICE_RUNNING));

  // No tunnel service exists (the names lock is held), so there is nothing
  // to remove.
  // An [out] value always travels back: the server's stub starts it at 0,
  // and a success leaves it there.
  DWORD last_error = 0xfeedface;
  EXPECT_EQ(manager->DisableVpn(&last_error), S_OK);
  EXPECT_EQ(last_error, 0u);
  IDispatch* dispatch = nullptr;
  EXPECT_EQ(manager->QueryInterface(IID_IDispatch,
                                    reinterpret_cast<void**>(&dispatch)),
            E_NOINTERFACE);
  manager->Release();

  status = service.WaitUntilStopped(10000);
  ASSERT_TRUE(status);
  EXPECT_EQ(status->dwCurrentState, static_cast<DWORD>(SERVICE_STOPPED))
      << ReadFile(log);
  EXPECT_EQ(status->dwWin32ExitCode, 0u) << ReadFile(log);
}

}  // namespace
}  // namespace vpn
