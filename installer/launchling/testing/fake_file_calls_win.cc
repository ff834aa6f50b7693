#include "installer/launchling/testing/fake_file_calls_win.h"

namespace launchling::test_support {

FakeFileCalls* FakeFileCalls::current_ = nullptr;

FakeFileCalls::FakeFileCalls()
    : override_(
          {&FakeFileCalls::WriteFile, &FakeFileCalls::SetFileInformation}) {
  current_ = this;
}

FakeFileCalls::~FakeFileCalls() { current_ = nullptr; }

BOOL WINAPI FakeFileCalls::WriteFile(HANDLE file, LPCVOID data, DWORD size,
                                     LPDWORD written, LPOVERLAPPED overlapped) {
  current_->writes.push_back({data, size});
  if (current_->writes.size() == current_->failing_write) {
    *written = 0;
    ::SetLastError(current_->write_error);
    return FALSE;
  }
  return ::WriteFile(file, data, size, written, overlapped);
}

BOOL WINAPI FakeFileCalls::SetFileInformation(
    HANDLE file, FILE_INFO_BY_HANDLE_CLASS info_class, LPVOID info,
    DWORD size) {
  if (info_class == FileBasicInfo) {
    current_->basic_infos.push_back(*static_cast<FILE_BASIC_INFO*>(info));
  }
  return ::SetFileInformationByHandle(file, info_class, info, size);
}

}  // namespace launchling::test_support
