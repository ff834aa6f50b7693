#include "installer/util/versions/wof_compression_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "install_modes/testing/registry_writer_win.h"
#include "installer/util/testing/test_file_tree_win.h"
#include "installer/util/versions/testing/fake_wof_api_win.h"
#include "installer/util/versions/wof_api_win.h"
#include "installer/util/work_items/work_item_list_win.h"
#include "installer/util/work_items/work_item_win.h"
#include "kit/histograms.h"
#include "kit/logging.h"
#include "kit/system_error.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/testing/scratch_dir.h"
#include "kit/win/file_util.h"
#include "kit/win/registry_key.h"

namespace installer {
namespace {

using test_support::FakeWofApi;

constexpr wchar_t kSetupStateKey[] =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Setup\\State";
constexpr char kDecision[] = "Setup.Install.WofLocalePakCompressionDecision";
constexpr char kImageStateError[] = "Setup.Install.WofLocalePakImageStateError";

// Samples of `name` recorded in this process so far: at `value`, or at any
// value when `value` is null.
int64_t Samples(const std::string& name, const int32_t* value = nullptr) {
  int64_t samples = 0;
  for (const kit::HistogramSnapshot& histogram :
       kit::HistogramRecorder::ForCurrentProcess().Snapshot()) {
    if (histogram.name != name) continue;
    for (const auto& [sample, count] : histogram.counts) {
      if (!value || sample == *value) samples += count;
    }
  }
  return samples;
}
int64_t Samples(const std::string& name, int32_t value) {
  return Samples(name, &value);
}

// A version directory whose "Locales" holds packs to compress, and things
// that are no packs or lie elsewhere.
class WofCompressionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const wchar_t* dir : {L"Locales", L"Locales\\nested"}) {
      ASSERT_TRUE(
          kit::CreateDirectoryAndGetError(version_dir().Append(dir), nullptr));
    }
    for (const wchar_t* file :
         {L"Locales\\en-US.pak", L"Locales\\de.PAK", L"Locales\\it.pak",
          L"Locales\\fr.pak", L"Locales\\en-US.pak.bak", L"Locales\\readme.txt",
          L"Locales\\nested\\ja.pak", L"resources.pak"}) {
      test_support::WriteTestFile(version_dir().Append(file), "pack");
    }
  }

  const kit::PathName& version_dir() const { return scratch_.path(); }

  kit::test_support::ScratchDir scratch_;
  FakeWofApi wof_;
  ScopedWofApiOverride wof_override_{&wof_};
};

TEST_F(WofCompressionTest, CompressesTheLocalePacksNotStoredAlready) {
  // Stored by the file provider already, and by another provider.
  wof_.SetExternal(version_dir().Append(L"Locales\\fr.pak"), 2);
  wof_.SetExternal(version_dir().Append(L"Locales\\it.pak"), 1);

  EXPECT_TRUE(CompressLocalePacks(version_dir()));

  std::vector<std::wstring> asked = wof_.is_external_calls();
  std::sort(asked.begin(), asked.end());
  EXPECT_EQ(asked, (std::vector<std::wstring>{
                       version_dir().Append(L"Locales\\de.PAK").value(),
                       version_dir().Append(L"Locales\\en-US.pak").value(),
                       version_dir().Append(L"Locales\\fr.pak").value(),
                       version_dir().Append(L"Locales\\it.pak").value()}));
  std::vector<std::wstring> compressed;
  for (const FakeWofApi::SetCall& call : wof_.set_calls()) {
    compressed.push_back(call.file_name);
    EXPECT_EQ(call.provider, 2u);
    // LZX, no flags.
    EXPECT_EQ(call.info, (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0, 0}));
  }
  std::sort(compressed.begin(), compressed.end());
  EXPECT_EQ(compressed,
            (std::vector<std::wstring>{L"de.PAK", L"en-US.pak", L"it.pak"}));
}

// The machine's "ImageState" is shared by every test program of the run; the
// fixture puts back what was there.
class WofDecisionTest : public WofCompressionTest {
 protected:
  void SetUp() override {
    WofCompressionTest::SetUp();
    kit::RegistryKey existing;
    key_existed_ =
        existing.Open(HKEY_LOCAL_MACHINE, kSetupStateKey,
                      KEY_WOW64_64KEY | KEY_QUERY_VALUE) == ERROR_SUCCESS;
    if (key_existed_) {
      value_existed_ = existing.ReadBinaryValue(L"ImageState", &saved_,
                                                &saved_type_) == ERROR_SUCCESS;
    }
  }
  void TearDown() override {
    kit::RegistryKey key;
    if (!key_existed_) {
      if (key.Open(HKEY_LOCAL_MACHINE, kSetupStateKey,
                   KEY_WOW64_64KEY | KEY_ALL_ACCESS) == ERROR_SUCCESS) {
        key.DeleteKeyAndSubkeys();
      }
      return;
    }
    ASSERT_EQ(key.Open(HKEY_LOCAL_MACHINE, kSetupStateKey,
                       KEY_WOW64_64KEY | KEY_SET_VALUE),
              ERROR_SUCCESS);
    if (value_existed_) {
      key.WriteValue(L"ImageState", saved_.data(),
                     static_cast<DWORD>(saved_.size()), saved_type_);
    } else {
      key.DeleteValue(L"ImageState");
    }
  }

  kit::RegistryKey OpenStateKey() {
    kit::RegistryKey key;
    EXPECT_EQ(key.Create(HKEY_LOCAL_MACHINE, kSetupStateKey,
                         KEY_WOW64_64KEY | KEY_SET_VALUE),
              ERROR_SUCCESS);
    return key;
  }

  // Decides with the machine as it is, then runs what was appended; true
  // when the packs were compressed.
  bool AddAndRun() {
    std::unique_ptr<WorkItemList> list = WorkItem::CreateWorkItemList();
    AddWofCompressionWorkItem(version_dir(), list.get());
    // The list's own lines are not the decision's.
    kit::test_support::ScopedLogCapture list_log(kit::LOG_VERBOSE);
    EXPECT_TRUE(list->Do());
    return !wof_.set_calls().empty();
  }

  install_modes::test_support::UpdaterKeysLock lock_;
  bool key_existed_ = false;
  bool value_existed_ = false;
  std::vector<uint8_t> saved_;
  DWORD saved_type_ = REG_NONE;
};

TEST_F(WofDecisionTest, OnlyACompleteImageStateCompresses) {
  const struct {
    const wchar_t* image_state;
    int32_t decision;
    const char* log;
  } kCases[] = {
      {L"IMAGE_STATE_COMPLETE", 0, ""},
      {L"image_state_complete", 0, ""},
      {L"IMAGE_STATE_COMPLETE ", 1,
       "Not compressing locale packs; Windows setup has not finished "
       "(ImageState \"IMAGE_STATE_COMPLETE \")."},
      {L"IMAGE_STATE_UNDEPLOYABLE", 1,
       "Not compressing locale packs; Windows setup has not finished "
       "(ImageState \"IMAGE_STATE_UNDEPLOYABLE\")."},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.log);
    wof_ = FakeWofApi();
    ASSERT_EQ(OpenStateKey().WriteValue(L"ImageState", c.image_state),
              ERROR_SUCCESS);
    const int64_t before = Samples(kDecision, c.decision);
    kit::test_support::ScopedLogCapture log(kit::LOG_VERBOSE);

    EXPECT_EQ(AddAndRun(), c.decision == 0);

    EXPECT_EQ(Samples(kDecision, c.decision), before + 1);
    EXPECT_EQ(log.last_line(), c.log);
  }
}

TEST_F(WofDecisionTest, NoImageStateMeansNoItem) {
  OpenStateKey().DeleteValue(L"ImageState");
  const int64_t before = Samples(kDecision, 2);
  kit::test_support::ScopedLogCapture log(kit::LOG_VERBOSE);

  EXPECT_FALSE(AddAndRun());

  EXPECT_EQ(Samples(kDecision, 2), before + 1);
  EXPECT_EQ(log.last_line(),
            "Not compressing locale packs; the machine has no ImageState.");
}

TEST_F(WofDecisionTest, NoSetupStateKeyMeansNoItem) {
  if (key_existed_) GTEST_SKIP() << "this machine keeps its own Setup\\State";
  const int64_t before = Samples(kDecision, 2);

  EXPECT_FALSE(AddAndRun());

  EXPECT_EQ(Samples(kDecision, 2), before + 1);
}

TEST_F(WofDecisionTest, AnUnreadableImageStateIsRecordedWithItsError) {
  ASSERT_EQ(OpenStateKey().WriteDwordValue(L"ImageState", 7), ERROR_SUCCESS);
  const int64_t before = Samples(kDecision, 3);
  const int64_t errors_before = Samples(kImageStateError, ERROR_CANTREAD);
  kit::test_support::ScopedLogCapture log;

  EXPECT_FALSE(AddAndRun());

  EXPECT_EQ(Samples(kDecision, 3), before + 1);
  EXPECT_EQ(Samples(kImageStateError, ERROR_CANTREAD), errors_before + 1);
  EXPECT_EQ(log.last_line(),
            "Not compressing locale packs; failed to read ImageState: " +
                kit::SystemErrorText(ERROR_CANTREAD));
}

TEST_F(WofDecisionTest, WithoutTheOverlayFilterNothingIsDecided) {
  ASSERT_EQ(OpenStateKey().WriteValue(L"ImageState", L"IMAGE_STATE_COMPLETE"),
            ERROR_SUCCESS);
  ScopedWofApiOverride no_wof(nullptr);
  const int64_t before = Samples(kDecision);

  EXPECT_FALSE(AddAndRun());

  EXPECT_EQ(Samples(kDecision), before);
}

}  // namespace
}  // namespace installer
