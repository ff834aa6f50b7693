#include "installer/setup/work_list/testing/fake_enterprise_device.h"

namespace installer::test_support {

FakeEnterpriseDevice::FakeEnterpriseDevice(bool joined_to_domain,
                                           bool registered_with_management)
    : joined_to_domain_(joined_to_domain),
      registered_with_management_(registered_with_management) {}

FakeEnterpriseDevice::~FakeEnterpriseDevice() = default;

}  // namespace installer::test_support
