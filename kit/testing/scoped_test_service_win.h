#ifndef KIT_TESTING_SCOPED_TEST_SERVICE_WIN_H_
#define KIT_TESTING_SCOPED_TEST_SERVICE_WIN_H_

// Test support: the test service program installed in the system's Service
// Control Manager for the life of a scope, stopped and deleted afterwards.

#include <windows.h>

#include <memory>
#include <string>

#include "kit/win/service_control_manager.h"

namespace kit::test_support {

// Installs `program` (the test service program, a host path with forward
// slashes is fine) as the demand-start service `name`, run with `mode` (one
// of its switches, or empty). Test names are the caller's own, so that
// parallel test processes never meet. A service that does not stop when
// asked is ended by force when the scope ends.
class ScopedTestService {
 public:
  ScopedTestService(const std::wstring& program, const std::wstring& name,
                    const std::wstring& mode = L"");
  // For a program that takes no name argument: installs the demand-start
  // service `name` to run `command_line` as it is (the program and its
  // switches, quoted as the service manager should split them).
  struct CommandLine {
    std::wstring text;
  };
  ScopedTestService(const CommandLine& command_line, const std::wstring& name);
  // For a service that the code under test installs under `name` itself:
  // nothing is created here, and whatever holds the name when the scope ends
  // is stopped (ended by force if need be) and deleted, so that a failing
  // test leaves no service behind.
  struct InstalledByTheTest {};
  ScopedTestService(InstalledByTheTest, const std::wstring& name);
  ScopedTestService(const ScopedTestService&) = delete;
  ScopedTestService& operator=(const ScopedTestService&) = delete;
  ~ScopedTestService();

  // Whether the service was installed here (never for InstalledByTheTest).
  bool installed() const { return service_.is_valid(); }
  const std::wstring& name() const { return name_; }
  // Starts the service without waiting for any state.
  bool Start();
  // Starts the service and waits (at most 10 s) until it reports `state`.
  bool StartAndWaitFor(DWORD state);
  // Waits until the service reports `state`: at most `polls` times 10 ms.
  bool WaitFor(DWORD state, int polls = kDefaultPolls);
  // ControlService STOP; false when the service refused it.
  bool Stop();

 private:
  static constexpr int kDefaultPolls = 1000;

  // Creates the service with `command` as its binary path.
  void Install(const std::wstring& command);

  std::unique_ptr<ServiceControlManager> scm_;
  std::wstring name_;
  ServiceHandle manager_;
  ServiceHandle service_;
  // Opened by name only when the scope ends.
  bool adopted_ = false;
};

}  // namespace kit::test_support

#endif  // KIT_TESTING_SCOPED_TEST_SERVICE_WIN_H_
