#include "installer/setup/msi/display_version_switch_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>

#include "installer/setup/msi/msi_mutex_calls_win.h"
#include "installer/setup/msi/testing/msi_package_keys_win.h"
#include "installer/setup/msi/testing/recording_msi_mutex_calls_win.h"
#include "kit/path_name.h"
#include "kit/string_conversions.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/testing/scratch_dir.h"

namespace installer {
namespace {

using test_support::ScopedMsiPackageKeys;

TEST(ParseUnsignedSwitchValueTest, OnlyAWholeUnsignedDecimalCounts) {
  const struct {
    const char* text;
    uint64_t value;
  } kCases[] = {
      {"", 0},
      {"0", 0},
      {"7", 7},
      {"1234", 1234},
      {"18446744073709551615", UINT64_MAX},
      {"18446744073709551616", 0},
      {"-1", 0},
      {"+5", 0},
      {" 5", 0},
      {"5 ", 0},
      {"5x", 0},
      {"0x10", 0},
  };
  for (const auto& test_case : kCases) {
    EXPECT_EQ(ParseUnsignedSwitchValue(test_case.text), test_case.value)
        << test_case.text;
  }
}

uint64_t NumberOf(HANDLE handle) { return reinterpret_cast<uintptr_t>(handle); }

bool IsOpen(HANDLE handle) {
  DWORD flags = 0;
  return ::GetHandleInformation(handle, &flags);
}

TEST(TakeStartupEventTest, AnEventOfThisProcessIsOwned) {
  HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(event, nullptr);
  {
    const kit::OwnedHandle owned = TakeStartupEvent(NumberOf(event));
    EXPECT_EQ(owned.get(), event);
  }
  EXPECT_FALSE(IsOpen(event));
}

// A wrong number must not make the child set and close an object of its own
// that is no event.
TEST(TakeStartupEventTest, AHandleOfAnotherTypeIsLeftOpenAndUnowned) {
  kit::test_support::ScratchDir scratch;
  const kit::PathName file = scratch.path().Append(L"own.txt");
  const kit::OwnedHandle handle(
      ::CreateFileW(file.value().c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                    nullptr, CREATE_ALWAYS, 0, nullptr));
  ASSERT_TRUE(handle.is_valid());
  kit::test_support::ScopedLogCapture log;
  EXPECT_FALSE(TakeStartupEvent(NumberOf(handle.get())).is_valid());
  EXPECT_TRUE(IsOpen(handle.get()));
  EXPECT_NE(log.text().find("not an event"), std::string::npos);
}

TEST(TakeStartupEventTest, NoHandleNumbersAreNone) {
  kit::test_support::ScopedLogCapture log;
  EXPECT_FALSE(TakeStartupEvent(0).is_valid());
  for (int pseudo = -12; pseudo <= -1; ++pseudo) {
    EXPECT_FALSE(TakeStartupEvent(static_cast<uint64_t>(pseudo)).is_valid())
        << pseudo;
  }
  // A number no handle of this process has.
  EXPECT_FALSE(TakeStartupEvent(0x7ffffff0).is_valid());
}

class DisplayVersionSwitchTest : public ::testing::Test {
 protected:
  DisplayVersionSwitchTest() {
    for (const auto key : ScopedMsiPackageKeys::kAllKeys) keys_.Create(key);
  }

  static kit::CommandLineArgs Command(const std::wstring& product_code,
                                      const char* size = "4321") {
    kit::CommandLineArgs command(L"setup.exe");
    command.AppendSwitch("set-display-version-product", product_code);
    command.AppendSwitch("set-display-version-value", L"2.3.4.5");
    command.AppendSwitchASCII("set-estimated-size-value", size);
    return command;
  }

  test_support::RecordingMsiMutexCalls calls_;
  ScopedMsiMutexCallsOverride override_calls_{&calls_};
  ScopedMsiPackageKeys keys_;
};

TEST_F(DisplayVersionSwitchTest, UpdatesTheNamedPackageAndSignalsTheEvent) {
  const kit::OwnedHandle event(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  HANDLE child_event = nullptr;
  ASSERT_TRUE(::DuplicateHandle(::GetCurrentProcess(), event.get(),
                                ::GetCurrentProcess(), &child_event, 0, FALSE,
                                DUPLICATE_SAME_ACCESS));
  kit::CommandLineArgs command = Command(keys_.product_code());
  command.AppendSwitchASCII("startup-event-handle",
                            std::to_string(NumberOf(child_event)));

  EXPECT_EQ(HandleSetDisplayVersionSwitch(command), ERROR_SUCCESS);
  EXPECT_EQ(::WaitForSingleObject(event.get(), 0), WAIT_OBJECT_0);
  EXPECT_FALSE(IsOpen(child_event));
  for (const auto key : ScopedMsiPackageKeys::kAllKeys) {
    EXPECT_EQ(keys_.ReadString(key, L"DisplayVersion"), L"2.3.4.5");
    EXPECT_EQ(keys_.ReadDword(key, L"EstimatedSize"), 4321u);
  }
}

TEST_F(DisplayVersionSwitchTest, AMalformedOrOversizedSizeDeletesTheSize) {
  for (const char* size : {"12ab", "4294967296"}) {
    EXPECT_EQ(
        HandleSetDisplayVersionSwitch(Command(keys_.product_code(), size)),
        ERROR_SUCCESS);
    EXPECT_EQ(keys_.ReadDword(ScopedMsiPackageKeys::kInstallProperties,
                              L"EstimatedSize"),
              std::nullopt)
        << size;
    for (const auto key : ScopedMsiPackageKeys::kAllKeys) keys_.Create(key);
  }
}

TEST_F(DisplayVersionSwitchTest, ABadProductCodeIsRefusedAndChangesNothing) {
  const std::wstring before = keys_.Dump();
  const std::wstring code = keys_.product_code();
  for (const std::wstring& bad :
       {code.substr(0, 8) + L"\\" + code.substr(9), code.substr(1)}) {
    kit::test_support::ScopedLogCapture log;
    EXPECT_EQ(HandleSetDisplayVersionSwitch(Command(bad)),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(keys_.Dump(), before);
  }
}

}  // namespace
}  // namespace installer
