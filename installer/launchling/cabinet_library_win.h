#ifndef INSTALLER_LAUNCHLING_CABINET_LIBRARY_WIN_H_
#define INSTALLER_LAUNCHLING_CABINET_LIBRARY_WIN_H_

// The system's cabinet library ("cabinet.dll"), loaded at run time so that the
// program imports only kernel32, advapi32 and shell32.

#include <windows.h>
// fdi.h needs the types of windows.h.
#include <fdi.h>

namespace launchling {

// The FDI functions used to expand a cabinet.
struct CabinetLibrary {
  HFDI(DIAMONDAPI* fdi_create)
  (PFNALLOC, PFNFREE, PFNOPEN, PFNREAD, PFNWRITE, PFNCLOSE, PFNSEEK,
   int cpu_type, PERF error);
  BOOL(DIAMONDAPI* fdi_copy)
  (HFDI context, char* cabinet_name, char* cabinet_path, int flags,
   PFNFDINOTIFY notify, PFNFDIDECRYPT decrypt, void* user);
  BOOL(DIAMONDAPI* fdi_destroy)(HFDI context);
};

// Loads the library once per process and keeps it: the system directory's
// (GetSystemDirectoryW) first; only when that fails, the first of
// "%WINDIR%\system32\cabinet.dll", "%SYSTEMROOT%\system32\cabinet.dll" and
// "C:\Windows\system32\cabinet.dll" that loads. Null when none loads or one of
// the three functions is missing.
const CabinetLibrary* LoadCabinetLibrary();

}  // namespace launchling

#endif  // INSTALLER_LAUNCHLING_CABINET_LIBRARY_WIN_H_
