// The sample payloads as the build made them: their layout, the version each
// stand-in carries and the two archives around the tree.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "installer/setup/testing/stand_in_browser_win.h"
#include "installer/util/archive/archive_unpack_win.h"
#include "installer/util/testing/test_file_tree_win.h"
#include "kit/command_line_args.h"
#include "kit/path_name.h"
#include "kit/string_conversions.h"
#include "kit/testing/scratch_dir.h"
#include "kit/win/file_util.h"
#include "kit/win/launch_process.h"
#include "kit/win/module_version_info.h"

namespace installer::test_support {
namespace {

kit::PathName PayloadDir(const std::string& name) {
  std::wstring path = KESTRAV_SAMPLE_PAYLOAD_DIR L"\\" + kit::ASCIIToWide(name);
  std::replace(path.begin(), path.end(), L'/', L'\\');
  return kit::PathName(path);
}

std::wstring FileVersion(const kit::PathName& path) {
  const std::unique_ptr<kit::ModuleVersionInfo> info =
      kit::ModuleVersionInfo::Create(path);
  return info ? info->GetStringValue(L"FileVersion") : L"(none)";
}

TEST(SamplePayloadTest, EveryStandInCarriesItsPayloadsVersion) {
  for (const std::string version :
       {KESTRAV_PRODUCT_VERSION, KESTRAV_SAMPLE_PAYLOAD_HIGHER_VERSION,
        KESTRAV_SAMPLE_PAYLOAD_LOWER_VERSION}) {
    SCOPED_TRACE(version);
    const kit::PathName root = PayloadDir(version).Append(L"Tresk-bin");
    const std::wstring version_dir = kit::ASCIIToWide(version) + L"\\";
    for (const std::wstring& name :
         {std::wstring(L"kestrav.exe"), std::wstring(L"tresk_proxy.exe"),
          version_dir + L"elevation_service.exe",
          version_dir + L"notification_helper.exe",
          version_dir + L"tresk_wer.dll",
          version_dir + L"eventlog_provider.dll",
          version_dir + L"OrvaneVpnWireguardService\\tunnelkeep.exe",
          version_dir + L"netwarden.exe"}) {
      EXPECT_EQ(FileVersion(root.Append(name)), kit::ASCIIToWide(version))
          << kit::WideToUTF8(name);
    }
    EXPECT_TRUE(
        kit::DirectoryExists(root.Append(version_dir + L"VisualElements")));
  }
  EXPECT_NE(ReadTestFile(PayloadDir(KESTRAV_PRODUCT_VERSION)
                             .Append(L"Tresk-bin\\kestrav.exe")),
            ReadTestFile(PayloadDir(KESTRAV_SAMPLE_PAYLOAD_HIGHER_VERSION)
                             .Append(L"Tresk-bin\\kestrav.exe")));
}

TEST(SamplePayloadTest, TheStartedBrowserRecordsItsVersion) {
  kit::test_support::ScratchDir scratch;
  const kit::PathName browser = scratch.Append(L"kestrav.exe");
  ASSERT_TRUE(::CopyFileW(PayloadDir(KESTRAV_SAMPLE_PAYLOAD_HIGHER_VERSION)
                              .Append(L"Tresk-bin\\kestrav.exe")
                              .value()
                              .c_str(),
                          browser.value().c_str(), FALSE));
  const kit::OwnedHandle process =
      kit::LaunchProcess(kit::CommandLineArgs(browser.value()));
  ASSERT_TRUE(process.is_valid());
  EXPECT_EQ(::WaitForSingleObject(process.get(), INFINITE), WAIT_OBJECT_0);
  const std::vector<StandInRun> runs = ReadStandInRuns(scratch.path());
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].at("version"), KESTRAV_SAMPLE_PAYLOAD_HIGHER_VERSION);
}

TEST(SamplePayloadTest, ThePackedArchiveCarriesTheInnerArchiveOfTheTree) {
  for (const std::string name : {KESTRAV_PRODUCT_VERSION, "without_version"}) {
    SCOPED_TRACE(name);
    kit::test_support::ScratchDir scratch;
    kit::PathName inner;
    ASSERT_EQ(UnPackArchive(PayloadDir(name).Append(L"tresk.packed.7z"),
                            scratch.Append(L"outer"), &inner),
              UnpackSucceeded);
    EXPECT_EQ(inner.BaseName().value(), L"tresk.7z");
    ASSERT_EQ(UnPackArchive(inner, scratch.Append(L"inner"), nullptr),
              UnpackSucceeded);
    EXPECT_EQ(SnapshotTree(scratch.Append(L"inner\\Tresk-bin")),
              SnapshotTree(PayloadDir(name).Append(L"Tresk-bin")));
  }
  const TreeSnapshot without =
      SnapshotTree(PayloadDir("without_version").Append(L"Tresk-bin"));
  EXPECT_EQ(without.size(), 2u);
  EXPECT_EQ(without.count(L"kestrav.exe"), 1u);
}

}  // namespace
}  // namespace installer::test_support
