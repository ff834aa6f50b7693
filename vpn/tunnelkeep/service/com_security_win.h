#ifndef VPN_TUNNELKEEP_SERVICE_COM_SECURITY_WIN_H_
#define VPN_TUNNELKEEP_SERVICE_COM_SECURITY_WIN_H_

// Who may call tunnelkeep's COM server: the process-wide COM security the
// service sets before it registers the manager's class.

#include <windows.h>

#include "kit/com/com_server_win.h"

namespace vpn {

// The capabilities: dynamic cloaking, no activate-as-activator, secure
// reference counts, no custom marshalling.
inline constexpr DWORD kComSecurityCapabilities = 0x3042;

// Sets the process's COM access permissions through `server`: the Guests
// group denied, then LocalSystem, the Administrators group and interactive
// users allowed, each to execute locally and remotely; owner and primary
// group Administrators; packet privacy, identify-level impersonation and
// kComSecurityCapabilities. E_ACCESSDENIED when an entry cannot be added;
// otherwise the call's result.
HRESULT InitializeComSecurity(kit::ComServer& server);

}  // namespace vpn

#endif  // VPN_TUNNELKEEP_SERVICE_COM_SECURITY_WIN_H_
