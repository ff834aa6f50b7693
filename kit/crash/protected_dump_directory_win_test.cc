// The protected form of the dump location, over access-control lists that
// record (Wine stores none and names its own user as every owner).
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "kit/crash/crash_reporting_win.h"
#include "kit/testing/directory_link_win.h"
#include "kit/testing/fake_path_acl_win.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/testing/scratch_dir.h"
#include "kit/win/path_acl.h"

namespace kit {
namespace {

using test_support::FakePathAcl;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

class ProtectedDumpDirectoryTest : public ::testing::Test {
 protected:
  PathName Level(std::wstring_view relative) const {
    return scratch_.Append(relative);
  }
  FakePathAcl::Descriptor Made(std::wstring_view relative) const {
    return {L"CreateDirectory", Level(relative).value(),
            kProtectedCrashDumpDirectorySddl};
  }

  test_support::ScratchDir scratch_;
  FakePathAcl acl_;
  ScopedPathAclOverride use_acl_{&acl_};
  test_support::ScopedLogCapture log_{LOG_VERBOSE};
};

TEST_F(ProtectedDumpDirectoryTest,
       EveryMissingLevelBelowTheRootIsMadeProtected) {
  EXPECT_EQ(std::wstring(kProtectedCrashDumpDirectorySddl),
            L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)");
  ASSERT_TRUE(CreateProtectedCrashDumpDirectory(
      scratch_.path(), Level(L"nimbrook\\Svc\\Crashpad")));
  EXPECT_THAT(acl_.descriptors(),
              ElementsAre(Made(L"nimbrook"), Made(L"nimbrook\\Svc"),
                          Made(L"nimbrook\\Svc\\Crashpad")));
  EXPECT_NE(
      ::GetFileAttributesW(Level(L"nimbrook\\Svc\\Crashpad").value().c_str()),
      INVALID_FILE_ATTRIBUTES);
}

TEST_F(ProtectedDumpDirectoryTest, AnExistingLevelOfTheSystemsIsTakenOver) {
  ASSERT_TRUE(::CreateDirectoryW(Level(L"nimbrook").value().c_str(), nullptr));
  ASSERT_TRUE(CreateProtectedCrashDumpDirectory(scratch_.path(),
                                                Level(L"nimbrook\\Svc")));
  EXPECT_THAT(
      acl_.descriptors(),
      ElementsAre(FakePathAcl::Descriptor{L"SetProtectedDacl",
                                          Level(L"nimbrook").value(),
                                          kProtectedCrashDumpDirectorySddl},
                  Made(L"nimbrook\\Svc")));
}

TEST_F(ProtectedDumpDirectoryTest, AFolderAnotherUserPlantedIsRefused) {
  ASSERT_TRUE(::CreateDirectoryW(Level(L"nimbrook").value().c_str(), nullptr));
  acl_.SetOwner(Level(L"nimbrook"), L"S-1-5-21-1-2-3-1001");
  EXPECT_FALSE(CreateProtectedCrashDumpDirectory(scratch_.path(),
                                                 Level(L"nimbrook\\Svc")));
  EXPECT_TRUE(acl_.descriptors().empty());
  EXPECT_EQ(::GetFileAttributesW(Level(L"nimbrook\\Svc").value().c_str()),
            INVALID_FILE_ATTRIBUTES);
  EXPECT_THAT(log_.last_line(),
              HasSubstr("refused: crash reporting stays off"));
  EXPECT_EQ(log_.severities().back(), LOG_ERROR);
}

TEST_F(ProtectedDumpDirectoryTest, ALinkPlantedInItsPlaceIsRefused) {
  ASSERT_TRUE(::CreateDirectoryW(Level(L"elsewhere").value().c_str(), nullptr));
  ASSERT_TRUE(test_support::PlantDirectoryLink(Level(L"nimbrook"),
                                               Level(L"elsewhere")));
  EXPECT_FALSE(CreateProtectedCrashDumpDirectory(
      scratch_.path(), Level(L"nimbrook\\Svc\\Crashpad")));
  // Nothing was made through the link.
  EXPECT_EQ(::GetFileAttributesW(Level(L"elsewhere\\Svc").value().c_str()),
            INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(acl_.descriptors().empty());
  EXPECT_THAT(log_.text(), HasSubstr("Refusing crash dump directory that is "
                                     "a link"));
}

TEST_F(ProtectedDumpDirectoryTest, ALocationOutsideTheRootIsRefused) {
  EXPECT_FALSE(CreateProtectedCrashDumpDirectory(Level(L"root"),
                                                 Level(L"other\\Crashpad")));
  EXPECT_TRUE(acl_.descriptors().empty());
  EXPECT_THAT(log_.last_line(), HasSubstr("crash reporting stays off"));
}

}  // namespace
}  // namespace kit
