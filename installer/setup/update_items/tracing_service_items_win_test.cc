#include "installer/setup/update_items/tracing_service_items_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <optional>
#include <string>

#include "install_modes/install_details.h"
#include "install_modes/install_modes.h"
#include "install_modes/install_util.h"
#include "install_modes/testing/install_details_for_test.h"
#include "install_modes/testing/registry_writer_win.h"
#include "installer/setup/testing/install_list_test_base_win.h"
#include "installer/setup/update_items/helper_paths.h"
#include "installer/util/product_paths/product_registry_paths.h"
#include "installer/util/product_paths/product_service_names.h"
#include "installer/util/testing/all_zero_com_keys_lock_win.h"
#include "installer/util/testing/registry_test_util_win.h"
#include "installer/util/work_items/work_item_win.h"
#include "kit/testing/fake_service_control_manager_win.h"
#include "kit/win/guid_string.h"
#include "kit/win/service_control_manager.h"

namespace installer {
namespace {

using install_modes::test_support::WriteString;

// The COM keys of the all-zero identifier, in both views.
std::string DumpAllZeroComKeys() {
  const std::wstring zero = kit::GuidToString(GUID{});
  std::string text;
  for (const wchar_t* kind : {L"CLSID", L"AppID", L"Interface", L"TypeLib"}) {
    for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
      text += test_support::DumpRegistryTree(
          HKEY_LOCAL_MACHINE,
          L"Software\\Classes\\" + std::wstring(kind) + L"\\" + zero, view);
    }
  }
  return text;
}

// A system-level update of the beta mode, whose channel text each test picks;
// the stable mode's services belong to other tests.
class TracingServiceItemsTest : public test_support::InstallListTestBase {
 protected:
  void SetUp() override {
    InstallListTestBase::SetUp();
    test_support::StateOptions options;
    options.mode_index = install_modes::kBetaIndex;
    options.system_level = true;
    InitializeState(options);
  }

  // Records the product installed before the update with `channel`, and runs
  // on the channel `running`.
  void InstalledBefore(const wchar_t* channel, const wchar_t* running) {
    ASSERT_TRUE(WriteString(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY,
                            GetClientsKeyPath(), L"pv", L"1.0.0.0"));
    if (channel) {
      ASSERT_TRUE(WriteString(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY,
                              GetClientsKeyPath(), L"channel", channel));
    }
    installation_state_.Initialize();
    UseChannel(running);
  }
  static void UseChannel(const wchar_t* channel) {
    install_modes::test_support::UseInstallDetails(install_modes::kBetaIndex,
                                                   channel, true);
  }

  std::unique_ptr<WorkItemList> BuildList(const char* version = "2.0.0.0") {
    auto list = WorkItem::CreateWorkItemList();
    AddTracingServiceItems(installation_state_, state_,
                           kit::VersionNumber(version), list.get());
    return list;
  }
  std::wstring ServiceProgram() {
    const auto* service = scm_.Find(GetTracingServiceName());
    return service ? service->binary_path : L"(none)";
  }
  std::wstring Quoted(const char* version) {
    return L"\"" +
           GetTracingServicePath(state_.target_path(),
                                 kit::VersionNumber(version))
               .value() +
           L"\"";
  }

  kit::test_support::FakeServiceControlManager scm_;
  // Reset by the test of the real manager.
  std::optional<kit::ScopedServiceControlManagerOverride> scm_override_{
      std::in_place, [this] { return scm_.NewClient(); }};
};

TEST_F(TracingServiceItemsTest, TheDevChannelInstallsTheServiceBestEffort) {
  InstalledBefore(nullptr, L"dev");
  auto list = BuildList();
  const auto items = list->Describe().children;
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].kind, "InstallServiceWorkItem");
  EXPECT_TRUE(items[0].best_effort);
  ASSERT_TRUE(list->Do());
  EXPECT_EQ(ServiceProgram(), Quoted("2.0.0.0"));
}

TEST_F(TracingServiceItemsTest, WithoutTheServiceAnotherChannelAddsNothing) {
  InstalledBefore(L"dev", L"beta");
  EXPECT_TRUE(BuildList()->Describe().children.empty());
}

TEST_F(TracingServiceItemsTest, LeavingTheDevChannelRemovesItUntilRollback) {
  InstalledBefore(L"dev", L"dev");
  ASSERT_TRUE(BuildList("1.0.0.0")->Do());
  UseChannel(L"beta");

  auto list = BuildList();
  ASSERT_EQ(list->Describe().children.size(), 1u);
  EXPECT_EQ(list->Describe().children[0].kind, "CallbackWorkItem");
  EXPECT_TRUE(list->Describe().children[0].best_effort);
  ASSERT_TRUE(list->Do());
  EXPECT_EQ(ServiceProgram(), L"(none)");
  list->Rollback();
  // Re-created by the held item, which names the new version's program.
  EXPECT_EQ(ServiceProgram(), Quoted("2.0.0.0"));
}

TEST_F(TracingServiceItemsTest, NoProductBeforeRemovesIt) {
  UseChannel(L"dev");
  ASSERT_TRUE(BuildList("1.0.0.0")->Do());
  UseChannel(L"");
  ASSERT_TRUE(BuildList()->Do());
  EXPECT_EQ(ServiceProgram(), L"(none)");
}

TEST_F(TracingServiceItemsTest, AHeldItemThatNeverRunsCreatesNothing) {
  InstalledBefore(L"dev", L"dev");
  ASSERT_TRUE(BuildList("1.0.0.0")->Do());
  UseChannel(L"beta");
  {
    auto list = BuildList();
    ASSERT_TRUE(list->Do());
    scm_.ClearJournal();
  }
  EXPECT_EQ(ServiceProgram(), L"(none)");
  EXPECT_TRUE(scm_.journal().empty());
}

TEST_F(TracingServiceItemsTest, AFailedRemovalNeverFailsTheUpdate) {
  InstalledBefore(L"dev", L"dev");
  ASSERT_TRUE(BuildList("1.0.0.0")->Do());
  UseChannel(L"beta");
  scm_.Fail(
      kit::test_support::FakeServiceControlManager::Operation::kDeleteService,
      ERROR_ACCESS_DENIED, true);
  auto list = BuildList();
  EXPECT_TRUE(list->Do());
  EXPECT_EQ(ServiceProgram(), Quoted("1.0.0.0"));
}

// On a product that was turned on by hand on a non-dev channel, each update
// keeps the service and points it at the new version.
TEST_F(TracingServiceItemsTest, AServiceTurnedOnByHandFollowsEachUpdate) {
  InstalledBefore(L"", L"");
  ASSERT_TRUE(MakeTracingServiceItem(
                  GetTracingServicePath(state_.target_path(),
                                        kit::VersionNumber("1.0.0.0")))
                  ->Do());
  ASSERT_TRUE(BuildList()->Do());
  EXPECT_EQ(ServiceProgram(), Quoted("2.0.0.0"));
}

// The real Service Control Manager, and the all-zero identifiers of every
// mode, which must never gain COM keys.
TEST_F(TracingServiceItemsTest, TheRealServiceComesAndGoesWithoutComKeys) {
  scm_override_.reset();
  const test_support::AllZeroComKeysLock lock;
  const std::string before = DumpAllZeroComKeys();
  InstalledBefore(L"dev", L"dev");
  auto install = WorkItem::CreateWorkItemList();
  AddTracingServiceItems(installation_state_, state_,
                         kit::VersionNumber("1.0.0.0"), install.get());
  ASSERT_EQ(install->Describe().children.size(), 1u);
  ASSERT_TRUE(install->Do());
  EXPECT_TRUE(IsComServiceInstalled(install_modes::GetTracingServiceClsid(),
                                    GetTracingServiceName(),
                                    GetClientStateKeyPath()));
  install.reset();

  UseChannel(L"beta");
  auto remove = WorkItem::CreateWorkItemList();
  AddTracingServiceItems(installation_state_, state_,
                         kit::VersionNumber("2.0.0.0"), remove.get());
  ASSERT_TRUE(remove->Do());
  EXPECT_FALSE(IsComServiceInstalled(install_modes::GetTracingServiceClsid(),
                                     GetTracingServiceName(),
                                     GetClientStateKeyPath()));
  remove->Rollback();
  remove.reset();
  EXPECT_TRUE(IsComServiceInstalled(install_modes::GetTracingServiceClsid(),
                                    GetTracingServiceName(),
                                    GetClientStateKeyPath()));
  EXPECT_EQ(DumpAllZeroComKeys(), before);

  EXPECT_TRUE(DeleteTracingService());
  EXPECT_EQ(DumpAllZeroComKeys(), before);
}

}  // namespace
}  // namespace installer
