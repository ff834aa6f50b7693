#include "installer/setup/unpack/unpack_archive_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "installer/setup/state/installer_state_win.h"
#include "installer/setup/unpack/testing/faulting_image_source_win.h"
#include "installer/setup/unpack/testing/histogram_samples.h"
#include "installer/setup/unpack/testing/stored_seven_zip.h"
#include "installer/setup/unpack/testing/unpack_fixtures.h"
#include "installer/setup/unpack/testing/user_level_state_test.h"
#include "installer/util/strings/installer_strings.h"
#include "kit/string_conversions.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/win/file_util.h"

namespace installer {
namespace {

using test_support::Bytes;
using test_support::HistogramSamples;
using test_support::kCompressedHistogram;
using test_support::kUncompressedHistogram;
using test_support::NamesIn;
using test_support::ReadBytes;
using test_support::UnpackFixture;
using test_support::WriteBytes;
using Names = std::vector<std::wstring>;

// A compressed payload made while the test runs, passed as "install-archive".
enum class MadePayload { kNone, kVarnick, kBsdiff, kGarbage };

// Where the archive path recorded on the installer state should point.
enum class ArchivePath { kEmpty, kUnpacked, kBesideSetup, kSwitchValue };

struct Case {
  std::string name;
  std::vector<std::pair<std::string, std::wstring>> switches;
  // Fixtures copied next to setup: (fixture, name there).
  std::vector<std::pair<std::wstring, std::wstring>> beside_setup;
  MadePayload made = MadePayload::kNone;
  // Versions whose stored inner archive (version 1's) the target holds.
  std::vector<std::string> stored_versions;
  bool succeeds = true;
  InstallStatus status = kUnknownStatus;
  int32_t message_id = 0;
  ArchiveType archive_type = ArchiveType::FULL_ARCHIVE_TYPE;
  ArchivePath archive_path = ArchivePath::kUnpacked;
  InstallerStage stage = InstallerStage::kUnpackingArchive;
  // Samples this run adds: (histogram, status).
  std::vector<std::pair<std::string, int32_t>> samples;
  Names unpacked_names;
};

const std::wstring kImage = L"payload_image.dll";

std::vector<std::pair<std::string, std::wstring>> FromResource(
    const std::wstring& name, const std::wstring& type) {
  return {{"launch-ling-path", UnpackFixture(kImage).value()},
          {"archive-resource-name", name},
          {"archive-resource-type", type}};
}

std::vector<std::pair<std::string, std::wstring>> With(
    std::vector<std::pair<std::string, std::wstring>> switches,
    std::pair<std::string, std::wstring> more) {
  switches.push_back(std::move(more));
  return switches;
}

std::vector<Case> AllCases() {
  const std::pair<std::string, int32_t> inner_ok = {kUncompressedHistogram, 0};
  const std::pair<std::string, int32_t> packed_ok = {kCompressedHistogram, 0};
  const Names full = {L"Tresk-bin", L"tresk.7z"};
  const Names tree = {L"Tresk-bin"};
  const int32_t invalid = messages::kInstallInvalidArchive;
  const int32_t failed = messages::kInstallUncompressionFailed;
  const auto unknown = ArchiveType::UNKNOWN_ARCHIVE_TYPE;
  const auto incremental = ArchiveType::INCREMENTAL_ARCHIVE_TYPE;
  const auto uncompressing = InstallerStage::kUncompressingPayload;
  const auto patching = InstallerStage::kPatchingArchive;
  const auto none_path = ArchivePath::kEmpty;
  std::vector<Case> cases = {
      {.name = "resource, compressed, full",
       .switches = FromResource(L"TRESK.PACKED.7Z", L"B7"),
       .samples = {packed_ok, inner_ok},
       .unpacked_names = full},
      {.name = "resource, lower-case type, full despite a previous version",
       .switches = With(FromResource(L"TRESK.PACKED.7Z", L"b7"),
                        {"previous-version", L"1.0.0.0"}),
       .samples = {packed_ok, inner_ok},
       .unpacked_names = full},
      {.name = "resource, several files, the last is the inner archive",
       .switches = FromResource(L"TRESK.PACKED.TWO", L"B7"),
       .samples = {packed_ok, inner_ok},
       .unpacked_names = {L"Tresk-bin", L"notes.txt", L"tresk.7z"}},
      {.name = "resource, uncompressed",
       .switches = FromResource(L"TRESK.7Z", L"BX"),
       .archive_path = none_path,
       .samples = {inner_ok},
       .unpacked_names = tree},
      {.name = "resource, three-character type is uncompressed",
       .switches = FromResource(L"TRESK.7Z", L"B7Z"),
       .archive_path = none_path,
       .samples = {inner_ok},
       .unpacked_names = tree},
      {.name = "resource, uncompressed but no 7z archive",
       .switches = FromResource(L"TRESK.NOT7Z", L"BX"),
       .succeeds = false,
       .status = kFinalUnpackFailed,
       .message_id = failed,
       .archive_type = unknown,
       .archive_path = none_path,
       .samples = {{kUncompressedHistogram, 3}}},
      {.name = "resource, compressed but cut short",
       .switches = FromResource(L"TRESK.PACKED.CUT", L"B7"),
       .succeeds = false,
       .status = kUncompressFailed,
       .message_id = failed,
       .archive_type = unknown,
       .archive_path = none_path,
       .stage = uncompressing},
      {.name = "resource, compressed but no 7z archive",
       .switches = FromResource(L"TRESK.NOT7Z", L"B7"),
       .succeeds = false,
       .status = kUncompressFailed,
       .message_id = failed,
       .archive_type = unknown,
       .archive_path = none_path,
       .stage = uncompressing,
       .samples = {{kCompressedHistogram, 3}}},
      {.name = "resource, compressed, holding only a directory",
       .switches = FromResource(L"TRESK.PACKED.DIR", L"B7"),
       .succeeds = false,
       .status = kInvalidArchive,
       .message_id = invalid,
       .archive_type = unknown,
       .archive_path = none_path,
       .stage = uncompressing,
       .samples = {packed_ok},
       .unpacked_names = {L"only_a_directory"}},
      {.name = "resource, missing",
       .switches = FromResource(L"TRESK.NONE", L"B7"),
       .succeeds = false,
       .status = kUncompressFailed,
       .message_id = failed,
       .archive_type = unknown,
       .archive_path = none_path,
       .stage = uncompressing,
       .samples = {{kCompressedHistogram, 1}}},
      {.name = "compressed archive switch, full",
       .switches = {{"install-archive",
                     UnpackFixture(L"packed_full.7z").value()}},
       .samples = {packed_ok, inner_ok},
       .unpacked_names = full},
      {.name = "compressed archive switch, missing file",
       .switches = {{"install-archive", UnpackFixture(L"absent.7z").value()}},
       .succeeds = false,
       .status = kUncompressFailed,
       .message_id = failed,
       .archive_type = unknown,
       .archive_path = none_path,
       .stage = uncompressing,
       .samples = {{kCompressedHistogram, 1}}},
      {.name = "compressed archive switch, cut short",
       .switches = {{"install-archive",
                     UnpackFixture(L"packed_full_cut.7z").value()}},
       .succeeds = false,
       .status = kUncompressFailed,
       .message_id = failed,
       .archive_type = unknown,
       .archive_path = none_path,
       .stage = uncompressing},
      {.name = "compressed archive switch, no file inside",
       .switches = {{"install-archive",
                     UnpackFixture(L"packed_dir.7z").value()}},
       .succeeds = false,
       .status = kInvalidArchive,
       .message_id = invalid,
       .archive_type = unknown,
       .archive_path = none_path,
       .stage = uncompressing,
       .unpacked_names = {L"only_a_directory"}},
      {.name = "uncompressed archive switch",
       .switches = {{"uncompressed-archive",
                     UnpackFixture(L"tresk_v2.7z").value()}},
       .archive_path = ArchivePath::kSwitchValue,
       .samples = {inner_ok},
       .unpacked_names = tree},
      {.name = "uncompressed archive switch, cut short",
       .switches = {{"uncompressed-archive",
                     UnpackFixture(L"tresk_v2_cut.7z").value()}},
       .succeeds = false,
       .status = kFinalUnpackFailed,
       .message_id = failed,
       .archive_path = ArchivePath::kSwitchValue,
       .samples = {{kUncompressedHistogram, 3}}},
      {.name = "beside setup, inner archive",
       .beside_setup = {{L"tresk_v2.7z", L"tresk.7z"}},
       .archive_path = ArchivePath::kBesideSetup,
       .samples = {inner_ok},
       .unpacked_names = tree},
      {.name = "beside setup, inner archive cut short",
       .beside_setup = {{L"tresk_v2_cut.7z", L"tresk.7z"},
                        {L"packed_full.7z", L"tresk.packed.7z"}},
       .succeeds = false,
       .status = kFinalUnpackFailed,
       .message_id = failed,
       .archive_type = unknown,
       .archive_path = none_path,
       .samples = {{kUncompressedHistogram, 3}}},
      {.name = "beside setup, compressed only",
       .beside_setup = {{L"packed_full.7z", L"tresk.packed.7z"}},
       .samples = {{kUncompressedHistogram, 1}, packed_ok, inner_ok},
       .unpacked_names = full},
      {.name = "beside setup, compressed cut short",
       .beside_setup = {{L"packed_full_cut.7z", L"tresk.packed.7z"}},
       .succeeds = false,
       .status = kUncompressFailed,
       .message_id = failed,
       .archive_type = unknown,
       .archive_path = none_path,
       .stage = uncompressing},
      {.name = "no payload at all",
       .succeeds = false,
       .status = kInvalidArchive,
       .message_id = invalid,
       .archive_type = unknown,
       .archive_path = none_path,
       .stage = uncompressing,
       .samples = {{kUncompressedHistogram, 1}, {kCompressedHistogram, 1}}},
      {.name = "patch by Varnick against the named previous version",
       .switches = {{"previous-version", L"1.0.0.0"}},
       .made = MadePayload::kVarnick,
       .stored_versions = {"1.0.0.0"},
       .archive_type = incremental,
       .samples = {packed_ok, inner_ok},
       .unpacked_names = full},
      {.name = "patch by the bsdiff-style applier after Varnick refused",
       .switches = {{"previous-version", L"1.0.0.0"}},
       .made = MadePayload::kBsdiff,
       .stored_versions = {"1.0.0.0"},
       .archive_type = incremental,
       .samples = {packed_ok, inner_ok},
       .unpacked_names = full},
      {.name = "patch against the highest stored version",
       .made = MadePayload::kVarnick,
       .stored_versions = {"1.0.0.0"},
       .archive_type = incremental,
       .samples = {packed_ok, inner_ok},
       .unpacked_names = full},
      {.name = "patch whose named base is missing while another exists",
       .switches = {{"previous-version", L"1.5.0.0"}},
       .made = MadePayload::kVarnick,
       .stored_versions = {"1.0.0.0"},
       .succeeds = false,
       .status = kPatchBaseMissing,
       .message_id = failed,
       .archive_type = incremental,
       .archive_path = none_path,
       .stage = uncompressing,
       .samples = {packed_ok}},
      {.name = "patch without any base",
       .made = MadePayload::kVarnick,
       .succeeds = false,
       .status = kPatchBaseMissing,
       .message_id = failed,
       .archive_type = incremental,
       .archive_path = none_path,
       .stage = uncompressing},
      {.name = "patch that neither applier takes",
       .switches = {{"previous-version", L"1.0.0.0"}},
       .made = MadePayload::kGarbage,
       .stored_versions = {"1.0.0.0"},
       .succeeds = false,
       .status = kPatchFailed,
       .message_id = failed,
       .archive_type = incremental,
       .archive_path = none_path,
       .stage = patching},
  };
  // The resource and a file switch, or both file switches: refused before
  // anything is read.
  const std::pair<std::string, std::wstring> packed = {
      "install-archive", UnpackFixture(L"packed_full.7z").value()};
  const std::pair<std::string, std::wstring> inner = {
      "uncompressed-archive", UnpackFixture(L"tresk_v2.7z").value()};
  for (const auto& conflict :
       {With(FromResource(L"TRESK.PACKED.7Z", L"B7"), packed),
        With(FromResource(L"TRESK.PACKED.7Z", L"B7"), inner),
        std::vector<std::pair<std::string, std::wstring>>{packed, inner}}) {
    cases.push_back({.name = "conflicting sources",
                     .switches = conflict,
                     .succeeds = false,
                     .status = kInvalidArchive,
                     .message_id = invalid,
                     .archive_type = unknown,
                     .archive_path = none_path,
                     .stage = InstallerStage::kNone});
  }
  return cases;
}

class UnpackArchiveTest : public test_support::UserLevelStateTest {
 protected:
  void SetUp() override {
    UserLevelStateTest::SetUp();
    old_inner_ = ReadBytes(UnpackFixture(L"tresk_v1.7z"));
    new_inner_ = ReadBytes(UnpackFixture(L"tresk_v2.7z"));
  }

  kit::PathName MakePayload(MadePayload made) {
    Bytes patch;
    switch (made) {
      case MadePayload::kVarnick:
        patch = test_support::MakeVarnickPatch(old_inner_, new_inner_);
        break;
      case MadePayload::kBsdiff:
        patch = test_support::MakeBsdiffPatch(old_inner_, new_inner_);
        break;
      case MadePayload::kGarbage:
        patch = Bytes(3000, 0x42);
        break;
      case MadePayload::kNone:
        return kit::PathName();
    }
    const kit::PathName payload = scratch_.Append(L"made.packed.7z");
    WriteBytes(payload,
               test_support::MakeStoredSevenZip({{L"update.patch", patch}}));
    return payload;
  }

  Bytes old_inner_;
  Bytes new_inner_;
};

TEST_F(UnpackArchiveTest, EverySourceFormAndFailure) {
  for (const Case& c : AllCases()) {
    SCOPED_TRACE(c.name);
    test_support::DeleteAppUpdaterKeys();
    const kit::PathName unpack_dir = scratch_.Append(L"unpack");
    const kit::PathName setup_dir = scratch_.Append(L"setup_dir");
    ASSERT_TRUE(kit::RemoveTree(unpack_dir));
    ASSERT_TRUE(kit::RemoveTree(setup_dir));
    ASSERT_TRUE(kit::RemoveTree(state_.target_path()));
    ASSERT_TRUE(kit::CreateDirectoryAndGetError(unpack_dir, nullptr));
    ASSERT_TRUE(kit::CreateDirectoryAndGetError(setup_dir, nullptr));
    for (const auto& [fixture, name] : c.beside_setup)
      WriteBytes(setup_dir.Append(name), ReadBytes(UnpackFixture(fixture)));
    for (const std::string& version : c.stored_versions) {
      const kit::PathName installer_dir =
          state_.VersionInstallerDir(kit::VersionNumber(version));
      ASSERT_TRUE(kit::CreateDirectoryAndGetError(installer_dir, nullptr));
      WriteBytes(installer_dir.Append(L"tresk.7z"), old_inner_);
    }
    kit::CommandLineArgs command_line(L"setup.exe");
    for (const auto& [name, value] : c.switches)
      command_line.AppendSwitch(name, value);
    const kit::PathName made = MakePayload(c.made);
    if (!made.empty())
      command_line.AppendSwitch("install-archive", made.value());
    std::vector<int64_t> before;
    for (const auto& [histogram, sample] : c.samples)
      before.push_back(HistogramSamples(histogram, sample));
    state_.set_archive_type(ArchiveType::INCREMENTAL_ARCHIVE_TYPE);
    state_.set_archive_path(scratch_.Append(L"stale"));
    state_.SetStage(InstallerStage::kNone);

    kit::test_support::ScopedLogCapture log;
    InstallStatus status = kUnknownStatus;
    EXPECT_EQ(UnpackArchive(unpack_dir, setup_dir.Append(L"setup.exe"),
                            command_line, &state_, &status),
              c.succeeds)
        << log.text();
    EXPECT_EQ(status, c.succeeds ? kUnknownStatus : c.status);
    ExpectResult(!c.succeeds, c.status, c.message_id);
    EXPECT_EQ(state_.archive_type(), c.archive_type);
    kit::PathName expected_path;
    switch (c.archive_path) {
      case ArchivePath::kEmpty:
        break;
      case ArchivePath::kUnpacked:
        expected_path = unpack_dir.Append(L"tresk.7z");
        break;
      case ArchivePath::kBesideSetup:
        expected_path = setup_dir.Append(L"tresk.7z");
        break;
      case ArchivePath::kSwitchValue:
        expected_path =
            kit::PathName(command_line.GetSwitchValue("uncompressed-archive"));
        break;
    }
    EXPECT_EQ(state_.archive_path(), expected_path);
    EXPECT_EQ(state_.stage(), c.stage);
    for (size_t i = 0; i < c.samples.size(); ++i) {
      EXPECT_EQ(HistogramSamples(c.samples[i].first, c.samples[i].second),
                before[i] + 1)
          << c.samples[i].first << " " << c.samples[i].second;
    }
    EXPECT_EQ(NamesIn(unpack_dir), c.unpacked_names);
    if (c.succeeds) {
      EXPECT_TRUE(kit::PathExists(
          unpack_dir.Append(L"Tresk-bin\\2.0.0.0\\kestrav.dll")));
    }
    if (c.archive_type == ArchiveType::INCREMENTAL_ARCHIVE_TYPE && c.succeeds) {
      EXPECT_EQ(ReadBytes(unpack_dir.Append(L"tresk.7z")), new_inner_);
    }
    if (c.made == MadePayload::kBsdiff) {
      EXPECT_NE(log.text().find(" using Varnick. err="), std::string::npos);
    }
  }
}

TEST_F(UnpackArchiveTest, AnInPageErrorInTheResourceIsAFailedUncompress) {
  const kit::PathName unpack_dir = scratch_.Append(L"unpack");
  ASSERT_TRUE(kit::CreateDirectoryAndGetError(unpack_dir, nullptr));
  kit::CommandLineArgs command_line(L"setup.exe");
  for (const auto& [name, value] : FromResource(L"TRESK.PACKED.7Z", L"B7"))
    command_line.AppendSwitch(name, value);
  const int64_t before = HistogramSamples(kCompressedHistogram, 14);
  test_support::ScopedInPageFault fault(test_support::kDeviceError,
                                        /*at_headers=*/false);
  kit::test_support::ScopedLogCapture log;
  InstallStatus status = kUnknownStatus;
  EXPECT_FALSE(UnpackArchive(unpack_dir, scratch_.Append(L"setup.exe"),
                             command_line, &state_, &status));
  EXPECT_EQ(status, kUncompressFailed);
  ExpectResult(true, kUncompressFailed, messages::kInstallUncompressionFailed);
  EXPECT_EQ(HistogramSamples(kCompressedHistogram, 14), before + 1);
  EXPECT_NE(log.text().find("EXCEPTION_IN_PAGE_ERROR while accessing mapped "
                            "module; NTSTATUS = 0xc0000185"),
            std::string::npos);
  EXPECT_EQ(NamesIn(unpack_dir), Names());
}

}  // namespace
}  // namespace installer
