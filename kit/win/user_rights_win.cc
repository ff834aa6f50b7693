#include <windows.h>
// shlobj.h needs the types of windows.h.
#include <shlobj.h>

#include "kit/win/user_rights.h"

namespace kit {
namespace {

class SystemUserRights : public UserRights {
 public:
  bool IsUserAnAdmin() override { return ::IsUserAnAdmin() != FALSE; }
};

UserRights* g_override = nullptr;

}  // namespace

UserRights& GetUserRights() {
  static SystemUserRights* rights = new SystemUserRights();
  return g_override ? *g_override : *rights;
}

ScopedUserRightsOverride::ScopedUserRightsOverride(UserRights* rights)
    : previous_(g_override) {
  g_override = rights;
}

ScopedUserRightsOverride::~ScopedUserRightsOverride() {
  g_override = previous_;
}

}  // namespace kit
