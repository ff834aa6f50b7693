#include "installer/launchling/protected_temp_dir_win.h"

#include <gtest/gtest.h>
#include <sddl.h>
#include <windows.h>

#include <cwchar>
#include <regex>
#include <string>
#include <vector>

#include "installer/launchling/testing/fake_temp_dir_system_win.h"
#include "kit/testing/scratch_dir.h"

namespace launchling {
namespace {

using test_support::FakeTempDirSystem;

constexpr wchar_t kOwner[] = L"S-1-5-21-1004336348-1177238915-682003330-512";

// One ACE as the tests compare it.
struct Ace {
  BYTE flags;
  ACCESS_MASK mask;
  std::wstring sid;
  bool operator==(const Ace&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Ace& ace) {
  return out << "{flags " << int{ace.flags} << ", mask " << std::hex << ace.mask
             << std::dec << ", " << std::string(ace.sid.begin(), ace.sid.end())
             << "}";
}

// The allow ACEs of a descriptor's DACL in order (an ACE of another kind shows
// as flags 0xFF).
std::vector<Ace> AllowAces(PSECURITY_DESCRIPTOR descriptor) {
  std::vector<Ace> aces;
  BOOL present = FALSE;
  BOOL defaulted = FALSE;
  ACL* dacl = nullptr;
  if (!::GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted) ||
      !present || !dacl) {
    return aces;
  }
  for (DWORD i = 0; i < dacl->AceCount; ++i) {
    void* entry = nullptr;
    if (!::GetAce(dacl, i, &entry)) break;
    const auto* allow = static_cast<ACCESS_ALLOWED_ACE*>(entry);
    if (allow->Header.AceType != ACCESS_ALLOWED_ACE_TYPE) {
      aces.push_back({0xFF, 0, L""});
      continue;
    }
    wchar_t* sid = nullptr;
    ::ConvertSidToStringSidW(const_cast<DWORD*>(&allow->SidStart), &sid);
    aces.push_back({allow->Header.AceFlags, allow->Mask, sid ? sid : L""});
    ::LocalFree(sid);
  }
  return aces;
}

// The DACL for an owner of kOwner. Nothing for Users or Everyone; what is
// created inside belongs to its creator, Administrators and SYSTEM.
std::vector<Ace> ProtectedAces() {
  constexpr BYTE kInsideOnly =
      OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE | INHERIT_ONLY_ACE;
  return {{0, FILE_ALL_ACCESS, L"S-1-5-32-544"},
          {kInsideOnly, GENERIC_ALL, L"S-1-5-32-544"},
          {0, FILE_ALL_ACCESS, L"S-1-5-18"},
          {kInsideOnly, GENERIC_ALL, L"S-1-5-18"},
          {kInsideOnly, GENERIC_ALL, L"S-1-3-0"},
          {0, FILE_ALL_ACCESS, kOwner}};
}

class ProtectedTempDirTest : public testing::Test {
 protected:
  // Runs the directory step in `base_dir`; the path it returns.
  std::wstring Create(const std::wstring& base_dir, ExitResult* result) {
    wchar_t path[kPathChars] = L"leftover";
    const bool created =
        CreateProtectedTempDir(base_dir.c_str(), path, result, system_);
    EXPECT_EQ(created, result->succeeded());
    return path;
  }

  static bool IsDirectory(const std::wstring& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & FILE_ATTRIBUTE_DIRECTORY);
  }

  FakeTempDirSystem system_;
  kit::test_support::ScratchDir scratch_;
};

TEST_F(ProtectedTempDirTest,
       TheSddlAdmitsAdministratorsSystemCreatorsAndTheOwner) {
  wchar_t sddl[kSddlChars];
  ASSERT_TRUE(FormatTempDirSddl(kOwner, sddl, kSddlChars));
  EXPECT_STREQ(sddl,
               L"D:PAI(A;;FA;;;BA)(A;OIIOCI;GA;;;BA)(A;;FA;;;SY)"
               L"(A;OIIOCI;GA;;;SY)(A;OIIOCI;GA;;;CO)"
               L"(A;;FA;;;S-1-5-21-1004336348-1177238915-682003330-512)");

  wchar_t short_buffer[100] = L"earlier";
  EXPECT_FALSE(FormatTempDirSddl(kOwner, short_buffer, 100));
  EXPECT_STREQ(short_buffer, L"");
}

TEST_F(ProtectedTempDirTest, TheDescriptorIsTheProtectedDaclOfThatSddl) {
  system_.owner_sid = kOwner;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  ASSERT_TRUE(BuildTempDirSecurityDescriptor(
      scratch_.PathWithSeparator().c_str(), &descriptor, system_));
  ASSERT_NE(descriptor, nullptr);
  EXPECT_EQ(system_.owner_lookups, 1);

  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  ASSERT_TRUE(::GetSecurityDescriptorControl(descriptor, &control, &revision));
  EXPECT_TRUE(control & SE_DACL_PROTECTED);
  EXPECT_TRUE(control & SE_DACL_AUTO_INHERITED);
  EXPECT_TRUE(control & SE_SELF_RELATIVE);

  EXPECT_EQ(AllowAces(descriptor), ProtectedAces());
  ::LocalFree(descriptor);
}

TEST_F(ProtectedTempDirTest, TheDirectoryIsCreatedWithThatDescriptor) {
  system_.owner_sid = kOwner;
  ExitResult result;
  const std::wstring path = Create(scratch_.PathWithSeparator(), &result);
  EXPECT_EQ(result, (ExitResult{0, 0}));
  EXPECT_TRUE(IsDirectory(path));
  ASSERT_EQ(system_.directory_descriptors.size(), 1u);
  ASSERT_FALSE(system_.directory_descriptors[0].empty());
  EXPECT_EQ(AllowAces(system_.directory_descriptors[0].data()),
            ProtectedAces());
  ::RemoveDirectoryW(path.c_str());
}

TEST_F(ProtectedTempDirTest,
       AVolumeWithoutAclsGetsNoDescriptorAndNoOwnerLookup) {
  struct Case {
    const char* name;
    bool volume_known;
    DWORD flags;
  } const cases[] = {
      {"FAT32", true, FILE_CASE_PRESERVED_NAMES | FILE_UNICODE_ON_DISK},
      {"flags unreadable", false, FILE_PERSISTENT_ACLS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    system_.volume_known = c.volume_known;
    system_.volume_flags = c.flags;
    system_.owner_lookups = 0;
    PSECURITY_DESCRIPTOR descriptor = &descriptor;
    EXPECT_TRUE(BuildTempDirSecurityDescriptor(
        scratch_.PathWithSeparator().c_str(), &descriptor, system_));
    EXPECT_EQ(descriptor, nullptr);

    ExitResult result;
    const std::wstring path = Create(scratch_.PathWithSeparator(), &result);
    EXPECT_EQ(result, (ExitResult{0, 0}));
    EXPECT_TRUE(IsDirectory(path));
    EXPECT_EQ(system_.owner_lookups, 0);
    ASSERT_FALSE(system_.directory_descriptors.empty());
    EXPECT_TRUE(system_.directory_descriptors.back().empty());
    ::RemoveDirectoryW(path.c_str());
  }
}

TEST_F(ProtectedTempDirTest, AFailedOwnerLookupEndsWith117AndItsError) {
  system_.owner_error = ERROR_NO_TOKEN;
  ExitResult result;
  EXPECT_EQ(Create(scratch_.PathWithSeparator(), &result), L"");
  EXPECT_EQ(result, (ExitResult{kTempDirSecurityFailed, ERROR_NO_TOKEN}));
  EXPECT_EQ(system_.random_calls, 0);
  EXPECT_TRUE(scratch_.Names().empty());
}

TEST_F(ProtectedTempDirTest, TenTakenNamesEndWith109) {
  for (DWORD i = 0; i < 10; ++i)
    system_.draws.push_back(0x1A2B3000 + i * 0x1000);
  for (DWORD draw : system_.draws) {
    wchar_t name[32];
    std::swprintf(name, 32, L"CR_%05lX.tmp", draw >> 12);
    ASSERT_TRUE(::CreateDirectoryW(
        (scratch_.PathWithSeparator() + name).c_str(), nullptr));
  }
  ExitResult result;
  EXPECT_EQ(Create(scratch_.PathWithSeparator(), &result), L"");
  EXPECT_EQ(result, (ExitResult{kTempDirCreationFailed, 0}));
  EXPECT_EQ(system_.random_calls, 10);
  EXPECT_EQ(scratch_.Names().size(), 10u);
}

TEST_F(ProtectedTempDirTest, AFailingRandomSourceCostsEveryAttempt) {
  system_.random_fails = true;
  ExitResult result;
  EXPECT_EQ(Create(scratch_.PathWithSeparator(), &result), L"");
  EXPECT_EQ(result, (ExitResult{kTempDirCreationFailed, 0}));
  EXPECT_EQ(system_.random_calls, 10);
  EXPECT_TRUE(scratch_.Names().empty());
}

TEST_F(ProtectedTempDirTest, ATakenNameIsFollowedByTheNextDraw) {
  system_.draws = {0xABCDE123, 0x0F00BA12};
  ASSERT_TRUE(::CreateDirectoryW(
      (scratch_.PathWithSeparator() + L"CR_ABCDE.tmp").c_str(), nullptr));
  ExitResult result;
  EXPECT_EQ(Create(scratch_.PathWithSeparator(), &result),
            scratch_.PathWithSeparator() + L"CR_0F00B.tmp\\");
  EXPECT_EQ(result, (ExitResult{0, 0}));
  EXPECT_TRUE(IsDirectory(scratch_.PathWithSeparator() + L"CR_0F00B.tmp"));
}

TEST_F(ProtectedTempDirTest, TheNameMustFitWithElevenCharactersToSpare) {
  // Base directories whose length with "CR_" is 249 and 250 characters.
  const std::wstring scratch = scratch_.PathWithSeparator();
  const std::wstring fits =
      scratch + std::wstring(246 - scratch.size() - 1, L'f') + L"\\";
  const std::wstring too_long =
      scratch + std::wstring(247 - scratch.size() - 1, L'g') + L"\\";
  ASSERT_TRUE(::CreateDirectoryW(fits.c_str(), nullptr));
  ASSERT_TRUE(::CreateDirectoryW(too_long.c_str(), nullptr));

  ExitResult result;
  const std::wstring path = Create(fits, &result);
  EXPECT_EQ(result, (ExitResult{0, 0}));
  EXPECT_EQ(path.size(), 259u);
  EXPECT_TRUE(IsDirectory(path));

  EXPECT_EQ(Create(too_long, &result), L"");
  EXPECT_EQ(result, (ExitResult{kPathTooLong, 0}));
  EXPECT_EQ(Create(std::wstring(258, L'b'), &result), L"");
  EXPECT_EQ(result, (ExitResult{kPathTooLong, 0}));
  EXPECT_EQ(system_.random_calls, 1);
}

TEST_F(ProtectedTempDirTest, TheSystemsOwnDrawsNameCrFiveHexDigitsTmp) {
  SystemTempDirSystem system;
  const std::wregex name(L"CR_[0-9A-F]{5}\\.tmp\\\\");
  for (int i = 0; i < 3; ++i) {
    wchar_t path[kPathChars];
    ExitResult result;
    ASSERT_TRUE(CreateProtectedTempDir(scratch_.PathWithSeparator().c_str(),
                                       path, &result, system));
    EXPECT_EQ(result, (ExitResult{0, 0}));
    const std::wstring created = path;
    ASSERT_EQ(created.substr(0, scratch_.PathWithSeparator().size()),
              scratch_.PathWithSeparator());
    EXPECT_TRUE(std::regex_match(
        created.substr(scratch_.PathWithSeparator().size()), name))
        << std::string(created.begin(), created.end());
    EXPECT_TRUE(IsDirectory(created));
  }
}

}  // namespace
}  // namespace launchling
