#include "vpn/tunnelkeep/service/config_file_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "kit/path_name.h"
#include "kit/testing/directory_link_win.h"
#include "kit/testing/fake_path_acl_win.h"
#include "kit/win/file_util.h"
#include "vpn/common/vpn_service_storage_win.h"
#include "vpn/common/wireguard_config.h"
#include "vpn/tunnelkeep/service/testing/tunnel_service_environment_win.h"

namespace vpn {
namespace {

using kit::test_support::FakePathAcl;
using Descriptor = FakePathAcl::Descriptor;

// The descriptors are what Windows enforces; any change must show here.
constexpr wchar_t kDirectorySddl[] = L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)";
constexpr wchar_t kFileSddl[] = L"D:P(A;;GRGWSD;;;SY)(A;;SD;;;BA)";

class ConfigFileTest : public test_support::TunnelServiceEnvironment {};

TEST_F(ConfigFileTest, AppendsTheConfigExtension) {
  EXPECT_EQ(AppendConfigExtension(L"wireguard"), L"wireguard.orvane.conf");
  EXPECT_EQ(AppendConfigExtension(L"18446744073709551615"),
            L"18446744073709551615.orvane.conf");
  EXPECT_EQ(AppendConfigExtension(L""), L".orvane.conf");
}

// A directory of the tree is made with its descriptor, or taken over only
// when nobody but SYSTEM or the Administrators could have put it there.
TEST_F(ConfigFileTest, ADirectoryOfTheTreeIsMadeOrTakenOverOnlyWhenSafe) {
  enum class Present { kNothing, kDirectory, kFile, kLink, kNoParent };
  struct Row {
    const char* what;
    Present present;
    const wchar_t* owner;
    bool result;
    DWORD error;             // when false
    const wchar_t* applied;  // the operation recorded, or none
  };
  const Row kRows[] = {
      {"missing", Present::kNothing, nullptr, true, 0, L"CreateDirectory"},
      {"system's", Present::kDirectory, L"S-1-5-18", true, 0,
       L"SetProtectedDacl"},
      {"administrators'", Present::kDirectory, L"S-1-5-32-544", true, 0,
       L"SetProtectedDacl"},
      {"a user's", Present::kDirectory, L"S-1-5-21-1-2-3-1001", false,
       ERROR_INVALID_OWNER, nullptr},
      {"everyone's", Present::kDirectory, L"S-1-1-0", false,
       ERROR_INVALID_OWNER, nullptr},
      {"a link", Present::kLink, L"S-1-5-18", false, ERROR_ACCESS_DENIED,
       nullptr},
      {"a file", Present::kFile, L"S-1-5-18", false, ERROR_DIRECTORY, nullptr},
      {"no parent", Present::kNoParent, nullptr, false, ERROR_PATH_NOT_FOUND,
       nullptr},
  };
  int index = 0;
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.what);
    const kit::PathName base = scratch_.Append(std::to_wstring(index++));
    ASSERT_TRUE(::CreateDirectoryW(base.value().c_str(), nullptr));
    const kit::PathName target = base.Append(L"target");
    ASSERT_TRUE(::CreateDirectoryW(target.value().c_str(), nullptr));
    kit::PathName dir = base.Append(L"OrvaneVpn");
    switch (row.present) {
      case Present::kNothing:
        break;
      case Present::kDirectory:
        ASSERT_TRUE(::CreateDirectoryW(dir.value().c_str(), nullptr));
        break;
      case Present::kFile:
        ASSERT_TRUE(WriteConfigFile(dir, "x"));
        break;
      case Present::kLink:
        ASSERT_TRUE(kit::test_support::PlantDirectoryLink(dir, target));
        break;
      case Present::kNoParent:
        dir = base.Append(L"absent\\OrvaneVpn");
        break;
    }
    if (row.owner) acl_.SetOwner(dir, row.owner);
    const size_t recorded = acl_.descriptors().size();

    ::SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(PrepareConfigDirectory(dir), row.result);

    std::vector<Descriptor> added(acl_.descriptors().begin() + recorded,
                                  acl_.descriptors().end());
    if (row.result) {
      EXPECT_EQ(added, (std::vector<Descriptor>{
                           {row.applied, dir.value(), kDirectorySddl}}));
      EXPECT_TRUE(kit::DirectoryExists(dir));
    } else {
      EXPECT_EQ(::GetLastError(), row.error);
      EXPECT_TRUE(added.empty());
    }
    // What a link pointed to is never touched.
    EXPECT_TRUE(kit::DirectoryExists(target));
    EXPECT_FALSE(kit::PathExists(target.Append(L"OrvaneVpn")));
  }
}

TEST_F(ConfigFileTest, AFileIsWrittenWithItsDescriptorInPlaceAndNeverTwice) {
  const kit::PathName path = scratch_.Append(L"wireguard.orvane.conf");
  const std::string text = test_support::TestConfig(false);

  ASSERT_TRUE(WriteConfigFile(path, text));
  ASSERT_TRUE(SetConfigFilePermissions(path));

  EXPECT_EQ(acl_.descriptors(),
            (std::vector<Descriptor>{
                {L"CreateFile", path.value(), kFileSddl},
                {L"SetProtectedDacl", path.value(), kFileSddl}}));
  EXPECT_EQ(ReadConfigFile(path), text);
  EXPECT_FALSE(WriteConfigFile(path, "other"));
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
  EXPECT_EQ(ReadConfigFile(path), text);
}

TEST_F(ConfigFileTest, PermissionsOfAMissingFileFailWithTheOpeningLine) {
  const kit::PathName path = scratch_.Append(L"absent.orvane.conf");
  EXPECT_FALSE(SetConfigFilePermissions(path));
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(log_.last_line(), "Failed opening path \"" +
                                  kit::WideToUTF8(path.value()) +
                                  "\" to write DACL");
  EXPECT_EQ(ReadConfigFile(path), std::nullopt);
  EXPECT_TRUE(acl_.descriptors().empty());
}

// What a reconnect gets back from the stored configuration, and why not.
TEST_F(ConfigFileTest, TheLastUsedConfigIsRewrittenOnlyWhenTheSettingChanges) {
  const std::string without_lan = test_support::TestConfig(false);
  const std::string with_lan = test_support::TestConfig(true);
  enum class Stored { kNoPath, kMissingFile, kFile };
  struct Row {
    const char* what;
    Stored stored;
    std::string text;
    bool allow_lan;
    std::optional<std::string> result;
    const char* line;  // the last log line, without the path
  };
  const Row kRows[] = {
      {"no path", Stored::kNoPath, "", true, std::nullopt,
       "No last used config, allow_lan_traffic not applied"},
      {"unreadable", Stored::kMissingFile, "", true, std::nullopt,
       "Failed to read last used config, allow_lan_traffic not applied: "},
      {"no AllowedIPs", Stored::kFile, "[Interface]\n", true, std::nullopt,
       "No AllowedIPs in last used config, allow_lan_traffic not applied: "},
      {"already without LAN", Stored::kFile, without_lan, false, std::nullopt,
       nullptr},
      {"already with LAN", Stored::kFile, with_lan, true, std::nullopt,
       nullptr},
      {"LAN allowed now", Stored::kFile, without_lan, true, with_lan, nullptr},
      {"LAN refused now", Stored::kFile, with_lan, false, without_lan, nullptr},
  };
  int index = 0;
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.what);
    RemoveStorage();
    log_.Clear();
    const kit::PathName path =
        scratch_.Append(std::to_wstring(index++) + L".orvane.conf");
    if (row.stored == Stored::kFile) {
      ASSERT_TRUE(WriteConfigFile(path, row.text));
    }
    if (row.stored != Stored::kNoPath) {
      ASSERT_TRUE(SaveLastUsedConfigPath(path));
    }

    EXPECT_EQ(GetLastUsedConfigWithLanSetting(row.allow_lan), row.result);

    if (row.line) {
      const std::string path_text =
          row.stored == Stored::kNoPath ? "" : kit::WideToUTF8(path.value());
      EXPECT_EQ(log_.last_line(), row.line + path_text);
    } else {
      EXPECT_TRUE(log_.lines().empty());
    }
  }
}

}  // namespace
}  // namespace vpn
