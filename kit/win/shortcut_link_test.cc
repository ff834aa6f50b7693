#include "kit/win/shortcut_link.h"

#include <gtest/gtest.h>
#include <objbase.h>

#include <string>

#include "kit/testing/fake_link_property_store_win.h"
#include "kit/testing/scratch_dir.h"
#include "kit/win/file_util.h"
#include "kit/win/opened_file.h"

namespace kit {
namespace {

using Props = ShortcutLinkProperties;

constexpr uint32_t kReadable = Props::TARGET | Props::WORKING_DIR |
                               Props::ARGUMENTS | Props::DESCRIPTION |
                               Props::ICON;
constexpr CLSID kToastClsid = {
    0x1B2C3D4E,
    0x5F60,
    0x4172,
    {0x83, 0x94, 0xA5, 0xB6, 0xC7, 0xD8, 0xE9, 0xFA}};

class ShortcutLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The shell's link object lives in the calling thread's apartment.
    ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    MakeFile(target_);
    MakeFile(other_target_);
  }
  void TearDown() override { ::CoUninitialize(); }

  static void MakeFile(const PathName& path) {
    OpenedFile file(path, OpenedFile::FLAG_CREATE | OpenedFile::FLAG_WRITE);
    ASSERT_TRUE(file.IsValid());
  }

  // Every field the shell keeps.
  Props Full() const {
    Props properties;
    properties.set_target(target_);
    properties.set_working_dir(scratch_.path());
    properties.set_arguments(L"--flag-a \"C:\\a b\\page.html\"");
    properties.set_description(L"Access the Internet");
    properties.set_icon(target_, 3);
    return properties;
  }

  Props Read(const PathName& path) const {
    Props read;
    EXPECT_TRUE(ResolveShortcutProperties(path, kReadable, &read));
    EXPECT_EQ(read.options, kReadable);
    return read;
  }

  test_support::ScratchDir scratch_;
  test_support::FakeLinkPropertyStore store_;
  ScopedLinkPropertyStoreOverride store_override_{&store_};
  const PathName target_ = scratch_.Append(L"kestrav.exe");
  const PathName other_target_ = scratch_.Append(L"other.exe");
  const PathName link_ = scratch_.Append(L"Kestrav.lnk");
};

TEST_F(ShortcutLinkTest, CreateWritesEveryFieldAndMakesTheFolder) {
  const PathName link = scratch_.Append(L"new\\folder\\Kestrav.lnk");
  ASSERT_TRUE(CreateOrUpdateShortcutLink(link, Full(),
                                         ShortcutLinkMode::kCreateAlways));
  const Props read = Read(link);
  EXPECT_EQ(read.target, target_);
  EXPECT_EQ(read.working_dir, scratch_.path());
  EXPECT_EQ(read.arguments, L"--flag-a \"C:\\a b\\page.html\"");
  EXPECT_EQ(read.description, L"Access the Internet");
  EXPECT_EQ(read.icon, target_);
  EXPECT_EQ(read.icon_index, 3);
  // Nothing asked the property store for what was not given.
  EXPECT_TRUE(store_.calls().empty());
}

TEST_F(ShortcutLinkTest, AppPropertiesGoThroughThePropertyStore) {
  Props properties = Full();
  properties.set_app_id(L"Kestrav.ABC");
  properties.set_toast_activator_clsid(kToastClsid);
  ASSERT_TRUE(CreateOrUpdateShortcutLink(link_, properties,
                                         ShortcutLinkMode::kCreateAlways));
  ASSERT_EQ(store_.calls().size(), 1u);
  EXPECT_EQ(store_.calls()[0].app_id, L"Kestrav.ABC");
  ASSERT_TRUE(store_.calls()[0].toast_activator_clsid.has_value());
  EXPECT_TRUE(
      IsEqualCLSID(*store_.calls()[0].toast_activator_clsid, kToastClsid));

  Props app_id_only;
  app_id_only.set_app_id(L"Kestrav.DEF");
  ASSERT_TRUE(CreateOrUpdateShortcutLink(link_, app_id_only,
                                         ShortcutLinkMode::kUpdateExisting));
  ASSERT_EQ(store_.calls().size(), 2u);
  EXPECT_EQ(store_.calls()[1].app_id, L"Kestrav.DEF");
  EXPECT_FALSE(store_.calls()[1].toast_activator_clsid.has_value());
}

TEST_F(ShortcutLinkTest, AFailedPropertyStoreWritesNothing) {
  store_.Fail();
  Props properties = Full();
  properties.set_app_id(L"Kestrav.ABC");
  EXPECT_FALSE(CreateOrUpdateShortcutLink(link_, properties,
                                          ShortcutLinkMode::kCreateAlways));
  EXPECT_FALSE(PathExists(link_));
}

TEST_F(ShortcutLinkTest, ReplaceAndUpdateNeedAnExistingShortcut) {
  for (ShortcutLinkMode mode : {ShortcutLinkMode::kReplaceExisting,
                                ShortcutLinkMode::kUpdateExisting}) {
    EXPECT_FALSE(CreateOrUpdateShortcutLink(link_, Full(), mode));
    EXPECT_FALSE(PathExists(link_));
  }
}

TEST_F(ShortcutLinkTest, ReplaceKeepsOnlyTheGivenFieldsAndTheOldArguments) {
  ASSERT_TRUE(CreateOrUpdateShortcutLink(link_, Full(),
                                         ShortcutLinkMode::kCreateAlways));
  Props replacement;
  replacement.set_target(other_target_);
  ASSERT_TRUE(CreateOrUpdateShortcutLink(link_, replacement,
                                         ShortcutLinkMode::kReplaceExisting));
  const Props read = Read(link_);
  EXPECT_EQ(read.target, other_target_);
  EXPECT_EQ(read.arguments, L"--flag-a \"C:\\a b\\page.html\"");
  EXPECT_EQ(read.description, L"");
  EXPECT_EQ(read.icon, PathName());
  EXPECT_EQ(read.working_dir, PathName());

  // Given arguments replace the old ones, even empty ones.
  replacement.set_arguments(L"");
  ASSERT_TRUE(CreateOrUpdateShortcutLink(link_, replacement,
                                         ShortcutLinkMode::kReplaceExisting));
  EXPECT_EQ(Read(link_).arguments, L"");
}

TEST_F(ShortcutLinkTest, UpdateChangesOnlyTheGivenFields) {
  ASSERT_TRUE(CreateOrUpdateShortcutLink(link_, Full(),
                                         ShortcutLinkMode::kCreateAlways));
  Props update;
  update.set_target(other_target_);
  update.set_icon(other_target_, 7);
  ASSERT_TRUE(CreateOrUpdateShortcutLink(link_, update,
                                         ShortcutLinkMode::kUpdateExisting));
  Props expected = Full();
  expected.set_target(other_target_);
  expected.set_icon(other_target_, 7);
  const Props read = Read(link_);
  EXPECT_EQ(read.target, expected.target);
  EXPECT_EQ(read.working_dir, expected.working_dir);
  EXPECT_EQ(read.arguments, expected.arguments);
  EXPECT_EQ(read.description, expected.description);
  EXPECT_EQ(read.icon, expected.icon);
  EXPECT_EQ(read.icon_index, 7);
}

TEST_F(ShortcutLinkTest, MergedArgumentsJoinTheOldOnesWhenAShortcutIsRead) {
  struct Case {
    ShortcutLinkMode mode;
    const wchar_t* written;
  } cases[] = {
      {ShortcutLinkMode::kReplaceExisting,
       L"--flag-a --source-shortcut-location=desktop"},
      {ShortcutLinkMode::kUpdateExisting,
       L"--flag-a --source-shortcut-location=desktop"},
      // Nothing old is read when the file is created anew.
      {ShortcutLinkMode::kCreateAlways, L"--source-shortcut-location=desktop"},
  };
  for (const Case& c : cases) {
    Props old;
    old.set_target(target_);
    old.set_arguments(L"--flag-a --source-shortcut-location=x");
    ASSERT_TRUE(CreateOrUpdateShortcutLink(link_, old,
                                           ShortcutLinkMode::kCreateAlways));
    Props merged;
    merged.set_target(target_);
    merged.set_merged_arguments(L"--source-shortcut-location=desktop");
    ASSERT_TRUE(CreateOrUpdateShortcutLink(link_, merged, c.mode));
    EXPECT_EQ(Read(link_).arguments, c.written) << static_cast<int>(c.mode);
  }
}

TEST_F(ShortcutLinkTest, ReadsOnlyTheFieldsAskedFor) {
  ASSERT_TRUE(CreateOrUpdateShortcutLink(link_, Full(),
                                         ShortcutLinkMode::kCreateAlways));
  Props read;
  read.set_description(L"left from before");
  ASSERT_TRUE(ResolveShortcutProperties(
      link_, Props::TARGET | Props::ARGUMENTS | Props::APP_ID, &read));
  EXPECT_EQ(read.options, Props::TARGET | Props::ARGUMENTS);
  EXPECT_EQ(read.target, target_);
  EXPECT_EQ(read.arguments, L"--flag-a \"C:\\a b\\page.html\"");
  EXPECT_EQ(read.description, L"");
}

TEST_F(ShortcutLinkTest, GarbageIsNoShortcutAndIsLeftAlone) {
  constexpr char kGarbage[] = "not a shell link, just bytes\x01\x02\x03";
  {
    OpenedFile file(link_, OpenedFile::FLAG_CREATE | OpenedFile::FLAG_WRITE);
    ASSERT_TRUE(file.IsValid());
    ASSERT_EQ(file.Write(0, kGarbage, sizeof(kGarbage)),
              static_cast<int>(sizeof(kGarbage)));
  }
  Props read;
  read.set_description(L"unchanged");
  EXPECT_FALSE(ResolveShortcutProperties(link_, kReadable, &read));
  EXPECT_EQ(read.description, L"unchanged");
  EXPECT_EQ(read.options, Props::DESCRIPTION);
  for (ShortcutLinkMode mode : {ShortcutLinkMode::kReplaceExisting,
                                ShortcutLinkMode::kUpdateExisting}) {
    EXPECT_FALSE(CreateOrUpdateShortcutLink(link_, Full(), mode));
  }
  FileInfo info;
  ASSERT_TRUE(GetFileInfo(link_, &info));
  EXPECT_EQ(info.size, static_cast<int64_t>(sizeof(kGarbage)));
}

}  // namespace
}  // namespace kit
