#include "vpn/tunnelkeep/notifications/toast_xml.h"

#include <gtest/gtest.h>

namespace vpn {
namespace {

TEST(ToastXmlTest, PutsTheTextIntoTheTemplateWithItsMarkupCharactersEscaped) {
  const struct {
    const wchar_t* text;
    const wchar_t* written;
  } cases[] = {
      {L"Kestrav VPN - Connected", L"Kestrav VPN - Connected"},
      {L"", L""},
      {L"A & B", L"A &amp; B"},
      {L"<b>x</b>", L"&lt;b&gt;x&lt;/b&gt;"},
      {L"\"l'\u00e9t\u00e9\"", L"&quot;l&apos;\u00e9t\u00e9&quot;"},
      {L"&amp;", L"&amp;amp;"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BuildToastXml(c.text),
              std::wstring(L"<toast><visual><binding template='ToastGeneric'>"
                           L"<text>") +
                  c.written + L"</text></binding></visual></toast>");
  }
}

}  // namespace
}  // namespace vpn
