#include "vpn/tunnelkeep/service/com_security_win.h"

#include <objbase.h>

#include <array>

namespace vpn {
namespace {

constexpr DWORD kRights = COM_RIGHTS_EXECUTE | COM_RIGHTS_EXECUTE_LOCAL;
static_assert(kComSecurityCapabilities ==
              (EOAC_DYNAMIC_CLOAKING | EOAC_DISABLE_AAA | EOAC_SECURE_REFS |
               EOAC_NO_CUSTOM_MARSHAL));

// A well-known SID in its own buffer.
class WellKnownSid {
 public:
  explicit WellKnownSid(WELL_KNOWN_SID_TYPE type) {
    DWORD size = sizeof(buffer_);
    valid_ = ::CreateWellKnownSid(type, nullptr, buffer_, &size);
  }
  bool valid() const { return valid_; }
  PSID get() { return buffer_; }

 private:
  alignas(SID) BYTE buffer_[SECURITY_MAX_SID_SIZE];
  bool valid_ = false;
};

HRESULT LastErrorResult() { return HRESULT_FROM_WIN32(::GetLastError()); }

}  // namespace

HRESULT InitializeComSecurity(kit::ComServer& server) {
  WellKnownSid guests(WinBuiltinGuestsSid);
  WellKnownSid administrators(WinBuiltinAdministratorsSid);
  std::array<WellKnownSid, 3> allowed = {
      WellKnownSid(WinLocalSystemSid),
      WellKnownSid(WinBuiltinAdministratorsSid),
      WellKnownSid(WinInteractiveSid)};

  constexpr DWORD kAclSize =
      sizeof(ACL) + 4 * (sizeof(ACCESS_ALLOWED_ACE) + SECURITY_MAX_SID_SIZE);
  alignas(ACL) BYTE acl_buffer[kAclSize];
  ACL* const acl = reinterpret_cast<ACL*>(acl_buffer);
  if (!::InitializeAcl(acl, kAclSize, ACL_REVISION)) return LastErrorResult();

  // Access checks read the entries in order and stop at the first that
  // matches the caller, so the deny comes first: after the Interactive
  // allow, an interactive guest would be let in before it was read.
  if (!guests.valid() ||
      !::AddAccessDeniedAce(acl, ACL_REVISION, kRights, guests.get())) {
    return E_ACCESSDENIED;
  }
  for (WellKnownSid& sid : allowed) {
    if (!sid.valid() ||
        !::AddAccessAllowedAce(acl, ACL_REVISION, kRights, sid.get())) {
      return E_ACCESSDENIED;
    }
  }

  SECURITY_DESCRIPTOR descriptor;
  if (!administrators.valid() ||
      !::InitializeSecurityDescriptor(&descriptor,
                                      SECURITY_DESCRIPTOR_REVISION) ||
      !::SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE) ||
      !::SetSecurityDescriptorOwner(&descriptor, administrators.get(), FALSE) ||
      !::SetSecurityDescriptorGroup(&descriptor, administrators.get(), FALSE)) {
    return LastErrorResult();
  }
  return server.InitializeSecurity(&descriptor, RPC_C_AUTHN_LEVEL_PKT_PRIVACY,
                                   RPC_C_IMP_LEVEL_IDENTIFY,
                                   kComSecurityCapabilities);
}

}  // namespace vpn
