#ifndef KIT_TESTING_FAKE_USER_RIGHTS_H_
#define KIT_TESTING_FAKE_USER_RIGHTS_H_

// User rights that answer as the test says, for the roads of a standard user
// that Wine, always an administrator, never takes.

#include "kit/win/user_rights.h"

namespace kit::test_support {

// Put in place with ScopedUserRightsOverride.
class FakeUserRights : public UserRights {
 public:
  explicit FakeUserRights(bool is_admin) : is_admin_(is_admin) {}

  void set_is_admin(bool is_admin) { is_admin_ = is_admin; }
  bool IsUserAnAdmin() override { return is_admin_; }

 private:
  bool is_admin_;
};

}  // namespace kit::test_support

#endif  // KIT_TESTING_FAKE_USER_RIGHTS_H_
