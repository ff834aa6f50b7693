#include "kit/testing/fake_shell_folders_win.h"

#include <cstring>

namespace kit::test_support {

void FakeShellFolders::AnswerFolderPath(int csidl, const PathName& path,
                                        HRESULT result) {
  folder_paths_[csidl] = {result, path.value()};
}

void FakeShellFolders::FailFolderPath(int csidl, HRESULT result) {
  folder_paths_[csidl] = {result, {}};
}

void FakeShellFolders::AnswerKnownFolder(const KNOWNFOLDERID& id,
                                         const PathName& path) {
  known_folders_[id] = {S_OK, path.value()};
}

void FakeShellFolders::FailKnownFolder(const KNOWNFOLDERID& id,
                                       HRESULT result) {
  known_folders_[id] = {result, {}};
}

HRESULT FakeShellFolders::GetFolderPath(int csidl, DWORD flags,
                                        std::wstring* path) {
  auto it = folder_paths_.find(csidl);
  if (it == folder_paths_.end())
    return GetRealShellFolders().GetFolderPath(csidl, flags, path);
  return Give(it->second, path);
}

HRESULT FakeShellFolders::GetKnownFolderPath(const KNOWNFOLDERID& id,
                                             DWORD flags, std::wstring* path) {
  auto it = known_folders_.find(id);
  if (it == known_folders_.end())
    return GetRealShellFolders().GetKnownFolderPath(id, flags, path);
  return Give(it->second, path);
}

bool FakeShellFolders::GuidLess::operator()(const GUID& a,
                                            const GUID& b) const {
  return std::memcmp(&a, &b, sizeof(GUID)) < 0;
}

HRESULT FakeShellFolders::Give(const Answer& answer, std::wstring* path) {
  if (SUCCEEDED(answer.result)) *path = answer.path;
  return answer.result;
}

}  // namespace kit::test_support
