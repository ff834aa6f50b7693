#include "installer/setup/unpack/setup_exe_patch_win.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "installer/setup/unpack/testing/histogram_samples.h"
#include "installer/setup/unpack/testing/stored_seven_zip.h"
#include "installer/setup/unpack/testing/unpack_fixtures.h"
#include "installer/setup/unpack/testing/user_level_state_test.h"
#include "installer/util/strings/installer_strings.h"
#include "kit/testing/test_programs_win.h"
#include "kit/win/file_util.h"

namespace installer {
namespace {

using test_support::Bytes;
using test_support::HistogramSamples;
using test_support::kUncompressedHistogram;
using test_support::NamesIn;
using test_support::ReadBytes;
using test_support::WriteBytes;

// Two built programs stand for the installed setup and its next version.
class SetupExePatchTest : public test_support::UserLevelStateTest {
 protected:
  void SetUp() override {
    UserLevelStateTest::SetUp();
    old_setup_ = ReadBytes(kit::test_support::LaunchReportProgramPath());
    new_setup_ = ReadBytes(kit::test_support::RecordCommandLineProgramPath());
    ASSERT_FALSE(old_setup_.empty());
    ASSERT_FALSE(new_setup_.empty());
    ASSERT_TRUE(kit::CreateDirectoryAndGetError(scratch_.Append(L"Installer"),
                                                nullptr));
    WriteBytes(setup_path_, old_setup_);
    ASSERT_TRUE(kit::CreateDirectoryAndGetError(new_dir_, nullptr));
  }

  kit::PathName PackPatch(const Bytes& patch) {
    const kit::PathName archive = scratch_.Append(L"setup_patch.packed.7z");
    WriteBytes(archive,
               test_support::MakeStoredSevenZip({{L"setup.diff", patch}}));
    return archive;
  }

  const kit::PathName setup_path_ = scratch_.Append(L"Installer\\setup.exe");
  const kit::PathName new_dir_ = scratch_.Append(L"new");
  const kit::PathName new_setup_path_ = new_dir_.Append(L"setup.exe");
  Bytes old_setup_;
  Bytes new_setup_;
};

TEST_F(SetupExePatchTest, PatchesTheRunningProgramIntoTheNewOne) {
  kit::CommandLineArgs command_line(L"setup.exe");
  command_line.AppendSwitch(
      "update-setup-exe",
      PackPatch(test_support::MakeVarnickPatch(old_setup_, new_setup_))
          .value());
  command_line.AppendSwitch("new-setup-exe", new_setup_path_.value());
  const int64_t before = HistogramSamples(kUncompressedHistogram, 0);
  int exit_code = -1;
  EXPECT_TRUE(HandleSetupExePatchSwitch(&state_, setup_path_, command_line,
                                        &exit_code));
  EXPECT_EQ(exit_code, 0);
  EXPECT_EQ(ReadBytes(new_setup_path_), new_setup_);
  EXPECT_EQ(ReadBytes(setup_path_), old_setup_);
  EXPECT_EQ(NamesIn(new_dir_), std::vector<std::wstring>{L"setup.exe"});
  EXPECT_EQ(HistogramSamples(kUncompressedHistogram, 0), before + 1);
  EXPECT_EQ(state_.stage(), InstallerStage::kUpdatingSetup);
  ExpectResult(false, kVersionUpdated, 0);
}

TEST_F(SetupExePatchTest, WithoutAnOutputItFailsWithStatusEight) {
  kit::CommandLineArgs command_line(L"setup.exe");
  command_line.AppendSwitch(
      "update-setup-exe",
      PackPatch(test_support::MakeVarnickPatch(old_setup_, new_setup_))
          .value());
  int exit_code = -1;
  EXPECT_TRUE(HandleSetupExePatchSwitch(&state_, setup_path_, command_line,
                                        &exit_code));
  EXPECT_EQ(exit_code, 8);
  ExpectResult(true, kSetupPatchFailed, messages::kInstallFailedDownloadAgain);
  EXPECT_EQ(state_.stage(), InstallerStage::kUpdatingSetup);
}

TEST_F(SetupExePatchTest, APatchForAnotherProgramFailsAndLeavesNothing) {
  Bytes other = old_setup_;
  other[other.size() / 2] ^= 0xFF;
  kit::CommandLineArgs command_line(L"setup.exe");
  command_line.AppendSwitch(
      "update-setup-exe",
      PackPatch(test_support::MakeBsdiffPatch(other, new_setup_)).value());
  command_line.AppendSwitch("new-setup-exe", new_setup_path_.value());
  int exit_code = -1;
  EXPECT_TRUE(HandleSetupExePatchSwitch(&state_, setup_path_, command_line,
                                        &exit_code));
  EXPECT_EQ(exit_code, 8);
  EXPECT_EQ(NamesIn(new_dir_), std::vector<std::wstring>());
  ExpectResult(true, kSetupPatchFailed, messages::kInstallFailedDownloadAgain);
}

TEST_F(SetupExePatchTest, WithoutTheSwitchNothingHappens) {
  int exit_code = -1;
  EXPECT_FALSE(HandleSetupExePatchSwitch(
      &state_, setup_path_, kit::CommandLineArgs(L"setup.exe"), &exit_code));
  EXPECT_EQ(exit_code, -1);
  EXPECT_EQ(state_.stage(), InstallerStage::kNone);
  ExpectResult(false, kUnknownStatus, 0);
}

}  // namespace
}  // namespace installer
