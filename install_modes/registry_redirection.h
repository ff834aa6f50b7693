#ifndef INSTALL_MODES_REGISTRY_REDIRECTION_H_
#define INSTALL_MODES_REGISTRY_REDIRECTION_H_

// The key-path rules of the native registry reader: path clean-up and the WOW64
// registry redirection that the native registry functions leave to their
// caller.

#include <cstdint>
#include <string>

namespace install_modes {

// The hive a native read starts from.
enum class RegistryRoot : int32_t {
  MACHINE = 1,
  CURRENT_USER = 2,
};

// Access-mask bits with the values Windows gives them.
inline constexpr uint32_t kKeyQueryValue = 0x0001;
inline constexpr uint32_t kKeyWow64_64Key = 0x0100;
inline constexpr uint32_t kKeyWow64_32Key = 0x0200;

// What the redirection depends on besides the access mask.
struct Wow64Facts {
  bool is_x86_system = false;  // A 32-bit system has no second view.
  bool is_wow64 = false;       // The process is 32-bit on a 64-bit system.
};

// Drops leading and trailing backslashes and collapses runs of backslashes into
// one.
void SanitizeRegistryPath(std::wstring* path);

// Rewrites a sanitized key path of `root` into the 32-bit view's path when
// `access` and `facts` ask for that view: "WOW6432Node" goes in where the
// redirection tree says, shared keys stay.
void ApplyWow64Redirection(RegistryRoot root, uint32_t access,
                           const Wow64Facts& facts, std::wstring* path);

}  // namespace install_modes

#endif  // INSTALL_MODES_REGISTRY_REDIRECTION_H_
