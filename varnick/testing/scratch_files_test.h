#ifndef VARNICK_TESTING_SCRATCH_FILES_TEST_H_
#define VARNICK_TESTING_SCRATCH_FILES_TEST_H_

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "varnick/testing/patch_builder.h"

namespace varnick::test_support {

// A test fixture with a fresh directory of its own for the files a file-level
// test reads and writes; the directory is named after the test and removed
// afterwards.
class ScratchFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::TestInfo* test =
        ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::path(::testing::TempDir()) /
           (std::string("varnick_") + test->test_suite_name() + "_" +
            test->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Writes `bytes` to the file `name` and returns its path.
  std::wstring Write(const char* name, const Bytes& bytes) {
    std::ofstream(dir_ / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return Path(name);
  }
  std::wstring Path(const char* name) const { return (dir_ / name).wstring(); }
  Bytes Read(const char* name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  bool Exists(const char* name) const {
    return std::filesystem::exists(dir_ / name);
  }

  std::filesystem::path dir_;
};

}  // namespace varnick::test_support

#endif  // VARNICK_TESTING_SCRATCH_FILES_TEST_H_
