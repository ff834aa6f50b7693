#include "installer/setup/user_cleanup/user_hive_loader_win.h"

#include <windows.h>

namespace installer {
namespace {

class SystemUserHiveLoader : public UserHiveLoader {
 public:
  LONG LoadHive(HKEY root, const wchar_t* subkey,
                const wchar_t* file) override {
    return ::RegLoadKeyW(root, subkey, file);
  }
  LONG UnloadHive(HKEY root, const wchar_t* subkey) override {
    return ::RegUnLoadKeyW(root, subkey);
  }
};

UserHiveLoader* g_override = nullptr;

}  // namespace

UserHiveLoader& GetUserHiveLoader() {
  static SystemUserHiveLoader* system_loader = new SystemUserHiveLoader();
  return g_override ? *g_override : *system_loader;
}

ScopedUserHiveLoaderOverride::ScopedUserHiveLoaderOverride(
    UserHiveLoader* loader)
    : previous_(g_override) {
  g_override = loader;
}

ScopedUserHiveLoaderOverride::~ScopedUserHiveLoaderOverride() {
  g_override = previous_;
}

}  // namespace installer
