#ifndef KIT_WIN_USER_RIGHTS_H_
#define KIT_WIN_USER_RIGHTS_H_

// Whether the process runs with an administrator's rights, as a seam: Wine
// always answers yes, so tests of the other road put a fake in place.

namespace kit {

class UserRights {
 public:
  virtual ~UserRights() = default;

  // IsUserAnAdmin (SHELL32 ordinal 680): the token is elevated and holds the
  // Administrators group. A failed check answers false.
  virtual bool IsUserAnAdmin() = 0;
};

// The user rights in use: the real ones unless a test has put others in place.
UserRights& GetUserRights();

// Puts `rights` in place for the scope's lifetime (tests only; not
// thread-safe).
class ScopedUserRightsOverride {
 public:
  explicit ScopedUserRightsOverride(UserRights* rights);
  ScopedUserRightsOverride(const ScopedUserRightsOverride&) = delete;
  ScopedUserRightsOverride& operator=(const ScopedUserRightsOverride&) = delete;
  ~ScopedUserRightsOverride();

 private:
  UserRights* previous_;
};

}  // namespace kit

#endif  // KIT_WIN_USER_RIGHTS_H_
