#include "installer/setup/launch/machine_registration_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "install_modes/install_details.h"
#include "install_modes/testing/install_details_for_test.h"
#include "installer/setup/testing/machine_registration_keys_lock_win.h"
#include "kit/string_conversions.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/win/registry_key.h"

namespace installer {
namespace {

// The event-log sources of the install modes are fixed machine names: the
// test holds their lock and leaves no key behind.
class EventLogProviderTest : public testing::Test {
 protected:
  void SetUp() override {
    install_modes::test_support::UseInstallDetails(2, L"dev",
                                                   /*system_level=*/true);
    key_path_ = GetEventLogProviderKeyPath();
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, key_path_.c_str());
  }
  void TearDown() override {
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, key_path_.c_str());
    install_modes::SetInstallDetails(nullptr);
  }

  test_support::MachineRegistrationKeysLock lock_;
  std::wstring key_path_;
};

TEST_F(EventLogProviderTest, TheKeyCarriesTheModesSuffix) {
  EXPECT_EQ(key_path_,
            L"SYSTEM\\CurrentControlSet\\Services\\EventLog\\Application\\"
            L"Kestrav-Dev");
}

TEST_F(EventLogProviderTest, WritesTheCountsAndTheVersionsMessageFiles) {
  kit::test_support::ScopedLogCapture log(kit::LOG_VERBOSE);
  RegisterEventLogProvider(kit::PathName(L"C:\\Program Files\\Kestrav-Dev"),
                           kit::VersionNumber("71.0.3.4"));
  EXPECT_NE(log.text().find("Registering Tresk's event log provider at " +
                            kit::WideToUTF8(key_path_)),
            std::string::npos);

  const kit::RegistryKey key(HKEY_LOCAL_MACHINE, key_path_, KEY_READ);
  ASSERT_TRUE(key.Valid());
  DWORD value = 0;
  EXPECT_EQ(key.ReadDwordValue(L"CategoryCount", &value), ERROR_SUCCESS);
  EXPECT_EQ(value, 1u);
  EXPECT_EQ(key.ReadDwordValue(L"TypesSupported", &value), ERROR_SUCCESS);
  EXPECT_EQ(value, 7u);
  for (const wchar_t* name :
       {L"CategoryMessageFile", L"EventMessageFile", L"ParameterMessageFile"}) {
    std::wstring text;
    EXPECT_EQ(key.ReadValue(name, &text), ERROR_SUCCESS);
    EXPECT_EQ(text,
              L"C:\\Program Files\\Kestrav-Dev\\71.0.3.4\\"
              L"eventlog_provider.dll");
  }
}

TEST_F(EventLogProviderTest, OverwritesWhatAnEarlierVersionWrote) {
  RegisterEventLogProvider(kit::PathName(L"C:\\Kestrav"),
                           kit::VersionNumber("70.0.0.1"));
  RegisterEventLogProvider(kit::PathName(L"C:\\Kestrav"),
                           kit::VersionNumber("71.0.0.1"));
  const kit::RegistryKey key(HKEY_LOCAL_MACHINE, key_path_, KEY_READ);
  std::wstring text;
  EXPECT_EQ(key.ReadValue(L"EventMessageFile", &text), ERROR_SUCCESS);
  EXPECT_EQ(text, L"C:\\Kestrav\\71.0.0.1\\eventlog_provider.dll");
}

}  // namespace
}  // namespace installer
