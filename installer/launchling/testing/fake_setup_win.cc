#include "installer/launchling/testing/fake_setup_win.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "kit/string_conversions.h"

namespace launchling::test_support {
namespace {

const wchar_t* const kOrders[] = {
    kFakeSetupRecordsVariable, kFakeSetupExitCodeVariable,
    kFakePreviousSetupExitCodeVariable, kFakeSetupTryRenamesVariable,
    kFakeSetupMeasureParentVariable};

}  // namespace

FakeSetupRecord ReadFakeSetupRecord(const std::wstring& records_dir,
                                    const wchar_t* record_name) {
  FakeSetupRecord record;
  std::ifstream file(std::filesystem::path(records_dir + L"\\" + record_name),
                     std::ios::binary);
  if (!file) return record;
  record.started = true;
  std::string line;
  while (std::getline(file, line)) {
    const size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string name = line.substr(0, equals);
    const std::string value = line.substr(equals + 1);
    if (name == "command_line") {
      record.command_line = kit::UTF8ToWide(value);
    } else if (name == "rename_own_file") {
      record.rename_own_file_error = std::stoul(value);
    } else if (name == "rename_temp_dir") {
      record.rename_temp_dir_error = std::stoul(value);
    } else if (name == "started_at") {
      record.started_at = std::stoll(value);
    } else if (name == "parent_private_bytes") {
      record.parent_private_bytes = std::stoull(value);
    } else if (name == "parent_peak_private_bytes") {
      record.parent_peak_private_bytes = std::stoull(value);
    }
  }
  return record;
}

ScopedFakeSetupOrders::ScopedFakeSetupOrders(const std::wstring& records_dir,
                                             DWORD setup_exit_code,
                                             DWORD previous_setup_exit_code,
                                             bool try_renames,
                                             bool measure_parent) {
  ::SetEnvironmentVariableW(kFakeSetupRecordsVariable, records_dir.c_str());
  ::SetEnvironmentVariableW(kFakeSetupExitCodeVariable,
                            std::to_wstring(setup_exit_code).c_str());
  ::SetEnvironmentVariableW(kFakePreviousSetupExitCodeVariable,
                            std::to_wstring(previous_setup_exit_code).c_str());
  ::SetEnvironmentVariableW(kFakeSetupTryRenamesVariable,
                            try_renames ? L"1" : nullptr);
  ::SetEnvironmentVariableW(kFakeSetupMeasureParentVariable,
                            measure_parent ? L"1" : nullptr);
}

ScopedFakeSetupOrders::~ScopedFakeSetupOrders() {
  for (const wchar_t* name : kOrders) ::SetEnvironmentVariableW(name, nullptr);
}

}  // namespace launchling::test_support
