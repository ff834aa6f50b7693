#include <windows.h>
// shlobj.h needs the types of windows.h.
#include <shlobj.h>

#include <vector>

#include "kit/win/owned_handle.h"
#include "kit/win/user_rights.h"
#include "kit/win/user_sid.h"

namespace kit {
namespace {

// The process token's `information` of fixed size `T`; false when the token
// cannot be opened or queried.
template <typename T>
bool QueryToken(TOKEN_INFORMATION_CLASS information, T* value) {
  HANDLE raw_token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &raw_token)) {
    return false;
  }
  const OwnedHandle token(raw_token);
  DWORD size = 0;
  return ::GetTokenInformation(token.get(), information, value, sizeof(T),
                               &size) != FALSE;
}

IntegrityLevel IntegrityLevelOfRid(DWORD rid) {
  if (rid < SECURITY_MANDATORY_LOW_RID) return IntegrityLevel::kUntrusted;
  if (rid < SECURITY_MANDATORY_MEDIUM_RID) return IntegrityLevel::kLow;
  if (rid < SECURITY_MANDATORY_HIGH_RID) return IntegrityLevel::kMedium;
  if (rid < SECURITY_MANDATORY_SYSTEM_RID) return IntegrityLevel::kHigh;
  return IntegrityLevel::kSystem;
}

class SystemUserRights : public UserRights {
 public:
  bool IsUserAnAdmin() override { return ::IsUserAnAdmin() != FALSE; }

  bool IsElevated() override {
    TOKEN_ELEVATION elevation = {};
    return QueryToken(TokenElevation, &elevation) &&
           elevation.TokenIsElevated != 0;
  }

  bool HasSplitToken() override {
    TOKEN_ELEVATION_TYPE type = TokenElevationTypeDefault;
    return QueryToken(TokenElevationType, &type) &&
           type != TokenElevationTypeDefault;
  }

  bool GetUserSid(std::wstring* sid) override {
    return GetCurrentUserSidString(sid);
  }

  IntegrityLevel GetIntegrityLevel() override {
    HANDLE raw_token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &raw_token)) {
      return IntegrityLevel::kUnknown;
    }
    const OwnedHandle token(raw_token);
    // The label holds a SID, so its size varies.
    DWORD size = 0;
    ::GetTokenInformation(token.get(), TokenIntegrityLevel, nullptr, 0, &size);
    std::vector<uint8_t> buffer(size);
    if (size == 0 || !::GetTokenInformation(token.get(), TokenIntegrityLevel,
                                            buffer.data(), size, &size)) {
      return IntegrityLevel::kUnknown;
    }
    const PSID label =
        reinterpret_cast<const TOKEN_MANDATORY_LABEL*>(buffer.data())
            ->Label.Sid;
    const UCHAR count = *::GetSidSubAuthorityCount(label);
    if (count == 0) return IntegrityLevel::kUnknown;
    return IntegrityLevelOfRid(*::GetSidSubAuthority(label, count - 1));
  }
};

UserRights* g_user_rights_override = nullptr;

}  // namespace

UserRights& GetUserRights() {
  static SystemUserRights* rights = new SystemUserRights();
  return g_user_rights_override ? *g_user_rights_override : *rights;
}

ScopedUserRightsOverride::ScopedUserRightsOverride(UserRights* rights)
    : previous_(g_user_rights_override) {
  g_user_rights_override = rights;
}

ScopedUserRightsOverride::~ScopedUserRightsOverride() {
  g_user_rights_override = previous_;
}

}  // namespace kit
