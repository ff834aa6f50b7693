#include <gtest/gtest.h>

#include "installer/setup/work_list/enterprise_device.h"
#include "installer/setup/work_list/testing/fake_enterprise_device.h"

namespace installer {
namespace {

TEST(EnterpriseDeviceTest, EitherADomainOrDeviceManagementMakesOne) {
  struct {
    bool joined;
    bool registered;
    bool expected;
  } const kCases[] = {
      {false, false, false},
      {true, false, true},
      {false, true, true},
      {true, true, true},
  };
  for (const auto& c : kCases) {
    test_support::FakeEnterpriseDevice device(c.joined, c.registered);
    EXPECT_EQ(IsEnterpriseDevice(), c.expected)
        << c.joined << " " << c.registered;
  }
}

}  // namespace
}  // namespace installer
