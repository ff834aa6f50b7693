#ifndef INSTALLER_SETUP_WORK_LIST_ENTERPRISE_DEVICE_H_
#define INSTALLER_SETUP_WORK_LIST_ENTERPRISE_DEVICE_H_

// Whether an organisation manages the machine, as Windows tells it: a seam,
// because Wine's answers to these queries mean nothing.

namespace installer {

class EnterpriseDevice {
 public:
  virtual ~EnterpriseDevice() = default;

  // NetGetJoinInformation for the local machine: true when it is joined to a
  // domain (NetSetupDomainName); false when it is not or the call fails.
  virtual bool IsJoinedToDomain() = 0;
  // IsDeviceRegisteredWithManagement of mdmregistration.dll, loaded on use:
  // true when registered; false when not, or when the module, its export or
  // the call fails.
  virtual bool IsRegisteredWithManagement() = 0;
};

// Joined to a domain or registered with a device-management service, asked
// of the process-wide EnterpriseDevice.
bool IsEnterpriseDevice();

// Puts `device` in place of the system's for its lifetime.
class ScopedEnterpriseDeviceOverride {
 public:
  explicit ScopedEnterpriseDeviceOverride(EnterpriseDevice* device);
  ScopedEnterpriseDeviceOverride(const ScopedEnterpriseDeviceOverride&) =
      delete;
  ScopedEnterpriseDeviceOverride& operator=(
      const ScopedEnterpriseDeviceOverride&) = delete;
  ~ScopedEnterpriseDeviceOverride();

 private:
  EnterpriseDevice* previous_;
};

}  // namespace installer

#endif  // INSTALLER_SETUP_WORK_LIST_ENTERPRISE_DEVICE_H_
