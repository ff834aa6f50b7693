#include "kit/win/shell_folders.h"

#include "kit/win/windows_paths.h"

namespace kit {
namespace {

class SystemShellFolders : public ShellFolders {
 public:
  HRESULT GetFolderPath(int csidl, DWORD flags, std::wstring* path) override {
    wchar_t buffer[MAX_PATH] = {};
    const HRESULT result =
        ::SHGetFolderPathW(nullptr, csidl, nullptr, flags, buffer);
    if (SUCCEEDED(result)) path->assign(buffer);
    return result;
  }

  HRESULT GetKnownFolderPath(const KNOWNFOLDERID& id, DWORD flags,
                             std::wstring* path) override {
    wchar_t* text = nullptr;
    const HRESULT result = ::SHGetKnownFolderPath(id, flags, nullptr, &text);
    if (SUCCEEDED(result) && text) path->assign(text);
    ::CoTaskMemFree(text);
    return result;
  }
};

ShellFolders* g_shell_folders_override = nullptr;

}  // namespace

ShellFolders& GetRealShellFolders() {
  static SystemShellFolders* folders = new SystemShellFolders();
  return *folders;
}

ShellFolders& GetShellFolders() {
  return g_shell_folders_override ? *g_shell_folders_override
                                  : GetRealShellFolders();
}

ScopedShellFoldersOverride::ScopedShellFoldersOverride(ShellFolders* folders)
    : previous_(g_shell_folders_override) {
  g_shell_folders_override = folders;
  GetPathLookup().ClearCache();
}

ScopedShellFoldersOverride::~ScopedShellFoldersOverride() {
  g_shell_folders_override = previous_;
  GetPathLookup().ClearCache();
}

}  // namespace kit
