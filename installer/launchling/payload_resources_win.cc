#include "installer/launchling/payload_resources_win.h"

#include "installer/launchling/bounded_text.h"
#include "installer/launchling/cabinet_expansion_win.h"
#include "installer/launchling/delete_with_retries_win.h"
#include "installer/launchling/payload_scan_win.h"
#include "installer/launchling/resource_file_writer_win.h"

namespace launchling {
namespace {

// The archive and `setup` may each sit under any of these; `setup` under "B7"
// is a patch, under "BL" a cabinet, under "BN" the program itself.
constexpr const wchar_t* kPayloadTypes[] = {L"B7", L"BL", L"BN"};

// EnumResourceNamesW's callback. A numeric id, or data that is empty or
// cannot be had, ends the enumeration of this type without an error.
BOOL CALLBACK ScanResource(HMODULE module, LPCWSTR type, LPWSTR name,
                           LONG_PTR scan) {
  if (IS_INTRESOURCE(name)) return FALSE;
  const HRSRC found = ::FindResourceW(module, name, type);
  const DWORD size = found ? ::SizeofResource(module, found) : 0;
  const HGLOBAL loaded = size ? ::LoadResource(module, found) : nullptr;
  const void* data = loaded ? ::LockResource(loaded) : nullptr;
  if (!data) return FALSE;
  return ClassifyPayloadResource(reinterpret_cast<PayloadScan*>(scan), name,
                                 data, size);
}

// Expands the cabinet at `setup_path` to "setup.exe" beside it, deletes the
// cabinet, and leaves the expanded file's path in `setup_path`.
ExitResult ExpandSetupCabinet(const wchar_t* temp_dir, wchar_t* setup_path,
                              DWORD* max_attempts) {
  wchar_t target[kPathChars];
  if (!BoundedCopy(target, kPathChars, temp_dir) ||
      !BoundedAppend(target, kPathChars, L"setup.exe")) {
    return {kPathTooLong, 0};
  }
  const bool expanded = ExpandCabinet(setup_path, target);
  DWORD attempts = 0;
  DeleteWithRetries(setup_path, &attempts);
  if (attempts > *max_attempts) *max_attempts = attempts;
  BoundedCopy(setup_path, kPathChars, target);
  return expanded ? ExitResult{0, 0} : ExitResult{kSetupExtractionFailed, 0};
}

}  // namespace

ExitResult ExtractPayloadResources(HMODULE module, const wchar_t* temp_dir,
                                   wchar_t* setup_path, wchar_t* archive_name,
                                   wchar_t* archive_type, DWORD* max_attempts) {
  setup_path[0] = archive_name[0] = archive_type[0] = L'\0';
  PayloadScan scan;
  for (const wchar_t* type : kPayloadTypes) {
    ::EnumResourceNamesW(module, type, ScanResource,
                         reinterpret_cast<LONG_PTR>(&scan));
    if (scan.error) {
      return {scan.archive_type[0] ? kSetupExtractionFailed : kArchiveNotFound,
              scan.error};
    }
    // The extra codes tell the two records apart for the updater.
    if (!scan.archive_type[0] && scan.archive_name[0] &&
        !BoundedCopy(scan.archive_type, kResourceTypeChars, type)) {
      return {kResourceWriteFailed, ERROR_DISK_FULL};
    }
    if (!scan.setup_type[0] && scan.setup_size != 0 &&
        !BoundedCopy(scan.setup_type, kResourceTypeChars, type)) {
      return {kResourceWriteFailed, ERROR_INCORRECT_SIZE};
    }
  }
  if (!scan.archive_name[0]) return {kArchiveNotFound, ERROR_FILE_NOT_FOUND};
  BoundedCopy(archive_name, kPathChars, scan.archive_name);
  BoundedCopy(archive_type, kResourceTypeChars, scan.archive_type);
  if (scan.setup_size == 0) {
    return {kSetupExtractionFailed, ERROR_FILE_NOT_FOUND};
  }

  const bool plain = ::lstrcmpW(scan.setup_type, L"BN") == 0;
  if (!BoundedCopy(setup_path, kPathChars, temp_dir) ||
      !BoundedAppend(setup_path, kPathChars,
                     plain ? L"setup.exe" : scan.setup_name)) {
    setup_path[0] = L'\0';
    return {kPathTooLong, 0};
  }
  if (!WriteResourceToFile(scan.setup_data, scan.setup_size, setup_path)) {
    return {kResourceWriteFailed, ::GetLastError()};
  }
  if (plain) return {0, 0};
  if (::lstrcmpW(scan.setup_type, L"BL") == 0) {
    return ExpandSetupCabinet(temp_dir, setup_path, max_attempts);
  }
  return kSetupIsAPatch;
}

}  // namespace launchling
