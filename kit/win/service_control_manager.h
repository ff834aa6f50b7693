#ifndef KIT_WIN_SERVICE_CONTROL_MANAGER_H_
#define KIT_WIN_SERVICE_CONTROL_MANAGER_H_

#include <windows.h>

#include <memory>

namespace kit {

// The Service Control Manager calls that installing a service needs, with
// the Win32 contract: a null handle or FALSE means failure, and the thread's
// last error tells why. The real implementation calls the system; tests use
// a fake with its own service table.
class ServiceControlManager {
 public:
  virtual ~ServiceControlManager() = default;

  // OpenSCManagerW on the local machine's active database.
  virtual SC_HANDLE OpenManager(DWORD access) = 0;
  virtual SC_HANDLE OpenExisting(SC_HANDLE manager, const wchar_t* name,
                                 DWORD access) = 0;
  // A service that runs as LocalSystem, without load-order group or tag.
  // `dependencies` is a double-NUL list or null.
  virtual SC_HANDLE Create(SC_HANDLE manager, const wchar_t* name,
                           const wchar_t* display_name, DWORD access,
                           DWORD service_type, DWORD start_type,
                           DWORD error_control, const wchar_t* binary_path,
                           const wchar_t* dependencies) = 0;
  // ChangeServiceConfigW keeping the account, group and tag; a null text
  // and SERVICE_NO_CHANGE leave a field as it is.
  virtual BOOL ChangeConfig(SC_HANDLE service, DWORD service_type,
                            DWORD start_type, DWORD error_control,
                            const wchar_t* binary_path,
                            const wchar_t* dependencies,
                            const wchar_t* display_name) = 0;
  // ChangeServiceConfig2W with SERVICE_CONFIG_DESCRIPTION.
  virtual BOOL SetDescription(SC_HANDLE service,
                              const wchar_t* description) = 0;
  virtual BOOL QueryConfig(SC_HANDLE service, QUERY_SERVICE_CONFIGW* config,
                           DWORD buffer_size, DWORD* bytes_needed) = 0;
  virtual BOOL Delete(SC_HANDLE service) = 0;
  virtual BOOL Close(SC_HANDLE handle) = 0;
};

// A service or manager handle closed through its ServiceControlManager when
// the owner goes away or another handle replaces it; closing keeps the
// thread's last error, so that a failure can still be reported afterwards.
class ServiceHandle {
 public:
  explicit ServiceHandle(ServiceControlManager* scm, SC_HANDLE handle = nullptr)
      : scm_(scm), handle_(handle) {}
  ServiceHandle(const ServiceHandle&) = delete;
  ServiceHandle& operator=(const ServiceHandle&) = delete;
  ~ServiceHandle() { reset(); }

  bool is_valid() const { return handle_ != nullptr; }
  SC_HANDLE get() const { return handle_; }
  void reset(SC_HANDLE handle = nullptr);
  SC_HANDLE release();

 private:
  ServiceControlManager* scm_;
  SC_HANDLE handle_;
};

// The system's Service Control Manager.
std::unique_ptr<ServiceControlManager> CreateSystemServiceControlManager();

}  // namespace kit

#endif  // KIT_WIN_SERVICE_CONTROL_MANAGER_H_
