#include "kit/win/module_version_info.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "kit/path_name.h"
#include "kit/testing/scratch_dir.h"

namespace kit {
namespace {

PathName Fixture(const wchar_t* name) {
  return PathName(KESTRAV_BINARY_DIR L"/kit/win/version_fixtures").Append(name);
}

TEST(ModuleVersionInfoTest, AnswersAnyStringValueOfTheFirstTranslation) {
  auto info = ModuleVersionInfo::Create(Fixture(L"with_version.dll"));
  ASSERT_NE(info, nullptr);
  const struct {
    const wchar_t* name;
    const wchar_t* value;
  } kCases[] = {
      {L"FileVersion", L"1.2.3.4"},
      {L"ProductVersion", L"1.2.3.4-test"},
      {L"SpecialBuild", L"nightly build"},
      {L"CompanyName", L"Caf\u00e9 Ltd"},
      {L"Comments", L""},
      // Only the second translation has it.
      {L"LegalTrademarks", L""},
      {L"NoSuchValue", L""},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(info->GetStringValue(c.name), c.value) << c.name;
  }
}

TEST(ModuleVersionInfoTest, NoVersionResourceGivesNothing) {
  EXPECT_EQ(ModuleVersionInfo::Create(Fixture(L"no_version.dll")), nullptr);
}

TEST(ModuleVersionInfoTest, UnreadableFilesGiveNothing) {
  test_support::ScratchDir scratch;
  const PathName text = scratch.path().Append(L"plain.txt");
  HANDLE file = ::CreateFileW(text.value().c_str(), GENERIC_WRITE, 0, nullptr,
                              CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  ASSERT_TRUE(::WriteFile(file, "not an image", 12, &written, nullptr));
  ::CloseHandle(file);

  EXPECT_EQ(ModuleVersionInfo::Create(text), nullptr);
  EXPECT_EQ(ModuleVersionInfo::Create(scratch.path().Append(L"missing.dll")),
            nullptr);
  EXPECT_NE(::GetLastError(), 0u);
}

}  // namespace
}  // namespace kit
