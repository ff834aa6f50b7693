#include "install_modes/install_path.h"

#include <gtest/gtest.h>

namespace install_modes {
namespace {

TEST(InstallPathTest, SuffixFromPath) {
  const struct {
    const wchar_t* path;
    const wchar_t* suffix;
  } kCases[] = {
      {L"D:\\Programs\\nimbrook\\Kestrav-Beta\\Application\\156.1.98."
       L"0\\tunnelkeep.exe",
       L"-Beta"},
      {L"D:\\Programs\\nimbrook\\Kestrav-Nightly\\Application\\x.exe",
       L"-Nightly"},
      {L"C:\\Users\\u\\AppData\\Local\\nimbrook\\Kestrav\\Application\\x.exe",
       L""},
      {L"C:\\x\\nimbrook\\kestrav-BETA\\APPLICATION\\x.exe", L"-BETA"},
      {L"C:\\x\\nimbrook\\Kestrav-Canary\\Application\\x.exe", L"-Canary"},
      // "\Application" may end the path.
      {L"C:\\xxxxxxx\\Kestrav-Dev\\Application", L"-Dev"},
      // The product directory may be the first component.
      {L"Kestrav-Dev\\Application\\tunnelkeep.exe", L"-Dev"},
      // Only the last occurrence counts, even when an earlier one would fit.
      {L"C:\\Kestrav-Beta\\Application\\ApplicationData\\x.exe", L""},
      {L"C:\\Kestrav-Beta\\Application\\Kestrav-Dev\\Application\\x.exe",
       L"-Dev"},
      {L"C:\\Programs\\nimbrook\\Other-Beta\\Application\\x.exe", L""},
      {L"C:\\Programs\\nimbrook\\Kestra\\Application\\x.exe", L""},
      {L"C:\\Programs\\nimbrook\\Kestrav-Beta\\x.exe", L""},
      {L"\\Application\\xxxxxxxxxxxxxxx", L""},
      {L"Kestrav-\\Application", L"-"},
      {L"", L""},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(GetInstallSuffixFromPath(c.path), c.suffix) << c.path;
  }
}

TEST(InstallPathTest, ModeForSuffixIsCaseInsensitiveWithStableFallback) {
  EXPECT_EQ(InstallModeForSuffix(L"").index, kStableIndex);
  EXPECT_EQ(InstallModeForSuffix(L"-Beta").index, kBetaIndex);
  EXPECT_EQ(InstallModeForSuffix(L"-BETA").index, kBetaIndex);
  EXPECT_EQ(InstallModeForSuffix(L"-dev").index, kDevIndex);
  EXPECT_EQ(InstallModeForSuffix(L"-Nightly").index, kNightlyIndex);
  EXPECT_EQ(InstallModeForSuffix(L"-Canary").index, kStableIndex);
  EXPECT_EQ(InstallModeForSuffix(L"Beta").index, kStableIndex);
}

TEST(InstallPathTest, PathInDirectory) {
  const struct {
    const wchar_t* path;
    const wchar_t* directory;
    bool inside;
  } kCases[] = {
      {L"D:\\Programs\\nimbrook\\x.exe", L"D:\\Programs\\", true},
      {L"D:\\Programs\\nimbrook\\x.exe", L"D:\\Programs", true},
      {L"D:\\Programs", L"D:\\Programs", true},
      {L"d:\\programs\\X", L"D:\\PROGRAMS\\\\", true},
      {L"D:\\ProgramsX\\x.exe", L"D:\\Programs", false},
      {L"D:\\Program", L"D:\\Programs", false},
      {L"D:\\x.exe", L"\\\\", false},
      {L"D:\\x.exe", L"", false},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(IsPathInDirectory(c.path, c.directory), c.inside)
        << c.path << " in " << c.directory;
  }
}

}  // namespace
}  // namespace install_modes
