#include "kit/testing/fake_path_acl.h"

// clang-format off
#include <windows.h>
#include <sddl.h>
// clang-format on

namespace kit::test_support {

bool FakePathAcl::AddACEToPath(const PathName& path,
                               const std::vector<PSID>& sids, DWORD access_mask,
                               DWORD inheritance) {
  if (::GetFileAttributesW(path.value().c_str()) == INVALID_FILE_ATTRIBUTES) {
    ::SetLastError(ERROR_FILE_NOT_FOUND);
    return false;
  }
  Call call{path.value(), {}, access_mask, inheritance};
  for (PSID sid : sids) {
    wchar_t* text = nullptr;
    if (!::ConvertSidToStringSidW(sid, &text)) return false;
    call.sids.emplace_back(text);
    ::LocalFree(text);
  }
  calls_.push_back(std::move(call));
  return true;
}

}  // namespace kit::test_support
