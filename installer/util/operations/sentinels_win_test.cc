#include "installer/util/operations/sentinels_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "install_modes/install_details.h"
#include "install_modes/testing/install_details_for_test.h"
#include "installer/util/product_paths/path_provider_win.h"
#include "kit/path_lookup.h"
#include "kit/testing/scratch_dir.h"
#include "kit/win/file_util.h"
#include "kit/win/windows_paths.h"

namespace installer {
namespace {

class SentinelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    install_modes::test_support::UseInstallDetails(0, L"");
    RegisterPathProviders();
  }
  void TearDown() override { install_modes::SetInstallDetails(nullptr); }

  void MakeFile(const kit::PathName& path) {
    ASSERT_TRUE(
        ::CloseHandle(::CreateFileW(path.value().c_str(), GENERIC_WRITE, 0,
                                    nullptr, CREATE_NEW, 0, nullptr)));
  }

  kit::test_support::ScratchDir scratch_;
};

TEST_F(SentinelsTest, SentinelsLieInTheUserDataDirectory) {
  kit::ScopedPathOverride local(kit::GetPathLookup(), kit::PATH_LOCAL_APP_DATA,
                                scratch_.path());
  const kit::PathName user_data =
      scratch_.Append(L"nimbrook\\Kestrav\\User Data");
  kit::PathName eula;
  ASSERT_TRUE(GetEulaSentinelPath(&eula));
  EXPECT_EQ(eula, user_data.Append(L"EULA Accepted"));
  EXPECT_FALSE(FirstRunSentinelExists());
  MakeFile(user_data.Append(L"First Run"));
  EXPECT_TRUE(FirstRunSentinelExists());
}

TEST_F(SentinelsTest, WithoutAUserDataDirectoryTheFirstRunIsOver) {
  // Local application data that is a file: the user-data directory cannot
  // be made below it.
  const kit::PathName file = scratch_.Append(L"file");
  MakeFile(file);
  kit::ScopedPathOverride local(kit::GetPathLookup(), kit::PATH_LOCAL_APP_DATA,
                                file);
  EXPECT_TRUE(FirstRunSentinelExists());
  kit::PathName eula(L"untouched");
  EXPECT_FALSE(GetEulaSentinelPath(&eula));
  EXPECT_EQ(eula, kit::PathName(L"untouched"));
}

}  // namespace
}  // namespace installer
