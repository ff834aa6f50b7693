#ifndef INSTALLER_LAUNCHLING_TESTING_FAKE_SETUP_WIN_H_
#define INSTALLER_LAUNCHLING_TESTING_FAKE_SETUP_WIN_H_

// Test support: the stand-in for `setup` and for the previously installed
// `setup` that tests let `launchling` start, and what it leaves behind. One
// program plays both: started with "update-setup-exe" it is the previous
// `setup`, which copies itself to "new-setup-exe" as the real one writes the
// new `setup` there. It takes its orders from the environment it inherits.

#include <windows.h>

#include <string>

namespace launchling::test_support {

// The folder the stand-in writes its records into ("setup.txt" or
// "previous_setup.txt"); without it, it exits with 1 and writes nothing.
inline constexpr wchar_t kFakeSetupRecordsVariable[] =
    L"KESTRAV_FAKE_SETUP_RECORDS";
// The exit codes of the two roles (0 when unset).
inline constexpr wchar_t kFakeSetupExitCodeVariable[] =
    L"KESTRAV_FAKE_SETUP_EXIT_CODE";
inline constexpr wchar_t kFakePreviousSetupExitCodeVariable[] =
    L"KESTRAV_FAKE_PREVIOUS_SETUP_EXIT_CODE";
// When set, the stand-in for `setup` tries to rename `launchling`'s file
// ("launch-ling-path") and the directory it runs from, records the errors and
// puts back what it moved.
inline constexpr wchar_t kFakeSetupTryRenamesVariable[] =
    L"KESTRAV_FAKE_SETUP_TRY_RENAMES";

// When set, the stand-in for `setup` also records the private bytes of the
// process that started it, now and at their peak, as the system counts them.
inline constexpr wchar_t kFakeSetupMeasureParentVariable[] =
    L"KESTRAV_FAKE_SETUP_MEASURE_PARENT";

inline constexpr wchar_t kFakeSetupRecord[] = L"setup.txt";
inline constexpr wchar_t kFakePreviousSetupRecord[] = L"previous_setup.txt";

// The built stand-in, for test programs (which know the build folder).
#ifdef KESTRAV_BINARY_DIR
inline std::wstring FakeSetupProgramPath() {
  return KESTRAV_BINARY_DIR L"/installer/launchling/fake_setup.exe";
}
#endif

// What one start of the stand-in left; `started` is false when it left no
// record.
struct FakeSetupRecord {
  bool started = false;
  std::wstring command_line;
  // The errors of the rename attempts (0: the rename worked and was undone);
  // unset without kFakeSetupTryRenamesVariable.
  DWORD rename_own_file_error = ERROR_INVALID_FUNCTION;
  DWORD rename_temp_dir_error = ERROR_INVALID_FUNCTION;
  // QueryPerformanceCounter when it started, which processes share.
  LONGLONG started_at = 0;
  // With kFakeSetupMeasureParentVariable; 0 otherwise.
  ULONGLONG parent_private_bytes = 0;
  ULONGLONG parent_peak_private_bytes = 0;
};
FakeSetupRecord ReadFakeSetupRecord(const std::wstring& records_dir,
                                    const wchar_t* record_name);

// Sets the stand-in's orders for the scope's lifetime; a started `launchling`
// passes them on.
class ScopedFakeSetupOrders {
 public:
  ScopedFakeSetupOrders(const std::wstring& records_dir, DWORD setup_exit_code,
                        DWORD previous_setup_exit_code, bool try_renames,
                        bool measure_parent = false);
  ScopedFakeSetupOrders(const ScopedFakeSetupOrders&) = delete;
  ScopedFakeSetupOrders& operator=(const ScopedFakeSetupOrders&) = delete;
  ~ScopedFakeSetupOrders();
};

}  // namespace launchling::test_support

#endif  // INSTALLER_LAUNCHLING_TESTING_FAKE_SETUP_WIN_H_
