#include "vpn/tunnelkeep/service/tunnel_adapter_name.h"

#include <gtest/gtest.h>

namespace vpn {
namespace {

TEST(TunnelAdapterNameTest, DropsTheDirectoryAndOnlyTheFinalExtension) {
  const struct {
    const wchar_t* path;
    const wchar_t* name;
  } kCases[] = {
      {L"C:\\ProgramData\\Orvane\\1234.orvane.conf", L"1234.orvane"},
      {L"C:\\dir.d\\tunnel.conf", L"tunnel"},
      {L"tunnel", L"tunnel"},
      {L"C:\\dir\\.conf", L".conf"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(GetTunnelAdapterName(kit::PathName(c.path)), c.name) << c.path;
  }
}

}  // namespace
}  // namespace vpn
