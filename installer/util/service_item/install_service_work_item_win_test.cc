#include "installer/util/service_item/install_service_work_item_win.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <objbase.h>
#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "installer/util/testing/all_zero_com_keys_lock_win.h"
#include "installer/util/testing/registry_test_util_win.h"
#include "installer/util/work_items/registry_util_win.h"
#include "kit/histograms.h"
#include "kit/logging.h"
#include "kit/string_conversions.h"
#include "kit/testing/fake_service_control_manager_win.h"
#include "kit/testing/scoped_test_registry_key_win.h"
#include "kit/win/guid_string.h"
#include "kit/win/registry_key.h"

namespace installer {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Operation = kit::test_support::FakeServiceControlManager::Operation;

constexpr wchar_t kServiceName[] = L"KestravTestService";
constexpr wchar_t kProgramV1[] =
    L"C:\\Program Files\\Kestrav\\Application\\1.0\\service.exe";
constexpr wchar_t kProgramV2[] =
    L"C:\\Program Files\\Kestrav\\Application\\2.0\\service.exe";

GUID NewGuid() {
  GUID guid = {};
  EXPECT_EQ(::CoCreateGuid(&guid), S_OK);
  return guid;
}

std::wstring ReadString(const std::wstring& path, const wchar_t* name,
                        REGSAM view = 0) {
  kit::RegistryKey key(HKEY_LOCAL_MACHINE, path, KEY_QUERY_VALUE | view);
  std::wstring value;
  if (!key.Valid() || key.ReadValue(name, &value) != ERROR_SUCCESS) {
    return L"(absent)";
  }
  return value;
}

class InstallServiceWorkItemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clsid_ = NewGuid();
    iid_ = NewGuid();
  }
  // Also run between the cases of a table, so the service's own key goes too.
  void TearDown() override {
    DeleteRegistryKey(HKEY_LOCAL_MACHINE, registry_path_, KEY_WOW64_32KEY);
    DeleteRegistryKey(HKEY_LOCAL_MACHINE, AppIdKey(), 0);
    DeleteRegistryKey(HKEY_LOCAL_MACHINE, ClsidKey(), 0);
    for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
      DeleteRegistryKey(HKEY_LOCAL_MACHINE, InterfaceKey(), view);
    }
    DeleteRegistryKey(HKEY_LOCAL_MACHINE, TypeLibKey(), 0);
  }

  std::unique_ptr<InstallServiceWorkItem> MakeItem(
      const wchar_t* program, const std::wstring& description = L"About") {
    kit::CommandLineArgs service_cmd_line{std::wstring(program)};
    service_cmd_line.AppendSwitch("service");
    kit::CommandLineArgs com_cmd_line{std::wstring(program)};
    com_cmd_line.AppendSwitch("com-server");
    return std::make_unique<InstallServiceWorkItem>(
        kServiceName, L"Kestrav Service", description, SERVICE_DEMAND_START,
        service_cmd_line, com_cmd_line, registry_path_,
        std::vector<GUID>{clsid_}, std::vector<GUID>{iid_}, std::vector<GUID>{},
        scm_->NewClient());
  }

  // Installs version 1 and commits it.
  void InstallVersion1() {
    ASSERT_TRUE(MakeItem(kProgramV1)->Do());
    scm_->ClearJournal();
  }

  std::wstring CurrentName() {
    std::wstring name =
        ReadString(registry_path_, kServiceName, KEY_WOW64_32KEY);
    return name == L"(absent)" || name.empty() ? kServiceName : name;
  }
  std::wstring ClsidKey() {
    return L"Software\\Classes\\CLSID\\" + kit::GuidToString(clsid_);
  }
  std::wstring AppIdKey() {
    return L"Software\\Classes\\AppID\\" + kit::GuidToString(clsid_);
  }
  std::wstring InterfaceKey() {
    return L"Software\\Classes\\Interface\\" + kit::GuidToString(iid_);
  }
  std::wstring TypeLibKey() {
    return L"Software\\Classes\\TypeLib\\" + kit::GuidToString(iid_);
  }
  // The COM registration as text, apart from the name of the service.
  std::string ComRegistrationWithoutServiceName() {
    std::string text;
    for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
      text += test_support::DumpRegistryTree(HKEY_LOCAL_MACHINE, InterfaceKey(),
                                             view);
    }
    text += test_support::DumpRegistryTree(HKEY_LOCAL_MACHINE, TypeLibKey(), 0);
    text += test_support::DumpRegistryTree(HKEY_LOCAL_MACHINE, ClsidKey(), 0);
    text += kit::WideToUTF8(ReadString(AppIdKey(), L"ServiceParameters"));
    return text;
  }

  std::unique_ptr<kit::test_support::FakeServiceControlManager> scm_ =
      std::make_unique<kit::test_support::FakeServiceControlManager>();
  const kit::test_support::ScopedTestRegistryKey test_key_{L"ServiceItem"};
  const std::wstring registry_path_ = test_key_.path();
  GUID clsid_;
  GUID iid_;
};

TEST_F(InstallServiceWorkItemTest, FirstInstallCreatesServiceAndRegistration) {
  auto item = MakeItem(kProgramV1);
  ASSERT_TRUE(item->Do());

  const auto* service = scm_->Find(kServiceName);
  ASSERT_NE(service, nullptr);
  // The program path holds blanks: it must be quoted.
  EXPECT_EQ(service->binary_path,
            L"\"C:\\Program Files\\Kestrav\\Application\\1.0\\service.exe\" "
            L"--service");
  EXPECT_EQ(service->display_name, L"Kestrav Service (KestravTestService)");
  EXPECT_EQ(service->description, L"About");
  EXPECT_EQ(service->start_type, static_cast<DWORD>(SERVICE_DEMAND_START));
  EXPECT_EQ(service->service_type,
            static_cast<DWORD>(SERVICE_WIN32_OWN_PROCESS));
  EXPECT_EQ(
      std::wstring(service->dependencies.data(), service->dependencies.size()),
      std::wstring(L"RPCSS\0\0", 7));
  EXPECT_EQ(ReadString(registry_path_, kServiceName, KEY_WOW64_32KEY),
            L"(absent)");

  const std::wstring clsid = kit::GuidToString(clsid_);
  const std::wstring iid = kit::GuidToString(iid_);
  EXPECT_EQ(ReadString(ClsidKey(), L"AppID"), clsid);
  EXPECT_EQ(ReadString(AppIdKey(), L"LocalService"), kServiceName);
  EXPECT_EQ(ReadString(AppIdKey(), L"ServiceParameters"), L"--com-server");
  for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
    EXPECT_EQ(ReadString(InterfaceKey(), L"", view), L"Interface " + iid);
    EXPECT_EQ(ReadString(InterfaceKey() + L"\\ProxyStubClsid32", L"", view),
              L"{00020424-0000-0000-C000-000000000046}");
    EXPECT_EQ(ReadString(InterfaceKey() + L"\\TypeLib", L"", view), iid);
    EXPECT_EQ(ReadString(InterfaceKey() + L"\\TypeLib", L"Version", view),
              L"1.0");
  }
  EXPECT_EQ(ReadString(TypeLibKey() + L"\\1.0", L""),
            L"TypeLib for Interface " + iid);
  EXPECT_EQ(ReadString(TypeLibKey() + L"\\1.0\\0\\win32", L""), kProgramV1);
  EXPECT_EQ(ReadString(TypeLibKey() + L"\\1.0\\0\\win64", L""), kProgramV1);
  EXPECT_TRUE(IsComServiceInstalled(clsid_));

  item->Rollback();
  EXPECT_EQ(scm_->Find(kServiceName), nullptr);
  EXPECT_FALSE(IsComServiceInstalled(clsid_));
  EXPECT_EQ(InstallServiceWorkItem::QueryAppIdLocalService(clsid_),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(test_support::DumpRegistryTree(HKEY_LOCAL_MACHINE, ClsidKey(), 0),
            "(missing)");
}

TEST_F(InstallServiceWorkItemTest, IdenticalReinstallOnlyRestatesTheName) {
  InstallVersion1();
  auto item = MakeItem(kProgramV1);
  ASSERT_TRUE(item->Do());
  EXPECT_THAT(scm_->journal(),
              ElementsAre(L"ChangeServiceConfig display=Kestrav Service "
                          L"(KestravTestService)",
                          L"SetDescription About"));
  scm_->ClearJournal();
  item->Rollback();
  EXPECT_THAT(scm_->journal(), IsEmpty());
  EXPECT_TRUE(IsComServiceInstalled(clsid_));
}

TEST_F(InstallServiceWorkItemTest, ChangedCommandLineIsRestoredByRollback) {
  InstallVersion1();
  const auto before = *scm_->Find(kServiceName);
  auto item = MakeItem(kProgramV2);
  ASSERT_TRUE(item->Do());
  const std::wstring new_path =
      L"\"" + std::wstring(kProgramV2) + L"\" --service";
  EXPECT_EQ(scm_->journal()[0], L"ChangeServiceConfig path=" + new_path);
  EXPECT_EQ(scm_->Find(kServiceName)->binary_path, new_path);
  item->Rollback();
  const auto* after = scm_->Find(kServiceName);
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after->binary_path, before.binary_path);
  EXPECT_EQ(after->display_name, before.display_name);
  EXPECT_EQ(ReadString(TypeLibKey() + L"\\1.0\\0\\win64", L""), kProgramV1);
}

TEST_F(InstallServiceWorkItemTest,
       UnchangeableServiceIsReplacedByAVersionedOne) {
  InstallVersion1();
  scm_->Fail(Operation::kChangeConfig, ERROR_SERVICE_MARKED_FOR_DELETE);
  ASSERT_TRUE(MakeItem(kProgramV2)->Do());
  const std::wstring current = CurrentName();
  ASSERT_NE(current, kServiceName);
  EXPECT_EQ(current.rfind(kServiceName, 0), 0u);
  EXPECT_EQ(scm_->Find(kServiceName), nullptr) << "the old one is deleted";
  const auto* service = scm_->Find(current);
  ASSERT_NE(service, nullptr);
  EXPECT_EQ(service->display_name, L"Kestrav Service (" + current + L")");
  EXPECT_EQ(ReadString(AppIdKey(), L"LocalService"), current);

  // A later removal finds the versioned service and forgets its name.
  EXPECT_TRUE(InstallServiceWorkItem::DeleteService(
      kServiceName, registry_path_, {clsid_}, {iid_}, scm_->NewClient()));
  EXPECT_EQ(scm_->service_count(), 0u);
  EXPECT_EQ(ReadString(registry_path_, kServiceName, KEY_WOW64_32KEY),
            L"(absent)");
  EXPECT_FALSE(IsComServiceInstalled(clsid_));
}

// Every way an upgrade can go, followed by rollback, ends with the previous
// service working under the recorded name and COM pointing at it.
TEST_F(InstallServiceWorkItemTest, RollbackMatrixRestoresAWorkingService) {
  struct Case {
    const char* name;
    std::vector<std::pair<Operation, DWORD>> failures;
    bool always_failing_query;
    bool do_succeeds;
  };
  const Case cases[] = {
      {"configuration changed", {}, false, true},
      {"new service, old one kept",
       {{Operation::kChangeConfig, ERROR_ACCESS_DENIED},
        {Operation::kDeleteService, ERROR_ACCESS_DENIED}},
       false,
       true},
      {"new service, old one deleted",
       {{Operation::kChangeConfig, ERROR_ACCESS_DENIED}},
       false,
       true},
      {"old configuration unreadable", {}, true, true},
      {"new service cannot be created",
       {{Operation::kChangeConfig, ERROR_ACCESS_DENIED},
        {Operation::kCreateService, ERROR_ACCESS_DENIED}},
       false,
       false},
      {"no service manager",
       {{Operation::kOpenManager, ERROR_ACCESS_DENIED}},
       false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    scm_ = std::make_unique<kit::test_support::FakeServiceControlManager>();
    InstallVersion1();
    const std::string registration = ComRegistrationWithoutServiceName();
    const std::wstring v1_path = scm_->Find(kServiceName)->binary_path;

    for (const auto& [operation, error] : c.failures) {
      scm_->Fail(operation, error);
    }
    if (c.always_failing_query) {
      scm_->Fail(Operation::kQueryConfig, ERROR_ACCESS_DENIED, true);
    }
    {
      auto item = MakeItem(kProgramV2);
      EXPECT_EQ(item->Do(), c.do_succeeds);
      scm_->ClearFailures();
      item->Rollback();
    }

    const std::wstring current = CurrentName();
    const auto* service = scm_->Find(current);
    ASSERT_NE(service, nullptr) << kit::WideToUTF8(current);
    EXPECT_FALSE(service->marked_for_delete);
    EXPECT_EQ(service->binary_path, v1_path);
    EXPECT_EQ(ReadString(AppIdKey(), L"LocalService"), current);
    EXPECT_EQ(ComRegistrationWithoutServiceName(), registration);
    EXPECT_EQ(scm_->open_handle_count(), 0u);
    // Only the previous service is left.
    EXPECT_EQ(scm_->service_count(), 1u);
  }
}

// When rollback brings back a deleted service under a fresh name, only the
// classes that the deleted service served follow it.
TEST_F(InstallServiceWorkItemTest, RecreatedServiceTakesOnlyItsOwnClasses) {
  kit::test_support::FakeServiceControlManager::Service old_service;
  old_service.binary_path = L"\"C:\\Old\\service.exe\"";
  scm_->AddService(kServiceName, old_service);
  kit::RegistryKey appid;
  ASSERT_EQ(appid.Create(HKEY_LOCAL_MACHINE, AppIdKey(), KEY_ALL_ACCESS),
            ERROR_SUCCESS);
  ASSERT_EQ(appid.WriteValue(L"LocalService", L"OtherServer"), ERROR_SUCCESS);

  scm_->Fail(Operation::kChangeConfig, ERROR_ACCESS_DENIED);
  auto item = MakeItem(kProgramV2);
  ASSERT_TRUE(item->Do());
  EXPECT_EQ(scm_->Find(kServiceName), nullptr) << "the old one is deleted";
  EXPECT_EQ(ReadString(AppIdKey(), L"LocalService"), CurrentName());
  item->Rollback();

  const auto* restored = scm_->Find(CurrentName());
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->binary_path, old_service.binary_path);
  EXPECT_EQ(ReadString(AppIdKey(), L"LocalService"), L"OtherServer");
}

TEST_F(InstallServiceWorkItemTest, AnyLocalServiceValueCountsAsInstalled) {
  EXPECT_EQ(InstallServiceWorkItem::QueryAppIdLocalService(clsid_),
            ERROR_FILE_NOT_FOUND);
  kit::RegistryKey appid;
  ASSERT_EQ(appid.Create(HKEY_LOCAL_MACHINE, AppIdKey(), KEY_ALL_ACCESS),
            ERROR_SUCCESS);
  EXPECT_EQ(InstallServiceWorkItem::QueryAppIdLocalService(clsid_),
            ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(IsComServiceInstalled(clsid_));
  ASSERT_EQ(appid.WriteDwordValue(L"LocalService", 1), ERROR_SUCCESS);
  EXPECT_EQ(InstallServiceWorkItem::QueryAppIdLocalService(clsid_),
            ERROR_SUCCESS);
  EXPECT_TRUE(IsComServiceInstalled(clsid_));
}

TEST_F(InstallServiceWorkItemTest, EmptyDescriptionAndArgumentsSkipTheirSteps) {
  kit::RegistryKey appid;
  ASSERT_EQ(appid.Create(HKEY_LOCAL_MACHINE, AppIdKey(), KEY_ALL_ACCESS),
            ERROR_SUCCESS);
  appid.WriteValue(L"ServiceParameters", L"--stale");
  auto item = std::make_unique<InstallServiceWorkItem>(
      kServiceName, L"Kestrav Service", L"", SERVICE_DEMAND_START,
      kit::CommandLineArgs(std::wstring(kProgramV1)),
      kit::CommandLineArgs(std::wstring(kProgramV1)), registry_path_,
      std::vector<GUID>{clsid_}, std::vector<GUID>{}, std::vector<GUID>{},
      scm_->NewClient());
  ASSERT_TRUE(item->Do());
  EXPECT_THAT(scm_->journal(),
              ElementsAre(L"CreateService KestravTestService"));
  EXPECT_FALSE(appid.HasValue(L"ServiceParameters"));
  item->Rollback();
  std::wstring restored;
  EXPECT_EQ(appid.ReadValue(L"ServiceParameters", &restored), ERROR_SUCCESS);
  EXPECT_EQ(restored, L"--stale");
}

TEST_F(InstallServiceWorkItemTest, DeletingAMissingServiceFailsAfterTheKeys) {
  InstallVersion1();
  EXPECT_TRUE(InstallServiceWorkItem::DeleteService(
      kServiceName, registry_path_, {clsid_}, {iid_}, scm_->NewClient()));
  EXPECT_FALSE(InstallServiceWorkItem::DeleteService(
      kServiceName, registry_path_, {clsid_}, {iid_}, scm_->NewClient()));
  EXPECT_EQ(test_support::DumpRegistryTree(HKEY_LOCAL_MACHINE, ClsidKey(), 0),
            "(missing)");
  EXPECT_EQ(test_support::DumpRegistryTree(HKEY_LOCAL_MACHINE, TypeLibKey(), 0),
            "(missing)");
}

TEST_F(InstallServiceWorkItemTest, RecordsEveryServiceManagerResult) {
  scm_->Fail(Operation::kCreateService, ERROR_ACCESS_DENIED);
  EXPECT_TRUE(MakeItem(kProgramV1)->Do());
  std::map<std::string, std::map<int32_t, int64_t>> recorded;
  for (const auto& histogram :
       kit::HistogramRecorder::ForCurrentProcess().Snapshot()) {
    recorded[histogram.name] = histogram.counts;
  }
  EXPECT_GE(recorded["Setup.Install.SCM.OpenSCManager.Result"][0], 1);
  EXPECT_GE(recorded["Setup.Install.SCM.OpenService.Result"]
                    [ERROR_SERVICE_DOES_NOT_EXIST],
            1);
  EXPECT_GE(
      recorded["Setup.Install.SCM.CreateService.Result"][ERROR_ACCESS_DENIED],
      1);
  EXPECT_GE(recorded["Setup.Install.SCM.CreateService.Result"][0], 1);
  EXPECT_GE(recorded["Setup.Install.SCM.ChangeServiceConfig2.Result"][0], 1);
}

// The COM keys of the all-zero identifier in every view they could be written
// to, as text.
std::string DumpAllZeroComKeys() {
  const std::wstring zero = kit::GuidToString(GUID{});
  std::string text;
  for (const wchar_t* kind : {L"CLSID", L"AppID", L"Interface", L"TypeLib"}) {
    const std::wstring path =
        L"Software\\Classes\\" + std::wstring(kind) + L"\\" + zero;
    for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
      text += test_support::DumpRegistryTree(HKEY_LOCAL_MACHINE, path, view);
    }
  }
  return text;
}

// "No class" and "no interface" are spelled as the all-zero identifier; a key
// under it would be shared by every product that has none, and removed by any
// of them.
TEST_F(InstallServiceWorkItemTest, AllZeroIdentifiersGetNoComKeys) {
  const test_support::AllZeroComKeysLock lock;
  const std::wstring zero_clsid_key =
      L"Software\\Classes\\CLSID\\" + kit::GuidToString(GUID{});
  kit::RegistryKey someone_elses;
  ASSERT_EQ(
      someone_elses.Create(HKEY_LOCAL_MACHINE, zero_clsid_key, KEY_ALL_ACCESS),
      ERROR_SUCCESS);
  ASSERT_EQ(someone_elses.WriteValue(L"Owner", L"another product"),
            ERROR_SUCCESS);
  const std::string before = DumpAllZeroComKeys();

  EXPECT_FALSE(IsComServiceInstalled(GUID{}, kServiceName, registry_path_,
                                     scm_->NewClient()));
  auto item = std::make_unique<InstallServiceWorkItem>(
      kServiceName, L"Kestrav Service", L"About", SERVICE_DEMAND_START,
      kit::CommandLineArgs{std::wstring(kProgramV1)}, kit::CommandLineArgs(),
      registry_path_, std::vector<GUID>{GUID{}}, std::vector<GUID>{GUID{}},
      std::vector<GUID>{GUID{}}, scm_->NewClient());
  ASSERT_TRUE(item->Do());
  EXPECT_NE(scm_->Find(kServiceName), nullptr);
  EXPECT_EQ(DumpAllZeroComKeys(), before);
  // Installed is decided by the service itself.
  EXPECT_TRUE(IsComServiceInstalled(GUID{}, kServiceName, registry_path_,
                                    scm_->NewClient()));
  EXPECT_FALSE(IsComServiceInstalled(GUID{})) << "no service to ask for";
  item.reset();  // Its handle would keep the deleted service marked.

  EXPECT_TRUE(InstallServiceWorkItem::DeleteService(
      kServiceName, registry_path_, {GUID{}}, {GUID{}}, scm_->NewClient()));
  EXPECT_EQ(scm_->Find(kServiceName), nullptr);
  EXPECT_EQ(DumpAllZeroComKeys(), before);
  EXPECT_FALSE(IsComServiceInstalled(GUID{}, kServiceName, registry_path_,
                                     scm_->NewClient()));
  DeleteRegistryKey(HKEY_LOCAL_MACHINE, zero_clsid_key, 0);
}

// A versioned service name recorded for the service is the one asked for.
TEST_F(InstallServiceWorkItemTest, AllZeroClassFollowsTheRecordedName) {
  kit::RegistryKey names;
  ASSERT_EQ(names.Create(HKEY_LOCAL_MACHINE, registry_path_,
                         KEY_SET_VALUE | KEY_WOW64_32KEY),
            ERROR_SUCCESS);
  ASSERT_EQ(names.WriteValue(kServiceName, L"KestravTestService1d2"),
            ERROR_SUCCESS);
  scm_->AddService(L"KestravTestService1d2", {});
  EXPECT_TRUE(IsComServiceInstalled(GUID{}, kServiceName, registry_path_,
                                    scm_->NewClient()));
}

}  // namespace
}  // namespace installer
