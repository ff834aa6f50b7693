#include "vpn/tunnelkeep/locale_pack.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "vpn/tunnelkeep/testing/locale_pack_bytes.h"
#include "vpn/tunnelkeep/tunnelkeep_string_ids.h"

namespace vpn {
namespace {

using test_support::MakeLocalePack;

std::optional<LocalePack> Parse(const std::vector<uint8_t>& bytes) {
  return LocalePack::Parse(bytes);
}

TEST(LocalePackTest, ReadsEveryTextByItsId) {
  const std::optional<LocalePack> pack =
      Parse(MakeLocalePack({{1, L"one"},
                            {58122, L"Kestrav VPN - Connected"},
                            {58123, L""},
                            {65535, L"caf\u00e9 & <b>"}}));
  ASSERT_TRUE(pack);
  EXPECT_EQ(pack->size(), 4u);
  const struct {
    uint16_t id;
    const wchar_t* text;
  } cases[] = {{1, L"one"},     {58122, L"Kestrav VPN - Connected"},
               {58123, L""},    {65535, L"caf\u00e9 & <b>"},
               {0, nullptr},    {58121, nullptr},
               {58124, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const std::wstring* text = pack->GetString(c.id);
    if (!c.text) {
      EXPECT_EQ(text, nullptr);
      continue;
    }
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(*text, c.text);
  }
}

TEST(LocalePackTest, AnEmptyPackIsAPack) {
  const std::optional<LocalePack> pack = Parse(MakeLocalePack({}));
  ASSERT_TRUE(pack);
  EXPECT_EQ(pack->size(), 0u);
  EXPECT_EQ(pack->GetString(58122), nullptr);
}

TEST(LocalePackTest, RefusesWhatIsNotExactlyAPack) {
  const std::vector<uint8_t> good = MakeLocalePack({{7, L"ab"}, {9, L"c"}});
  const auto changed = [&](size_t offset, uint8_t value) {
    std::vector<uint8_t> bytes = good;
    bytes[offset] = value;
    return bytes;
  };
  const auto cut = [&](size_t size) {
    return std::vector<uint8_t>(good.begin(), good.begin() + size);
  };
  std::vector<uint8_t> trailing = good;
  trailing.push_back(0);
  std::vector<uint8_t> count_too_high = changed(6, 3);
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"nothing", {}},
      {"another mark", changed(0, 'X')},
      {"another version", changed(4, 2)},
      {"cut in the header", cut(7)},
      {"cut in an id", cut(9)},
      {"cut in a text", cut(good.size() - 1)},
      {"a byte after the last entry", trailing},
      {"more entries counted than held", count_too_high},
      {"a NUL in a text", changed(12, 0)},
      {"ids out of order", MakeLocalePack({{9, L"c"}, {7, L"ab"}})},
      {"an id twice", MakeLocalePack({{7, L"ab"}, {7, L"c"}})},
      {"a length beyond the end", changed(10, 0xFF)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(Parse(c.bytes));
  }
  EXPECT_TRUE(Parse(good));
}

// The build writes it from strings/en-US.json; the browser's own packs use
// the same ids.
TEST(LocalePackTest, TheBuiltEnglishPackHoldsEveryTextOfTheProgram) {
  std::ifstream in(KESTRAV_BINARY_DIR "/vpn/tunnelkeep/Locales/en-US.pak",
                   std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  const std::optional<LocalePack> pack = Parse(bytes);
  ASSERT_TRUE(pack);
  const struct {
    uint16_t id;
    uint16_t number;
    const wchar_t* text;
  } cases[] = {
      {kTrayTooltipDisconnectedId, 58113, L"Kestrav VPN: Disconnected"},
      {kTrayTooltipDisconnectingId, 58114, L"Kestrav VPN: Disconnecting"},
      {kTrayTooltipConnectedId, 58115, L"Kestrav VPN: Connected"},
      {kTrayTooltipConnectingId, 58116, L"Kestrav VPN: Connecting"},
      {kTrayTooltipErrorId, 58117, L"Kestrav VPN: Error"},
      {kTrayMenuStatusConnectedId, 58118, L"Status: Connected"},
      {kTrayMenuStatusDisconnectedId, 58119, L"Status: Disconnected"},
      {kTrayMenuConnectId, 58120, L"Connect"},
      {kTrayMenuDisconnectId, 58121, L"Disconnect"},
      {kToastConnectedId, 58122, L"Kestrav VPN - Connected"},
      {kToastDisconnectedId, 58123, L"Kestrav VPN - Disconnected"},
      {kTrayMenuManageAccountId, 58124, L"Manage Account"},
      {kTrayMenuAboutId, 58125, L"About Kestrav VPN"},
      {kTrayMenuRemoveIconId, 58126, L"Remove icon"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(c.id, c.number);
    const std::wstring* text = pack->GetString(c.id);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(*text, c.text);
  }
  EXPECT_EQ(pack->size(), std::size(cases));
}

}  // namespace
}  // namespace vpn
