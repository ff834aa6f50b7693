#include "installer/util/shortcuts/testing/shortcut_test_environment.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "kit/win/directory_walker.h"
#include "kit/win/file_util.h"
#include "kit/win/windows_paths.h"

namespace installer::test_support {
namespace {

struct FolderName {
  int key;
  const wchar_t* name;
};

constexpr FolderName kFolders[] = {
    {kit::PATH_DESKTOP, L"Desktop"},
    {kit::PATH_COMMON_DESKTOP, L"PublicDesktop"},
    {kit::PATH_QUICK_LAUNCH, L"QuickLaunch"},
    {kit::PATH_TASKBAR_PINS, L"QuickLaunch\\User Pinned\\TaskBar"},
    {kit::PATH_USER_PROGRAMS, L"Programs"},
    {kit::PATH_COMMON_PROGRAMS, L"CommonPrograms"},
    {kit::PATH_USER_STARTUP, L"Startup"},
    {kit::PATH_COMMON_STARTUP, L"CommonStartup"},
    {kit::PATH_APP_SHORTCUTS, L"AppShortcuts"},
};

}  // namespace

ShortcutTestEnvironment::ShortcutTestEnvironment(
    const kit::test_support::ScratchDir& scratch)
    : scratch_(scratch), com_(kit::ComInitScope::Apartment::kSingleThreaded) {
  EXPECT_TRUE(com_.Succeeded());
  for (const FolderName& folder : kFolders) {
    const kit::PathName path = scratch.Append(folder.name);
    EXPECT_TRUE(kit::CreateDirectoryAndGetError(path, nullptr));
    folders_.push_back(std::make_unique<kit::ScopedPathOverride>(
        kit::GetPathLookup(), folder.key, path));
  }
}

ShortcutTestEnvironment::~ShortcutTestEnvironment() = default;

kit::PathName ShortcutTestEnvironment::Folder(int key) const {
  for (const FolderName& folder : kFolders) {
    if (folder.key == key) return scratch_.Append(folder.name);
  }
  ADD_FAILURE() << "No test folder answers path key " << key;
  return kit::PathName();
}

std::vector<std::wstring> ShortcutTestEnvironment::Files() const {
  std::vector<std::wstring> files;
  kit::DirectoryWalker walker(scratch_.path(), true,
                              kit::DirectoryWalker::FILES);
  for (kit::PathName path = walker.Next(); !path.empty(); path = walker.Next())
    files.push_back(path.value().substr(scratch_.path().value().size() + 1));
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace installer::test_support
