#include "installer/launchling/updater_report_win.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "installer/launchling/testing/updater_keys_fixture_win.h"

namespace launchling {
namespace {

using test_support::Dword;
using test_support::Sz;
using Values = std::map<std::wstring, std::wstring>;

TEST(AddFullSuffixTest, AppendsOnceAndOnlyWhenItFits) {
  struct Case {
    std::wstring ap;
    std::wstring after;
  } const cases[] = {
      {L"", L"-full"},
      {L"1.1-beta", L"1.1-beta-full"},
      {L"x-full", L"x-full"},
      {L"x-FULL", L"x-FULL"},
      {L"-Full", L"-Full"},
      {L"-full-x", L"-full-x-full"},
      {L"full", L"full-full"},
      {std::wstring(122, L'a'), std::wstring(122, L'a') + L"-full"},
      {std::wstring(123, L'a'), std::wstring(123, L'a')},
      {std::wstring(127, L'a'), std::wstring(127, L'a')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ap.size() << " " << c.ap);
    wchar_t ap[kApChars];
    c.ap.copy(ap, c.ap.size());
    ap[c.ap.size()] = L'\0';
    EXPECT_EQ(AddFullSuffix(ap), c.after != c.ap);
    EXPECT_EQ(std::wstring(ap), c.after);
  }
}

TEST(SuccessExtraCodeTest, CountsTheRetriesOfTheWorstDeletion) {
  struct Case {
    DWORD max_attempts;
    DWORD code;
  } const cases[] = {
      {0, 0x30000},   {1, 0x30000},       {2, 0x30001},       {3, 0x30002},
      {100, 0x30063}, {0x10001, 0x30000}, {0x10000, 0x3FFFF},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SuccessExtraCode(c.max_attempts), c.code) << c.max_attempts;
  }
}

class UpdaterReportTest : public test_support::UpdaterKeysTest {
 protected:
  const BootstrapConfiguration& Configuration(bool system_level) {
    configuration_.system_level = system_level;
    return configuration_;
  }

  BootstrapConfiguration configuration_;
};

TEST_F(UpdaterReportTest, TheFullTagFollowsTheApRules) {
  struct Case {
    const char* name;
    const wchar_t* type;  // null: no "ap" value
    std::wstring ap;
    Values after;
  } const cases[] = {
      {"no value", nullptr, L"", {{L"ap", Sz(L"-full")}}},
      {"beta", L"sz", L"1.1-beta", {{L"ap", Sz(L"1.1-beta-full")}}},
      {"tagged", L"sz", L"x-FULL", {{L"ap", Sz(L"x-FULL")}}},
      {"123 characters",
       L"sz",
       std::wstring(123, L'a'),
       {{L"ap", Sz(std::wstring(123, L'a'))}}},
      {"unreadable length",
       L"sz",
       std::wstring(128, L'a'),
       {{L"ap", Sz(std::wstring(128, L'a'))}}},
      {"not a string", L"dword", L"", {{L"ap", Dword(5)}}},
  };
  for (bool system_level : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message()
                   << c.name << (system_level ? " HKLM" : " HKCU"));
      CreateClientState(system_level);
      if (c.type && std::wstring(c.type) == L"sz") {
        WriteClientStateString(system_level, L"ap", c.ap);
      } else if (c.type) {
        WriteClientStateDword(system_level, L"ap", 5);
      }
      AppendFullInstallTag(Configuration(system_level));
      EXPECT_EQ(ClientStateValues(system_level), c.after);
      EXPECT_TRUE(ClientStateValues(!system_level).empty());
      install_modes::test_support::DeleteTree(Root(system_level),
                                              ClientStatePath(kStableAppGuid));
    }
  }
}

TEST_F(UpdaterReportTest, AMissingKeyIsNeverCreated) {
  for (bool system_level : {false, true}) {
    AppendFullInstallTag(Configuration(system_level));
    RecordSetupSuccess(Configuration(system_level), 3);
    RecordBootstrapFailure(Configuration(system_level), {115, 2});
    EXPECT_FALSE(ClientStateExists(system_level));
  }
}

TEST_F(UpdaterReportTest, SuccessWritesOnlyTheRetryCount) {
  CreateClientState(false);
  WriteClientStateDword(false, L"InstallerResult", 0);
  WriteClientStateDword(false, L"InstallerError", 9);
  RecordSetupSuccess(Configuration(false), 3);
  EXPECT_EQ(ClientStateValues(false),
            (Values{{L"InstallerResult", Dword(0)},
                    {L"InstallerError", Dword(9)},
                    {L"InstallerExtraCode1", Dword(0x30002)}}));
}

TEST_F(UpdaterReportTest, AFailureIsRecordedUnlessSetupLeftARecordOfItsOwn) {
  const Values ours = {{L"InstallerResult", Dword(1)},
                       {L"InstallerError", Dword(7)},
                       {L"InstallerExtraCode1", Dword(0)}};
  struct Case {
    const char* name;
    const wchar_t* installer_result;  // "dword" 0/3, "sz", or null
    ExitResult result;
    Values after;
  } const cases[] = {
      {"no record", nullptr, {7, 0}, ours},
      {"zero record", L"dword 0", {7, 0}, ours},
      {"unreadable record", L"sz", {7, 0}, ours},
      {"setup's record",
       L"dword 3",
       {7, 0},
       {{L"InstallerResult", Dword(3)}, {L"InstallerError", Dword(40)}}},
      {"our own failure",
       nullptr,
       {115, 2},
       {{L"InstallerResult", Dword(1)},
        {L"InstallerError", Dword(115)},
        {L"InstallerExtraCode1", Dword(2)}}},
      {"exit code 0", nullptr, {0, 1}, {}},
  };
  for (bool system_level : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message()
                   << c.name << (system_level ? " HKLM" : " HKCU"));
      CreateClientState(system_level);
      const std::wstring record = c.installer_result ? c.installer_result : L"";
      if (record == L"dword 0") {
        WriteClientStateDword(system_level, L"InstallerResult", 0);
      } else if (record == L"dword 3") {
        WriteClientStateDword(system_level, L"InstallerResult", 3);
        WriteClientStateDword(system_level, L"InstallerError", 40);
      } else if (record == L"sz") {
        WriteClientStateString(system_level, L"InstallerResult", L"3");
      }
      RecordBootstrapFailure(Configuration(system_level), c.result);
      EXPECT_EQ(ClientStateValues(system_level), c.after);
      install_modes::test_support::DeleteTree(Root(system_level),
                                              ClientStatePath(kStableAppGuid));
    }
  }
}

}  // namespace
}  // namespace launchling
