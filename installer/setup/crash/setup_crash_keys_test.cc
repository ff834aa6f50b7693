#include "installer/setup/crash/setup_crash_keys.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "absl/strings/str_format.h"
#include "kit/crash/crash_keys.h"
#include "kit/string_conversions.h"

namespace installer {
namespace {

std::vector<std::wstring> CommandLine(
    const std::vector<std::wstring>& elements) {
  std::vector<std::wstring> argv = {L"C:\\setup.exe"};
  argv.insert(argv.end(), elements.begin(), elements.end());
  return argv;
}

std::vector<std::wstring> Switches(int count) {
  std::vector<std::wstring> switches;
  for (int i = 1; i <= count; ++i)
    switches.push_back(L"--switch-number-" + std::to_wstring(i));
  return switches;
}

class SetupCrashKeysTest : public ::testing::Test {
 protected:
  void SetUp() override { kit::ClearCrashKeysForTesting(); }
  void TearDown() override { kit::ClearCrashKeysForTesting(); }
};

using Keys = std::vector<std::pair<std::string, std::optional<std::string>>>;

// The switch keys' values from "switch-1" on, then clear ones up to
// "switch-<last>".
Keys SwitchKeys(const std::vector<std::string>& recorded, int last) {
  Keys keys;
  for (int n = 1; n <= last; ++n) {
    std::optional<std::string> value;
    if (n <= static_cast<int>(recorded.size())) value = recorded[n - 1];
    keys.emplace_back(absl::StrFormat("switch-%d", n), value);
  }
  return keys;
}

Keys With(Keys keys, const std::string& name,
          std::optional<std::string> value) {
  keys.emplace_back(name, std::move(value));
  return keys;
}

// One call after another, as setup's would come; each step says what the
// keys hold afterwards.
struct Step {
  const char* name;
  std::function<void()> call;
  Keys expected;
};

void SetSwitches(std::vector<std::wstring> elements,
                 SwitchFilter filter = nullptr) {
  SetSwitchCrashKeys(CommandLine(elements), filter);
}

// The keys show the command line as the process was given it, not as setup
// understood it.
TEST_F(SetupCrashKeysTest, ElementsAreRecordedAsWrittenInTheirOrder) {
  const struct {
    const char* name;
    std::vector<std::wstring> elements;
    std::vector<std::string> recorded;
  } kCases[] = {
      {"a repeated switch twice",
       {L"--verbose-logging", L"--verbose-logging"},
       {"--verbose-logging", "--verbose-logging"}},
      {"a repeated switch with both values",
       {L"--channel=beta", L"--channel=dev"},
       {"--channel=beta", "--channel=dev"}},
      {"upper case kept",
       {L"--System-Level", L"--UNINSTALL"},
       {"--System-Level", "--UNINSTALL"}},
      {"a single dash kept", {L"-x", L"/y"}, {"-x", "/y"}},
      {"\"--\" counted and kept",
       {L"--a", L"--", L"--b"},
       {"--a", "--", "--b"}},
      {"arguments stay among the switches",
       {L"plain", L"--after", L"second"},
       {"plain", "--after", "second"}},
      {"an empty element", {L"", L"--x"}, {"", "--x"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    kit::ClearCrashKeysForTesting();
    SetSwitches(c.elements);
    const Keys expected =
        With(SwitchKeys(c.recorded, static_cast<int>(c.recorded.size()) + 1),
             "num-switches", std::to_string(c.elements.size()));
    for (const auto& [name, value] : expected)
      EXPECT_EQ(kit::GetCrashKeyValue(name), value) << name;
  }
}

TEST_F(SetupCrashKeysTest, EachCallLeavesTheKeysOfItsOwnArguments) {
  const std::string long_switch = "--" + std::string(98, 'v');  // 100 bytes
  std::vector<std::string> thirty;
  for (int i = 1; i <= 30; ++i)
    thirty.push_back("--switch-number-" + std::to_string(i));
  const Step steps[] = {
      {"30 switches", [] { SetSwitches(Switches(30)); },
       With(SwitchKeys(thirty, 31), "num-switches", "30")},
      {"then 2 clear the other 28",
       [] {
         SetSwitches({L"--system-level", L"--verbose-logging"});
       },
       With(SwitchKeys({"--system-level", "--verbose-logging"}, 30),
            "num-switches", "2")},
      {"a 100-byte switch is cut at 64 bytes",
       [&] { SetSwitches({kit::UTF8ToWide(long_switch)}); },
       With(SwitchKeys({long_switch.substr(0, 64)}, 2), "num-switches", "1")},
      {"values and arguments as written, in UTF-8",
       [] {
         SetSwitches({L"--install-archive=C:\\t\u00e9mp\\a b.7z", L"plain"});
       },
       SwitchKeys({"--install-archive=C:\\t\xC3\xA9mp\\a b.7z", "plain"}, 3)},
      {"filtered elements count but are not recorded",
       [] {
         SetSwitches({L"--a", L"--secret=1", L"--b"},
                     [](std::string_view element) {
                       return element.starts_with("--secret");
                     });
       },
       With(SwitchKeys({"--a", "--b"}, 3), "num-switches", "3")},
      {"no switches at all", [] { SetSwitches({}); },
       With(SwitchKeys({}, 3), "num-switches", "0")},
      {"no program either", [] { SetSwitchCrashKeys({}, nullptr); },
       With(SwitchKeys({}, 1), "num-switches", "0")},
      {"a valid current version",
       [] { SetCurrentVersionCrashKey(kit::VersionNumber("1.2.33.4")); },
       {{"current-version", "1.2.33.4"}}},
      {"an invalid version clears it",
       [] { SetCurrentVersionCrashKey(kit::VersionNumber("not a version")); },
       {{"current-version", std::nullopt}}},
      {"and so does none",
       [] {
         SetCurrentVersionCrashKey(kit::VersionNumber("2.0"));
         SetCurrentVersionCrashKey(kit::VersionNumber());
       },
       {{"current-version", std::nullopt}}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.call();
    for (const auto& [name, value] : step.expected)
      EXPECT_EQ(kit::GetCrashKeyValue(name), value) << name;
  }
}

}  // namespace
}  // namespace installer
