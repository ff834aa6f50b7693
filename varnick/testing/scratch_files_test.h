#ifndef VARNICK_TESTING_SCRATCH_FILES_TEST_H_
#define VARNICK_TESTING_SCRATCH_FILES_TEST_H_

// Test support: the fixture of the file-level tests, a scratch directory with
// small writes and reads of whole files.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "kit/testing/scratch_dir.h"
#include "varnick/testing/patch_builder.h"

namespace varnick::test_support {

// A test fixture with a fresh directory of its own for the files a file-level
// test reads and writes, removed afterwards.
class ScratchFilesTest : public ::testing::Test {
 protected:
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

  kit::test_support::ScratchDir scratch_;
  const std::filesystem::path dir_{scratch_.path().value()};
};

}  // namespace varnick::test_support

#endif  // VARNICK_TESTING_SCRATCH_FILES_TEST_H_
