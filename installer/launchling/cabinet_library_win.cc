#include "installer/launchling/cabinet_library_win.h"

#include "installer/launchling/bounded_text.h"
#include "installer/launchling/exit_result_win.h"

namespace launchling {
namespace {

// Candidates for a system whose own directory holds no loadable library. The
// variables may come from an unprivileged caller, which is why the system
// directory is tried first.
constexpr const wchar_t* kFallbackCandidates[] = {
    L"%WINDIR%\\system32\\cabinet.dll",
    L"%SYSTEMROOT%\\system32\\cabinet.dll",
    L"C:\\Windows\\system32\\cabinet.dll",
};

bool g_load_attempted = false;
HMODULE g_module = nullptr;
CabinetLibrary g_library = {};

HMODULE LoadFromSystemDirectory() {
  wchar_t path[kPathChars];
  const UINT length = ::GetSystemDirectoryW(path, kPathChars);
  if (length == 0 || length >= kPathChars ||
      !BoundedAppend(path, kPathChars, L"\\cabinet.dll")) {
    return nullptr;
  }
  return ::LoadLibraryExW(path, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
}

HMODULE LoadFromCandidates() {
  for (const wchar_t* candidate : kFallbackCandidates) {
    wchar_t path[kPathChars];
    const DWORD length =
        ::ExpandEnvironmentStringsW(candidate, path, kPathChars);
    if (length < 1 || length > kPathChars) continue;
    if (HMODULE module =
            ::LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH)) {
      return module;
    }
  }
  return nullptr;
}

// GetProcAddress of `name` into a function pointer of any type.
template <typename Function>
bool Resolve(const char* name, Function* function) {
  *function = reinterpret_cast<Function>(
      reinterpret_cast<void*>(::GetProcAddress(g_module, name)));
  return *function != nullptr;
}

}  // namespace

const CabinetLibrary* LoadCabinetLibrary() {
  if (!g_load_attempted) {
    g_load_attempted = true;
    g_module = LoadFromSystemDirectory();
    if (!g_module) g_module = LoadFromCandidates();
    if (g_module && !(Resolve("FDICreate", &g_library.fdi_create) &&
                      Resolve("FDICopy", &g_library.fdi_copy) &&
                      Resolve("FDIDestroy", &g_library.fdi_destroy))) {
      g_library = {};
    }
  }
  return g_library.fdi_copy ? &g_library : nullptr;
}

}  // namespace launchling
