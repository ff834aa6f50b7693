#include "vpn/tunnelkeep/testing/fake_toast_api_win.h"

#include <gtest/gtest.h>

namespace vpn::test_support {
namespace {

TEST(FakeToastApiTest, LoadsOnlyWellFormedDocuments) {
  const struct {
    const wchar_t* xml;
    bool well_formed;
  } cases[] = {
      {L"<toast><visual><binding template='ToastGeneric'><text>a</text>"
       L"</binding></visual></toast>",
       true},
      {L"<a x=\"1\" y='&amp;'><b/> &lt;&#38;&#x26;</a>", true},
      {L" <a></a> ", true},
      {L"<a>A & B</a>", false},
      {L"<a><b>x</a></b>", false},
      {L"<a>x<y</a>", false},
      {L"<a x=1></a>", false},
      {L"<a x='<'></a>", false},
      {L"<a>&bogus;</a>", false},
      {L"<a>&#;</a>", false},
      {L"<a></a><b></b>", false},
      {L"<a>", false},
      {L"text", false},
      {L"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsWellFormedToastXml(c.xml), c.well_formed)
        << testing::PrintToString(std::wstring(c.xml));
  }
}

}  // namespace
}  // namespace vpn::test_support
