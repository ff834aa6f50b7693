#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "install_modes/testing/registry_writer_win.h"
#include "installer/setup/user_cleanup/vostrel_brand_scope_win.h"
#include "installer/setup/user_cleanup/vostrel_product_state_win.h"
#include "installer/setup/user_cleanup/vostrel_store_lock_win.h"
#include "installer/setup/user_cleanup/vostrel_value_store_win.h"
#include "installer/util/testing/registry_test_util_win.h"
#include "kit/command_line_args.h"
#include "kit/testing/fake_registry_api_win.h"
#include "kit/testing/fake_user_rights.h"
#include "kit/testing/named_test_lock_win.h"
#include "kit/win/owned_handle.h"
#include "kit/win/registry_api.h"
#include "kit/win/registry_key.h"
#include "kit/win/user_rights.h"

namespace installer {
namespace {

using install_modes::test_support::DeleteTree;
using kit::test_support::FakeRegistryApi;
using test_support::DumpRegistryTree;

constexpr wchar_t kPalisor[] = L"Software\\Palisor";
constexpr wchar_t kVostrel[] = L"Software\\Palisor\\Common\\Vostrel";
constexpr int32_t kProductC = 5;
constexpr int32_t kProductT = 1;
const std::vector<int32_t> kSetupAccessPoints = {9, 10, 42};

std::string Dump() { return DumpRegistryTree(HKEY_CURRENT_USER, kPalisor, 0); }

bool KeyExists(const std::wstring& path) {
  return kit::RegistryKey(HKEY_CURRENT_USER, path, KEY_QUERY_VALUE).Valid();
}

// Another process that holds the store's lock until told to let go.
class LockHolder {
 public:
  LockHolder() {
    const std::wstring prefix = L"Local\\KestravTestVostrelHolder_" +
                                std::to_wstring(::GetCurrentProcessId());
    kit::OwnedHandle ready(
        ::CreateEventW(nullptr, TRUE, FALSE, (prefix + L"_ready").c_str()));
    release_.reset(
        ::CreateEventW(nullptr, TRUE, FALSE, (prefix + L"_release").c_str()));
    kit::CommandLineArgs command(KESTRAV_VOSTREL_LOCK_HOLDER);
    command.AppendArgument(prefix + L"_ready");
    command.AppendArgument(prefix + L"_release");
    command.AppendArgument(std::to_wstring(::GetCurrentProcessId()));
    std::wstring text = command.ToString();
    STARTUPINFOW startup = {sizeof(startup)};
    PROCESS_INFORMATION info = {};
    EXPECT_TRUE(::CreateProcessW(command.program().c_str(), text.data(),
                                 nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                 &startup, &info))
        << ::GetLastError();
    ::CloseHandle(info.hThread);
    process_.reset(info.hProcess);
    // Not a timing check: only a bound on a hang.
    const HANDLE handles[] = {ready.get(), process_.get()};
    EXPECT_EQ(::WaitForMultipleObjects(2, handles, FALSE, 60000),
              WAIT_OBJECT_0);
  }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;
  ~LockHolder() {
    ::SetEvent(release_.get());
    ::WaitForSingleObject(process_.get(), 60000);
  }

  // Ends the holder without a release, which abandons the mutex.
  void Kill() {
    ::TerminateProcess(process_.get(), 9);
    ::WaitForSingleObject(process_.get(), INFINITE);
  }

 private:
  kit::OwnedHandle release_;
  kit::OwnedHandle process_;
};

// The records live at a fixed place in the Wine user's hive, shared by every
// test program: held under a lock of their own and cleared around each test.
class VostrelStoreTest : public testing::Test {
 protected:
  void SetUp() override { DeleteTree(HKEY_CURRENT_USER, kPalisor); }
  void TearDown() override { DeleteTree(HKEY_CURRENT_USER, kPalisor); }

  // Records of products "C" and "T" of every kind.
  void WriteRecords(VostrelValueStore* store) {
    for (const int32_t product : {kProductC, kProductT}) {
      ASSERT_TRUE(store->SavePingTime(product, 1234));
      ASSERT_TRUE(store->AddEvent(product, "install"));
      ASSERT_TRUE(store->AddStatefulEvent(product, "first-run"));
    }
    for (const int32_t access_point : {9, 10, 42, 1}) {
      ASSERT_TRUE(store->SaveAccessPointCode(access_point, "code"));
    }
  }

  kit::test_support::NamedTestLock lock_{L"Local\\KestravTestVostrelLock"};
};

TEST_F(VostrelStoreTest, RecordsGoUnderTheirKeysAndComeBack) {
  VostrelStoreLock lock;
  VostrelValueStore* store = lock.store();
  ASSERT_NE(store, nullptr);
  EXPECT_TRUE(store->SavePingTime(kProductC, 0x1122334455667788));
  EXPECT_EQ(store->LoadPingTime(kProductC), 0x1122334455667788u);
  EXPECT_TRUE(store->SaveAccessPointCode(42, "\xC3\xA9t\xC3\xA9"));
  EXPECT_EQ(store->LoadAccessPointCode(42), "\xC3\xA9t\xC3\xA9");
  EXPECT_TRUE(store->AddEvent(kProductC, "b"));
  EXPECT_TRUE(store->AddEvent(kProductC, "a"));
  EXPECT_EQ(store->LoadEvents(kProductC), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(store->AddStatefulEvent(kProductC, "s"));
  EXPECT_TRUE(store->HasStatefulEvent(kProductC, "s"));
  EXPECT_FALSE(store->HasStatefulEvent(kProductC, "t"));
  EXPECT_FALSE(store->RefreshAccessPointCodes());

  kit::RegistryKey key(HKEY_CURRENT_USER, std::wstring(kVostrel) + L"\\PTimes",
                       KEY_QUERY_VALUE);
  uint64_t time = 0;
  EXPECT_EQ(key.ReadQwordValue(L"C", &time), ERROR_SUCCESS);
  key.Open(HKEY_CURRENT_USER, std::wstring(kVostrel) + L"\\VOSTRELs",
           KEY_QUERY_VALUE);
  std::wstring code;
  EXPECT_EQ(key.ReadValue(L"C7", &code), ERROR_SUCCESS);
  EXPECT_EQ(code, L"\u00e9t\u00e9");
  key.Open(HKEY_CURRENT_USER, std::wstring(kVostrel) + L"\\Events\\C",
           KEY_QUERY_VALUE);
  DWORD flag = 0;
  EXPECT_EQ(key.ReadDwordValue(L"a", &flag), ERROR_SUCCESS);
  EXPECT_EQ(flag, 1u);

  EXPECT_TRUE(store->RemoveEvent(kProductC, "a"));
  EXPECT_EQ(store->LoadEvents(kProductC), std::vector<std::string>{"b"});
  EXPECT_TRUE(store->RemovePingTime(kProductC));
  EXPECT_EQ(store->LoadPingTime(kProductC), std::nullopt);
  EXPECT_TRUE(store->RemoveAccessPointCode(42));
  EXPECT_EQ(store->LoadAccessPointCode(42), "");
}

TEST_F(VostrelStoreTest, ReadingLeavesNoKeyAndNamelessInputsTouchNothing) {
  VostrelStoreLock lock;
  VostrelValueStore* store = lock.store();
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->LoadPingTime(kProductC), std::nullopt);
  EXPECT_EQ(store->LoadAccessPointCode(9), "");
  EXPECT_TRUE(store->LoadEvents(kProductC).empty());
  EXPECT_FALSE(store->HasStatefulEvent(kProductC, "s"));
  for (const int32_t nameless : {0, 11}) {
    EXPECT_FALSE(store->SavePingTime(nameless, 1));
    EXPECT_FALSE(store->RemovePingTime(nameless));
    EXPECT_FALSE(store->AddEvent(nameless, "e"));
    EXPECT_FALSE(store->RemoveEvent(nameless, "e"));
    EXPECT_FALSE(store->RemoveAllEvents(nameless));
    EXPECT_FALSE(store->AddStatefulEvent(nameless, "e"));
    EXPECT_FALSE(store->RemoveAllStatefulEvents(nameless));
  }
  EXPECT_FALSE(store->SaveAccessPointCode(68, "x"));
  EXPECT_FALSE(store->RemoveAccessPointCode(0));
  EXPECT_EQ(Dump(), "(missing)");
}

TEST_F(VostrelStoreTest, AnEventNameTooLongForTheListGivesNoList) {
  VostrelStoreLock lock;
  VostrelValueStore* store = lock.store();
  ASSERT_TRUE(store->AddEvent(kProductC, "short"));
  ASSERT_TRUE(store->AddEvent(kProductC, std::string(2047, 'x')));
  EXPECT_EQ(store->LoadEvents(kProductC).size(), 2u);
  ASSERT_TRUE(store->AddEvent(kProductC, std::string(3000, 'y')));
  EXPECT_TRUE(store->LoadEvents(kProductC).empty());
}

TEST_F(VostrelStoreTest, AccessDependsOnTheAccountAndTheIntegrityLevel) {
  using kit::IntegrityLevel;
  const struct {
    const wchar_t* sid;
    IntegrityLevel level;
    bool read;
    bool write;
  } kCases[] = {
      {L"S-1-5-21-0-0-0-1000", IntegrityLevel::kHigh, true, true},
      {L"S-1-5-21-0-0-0-1000", IntegrityLevel::kMedium, true, true},
      {L"S-1-5-21-0-0-0-1000", IntegrityLevel::kLow, true, false},
      {L"S-1-5-21-0-0-0-1000", IntegrityLevel::kUntrusted, true, false},
      {L"S-1-5-21-0-0-0-1000", IntegrityLevel::kUnknown, true, false},
      {L"S-1-5-18", IntegrityLevel::kSystem, false, false},
      {L"S-1-5-18-1", IntegrityLevel::kSystem, true, true},
  };
  for (const auto& c : kCases) {
    kit::test_support::FakeUserRights rights(false);
    rights.set_user_sid(c.sid);
    rights.set_integrity_level(c.level);
    const kit::ScopedUserRightsOverride rights_override(&rights);
    VostrelValueStore store;
    EXPECT_EQ(store.CanAccess(VostrelAccess::kRead), c.read) << c.sid;
    EXPECT_EQ(store.CanAccess(VostrelAccess::kWrite), c.write) << c.sid;
  }
}

TEST_F(VostrelStoreTest, ClearingTheOnlyProductRemovesTheChainUpToPalisor) {
  {
    VostrelStoreLock lock;
    VostrelValueStore* store = lock.store();
    ASSERT_TRUE(store->SavePingTime(kProductC, 1234));
    ASSERT_TRUE(store->AddEvent(kProductC, "install"));
    ASSERT_TRUE(store->AddStatefulEvent(kProductC, "first-run"));
    for (const int32_t access_point : kSetupAccessPoints) {
      ASSERT_TRUE(store->SaveAccessPointCode(access_point, "code"));
    }
  }
  ClearVostrelProductState(kProductC, kSetupAccessPoints);
  EXPECT_EQ(Dump(), "(missing)");
}

TEST_F(VostrelStoreTest, ClearingKeepsWhatAnotherProductStillHolds) {
  {
    VostrelStoreLock lock;
    WriteRecords(lock.store());
  }
  ClearVostrelProductState(kProductC, kSetupAccessPoints);

  VostrelStoreLock lock;
  VostrelValueStore* store = lock.store();
  EXPECT_FALSE(KeyExists(std::wstring(kVostrel) + L"\\Events\\C"));
  EXPECT_FALSE(KeyExists(std::wstring(kVostrel) + L"\\StatefulEvents\\C"));
  EXPECT_EQ(store->LoadPingTime(kProductC), std::nullopt);
  for (const int32_t access_point : kSetupAccessPoints) {
    EXPECT_EQ(store->LoadAccessPointCode(access_point), "");
  }
  EXPECT_EQ(store->LoadPingTime(kProductT), 1234u);
  EXPECT_EQ(store->LoadEvents(kProductT), std::vector<std::string>{"install"});
  EXPECT_TRUE(store->HasStatefulEvent(kProductT, "first-run"));
  EXPECT_EQ(store->LoadAccessPointCode(1), "code");
}

TEST_F(VostrelStoreTest, ABrandScopeClearsTheRecordsOfThatBrandOnly) {
  {
    VostrelStoreLock lock;
    ASSERT_TRUE(lock.store()->AddEvent(kProductC, "plain"));
  }
  {
    const VostrelBrandScope scope("KSTV");
    EXPECT_EQ(GetVostrelBrand(), "KSTV");
    VostrelStoreLock lock;
    ASSERT_TRUE(lock.store()->AddEvent(kProductC, "branded"));
    ASSERT_TRUE(lock.store()->SavePingTime(kProductC, 7));
  }
  EXPECT_EQ(GetVostrelBrand(), "");
  // Base key, "\", "Events", "\_" + brand, "\", "C", in this order.
  EXPECT_TRUE(KeyExists(std::wstring(kVostrel) + L"\\Events\\_KSTV\\C"));
  EXPECT_TRUE(KeyExists(std::wstring(kVostrel) + L"\\PTimes\\_KSTV"));

  {
    const VostrelBrandScope scope("KSTV");
    ClearVostrelProductState(kProductC, kSetupAccessPoints);
  }
  EXPECT_FALSE(KeyExists(std::wstring(kVostrel) + L"\\Events\\_KSTV"));
  EXPECT_FALSE(KeyExists(std::wstring(kVostrel) + L"\\PTimes\\_KSTV"));
  VostrelStoreLock lock;
  EXPECT_EQ(lock.store()->LoadEvents(kProductC),
            std::vector<std::string>{"plain"});
}

// Setup clears once without and once with the reactivation brand; the
// second pass must not leave the parents of the brand's keys behind.
TEST_F(VostrelStoreTest, ABrandsPassOverNoRecordsLeavesNoKeyBehind) {
  {
    VostrelStoreLock lock;
    WriteRecords(lock.store());
    DeleteTree(HKEY_CURRENT_USER, std::wstring(kVostrel) + L"\\Events\\T");
    DeleteTree(HKEY_CURRENT_USER,
               std::wstring(kVostrel) + L"\\StatefulEvents\\T");
    ASSERT_TRUE(lock.store()->RemovePingTime(kProductT));
    ASSERT_TRUE(lock.store()->RemoveAccessPointCode(1));
  }
  ClearVostrelProductState(kProductC, kSetupAccessPoints);
  EXPECT_EQ(Dump(), "(missing)");
  {
    const VostrelBrandScope scope("KSTV");
    ClearVostrelProductState(kProductC, kSetupAccessPoints);
  }
  EXPECT_EQ(Dump(), "(missing)");
}

TEST_F(VostrelStoreTest, OnlyTheFirstNonEmptyBrandIsTaken) {
  {
    const VostrelBrandScope empty("");
    EXPECT_EQ(GetVostrelBrand(), "");
  }
  {
    const VostrelBrandScope none(nullptr);
    EXPECT_EQ(GetVostrelBrand(), "");
  }
  const VostrelBrandScope outer("ONE");
  const VostrelBrandScope inner("TWO");
  EXPECT_EQ(GetVostrelBrand(), "ONE");
}

TEST_F(VostrelStoreTest, AMutexHeldElsewhereMakesClearingANoOp) {
  {
    VostrelStoreLock lock;
    WriteRecords(lock.store());
  }
  const std::string before = Dump();
  LockHolder holder;
  VostrelStoreLock lock;
  EXPECT_EQ(lock.store(), nullptr);
  ClearVostrelProductState(kProductC, kSetupAccessPoints);
  EXPECT_EQ(Dump(), before);
}

TEST_F(VostrelStoreTest, AnAbandonedMutexDoesNotCountButIsLetGo) {
  LockHolder holder;
  // A mutex nobody else has open would vanish with its holder instead.
  const kit::OwnedHandle mutex(::CreateMutexW(
      nullptr, FALSE, L"{A946A6A9-917E-4949-B9BC-6BADA8C7FD63}"));
  holder.Kill();
  {
    VostrelStoreLock lock;
    EXPECT_EQ(lock.store(), nullptr);
  }
  VostrelStoreLock lock;
  EXPECT_NE(lock.store(), nullptr);
}

TEST_F(VostrelStoreTest, NestedLocksOnOneThreadAreHeldAtOnce) {
  VostrelStoreLock outer;
  VostrelStoreLock inner;
  EXPECT_NE(outer.store(), nullptr);
  EXPECT_NE(inner.store(), nullptr);
}

TEST_F(VostrelStoreTest, WithoutWriteAccessTheRecordsStayAlone) {
  const struct {
    const wchar_t* sid;
    kit::IntegrityLevel level;
  } kCases[] = {
      {L"S-1-5-18", kit::IntegrityLevel::kSystem},
      {L"S-1-5-21-0-0-0-1000", kit::IntegrityLevel::kLow},
  };
  {
    VostrelStoreLock lock;
    WriteRecords(lock.store());
  }
  const std::string before = Dump();
  for (const auto& c : kCases) {
    kit::test_support::FakeUserRights rights(false);
    rights.set_user_sid(c.sid);
    rights.set_integrity_level(c.level);
    const kit::ScopedUserRightsOverride rights_override(&rights);
    ClearVostrelProductState(kProductC, kSetupAccessPoints);
    EXPECT_EQ(Dump(), before) << c.sid;
  }
}

// A string value must not pass for deleted because it cannot be read as a
// number.
TEST_F(VostrelStoreTest, ACodeWhoseDeletionFailedIsNotReportedRemoved) {
  VostrelStoreLock lock;
  VostrelValueStore* store = lock.store();
  ASSERT_TRUE(store->SaveAccessPointCode(9, "code"));
  FakeRegistryApi registry;
  registry.AddFault({.call = FakeRegistryApi::Call::kDeleteValue});
  {
    const kit::ScopedRegistryApiOverride registry_override(&registry);
    EXPECT_FALSE(store->RemoveAccessPointCode(9));
  }
  EXPECT_EQ(store->LoadAccessPointCode(9), "code");
  EXPECT_TRUE(store->RemoveAccessPointCode(9));
}

TEST_F(VostrelStoreTest, AnEmptyKeyGoesAndAKeyWithContentStays) {
  kit::RegistryKey key;
  ASSERT_EQ(key.Create(HKEY_CURRENT_USER, std::wstring(kPalisor) + L"\\Empty",
                       KEY_SET_VALUE),
            ERROR_SUCCESS);
  ASSERT_EQ(key.Create(HKEY_CURRENT_USER, std::wstring(kPalisor) + L"\\Value",
                       KEY_SET_VALUE),
            ERROR_SUCCESS);
  ASSERT_EQ(key.WriteDwordValue(L"v", 1), ERROR_SUCCESS);
  ASSERT_EQ(
      key.Create(HKEY_CURRENT_USER, std::wstring(kPalisor) + L"\\Parent\\Child",
                 KEY_SET_VALUE),
      ERROR_SUCCESS);
  key.Close();
  for (const wchar_t* name : {L"\\Empty", L"\\Value", L"\\Parent", L"\\None"}) {
    DeleteKeyIfEmpty(std::wstring(kPalisor) + name);
  }
  EXPECT_FALSE(KeyExists(std::wstring(kPalisor) + L"\\Empty"));
  EXPECT_TRUE(KeyExists(std::wstring(kPalisor) + L"\\Value"));
  EXPECT_TRUE(KeyExists(std::wstring(kPalisor) + L"\\Parent\\Child"));
}

}  // namespace
}  // namespace installer
