#include "installer/setup/work_list/dm_token.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace installer {
namespace {

bool Usable(std::string_view text) {
  const std::vector<uint8_t> bytes(text.begin(), text.end());
  return IsUsableDmToken(bytes);
}

TEST(DmTokenTest, OnlyTheRevokedMarkAndNothingAtAllAreUnusable) {
  struct {
    std::string_view token;
    bool usable;
  } const kCases[] = {
      {"", false},
      {"INVALID_DM_TOKEN", false},
      {" \t\r\nINVALID_DM_TOKEN\n\r\v\f ", false},
      {"token-1234", true},
      {"  ", true},
      {"invalid_dm_token", true},
      {"INVALID_DM_TOKEN2", true},
      {"xINVALID_DM_TOKEN", true},
      {std::string_view("INVALID_DM_TOKEN\0", 17), true},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(Usable(c.token), c.usable) << "'" << c.token << "'";
  }
}

}  // namespace
}  // namespace installer
