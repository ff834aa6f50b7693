#include "installer/setup/registration_removal/browser_registration_removal_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "install_modes/install_modes.h"
#include "install_modes/install_util.h"
#include "install_modes/testing/install_details_for_test.h"
#include "install_modes/testing/registry_writer_win.h"
#include "installer/setup/launch/machine_registration_win.h"
#include "installer/setup/registration_removal/testing/registration_keys_win.h"
#include "installer/setup/testing/machine_registration_keys_lock_win.h"
#include "installer/util/product_paths/product_service_names.h"
#include "installer/util/registration/registration_names.h"
#include "installer/util/registration/registration_suffix_win.h"
#include "installer/util/work_items/registry_util_win.h"
#include "kit/path_lookup.h"
#include "kit/string_conversions.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/testing/scratch_dir.h"
#include "kit/win/file_util.h"
#include "kit/win/registry_key.h"
#include "kit/win/windows_paths.h"

namespace installer {
namespace {

using install_modes::test_support::KeyExists;
using install_modes::test_support::WriteString;
using test_support::BrowserRegistrationRows;
using test_support::ClassesPath;
using test_support::kDefaultUserStartMenuInternetPath;
using test_support::kStartMenuInternetPath;
using test_support::RowsLeftAfterRemoval;
using test_support::ScopedRegistrationKeys;

constexpr wchar_t kTarget[] = L"C:\\Program Files\\nimbrook\\Kestrav\\App";
constexpr wchar_t kUserSuffix[] = L".removaltest";

kit::PathName Program() {
  return kit::PathName(kTarget).Append(L"kestrav.exe");
}

// A key's default value, or "(none)".
std::wstring DefaultValue(HKEY root, const std::wstring& path) {
  kit::RegistryKey key(root, path, KEY_QUERY_VALUE);
  std::wstring value;
  if (key.ReadValue(L"", &value) != ERROR_SUCCESS) return L"(none)";
  return value;
}

std::wstring NewStyleSuffix() {
  std::wstring suffix;
  GetNewStyleUserSuffix(&suffix);
  return suffix;
}

std::wstring TracingStateName() {
  return std::wstring(L"Kestrav") +
         install_modes::GetInstallMode().install_suffix + L"Tracing";
}

// The shell's registration keys put back after each test, and the machine's
// protected temporary directory in a scratch folder.
class BrowserRegistrationRemovalTest : public testing::Test {
 protected:
  void SetUp() override {
    install_modes::test_support::UseInstallDetails(install_modes::kStableIndex,
                                                   L"");
    keys_ = std::make_unique<ScopedRegistrationKeys>(
        std::vector<std::wstring>{kUserSuffix, L"", NewStyleSuffix()});
  }

  std::unique_ptr<ScopedRegistrationKeys> keys_;
  kit::test_support::ScratchDir system_temp_;
  kit::ScopedPathOverride system_temp_override_{
      kit::GetPathLookup(), kit::PATH_SYSTEM_TEMP, system_temp_.path()};
};

TEST_F(BrowserRegistrationRemovalTest, RemovesExactlyThisBrowsersEntries) {
  struct Case {
    HKEY root;
    bool system_level;
    const wchar_t* suffix;
  };
  for (const Case& c : {Case{HKEY_CURRENT_USER, false, kUserSuffix},
                        Case{HKEY_LOCAL_MACHINE, true, L""}}) {
    SCOPED_TRACE(c.system_level ? "machine" : "user");
    install_modes::test_support::UseInstallDetails(install_modes::kStableIndex,
                                                   L"", c.system_level);
    const auto rows = BrowserRegistrationRows(Program(), c.suffix);
    keys_->Clear();
    ASSERT_TRUE(keys_->Write(c.root, RowsLeftAfterRemoval(c.root, rows)));
    const std::string expected = keys_->Dump();
    keys_->Clear();
    ASSERT_TRUE(keys_->Write(c.root, rows));
    const std::string before = keys_->Dump();

    kit::test_support::ScopedLogCapture log(kit::LOG_WARNING);
    RemoveBrowserRegistrationAt(kit::PathName(kTarget), c.system_level, c.root,
                                c.suffix);

    EXPECT_EQ(keys_->Dump(), expected);
    EXPECT_NE(keys_->Dump(), before);
    const bool machine = c.root == HKEY_LOCAL_MACHINE;
    for (const char* extension : {".webp", ".pdf"}) {
      EXPECT_EQ(
          log.text().find(std::string("No known replacement ProgID for ") +
                          extension + " files.") != std::string::npos,
          machine)
          << log.text();
    }
    EXPECT_EQ(log.text().find("Failed to restore"), std::string::npos);
  }
}

TEST_F(BrowserRegistrationRemovalTest, DefaultNamingAnotherClientStays) {
  install_modes::test_support::UseInstallDetails(install_modes::kStableIndex,
                                                 L"", true);
  const std::wstring ours = std::wstring(kStartMenuInternetPath) + L"\\" +
                            install_modes::GetBaseAppName();
  ASSERT_TRUE(WriteString(HKEY_LOCAL_MACHINE, 0,
                          ours + L"\\shell\\open\\command", L"",
                          L"\"" + Program().value() + L"\""));
  ASSERT_TRUE(WriteString(HKEY_LOCAL_MACHINE, 0, kStartMenuInternetPath, L"",
                          L"Other.exe"));
  ASSERT_TRUE(WriteString(HKEY_USERS, 0, kDefaultUserStartMenuInternetPath, L"",
                          L"Other.exe"));
  kit::test_support::ScopedLogCapture log(kit::LOG_WARNING);

  RemoveBrowserRegistrationAt(kit::PathName(kTarget), true, HKEY_LOCAL_MACHINE,
                              L"");

  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, 0, ours));
  EXPECT_EQ(DefaultValue(HKEY_LOCAL_MACHINE, kStartMenuInternetPath),
            L"Other.exe");
  EXPECT_EQ(DefaultValue(HKEY_USERS, kDefaultUserStartMenuInternetPath),
            L"Other.exe");
}

// A user-level run without a suffix shares the ProgId's name with a
// system-level install: the file types then belong to that install.
TEST_F(BrowserRegistrationRemovalTest, FileTypesOfASystemInstallStay) {
  struct Case {
    bool machine_prog_id;
    const wchar_t* suffix;
    bool stays;
  };
  const Case cases[] = {
      {true, L"", true},
      {false, L"", false},
      {true, kUserSuffix, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.machine_prog_id << " " << kit::WideToUTF8(c.suffix));
    keys_->Clear();
    if (c.machine_prog_id) {
      ASSERT_TRUE(WriteString(HKEY_LOCAL_MACHINE, 0,
                              ClassesPath(GetBrowserProgId(L"")), L"", L"x"));
    }
    const std::wstring prog_id = GetBrowserProgId(c.suffix);
    const std::wstring pdf_prog_id = GetPdfProgId(c.suffix);
    ASSERT_TRUE(
        WriteString(HKEY_CURRENT_USER, 0, ClassesPath(L".html"), L"", prog_id));
    ASSERT_TRUE(WriteString(HKEY_CURRENT_USER, 0, ClassesPath(L".pdf"), L"",
                            pdf_prog_id));

    RemoveBrowserRegistrationAt(kit::PathName(kTarget), false,
                                HKEY_CURRENT_USER, c.suffix);

    EXPECT_EQ(DefaultValue(HKEY_CURRENT_USER, ClassesPath(L".html")),
              c.stays ? prog_id : L"(none)");
    EXPECT_EQ(DefaultValue(HKEY_CURRENT_USER, ClassesPath(L".pdf")),
              c.stays ? pdf_prog_id : L"(none)");
  }
}

TEST_F(BrowserRegistrationRemovalTest, SystemLevelRemovesServicesAndTracing) {
  install_modes::test_support::UseInstallDetails(install_modes::kStableIndex,
                                                 L"", true);
  const kit::PathName state_dir = system_temp_.Append(TracingStateName());
  const kit::PathName other_dir = system_temp_.Append(L"KestravOtherTracing");
  for (const kit::PathName& dir : {state_dir, other_dir}) {
    ASSERT_TRUE(::CreateDirectoryW(dir.value().c_str(), nullptr));
    ASSERT_TRUE(
        ::CreateDirectoryW(dir.Append(L"sessions").value().c_str(), nullptr));
  }
  kit::test_support::ScopedLogCapture log(kit::LOG_VERBOSE);

  RemoveBrowserRegistrationAt(kit::PathName(kTarget), true, HKEY_LOCAL_MACHINE,
                              L"");

  EXPECT_FALSE(kit::PathExists(state_dir));
  EXPECT_TRUE(kit::PathExists(other_dir));
  const std::string text = log.text();
  EXPECT_NE(text.find("Deleted elevated_tracing_service state in " +
                      kit::WideToUTF8(state_dir.value())),
            std::string::npos)
      << text;
  // This prefix has neither service, so both removals fail and say so.
  for (const std::wstring& service :
       {GetElevationServiceName(), GetTracingServiceName()}) {
    EXPECT_NE(text.find("Failed to delete " + kit::WideToUTF8(service)),
              std::string::npos)
        << text;
  }
}

TEST_F(BrowserRegistrationRemovalTest, UserLevelLeavesServicesAlone) {
  const kit::PathName state_dir = system_temp_.Append(TracingStateName());
  ASSERT_TRUE(::CreateDirectoryW(state_dir.value().c_str(), nullptr));
  kit::test_support::ScopedLogCapture log(kit::LOG_WARNING);

  RemoveBrowserRegistrationAt(kit::PathName(kTarget), false, HKEY_CURRENT_USER,
                              kUserSuffix);

  EXPECT_TRUE(kit::PathExists(state_dir));
  EXPECT_EQ(log.text().find("Failed to delete"), std::string::npos)
      << log.text();
}

TEST_F(BrowserRegistrationRemovalTest, LegacyCrxAssociationGoes) {
  const std::wstring new_style = NewStyleSuffix();
  for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
    for (const std::wstring& suffix : {std::wstring(), new_style}) {
      ASSERT_TRUE(WriteString(root, 0, ClassesPath(L"TreskonExt" + suffix), L"",
                              L"Extension"));
    }
    ASSERT_TRUE(WriteString(root, 0, ClassesPath(L".crx"), L"", L"OtherExt"));
  }

  // Nothing is registered for the program, so its suffix is the new style.
  RemoveLegacyCrxAssociation(Program());

  EXPECT_FALSE(
      KeyExists(HKEY_LOCAL_MACHINE, 0, ClassesPath(L"TreskonExt" + new_style)));
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, 0, ClassesPath(L"TreskonExt")));
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, 0, ClassesPath(L"TreskonExt")));
  EXPECT_TRUE(
      KeyExists(HKEY_CURRENT_USER, 0, ClassesPath(L"TreskonExt" + new_style)));
  for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
    EXPECT_FALSE(KeyExists(root, 0, ClassesPath(L".crx")));
  }
}

// The event-log sources are fixed machine names of their own lock.
TEST(UnregisterEventLogProviderTest, TheModesSourceGoes) {
  test_support::MachineRegistrationKeysLock lock;
  install_modes::test_support::UseInstallDetails(install_modes::kStableIndex,
                                                 L"", true);
  const std::wstring source = GetEventLogProviderKeyPath();
  const std::wstring sibling = source + L"-RemovalTest";
  for (const std::wstring& key : {source, sibling}) {
    ASSERT_TRUE(
        WriteString(HKEY_LOCAL_MACHINE, 0, key, L"TypesSupported", L"7"));
  }

  UnregisterEventLogProvider();

  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, 0, source));
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, 0, sibling));
  DeleteRegistryKey(HKEY_LOCAL_MACHINE, sibling, 0);
}

TEST(DeleteClassesKeyTest, EmptyNameEndsTheProcess) {
  EXPECT_DEATH(DeleteClassesKey(HKEY_CURRENT_USER, L""), "name.empty");
}

}  // namespace
}  // namespace installer
