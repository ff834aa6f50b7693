#include "installer/util/strings/localized_strings_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <limits>
#include <string>
#include <vector>

#include "install_modes/install_details.h"
#include "install_modes/install_modes.h"
#include "install_modes/testing/install_details_for_test.h"
#include "install_modes/testing/registry_writer_win.h"
#include "installer/util/product_paths/product_registry_paths.h"
#include "installer/util/strings/installer_strings.h"
#include "installer/util/strings/language_selection_win.h"

namespace installer {
namespace {

using install_modes::kBetaIndex;
using install_modes::kDevIndex;
using install_modes::kNightlyIndex;
using install_modes::kStableIndex;

constexpr int32_t kGerman = 13;
constexpr int32_t kBritishEnglish = 15;
constexpr int32_t kEnglish = 16;
constexpr int32_t kLanguageCount = 82;

// The module whose every string resource holds its own id as text.
class IdsAsTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = ::LoadLibraryExW(
        KESTRAV_BINARY_DIR L"/installer/util/strings/string_ids_as_text.dll",
        nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(module_) << ::GetLastError();
  }
  void TearDown() override {
    if (module_) ::FreeLibrary(module_);
  }

  HMODULE module_ = nullptr;
};

TEST_F(IdsAsTextTest, AMessageIsItsModesIdPlusTheLanguagesOffset) {
  const struct {
    size_t mode;
    int32_t language;
    int32_t message;
    const wchar_t* resource;
  } cases[] = {
      {kDevIndex, kGerman, messages::kFirewallRuleName, L"2679"},
      {kBetaIndex, kEnglish, messages::kProductName, L"3912"},
      {kStableIndex, kEnglish, messages::kProductName, L"3666"},
      {kNightlyIndex, kEnglish, messages::kProductName, L"4158"},
      {kDevIndex, kEnglish, messages::kAppsFolderName, L"1944"},
      {kNightlyIndex, kEnglish, messages::kAppsFolderName, L"1862"},
      {kBetaIndex, 0, messages::kFirewallRuleDescription, L"2174"},
      {kStableIndex, kLanguageCount - 1, messages::kTracingServiceDescription,
       L"4305"},
      {kDevIndex, kBritishEnglish, messages::kPublisherName, L"1615"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LoadLocalizedStringFrom(module_, c.mode, c.language, c.message),
              c.resource);
  }
}

TEST_F(IdsAsTextTest, EveryMessageOfEveryLanguageIsItsOwnResource) {
  for (int32_t message : kAllMessageIds) {
    for (int32_t language = 0; language < kLanguageCount; ++language) {
      ASSERT_EQ(
          LoadLocalizedStringFrom(module_, kStableIndex, language, message),
          std::to_wstring(message + language));
    }
  }
}

TEST_F(IdsAsTextTest, AMissingStringEndsTheProcess) {
  // No block holds 9000; 1599 + 0 would be block 100, which is absent too.
  EXPECT_DEATH(LoadLocalizedStringFrom(module_, kStableIndex, 0, 9000),
               "no string-table block");
  EXPECT_DEATH(LoadLocalizedStringFrom(module_, kStableIndex, 0, 1599),
               "no string-table block");
  // Resource ids that are no positive 32-bit value, or have no block.
  EXPECT_DEATH(LoadLocalizedStringFrom(module_, kStableIndex, -1700, 1600),
               "message 1600");
  EXPECT_DEATH(LoadLocalizedStringFrom(module_, kStableIndex, kEnglish,
                                       std::numeric_limits<int32_t>::max()),
               "message");
  EXPECT_DEATH(LoadLocalizedStringFrom(module_, kStableIndex, 0, 1048560),
               "has no string-table block");
}

// The product's own table, linked into this program as into setup.
TEST(ProductStringsTest, EveryMessageExistsInEveryLanguageInEnglish) {
  const HMODULE self = ::GetModuleHandleW(nullptr);
  int loaded = 0;
  for (int32_t message : kAllMessageIds) {
    const std::wstring english =
        LoadLocalizedStringFrom(self, kStableIndex, kEnglish, message);
    EXPECT_FALSE(english.empty()) << message;
    for (int32_t language = 0; language < kLanguageCount; ++language) {
      EXPECT_EQ(LoadLocalizedStringFrom(self, kStableIndex, language, message),
                english)
          << message << " + " << language;
      ++loaded;
    }
  }
  EXPECT_EQ(loaded, 2706);
  EXPECT_EQ(LoadLocalizedStringFrom(self, kStableIndex, kGerman,
                                    messages::kPublisherName),
            L"Nimbrook Inc");
  EXPECT_EQ(LoadLocalizedStringFrom(self, kDevIndex, kEnglish,
                                    messages::kFirewallRuleName),
            L"Kestrav Dev (mDNS-In)");
}

// The process-wide lookups for a beta install. Whatever language the process
// chose, the texts are English: no translations are supplied.
class ProcessStringsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    install_modes::test_support::UseInstallDetails(kBetaIndex, L"beta");
  }
  void TearDown() override { install_modes::SetInstallDetails(nullptr); }

  // The process's choice reads the updater's keys.
  install_modes::test_support::UpdaterKeysLock lock_;
};

TEST_F(ProcessStringsTest, MessagesComeInTheModesForm) {
  EXPECT_EQ(LoadLocalizedString(messages::kProductName), L"Kestrav Beta");
  EXPECT_EQ(GetLocalizedProductName(), L"Kestrav Beta");
  EXPECT_EQ(GetLocalizedAppsFolderName(), L"Kestrav Beta Apps");
  EXPECT_EQ(LoadLocalizedString(messages::kFirewallRuleDescription),
            L"Inbound rule for Kestrav Beta to allow mDNS traffic.");
  EXPECT_EQ(GetLocalizedPublisherName(), L"Nimbrook Inc");
  EXPECT_EQ(GetLocalizedShortcutTooltip(), L"Access the Internet");
  EXPECT_EQ(GetLocalizedAppDescription().substr(0, 25),
            L"Kestrav is a web browser ");
}

TEST_F(ProcessStringsTest, PlaceholdersAreFilled) {
  const std::vector<std::wstring> product = {L"Kestrav"};
  EXPECT_EQ(
      GetLocalizedStringF(messages::kElevationServiceDescription, product),
      L"Provides elevated privileges for Kestrav.");
  const std::wstring tracing =
      GetLocalizedStringF(messages::kTracingServiceDescription, product);
  EXPECT_EQ(tracing.substr(0, 46),
            L"Provides system tracing services for Kestrav. ");
  // Without its substitution the placeholder stays.
  EXPECT_EQ(GetLocalizedStringF(messages::kElevationServiceDescription, {}),
            L"Provides elevated privileges for $1.");
}

}  // namespace
}  // namespace installer
