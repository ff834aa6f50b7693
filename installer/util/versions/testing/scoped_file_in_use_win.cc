#include "installer/util/versions/testing/scoped_file_in_use_win.h"

#include <gtest/gtest.h>

#include <string>

namespace installer::test_support {
namespace {

// Event names of their own for each holder: test programs run side by side.
std::wstring NewEventName(const wchar_t* what) {
  static int count = 0;
  return L"Local\\KestravTestFileHolder_" +
         std::to_wstring(::GetCurrentProcessId()) + L"_" +
         std::to_wstring(++count) + L"_" + what;
}

}  // namespace

ScopedFileInUse::ScopedFileInUse(const wchar_t* holder,
                                 const kit::PathName& path) {
  const std::wstring ready_name = NewEventName(L"ready");
  const std::wstring release_name = NewEventName(L"release");
  ready_ = ::CreateEventW(nullptr, TRUE, FALSE, ready_name.c_str());
  release_ = ::CreateEventW(nullptr, TRUE, FALSE, release_name.c_str());
  if (!ready_ || !release_) {
    ADD_FAILURE() << "cannot create the holder's events";
    return;
  }
  std::wstring command_line = L"\"" + std::wstring(holder) + L"\" \"" +
                              path.value() + L"\" " + ready_name + L" " +
                              release_name;
  STARTUPINFOW startup = {sizeof(startup)};
  PROCESS_INFORMATION process = {};
  if (!::CreateProcessW(holder, command_line.data(), nullptr, nullptr, FALSE, 0,
                        nullptr, nullptr, &startup, &process)) {
    ADD_FAILURE() << "cannot start the file holder";
    return;
  }
  ::CloseHandle(process.hThread);
  process_ = process.hProcess;
  // Either it holds the file, or it has given up and ended.
  const HANDLE waits[] = {ready_, process_};
  holding_ =
      ::WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0;
  EXPECT_TRUE(holding_) << "the file holder could not take the file";
}

ScopedFileInUse::~ScopedFileInUse() {
  if (release_) ::SetEvent(release_);
  if (process_) {
    ::WaitForSingleObject(process_, INFINITE);
    ::CloseHandle(process_);
  }
  if (ready_) ::CloseHandle(ready_);
  if (release_) ::CloseHandle(release_);
}

}  // namespace installer::test_support
