#include "installer/util/operations/enterprise_tokens_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "install_modes/install_details.h"
#include "install_modes/install_modes.h"
#include "install_modes/testing/install_details_for_test.h"
#include "install_modes/testing/registry_writer_win.h"
#include "kit/logging.h"
#include "kit/testing/scoped_log_capture.h"

namespace installer {
namespace {

using install_modes::test_support::DeleteTree;
using install_modes::test_support::WriteString;

constexpr wchar_t kCompanyPolicy[] =
    L"SOFTWARE\\Policies\\nimbrook\\CloudManagement";
constexpr wchar_t kBrowserPolicy[] = L"SOFTWARE\\Policies\\nimbrook\\Kestrav";
constexpr wchar_t kCompanyEnrollment[] = L"SOFTWARE\\nimbrook\\Enrollment";
constexpr wchar_t kBrowserEnrollment[] =
    L"SOFTWARE\\nimbrook\\Kestrav\\Enrollment";

// The keys are fixed machine names that every test program of the run
// shares. The beta mode shows that the browser's keys carry no suffix.
class EnterpriseTokensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    install_modes::test_support::UseInstallDetails(install_modes::kBetaIndex,
                                                   L"beta");
    RemoveKeys();
  }
  void TearDown() override {
    RemoveKeys();
    install_modes::SetInstallDetails(nullptr);
  }
  static void RemoveKeys() {
    for (const wchar_t* key : {kCompanyPolicy, kBrowserPolicy,
                               kCompanyEnrollment, kBrowserEnrollment}) {
      DeleteTree(HKEY_LOCAL_MACHINE, key);
    }
  }

  install_modes::test_support::UpdaterKeysLock lock_;
};

TEST_F(EnterpriseTokensTest, EnrollmentTokenComesFromTheFirstPolicyThatHasOne) {
  EXPECT_EQ(ReadEnrollmentToken(), L"");
  ASSERT_TRUE(WriteString(HKEY_LOCAL_MACHINE, 0, kBrowserPolicy,
                          L"CloudManagementEnrollmentToken", L"browser-token"));
  EXPECT_EQ(ReadEnrollmentToken(), L"browser-token");
  ASSERT_TRUE(WriteString(HKEY_LOCAL_MACHINE, 0, kCompanyPolicy,
                          L"EnrollmentToken", L"company-token"));
  EXPECT_EQ(ReadEnrollmentToken(), L"company-token");
}

TEST_F(EnterpriseTokensTest, DmTokenKeysLieInTheirOwnViews) {
  struct Case {
    bool browser_location;
    const wchar_t* key_path;
    REGSAM view;
    REGSAM other_view;
  };
  const Case cases[] = {
      {false, kCompanyEnrollment, KEY_WOW64_32KEY, KEY_WOW64_64KEY},
      {true, kBrowserEnrollment, KEY_WOW64_64KEY, KEY_WOW64_32KEY},
  };
  for (const Case& c : cases) {
    DmTokenKey missing = OpenDmTokenKey(/*read_only=*/true, c.browser_location);
    EXPECT_FALSE(missing.key.Valid());
    EXPECT_EQ(missing.value_name, L"dmtoken");

    DmTokenKey writable = OpenDmTokenKey(false, c.browser_location);
    ASSERT_TRUE(writable.key.Valid());
    EXPECT_EQ(writable.value_name, L"dmtoken");
    ASSERT_EQ(writable.key.WriteValue(writable.value_name, L"dm"),
              ERROR_SUCCESS);
    EXPECT_TRUE(install_modes::test_support::KeyExists(HKEY_LOCAL_MACHINE,
                                                       c.view, c.key_path));
    EXPECT_FALSE(install_modes::test_support::KeyExists(
        HKEY_LOCAL_MACHINE, c.other_view, c.key_path));

    DmTokenKey readable = OpenDmTokenKey(true, c.browser_location);
    std::wstring token;
    ASSERT_EQ(readable.key.ReadValue(readable.value_name, &token),
              ERROR_SUCCESS);
    EXPECT_EQ(token, L"dm");
  }
}

TEST_F(EnterpriseTokensTest, NoLogLineCarriesAToken) {
  ASSERT_TRUE(WriteString(HKEY_LOCAL_MACHINE, 0, kCompanyPolicy,
                          L"EnrollmentToken", L"secret-enrollment-7f3a"));
  ASSERT_TRUE(WriteString(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY,
                          kCompanyEnrollment, L"dmtoken", L"secret-dm-91c2"));
  kit::SetVlogModuleLevel("*", 1);
  kit::test_support::ScopedLogCapture log(kit::LOG_VERBOSE);
  EXPECT_EQ(ReadEnrollmentToken(), L"secret-enrollment-7f3a");
  DmTokenKey key = OpenDmTokenKey(true, false);
  std::wstring token;
  ASSERT_EQ(key.key.ReadValue(key.value_name, &token), ERROR_SUCCESS);
  EXPECT_EQ(token, L"secret-dm-91c2");
  OpenDmTokenKey(false, false);
  kit::ClearVlogModuleLevels();
  EXPECT_EQ(log.text().find("secret"), std::string::npos) << log.text();
}

}  // namespace
}  // namespace installer
