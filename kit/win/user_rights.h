#ifndef KIT_WIN_USER_RIGHTS_H_
#define KIT_WIN_USER_RIGHTS_H_

// The facts of the process token (administrator, elevation, split token, user,
// integrity level), as a seam: Wine always answers "an elevated administrator
// at high integrity", so tests of the other roads put a fake in place.

#include <string>

namespace kit {

// The mandatory integrity level of a token, from its label's RID.
enum class IntegrityLevel {
  kUnknown,
  kUntrusted,
  kLow,
  kMedium,
  kHigh,
  kSystem,
};

class UserRights {
 public:
  virtual ~UserRights() = default;

  // IsUserAnAdmin (SHELL32 ordinal 680): the token is elevated and holds the
  // Administrators group. A failed check answers false.
  virtual bool IsUserAnAdmin() = 0;

  // GetTokenInformation(TokenElevation): the token runs with its full
  // rights. A failed query answers false.
  virtual bool IsElevated() = 0;

  // GetTokenInformation(TokenElevationType): the token is one half of the
  // linked pair a UAC administrator gets at logon (full or limited), not a
  // token of its own kind. A failed query answers false.
  virtual bool HasSplitToken() = 0;

  // GetTokenInformation(TokenUser), ConvertSidToStringSidW: "S-1-5-21-...".
  // False, with an ERROR line and the system's reason, when it fails.
  virtual bool GetUserSid(std::wstring* sid) = 0;

  // GetTokenInformation(TokenIntegrityLevel). kUnknown when the query fails.
  virtual IntegrityLevel GetIntegrityLevel() = 0;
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
