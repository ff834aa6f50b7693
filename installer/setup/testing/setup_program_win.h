#ifndef INSTALLER_SETUP_TESTING_SETUP_PROGRAM_WIN_H_
#define INSTALLER_SETUP_TESTING_SETUP_PROGRAM_WIN_H_

// Runs the built setup program from a test and reads how it ended.

#include <string>

namespace installer::test_support {

// The exit code of `setup_program` started with `switches` and waited for,
// or -1 when it did not run.
int RunSetupProgram(const std::wstring& setup_program,
                    const std::wstring& switches);

}  // namespace installer::test_support

#endif  // INSTALLER_SETUP_TESTING_SETUP_PROGRAM_WIN_H_
