#include "installer/util/product_paths/client_state_strings_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "install_modes/install_details.h"
#include "install_modes/testing/install_details_for_test.h"
#include "install_modes/testing/registry_writer_win.h"
#include "installer/util/product_paths/product_registry_paths.h"

namespace installer {
namespace {

using install_modes::test_support::DeleteTree;
using install_modes::test_support::UpdaterKeysLock;
using install_modes::test_support::WriteString;

// Uses the dev mode's ClientState keys of both hives; starts and ends with
// none of them.
class ClientStateStringsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseLevel(/*system_level=*/false);
    RemoveKeys();
  }
  void TearDown() override {
    RemoveKeys();
    install_modes::SetInstallDetails(nullptr);
  }

  static void UseLevel(bool system_level) {
    install_modes::test_support::UseInstallDetails(install_modes::kDevIndex,
                                                   L"dev", system_level);
  }
  static void RemoveKeys() {
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE})
      DeleteTree(root, GetClientStateKeyPath());
  }
  static void Write(HKEY root, const wchar_t* name, const wchar_t* value,
                    REGSAM view = KEY_WOW64_32KEY) {
    ASSERT_TRUE(WriteString(root, view, GetClientStateKeyPath(), name, value));
  }

  // What `read` gives, or "none".
  static std::wstring Read(bool (*read)(std::wstring*)) {
    std::wstring value;
    return read(&value) ? value : L"none";
  }

  UpdaterKeysLock lock_;
};

TEST_F(ClientStateStringsTest, AbsentKeyAndAbsentValueReadAsNothing) {
  EXPECT_EQ(Read(&ReadInstallLanguage), L"none");
  Write(HKEY_CURRENT_USER, L"other", L"x");
  EXPECT_EQ(Read(&ReadInstallLanguage), L"none");
  EXPECT_EQ(Read(&ReadBrand), L"none");
  EXPECT_EQ(Read(&ReadReactivationBrand), L"none");
}

TEST_F(ClientStateStringsTest, AUserLevelInstallReadsTheUsersValues) {
  Write(HKEY_CURRENT_USER, L"lang", L"fr");
  Write(HKEY_CURRENT_USER, L"brand", L"USER");
  Write(HKEY_CURRENT_USER, L"reactivationbrand", L"AGAIN");
  Write(HKEY_LOCAL_MACHINE, L"lang", L"de");
  Write(HKEY_LOCAL_MACHINE, L"brand", L"MACH");
  EXPECT_EQ(Read(&ReadInstallLanguage), L"fr");
  EXPECT_EQ(Read(&ReadBrand), L"USER");
  EXPECT_EQ(Read(&ReadReactivationBrand), L"AGAIN");
}

TEST_F(ClientStateStringsTest, ASystemLevelInstallReadsTheMachinesValues) {
  UseLevel(/*system_level=*/true);
  Write(HKEY_CURRENT_USER, L"lang", L"fr");
  Write(HKEY_CURRENT_USER, L"brand", L"USER");
  Write(HKEY_CURRENT_USER, L"reactivationbrand", L"AGAIN");
  Write(HKEY_LOCAL_MACHINE, L"lang", L"de");
  Write(HKEY_LOCAL_MACHINE, L"brand", L"MACH");
  Write(HKEY_LOCAL_MACHINE, L"reactivationbrand", L"MACHINE AGAIN");
  EXPECT_EQ(Read(&ReadInstallLanguage), L"de");
  EXPECT_EQ(Read(&ReadBrand), L"MACH");
  // The reactivation brand is the user's, whatever the install level.
  EXPECT_EQ(Read(&ReadReactivationBrand), L"AGAIN");
}

TEST_F(ClientStateStringsTest, TheMachinesValuesAreReadInThe32BitView) {
  UseLevel(/*system_level=*/true);
  Write(HKEY_LOCAL_MACHINE, L"brand", L"WIDE", KEY_WOW64_64KEY);
  EXPECT_EQ(Read(&ReadBrand), L"none");
  Write(HKEY_LOCAL_MACHINE, L"brand", L"NARROW");
  EXPECT_EQ(Read(&ReadBrand), L"NARROW");

  std::wstring value;
  EXPECT_TRUE(ReadClientStateString(HKEY_LOCAL_MACHINE, L"brand", &value));
  EXPECT_EQ(value, L"NARROW");
  EXPECT_FALSE(ReadClientStateString(HKEY_CURRENT_USER, L"brand", &value));
}

}  // namespace
}  // namespace installer
