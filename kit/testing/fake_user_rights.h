#ifndef KIT_TESTING_FAKE_USER_RIGHTS_H_
#define KIT_TESTING_FAKE_USER_RIGHTS_H_

// User rights that answer as the test says, for the roads of a standard user
// or an unelevated process that Wine, always an elevated administrator, never
// takes.

#include <string>
#include <utility>

#include "kit/win/user_rights.h"

namespace kit::test_support {

// Put in place with ScopedUserRightsOverride. An administrator starts out
// elevated at high integrity, anyone else unelevated at medium integrity;
// neither has a split token until told so.
class FakeUserRights : public UserRights {
 public:
  explicit FakeUserRights(bool is_admin)
      : is_admin_(is_admin),
        elevated_(is_admin),
        integrity_level_(is_admin ? IntegrityLevel::kHigh
                                  : IntegrityLevel::kMedium) {}

  void set_is_admin(bool is_admin) { is_admin_ = is_admin; }
  void set_elevated(bool elevated) { elevated_ = elevated; }
  void set_split_token(bool split_token) { split_token_ = split_token; }
  // An empty SID makes GetUserSid fail.
  void set_user_sid(std::wstring sid) { user_sid_ = std::move(sid); }
  void set_integrity_level(IntegrityLevel level) { integrity_level_ = level; }

  bool IsUserAnAdmin() override { return is_admin_; }
  bool IsElevated() override { return elevated_; }
  bool HasSplitToken() override { return split_token_; }
  bool GetUserSid(std::wstring* sid) override {
    if (user_sid_.empty()) return false;
    *sid = user_sid_;
    return true;
  }
  IntegrityLevel GetIntegrityLevel() override { return integrity_level_; }

 private:
  bool is_admin_;
  bool elevated_;
  bool split_token_ = false;
  std::wstring user_sid_ = L"S-1-5-21-0-0-0-1000";
  IntegrityLevel integrity_level_;
};

}  // namespace kit::test_support

#endif  // KIT_TESTING_FAKE_USER_RIGHTS_H_
