#include "kit/testing/program_image_win.h"

#include <cstdint>

namespace kit::test_support {

WORD ImageSubsystem(const PathName& program) {
  const HMODULE image = ::LoadLibraryExW(
      program.value().c_str(), nullptr,
      LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (!image) return 0;
  // An image mapped as data keeps its headers at its base, the low bits of
  // the handle aside.
  const auto* base = reinterpret_cast<const BYTE*>(
      reinterpret_cast<uintptr_t>(image) & ~uintptr_t{3});
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt =
      reinterpret_cast<const IMAGE_NT_HEADERS64*>(base + dos->e_lfanew);
  const WORD subsystem = nt->OptionalHeader.Subsystem;
  ::FreeLibrary(image);
  return subsystem;
}

}  // namespace kit::test_support
