#include "kit/win/system_directory.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "kit/testing/scratch_dir.h"
#include "kit/win/file_util.h"

namespace kit {
namespace {

TEST(SystemDirectoryTest, IsTheSystemsWhateverTheEnvironmentSays) {
  const PathName system = SystemDirectory();
  ASSERT_FALSE(system.empty());
  EXPECT_TRUE(PathExists(system.Append(L"kernel32.dll"))) << system.value();
  test_support::ScratchDir scratch;
  wchar_t root[MAX_PATH] = {};
  const DWORD length = ::GetEnvironmentVariableW(L"SystemRoot", root, MAX_PATH);
  ASSERT_TRUE(
      ::SetEnvironmentVariableW(L"SystemRoot", scratch.path().value().c_str()));
  EXPECT_EQ(SystemDirectory(), system);
  ::SetEnvironmentVariableW(L"SystemRoot", length ? root : nullptr);
}

}  // namespace
}  // namespace kit
