#include "installer/setup/uninstall/file_prog_id_removal_win.h"

#include <string>

#include "installer/util/registration/registration_entry.h"
#include "installer/util/registration/registration_names.h"
#include "installer/util/work_items/registry_util_win.h"

namespace installer {

void RemoveFileProgIdRegistration(HKEY root) {
  const std::wstring prog_id = GetFileProgIdPrefix();
  DeleteRegistryKey(root, L"Software\\Classes\\" + prog_id, 0);
  for (const wchar_t* extension : kCandidateFileExtensions) {
    if (!IsProgIdDocumentExtension(extension)) continue;
    DeleteRegistryValue(
        root,
        std::wstring(L"Software\\Classes\\") + extension + L"\\OpenWithProgids",
        0, prog_id);
  }
}

}  // namespace installer
