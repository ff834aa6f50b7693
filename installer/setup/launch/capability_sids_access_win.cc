#include "installer/setup/launch/capability_sids_access_win.h"

// clang-format off
#include <windows.h>
#include <sddl.h>
// clang-format on

#include <memory>

#include "kit/win/path_acl.h"

namespace installer {
namespace {

constexpr const wchar_t* kCapabilitySids[] = {
    L"S-1-15-3-1024-3424233489-972189580-2057154623-747635277-1604371224-"
    L"316187997-3786583170-1043257646",
    L"S-1-15-3-1024-2302894289-466761758-1166120688-1039016420-2430351297-"
    L"4240214049-4028510897-3317428798",
};

// FILE_GENERIC_READ | FILE_GENERIC_EXECUTE.
constexpr DWORD kAccessMask = 0x1200A9;

struct LocalFreeDeleter {
  void operator()(void* memory) const { ::LocalFree(memory); }
};
using OwnedSid = std::unique_ptr<void, LocalFreeDeleter>;

}  // namespace

bool GrantCapabilitySidsAccess(const std::vector<kit::PathName>& paths) {
  std::vector<OwnedSid> owned;
  std::vector<PSID> sids;
  for (const wchar_t* text : kCapabilitySids) {
    PSID sid = nullptr;
    if (!::ConvertStringSidToSidW(text, &sid)) return false;
    owned.emplace_back(sid);
    sids.push_back(sid);
  }
  bool all_updated = true;
  for (const kit::PathName& path : paths) {
    all_updated &= kit::GetPathAcl().AddACEToPath(
        path, sids, kAccessMask, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE);
  }
  return all_updated;
}

}  // namespace installer
