#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>

#include "installer/util/updater/channel_override_work_item.h"
#include "installer/util/updater/testing/scoped_updater_keys_win.h"
#include "kit/testing/fake_registry_api_win.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/win/registry_api.h"

namespace installer {
namespace {

using kit::test_support::FakeRegistryApi;
using kit::test_support::ScopedLogCapture;
using test_support::ScopedUpdaterKeys;

bool Logged(const ScopedLogCapture& capture, const std::string& text) {
  return capture.text().find(text) != std::string::npos;
}

void ExpectNoWrites(const FakeRegistryApi& registry) {
  for (FakeRegistryApi::Call call : registry.calls()) {
    EXPECT_NE(call, FakeRegistryApi::Call::kCreateKey);
    EXPECT_NE(call, FakeRegistryApi::Call::kSetValue);
    EXPECT_NE(call, FakeRegistryApi::Call::kDeleteValue);
  }
}

TEST(ChannelOverrideWorkItemTest, WritesTheChannelAndRollbackDeletesIt) {
  ScopedUpdaterKeys keys(L"beta");
  ScopedLogCapture capture(kit::LOG_VERBOSE);
  ChannelOverrideWorkItem item;
  ASSERT_TRUE(item.Do());
  EXPECT_EQ(ScopedUpdaterKeys::ReadAp(),
            std::optional<std::wstring>(L"1.1-beta"));
  EXPECT_TRUE(
      Logged(capture,
             "Updated \"ap\" with channel override from \"\" to \"1.1-beta\""));

  item.Rollback();
  EXPECT_EQ(ScopedUpdaterKeys::ReadAp(), std::nullopt);
}

TEST(ChannelOverrideWorkItemTest, OnTheRightChannelWritesNothing) {
  ScopedUpdaterKeys keys(L"beta");
  ASSERT_TRUE(ScopedUpdaterKeys::WriteAp(L"1x1-beta-full"));
  FakeRegistryApi registry;
  kit::ScopedRegistryApiOverride override_registry(&registry);
  ChannelOverrideWorkItem item;
  ASSERT_TRUE(item.Do());
  item.Rollback();
  ExpectNoWrites(registry);
  EXPECT_EQ(ScopedUpdaterKeys::ReadAp(),
            std::optional<std::wstring>(L"1x1-beta-full"));
}

// A channel named inside the value moves to its front, where the next update
// finds it: that update writes nothing, and the value stops growing.
TEST(ChannelOverrideWorkItemTest, ASecondUpdateOnTheSameChannelChangesNothing) {
  ScopedUpdaterKeys keys(L"dev");
  ASSERT_TRUE(ScopedUpdaterKeys::WriteAp(L"abc-x64-beta"));
  ChannelOverrideWorkItem first;
  ASSERT_TRUE(first.Do());
  EXPECT_EQ(ScopedUpdaterKeys::ReadAp(),
            std::optional<std::wstring>(L"2.0-dev-arch_x64abc-"));

  FakeRegistryApi registry;
  kit::ScopedRegistryApiOverride override_registry(&registry);
  ChannelOverrideWorkItem second;
  ASSERT_TRUE(second.Do());
  second.Rollback();
  ExpectNoWrites(registry);
  EXPECT_EQ(ScopedUpdaterKeys::ReadAp(),
            std::optional<std::wstring>(L"2.0-dev-arch_x64abc-"));
}

TEST(ChannelOverrideWorkItemTest, RollbackConsumesTheRecord) {
  ScopedUpdaterKeys keys(L"beta");
  ASSERT_TRUE(ScopedUpdaterKeys::WriteAp(L"2.0-dev-arch_x64-full"));
  ChannelOverrideWorkItem item;
  ASSERT_TRUE(item.Do());
  EXPECT_EQ(ScopedUpdaterKeys::ReadAp(),
            std::optional<std::wstring>(L"1.1-beta-arch_x64-full"));
  item.Rollback();
  EXPECT_EQ(ScopedUpdaterKeys::ReadAp(),
            std::optional<std::wstring>(L"2.0-dev-arch_x64-full"));

  ASSERT_TRUE(ScopedUpdaterKeys::WriteAp(L"written later"));
  item.Rollback();
  EXPECT_EQ(ScopedUpdaterKeys::ReadAp(),
            std::optional<std::wstring>(L"written later"));
}

TEST(ChannelOverrideWorkItemTest, AFailedWriteIsLoggedAndFails) {
  ScopedUpdaterKeys keys(L"beta");
  ScopedLogCapture capture;
  FakeRegistryApi registry;
  kit::ScopedRegistryApiOverride override_registry(&registry);
  registry.AddFault({FakeRegistryApi::Call::kSetValue});
  ChannelOverrideWorkItem item;
  EXPECT_FALSE(item.Do());
  EXPECT_EQ(capture.last_line().rfind(
                "Failed to update \"ap\" with channel override from \"\" to "
                "\"1.1-beta\"",
                0),
            0u);
  EXPECT_EQ(ScopedUpdaterKeys::ReadAp(), std::nullopt);
}

TEST(ChannelOverrideWorkItemTest, AFailedRollbackIsLogged) {
  ScopedUpdaterKeys keys(L"beta");
  ASSERT_TRUE(ScopedUpdaterKeys::WriteAp(L"2.0-dev"));
  ScopedLogCapture capture;
  FakeRegistryApi registry;
  kit::ScopedRegistryApiOverride override_registry(&registry);
  ChannelOverrideWorkItem item;
  ASSERT_TRUE(item.Do());
  registry.AddFault({FakeRegistryApi::Call::kSetValue});
  item.Rollback();
  EXPECT_EQ(capture.last_line().rfind(
                "Failed to roll back channel override to \"2.0-dev\"", 0),
            0u);
  EXPECT_EQ(ScopedUpdaterKeys::ReadAp(),
            std::optional<std::wstring>(L"1.1-beta"));
}

}  // namespace
}  // namespace installer
