#include "installer/launchling/cabinet_library_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "install_modes/testing/registry_writer_win.h"
#include "installer/launchling/testing/payload_fixtures_win.h"
#include "kit/testing/scratch_dir.h"

namespace launchling {
namespace {

using install_modes::test_support::ScopedEnvironmentVariable;

std::wstring Lower(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(::towlower(c));
  return text;
}

// The file of the module that holds `address`.
std::wstring ModuleFileOf(const void* address) {
  HMODULE module = nullptr;
  if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<const wchar_t*>(address), &module)) {
    return L"";
  }
  wchar_t path[MAX_PATH];
  const DWORD length = ::GetModuleFileNameW(module, path, MAX_PATH);
  return Lower(std::wstring(path, length));
}

TEST(CabinetLibraryTest, TheSystemsLibraryIsLoadedWhateverTheEnvironmentSays) {
  // A library planted where %WINDIR% and %SYSTEMROOT% point: a resource-only
  // image, which has none of the FDI functions.
  kit::test_support::ScratchDir scratch;
  const std::wstring planted_dir = scratch.PathWithSeparator() + L"system32";
  const std::wstring planted = planted_dir + L"\\cabinet.dll";
  ASSERT_TRUE(::CreateDirectoryW(planted_dir.c_str(), nullptr));
  ASSERT_TRUE(::CopyFileW(
      KESTRAV_BINARY_DIR L"/installer/launchling/payload_images/shipped.dll",
      planted.c_str(), FALSE));
  const std::wstring root = scratch.path().value();
  ScopedEnvironmentVariable windir(L"WINDIR", root.c_str());
  ScopedEnvironmentVariable systemroot(L"SYSTEMROOT", root.c_str());

  const CabinetLibrary* library = LoadCabinetLibrary();
  ASSERT_NE(library, nullptr);
  ASSERT_NE(library->fdi_create, nullptr);
  ASSERT_NE(library->fdi_destroy, nullptr);
  wchar_t system_dir[MAX_PATH];
  const UINT length = ::GetSystemDirectoryW(system_dir, MAX_PATH);
  EXPECT_EQ(ModuleFileOf(reinterpret_cast<const void*>(library->fdi_copy)),
            Lower(std::wstring(system_dir, length) + L"\\cabinet.dll"));
  EXPECT_EQ(::GetModuleHandleW(planted.c_str()), nullptr);
  // Loaded once: a second call gives the same functions.
  EXPECT_EQ(LoadCabinetLibrary(), library);
}

}  // namespace
}  // namespace launchling
