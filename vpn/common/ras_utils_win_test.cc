#include "vpn/common/ras_utils_win.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cwchar>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "kit/logging.h"
#include "kit/path_lookup.h"
#include "kit/string_conversions.h"
#include "kit/system_error.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/testing/scratch_dir.h"
#include "kit/win/file_util.h"
#include "kit/win/opened_file.h"
#include "kit/win/windows_paths.h"
#include "vpn/common/ras_api_win.h"
#include "vpn/common/testing/fake_ras_api_win.h"

namespace vpn {
namespace {

using test_support::FakeRasApi;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

constexpr wchar_t kEntry[] = L"Kestrav Vpn";
constexpr wchar_t kUser[] = L"vpn-user";
constexpr wchar_t kPassword[] = L"s3cret-Passw0rd";

// RAS texts the fake knows.
constexpr wchar_t kText610[] = L"The buffer is invalid.";
constexpr wchar_t kText623[] = L"Cannot find the phone book entry.";
constexpr wchar_t kText668[] = L"The connection was terminated.";
constexpr wchar_t kText691[] =
    L"Access was denied because the user name or password is not valid.";
constexpr wchar_t kText756[] = L"This connection is already being dialed.";

std::string Utf8(const wchar_t* text) { return kit::WideToUTF8(text); }

FakeRasApi::Connection Connection(const std::wstring& name, DWORD state,
                                  uintptr_t handle,
                                  const std::wstring& device_type = L"vpn") {
  FakeRasApi::Connection connection;
  connection.entry_name = name;
  connection.device_type = device_type;
  connection.handle = FakeRasApi::Handle(handle);
  connection.state = state;
  return connection;
}

std::vector<HRASCONN> Handles(const std::vector<uintptr_t>& values) {
  std::vector<HRASCONN> handles;
  for (uintptr_t value : values) handles.push_back(FakeRasApi::Handle(value));
  return handles;
}

kit::PathName PhonebookDirectoryIn(const kit::PathName& folder) {
  return folder.Append(L"Microsoft\\Network\\Connections\\Pbk");
}

kit::PathName PhonebookIn(const kit::PathName& folder) {
  return PhonebookDirectoryIn(folder).Append(L"rasphone.pbk");
}

// The roaming and the all-users application-data folders are scratch
// folders, RAS is the fake, and every line the RAS code logs is kept.
class RasUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    roaming_ = scratch_.Append(L"roaming");
    common_ = scratch_.Append(L"common");
    ASSERT_TRUE(kit::CreateDirectoryAndGetError(roaming_, nullptr));
    ASSERT_TRUE(kit::CreateDirectoryAndGetError(common_, nullptr));
    roaming_override_.emplace(kit::GetPathLookup(), kit::PATH_ROAMING_APP_DATA,
                              roaming_);
    common_override_.emplace(kit::GetPathLookup(), kit::PATH_COMMON_APP_DATA,
                             common_);
    ras_.SetCredentials(kUser, kPassword);
    ras_.SetErrorText(610, kText610);
    ras_.SetErrorText(623, kText623);
    ras_.SetErrorText(668, kText668);
    ras_.SetErrorText(691, kText691);
    ras_.SetErrorText(756, kText756);
    kit::SetVlogModuleLevel("ras_utils_win", 2);
  }

  void TearDown() override {
    kit::ClearVlogModuleLevels();
    common_override_.reset();
    roaming_override_.reset();
  }

  static kit::PathName MakePhonebook(const kit::PathName& folder) {
    const kit::PathName directory = PhonebookDirectoryIn(folder);
    EXPECT_TRUE(kit::CreateDirectoryAndGetError(directory, nullptr));
    const kit::PathName file = directory.Append(L"rasphone.pbk");
    kit::OpenedFile opened(
        file, kit::OpenedFile::FLAG_CREATE | kit::OpenedFile::FLAG_WRITE);
    EXPECT_TRUE(opened.IsValid());
    constexpr char kEntryText[] = "[Kestrav Vpn]\r\nType=2\r\n";
    DWORD written = 0;
    EXPECT_TRUE(::WriteFile(opened.handle(), kEntryText, sizeof(kEntryText) - 1,
                            &written, nullptr));
    return file;
  }

  // Whether a whole line reads `text`: a peer's reader of the log sees every
  // character, so none may differ.
  bool Logged(kit::LogSeverity severity, std::string_view text) const {
    const std::vector<std::string> lines = log_.lines();
    const std::vector<kit::LogSeverity> severities = log_.severities();
    for (size_t i = 0; i < lines.size(); ++i) {
      if (severities[i] == severity && lines[i] == text) return true;
    }
    ADD_FAILURE() << "no line \"" << text << "\" in:\n" << log_.text();
    return false;
  }

  int ErrorLines() const {
    int count = 0;
    for (kit::LogSeverity severity : log_.severities()) {
      count += severity >= kit::LOG_ERROR;
    }
    return count;
  }

  FakeRasApi ras_;
  ScopedRasApiOverride ras_override_{&ras_};
  kit::test_support::ScratchDir scratch_;
  kit::PathName roaming_;
  kit::PathName common_;
  std::optional<kit::ScopedPathOverride> roaming_override_;
  std::optional<kit::ScopedPathOverride> common_override_;
  // Every line down to the RAS code's verbose level 2 (severity -2).
  kit::test_support::ScopedLogCapture log_{-2};
};

// ---- CheckConnection ----

struct CheckCase {
  const char* name;
  std::vector<FakeRasApi::Connection> connections;
  // Connections that appear between the size query and the enumeration.
  std::vector<FakeRasApi::Connection> arriving;
  std::vector<DWORD> enum_answers;
  std::wstring entry_name;
  CheckConnectionResult expected;
};

void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

class CheckConnectionTest : public RasUtilsTest,
                            public ::testing::WithParamInterface<CheckCase> {};

TEST_P(CheckConnectionTest, GivesTheStateOfTheEntryWithExactlyThatName) {
  const CheckCase& c = GetParam();
  for (const auto& connection : c.connections) ras_.AddConnection(connection);
  for (const auto& connection : c.arriving) {
    ras_.AddConnectionAfterNextSizeAnswer(connection);
  }
  ras_.ScriptEnumConnections(c.enum_answers);
  EXPECT_EQ(CheckConnection(c.entry_name), c.expected);
  EXPECT_TRUE(ras_.hang_ups().empty());
  EXPECT_TRUE(ras_.dials().empty());
}

const CheckCase kCheckCases[] = {
    {"NoConnections", {}, {}, {}, kEntry, CheckConnectionResult::DISCONNECTED},
    {"Connected",
     {Connection(kEntry, RASCS_Connected, 1)},
     {},
     {},
     kEntry,
     CheckConnectionResult::CONNECTED},
    {"ConnectDevice",
     {Connection(kEntry, RASCS_ConnectDevice, 1)},
     {},
     {},
     kEntry,
     CheckConnectionResult::CONNECTING},
    {"Disconnected",
     {Connection(kEntry, RASCS_Disconnected, 1)},
     {},
     {},
     kEntry,
     CheckConnectionResult::DISCONNECTED},
    {"AuthenticateReadsAsDisconnected",
     {Connection(kEntry, RASCS_Authenticate, 1)},
     {},
     {},
     kEntry,
     CheckConnectionResult::DISCONNECTED},
    {"OpenPortReadsAsDisconnected",
     {Connection(kEntry, RASCS_OpenPort, 1)},
     {},
     {},
     kEntry,
     CheckConnectionResult::DISCONNECTED},
    {"NameInAnotherLetterCase",
     {Connection(L"kestrav vpn", RASCS_Connected, 1)},
     {},
     {},
     kEntry,
     CheckConnectionResult::DISCONNECTED},
    {"LongerNameDoesNotMatch",
     {Connection(L"Kestrav Vpn 2", RASCS_Connected, 1)},
     {},
     {},
     kEntry,
     CheckConnectionResult::DISCONNECTED},
    {"SecondOfTwoConnections",
     {Connection(L"Office", RASCS_Connected, 1),
      Connection(kEntry, RASCS_ConnectDevice, 2)},
     {},
     {},
     kEntry,
     CheckConnectionResult::CONNECTING},
    {"FirstOfTwoWithTheNameDecides",
     {Connection(kEntry, RASCS_Disconnected, 1),
      Connection(kEntry, RASCS_Connected, 2)},
     {},
     {},
     kEntry,
     CheckConnectionResult::DISCONNECTED},
    {"ListGrowsBetweenSizeQueryAndEnumeration",
     {Connection(L"Office", RASCS_Connected, 1)},
     {Connection(kEntry, RASCS_Connected, 2)},
     {},
     kEntry,
     CheckConnectionResult::CONNECTED},
    {"SizeQueryFails",
     {Connection(kEntry, RASCS_Connected, 1)},
     {},
     {ERROR_INVALID_PARAMETER},
     kEntry,
     CheckConnectionResult::DISCONNECTED},
    {"EnumerationFails",
     {Connection(kEntry, RASCS_Connected, 1)},
     {},
     {0, 610},
     kEntry,
     CheckConnectionResult::DISCONNECTED},
    {"EmptyName",
     {Connection(L"", RASCS_Connected, 1)},
     {},
     {},
     L"",
     CheckConnectionResult::DISCONNECTED},
};

INSTANTIATE_TEST_SUITE_P(Cases, CheckConnectionTest,
                         ::testing::ValuesIn(kCheckCases),
                         [](const auto& info) { return info.param.name; });

TEST_F(RasUtilsTest, ConnectedStateIsLoggedAtVerboseTwo) {
  ras_.AddConnection(Connection(kEntry, RASCS_Connected, 1));
  EXPECT_EQ(CheckConnection(kEntry), CheckConnectionResult::CONNECTED);
  EXPECT_TRUE(Logged(-2, "Check connection state for Kestrav Vpn"));
  EXPECT_TRUE(Logged(-2, "Connected"));
}

TEST_F(RasUtilsTest, NoConnectionIsLoggedAtVerboseTwo) {
  EXPECT_EQ(CheckConnection(kEntry), CheckConnectionResult::DISCONNECTED);
  EXPECT_TRUE(Logged(-2, " There is no active connections."));
}

TEST_F(RasUtilsTest, AFailedStatusQueryIsAnErrorAndReadsAsDisconnected) {
  FakeRasApi::Connection connection = Connection(kEntry, RASCS_Connected, 1);
  connection.status_error = ERROR_INVALID_HANDLE;
  ras_.AddConnection(connection);
  EXPECT_EQ(CheckConnection(kEntry), CheckConnectionResult::DISCONNECTED);
  EXPECT_TRUE(Logged(kit::LOG_ERROR, "RasGetConnectStatus failed: Error = 6"));
}

TEST_F(RasUtilsTest, AListThatKeepsGrowingIsGivenUpAfterThreeEnumerations) {
  ras_.AddConnection(Connection(kEntry, RASCS_Connected, 1));
  ras_.ScriptEnumConnections({0, kRasErrorBufferTooSmall,
                              kRasErrorBufferTooSmall,
                              kRasErrorBufferTooSmall});
  EXPECT_EQ(CheckConnection(kEntry), CheckConnectionResult::DISCONNECTED);
  EXPECT_EQ(ras_.enum_connections_calls(), 4);
}

TEST_F(RasUtilsTest, TwoRecordsAreReadThroughTheWindows10RecordSize) {
  ras_.AddConnection(Connection(L"Office", RASCS_Disconnected, 0x11));
  ras_.AddConnection(Connection(kEntry, RASCS_Connected, 0x22));

  // Read through the seam's record, the second entry is whole.
  std::vector<RasConnection> records(2);
  records[0].dwSize = sizeof(RasConnection);
  DWORD bytes = sizeof(RasConnection) * 2;
  DWORD count = 0;
  ASSERT_EQ(ras_.EnumConnections(records.data(), &bytes, &count), 0u);
  ASSERT_EQ(count, 2u);
  EXPECT_EQ(std::wstring(records[1].szEntryName), kEntry);
  EXPECT_EQ(records[1].hrasconn, FakeRasApi::Handle(0x22));
  // The toolchain's shorter record would step into the middle of the first
  // one and read neither the name nor the handle.
  if (sizeof(RASCONNW) != sizeof(RasConnection)) {
    const auto* misread = reinterpret_cast<const RASCONNW*>(records.data());
    EXPECT_NE(
        std::wstring(misread[1].szEntryName,
                     ::wcsnlen(misread[1].szEntryName, RAS_MaxEntryName + 1)),
        kEntry);
    EXPECT_NE(misread[1].hrasconn, FakeRasApi::Handle(0x22));
  }

  // And so the operations find the second connection.
  EXPECT_EQ(CheckConnection(kEntry), CheckConnectionResult::CONNECTED);
  EXPECT_TRUE(DisconnectEntry(kEntry).success);
  EXPECT_EQ(ras_.hang_ups(), Handles({0x22}));
}

// ---- The phone book ----

TEST_F(RasUtilsTest, TheUsersPhonebookComesFirst) {
  const kit::PathName users = MakePhonebook(roaming_);
  MakePhonebook(common_);
  std::string error = "stale";
  EXPECT_EQ(GetPhonebookPath(kEntry, &error), users);
  EXPECT_THAT(error, IsEmpty());
}

TEST_F(RasUtilsTest, TheAllUsersPhonebookIsTheFallback) {
  const kit::PathName all_users = MakePhonebook(common_);
  std::string error;
  EXPECT_EQ(GetPhonebookPath(kEntry, &error), all_users);
  EXPECT_THAT(error, IsEmpty());
  EXPECT_TRUE(Logged(
      -2,
      "TryGetPhonebookPath : did not find phone book "
      "directory at \"" +
          kit::WideToUTF8(PhonebookDirectoryIn(roaming_).value()) + "\""));
}

TEST_F(RasUtilsTest, WithNoPhonebookAnEmptyOneIsCreatedUnderRoaming) {
  std::string error;
  const kit::PathName created = GetPhonebookPath(kEntry, &error);
  EXPECT_EQ(created, PhonebookIn(roaming_));
  kit::FileInfo info;
  ASSERT_TRUE(kit::GetFileInfo(created, &info));
  EXPECT_FALSE(info.is_directory);
  EXPECT_EQ(info.size, 0);
  EXPECT_EQ(error,
            "failed to get phonebook path from ALLUSERSPROFILE and APPDATA");
  EXPECT_FALSE(kit::PathExists(PhonebookDirectoryIn(common_)));
  EXPECT_TRUE(Logged(
      -2,
      "GetPhonebookPath : did not find phone book file. This is required "
      "to add the VPN entry. Try to create empty pbk file instead."));
}

TEST_F(RasUtilsTest, APhonebookThatAppearsMeanwhileIsNotEmptied) {
  // Another program writes its phone book after the look found none and
  // before the empty one is made.
  kit::PathName appeared;
  const ScopedPhonebookFileOpenerOverride opener(
      [&](const kit::PathName& path, uint32_t flags) {
        appeared = MakePhonebook(roaming_);
        return kit::OpenedFile(path, flags);
      });
  std::string error;
  const kit::PathName path = GetPhonebookPath(kEntry, &error);
  EXPECT_EQ(path, PhonebookIn(roaming_));
  EXPECT_EQ(appeared, path);
  kit::FileInfo info;
  ASSERT_TRUE(kit::GetFileInfo(path, &info));
  EXPECT_EQ(info.size, 23);  // "[Kestrav Vpn]\r\nType=2\r\n", kept.
}

TEST_F(RasUtilsTest, ADirectoryWithoutTheFileIsNoPhonebook) {
  ASSERT_TRUE(
      kit::CreateDirectoryAndGetError(PhonebookDirectoryIn(roaming_), nullptr));
  EXPECT_TRUE(TryGetPhonebookPath(kit::PATH_ROAMING_APP_DATA, kEntry).empty());
  EXPECT_TRUE(
      Logged(-2, "TryGetPhonebookPath : did not find phone book file at " +
                     kit::WideToUTF8(PhonebookIn(roaming_).value())));
}

TEST_F(RasUtilsTest, APhonebookThatCannotBeCreatedGivesNoPath) {
  // A file where the roaming folder's "Microsoft" directory should be.
  kit::OpenedFile blocker(
      roaming_.Append(L"Microsoft"),
      kit::OpenedFile::FLAG_CREATE | kit::OpenedFile::FLAG_WRITE);
  ASSERT_TRUE(blocker.IsValid());
  blocker.Close();
  std::string error;
  EXPECT_TRUE(GetPhonebookPath(kEntry, &error).empty());
  EXPECT_EQ(error,
            "failed to get phonebook path from ALLUSERSPROFILE and APPDATA");
}

struct ValidationCase {
  const char* name;
  DWORD validation;
  const char* log;
};

void PrintTo(const ValidationCase& c, std::ostream* os) { *os << c.name; }

class PhonebookValidationTest
    : public RasUtilsTest,
      public ::testing::WithParamInterface<ValidationCase> {};

TEST_P(PhonebookValidationTest, APhonebookIsReturnedWhateverItHolds) {
  const kit::PathName phonebook = MakePhonebook(roaming_);
  ras_.SetValidationResult(GetParam().validation);
  EXPECT_EQ(TryGetPhonebookPath(kit::PATH_ROAMING_APP_DATA, kEntry), phonebook);
  EXPECT_EQ(ras_.validation_calls(), 1);
  EXPECT_TRUE(Logged(-2, "TryGetPhonebookPath : phone book found at " +
                             kit::WideToUTF8(phonebook.value()) +
                             GetParam().log));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PhonebookValidationTest,
    ::testing::Values(
        ValidationCase{"HoldsTheEntry", ERROR_ALREADY_EXISTS,
                       ", and it holds the entry \"Kestrav Vpn\""},
        ValidationCase{"LacksTheEntry", 0,
                       ", but it does not hold the entry \"Kestrav Vpn\""},
        ValidationCase{"ValidationFails", ERROR_INVALID_NAME,
                       ", and validating the entry \"Kestrav Vpn\" failed "
                       "with error 123"}),
    [](const auto& info) { return info.param.name; });

TEST_F(RasUtilsTest, WithoutVerboseLoggingThePhonebookIsNotValidated) {
  kit::ClearVlogModuleLevels();
  // The fixture's capture lowered the level for every file; the capture puts
  // its level back when it goes.
  kit::SetMinLogLevel(kit::LOG_INFO);
  const kit::PathName phonebook = MakePhonebook(roaming_);
  EXPECT_EQ(TryGetPhonebookPath(kit::PATH_ROAMING_APP_DATA, kEntry), phonebook);
  EXPECT_EQ(ras_.validation_calls(), 0);
}

// ---- ConnectEntry ----

enum class Phonebook { kUsers, kAllUsers, kNone, kUncreatable };

struct ConnectCase {
  const char* name;
  Phonebook phonebook;
  std::vector<FakeRasApi::Connection> connections;
  DWORD credentials_error;
  DWORD dial_error;
  uintptr_t dial_handle;
  DWORD hang_up_error;
  bool success;
  std::string description;
  bool dialled;
  std::vector<uintptr_t> hang_ups;
};

void PrintTo(const ConnectCase& c, std::ostream* os) { *os << c.name; }

class ConnectEntryTest : public RasUtilsTest,
                         public ::testing::WithParamInterface<ConnectCase> {};

TEST_P(ConnectEntryTest, DialsOnlyWhenNeededAndDescribesEachFailure) {
  const ConnectCase& c = GetParam();
  kit::PathName expected_phonebook;
  switch (c.phonebook) {
    case Phonebook::kUsers:
      expected_phonebook = MakePhonebook(roaming_);
      break;
    case Phonebook::kAllUsers:
      expected_phonebook = MakePhonebook(common_);
      break;
    case Phonebook::kNone:
      expected_phonebook = PhonebookIn(roaming_);
      break;
    case Phonebook::kUncreatable:
      ASSERT_TRUE(kit::OpenedFile(roaming_.Append(L"Microsoft"),
                                  kit::OpenedFile::FLAG_CREATE |
                                      kit::OpenedFile::FLAG_WRITE)
                      .IsValid());
      break;
  }
  for (const auto& connection : c.connections) ras_.AddConnection(connection);
  ras_.FailCredentials(c.credentials_error);
  ras_.SetDialResult(c.dial_error, FakeRasApi::Handle(c.dial_handle));
  ras_.FailHangUp(c.hang_up_error);

  const RasOperationResult result = ConnectEntry(kEntry);

  EXPECT_EQ(result.success, c.success);
  EXPECT_EQ(result.error_description, c.description);
  ASSERT_EQ(ras_.dials().size(), c.dialled ? 1u : 0u);
  if (c.dialled) {
    EXPECT_EQ(ras_.dials()[0].phonebook, expected_phonebook.value());
  }
  EXPECT_EQ(ras_.hang_ups(), Handles(c.hang_ups));
  for (const std::string& line : log_.lines()) {
    EXPECT_THAT(line, ::testing::Not(HasSubstr(Utf8(kPassword))));
  }
}

const ConnectCase kConnectCases[] = {
    {"AlreadyConnected",
     Phonebook::kUsers,
     {Connection(kEntry, RASCS_Connected, 1)},
     0,
     0,
     0,
     0,
     true,
     "",
     false,
     {}},
    {"AlreadyConnecting",
     Phonebook::kUsers,
     {Connection(kEntry, RASCS_ConnectDevice, 1)},
     0,
     0,
     0,
     0,
     true,
     "",
     false,
     {}},
    {"AuthenticatingEntryIsDialledAgain",
     Phonebook::kUsers,
     {Connection(kEntry, RASCS_Authenticate, 1)},
     0,
     0,
     7,
     0,
     true,
     "",
     true,
     {}},
    {"UsersPhonebook", Phonebook::kUsers, {}, 0, 0, 7, 0, true, "", true, {}},
    {"AllUsersPhonebook",
     Phonebook::kAllUsers,
     {},
     0,
     0,
     7,
     0,
     true,
     "",
     true,
     {}},
    {"NoPhonebookAnywhere",
     Phonebook::kNone,
     {},
     0,
     0,
     7,
     0,
     true,
     "",
     true,
     {}},
    {"PhonebookCannotBeCreated",
     Phonebook::kUncreatable,
     {},
     0,
     0,
     7,
     0,
     false,
     "GetPhonebookPath() from ConnectEntry() - failed to get phonebook path "
     "from ALLUSERSPROFILE and APPDATA",
     false,
     {}},
    {"CredentialsFail",
     Phonebook::kUsers,
     {},
     623,
     0,
     7,
     0,
     false,
     "RasGetCredentials() - " + Utf8(kText623),
     false,
     {}},
    {"DialDeniedHangsUpWhatTheDialMade",
     Phonebook::kUsers,
     {},
     0,
     691,
     7,
     0,
     false,
     "RasDial() - " + Utf8(kText691),
     true,
     {7}},
    {"DialDeniedAndHangUpFails",
     Phonebook::kUsers,
     {},
     0,
     691,
     7,
     668,
     false,
     "RasDial() - " + Utf8(kText691) + ", RasHangUp() - " + Utf8(kText668),
     true,
     {7}},
    {"DialFailsWithoutAConnection",
     Phonebook::kUsers,
     {},
     0,
     691,
     0,
     668,
     false,
     "RasDial() - " + Utf8(kText691),
     true,
     {}},
    {"AlreadyBeingDialled",
     Phonebook::kUsers,
     {},
     0,
     756,
     7,
     0,
     true,
     "",
     true,
     {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ConnectEntryTest,
                         ::testing::ValuesIn(kConnectCases),
                         [](const auto& info) { return info.param.name; });

TEST_F(RasUtilsTest, ConnectEntryDialsWithTheStoredCredentials) {
  const kit::PathName phonebook = MakePhonebook(roaming_);
  ASSERT_TRUE(ConnectEntry(kEntry).success);

  ASSERT_EQ(ras_.credentials_calls().size(), 1u);
  const FakeRasApi::CredentialsCall& asked = ras_.credentials_calls()[0];
  EXPECT_EQ(asked.phonebook, phonebook.value());
  EXPECT_EQ(asked.entry_name, kEntry);
  EXPECT_EQ(asked.size, 1068u);
  EXPECT_EQ(asked.mask, static_cast<DWORD>(RASCM_UserName | RASCM_Password));

  ASSERT_EQ(ras_.dials().size(), 1u);
  const FakeRasApi::DialCall& dial = ras_.dials()[0];
  EXPECT_EQ(dial.params_size, 2120u);
  EXPECT_EQ(dial.entry_name, kEntry);
  EXPECT_EQ(dial.user_name, kUser);
  EXPECT_EQ(dial.password, kPassword);
  EXPECT_EQ(dial.domain, L"*");
  EXPECT_TRUE(Logged(-2, "ConnectEntry : Connecting to Kestrav Vpn"));
}

TEST_F(RasUtilsTest, ConnectEntryCreatesAnEmptyPhonebookWhenThereIsNone) {
  ASSERT_TRUE(ConnectEntry(kEntry).success);
  kit::FileInfo info;
  ASSERT_TRUE(kit::GetFileInfo(PhonebookIn(roaming_), &info));
  EXPECT_EQ(info.size, 0);
}

// ---- DisconnectEntry ----

struct DisconnectCase {
  const char* name;
  std::vector<FakeRasApi::Connection> connections;
  std::vector<FakeRasApi::Connection> arriving;
  std::vector<DWORD> enum_answers;
  DWORD hang_up_error;
  bool success;
  std::string description;
  std::vector<uintptr_t> hang_ups;
};

void PrintTo(const DisconnectCase& c, std::ostream* os) { *os << c.name; }

class DisconnectEntryTest
    : public RasUtilsTest,
      public ::testing::WithParamInterface<DisconnectCase> {};

TEST_P(DisconnectEntryTest, HangsUpOnlyTheVpnConnectionOfExactlyThatName) {
  const DisconnectCase& c = GetParam();
  for (const auto& connection : c.connections) ras_.AddConnection(connection);
  for (const auto& connection : c.arriving) {
    ras_.AddConnectionAfterNextSizeAnswer(connection);
  }
  ras_.ScriptEnumConnections(c.enum_answers);
  ras_.FailHangUp(c.hang_up_error);

  const RasOperationResult result = DisconnectEntry(kEntry);

  EXPECT_EQ(result.success, c.success);
  EXPECT_EQ(result.error_description, c.description);
  EXPECT_EQ(ras_.hang_ups(), Handles(c.hang_ups));
}

const DisconnectCase kDisconnectCases[] = {
    {"NoConnections", {}, {}, {}, 0, true, "", {}},
    {"TheEntry",
     {Connection(kEntry, RASCS_Connected, 1)},
     {},
     {},
     0,
     true,
     "",
     {1}},
    {"TheEntryWhileConnecting",
     {Connection(kEntry, RASCS_ConnectDevice, 1)},
     {},
     {},
     0,
     true,
     "",
     {1}},
    {"SameNameOnAnotherDevice",
     {Connection(kEntry, RASCS_Connected, 1, L"modem")},
     {},
     {},
     0,
     true,
     "",
     {}},
    {"AnotherName",
     {Connection(L"Office", RASCS_Connected, 1)},
     {},
     {},
     0,
     true,
     "",
     {}},
    {"NameInAnotherLetterCase",
     {Connection(L"KESTRAV VPN", RASCS_Connected, 1)},
     {},
     {},
     0,
     true,
     "",
     {}},
    {"VpnAfterAnotherDeviceOfTheName",
     {Connection(kEntry, RASCS_Connected, 1, L"modem"),
      Connection(kEntry, RASCS_Connected, 2)},
     {},
     {},
     0,
     true,
     "",
     {2}},
    {"OnlyTheFirstMatch",
     {Connection(kEntry, RASCS_Connected, 1),
      Connection(kEntry, RASCS_Connected, 2)},
     {},
     {},
     0,
     true,
     "",
     {1}},
    {"ListGrowsBetweenSizeQueryAndEnumeration",
     {Connection(L"Office", RASCS_Connected, 1)},
     {Connection(kEntry, RASCS_Connected, 2)},
     {},
     0,
     true,
     "",
     {2}},
    {"HangUpFails",
     {Connection(kEntry, RASCS_Connected, 1)},
     {},
     {},
     668,
     false,
     "RasHangUp() - " + Utf8(kText668),
     {1}},
    {"EnumerationFails",
     {Connection(kEntry, RASCS_Connected, 1)},
     {},
     {0, 610},
     0,
     false,
     "RasEnumConnection() - " + Utf8(kText610),
     {}},
    {"SizeQueryFails",
     {Connection(kEntry, RASCS_Connected, 1)},
     {},
     {ERROR_INVALID_PARAMETER},
     0,
     false,
     "The operation failed to acquire the buffer size at DisconnectEntry().",
     {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, DisconnectEntryTest,
                         ::testing::ValuesIn(kDisconnectCases),
                         [](const auto& info) { return info.param.name; });

TEST_F(RasUtilsTest, DisconnectEntryLogsTheConnectionsItSees) {
  ras_.AddConnection(Connection(L"Office", RASCS_Connected, 1, L"modem"));
  ras_.AddConnection(Connection(kEntry, RASCS_Connected, 2));
  ASSERT_TRUE(DisconnectEntry(kEntry).success);
  EXPECT_TRUE(Logged(-2,
                     "DisconnectEntry : The following RAS connections are "
                     "currently active:2"));
  EXPECT_TRUE(Logged(-2, "DisconnectEntry : Office, modem"));
  EXPECT_TRUE(Logged(-2, "DisconnectEntry : Kestrav Vpn, vpn"));
  EXPECT_TRUE(Logged(-2, "DisconnectEntry : Disconnect... Kestrav Vpn"));
}

// ---- Error texts and results ----

struct ErrorTextCase {
  const char* name;
  DWORD code;
  // Whether the fake's RAS text is the answer.
  bool ras_text;
};

void PrintTo(const ErrorTextCase& c, std::ostream* os) { *os << c.name; }

class RasErrorTextTest : public RasUtilsTest,
                         public ::testing::WithParamInterface<ErrorTextCase> {};

TEST_P(RasErrorTextTest, RasTextsAreAskedOnlyForTheRasRange) {
  constexpr wchar_t kText[] = L"A RAS text.";
  ras_.SetErrorText(GetParam().code, kText);
  const std::string text = RasErrorText(GetParam().code);
  if (GetParam().ras_text) {
    EXPECT_EQ(text, Utf8(kText));
    EXPECT_EQ(ErrorLines(), 0);
  } else {
    EXPECT_NE(text, Utf8(kText));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RasErrorTextTest,
    ::testing::Values(ErrorTextCase{"BelowTheRange", 600, false},
                      ErrorTextCase{"FirstOfTheRange", 601, true},
                      ErrorTextCase{"Denied", 691, true},
                      ErrorTextCase{"LastOfTheRange", 877, true},
                      ErrorTextCase{"AboveTheRange", 878, false}),
    [](const auto& info) { return info.param.name; });

TEST_F(RasUtilsTest, ASystemErrorGivesTheSystemTextAndIsLoggedAsAnError) {
  const std::string text = RasErrorText(ERROR_ACCESS_DENIED);
  EXPECT_EQ(text, kit::SystemErrorText(ERROR_ACCESS_DENIED));
  EXPECT_FALSE(text.empty());
  EXPECT_EQ(text.find('\n'), std::string::npos);
  EXPECT_TRUE(Logged(kit::LOG_ERROR, "Error 5: " + text));
}

TEST_F(RasUtilsTest, ACodeWithoutAnyTextGivesAnEmptyTextAndNoError) {
  EXPECT_EQ(RasErrorText(0x2000F00D), "");
  EXPECT_EQ(ErrorLines(), 0);
}

// ---- RemoveEntry ----

struct RemoveCase {
  const char* name;
  Phonebook phonebook;  // kUsers, kAllUsers or kNone
  std::vector<FakeRasApi::Connection> connections;
  DWORD hang_up_error;
  DWORD delete_error;
  bool success;
  std::string description;
  std::vector<uintptr_t> hang_ups;
};

void PrintTo(const RemoveCase& c, std::ostream* os) { *os << c.name; }

class RemoveEntryTest : public RasUtilsTest,
                        public ::testing::WithParamInterface<RemoveCase> {};

TEST_P(RemoveEntryTest, DeletesFromTheHoldingPhonebookAndNeverCreatesOne) {
  const RemoveCase& c = GetParam();
  kit::PathName phonebook;
  if (c.phonebook == Phonebook::kUsers) phonebook = MakePhonebook(roaming_);
  if (c.phonebook == Phonebook::kAllUsers) phonebook = MakePhonebook(common_);
  for (const auto& connection : c.connections) ras_.AddConnection(connection);
  ras_.FailHangUp(c.hang_up_error);
  ras_.SetDeleteEntryResult(c.delete_error);

  const RasOperationResult result = RemoveEntry(kEntry);

  EXPECT_EQ(result.success, c.success);
  EXPECT_EQ(result.error_description, c.description);
  EXPECT_EQ(ras_.hang_ups(), Handles(c.hang_ups));
  if (c.phonebook == Phonebook::kNone) {
    EXPECT_THAT(ras_.deleted_entries(), IsEmpty());
    EXPECT_FALSE(kit::PathExists(roaming_.Append(L"Microsoft")));
    EXPECT_FALSE(kit::PathExists(common_.Append(L"Microsoft")));
  } else {
    EXPECT_EQ(ras_.deleted_entries(),
              std::vector<std::wstring>{phonebook.value() + L"|" + kEntry});
  }
  if (c.hang_up_error != 0) {
    EXPECT_TRUE(Logged(-2,
                       "RemoveEntry: Unable to disconnect Kestrav Vpn, "
                       "error:RasHangUp() - " +
                           Utf8(kText668)));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RemoveEntryTest,
    ::testing::Values(
        RemoveCase{"NotConnectedInTheUsersBook",
                   Phonebook::kUsers,
                   {},
                   0,
                   0,
                   true,
                   "",
                   {}},
        RemoveCase{"ConnectedInTheAllUsersBook",
                   Phonebook::kAllUsers,
                   {Connection(kEntry, RASCS_Connected, 3)},
                   0,
                   0,
                   true,
                   "",
                   {3}},
        RemoveCase{"AFailedHangUpStillDeletes",
                   Phonebook::kUsers,
                   {Connection(kEntry, RASCS_Connected, 3)},
                   668,
                   0,
                   true,
                   "",
                   {3}},
        RemoveCase{"AFailedDeletionIsDescribed",
                   Phonebook::kUsers,
                   {},
                   0,
                   623,
                   false,
                   "RasDeleteEntry() - " + Utf8(kText623),
                   {}},
        RemoveCase{"NoPhonebookTouchesNothing",
                   Phonebook::kNone,
                   {Connection(kEntry, RASCS_Connected, 3)},
                   0,
                   0,
                   false,
                   "GetPhonebookPath() from RemoveEntry() - failed to get "
                   "phonebook path from ALLUSERSPROFILE and APPDATA",
                   {}}),
    [](const auto& info) { return info.param.name; });

TEST(MakeRasResultTest, JoinsTheOperationAndTheText) {
  const RasOperationResult named = MakeRasResult("text", "RasDial()");
  EXPECT_FALSE(named.success);
  EXPECT_EQ(named.error_description, "RasDial() - text");
  const RasOperationResult bare = MakeRasResult("text", "");
  EXPECT_FALSE(bare.success);
  EXPECT_EQ(bare.error_description, "text");
}

}  // namespace
}  // namespace vpn
