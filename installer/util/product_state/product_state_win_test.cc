#include "installer/util/product_state/product_state_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "install_modes/install_details.h"
#include "install_modes/install_modes.h"
#include "install_modes/testing/install_details_for_test.h"
#include "install_modes/testing/registry_writer_win.h"
#include "installer/util/product_paths/product_registry_paths.h"
#include "installer/util/product_state/installation_state_win.h"
#include "installer/util/product_state/msi_product_id_win.h"
#include "installer/util/testing/app_updater_keys_win.h"
#include "installer/util/testing/install_roots.h"
#include "kit/path_lookup.h"
#include "kit/path_name.h"
#include "kit/testing/scratch_dir.h"
#include "kit/win/file_util.h"
#include "kit/win/windows_paths.h"

namespace installer {
namespace {

using install_modes::test_support::DeleteTree;
using install_modes::test_support::WriteDword;
using install_modes::test_support::WriteString;
using Switches = std::vector<std::pair<std::string, std::wstring>>;

constexpr wchar_t kUninstallKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
constexpr wchar_t kGuid[] = L"0F3A7C21-5B6D-4E8F-9A0B-1C2D3E4F5A6B";
constexpr wchar_t kOtherGuid[] = L"7E1D2C3B-4A59-4867-8F90-A1B2C3D4E5F6";

// Every case writes the beta mode's updater keys, which all test programs of
// the run share, and the machine's uninstall entries.
class ProductStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto details = install_modes::test_support::DetailsFor(
        install_modes::kBetaIndex, L"beta", true);
    // The running program's channel must not reach the uninstall command.
    details->set_channel_origin(install_modes::ChannelOrigin::UPDATER);
    details->set_channel_override(L"running-channel");
    install_modes::SetInstallDetails(std::move(details));
    overrides_ = installer::test_support::OverrideInstallRoots(scratch_);
    RemoveKeys();
  }
  void TearDown() override {
    RemoveKeys();
    install_modes::SetInstallDetails(nullptr);
  }
  void RemoveKeys() {
    test_support::DeleteAppUpdaterKeys();
    for (const wchar_t* guid : {kGuid, kOtherGuid}) {
      DeleteTree(HKEY_LOCAL_MACHINE, Entry(guid));
    }
  }
  static std::wstring Entry(const std::wstring& guid) {
    return kUninstallKey + (L"{" + guid + L"}");
  }
  static HKEY Root(bool system_level) {
    return system_level ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
  }
  void Clients(bool system_level, const wchar_t* name,
               const std::wstring& value) {
    ASSERT_TRUE(WriteString(Root(system_level), KEY_WOW64_32KEY,
                            GetClientsKeyPath(), name, value));
  }
  void State(bool system_level, const wchar_t* name,
             const std::wstring& value) {
    ASSERT_TRUE(WriteString(Root(system_level), KEY_WOW64_32KEY,
                            GetClientStateKeyPath(), name, value));
  }
  void StateDword(bool system_level, const wchar_t* name, DWORD value) {
    ASSERT_TRUE(WriteDword(Root(system_level), KEY_WOW64_32KEY,
                           GetClientStateKeyPath(), name, value));
  }
  // An uninstall entry of the machine in one view.
  static void WriteEntry(const wchar_t* guid, REGSAM view,
                         const std::wstring& display_name) {
    ASSERT_TRUE(WriteString(HKEY_LOCAL_MACHINE, view, Entry(guid),
                            L"DisplayName", display_name));
  }
  // The version directory of an install of 1.2.3.4 under Program Files.
  kit::PathName InstallVersionDirectory() {
    const kit::PathName directory = scratch_.Append(
        L"Programs\\nimbrook\\Kestrav-Beta\\Application\\1.2.3.4");
    EXPECT_TRUE(kit::CreateDirectoryAndGetError(directory, nullptr));
    return directory;
  }

  install_modes::test_support::UpdaterKeysLock lock_;
  kit::test_support::ScratchDir scratch_;
  std::vector<std::unique_ptr<kit::ScopedPathOverride>> overrides_;
};

TEST_F(ProductStateTest, VersionTextsDecideWhetherInstalled) {
  const struct {
    const wchar_t* pv;
    const wchar_t* opv;
    bool installed;
    const char* old_version;
  } kCases[] = {
      {L"1.2.3.4", nullptr, true, nullptr},
      {L"1.2.3.4", L"1.2.3.3", true, "1.2.3.3"},
      {L"1.2.3.4", L"old", true, nullptr},
      {L"abc", nullptr, false, nullptr},
  };
  for (const auto& c : kCases) {
    RemoveKeys();
    Clients(false, L"pv", c.pv);
    if (c.opv) Clients(false, L"opv", c.opv);
    Clients(false, L"channel", L"beta");
    State(false, L"brand", L"ABCD");
    ProductState state;
    EXPECT_EQ(state.Initialize(false), c.installed) << c.pv;
    EXPECT_EQ(state.version().has_value(), c.installed) << c.pv;
    if (c.installed) {
      EXPECT_EQ(*state.version(), kit::VersionNumber("1.2.3.4"));
    }
    ASSERT_EQ(state.old_version().has_value(), c.old_version != nullptr);
    if (c.old_version) {
      EXPECT_EQ(*state.old_version(), kit::VersionNumber(c.old_version));
    }
    // The other values are read whether or not a version is installed.
    EXPECT_EQ(state.channel(), L"beta") << c.pv;
    EXPECT_EQ(state.brand(), L"ABCD") << c.pv;
  }
}

TEST_F(ProductStateTest, UninstallCommandComesFromTheUpdaterKeys) {
  Clients(false, L"pv", L"1.2.3.4");
  State(false, L"UninstallString", L"D:\\P\\setup.exe");
  State(false, L"UninstallArguments", L"--uninstall --system-level");
  InstallVersionDirectory();
  ProductState state;
  ASSERT_TRUE(state.Initialize(false));
  EXPECT_EQ(state.uninstall_command().program(), L"D:\\P\\setup.exe");
  EXPECT_EQ(state.uninstall_command().switches(),
            (Switches{{"uninstall", L""}, {"system-level", L""}}));
}

TEST_F(ProductStateTest, DefaultUninstallCommandRunsTheVersionsOwnSetup) {
  const kit::PathName directory = InstallVersionDirectory();
  const struct {
    const wchar_t* channel;
    Switches switches;
  } kCases[] = {
      {L"",
       {{"uninstall", L""},
        {"tresk-beta", L""},
        {"system-level", L""},
        {"verbose-logging", L""}}},
      {L"beta",
       {{"uninstall", L""},
        {"tresk-beta", L""},
        {"channel", L"beta"},
        {"system-level", L""},
        {"verbose-logging", L""}}},
  };
  for (const auto& c : kCases) {
    RemoveKeys();
    Clients(true, L"pv", L"1.2.3.4");
    Clients(true, L"channel", c.channel);
    ProductState state;
    ASSERT_TRUE(state.Initialize(true));
    EXPECT_EQ(state.uninstall_command().program(),
              directory.Append(L"Installer\\setup.exe").value());
    EXPECT_EQ(state.uninstall_command().switches(), c.switches) << c.channel;
  }
}

TEST_F(ProductStateTest, WithoutAnInstalledDirectoryTheCommandStaysEmpty) {
  Clients(true, L"pv", L"1.2.3.4");
  ProductState state;
  ASSERT_TRUE(state.Initialize(true));
  EXPECT_TRUE(state.uninstall_command().program().empty());
  EXPECT_TRUE(state.uninstall_command().switches().empty());
}

TEST_F(ProductStateTest, ClientStateMediumOverridesConsentAtSystemLevelOnly) {
  for (bool system_level : {false, true}) {
    RemoveKeys();
    Clients(system_level, L"pv", L"1.2.3.4");
    StateDword(system_level, L"usagestats", 1);
    StateDword(system_level, L"eulaaccepted", 1);
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
      ASSERT_TRUE(WriteDword(root, KEY_WOW64_32KEY,
                             GetClientStateMediumKeyPath(), L"usagestats", 0));
      // Unreadable as a number: the ClientState value stands.
      ASSERT_TRUE(WriteString(root, KEY_WOW64_32KEY,
                              GetClientStateMediumKeyPath(), L"eulaaccepted",
                              L"0"));
    }
    ProductState state;
    ASSERT_TRUE(state.Initialize(system_level));
    EXPECT_TRUE(state.has_usagestats());
    EXPECT_EQ(state.usagestats(), system_level ? 0u : 1u) << system_level;
    EXPECT_TRUE(state.has_eula_accepted());
    EXPECT_EQ(state.eula_accepted(), 1u);
  }
}

TEST_F(ProductStateTest, ReadableClientStateMediumEulaCountsAtSystemLevel) {
  const struct {
    bool system_level;
    bool in_client_state;
    bool has_eula_accepted;
    DWORD eula_accepted;
  } kCases[] = {
      {true, false, true, 1},
      {true, true, true, 1},
      {false, false, false, 0},
      {false, true, true, 0},
  };
  for (const auto& c : kCases) {
    RemoveKeys();
    Clients(c.system_level, L"pv", L"1.2.3.4");
    if (c.in_client_state) StateDword(c.system_level, L"eulaaccepted", 0);
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
      ASSERT_TRUE(WriteDword(root, KEY_WOW64_32KEY,
                             GetClientStateMediumKeyPath(), L"eulaaccepted",
                             1));
    }
    ProductState state;
    ASSERT_TRUE(state.Initialize(c.system_level));
    EXPECT_EQ(state.has_eula_accepted(), c.has_eula_accepted)
        << c.system_level << c.in_client_state;
    EXPECT_EQ(state.eula_accepted(), c.eula_accepted)
        << c.system_level << c.in_client_state;
  }
}

TEST_F(ProductStateTest, ValuesOfTheWrongTypeReadAsAbsent) {
  Clients(false, L"pv", L"1.2.3.4");
  ASSERT_TRUE(WriteDword(HKEY_CURRENT_USER, KEY_WOW64_32KEY,
                         GetClientsKeyPath(), L"channel", 1));
  StateDword(false, L"brand", 1);
  StateDword(false, L"oeminstall", 1);
  State(false, L"usagestats", L"1");
  State(false, L"eulaaccepted", L"1");
  State(false, L"msi", L"1");
  ProductState state;
  ASSERT_TRUE(state.Initialize(false));
  EXPECT_TRUE(state.channel().empty());
  EXPECT_TRUE(state.brand().empty());
  EXPECT_TRUE(state.oem_install().empty());
  EXPECT_FALSE(state.has_oem_install());
  EXPECT_FALSE(state.has_usagestats());
  EXPECT_FALSE(state.has_eula_accepted());
  EXPECT_EQ(state.usagestats(), 0u);
  EXPECT_EQ(state.eula_accepted(), 0u);
  EXPECT_FALSE(state.msi());

  StateDword(false, L"msi", 2);
  State(false, L"oeminstall", L"");
  ASSERT_TRUE(state.Initialize(false));
  EXPECT_TRUE(state.msi());
  EXPECT_TRUE(state.has_oem_install());
}

TEST_F(ProductStateTest, EnterpriseProductValueNamesTheProductGuid) {
  const struct {
    const wchar_t* name;
    const wchar_t* guid;
  } kCases[] = {
      {L"enterpriseproductXYZ", L"XYZ"},
      {L"ENTERPRISEPRODUCT{1}", L"{1}"},
      {L"EnterpriseProduct", L""},
  };
  for (const auto& c : kCases) {
    RemoveKeys();
    Clients(false, L"pv", L"1.2.3.4");
    StateDword(false, L"msi", 1);
    StateDword(false, c.name, 1);
    ProductState state;
    ASSERT_TRUE(state.Initialize(false));
    EXPECT_EQ(state.product_guid(), c.guid) << c.name;
  }
}

TEST_F(ProductStateTest, LastEnterpriseProductValueWins) {
  Clients(false, L"pv", L"1.2.3.4");
  // Written in name order, so that the last value is the last one both by
  // creation and by name.
  StateDword(false, L"EnterpriseProductAAA", 1);
  StateDword(false, L"EnterpriseProductBBB", 1);
  ProductState state;
  ASSERT_TRUE(state.Initialize(false));
  EXPECT_EQ(state.product_guid(), L"BBB");
}

TEST_F(ProductStateTest, MsiLookupRunsUnlessMsiAndTheGuidAreBothKnown) {
  const struct {
    DWORD msi;
    const wchar_t* enterprise_product;
    const wchar_t* product_guid;
    bool msi_switch;
  } kCases[] = {
      {1, L"EnterpriseProductXYZ", L"XYZ", false},
      {0, L"EnterpriseProductXYZ", kGuid, true},
      {1, L"EnterpriseProduct", kGuid, true},
  };
  for (const auto& c : kCases) {
    RemoveKeys();
    Clients(true, L"pv", L"1.2.3.4");
    State(true, L"UninstallString", L"D:\\P\\setup.exe");
    StateDword(true, L"msi", c.msi);
    StateDword(true, c.enterprise_product, 1);
    WriteEntry(kGuid, KEY_WOW64_64KEY, L"Kestrav Beta");
    ProductState state;
    ASSERT_TRUE(state.Initialize(true));
    EXPECT_EQ(state.product_guid(), c.product_guid) << c.enterprise_product;
    EXPECT_EQ(state.msi(), c.msi != 0 || c.msi_switch) << c.enterprise_product;
    EXPECT_EQ(state.uninstall_command().HasSwitch("msi"), c.msi_switch)
        << c.msi << c.enterprise_product;
  }
}

TEST_F(ProductStateTest, BareEnterpriseProductStillLooksForTheMsiEntry) {
  Clients(true, L"pv", L"1.2.3.4");
  StateDword(true, L"msi", 1);
  StateDword(true, L"EnterpriseProduct", 1);
  WriteEntry(kGuid, KEY_WOW64_64KEY, L"Kestrav Beta");
  ProductState state;
  ASSERT_TRUE(state.Initialize(true));
  EXPECT_TRUE(state.msi());
  EXPECT_EQ(state.product_guid(), kGuid);
}

TEST_F(ProductStateTest, MsiEntryFoundOnlyInThe32BitView) {
  InstallVersionDirectory();
  Clients(true, L"pv", L"1.2.3.4");
  WriteEntry(kOtherGuid, KEY_WOW64_64KEY, L"Something Else");
  WriteEntry(kGuid, KEY_WOW64_32KEY, L"Kestrav Beta");
  ProductState state;
  ASSERT_TRUE(state.Initialize(true));
  EXPECT_TRUE(state.msi());
  EXPECT_EQ(state.product_guid(), kGuid);
  EXPECT_TRUE(state.uninstall_command().HasSwitch("msi"));
  EXPECT_EQ(state.uninstall_command().switches().back().first, "msi");

  // A user-level record never looks for one.
  Clients(false, L"pv", L"1.2.3.4");
  ASSERT_TRUE(state.Initialize(false));
  EXPECT_FALSE(state.msi());
  EXPECT_TRUE(state.product_guid().empty());
}

TEST_F(ProductStateTest, MsiDisplayNameMustMatchExactly) {
  const struct {
    const wchar_t* display_name;
    bool string;
    bool found;
  } kCases[] = {
      {L"Kestrav Beta", true, true},
      {L"kestrav beta", true, false},
      {L"Kestrav Beta ", true, false},
      {L"Kestrav Bet", true, false},
      {L"", false, false},
  };
  for (const auto& c : kCases) {
    DeleteTree(HKEY_LOCAL_MACHINE, Entry(kGuid));
    if (c.string) {
      WriteEntry(kGuid, KEY_WOW64_64KEY, c.display_name);
    } else {
      ASSERT_TRUE(WriteDword(HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY, Entry(kGuid),
                             L"DisplayName", 1));
    }
    EXPECT_EQ(FindMsiProductId(L"Kestrav Beta", L""), c.found ? kGuid : L"")
        << c.display_name;
  }
}

TEST_F(ProductStateTest, MsiCandidateIsTriedFirstAndNeverAsAPath) {
  WriteEntry(kGuid, KEY_WOW64_64KEY, L"Kestrav Beta");
  WriteEntry(kOtherGuid, KEY_WOW64_32KEY, L"Kestrav Beta");
  EXPECT_EQ(FindMsiProductId(L"Kestrav Beta", kOtherGuid), kOtherGuid);
  // A candidate with a separator would name a key below an entry: it is no
  // entry name, so the enumeration decides.
  ASSERT_TRUE(WriteString(HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY,
                          Entry(kOtherGuid) + L"\\{x}", L"DisplayName",
                          L"Kestrav Beta"));
  EXPECT_EQ(
      FindMsiProductId(L"Kestrav Beta", std::wstring(kOtherGuid) + L"}\\{x"),
      kGuid);
  EXPECT_EQ(FindMsiProductId(L"Kestrav Beta", L"not-an-entry"), kGuid);
}

TEST_F(ProductStateTest, ReadsTheRegisteredAppCommands) {
  Clients(false, L"pv", L"1.2.3.4");
  ASSERT_TRUE(WriteString(HKEY_CURRENT_USER, KEY_WOW64_32KEY,
                          GetClientsKeyPath() + L"\\Commands\\cmd",
                          L"CommandLine", L"c.exe"));
  ProductState state;
  ASSERT_TRUE(state.Initialize(false));
  ASSERT_EQ(state.commands().commands().size(), 1u);
  EXPECT_EQ(state.commands().commands().at(L"cmd").command_line(), L"c.exe");

  state.Clear();
  EXPECT_FALSE(state.version().has_value());
  EXPECT_TRUE(state.commands().commands().empty());
}

TEST_F(ProductStateTest, InstallationStateReportsOnlyInstalledLevels) {
  Clients(false, L"pv", L"1.2.3.4");
  Clients(true, L"pv", L"abc");
  InstallationState installation;
  EXPECT_FALSE(installation.Initialize());
  ASSERT_NE(installation.GetProductState(false), nullptr);
  EXPECT_EQ(*installation.GetProductState(false)->version(),
            kit::VersionNumber("1.2.3.4"));
  EXPECT_EQ(installation.GetProductState(true), nullptr);

  Clients(true, L"pv", L"2.0.0.0");
  EXPECT_TRUE(installation.Initialize());
  ASSERT_NE(installation.GetProductState(true), nullptr);
  EXPECT_EQ(*installation.GetProductState(true)->version(),
            kit::VersionNumber("2.0.0.0"));
}

}  // namespace
}  // namespace installer
