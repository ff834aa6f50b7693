#include "installer/util/testing/service_config_win.h"

#include <windows.h>

#include <cstdint>
#include <vector>

namespace installer::test_support {

std::wstring QueryServiceBinaryPath(const std::wstring& name) {
  SC_HANDLE scm = ::OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
  if (!scm) return L"(no manager)";
  std::wstring path = L"(missing)";
  if (SC_HANDLE service =
          ::OpenServiceW(scm, name.c_str(), SERVICE_QUERY_CONFIG)) {
    std::vector<uint8_t> buffer(8192);
    auto* config = reinterpret_cast<QUERY_SERVICE_CONFIGW*>(buffer.data());
    DWORD needed = 0;
    if (::QueryServiceConfigW(service, config, buffer.size(), &needed)) {
      path = config->lpBinaryPathName;
    }
    ::CloseServiceHandle(service);
  }
  ::CloseServiceHandle(scm);
  return path;
}

}  // namespace installer::test_support
