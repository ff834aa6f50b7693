#include "installer/setup/entry/eula_switch_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <optional>

#include "install_modes/install_details.h"
#include "install_modes/testing/install_details_for_test.h"
#include "install_modes/testing/registry_writer_win.h"
#include "installer/util/product_paths/path_provider_win.h"
#include "installer/util/product_paths/product_registry_paths.h"
#include "installer/util/strings/html_dialog_library_win.h"
#include "installer/util/strings/testing/fake_html_dialog_library_win.h"
#include "kit/path_lookup.h"
#include "kit/testing/fake_registry_api_win.h"
#include "kit/testing/scratch_dir.h"
#include "kit/win/file_util.h"
#include "kit/win/registry_api.h"
#include "kit/win/registry_key.h"
#include "kit/win/windows_paths.h"

namespace installer {
namespace {

using test_support::FakeHtmlDialogLibrary;

// The consent goes to the stable mode's updater keys, shared by every test
// program of the run.
class EulaSwitchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    install_modes::test_support::UseInstallDetails(0, L"");
    RegisterPathProviders();
    install_modes::test_support::DeleteTree(HKEY_LOCAL_MACHINE,
                                            GetClientStateMediumKeyPath());
  }
  void TearDown() override {
    install_modes::test_support::DeleteTree(HKEY_LOCAL_MACHINE,
                                            GetClientStateMediumKeyPath());
    install_modes::SetInstallDetails(nullptr);
  }

  static std::optional<DWORD> EulaAccepted() {
    const kit::RegistryKey key(HKEY_LOCAL_MACHINE,
                               GetClientStateMediumKeyPath(),
                               KEY_QUERY_VALUE | KEY_WOW64_32KEY);
    DWORD value = 0;
    if (key.ReadDwordValue(L"eulaaccepted", &value) != ERROR_SUCCESS)
      return std::nullopt;
    return value;
  }
  bool SentinelExists() const {
    return kit::PathExists(scratch_.Append(L"User Data\\EULA Accepted"));
  }

  install_modes::test_support::UpdaterKeysLock lock_;
  kit::test_support::ScratchDir scratch_;
  kit::ScopedPathOverride user_data_{kit::GetPathLookup(), PATH_USER_DATA,
                                     scratch_.Append(L"User Data")};
  FakeHtmlDialogLibrary library_;
  ScopedHtmlDialogLibraryOverride library_override_{&library_};
};

TEST_F(EulaSwitchTest, TheAnswerDecidesTheStatusAndTheConsentIsRecorded) {
  struct Case {
    const char* name;
    std::function<void(FakeHtmlDialogLibrary&)> page;
    int status;
    bool accepted;
  } const cases[] = {
      {"accepted", [](auto& page) { page.ReturnNumber(1); }, 26, true},
      {"opt-in", [](auto& page) { page.ReturnString(L"opt-in"); }, 27, true},
      {"rejected", [](auto& page) { page.ReturnNumber(0); }, 25, false},
      {"closed", [](auto& page) { page.ReturnType(VT_EMPTY); }, 25, false},
      {"failed", [](auto& page) { page.ReturnNumber(1, E_FAIL); }, 25, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kit::RemoveTree(scratch_.Append(L"User Data"));
    install_modes::test_support::DeleteTree(HKEY_LOCAL_MACHINE,
                                            GetClientStateMediumKeyPath());
    c.page(library_);

    EXPECT_EQ(ShowEulaDialog(L"from-the-switch"), c.status);
    EXPECT_EQ(library_.shown_input(), L"from-the-switch");
    EXPECT_NE(library_.shown_url().find(L"IDR_OEMPG_"), std::wstring::npos);
    EXPECT_EQ(EulaAccepted(),
              c.accepted ? std::optional<DWORD>(1) : std::nullopt);
    EXPECT_EQ(SentinelExists(), c.accepted);
  }
}

TEST_F(EulaSwitchTest, NoSentinelWhenTheConsentCouldNotBeWritten) {
  library_.ReturnNumber(1);
  kit::test_support::FakeRegistryApi registry;
  registry.AddFault(
      {.call = kit::test_support::FakeRegistryApi::Call::kSetValue});
  {
    kit::ScopedRegistryApiOverride registry_override(&registry);
    EXPECT_EQ(ShowEulaDialog(L""), 26);
  }
  EXPECT_EQ(registry.injected(), 1);
  EXPECT_FALSE(EulaAccepted());
  EXPECT_FALSE(SentinelExists());
}

}  // namespace
}  // namespace installer
