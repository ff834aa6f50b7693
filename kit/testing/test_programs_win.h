#ifndef KIT_TESTING_TEST_PROGRAMS_WIN_H_
#define KIT_TESTING_TEST_PROGRAMS_WIN_H_

// Test support: where the small programs that tests start are built. A test
// target that uses them depends on kit_testing_test_programs.

#include <string>

#include "kit/path_name.h"

namespace kit::test_support {

inline PathName TestProgramPath(const wchar_t* name) {
  std::wstring path = KESTRAV_BINARY_DIR L"\\kit\\testing\\";
  path += name;
  for (wchar_t& c : path) {
    if (c == L'/') c = L'\\';
  }
  return PathName(path);
}

// Exits with the number given as its first argument.
inline PathName ExitCodeProgramPath() {
  return TestProgramPath(L"exit_code_program.exe");
}

// Writes its command line into the file named by its switch "record-file".
inline PathName RecordCommandLineProgramPath() {
  return TestProgramPath(L"record_command_line_program.exe");
}

// Writes how it was started (window, busy cursor, current directory, job, an
// inherited event it signals) into the file named by its switch
// "record-file".
inline PathName LaunchReportProgramPath() {
  return TestProgramPath(L"launch_report_program.exe");
}

// Stays running for the milliseconds given as its first argument (ten minutes
// without one), then exits with 0.
inline PathName StayRunningProgramPath() {
  return TestProgramPath(L"stay_running_program.exe");
}

}  // namespace kit::test_support

#endif  // KIT_TESTING_TEST_PROGRAMS_WIN_H_
