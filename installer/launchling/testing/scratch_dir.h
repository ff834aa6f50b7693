#ifndef INSTALLER_LAUNCHLING_TESTING_SCRATCH_DIR_H_
#define INSTALLER_LAUNCHLING_TESTING_SCRATCH_DIR_H_

// Test support: a fresh directory named after the running test, removed with
// everything in it (read-only files too) when the scope ends.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace launchling::test_support {

class ScratchDir {
 public:
  ScratchDir() {
    const ::testing::TestInfo* test =
        ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("launchling_") + test->test_suite_name() +
                       "_" + test->name();
    for (char& c : name) {
      if (c == '/') c = '_';  // Parameterized names.
    }
    dir_ = std::filesystem::path(::testing::TempDir()) / name;
    Remove();
    std::filesystem::create_directories(dir_);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  ~ScratchDir() { Remove(); }

  // The directory, ending with a backslash.
  std::wstring path() const { return dir_.wstring() + L"\\"; }

  // The names directly inside, sorted.
  std::vector<std::wstring> Names() const {
    std::vector<std::wstring> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
      names.push_back(entry.path().filename().wstring());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  void Remove() {
    std::error_code error;
    if (!std::filesystem::exists(dir_, error)) return;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(dir_, error)) {
      ::SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    std::filesystem::remove_all(dir_, error);
  }

  std::filesystem::path dir_;
};

}  // namespace launchling::test_support

#endif  // INSTALLER_LAUNCHLING_TESTING_SCRATCH_DIR_H_
