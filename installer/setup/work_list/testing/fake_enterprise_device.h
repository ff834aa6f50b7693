#ifndef INSTALLER_SETUP_WORK_LIST_TESTING_FAKE_ENTERPRISE_DEVICE_H_
#define INSTALLER_SETUP_WORK_LIST_TESTING_FAKE_ENTERPRISE_DEVICE_H_

// An enterprise device whose answers a test sets, in place of the system's
// while it lives.

#include "installer/setup/work_list/enterprise_device.h"

namespace installer::test_support {

class FakeEnterpriseDevice : public EnterpriseDevice {
 public:
  FakeEnterpriseDevice(bool joined_to_domain, bool registered_with_management);
  ~FakeEnterpriseDevice() override;

  bool IsJoinedToDomain() override { return joined_to_domain_; }
  bool IsRegisteredWithManagement() override {
    return registered_with_management_;
  }

 private:
  bool joined_to_domain_;
  bool registered_with_management_;
  ScopedEnterpriseDeviceOverride override_{this};
};

}  // namespace installer::test_support

#endif  // INSTALLER_SETUP_WORK_LIST_TESTING_FAKE_ENTERPRISE_DEVICE_H_
