#include "installer/util/testing/install_roots.h"

#include <gtest/gtest.h>

#include <utility>

#include "kit/win/file_util.h"
#include "kit/win/windows_paths.h"

namespace installer::test_support {

InstallRootOverrides OverrideInstallRoots(
    const kit::test_support::ScratchDir& scratch) {
  InstallRootOverrides overrides;
  for (const auto& [key, name] :
       {std::pair{kit::PATH_PROGRAM_FILES, L"Programs"},
        std::pair{kit::PATH_PROGRAM_FILES_32, L"Programs32"},
        std::pair{kit::PATH_LOCAL_APP_DATA, L"Local"}}) {
    EXPECT_TRUE(kit::CreateDirectoryAndGetError(scratch.Append(name), nullptr));
    overrides.push_back(std::make_unique<kit::ScopedPathOverride>(
        kit::GetPathLookup(), key, scratch.Append(name)));
  }
  return overrides;
}

}  // namespace installer::test_support
