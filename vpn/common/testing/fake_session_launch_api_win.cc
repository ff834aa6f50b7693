#include "vpn/common/testing/fake_session_launch_api_win.h"

#include <gtest/gtest.h>

namespace vpn::test_support {

FakeSessionLaunchApi::FakeSessionLaunchApi() = default;
FakeSessionLaunchApi::~FakeSessionLaunchApi() = default;

void FakeSessionLaunchApi::AddProcess(const Process& process) {
  processes_.push_back(process);
}

std::vector<ProcessEntry> FakeSessionLaunchApi::ListProcesses() {
  std::vector<ProcessEntry> entries;
  for (const Process& process : processes_) {
    entries.push_back({process.id, process.exe_file});
  }
  return entries;
}

kit::OwnedHandle FakeSessionLaunchApi::OpenProcess(DWORD process_id) {
  for (size_t i = 0; i < processes_.size(); ++i) {
    if (processes_[i].id != process_id) continue;
    if (!processes_[i].can_open) break;
    opened_.push_back(process_id);
    return NewHandle(i, &process_handles_);
  }
  ::SetLastError(ERROR_ACCESS_DENIED);
  return kit::OwnedHandle();
}

kit::OwnedHandle FakeSessionLaunchApi::OpenProcessToken(HANDLE process) {
  auto it = process_handles_.find(process);
  if (it == process_handles_.end()) {
    ADD_FAILURE() << "OpenProcessToken of a handle OpenProcess did not give";
    ::SetLastError(ERROR_INVALID_HANDLE);
    return kit::OwnedHandle();
  }
  if (!processes_[it->second].can_open_token) {
    ::SetLastError(ERROR_ACCESS_DENIED);
    return kit::OwnedHandle();
  }
  return NewHandle(it->second, &token_handles_);
}

kit::OwnedHandle FakeSessionLaunchApi::LaunchProcessAsUser(
    const kit::CommandLineArgs& command, HANDLE token) {
  auto it = token_handles_.find(token);
  if (it == token_handles_.end()) {
    ADD_FAILURE() << "a launch with a token OpenProcessToken did not give";
    return kit::OwnedHandle();
  }
  const Process& owner = processes_[it->second];
  launches_.push_back({command.ToString(), owner.user, owner.id});
  if (!owner.can_launch) {
    ::SetLastError(ERROR_PRIVILEGE_NOT_HELD);
    return kit::OwnedHandle();
  }
  return kit::OwnedHandle(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
}

kit::OwnedHandle FakeSessionLaunchApi::NewHandle(
    size_t index, std::map<HANDLE, size_t>* owners) {
  kit::OwnedHandle handle(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  EXPECT_TRUE(handle.is_valid());
  (*owners)[handle.get()] = index;
  return handle;
}

void PrintTo(const FakeSessionLaunchApi::Launch& launch, std::ostream* out) {
  *out << "{" << ::testing::PrintToString(launch.command_line) << ", "
       << ::testing::PrintToString(launch.user) << ", " << launch.process_id
       << "}";
}

}  // namespace vpn::test_support
