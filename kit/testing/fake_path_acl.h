#ifndef KIT_TESTING_FAKE_PATH_ACL_H_
#define KIT_TESTING_FAKE_PATH_ACL_H_

// Access-control lists that record the entries handed to them, since Wine
// stores none: each call is kept with its SIDs as text.

#include <windows.h>

#include <string>
#include <vector>

#include "kit/win/path_acl.h"

namespace kit::test_support {

// Put in place with ScopedPathAclOverride. Like the system's, it fails with
// ERROR_FILE_NOT_FOUND for a path that does not exist (and records nothing
// then).
class FakePathAcl : public PathAcl {
 public:
  struct Call {
    std::wstring path;
    std::vector<std::wstring> sids;
    DWORD access_mask;
    DWORD inheritance;
  };

  bool AddACEToPath(const PathName& path, const std::vector<PSID>& sids,
                    DWORD access_mask, DWORD inheritance) override;

  // Every call that succeeded, in order.
  const std::vector<Call>& calls() const { return calls_; }

 private:
  std::vector<Call> calls_;
};

}  // namespace kit::test_support

#endif  // KIT_TESTING_FAKE_PATH_ACL_H_
