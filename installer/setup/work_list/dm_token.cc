#include "installer/setup/work_list/dm_token.h"

#include <string_view>

namespace installer {
namespace {

constexpr std::string_view kRevokedToken = "INVALID_DM_TOKEN";
constexpr std::string_view kAsciiWhitespace = " \t\n\v\f\r";

}  // namespace

bool IsUsableDmToken(std::span<const uint8_t> token) {
  if (token.empty()) return false;
  std::string_view text(reinterpret_cast<const char*>(token.data()),
                        token.size());
  const size_t first = text.find_first_not_of(kAsciiWhitespace);
  if (first == std::string_view::npos) return true;
  text =
      text.substr(first, text.find_last_not_of(kAsciiWhitespace) - first + 1);
  return text != kRevokedToken;
}

}  // namespace installer
