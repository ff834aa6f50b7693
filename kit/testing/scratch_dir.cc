#include "kit/testing/scratch_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <system_error>

#include "kit/string_conversions.h"

namespace kit::test_support {
namespace {

constexpr int kNameAttempts = 100;

std::filesystem::path Native(const PathName& path) {
  return std::filesystem::path(path.value());
}

}  // namespace

ScratchDir::ScratchDir() {
  const ::testing::TestInfo* test =
      ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = test == nullptr ? std::string("scratch")
                                     : std::string(test->test_suite_name()) +
                                           "." + test->name();
  for (char& c : name) {
    if (c == '/' || c == '\\') c = '_';  // Parameterized names.
  }
  const std::filesystem::path base =
      std::filesystem::path(UTF8ToWide(::testing::TempDir()));
  std::random_device random;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::filesystem::path candidate =
        base / UTF8ToWide(name + "-" + std::to_string(random() % 1000000));
    std::error_code error;
    if (std::filesystem::create_directory(candidate, error)) {
      path_ = PathName(candidate.wstring());
      return;
    }
    if (error) break;  // Not a name taken: the base itself is unusable.
  }
  ADD_FAILURE() << "no scratch directory could be made below "
                << ::testing::TempDir();
}

std::wstring ScratchDir::PathWithSeparator() const {
  return (Native(path_) / L"").wstring();
}

PathName ScratchDir::Append(std::wstring_view relative) const {
  return PathName((Native(path_) / relative).wstring());
}

std::vector<std::wstring> ScratchDir::Names() const {
  std::vector<std::wstring> names;
  std::error_code error;
  for (const auto& entry :
       std::filesystem::directory_iterator(Native(path_), error)) {
    names.push_back(entry.path().filename().wstring());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace kit::test_support
