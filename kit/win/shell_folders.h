#ifndef KIT_WIN_SHELL_FOLDERS_H_
#define KIT_WIN_SHELL_FOLDERS_H_

// The shell's lookups of the user's and the system's folders, as a seam: the
// real one asks the shell, and tests put a fake in place to answer or fail
// chosen folders.

#include <windows.h>
// shlobj.h needs the types of windows.h.
#include <shlobj.h>

#include <string>

namespace kit {

class ShellFolders {
 public:
  virtual ~ShellFolders() = default;

  // SHGetFolderPathW with no window and no token, into a buffer of MAX_PATH
  // units: `path` holds the folder when the result is not negative.
  virtual HRESULT GetFolderPath(int csidl, DWORD flags, std::wstring* path) = 0;
  // SHGetKnownFolderPath with no token: `path` holds the folder on success.
  // The shell's copy of the text is freed whatever the result.
  virtual HRESULT GetKnownFolderPath(const KNOWNFOLDERID& id, DWORD flags,
                                     std::wstring* path) = 0;
};

// The shell folders in use: the real ones unless a test has put others in
// place.
ShellFolders& GetShellFolders();

// The real shell folders, for fakes that pass calls through.
ShellFolders& GetRealShellFolders();

// Puts `folders` in place for the scope's lifetime (tests only; not
// thread-safe). The process's path lookup forgets its kept answers when the
// scope begins and ends, since they came from the folders being replaced.
class ScopedShellFoldersOverride {
 public:
  explicit ScopedShellFoldersOverride(ShellFolders* folders);
  ScopedShellFoldersOverride(const ScopedShellFoldersOverride&) = delete;
  ScopedShellFoldersOverride& operator=(const ScopedShellFoldersOverride&) =
      delete;
  ~ScopedShellFoldersOverride();

 private:
  ShellFolders* previous_;
};

}  // namespace kit

#endif  // KIT_WIN_SHELL_FOLDERS_H_
