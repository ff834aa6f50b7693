// The built tunnelkeep program, and its test composition, started as a
// session or the service manager starts them.

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "kit/string_conversions.h"
#include "kit/testing/program_image_win.h"
#include "kit/testing/scratch_dir.h"
#include "kit/win/module_version_info.h"
#include "vpn/common/testing/call_journal_win.h"
#include "vpn/common/testing/vpn_program_run_win.h"
#include "vpn/tunnelkeep/testing/locale_pack_bytes.h"
#include "vpn/tunnelkeep/tunnelkeep_string_ids.h"

namespace vpn {
namespace {

using test_support::RunVpnProgram;

std::string ReadLog(const kit::PathName& path) {
  std::ifstream in(std::filesystem::path(path.value()), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class TunnelkeepProgramTest : public ::testing::Test {
 protected:
  std::wstring LogSwitch() const {
    return L"--log-file=\"" + log_.value() + L"\"";
  }

  kit::test_support::ScratchDir scratch_;
  const kit::PathName log_ = scratch_.Append(L"tunnelkeep.log");
};

TEST_F(TunnelkeepProgramTest, ANotifierWithoutToastsUnderWineStillEndsWell) {
  const test_support::ProgramRun run =
      RunVpnProgram(kit::PathName(KESTRAV_TUNNELKEEP_PROGRAM),
                    L"--notify-connected " + LogSwitch());
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_NE(ReadLog(log_).find("] Failed to create ToastNotificationManager\n"),
            std::string::npos)
      << ReadLog(log_);
}

TEST_F(TunnelkeepProgramTest, WithoutASwitchThePackIsLoadedBeforeTheService) {
  // Started outside the service manager, the service's dispatcher cannot
  // connect, and that error is the exit code.
  const test_support::ProgramRun run =
      RunVpnProgram(kit::PathName(KESTRAV_TUNNELKEEP_PROGRAM), LogSwitch());
  EXPECT_EQ(run.exit_code, ERROR_FAILED_SERVICE_CONTROLLER_CONNECT);
  const std::string log = ReadLog(log_);
  const size_t pack = log.find("\\Locales\\en-US.pak\n");
  const size_t service =
      log.find("] Failed to connect to the service control manager:1063\n");
  ASSERT_NE(pack, std::string::npos) << log;
  ASSERT_NE(service, std::string::npos) << log;
  EXPECT_LT(pack, service) << log;
}

TEST_F(TunnelkeepProgramTest, TheToastGetsEscapedXmlAndTheBrowsersAppId) {
  // A copy of the composition as the browser's install holds it: its packs
  // in the "Locales" beside the program's folder.
  const kit::PathName program =
      scratch_.Append(L"browser\\vpn\\tunnelkeep.exe");
  std::filesystem::create_directories(
      std::filesystem::path(program.DirName().value()));
  ASSERT_TRUE(::CopyFileW(KESTRAV_TUNNELKEEP_COMPOSITION,
                          program.value().c_str(), TRUE));
  ASSERT_TRUE(test_support::WriteLocalePackFile(
      scratch_.Append(L"browser\\Locales\\en-US.pak"),
      test_support::MakeLocalePack(
          {{kToastConnectedId, L"Kestrav VPN & <Co> - \"Connected\""}})));

  const test_support::ProgramRun run =
      RunVpnProgram(program, L"--notify-connected");

  EXPECT_EQ(run.exit_code, 0);
  const std::string xml =
      "<toast><visual><binding template='ToastGeneric'><text>Kestrav VPN "
      "&amp; &lt;Co&gt; - &quot;Connected&quot;</text></binding></visual>"
      "</toast>";
  EXPECT_EQ(test_support::ReadCallJournal(
                program.DirName().Append(test_support::kCallJournalName),
                run.process_id),
            (std::vector<std::string>{
                "toast GetToastNotificationManager -> 0x00000000",
                "toast CreateToastNotifierWithId Kestrav -> 0x00000000",
                "toast GetSetting -> 0x00000000",
                "toast CreateToastNotification " + xml + " -> 0x00000000",
                "toast Show Kestrav " + xml + " -> 0x00000000"}));
}

TEST(TunnelkeepImageTest, CarriesItsVersionAsAWindowsProgram) {
  const kit::PathName program(KESTRAV_TUNNELKEEP_PROGRAM);
  const std::unique_ptr<kit::ModuleVersionInfo> version =
      kit::ModuleVersionInfo::Create(program);
  ASSERT_TRUE(version);
  EXPECT_EQ(version->GetStringValue(L"ProductVersion"),
            KESTRAV_PRODUCT_VERSION);
  EXPECT_EQ(version->GetStringValue(L"FileVersion"), KESTRAV_PRODUCT_VERSION);
  EXPECT_EQ(version->GetStringValue(L"OriginalFilename"), L"tunnelkeep.exe");
  EXPECT_EQ(kit::test_support::ImageSubsystem(program),
            IMAGE_SUBSYSTEM_WINDOWS_GUI);
}

// The shell and the tray load the status icons from the program's own image
// by these group ids, so both the program and its test composition carry them.
TEST(TunnelkeepImageTest, CarriesTheStatusTrayIconGroups) {
  for (const wchar_t* path :
       {KESTRAV_TUNNELKEEP_PROGRAM, KESTRAV_TUNNELKEEP_COMPOSITION}) {
    const HMODULE image = ::LoadLibraryExW(
        path, nullptr,
        LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_TRUE(image) << path;
    for (int group = 101; group <= 108; ++group) {
      EXPECT_TRUE(
          ::FindResourceW(image, MAKEINTRESOURCEW(group), RT_GROUP_ICON))
          << path << " group " << group;
    }
    ::FreeLibrary(image);
  }
}

}  // namespace
}  // namespace vpn
