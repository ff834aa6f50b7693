#ifndef INSTALLER_SETUP_MSI_TESTING_RECORDING_MSI_MUTEX_CALLS_WIN_H_
#define INSTALLER_SETUP_MSI_TESTING_RECORDING_MSI_MUTEX_CALLS_WIN_H_

// Test support: a Windows Installer mutex that is there or not as the test
// says, whose wait ends as the test says, with a journal of the calls.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "installer/setup/msi/msi_mutex_calls_win.h"

namespace installer::test_support {

class RecordingMsiMutexCalls : public MsiMutexCalls {
 public:
  RecordingMsiMutexCalls();
  ~RecordingMsiMutexCalls() override;

  // Whether OpenMutex finds the mutex (else ERROR_FILE_NOT_FOUND).
  void set_mutex_exists(bool exists) { mutex_exists_ = exists; }
  // What WaitForMutex returns; WAIT_FAILED comes with ERROR_INVALID_HANDLE.
  void set_wait_result(DWORD result) { wait_result_ = result; }
  // Runs inside WaitForMutex, before it returns: the moment the child
  // blocks.
  void set_on_wait(std::function<void()> on_wait) {
    on_wait_ = std::move(on_wait);
  }

  // "open <name>", "priority <class>", "wait", "release", "sleep <ms>", in
  // call order.
  const std::vector<std::string>& journal() const { return journal_; }

  kit::OwnedHandle OpenMutex(const wchar_t* name) override;
  DWORD WaitForMutex(HANDLE mutex) override;
  bool ReleaseMutex(HANDLE mutex) override;
  bool SetPriorityClass(DWORD priority_class) override;
  void Sleep(DWORD milliseconds) override;

 private:
  bool mutex_exists_ = false;
  DWORD wait_result_ = WAIT_OBJECT_0;
  std::function<void()> on_wait_;
  std::vector<std::string> journal_;
};

}  // namespace installer::test_support

#endif  // INSTALLER_SETUP_MSI_TESTING_RECORDING_MSI_MUTEX_CALLS_WIN_H_
