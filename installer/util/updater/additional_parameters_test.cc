#include "installer/util/updater/additional_parameters.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "kit/testing/scoped_log_capture.h"

namespace installer {
namespace {

using install_modes::Channel;

AdditionalParameters Ap(const wchar_t* text) {
  return AdditionalParameters(text ? std::optional<std::wstring>(text)
                                   : std::nullopt);
}

struct RecognitionCase {
  const wchar_t* ap;  // Null for absent.
  const wchar_t* channel_name;
  size_t offset;
  size_t length;
  bool has_arch;
};

TEST(ChannelFromApTextTest, RecognisesTheChannelPartAndItsArchitecture) {
  const RecognitionCase cases[] = {
      {nullptr, L"", 0, 0, false},
      {L"", L"", 0, 0, false},
      {L"extended", L"extended", 0, 8, false},
      {L"extended-arch_x64-full", L"extended", 0, 17, true},
      {L"1.1-beta", L"beta", 0, 8, false},
      {L"1x1-beta", L"beta", 0, 8, false},
      {L"1.1-", L"beta", 0, 4, false},
      {L"1.1-beta-arch_x64-full", L"beta", 0, 17, true},
      {L"1.1-beta-arch_", L"beta", 0, 14, true},
      {L"2.0-dev", L"dev", 0, 7, false},
      {L"2x0-dev", L"dev", 0, 7, false},
      {L"2.0-d", L"dev", 0, 5, false},
      {L"2.0-", L"", 0, 0, false},
      {L"x64-beta-foo", L"beta", 0, 8, true},
      {L"abc-x64-beta-def", L"beta", 4, 8, true},
      // The stable names come first in the search order.
      {L"x64-dev-x86-stable", L"", 8, 10, true},
      {L"arm64-dev", L"dev", 0, 9, true},
      {L"stable", L"", 0, 6, false},
      {L"stable-arch_arm64-full", L"", 0, 17, true},
      {L"-arch_x86", L"", 0, 9, true},
      {L"Extended", L"", 0, 0, false},
      {L"beta-full", L"", 0, 0, false},
  };
  for (const RecognitionCase& c : cases) {
    SCOPED_TRACE(c.ap ? c.ap : L"(absent)");
    const ChannelMatch match = ChannelFromApText(Ap(c.ap));
    EXPECT_EQ(match.channel_name, c.channel_name);
    EXPECT_EQ(match.offset, c.offset);
    EXPECT_EQ(match.length, c.length);
    EXPECT_EQ(match.has_arch, c.has_arch);
    EXPECT_EQ(ChannelFromAdditionalParameters(Ap(c.ap)), c.channel_name);
  }
}

TEST(ExtendMatchToArchTest, EndsBeforeTheFirstDashSixPastTheOldEnd) {
  ChannelMatch match{L"", 0, 3, false};
  EXPECT_TRUE(ExtendMatchToArch(L"abc-arch_x64-y", match));
  EXPECT_EQ(match.length, 12u);

  // The marker's own "-" is skipped; an empty architecture ends at once.
  ChannelMatch empty_arch{L"", 0, 3, false};
  EXPECT_TRUE(ExtendMatchToArch(L"abc-arch_-x", empty_arch));
  EXPECT_EQ(empty_arch.length, 9u);

  ChannelMatch none{L"", 0, 3, false};
  EXPECT_FALSE(ExtendMatchToArch(L"abc-arch", none));
  EXPECT_EQ(none.length, 3u);
}

struct RewriteCase {
  const wchar_t* ap;
  Channel target;
  bool is_extended_stable;
  const wchar_t* expected;
};

const RewriteCase kRewriteCases[] = {
    {L"1.1-beta-arch_x64-full", Channel::STABLE, false, L"x64-stable-full"},
    {L"1.1-beta-arch_x64-full", Channel::DEV, false, L"2.0-dev-arch_x64-full"},
    {L"1.1-beta-arch_x64-full", Channel::STABLE, true,
     L"extended-arch_x64-full"},
    {L"x64-beta-foo", Channel::STABLE, false, L"x64-stable-foo"},
    {nullptr, Channel::BETA, false, L"1.1-beta"},
    {nullptr, Channel::STABLE, false, L""},
    {L"2.0-dev-full", Channel::BETA, false, L"1.1-beta-full"},
    {L"1.1-beta", Channel::CANARY, false, L""},
    {L"1.1-beta", Channel::UNKNOWN, false, L""},
    {L"stable-arch_x86", Channel::DEV, false, L"2.0-dev-arch_x64"},
    {L"-full", Channel::BETA, false, L"1.1-beta-full"},
    // An architecture-qualified name found inside the text is cut out there;
    // the new part leads and the rest follows it as it was, joined as is.
    {L"abc-x64-beta", Channel::DEV, false, L"2.0-dev-arch_x64abc-"},
    {L"abc-x64-beta-def", Channel::STABLE, false, L"x64-stableabc--def"},
    {L"abc-x64-beta-def", Channel::DEV, false, L"2.0-dev-arch_x64abc--def"},
    {L"abc-x64-beta-def", Channel::STABLE, true, L"extended-arch_x64abc--def"},
    {L"abc-arm64-dev", Channel::BETA, false, L"1.1-beta-arch_x64abc-"},
};

// The channel a rewrite for `target` must read back as.
std::wstring ChannelNameOf(Channel target, bool is_extended_stable) {
  switch (target) {
    case Channel::DEV:
      return L"dev";
    case Channel::BETA:
      return L"beta";
    case Channel::STABLE:
      return is_extended_stable ? L"extended" : L"";
    default:
      return L"";
  }
}

TEST(AdditionalParametersForChannelTest, TheNewChannelPartLeadsTheRest) {
  for (const RewriteCase& c : kRewriteCases) {
    SCOPED_TRACE(c.ap ? c.ap : L"(absent)");
    AdditionalParameters ap = Ap(c.ap);
    AdditionalParametersForChannel(ap, c.target, c.is_extended_stable);
    ASSERT_TRUE(ap.text().has_value());
    EXPECT_EQ(*ap.text(), c.expected);
  }
}

// Whoever reads the value next (the updater, the next update's channel
// override) finds the channel it was rewritten for, so it is not rewritten
// again.
TEST(AdditionalParametersForChannelTest, TheNewValueReadsAsTheNewChannel) {
  for (const RewriteCase& c : kRewriteCases) {
    SCOPED_TRACE(c.ap ? c.ap : L"(absent)");
    AdditionalParameters ap = Ap(c.ap);
    AdditionalParametersForChannel(ap, c.target, c.is_extended_stable);
    EXPECT_EQ(ChannelFromAdditionalParameters(ap),
              ChannelNameOf(c.target, c.is_extended_stable));
  }
}

struct FullSuffixCase {
  const wchar_t* ap;
  bool add;
  bool changed;
  const wchar_t* expected;  // Null for absent.
};

TEST(SetFullSuffixTest, AddsOrRemovesTheExactMarker) {
  const FullSuffixCase cases[] = {
      {nullptr, false, false, nullptr},
      {nullptr, true, true, L"-full"},
      {L"-full", false, true, nullptr},
      {L"-full", true, false, L"-full"},
      {L"beta-full", false, true, L"beta"},
      {L"", false, false, L""},
      {L"", true, true, L"-full"},
      {L"FULL-x", false, false, L"FULL-x"},
      {L"x-FULL", false, false, L"x-FULL"},
      {L"x-FULL", true, true, L"x-FULL-full"},
      {L"1.1-beta", true, true, L"1.1-beta-full"},
  };
  for (const FullSuffixCase& c : cases) {
    SCOPED_TRACE(c.ap ? c.ap : L"(absent)");
    AdditionalParameters ap = Ap(c.ap);
    EXPECT_EQ(SetFullSuffix(ap, c.add), c.changed);
    EXPECT_EQ(ap, Ap(c.expected));
  }
}

TEST(SwitchChannelOnIncrementalFailureTest, TwoFailuresAddTheMarkerOnce) {
  kit::test_support::ScopedLogCapture capture(kit::LOG_VERBOSE);
  AdditionalParameters ap = Ap(L"1.1-beta");
  EXPECT_TRUE(SwitchChannelOnIncrementalFailure(
      ArchiveType::INCREMENTAL_ARCHIVE_TYPE, 5, ap));
  EXPECT_EQ(capture.last_line(),
            "Incremental installer failed; switching to channel: "
            "1.1-beta-full");
  EXPECT_FALSE(SwitchChannelOnIncrementalFailure(
      ArchiveType::INCREMENTAL_ARCHIVE_TYPE, 5, ap));
  EXPECT_EQ(capture.last_line(),
            "Incremental installer failure; already on channel: "
            "1.1-beta-full");
  EXPECT_EQ(ap, Ap(L"1.1-beta-full"));
}

TEST(SwitchChannelOnIncrementalFailureTest, FullArchiveOrSuccessRemovesIt) {
  kit::test_support::ScopedLogCapture capture(kit::LOG_VERBOSE);
  AdditionalParameters ap = Ap(L"1.1-beta-full");
  EXPECT_TRUE(
      SwitchChannelOnIncrementalFailure(ArchiveType::FULL_ARCHIVE_TYPE, 7, ap));
  EXPECT_EQ(capture.last_line(),
            "Removed incremental installer failure key; switching to "
            "channel: 1.1-beta");
  EXPECT_EQ(ap, Ap(L"1.1-beta"));

  AdditionalParameters succeeded = Ap(L"-full");
  EXPECT_TRUE(SwitchChannelOnIncrementalFailure(
      ArchiveType::INCREMENTAL_ARCHIVE_TYPE, 0, succeeded));
  EXPECT_EQ(succeeded, Ap(nullptr));
  EXPECT_FALSE(SwitchChannelOnIncrementalFailure(ArchiveType::FULL_ARCHIVE_TYPE,
                                                 0, succeeded));
}

TEST(SwitchChannelOnIncrementalFailureTest, UnknownArchiveFailureLeavesIt) {
  kit::test_support::ScopedLogCapture capture(kit::LOG_VERBOSE);
  AdditionalParameters ap = Ap(L"x");
  EXPECT_FALSE(SwitchChannelOnIncrementalFailure(
      ArchiveType::UNKNOWN_ARCHIVE_TYPE, 3, ap));
  EXPECT_EQ(ap, Ap(L"x"));
  EXPECT_TRUE(capture.lines().empty());
}

}  // namespace
}  // namespace installer
