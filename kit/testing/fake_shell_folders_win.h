#ifndef KIT_TESTING_FAKE_SHELL_FOLDERS_WIN_H_
#define KIT_TESTING_FAKE_SHELL_FOLDERS_WIN_H_

#include <windows.h>

#include <map>
#include <string>

#include "kit/path_name.h"
#include "kit/win/shell_folders.h"

namespace kit::test_support {

// Shell folders for tests: chosen folders answer with a given path or fail
// with a given result; every other folder is asked of the real shell. Put in
// place with ScopedShellFoldersOverride.
class FakeShellFolders : public ShellFolders {
 public:
  // `result` is the success code given with the path (S_FALSE is the
  // shell's "the folder does not exist yet").
  void AnswerFolderPath(int csidl, const PathName& path, HRESULT result = S_OK);
  void FailFolderPath(int csidl, HRESULT result);
  void AnswerKnownFolder(const KNOWNFOLDERID& id, const PathName& path);
  void FailKnownFolder(const KNOWNFOLDERID& id, HRESULT result);

  HRESULT GetFolderPath(int csidl, DWORD flags, std::wstring* path) override;
  HRESULT GetKnownFolderPath(const KNOWNFOLDERID& id, DWORD flags,
                             std::wstring* path) override;

 private:
  // A path, or a failure when `result` is negative.
  struct Answer {
    HRESULT result = S_OK;
    std::wstring path;
  };
  struct GuidLess {
    bool operator()(const GUID& a, const GUID& b) const;
  };

  static HRESULT Give(const Answer& answer, std::wstring* path);

  std::map<int, Answer> folder_paths_;
  std::map<GUID, Answer, GuidLess> known_folders_;
};

}  // namespace kit::test_support

#endif  // KIT_TESTING_FAKE_SHELL_FOLDERS_WIN_H_
