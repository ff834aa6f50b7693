#include "vpn/netwarden/testing/netwarden_run_end_win.h"

#include "kit/win/process_cleanup.h"

namespace vpn::test_support {
namespace {

constexpr DWORD kRunEndMs = 10 * 1000;

// The service and what it started.
class RunProcesses : public kit::ProcessFilter {
 public:
  explicit RunProcesses(DWORD service) : service_(service) {}
  bool Accepts(const PROCESSENTRY32W& entry) const override {
    return entry.th32ProcessID == service_ ||
           entry.th32ParentProcessID == service_;
  }

 private:
  const DWORD service_;
};

}  // namespace

bool WaitForTheRunToEnd(const kit::PathName& program, DWORD service_process) {
  const RunProcesses run(service_process);
  return kit::CleanupProcesses(program.BaseName().value(), kRunEndMs, 1, &run);
}

}  // namespace vpn::test_support
