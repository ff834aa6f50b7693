#include "installer/util/updater/update_active_setup_version_work_item_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>
#include <utility>

#include "install_modes/testing/registry_writer_win.h"
#include "installer/util/product_paths/product_registry_paths.h"
#include "installer/util/updater/testing/scoped_updater_keys_win.h"
#include "kit/testing/fake_registry_api_win.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/win/registry_api.h"

namespace installer {
namespace {

using kit::test_support::FakeRegistryApi;
using kit::test_support::ScopedLogCapture;
using test_support::ScopedUpdaterKeys;

// The Active Setup key exists, with "Version" when `version` is given.
void PrepareKey(const wchar_t* version) {
  HKEY key;
  ASSERT_EQ(
      ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, GetActiveSetupPath().c_str(), 0,
                        nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
      ERROR_SUCCESS);
  ::RegCloseKey(key);
  if (version) {
    ASSERT_TRUE(install_modes::test_support::WriteString(
        HKEY_LOCAL_MACHINE, 0, GetActiveSetupPath(), L"Version", version));
  }
}

std::optional<std::wstring> ReadVersion() {
  wchar_t buffer[256];
  DWORD size = sizeof(buffer);
  if (::RegGetValueW(HKEY_LOCAL_MACHINE, GetActiveSetupPath().c_str(),
                     L"Version", RRF_RT_REG_SZ, nullptr, buffer,
                     &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return std::wstring(buffer);
}

struct VersionCase {
  const wchar_t* existing;  // Null for no value.
  const wchar_t* update;
  const wchar_t* bump;
};

TEST(UpdateActiveSetupVersionWorkItemTest, WritesTheNextVersionAndRollsBack) {
  const VersionCase cases[] = {
      {nullptr, L"43,0,0,0", L"43,0,0,0"},
      {L"42,5,7,1", L"43,0,0,0", L"43,0,0,0"},
      {L"43,5,7,1", L"43,5,7,1", L"43,5,8,1"},
      {L"44,5,7,1", L"43,5,7,1", L"43,5,8,1"},
      {L"43, 2 ,x,1", L"43,2,x,1", L"43,2,1,1"},
      {L"43,1,2", L"43,1,2,0", L"43,1,3,0"},
      {L"43,1,2,3,4", L"43,1,2,3", L"43,1,3,3"},
      {L"43,,1,2,3", L"43,1,2,3", L"43,1,3,3"},
      {L"-1,5,7,1", L"43,0,0,0", L"43,0,0,0"},
      {L"43,5,4294967295,1", L"43,5,4294967295,1", L"43,5,0,1"},
      {L"43,\u30005\u3000,7,1", L"43,5,7,1", L"43,5,8,1"},
  };
  ScopedUpdaterKeys keys;
  ScopedLogCapture capture(kit::LOG_WARNING);
  for (const VersionCase& c : cases) {
    for (const auto& [operation, expected] :
         {std::pair{ActiveSetupOperation::UPDATE, c.update},
          std::pair{ActiveSetupOperation::UPDATE_AND_BUMP_SELECTIVE_TRIGGER,
                    c.bump}}) {
      SCOPED_TRACE(::testing::Message()
                   << "case #" << (&c - cases) << " operation "
                   << static_cast<int>(operation));
      install_modes::test_support::DeleteTree(HKEY_LOCAL_MACHINE,
                                              GetActiveSetupPath());
      PrepareKey(c.existing);
      UpdateActiveSetupVersionWorkItem item(GetActiveSetupPath(), operation);
      ASSERT_TRUE(item.Do());
      EXPECT_EQ(ReadVersion(), std::optional<std::wstring>(expected));
      item.Rollback();
      EXPECT_EQ(ReadVersion(), c.existing
                                   ? std::optional<std::wstring>(c.existing)
                                   : std::nullopt);
    }
  }
}

TEST(UpdateActiveSetupVersionWorkItemTest, TheItemsOwnFlagsGovernTheWrite) {
  ScopedUpdaterKeys keys;
  ScopedLogCapture capture;
  PrepareKey(L"43,5,7,1");
  for (bool best_effort : {false, true}) {
    SCOPED_TRACE(best_effort);
    FakeRegistryApi registry;
    kit::ScopedRegistryApiOverride override_registry(&registry);
    registry.AddFault({FakeRegistryApi::Call::kSetValue});
    UpdateActiveSetupVersionWorkItem item(
        GetActiveSetupPath(),
        ActiveSetupOperation::UPDATE_AND_BUMP_SELECTIVE_TRIGGER);
    item.set_best_effort(best_effort);
    EXPECT_EQ(item.Do(), best_effort);
    EXPECT_EQ(ReadVersion(), std::optional<std::wstring>(L"43,5,7,1"));
  }

  UpdateActiveSetupVersionWorkItem kept(
      GetActiveSetupPath(),
      ActiveSetupOperation::UPDATE_AND_BUMP_SELECTIVE_TRIGGER);
  kept.set_rollback_enabled(false);
  ASSERT_TRUE(kept.Do());
  kept.Rollback();
  EXPECT_EQ(ReadVersion(), std::optional<std::wstring>(L"43,5,8,1"));
}

}  // namespace
}  // namespace installer
